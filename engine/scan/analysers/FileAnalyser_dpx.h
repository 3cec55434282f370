// DPX film images in either byte order ("SDPX" big-endian, "XPDS"
// little-endian), version 1.0: sized by the header's file-size field.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileAnalyser_dpx : public IRawFileAnalyser {
public:
    FileAnalyser_dpx() : IRawFileAnalyser(83) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};
