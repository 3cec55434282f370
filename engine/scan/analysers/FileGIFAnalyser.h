// GIF images (87a and 89a): recognised by the six-byte header, measured by
// walking the extensions, image descriptors and data sub-blocks to the
// trailer.
#pragma once
#include "engine/scan/analysers/WalkMemo.h"
#include "engine/scan/RawFileAnalyser.h"

class FileGIFAnalyser : public IRawFileAnalyser {
public:
    FileGIFAnalyser() : IRawFileAnalyser(27) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;

private:
    // Data sub-blocks already skipped by earlier walks of the pass.
    WalkTrail subBlockTrail;
};
