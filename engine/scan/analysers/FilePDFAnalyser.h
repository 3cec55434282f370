// PDF documents (and illustrations saved as PDF): the last end-of-file
// marker that text follows, searched up to the maximal file size.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FilePDFAnalyser : public IRawFileAnalyser {
public:
    FilePDFAnalyser() : IRawFileAnalyser(45) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
