// Ogg streams, audio or (with a Theora stream) video: pages followed to
// the first position that holds none.
#pragma once
#include "engine/scan/analysers/WalkMemo.h"
#include "engine/scan/RawFileAnalyser.h"

class FileAnalyser_ogg : public IRawFileAnalyser {
public:
    FileAnalyser_ogg() : IRawFileAnalyser(74) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;

private:
    WalkTrail pageTrail;  // pages walked by earlier walks of the pass
};
