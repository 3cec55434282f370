/*
 * Decodes NTFS mapping pairs into cluster runs and turns runs into device sectors, refusing any
 * value that would not fit 64 bits. AddRunsFromMappingPairs reads the array twice with
 * ReadNtfsMappingPair: the first pass only checks it, so a malformed array leaves the list
 * unchanged. AddRun merges a run that continues the last one. GetFirstRun and GetNextRun share the
 * list's cursor.
 */
#include "engine/model/DataRunList.h"

#include <cstdint>
#include <new>

MappingPairStatus ReadNtfsMappingPair(const uint8_t* bytes, int64_t length, int64_t& pos, int64_t& previousStart,
                                      int maxFieldBytes, DataRun& run)
{
    if (pos < 0 || pos >= length) return MappingPairStatus::kEnd;
    const uint8_t header = bytes[pos];
    if (header == 0) return MappingPairStatus::kEnd;
    // Header 0x31, for example, gives a 1-byte count and a 3-byte offset.
    const int countBytes = header & 0x0F;
    const int offsetBytes = header >> 4;
    // A count is required; neither field can be wider than 64 bits.
    if (maxFieldBytes > 8) maxFieldBytes = 8;
    if (countBytes == 0 || countBytes > maxFieldBytes || offsetBytes > maxFieldBytes)
        return MappingPairStatus::kMalformed;
    // The fields must fit after the header byte: a 0x31 header at pos 10 of 14 bytes needs 4 bytes
    // but has 3.
    if (length - pos - 1 < countBytes + offsetBytes) return MappingPairStatus::kMalformed;

    const uint8_t* p = bytes + pos + 1;
    uint64_t count = 0;
    // Fields are little-endian, so they are assembled from the last byte down.
    for (int i = countBytes - 1; i >= 0; --i) count = (count << 8) | p[i];
    if (count == 0 || count > uint64_t(INT64_MAX)) return MappingPairStatus::kMalformed;

    // Without an offset the run stays sparse (-1), and previousStart is left for the next pair.
    int64_t start = -1;
    if (offsetBytes > 0) {
        const uint8_t* q = p + countBytes;
        uint64_t raw = 0;
        for (int i = offsetBytes - 1; i >= 0; --i) raw = (raw << 8) | q[i];
        // Sign-extends a short offset: one byte 0xF0 becomes -16.
        if (offsetBytes < 8 && (q[offsetBytes - 1] & 0x80)) raw |= ~uint64_t(0) << (8 * offsetBytes);
        const int64_t offset = static_cast<int64_t>(raw);
        // The offset is relative to the previous run's start: previous 100 and offset -16 give 84.
        if (__builtin_add_overflow(previousStart, offset, &start)) return MappingPairStatus::kMalformed;
        // The run must lie within clusters 0 .. INT64_MAX.
        if (start < 0 || count > uint64_t(INT64_MAX - start)) return MappingPairStatus::kMalformed;
        previousStart = start;
    }
    run.start = start;
    run.count = count;
    pos += 1 + countBytes + offsetBytes;
    return MappingPairStatus::kRun;
}

bool GetRunSectors(const DataRun& run, uint64_t base, uint32_t sectorsPerCluster, uint64_t& firstSector,
                   uint64_t& sectorCount)
{
    if (run.start < 0) return false;
    uint64_t offset = 0, count = 0, first = 0;
    // Start 10, 8 sectors per cluster and base 2048 give first sector 2128; a count of 3 clusters
    // gives 24 sectors.
    if (__builtin_mul_overflow(uint64_t(run.start), uint64_t(sectorsPerCluster), &offset)) return false;
    if (__builtin_add_overflow(base, offset, &first)) return false;
    if (__builtin_mul_overflow(run.count, uint64_t(sectorsPerCluster), &count)) return false;
    uint64_t end = 0;
    // The end is computed only to reject runs whose last sector would pass 64 bits.
    if (__builtin_add_overflow(first, count, &end)) return false;
    firstSector = first;
    sectorCount = count;
    return true;
}

void IDataRunList::Append(const DataRun& run)
{
    // Out of memory: the list keeps the runs it has.
    try {
        runs.push_back(run);
    } catch (const std::bad_alloc&) {
    }
}

void IDataRunList::AddRun(const DataRun& run)
{
    if (!runs.empty() && run.start >= 0) {
        DataRun& last = runs.back();
        // Merges only when the new run starts exactly where the last ends and the summed count
        // fits: {100, 5} then {105, 3} become {100, 8}. Sparse runs are never merged.
        if (last.start >= 0 && uint64_t(run.start) >= uint64_t(last.start) &&
            uint64_t(run.start) - uint64_t(last.start) == last.count && run.count <= UINT64_MAX - last.count) {
            last.count += run.count;
            return;
        }
    }
    Append(run);
}

void IDataRunList::AppendRunCopy(const DataRun& run) { Append(run); }

void IDataRunList::AppendRun(int64_t start, uint64_t count) { Append(DataRun{start, count}); }

int IDataRunList::AddRunsFromMappingPairs(const uint8_t* bytes, int64_t length)
{
    // A length of 0 or less succeeds before the pointer is checked; a null pointer with a positive
    // length fails.
    if (length <= 0) return 1;
    if (!bytes) return 0;

    // The whole array is checked before anything is appended.
    DataRun run;
    int64_t pos = 0, previousStart = 0;
    MappingPairStatus r;
    // First pass: runs are decoded only to validate them and then overwritten.
    while ((r = ReadNtfsMappingPair(bytes, length, pos, previousStart, 8, run)) == MappingPairStatus::kRun) {
    }
    if (r == MappingPairStatus::kMalformed) return 0;

    // Offsets are relative, so the second pass must restart both position and previous start from
    // 0.
    pos = 0;
    previousStart = 0;
    while (ReadNtfsMappingPair(bytes, length, pos, previousStart, 8, run) == MappingPairStatus::kRun) Append(run);
    return 1;
}

DataRun* IDataRunList::GetFirstRun()
{
    cursor = 0;
    return runs.empty() ? nullptr : &runs[0];
}

DataRun* IDataRunList::GetNextRun()
{
    // The cursor stops at the run count, so further calls keep returning null and IsAtEnd stays 1.
    if (cursor < runs.size()) ++cursor;
    return cursor < runs.size() ? &runs[cursor] : nullptr;
}

void CResidentNTFSDataRunList::SetLocation(uint64_t recordLocation, uint64_t count, int32_t offset)
{
    // The record location becomes the run's start, taken as a signed cluster value.
    AppendRun(static_cast<int64_t>(recordLocation), count);
    valueOffset = offset;
}
