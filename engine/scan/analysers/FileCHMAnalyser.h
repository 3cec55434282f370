// Compiled help files: the header's two identifiers, its section table
// and the 64-bit file length in it.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileCHMAnalyser : public IRawFileAnalyser {
public:
    FileCHMAnalyser() : IRawFileAnalyser(11) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
