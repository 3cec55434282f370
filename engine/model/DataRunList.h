// Run lists: where a found file's data lies on the scanned device, as runs of
// clusters of the file system it belongs to. The sector of cluster c is
// base + c x sectors per cluster, with base and sectors per cluster taken
// from the file's node (CFileNode::GetFsInfo): NTFS keeps logical cluster
// numbers over the partition start, FAT and exFAT keep cluster - 2 over the
// first data sector, carved files keep sectors over sector 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct DataRun {
    int64_t start;  // first cluster; -1 for a sparse run, whose clusters read as zeros
    uint64_t count;  // clusters
};

inline void ClearDataRun(DataRun& run)
{
    run.start = 0;
    run.count = 0;
}

// The sectors of a run on the device: false for a sparse run, or when the
// first sector or the sector count would not fit 64 bits. A run of 0
// clusters gives 0 sectors.
bool GetRunSectors(const DataRun& run, uint64_t base, uint32_t sectorsPerCluster, uint64_t& firstSector,
                   uint64_t& sectorCount);

// One pair of an NTFS mapping-pairs array: a header byte whose low and high
// nibbles give the widths of a cluster count and of a signed offset from the
// previous run's start (no offset: a sparse run). ReadNtfsMappingPair reads
// the pair at `pos` of the `length` bytes; on kRun it fills `run` and moves
// `pos` past the pair and `previousStart` to the run's start (sparse runs
// leave it). kEnd: `pos` is at a zero header or at the end. kMalformed: a
// field wider than `maxFieldBytes` (at most 8), bytes past the length, a
// count of 0, or a start outside clusters 0 .. INT64_MAX. Every byte it
// reads lies below `length`.
enum class MappingPairStatus { kRun, kEnd, kMalformed };
MappingPairStatus ReadNtfsMappingPair(const uint8_t* bytes, int64_t length, int64_t& pos, int64_t& previousStart,
                                      int maxFieldBytes, DataRun& run);

// An ordered list of runs with its own cursor. The list owns its runs;
// pointers from GetFirstRun and GetNextRun are borrowed and stay valid until
// the list changes.
class IDataRunList {
public:
    IDataRunList() = default;
    virtual ~IDataRunList() {}
    IDataRunList(const IDataRunList&) = delete;
    IDataRunList& operator=(const IDataRunList&) = delete;

    // 1 when the single run locates data inside an NTFS FILE record.
    virtual int IsResident() const { return 0; }
    // Byte offset of resident data inside its FILE record; 0 otherwise.
    virtual int32_t GetValueOffset() const { return 0; }

    // Appends a copy, merged into the last run when that run is not sparse
    // and ends where this one starts.
    void AddRun(const DataRun& run);
    // Append without merging.
    void AppendRunCopy(const DataRun& run);
    void AppendRun(int64_t start, uint64_t count);

    // Decodes an NTFS mapping-pairs array of `length` bytes and appends its
    // runs without merging. A length of 0 or less adds nothing and succeeds.
    // Returns 0 and appends nothing when the array is malformed: a pair
    // whose count or offset is wider than 8 bytes, whose bytes reach past
    // the length, whose count is missing or 0, or whose start would fall
    // below cluster 0 or past the 64-bit range.
    int AddRunsFromMappingPairs(const uint8_t* bytes, int64_t length);

    // Moves the cursor to the first run; null when the list is empty.
    DataRun* GetFirstRun();
    // Moves the cursor one run on; null once it has passed the last run.
    DataRun* GetNextRun();
    // 1 when the cursor stands after the last run.
    int IsAtEnd() const { return cursor >= runs.size() ? 1 : 0; }
    size_t GetRunCount() const { return runs.size(); }

private:
    void Append(const DataRun& run);

    std::vector<DataRun> runs;
    size_t cursor = 0;
};

// Non-resident NTFS data: from mapping pairs, or from the runs the NTFS
// reader collected over several attribute extents.
class CNoneResidentNTFSDataRunList : public IDataRunList {};

// NTFS data stored inside the FILE record: one run {sector of the record, 1}
// that locates the record, and the value's byte offset in it.
class CResidentNTFSDataRunList : public IDataRunList {
public:
    int IsResident() const override { return 1; }
    int32_t GetValueOffset() const override { return valueOffset; }
    // Appends the run {recordLocation, count} and keeps the value offset
    // (the attribute's offset in the record plus the value's offset in it).
    void SetLocation(uint64_t recordLocation, uint64_t count, int32_t valueOffset);

private:
    int32_t valueOffset = 0;
};

// FAT and exFAT cluster chains, filled one cluster at a time with AddRun.
class CFATDataRunList : public IDataRunList {};

// A carved file: one run of sectors.
class CRAWDataRunList : public IDataRunList {};
