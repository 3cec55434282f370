// Windows bitmaps with a 40- or 124-byte information header: sized by the
// file header's size field.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileBMPAnalyser : public IRawFileAnalyser {
public:
    FileBMPAnalyser() : IRawFileAnalyser(8) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
