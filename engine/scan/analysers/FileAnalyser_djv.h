// DjVu documents: recognised by "AT&TFORM", sized by the FORM chunk's length.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileAnalyser_djv : public IRawFileAnalyser {
public:
    FileAnalyser_djv() : IRawFileAnalyser(82) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
