// Comparing and printing runs in test expectations. DataRun lives in the
// global namespace, so these are found by argument lookup.
#pragma once
#include <ostream>

#include "engine/model/DataRunList.h"

inline bool operator==(const DataRun& a, const DataRun& b) { return a.start == b.start && a.count == b.count; }
inline std::ostream& operator<<(std::ostream& os, const DataRun& r)
{
    return os << "{" << r.start << ", " << r.count << "}";
}
