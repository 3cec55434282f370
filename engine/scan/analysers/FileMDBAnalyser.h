// Jet databases: 2048-byte pages up to the first that cannot be one.
#pragma once
#include "engine/scan/analysers/WalkMemo.h"
#include "engine/scan/RawFileAnalyser.h"

class FileMDBAnalyser : public IRawFileAnalyser {
public:
    FileMDBAnalyser() : IRawFileAnalyser(36) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;

private:
    static constexpr uint64_t kTrails = 4;  // sectors in a page
    WalkTrail pageTrail[kTrails];           // pages walked by earlier walks of the pass
};
