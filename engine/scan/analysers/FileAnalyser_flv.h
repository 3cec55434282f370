// Flash video: the header, then tags chained by their previous-tag sizes.
#pragma once
#include "engine/scan/analysers/WalkMemo.h"
#include "engine/scan/RawFileAnalyser.h"

class FileAnalyser_flv : public IRawFileAnalyser {
public:
    FileAnalyser_flv() : IRawFileAnalyser(73) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;

private:
    WalkTrail tagTrail;  // tags walked by earlier walks of the pass
};
