// Matroska, WebM and other EBML files: the EBML header's document type
// and the size of the segment after it.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileAnalyser_mkv : public IRawFileAnalyser {
public:
    FileAnalyser_mkv() : IRawFileAnalyser(77) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
