// Notebook files: recognised by their identifier, given 1 MiB.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileONEAnalyser : public IRawFileAnalyser {
public:
    FileONEAnalyser() : IRawFileAnalyser(44) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
