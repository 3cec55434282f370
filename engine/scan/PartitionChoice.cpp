#include "engine/scan/PartitionChoice.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/SearchedPartitionInfo.h"
#include "engine/model/SaturatingMath.h"

namespace {

uint64_t RawScore(const CSearchedPartitionInfo* c)
{
    const uint64_t folders = SaturatingMul(c->folderMatches, 15u);
    return SaturatingAdd(SaturatingMul(SaturatingAdd(folders, c->confirmedFiles), 2u), c->evidenceScore);
}

// NaN never sorts first and is never chosen.
double ScoreKey(const CSearchedPartitionInfo* c)
{
    return std::isnan(c->normalisedScore) ? -1.0 : c->normalisedScore;
}

}  // namespace

void ScoreSearchedPartitions(SearchedPartitionList& candidates)
{
    uint64_t max = 0;
    for (const CSearchedPartitionInfo* c : candidates) max = std::max(max, RawScore(c));
    const double denominator = max > 1 ? std::log(double(max)) : 1.0;
    for (CSearchedPartitionInfo* c : candidates) {
        const uint64_t raw = RawScore(c);
        const double numerator = raw > 1 ? std::log(double(raw)) : double(raw);
        c->normalisedScore = numerator / denominator;
    }
}

void SortSearchedPartitionsByScore(SearchedPartitionList& candidates)
{
    // std::list::sort is a stable merge sort.
    candidates.sort([](const CSearchedPartitionInfo* a, const CSearchedPartitionInfo* b) {
        return ScoreKey(a) > ScoreKey(b);
    });
}

void ChooseNonOverlappingPartitions(SearchedPartitionList& candidates, uint64_t diskSectorCount)
{
    // Free ranges are only ever cut, so a candidate that does not fit now
    // never fits later: one walk over the candidates, best score first
    // (equal scores in list order), takes exactly those that the repeated
    // pick of the best fitting one would take.
    std::vector<CSearchedPartitionInfo*> order(candidates.begin(), candidates.end());
    std::stable_sort(order.begin(), order.end(), [](const CSearchedPartitionInfo* a, const CSearchedPartitionInfo* b) {
        return ScoreKey(a) > ScoreKey(b);
    });
    std::map<uint64_t, uint64_t> free;  // start -> end (exclusive)
    free[0] = diskSectorCount;
    for (CSearchedPartitionInfo* c : order) {
        if (!(c->normalisedScore > 0.0)) break;  // the rest score no more
        const uint64_t first = c->firstSector;
        if (c->sectorCount > UINT64_MAX - first) continue;
        const uint64_t end = first + c->sectorCount;
        auto r = free.upper_bound(first);
        if (r == free.begin()) continue;
        --r;
        if (end > r->second) continue;
        c->chosen = 1;
        if (first == end) continue;  // takes no sectors
        const uint64_t rangeStart = r->first, rangeEnd = r->second;
        free.erase(r);
        if (first > rangeStart) free[rangeStart] = first;
        if (end < rangeEnd) free[end] = rangeEnd;
    }
}
