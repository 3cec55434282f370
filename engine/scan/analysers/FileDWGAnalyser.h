// DWG drawings: the section table (versions up to 2000) or the closing
// copy of the file header (2004).
#pragma once
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/RawFileAnalyser.h"

class FileDWGAnalyser : public IRawFileAnalyser {
public:
    FileDWGAnalyser() : IRawFileAnalyser(21) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;

    // "AC1012" to "AC1015": the end of the section furthest into the file.
    int SizeFromSectionTable(CRawFileInfo* record, RawSectorWindow& window);
    // "AC1018": the end of the closing copy of the file header.
    int SizeFromClosingHeader(CRawFileInfo* record, RawSectorWindow& window);
};
