// Photoshop documents (version 1): recognised by "8BPS", measured by
// walking the header's sections to the end of the merged image data, raw or
// run-length encoded.
#pragma once
#include <deque>

#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/analysers/WalkMemo.h"
#include "engine/scan/RawFileAnalyser.h"

class FilePSDAnalyser : public IRawFileAnalyser {
public:
    FilePSDAnalyser() : IRawFileAnalyser(49) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;

private:
    static bool SumCounts(RawSectorWindow& window, uint64_t& from, uint64_t to, uint64_t& sum);
    // The sum of the run-length row counts from `from` to `to` (offsets).
    bool SumRowCounts(RawSectorWindow& window, uint64_t from, uint64_t to, uint64_t& sum);

    // The row counts an earlier start of the pass summed, by device position.
    struct KnownCounts {
        uint64_t from = 0, to = 0;   // [from, to)
        std::deque<uint64_t> blocks;  // sums of each sector's worth from `from`
        uint64_t total = 0;
    };
    PassMark countsPass;
    KnownCounts known;
};
