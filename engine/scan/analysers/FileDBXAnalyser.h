// Mail folders: the length from the header.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileDBXAnalyser : public IRawFileAnalyser {
public:
    FileDBXAnalyser() : IRawFileAnalyser(18) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
