// Camera-raw files in the heap format ("II", "HEAPCCDR"): sized by searching
// the end of the root heap between 1 MiB and 30 MiB.
#pragma once
#include "engine/scan/analysers/WalkMemo.h"
#include "engine/scan/RawFileAnalyser.h"

class FileCRWAnalyser : public IRawFileAnalyser {
public:
    FileCRWAnalyser() : IRawFileAnalyser(15) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;

private:
    MarkerFreeStretch noTagByte;  // stretches without the tail's first byte
};
