// Standard MIDI files: the header chunk and the track chunks after it.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileMIDAnalyser : public IRawFileAnalyser {
public:
    FileMIDAnalyser() : IRawFileAnalyser(35) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
