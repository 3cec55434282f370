#include "engine/scan/PartitionChoice.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/model/FileTypeCatalog.h"
#include "engine/ntfs/SearchedPartitionInfo.h"
#include "engine/scan/RawFileInfoSet.h"

namespace {

uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

uint64_t SaturatingMul(uint64_t a, uint64_t b) { return a != 0 && b > UINT64_MAX / a ? UINT64_MAX : a * b; }

uint64_t RawScore(const CSearchedPartitionInfo* c)
{
    const uint64_t folders = SaturatingMul(15, c->folderMatches);
    return SaturatingAdd(SaturatingMul(2, SaturatingAdd(folders, c->confirmedFiles)), c->evidenceScore);
}

// NaN never sorts first and is never chosen.
double ScoreKey(const CSearchedPartitionInfo* c)
{
    return std::isnan(c->normalisedScore) ? -1.0 : c->normalisedScore;
}

}  // namespace

bool FileEntryHint::SetFromName(const wchar_t* name, int nameLength, uint64_t cluster, uint64_t position)
{
    if (!name || nameLength <= 0) return false;
    const int32_t type = FileTypeCatalog::GetFileTypeIdFromName(name, static_cast<uint8_t>(std::min(nameLength, 255)));
    if (type <= 0 || type > UINT16_MAX) return false;
    if (int64_t(cluster) < 0 || int64_t(position) < 0) return false;
    typeId = static_cast<uint16_t>(type);
    this->cluster = cluster;
    this->position = position;
    return true;
}

void FileEntryHintList::AddFromName(const wchar_t* name, int nameLength, uint64_t cluster, uint64_t position)
{
    FileEntryHint hint;
    if (hint.SetFromName(name, nameLength, cluster, position)) Add(hint);
}

void FileEntryHintList::Add(const FileEntryHint& hint)
{
    if (hints.size() >= kMaxHints) {
        ++dropped;
        return;
    }
    if (!hints.empty() && hint.position < hints.back().position) sorted = false;
    hints.push_back(hint);
}

void FileEntryHintList::Clear()
{
    std::vector<FileEntryHint>().swap(hints);
    dropped = 0;
    sorted = true;
}

void FileEntryHintList::CountConfirmedFiles(RawFileInfoSet* carvedFiles, CSearchedPartitionInfo* candidate)
{
    if (!carvedFiles || !candidate || carvedFiles->Size() == 0) return;
    if (!sorted) {
        std::stable_sort(hints.begin(), hints.end(),
                         [](const FileEntryHint& a, const FileEntryHint& b) { return a.position < b.position; });
        sorted = true;
    }
    const uint64_t anchor = candidate->anchorSector;
    const uint64_t end = SaturatingAdd(anchor, candidate->sectorCount);
    const uint64_t spc = candidate->sectorsPerCluster;
    // The hints from the anchor on, found by binary search; the walk ends at
    // the first hint past the candidate.
    auto it = std::lower_bound(hints.begin(), hints.end(), anchor,
                               [](const FileEntryHint& h, uint64_t p) { return h.position < p; });
    for (; it != hints.end() && it->position < end; ++it) {
        if (spc != 0 && it->cluster > (UINT64_MAX - anchor) / spc) continue;  // would wrap
        const uint64_t sector = anchor + it->cluster * spc;
        if (sector >= end) continue;
        const CRawFileInfo* hit = FindHitBySector(carvedFiles, sector);
        if (hit && hit->GetFileType() == it->typeId) ++candidate->confirmedFiles;
    }
}

CRawFileInfo* FindHitBySector(RawFileInfoSet* carvedFiles, uint64_t sector)
{
    return carvedFiles ? carvedFiles->Find(sector) : nullptr;
}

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
