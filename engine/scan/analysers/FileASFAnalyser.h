// Windows media files: the header object, the data object and, when it
// follows, the simple index object, read sector by sector from the device.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileASFAnalyser : public IRawFileAnalyser {
public:
    FileASFAnalyser() : IRawFileAnalyser(5) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
