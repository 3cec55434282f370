// 7z archives: the signature header names where the archive's own header
// ends.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class File7zAnalyser : public IRawFileAnalyser {
public:
    File7zAnalyser() : IRawFileAnalyser(68) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
