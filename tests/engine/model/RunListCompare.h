// Comparing and printing runs in test expectations. DataRun lives in the
// global namespace, so these are found by argument lookup.
#pragma once
#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/model/DataRunList.h"

inline bool operator==(const DataRun& a, const DataRun& b) { return a.start == b.start && a.count == b.count; }
inline std::ostream& operator<<(std::ostream& os, const DataRun& r)
{
    return os << "{" << r.start << ", " << r.count << "}";
}

// Runs cut at the clusters that hold `size` bytes, as istat lists them (the
// runs may also cover clusters allocated beyond the data).
inline std::vector<DataRun> CutRunsToSize(const std::vector<DataRun>& runs, uint64_t size, uint64_t clusterBytes)
{
    uint64_t keep = (size + clusterBytes - 1) / clusterBytes;
    std::vector<DataRun> cut;
    for (DataRun r : runs) {
        if (keep == 0) break;
        if (r.count > keep) r.count = keep;
        keep -= r.count;
        cut.push_back(r);
    }
    return cut;
}
