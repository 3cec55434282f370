// TIFF images in either byte order: recognised by the header, measured by
// the strips of the first image file directory.
#pragma once
#include "engine/scan/RawFileAnalyser.h"
#include <deque>
#include <utility>

#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/analysers/WalkMemo.h"

class TiffFieldReader;

// The strip arrays of the starts of one pass, a sector of the offsets array
// at a time: where every sector starts a TIFF, the arrays of neighbouring
// starts overlap, and each start reads only the sectors the one before it
// did not.
class StripMemo {
public:
    void Begin(RawSectorWindow& window);
    // The sum of the n counts and the largest offset + count of the arrays
    // at the offsets given (from the window's base), values of `size` bytes;
    // false when the arrays cannot be read whole.
    bool Sum(TiffFieldReader& reader, uint64_t offsetsAt, uint64_t countsAt, uint32_t n, uint32_t size,
             uint64_t& sum, uint64_t& end);
    // Whether the last Sum call measured the arrays.
    bool Used() const { return used; }

private:
    struct Block {
        uint64_t sum = 0, max = 0;
    };
    struct Key {
        uint64_t delta = 0;
        uint32_t size = 0;
        bool bigEndian = false;
    };
    PassMark pass;
    Key key;
    uint64_t firstBlock = 0;                              // device sector of blocks.front()
    std::deque<Block> blocks;                             // one a sector of the offsets array
    std::deque<std::pair<uint64_t, uint64_t>> maxima;     // (sector, max), the largest first
    uint64_t total = 0;                                   // the blocks' sum
    bool used = false;
};

class FileTIFAnalyser : public IRawFileAnalyser {
public:
    FileTIFAnalyser() : IRawFileAnalyser(59) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;

    // The length of the TIFF at the window's base, from its first directory:
    // the larger of the strips' byte sum and their end, stretched over the
    // directory itself and the values its entries point at when those lie
    // after the strips (within the maximal file size). 0 when the walk fails.
    // `memo`, when given, keeps long strip arrays for the starts after it.
    static uint64_t WalkFirstIfd(RawSectorWindow& window, bool bigEndian, StripMemo* memo = nullptr);

private:
    StripMemo strips;
};
