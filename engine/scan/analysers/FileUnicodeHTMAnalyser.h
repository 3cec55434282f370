// HTML pages in UTF-16 (little-endian, with a byte-order mark): the
// closing tag within 1 MiB.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileUnicodeHTMAnalyser : public IRawFileAnalyser {
public:
    FileUnicodeHTMAnalyser() : IRawFileAnalyser(30) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
