/*
 * Converts DOS dates and times to FILETIME values, fills CFATFileProperties from directory
 * entries, keeps the clusters of live files as ranges, and builds the run lists that place a
 * file's data. MakeFatEntryProperties puts a long-name run back together and hands the chosen name
 * and the short entry to MakeFatFileProperties, which takes its times through ConvertDosDateTime.
 * BuildFatRunList follows the FAT chain of a live file and marks its runs in the context's
 * FatClusterUseBits. A deleted file instead takes the clusters after its first one, and its runs
 * are not marked.
 */
#include "engine/fat/FatFileProperties.h"

#include <algorithm>
#include <new>
#include <string>

#include "engine/fat/FatDirEntry.h"
#include "engine/fat/FatTable.h"

// ---- DOS dates and times

namespace {

// The last day the platform's conversion takes in a month: February takes
// the 29th in every year (in a common year that day is the 1st of March).
uint32_t LastDayOfMonth(uint32_t month)
{
    // Only months 1..12 reach this table, because ConvertDosDateTime tests the month before it
    // calls here.
    static const uint8_t kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[month - 1];
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, uint32_t m, uint32_t d)
{
    // Moving January and February into the year before puts the leap day at the end of a year that
    // starts in March. The era counts 400-year cycles of 146097 days, and 719468 is the day count
    // from 0000-03-01 to 1970-01-01. For example, 1980-01-01 gives 3652.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The number of 100-nanosecond FILETIME ticks from 1601-01-01 to 1970-01-01.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ULL;
constexpr uint64_t kTicksPerSecond = 10000000ULL;

}  // namespace

bool ConvertDosDateTime(uint16_t date, uint16_t time, FILETIME& out)
{
    // The date holds the year since 1980 in bits 15..9, the month in 8..5 and the day in 4..0. The
    // time holds hours in 15..11, minutes in 10..5 and two-second units in 4..0. For example, the
    // date 0x0021 is 1980-01-01, and a seconds field of 30 or 31 (60 or 62 seconds) is refused.
    const uint32_t year = 1980 + (date >> 9);
    const uint32_t month = (date >> 5) & 0x0F;
    const uint32_t day = date & 0x1F;
    const uint32_t hours = time >> 11;
    const uint32_t minutes = (time >> 5) & 0x3F;
    const uint32_t seconds = (time & 0x1F) * 2;
    if (month < 1 || month > 12 || day < 1 || day > LastDayOfMonth(month)) return false;
    if (hours > 23 || minutes > 59 || seconds > 59) return false;
    const int64_t days = DaysFromCivil(year, month, day);
    // The year is at least 1980, so days is never negative and the cast to 64 unsigned bits keeps
    // its value.
    const uint64_t secondsSince1970 = uint64_t(days) * 86400 + hours * 3600 + minutes * 60 + seconds;
    out = U64ToFileTime(kFileTimeOf1970 + secondsSince1970 * kTicksPerSecond);
    return true;
}

// ---- CFATFileProperties

int CFATFileProperties::SetTag(int32_t value)
{
    // Only the low byte of the value is kept.
    record.tag = static_cast<uint8_t>(value);
    return 1;
}

namespace {

FILETIME DosTimeOrZero(uint16_t date, uint16_t time)
{
    FILETIME t = {0, 0};
    if (!ConvertDosDateTime(date, time, t)) t = FILETIME{0, 0};
    return t;
}

}  // namespace

void CFATFileProperties::SetCreationTime(uint16_t date, uint16_t time)
{
    record.creationTime = DosTimeOrZero(date, time);
}

void CFATFileProperties::SetLastWriteTime(uint16_t date, uint16_t time)
{
    record.lastWriteTime = DosTimeOrZero(date, time);
}

// The entry stores only the access date, so the time is midnight.
void CFATFileProperties::SetLastAccessTime(uint16_t date) { record.lastAccessTime = DosTimeOrZero(date, 0); }

void CFATFileProperties::ClearTimes()
{
    record.creationTime = FILETIME{0, 0};
    record.lastWriteTime = FILETIME{0, 0};
    record.lastAccessTime = FILETIME{0, 0};
}

// The name is set first, and if that fails the new object is freed. The deleted state comes from
// the entry's first byte as the view reads it.
CFATFileProperties* MakeFatFileProperties(const wchar_t* name, uint16_t nameLength, const uint8_t* entry)
{
    CFATFileProperties* p = new (std::nothrow) CFATFileProperties();
    if (!p) return nullptr;
    const FatDirEntryView view(entry);
    if (!p->SetName(name, nameLength)) {
        delete p;
        return nullptr;
    }
    p->SetSize(view.GetFileSize());
    p->SetAttributes(view.GetAttributes());
    p->SetCreationTime(view.GetCreationDate(), view.GetCreationTime());
    p->SetLastWriteTime(view.GetLastWriteDate(), view.GetLastWriteTime());
    p->SetLastAccessTime(view.GetLastAccessDate());
    p->SetState(view.IsDeletedEntry() ? kFileStateDeleted : 0);
    p->SetCheckState(kCheckNone);
    p->SetTag(0);
    return p;
}

CFATFileProperties* MakeFatEntryProperties(const uint8_t* run, uint32_t length)
{
    // Long-name parts lie on disk from the name's last piece to its first:
    // each part found goes in front of the name gathered so far, which is
    // kept at the end of the buffer.
    wchar_t gathered[kFatLongNameUnits + 1];
    // `start` indexes the first unit gathered so far, and the terminator stays at index 519. For
    // parts "txt" and then "LongFileName.", start goes 519, 516, 503, and the name is
    // "LongFileName.txt".
    size_t start = kFatLongNameUnits;
    gathered[kFatLongNameUnits] = 0;
    bool hasLongName = false;
    bool tooLong = false;
    FatDirEntryView view;
    for (uint32_t off = 0; off + kFatDirEntrySize <= length; off += kFatDirEntrySize) {
        view.SetEntry(run + off);
        if (view.IsLongNameEntry()) {
            wchar_t part[kLongNamePartCapacity];
            view.ExtractLongNamePart(part);
            size_t n = 0;
            while (part[n]) ++n;
            hasLongName = true;
            // Once one part does not fit, the name counts as too long, but later parts are still
            // passed over until the short entry is found, so the 8.3 name is used.
            if (n > start) {
                tooLong = true;
                continue;
            }
            start -= n;
            for (size_t i = 0; i < n; ++i) gathered[start + i] = part[i];
            continue;
        }
        // The first entry that is not a long-name part ends the run, and any bytes after it are
        // ignored.
        const wchar_t* name = gathered + start;
        size_t nameLength = kFatLongNameUnits - start;
        wchar_t shortName[kShortNameCapacity];
        if (!hasLongName || tooLong || !IsValidLongName(name)) {
            view.FormatShortName(shortName, false);
            name = shortName;
            nameLength = 0;
            while (shortName[nameLength]) ++nameLength;
        }
        // The length is at most 519, so it fits in 16 bits.
        return MakeFatFileProperties(name, static_cast<uint16_t>(nameLength), run + off);
    }
    // Reached only when the run holds long-name parts and no short entry.
    return nullptr;
}

// ---- cluster-use bits

void FatClusterUseBits::Reset(uint64_t count)
{
    bitCount = count;
    ranges.clear();
    normalised = true;
}

void FatClusterUseBits::MarkRange(uint64_t first, uint64_t count)
{
    // `end` is clipped to bitCount without forming first + count, which could overflow. For
    // example, bitCount 100, first 90 and count 20 give end 100.
    if (first >= bitCount || count == 0) return;
    const uint64_t end = count > bitCount - first ? bitCount : first + count;
    // A chain's runs often touch the range marked last (in either
    // direction): they extend it.
    if (!ranges.empty()) {
        std::pair<uint64_t, uint64_t>& last = ranges.back();
        // Ranges that touch also merge: [10,20) with [20,25) becomes [10,25).
        if (first <= last.second && end >= last.first) {
            last.first = std::min(last.first, first);
            last.second = std::max(last.second, end);
            normalised = false;
            return;
        }
    }
    ranges.emplace_back(first, end);
    normalised = false;
}

// Sorts the ranges and merges the ones that overlap or touch, so [5,8), [8,12) and [20,22) become
// [5,12) and [20,22). The members are mutable so that const readers such as IsSet and Ranges can
// normalise first.
void FatClusterUseBits::Normalise() const
{
    if (normalised) return;
    std::sort(ranges.begin(), ranges.end());
    size_t kept = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        if (kept > 0 && ranges[i].first <= ranges[kept - 1].second) {
            ranges[kept - 1].second = std::max(ranges[kept - 1].second, ranges[i].second);
        } else {
            ranges[kept++] = ranges[i];
        }
    }
    ranges.resize(kept);
    normalised = true;
}

bool FatClusterUseBits::IsSet(uint64_t bit) const
{
    Normalise();
    // The pair (bit, UINT64_MAX) finds the first range that starts after `bit`, so only the range
    // before it can hold the bit. With [5,12), bit 11 is set and bit 12 is not.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), std::make_pair(bit, UINT64_MAX));
    if (it == ranges.begin()) return false;
    --it;
    return bit >= it->first && bit < it->second;
}

// ---- run lists

IDataRunList* BuildFatRunList(const FatRunListContext& context, uint32_t firstCluster, uint64_t size, bool deleted)
{
    const uint64_t spc = context.sectorsPerCluster;
    if (spc == 0 || firstCluster < 2 || firstCluster > context.lastCluster) return nullptr;
    // Clusters are sized in 512-byte sectors.
    const uint64_t clusterBytes = spc * 512;
    const uint64_t limit = context.sectorLimit;
    // No chain of this volume is longer than the clusters it holds.
    const uint64_t maxSteps = uint64_t(context.lastCluster) - 1;
    CFATDataRunList* list = new (std::nothrow) CFATDataRunList();
    if (!list) return nullptr;

    try {
        // Each cluster gets a run of its own, from the first cluster upward, until the size is
        // covered, the volume's last cluster is passed or the partition's sector limit is reached.
        // This path returns before the cluster-use marking.
        if (deleted && context.table) {
            // The clusters that follow the first one, passing over those
            // whose entry reads all ones; they are not marked as used.
            uint64_t placed = 0;
            for (uint64_t c = firstCluster; placed < size && c <= context.lastCluster && (c - 2) * spc < limit;
                 ++c) {
                if (context.table->GetEntry(static_cast<uint32_t>(c)) == kFatAllOnes) continue;
                list->AddRun(DataRun{int64_t(c - 2), 1});
                placed += clusterBytes;
            }
            if (list->GetRunCount() == 0) {
                delete list;
                return nullptr;
            }
            return list;
        }

        // Without a table (always the case for deleted files here), next reads as 0, so the chain
        // ends at once and one contiguous run from the first cluster covers the whole size.
        const IFATTable* table = deleted ? nullptr : context.table;
        DataRun run{int64_t(firstCluster) - 2, 1};
        uint64_t current = firstCluster;
        uint64_t placed = 0;
        for (uint64_t steps = 0;; ++steps) {
            const uint64_t next = table ? table->GetEntry(static_cast<uint32_t>(current)) : 0;
            // The chain ends at a free or reserved value, an end-of-chain marker, a cluster
            // outside the volume, or the step bound.
            const bool ends = next < 2 || next >= kFatEndOfChain || next > context.lastCluster || steps >= maxSteps;
            if (ends) {
                // The last run covers the rest of the size, however many
                // clusters the chain still had.
                run.count = size > placed ? (size - placed + clusterBytes - 1) / clusterBytes : 0;
                // A run whose end passes the partition's sector count makes the whole file
                // unplaceable.
                if ((uint64_t(run.start) + run.count) * spc > limit) {
                    delete list;
                    return nullptr;
                }
                list->AddRun(run);
                break;
            }
            // A next cluster that directly follows the current one lengthens the run instead of
            // starting a new one.
            if (next == current + 1) {
                ++run.count;
                current = next;
                continue;
            }
            if ((uint64_t(run.start) + run.count) * spc > limit) {
                delete list;
                return nullptr;
            }
            list->AddRun(run);
            placed += run.count * clusterBytes;
            // Once the size is covered, the rest of the chain is ignored.
            if (placed >= size) break;
            // Run starts count clusters from the data start, so cluster 2 is 0.
            run = DataRun{int64_t(next) - 2, 1};
            current = next;
        }
    } catch (const std::bad_alloc&) {
        delete list;
        return nullptr;
    }

    // Bit numbers match run starts, with bit 0 standing for cluster 2.
    if (context.clusterUse) {
        for (DataRun* r = list->GetFirstRun(); r; r = list->GetNextRun())
            context.clusterUse->MarkRange(uint64_t(r->start), r->count);
    }
    return list;
}
