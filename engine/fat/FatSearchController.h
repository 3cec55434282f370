// The FAT half of the full scan. Every sector of the disk passes by once:
// FAT boot sectors (and the FAT32 backup boot sector) make candidate
// partitions, the first sectors of file allocation tables confirm them, and
// directory sectors are recorded with their place; a folder's "." entry
// rebuilds a partition whose boot sector is gone, and names of files feed
// the file-entry hints. When the pass ends the candidates are named after
// the labels in their root directories, weak ones dropped, the rest scored
// and handed over; for a chosen one the folder tree is rebuilt from the
// recorded directory sectors.
//
// Everything here is bounded whatever the disk holds: the candidate set,
// the directory records and the labels have caps (a full candidate set only
// merges), expectations behind the scan position are dropped, and disk
// arithmetic that would wrap places nothing.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/core/FileEntryHints.h"
#include "engine/core/SearchController.h"
#include "engine/fat/FatBootSector.h"
#include "engine/fat/FatSearchedPartitionInfo.h"
#include "engine/fat/FatTreeBuildJob.h"
#include "engine/model/FsKinds.h"

struct FatTreeBuildJob;

class CFATSearchController : public IFileSystemSearchController {
public:
    static constexpr size_t kMaxCandidates = 100000;
    static constexpr size_t kMaxDirSectors = size_t(1) << 22;  // 64 MiB of records
    static constexpr size_t kMaxLabels = 100000;

    CFATSearchController() = default;
    // Deletes the candidates never handed over.
    ~CFATSearchController() override;
    CFATSearchController(const CFATSearchController&) = delete;
    CFATSearchController& operator=(const CFATSearchController&) = delete;

    void SetDevice(IStorageDev* d) override { device = d; }
    void SetBlockSectors(uint32_t sectors) override { blockSectors = int32_t(sectors); }
    // Forgets what an earlier pass left.
    void Prepare() override;
    // Gives the candidates the labels of their root directories.
    void EndSearch() override;
    int ProcessBlock(uint64_t firstSector, uint64_t sectorCount, SearchStatistics* stats) override;
    // Drops candidates without enough evidence, scores the rest and appends
    // them; they are the caller's from then on.
    int CollectResults(std::list<CSearchedPartitionInfo*>& out) override;
    void SetRawFileSet(RawFileInfoSet* set) override { rawFiles = set; }
    int GetControllerKind() override { return kFatSearchController; }
    CFileSystemNode* BuildTree(CSearchedPartitionInfo* candidate, IStorageDev* device, int treeNumber,
                               std::vector<int32_t>* includeTypes, std::vector<int32_t>* excludeTypes,
                               IDIRBuildCallback* callback) override;
    bool HandlesKind(int fsKind) override { return IsFatKind(fsKind); }

    // One sector of the pass (first byte not 0), at position s.
    void ProcessSector(const uint8_t* sector, uint64_t s, SearchStatistics* stats);
    bool HandleFatBootSector(uint64_t s, const uint8_t* sector);
    void MarkFatTableStart(uint64_t s);
    void BuildFatPartitionFromFolder(uint64_t s, uint32_t cluster);
    // New records, or null; they are not in the set yet.
    CFATSearchedPartitionInfo* MakeFatBootCandidate(uint64_t b, const FatBootSectorView& view, bool backup);
    CFATSearchedPartitionInfo* MakeFolderCandidate(uint64_t s, uint32_t cluster, uint32_t spc);
    // 2, 1 or 0 with the clusters and FAT size that fit; 7 when none does.
    int32_t GuessFatType(uint64_t dataStart, uint32_t spc, uint64_t& clusters, uint64_t& fatSize);

    const std::map<uint64_t, CFATSearchedPartitionInfo*>& Candidates() const { return candidates; }
    const FatDirSectorList& DirSectors() const { return dirSectors; }
    const FileEntryHintList& Hints() const { return hints; }
    const std::map<uint64_t, std::wstring>& Labels() const { return labels; }

private:
    // Into the set, with the two FAT-start expectations of a boot candidate;
    // false (the record deleted) when its anchor is taken or the set full.
    bool Insert(CFATSearchedPartitionInfo* candidate, bool expectFats);
    void DropExpectationsBefore(uint64_t sector);

    int32_t blockSectors = -1;
    IStorageDev* device = nullptr;  // not owned
    RawFileInfoSet* rawFiles = nullptr;  // not owned
    std::map<uint64_t, CFATSearchedPartitionInfo*> candidates;  // by anchor sector, owned
    std::multimap<uint64_t, CFATSearchedPartitionInfo*> fatStarts;  // where a FAT copy should begin
    FatDirSectorList dirSectors;
    FileEntryHintList hints;
    std::map<uint64_t, std::wstring> labels;  // by sector, at most 15 characters
    std::vector<uint8_t> copyBuffer;
};

// The found-partition tree of the job's candidate (run on the build's
// worker): stores the root or null as the result, then sets done.
CFileSystemNode* BuildFoundFatPartitionTree(FatTreeBuildJob* job);
