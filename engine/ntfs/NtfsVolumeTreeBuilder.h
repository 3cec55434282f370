// Lists an NTFS volume: reads its boot sector, finds the $MFT's runs (from
// record 0, else from the mirror), reads the whole MFT in 64 KiB chunks,
// turns every usable FILE record (deleted ones included) into a record info
// with file properties, assembles the folder tree with its lost-files
// folder, and answers a root "1 NTFS" named after the volume label.
//
// The threaded entry runs the build on a worker while the calling thread
// keeps dispatching its messages; the build itself is plain code over the
// device.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/devices/StorageDev.h"
#include "engine/ntfs/NtfsFileProperties.h"
#include "engine/ntfs/NtfsSearchedPartitionInfo.h"

class CFileNode;
class IDIRBuildCallback;
class NtfsRunList;
class NtfsTreeBuildState;

// What an MFT walk read: bytes of MFT data that arrived, and record slots
// handed on (every slot of the MFT data, used or not).
struct NtfsMftWalkCounts {
    uint64_t bytesRead = 0;
    uint64_t records = 0;
};

// Reads the MFT data that the runs place, in chunks of 128 sectors, and runs
// every record slot through CollectNtfsRecordInfo into `records`, numbered
// by its place in the MFT data. Holes (sparse runs, sectors past the
// device's end, failed reads) read as zeros and still count in the
// numbering; the walk covers at most as many sectors as the device holds
// after `start`. With a callback it reports a position per chunk and stops
// when Poll answers -1 (false).
bool WalkNtfsMftInto(const NtfsRunList& mftRuns, IStorageDev* device, uint32_t spr, uint32_t spc, uint64_t start,
                     IDIRBuildCallback* callback, NtfsRecordInfoList& records, NtfsMftWalkCounts* counts);

class NtfsVolumeTreeBuilder {
public:
    NtfsVolumeTreeBuilder() = default;
    ~NtfsVolumeTreeBuilder();
    NtfsVolumeTreeBuilder(const NtfsVolumeTreeBuilder&) = delete;
    NtfsVolumeTreeBuilder& operator=(const NtfsVolumeTreeBuilder&) = delete;

    // The tree of the volume whose boot sector lies at `start`, built on a
    // worker. Null when there is no NTFS boot sector there, no usable $MFT
    // record or mirror, no file at all, no worker could be started, or the
    // callback cancelled. The caller owns the tree.
    CFileNode* BuildNtfsVolumeTree(uint64_t start, IStorageDev* device, IDIRBuildCallback* callback);

    // The build itself, on the calling thread, for the partition whose first
    // sector the info gives (its sectors per cluster are set from the boot
    // sector). After a cancel it answers what was attached before, if
    // anything.
    CFileNode* BuildNtfsTreeFromPartition(CSearchedPartitionInfo& partition, IStorageDev* device,
                                          IDIRBuildCallback* callback);

    // Walks the MFT into the running build's record list (WalkNtfsMftInto).
    // False when the callback cancelled.
    bool WalkNtfsMft(const NtfsRunList& mftRuns, IStorageDev* device, uint32_t spr, uint32_t spc, uint64_t start,
                     IDIRBuildCallback* callback);

    const CSearchedPartitionInfo& Info() const { return info; }
    // What the last build's walk read.
    const NtfsMftWalkCounts& WalkCounts() const { return counts; }

    // The worker's body: the synchronous build on the builder's own info;
    // a cancelled tree is freed. Sets the done flag last.
    void RunWorkerBody();
    bool IsDone() const { return done.load() != 0; }

private:
    // Runs RunWorkerBody on a worker while the calling thread dispatches
    // its messages; false when no worker could be started.
    bool RunBodyOnWorker();

    NtfsTreeBuildState* state = nullptr;
    CSearchedPartitionInfo info;
    IStorageDev* device = nullptr;
    IDIRBuildCallback* callback = nullptr;
    CFileNode* result = nullptr;
    std::atomic<int32_t> done{0};
    NtfsMftWalkCounts counts;
};

// The record infos that the nodes carry as source records die with the
// build: a finished tree points at none of them.
void ClearNtfsSourceRecords(CFileNode* root);
// A count for the progress callback, cut at the largest int32.
int32_t ClampNtfsCount(uint64_t n);
// The callback's text of a string number.
std::wstring NtfsBuildText(IDIRBuildCallback* callback, uint32_t id);
// Frees what a build left under the collecting root when no root took it.
void FreeNtfsChildren(CFileNode* parent);

// Frees a tree, every node after its descendants; with `withProperties` the
// nodes' properties go with them.
void FreeNtfsPartialTree(CFileNode* root, bool withProperties);
