// Mail stores: the length from the header, by format version.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FilePSTAnalyser : public IRawFileAnalyser {
public:
    FilePSTAnalyser() : IRawFileAnalyser(51) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
