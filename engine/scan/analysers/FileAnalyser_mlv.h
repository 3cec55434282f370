// Magic Lantern video: blocks with four-character tags and 32-bit sizes.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileAnalyser_mlv : public IRawFileAnalyser {
public:
    FileAnalyser_mlv() : IRawFileAnalyser(80) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
