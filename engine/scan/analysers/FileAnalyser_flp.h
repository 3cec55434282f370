// Music-project files: a header chunk of 6 bytes and a data chunk whose
// length the header gives.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileAnalyser_flp : public IRawFileAnalyser {
public:
    FileAnalyser_flp() : IRawFileAnalyser(84) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
