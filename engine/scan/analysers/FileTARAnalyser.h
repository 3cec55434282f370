// tar archives ("ustar" at byte 257 of a header): 512-byte headers and
// the data of their entries.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileTARAnalyser : public IRawFileAnalyser {
public:
    FileTARAnalyser() : IRawFileAnalyser(58) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};

// The size field of a tar header (bytes 124-134) as octal digits; a byte
// that is not a digit counts 0.
uint64_t ParseTarOctal(const uint8_t* header);
