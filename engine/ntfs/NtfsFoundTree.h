// The folder tree of a found NTFS partition, rebuilt from what the structure
// search kept: the $MFT records it saw and the runs of FILE records. Only the
// stretches of the device where FILE records were seen inside the partition
// are read again (chunks of at most 128 sectors); records inside the runs of
// a fitting $MFT record are numbered by their place there, the others keep
// the number of their header and end among the lost files. Carved files in
// clusters that no rebuilt file uses are added beside the tree.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/devices/StorageDev.h"
#include "engine/ntfs/NtfsFileProperties.h"

class CFileNode;
class CSearchedNTFSPartitionInfo;
class IDIRBuildCallback;
class NtfsMftRecordHolder;
class NtfsTreeBuildState;
class RawFileInfoSet;

// FILE records at firstSector, firstSector + 2, ... (1,024 bytes each), as
// the structure search met them.
struct FileRecordRun {
    uint64_t firstSector;
    uint64_t recordCount;
};

// What the tree build takes from the search (not owned).
struct NtfsFoundTreeSources {
    const std::vector<std::unique_ptr<NtfsMftRecordHolder>>* mftHolders;
    const std::vector<FileRecordRun>* fileRecordRuns;
};

// start <= sector < start + count and (sector - start) a multiple of spc.
bool IsSectorInPartition(uint64_t sector, uint64_t start, uint64_t count, uint32_t spc);

// The order of duplicate removal; equal records are duplicates.
int CompareFoundRecords(const CCommonFileRecordInfo* a, const CCommonFileRecordInfo* b);

class NtfsFoundTreeJob {
public:
    // Build states beyond this many fitting $MFT records are not made: the
    // lookup of a sector's state stays short.
    static constexpr size_t kMaxBuildStates = 16;
    static constexpr uint32_t kChunkSectors = 128;

    NtfsFoundTreeJob(const CSearchedNTFSPartitionInfo& candidate, IStorageDev* device,
                     const NtfsFoundTreeSources& sources, RawFileInfoSet* rawFileSet, int32_t treeNumber,
                     IDIRBuildCallback* callback);
    ~NtfsFoundTreeJob();
    NtfsFoundTreeJob(const NtfsFoundTreeJob&) = delete;
    NtfsFoundTreeJob& operator=(const NtfsFoundTreeJob&) = delete;

    // The whole build on the calling thread; sets done last.
    void Run();
    static constexpr uint64_t kMaxCarvingClusters = uint64_t(1) << 31;  // 256 MiB of cluster-use bits
    CFileNode* TakeResult();
    bool IsDone() const { return done.load() != 0; }

    // Steps, for the tests.
    void CollectFittingMftRecords();
    void ReadRecordStretches(bool runsOnly, bool byPosition);
    NtfsTreeBuildState* FindBuildStateForSector(uint64_t sector) const;
    size_t BuildStateCount() const { return buildStates.size(); }
    size_t CountFoundRecords() const;
    void PlacePendingRecords();
    void RemoveDuplicateRecords();
    const NtfsRecordInfoList& LooseRecords() const { return looseRecords; }
    uint64_t ChunksRead() const { return chunksRead; }

private:
    struct Cursor {
        size_t run = 0;
        uint64_t index = 0;
    };
    struct Pending {
        CCommonFileRecordInfo* info;
        NtfsRecordInfoList* target;
    };

    bool RecordSector(const Cursor& c, uint64_t& sector) const;
    void Advance(Cursor& c) const;
    bool FirstRecordInPartition(Cursor& c) const;
    bool ReadRecordChunk(uint64_t chunkStart, uint64_t length, bool runsOnly, bool byPosition);
    CCommonFileRecordInfo* MakeFoundRecordInfo(uint8_t* record, uint64_t sector, NtfsTreeBuildState* state);
    static bool KeepFoundRecord(const CCommonFileRecordInfo* info);
    CFileNode* AddCarvedFiles(CFileNode* root);

    std::vector<NtfsTreeBuildState*> buildStates;  // owned
    NtfsRecordInfoList looseRecords;               // owned
    IStorageDev* device;
    uint64_t start = 0;
    uint8_t sectorsPerCluster = 0;
    uint64_t sectorCount = 0;
    NtfsFoundTreeSources sources;
    const CSearchedNTFSPartitionInfo& candidate;
    RawFileInfoSet* rawFileSet;
    int32_t treeNumber;
    IDIRBuildCallback* callback;
    CFileNode* result = nullptr;
    std::atomic<int32_t> done{0};
    std::vector<Pending> pending;
    size_t settledCount = 0;
    std::vector<uint8_t> chunk;
    uint64_t chunksRead = 0;
};

// The found-partition tree of an NTFS candidate from the scan's $MFT
// records and record runs, on the calling thread. Null when nothing was
// found in it or the callback cancelled.
CFileNode* BuildFoundNtfsPartitionTree(const CSearchedNTFSPartitionInfo& candidate, IStorageDev* device,
                                       const std::vector<std::unique_ptr<NtfsMftRecordHolder>>& mftHolders,
                                       const std::vector<FileRecordRun>& runs, RawFileInfoSet* rawFiles,
                                       int32_t treeNumber, IDIRBuildCallback* callback);
