// Flash movies, plain ("FWS") and compressed ("CWS"): the length is the
// header's (for a compressed movie, the length once uncompressed).
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileSWFAnalyser : public IRawFileAnalyser {
public:
    FileSWFAnalyser() : IRawFileAnalyser(57) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
