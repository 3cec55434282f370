// FreeHand drawings: the end marker of the file.
#pragma once
#include "engine/scan/analysers/EndMarkerFinder.h"
#include "engine/scan/RawFileAnalyser.h"

class FileFH11Analyser : public IRawFileAnalyser {
public:
    FileFH11Analyser() : IRawFileAnalyser(26) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;

private:
    EndMarkerFinder endFinder;  // one marker, searched again and again in a pass
};
