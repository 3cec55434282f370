// Mobile-phone video (brands 3g2a, 3gp4, 3gp5): a file-type box followed
// by top-level boxes, measured by IsoBoxWalker.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class File3GPAnalyser : public IRawFileAnalyser {
public:
    File3GPAnalyser() : IRawFileAnalyser(1) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
