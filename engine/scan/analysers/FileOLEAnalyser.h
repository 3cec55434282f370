// Compound files: the length from the extent of the allocation table, the
// type (word-processor, spreadsheet, presentation, drawing and others) from
// the names of the first directory entries.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileOLEAnalyser : public IRawFileAnalyser {
public:
    FileOLEAnalyser() : IRawFileAnalyser(43) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
