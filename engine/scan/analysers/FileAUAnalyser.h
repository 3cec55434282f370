// Sun/NeXT audio (".snd"): the data offset and data size of the header.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileAUAnalyser : public IRawFileAnalyser {
public:
    FileAUAnalyser() : IRawFileAnalyser(6) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
