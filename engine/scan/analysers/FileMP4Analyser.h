// MPEG-4 video (brands isom, mp42, "M4V "): a file-type box followed by
// top-level boxes, measured by IsoBoxWalker.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileMP4Analyser : public IRawFileAnalyser {
public:
    FileMP4Analyser() : IRawFileAnalyser(41) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
