// RIFF containers, typed by their form and first chunk: wave sound, AVI
// video, animated cursors, vector drawings and others. The length is the
// RIFF chunk's.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileRIFFAnalyser : public IRawFileAnalyser {
public:
    FileRIFFAnalyser() : IRawFileAnalyser(54) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
