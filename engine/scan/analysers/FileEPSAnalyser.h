// Encapsulated PostScript with a binary preview header: sized by the header's
// section offsets and lengths.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileEPSAnalyser : public IRawFileAnalyser {
public:
    FileEPSAnalyser() : IRawFileAnalyser(24) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
