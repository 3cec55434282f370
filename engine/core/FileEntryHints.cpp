/*
 * Builds file-entry hints from names, keeps them in a capped list, and scores a candidate
 * partition by the hints that point at a carved file of their type. Hints are added in disk order.
 * CountConfirmedFiles sorts them only when one arrived out of order, then turns each hint inside
 * the candidate into a device sector and looks it up among the carved files.
 */
#include "engine/core/FileEntryHints.h"

#include <algorithm>

#include "engine/core/RawFileInfoSet.h"
#include "engine/core/SearchedPartitionInfo.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/SaturatingMath.h"

bool FileEntryHint::SetFromName(const wchar_t* name, int nameLength, uint64_t cluster, uint64_t position)
{
    if (!name || nameLength <= 0) return false;
    // The catalogue takes the length in eight bits, so a longer name is passed as its first 255
    // characters.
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
    // Swapping with an empty vector also frees the memory, which clear() would keep.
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
    // Saturating, so a candidate reaching past 2^64 ends at UINT64_MAX instead of wrapping.
    const uint64_t end = SaturatingAdd(anchor, candidate->sectorCount);
    const uint64_t spc = candidate->sectorsPerCluster;
    // The hints from the anchor on, found by binary search; the walk ends at
    // the first hint past the candidate.
    auto it = std::lower_bound(hints.begin(), hints.end(), anchor,
                               [](const FileEntryHint& h, uint64_t p) { return h.position < p; });
    for (; it != hints.end() && it->position < end; ++it) {
        // Skips a hint whose anchor + cluster * spc would pass 2^64; with spc 0 every hint maps to
        // the anchor itself.
        if (spc != 0 && it->cluster > (UINT64_MAX - anchor) / spc) continue;  // would wrap
        const uint64_t sector = anchor + it->cluster * spc;
        if (sector >= end) continue;
        const CRawFileInfo* hit = FindHitBySector(carvedFiles, sector);
        // Only a carved file that starts exactly at that sector and has the hint's type counts.
        if (hit && hit->GetFileType() == it->typeId) ++candidate->confirmedFiles;
    }
}

CRawFileInfo* FindHitBySector(RawFileInfoSet* carvedFiles, uint64_t sector)
{
    return carvedFiles ? carvedFiles->Find(sector) : nullptr;
}
