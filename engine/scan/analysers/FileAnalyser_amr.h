// AMR narrow-band speech: the magic line and frames whose lengths their
// one-byte headers give.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileAnalyser_amr : public IRawFileAnalyser {
public:
    FileAnalyser_amr() : IRawFileAnalyser(81) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
