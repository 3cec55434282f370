// RAR archives (versions 1.5 to 4): the blocks after the marker, and the
// 7-byte end block.
#pragma once
#include "engine/scan/RawFileAnalyser.h"

class FileRARAnalyser : public IRawFileAnalyser {
public:
    FileRARAnalyser() : IRawFileAnalyser(53) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;
};

// A block of a kind the walk steps over; `available` bytes are readable at `p`.
bool IsRarBlock(const uint8_t* p, uint64_t available);
// The length of the block at `p`, its added data included.
bool RarBlockLength(const uint8_t* p, uint64_t available, uint64_t& length);
