// DXF drawings written as text: the end-of-file line.
#pragma once
#include "engine/scan/analysers/EndMarkerFinder.h"
#include "engine/scan/RawFileAnalyser.h"

class FileDXFAnalyser : public IRawFileAnalyser {
public:
    FileDXFAnalyser() : IRawFileAnalyser(22) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;

private:
    EndMarkerFinder endFinder;  // one marker, searched again and again in a pass
};
