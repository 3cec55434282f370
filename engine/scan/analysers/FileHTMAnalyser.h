// HTML pages in an 8-bit encoding: the closing tag within 1 MiB.
#pragma once
#include "engine/scan/analysers/EndMarkerFinder.h"
#include "engine/scan/RawFileAnalyser.h"

class FileHTMAnalyser : public IRawFileAnalyser {
public:
    FileHTMAnalyser() : IRawFileAnalyser(30) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;

private:
    EndMarkerFinder endFinder;  // one marker, searched again and again in a pass
};
