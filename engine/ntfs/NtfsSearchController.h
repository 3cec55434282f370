// The NTFS half of the full scan. Every sector of the disk passes by once:
// NTFS boot sectors (and their backups) place candidate partitions, `$MFT`
// FILE records place them at the cluster their own data begins, and the
// runs of FILE records met are kept for the tree build. When the pass ends
// the candidates are scored and judged; for a chosen one the folder tree is
// rebuilt from the FILE records seen inside it, without walking an MFT from
// a boot sector (the partition may have none).
//
// The lists that grow with the disk are capped: the candidate set (a full
// set only merges), the `$MFT` records and the record runs.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/ntfs/NtfsCandidateKeeper.h"
#include "engine/scan/PartitionChoice.h"
#include "engine/scan/SearchController.h"

class CFileNode;
class NtfsMftRecordHolder;
class NtfsRecordView;

// Consecutive FILE records of 1,024 bytes: firstSector, firstSector + 2, ...
struct FileRecordRun {
    uint64_t firstSector;
    uint64_t recordCount;
};

class CNTFSSearchController : public IFileSystemSearchController {
public:
    static constexpr size_t kMaxMftHolders = 500000;
    static constexpr size_t kMaxRecordRuns = size_t(1) << 22;  // 64 MiB of runs

    CNTFSSearchController();
    ~CNTFSSearchController() override;
    CNTFSSearchController(const CNTFSSearchController&) = delete;
    CNTFSSearchController& operator=(const CNTFSSearchController&) = delete;

    void SetDevice(IStorageDev* d) override;
    void SetBlockSectors(uint32_t sectors) override { blockSectors = int32_t(sectors); }
    // Starts a pass: forgets what an earlier one left, the record join too.
    void Prepare() override;
    // Scores and judges the candidates.
    void EndSearch() override;
    int ProcessBlock(uint64_t firstSector, uint64_t sectorCount, SearchStatistics* stats) override;
    // Appends the candidates; they are the caller's from then on.
    int CollectResults(std::list<CSearchedPartitionInfo*>& out) override;
    void SetRawFileSet(RawFileInfoSet* set) override { rawFiles = set; }
    int GetControllerKind() override { return kNtfsSearchController; }
    CFileSystemNode* BuildTree(CSearchedPartitionInfo* candidate, IStorageDev* device, int treeNumber,
                               std::vector<int32_t>* includeTypes, std::vector<int32_t>* excludeTypes,
                               IDIRBuildCallback* callback) override;
    bool HandlesKind(int fsKind) override { return fsKind == 3; }

    // A FILE record of 1,024 bytes that begins at `sector`; 0 when sound.
    int ProcessFileRecord(const uint8_t* record, uint64_t sector);

    NtfsCandidateKeeper& Keeper() { return keeper; }
    const std::vector<std::unique_ptr<NtfsMftRecordHolder>>& MftHolders() const { return mftHolders; }
    const std::vector<FileRecordRun>& RecordRuns() const { return fileRecordRuns; }
    const FileEntryHintList& Hints() const { return hints; }

private:
    // The candidates a `$MFT` record places, or the evidence it adds.
    void PlaceMftHead(const NtfsMftRecordHolder& holder);
    void NoteRecord(uint64_t sector);
    // A file-entry hint from an ordinary record: its name's type and the
    // first cluster of its data.
    void AddFileEntryHint(const NtfsRecordView& view, uint64_t sector);
    // The `$Bitmap` record of the last `$MFT` record's head sizes the
    // candidates that head placed without a boot sector.
    void ApplyBitmapSize(int64_t bitmapBytes);

    int32_t blockSectors = 0;
    IStorageDev* device = nullptr;  // not owned
    RawFileInfoSet* rawFiles = nullptr;  // not owned
    NtfsCandidateKeeper keeper;
    std::vector<std::unique_ptr<NtfsMftRecordHolder>> mftHolders;
    std::vector<FileRecordRun> fileRecordRuns;
    FileEntryHintList hints;
    std::vector<uint8_t> copyBuffer;
    // The last `$MFT` record and the keys of the candidates it placed or
    // confirmed.
    int64_t headPosition = -1;
    std::vector<NtfsCandidateKeeper::Key> headKeys;
    // A record whose first half ended the previous piece of the pass.
    uint8_t joinBuffer[1024];
    uint64_t pendingSector = UINT64_MAX;
};

// The found-partition tree of an NTFS candidate from the scan's `$MFT`
// records and record runs, on the calling thread. Null when nothing was
// found in it or the callback cancelled.
CFileNode* BuildFoundNtfsPartitionTree(const CSearchedNTFSPartitionInfo& candidate, IStorageDev* device,
                                       const std::vector<std::unique_ptr<NtfsMftRecordHolder>>& mftHolders,
                                       const std::vector<FileRecordRun>& runs, RawFileInfoSet* rawFiles,
                                       int32_t treeNumber, IDIRBuildCallback* callback);
