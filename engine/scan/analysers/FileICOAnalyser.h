// Windows icons and cursors: recognised by the icon directory's header, sized
// by the directory's entries (icons type 31, cursors 17).
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileICOAnalyser : public IRawFileAnalyser {
public:
    FileICOAnalyser() : IRawFileAnalyser(31) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
