// Photoshop documents (version 1): recognised by "8BPS", measured by
// walking the header's sections to the end of the merged image data, raw or
// run-length encoded.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FilePSDAnalyser : public IRawFileAnalyser {
public:
    FilePSDAnalyser() : IRawFileAnalyser(49) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
