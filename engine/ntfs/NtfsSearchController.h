// The NTFS half of the full scan. Every sector of the drive passes by once
// and is looked at for what an NTFS volume leaves behind even when deleted,
// formatted over or damaged: boot sectors and their backups, $LogFile
// restart and record pages, folder index records (INDX), FILE records (of
// $MFT, $MFTMirr, $LogFile, $AttrDef, $UpCase, $Bitmap, folders and files),
// and sectors equal to the standard $AttrDef and $UpCase tables. Candidate
// partitions are placed from it (NtfsCandidateKeeper), judged when the pass
// ends, and the folder tree of a chosen one is rebuilt from the FILE records
// seen inside it (NtfsFoundTree), without walking an MFT from a boot sector
// (the partition may have none).
//
// Every collection that grows with the disk is capped, and every lookup
// goes by key, so that a drive full of stray or crafted structures costs
// memory and time near linear in its size.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/FileEntryHints.h"
#include "engine/core/SearchController.h"
#include "engine/model/FsKinds.h"
#include "engine/ntfs/NtfsAttributes.h"
#include "engine/ntfs/NtfsCandidateKeeper.h"
#include "engine/ntfs/NtfsEvidence.h"
#include "engine/ntfs/NtfsFoundTree.h"

class NtfsRecordView;

// One INDX record of a folder.
struct IndexRecordSummary {
    uint64_t sector;
    uint64_t vcn;
    uint64_t lsn;
    uint64_t parentRecord;  // 48 bits
};

// A FILE record of a folder with a non-resident $INDEX_ALLOCATION.
struct FolderIndexRecord {
    uint64_t sector = 0;
    NtfsRunList indexRuns;
    uint64_t lsn = 0;
    uint64_t recordNumber = 0;
    uint32_t headerRecordNumber = 0;
    int32_t hasHeaderNumber = 0;
    int32_t sectorsPerCluster = 0;
};

// An INDX record of `length` bytes (fixups applied on the caller's copy)
// that passes the record test; its summary (sector left 0) in `out`.
bool TestNtfsIndexRecord(uint8_t* record, uint64_t length, IndexRecordSummary& out);
// A $LogFile restart page in a window of `length` bytes.
bool IsNtfsRestartPage(const uint8_t* p, uint64_t length);

class CNTFSSearchController : public IFileSystemSearchController {
public:
    static constexpr size_t kMaxIndexSummaries = 500000;
    static constexpr size_t kMaxFolderRecords = 500000;
    // Copies of one folder record that take part in the pairing with INDX
    // records: a drive full of copies of one folder stays linear.
    static constexpr size_t kMaxFolderRecordsPerNumber = 64;
    static constexpr size_t kMaxRecordRuns = size_t(1) << 22;  // 64 MiB of runs

    CNTFSSearchController();
    ~CNTFSSearchController() override;
    CNTFSSearchController(const CNTFSSearchController&) = delete;
    CNTFSSearchController& operator=(const CNTFSSearchController&) = delete;

    void SetDevice(IStorageDev* d) override;
    void SetBlockSectors(uint32_t sectors) override { blockSectors = int32_t(sectors); }
    // Starts a pass: the collectors made anew, what an earlier pass left
    // forgotten, the joins of records cut by block ends too.
    void Prepare() override;
    // Attaches the system files' evidence, scores and judges the
    // candidates, and frees what only the pass needed.
    void EndSearch() override;
    int ProcessBlock(uint64_t firstSector, uint64_t sectorCount, SearchStatistics* stats) override;
    // Appends the candidates; they are the caller's from then on.
    int CollectResults(std::list<CSearchedPartitionInfo*>& out) override;
    void SetRawFileSet(RawFileInfoSet* set) override { rawFiles = set; }
    int GetControllerKind() override { return kNtfsSearchController; }
    CFileSystemNode* BuildTree(CSearchedPartitionInfo* candidate, IStorageDev* device, int treeNumber,
                               std::vector<int32_t>* includeTypes, std::vector<int32_t>* excludeTypes,
                               IDIRBuildCallback* callback) override;
    bool HandlesKind(int fsKind) override { return fsKind == kFsKindNtfs; }

    // Examines `count` sectors held in memory, sector k being device sector
    // first + k.
    void ScanSectors(const uint8_t* block, uint64_t first, uint64_t count, SearchStatistics* stats);
    // What the $AttrDef, $UpCase and $LogFile collectors found where the
    // candidate's system files would lie.
    void AttachSystemFileEvidence(CSearchedNTFSPartitionInfo& c);

    NtfsCandidateKeeper& Keeper() { return keeper; }
    const std::vector<std::unique_ptr<NtfsMftRecordHolder>>& MftHolders() const { return mftHolders; }
    const std::vector<FileRecordRun>& RecordRuns() const { return fileRecordRuns; }
    const FileEntryHintList& Hints() const { return hints; }
    size_t FolderRecordCount() const { return folderRecords.size(); }

private:
    void IndexHandler(uint64_t i, const uint8_t* p, uint64_t windowSectors);
    void OnIndexRecord(uint8_t* record, uint64_t length, uint64_t sector);
    // 1: held a record's first half; 0: a sound FILE record; 2: anything else.
    int FileHandler(uint64_t i, const uint8_t* p, uint64_t windowSectors);
    void OnFolderRecord(uint64_t i, const NtfsRecordView& view);
    void OnOrdinaryRecord(uint64_t i, const NtfsRecordView& view);
    // A file-entry hint from an ordinary record: its name's type and the
    // first cluster of its data.
    void AddFileEntryHint(const NtfsRecordView& view, uint64_t sector);
    void AppendRecordToRuns(uint64_t i, bool startNew);
    void FreePassState();

    int32_t blockSectors = 0;
    IStorageDev* device = nullptr;       // not owned
    RawFileInfoSet* rawFiles = nullptr;  // not owned
    NtfsCandidateKeeper keeper;
    std::multimap<uint64_t, IndexRecordSummary> indexSummaries;
    std::multimap<uint64_t, FolderIndexRecord> folderRecords;
    std::vector<NtfsSystemRecordCandidate*> mirrorRecords;  // owned
    std::vector<MftHeadPair> mftPairs;
    std::vector<MftPairPosition> pairMftPositions;  // ascending
    std::vector<std::unique_ptr<NtfsMftRecordHolder>> mftHolders;
    std::vector<FileRecordRun> fileRecordRuns;
    FileEntryHintList hints;
    std::unique_ptr<NtfsMftHeadTracker> mftTracker;
    std::unique_ptr<NtfsContentMatcher> attrDefMatcher;
    std::unique_ptr<NtfsContentMatcher> upCaseMatcher;
    std::unique_ptr<NtfsLogFileCollector> logFileCollector;

    // Joins of records cut by a block end.
    bool indexPending = false;
    uint64_t indexPendingSector = UINT64_MAX;
    int32_t indexHeldSectors = -1;
    std::vector<uint8_t> indexJoin;  // 4,096 bytes
    bool filePending = false;
    uint64_t filePendingSector = UINT64_MAX;
    std::vector<uint8_t> fileJoin;  // 1,024 bytes
    // Working copies: tests apply fixups there, never on the scanned block.
    std::vector<uint8_t> indexWork;
    std::vector<uint8_t> fileWork;
    std::vector<uint8_t> copyBuffer;  // blocks of devices other than the cache
};
