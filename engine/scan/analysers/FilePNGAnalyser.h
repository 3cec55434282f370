// PNG images: recognised by the eight-byte signature, measured by walking
// the chunks from IHDR to the end of IEND, within 20 MiB.
#pragma once
#include "engine/scan/analysers/WalkMemo.h"
#include "engine/scan/RawFileAnalyser.h"

class FilePNGAnalyser : public IRawFileAnalyser {
public:
    FilePNGAnalyser() : IRawFileAnalyser(46) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;

private:
    // Chunks already walked by earlier walks of the pass, before and after
    // image data was seen (an IDAT chunk changes the walk only before).
    WalkTrail chunkTrail[2];
};
