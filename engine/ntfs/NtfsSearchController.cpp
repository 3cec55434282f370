/*
 * Scans every sector of each block for NTFS traces, finds candidate partitions through the keeper,
 * and rebuilds the folder tree of a chosen candidate. Each sector is tested as a boot sector, a
 * $LogFile restart page or an INDX record, and always as a FILE record. INDX and FILE records cut
 * by a block end are held and joined with the next block's first sectors. Folder records and INDX
 * summaries are paired by record number in either order of arrival, which places folder index
 * positions. Prepare must come before ProcessBlock, and EndSearch before CollectResults; BuildTree
 * reads the holders and record runs that remain after EndSearch.
 */
#include "engine/ntfs/NtfsSearchController.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/ScanBlock.h"
#include "engine/core/WorkerRun.h"
#include "engine/log/Log.h"
#include "engine/model/FileNode.h"
#include "engine/model/SearchSettings.h"
#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "engine/ntfs/NtfsFoundTree.h"
#include "platform/ByteOrder.h"

namespace {

// An INDX record that is cut by a block end is joined to 4,096 bytes, which is 8 sectors.
constexpr uint64_t kIndexBytes = 4096;
// Each sector is examined together with up to 16 following sectors, but never past the end of its
// block.
constexpr uint64_t kWindowSectors = 16;

}  // namespace

// The test needs the RSTR magic, the UTF-16 name at 0x90, and the update sequence number at 0x1E
// at the end of all 8 sectors. Fixups are not applied, so the raw sector tails must equal the
// number.
bool IsNtfsRestartPage(const uint8_t* p, uint64_t length)
{
    if (length < 4096 || memcmp(p, "RSTR", 4) != 0) return false;
    if (memcmp(p + 0x90, "N\0T\0F\0S\0", 8) != 0) return false;
    const uint16_t usn = ReadLE16(p + 0x1E);
    for (int s = 0; s < 8; ++s)
        if (ReadLE16(p + s * 512 + 510) != usn) return false;
    return true;
}

// The number of fixed sectors is (allocSize + entriesOffset) >> 9, kept to 16 bits. For example,
// 4,072 + 40 gives 8, so count is 9 and sectors 0 to 7 are compared and patched. Both the window
// and the update sequence array must hold them, and the entries must end inside the window.
bool TestNtfsIndexRecord(uint8_t* r, uint64_t length, IndexRecordSummary& out)
{
    if (length < 0x28 || memcmp(r, "INDX", 4) != 0) return false;
    const uint64_t entriesOffset = ReadLE32(r + 0x18);
    const uint64_t totalSize = ReadLE32(r + 0x1C);
    const uint64_t allocSize = ReadLE32(r + 0x20);
    const uint16_t usaOffset = ReadLE16(r + 4);
    const uint16_t usaCount = ReadLE16(r + 6);
    if (length < allocSize || allocSize < totalSize || usaCount > 16) return false;
    if (usaOffset < 40 || usaOffset > 256) return false;
    const uint64_t count = uint64_t(uint16_t((allocSize + entriesOffset) >> 9)) + 1;
    if (length / 512 < count - 1) return false;
    if (uint64_t(usaOffset) + 2 * count > length) return false;
    const uint64_t end = 0x18 + entriesOffset + totalSize;
    if (end > length) return false;
    // Fixups, on the caller's copy.
    const uint16_t usn = ReadLE16(r + usaOffset);
    // A sector tail is patched only after all tails match. On a mismatch the record is left
    // unchanged.
    for (uint64_t s = 0; s + 1 < count; ++s)
        if (ReadLE16(r + s * 512 + 510) != usn) return false;
    for (uint64_t s = 0; s + 1 < count; ++s) memcpy(r + s * 512 + 510, r + usaOffset + 2 * (s + 1), 2);
    // Entries: every one names the same parent folder.
    uint64_t pos = 0x18 + entriesOffset;
    if (pos + 24 > length) return false;
    // The parent reference at the start of the first entry's key is the one every later entry is
    // compared with.
    const uint64_t parent = ReadLE64(r + pos + 16);
    while (pos < end) {
        if (pos + 16 > length) return false;
        const uint16_t entryLength = ReadLE16(r + pos + 8);
        const uint16_t flags = ReadLE16(r + pos + 12);
        // Flag 2 marks the last entry, and a zero length would never advance. Entries whose flags
        // are exactly 1 are skipped without checks.
        if ((flags & 2) || entryLength == 0) break;
        if (flags != 1) {
            if (pos + 72 > length) return false;
            // The 64-bit value at +56 must not be smaller than the one at +64.
            if (ReadLE64(r + pos + 56) < ReadLE64(r + pos + 64)) return false;
            if (ReadLE64(r + pos + 16) != parent) return false;
        }
        pos += entryLength;
    }
    out.sector = 0;
    out.vcn = ReadLE64(r + 16);
    out.lsn = ReadLE64(r + 8);
    // The top 16 bits of the reference are dropped, which keeps the 48-bit record number.
    out.parentRecord = parent & 0xFFFFFFFFFFFFull;
    return true;
}

CNTFSSearchController::CNTFSSearchController() = default;

// The mirror records are raw owned pointers, so they are deleted by FreePassState.
CNTFSSearchController::~CNTFSSearchController() { FreePassState(); }

// This frees only what the sector pass needed. The keeper, mftHolders and fileRecordRuns stay,
// because judging and BuildTree still read them.
void CNTFSSearchController::FreePassState()
{
    attrDefMatcher.reset();
    upCaseMatcher.reset();
    logFileCollector.reset();
    mftTracker.reset();
    mftPairs.clear();
    pairMftPositions.clear();
    for (NtfsSystemRecordCandidate* r : mirrorRecords) delete r;
    mirrorRecords.clear();
    folderRecords.clear();
    indexSummaries.clear();
    // Swapping with an empty vector releases the buffer's capacity, which clear would keep.
    std::vector<uint8_t>().swap(copyBuffer);
}

void CNTFSSearchController::SetDevice(IStorageDev* dev)
{
    device = dev;
    keeper.SetDeviceSectors(dev ? dev->GetSectorCount() : 0);
}

// The old holders and mirror records are freed before the new tracker is made, because the tracker
// keeps references to those lists. The join state is reset, so a record held at the end of an
// earlier pass cannot join this pass's first sector.
void CNTFSSearchController::Prepare()
{
    FreePassState();
    keeper.Clear();
    mftHolders.clear();
    std::vector<FileRecordRun>().swap(fileRecordRuns);
    hints.Clear();
    attrDefMatcher.reset(new NtfsContentMatcher(NtfsContentMatcher::kAttrDef));
    upCaseMatcher.reset(new NtfsContentMatcher(NtfsContentMatcher::kUpCase));
    logFileCollector.reset(new NtfsLogFileCollector(keeper));
    mftTracker.reset(new NtfsMftHeadTracker(keeper, mftHolders, mirrorRecords, mftPairs, pairMftPositions));
    indexPending = false;
    indexPendingSector = UINT64_MAX;
    indexHeldSectors = -1;
    filePending = false;
    filePendingSector = UINT64_MAX;
    indexJoin.assign(kIndexBytes, 0);
    fileJoin.assign(1024, 0);
    indexWork.assign(kWindowSectors * kSectorSize, 0);
    fileWork.assign(1024, 0);
    NtfsStandardUpCase();  // built once, before the first sector needs it
}

// Without Prepare there is no tracker, so the block is skipped but still reported as handled. This
// block's counts are collected apart first; the LastBlock counter is overwritten while the others
// accumulate.
int CNTFSSearchController::ProcessBlock(uint64_t first, uint64_t count, SearchStatistics* stats)
{
    if (!mftTracker) return 1;
    SearchStatistics block;
    VisitBlockSectors(device, first, count, copyBuffer,
                      [&](const uint8_t* sectors, uint64_t f, uint64_t n) { ScanSectors(sectors, f, n, &block); });
    if (stats) {
        const uint64_t boots = block.counters[SearchStatistics::kNtfsBootRecords];
        const uint64_t records = block.counters[SearchStatistics::kNtfsFileRecords];
        stats->counters[SearchStatistics::kNtfsBootRecords] += boots;
        stats->counters[SearchStatistics::kNtfsBootRecordsTotal] += boots;
        stats->counters[SearchStatistics::kNtfsFileRecords] += records;
        stats->counters[SearchStatistics::kNtfsFileRecordsThisBlock] += records;
        stats->counters[SearchStatistics::kNtfsFileRecordsLastBlock] = records;
        stats->counters[SearchStatistics::kTotalFilesFound] += records;
    }
    return 1;
}

// The window w shrinks near the block end. In the last sector it is 1, which is what makes the
// INDX and FILE handlers hold a record for joining.
void CNTFSSearchController::ScanSectors(const uint8_t* block, uint64_t first, uint64_t count,
                                        SearchStatistics* stats)
{
    const bool bootOption = GetSearchSettings().searchBootSectors != 0;
    uint64_t boots = 0, records = 0;
    for (uint64_t k = 0; k < count; ++k) {
        const uint64_t i = first + k;
        const uint8_t* p = block + k * kSectorSize;
        const uint64_t w = std::min(kWindowSectors, count - k);
        // A boot sector is never tested as a restart page or INDX record. This holds even when the
        // option drops it, but it still goes to FileHandler.
        if (HasNtfsOemId(p) && IsNtfsBootSector(p)) {
            if (bootOption) {
                keeper.PlaceBootSector(p, i);
                ++boots;
            }
        } else if (IsNtfsRestartPage(p, w * kSectorSize)) {
            logFileCollector->OnRestartPage(i);
        } else {
            IndexHandler(i, p, w);
        }
        if (FileHandler(i, p, w) == 0) ++records;
        attrDefMatcher->OnSector(i, p);
        upCaseMatcher->OnSector(i, p);
    }
    logFileCollector->OnBlockEnd(block, first, count);
    if (stats) {
        stats->counters[SearchStatistics::kNtfsBootRecords] += boots;
        stats->counters[SearchStatistics::kNtfsFileRecords] += records;
    }
}

// For example, an INDX record starting at sector 1020 of a block that ends at 1023 is held with 4
// sectors, so next is 1024 and 4 are missing. If sector 1024 starts the next block with a window
// of at least 4, the joined 4,096 bytes are tested as sector 1020.
void CNTFSSearchController::IndexHandler(uint64_t i, const uint8_t* p, uint64_t w)
{
    if (indexPending) {
        const uint64_t next = indexPendingSector + uint64_t(indexHeldSectors);
        // These are the held record's own later sectors in the same block, which are already in
        // indexJoin.
        if (i < next) return;
        const uint64_t missing = 8 - uint64_t(indexHeldSectors);
        // After a gap, or with too short a window, the held part is dropped. The current sector is
        // then tested on its own.
        const bool join = i == next && w >= missing;
        if (join) memcpy(&indexJoin[size_t(indexHeldSectors) * kSectorSize], p, size_t(missing * kSectorSize));
        const uint64_t sector = indexPendingSector;
        indexPending = false;
        indexPendingSector = UINT64_MAX;
        indexHeldSectors = -1;
        if (join) {
            memcpy(indexWork.data(), indexJoin.data(), kIndexBytes);
            OnIndexRecord(indexWork.data(), kIndexBytes, sector);
            return;
        }
    }
    if (memcmp(p, "INDX", 4) != 0) return;
    if (w * kSectorSize < kIndexBytes) {
        memset(indexJoin.data(), 0, indexJoin.size());
        memcpy(indexJoin.data(), p, size_t(w * kSectorSize));
        indexPending = true;
        indexPendingSector = i;
        indexHeldSectors = int32_t(w);
        return;
    }
    // The whole window, up to 16 sectors, is passed; the record test bounds itself by its
    // allocated size.
    memcpy(indexWork.data(), p, size_t(w * kSectorSize));
    OnIndexRecord(indexWork.data(), w * kSectorSize, i);
}

void CNTFSSearchController::OnIndexRecord(uint8_t* record, uint64_t length, uint64_t sector)
{
    IndexRecordSummary s;
    if (!TestNtfsIndexRecord(record, length, s)) return;
    s.sector = sector;
    // Only the low 32 bits are compared with 5.
    if ((s.parentRecord & 0xFFFFFFFFull) == 5) return;  // the root folder places nothing
    auto range = folderRecords.equal_range(s.parentRecord);
    // Folders seen earlier with this number get the summary's cluster through their own index
    // runs.
    for (auto it = range.first; it != range.second; ++it)
        keeper.PlaceFolderIndex(s.sector, it->second.indexRuns.VcnToLcn(s.vcn), uint32_t(it->second.sectorsPerCluster));
    // The summary is kept for folders not seen yet. Past the cap, or on an allocation failure, it
    // still pairs with the folders already stored.
    if (indexSummaries.size() >= kMaxIndexSummaries) return;
    try {
        indexSummaries.insert(std::make_pair(s.parentRecord, s));
    } catch (const std::bad_alloc&) {
    }
}

// A FILE header in a block's last sector is held if its update sequence array fits in that sector.
// Only the directly following sector completes it; otherwise that sector is handled on its own.
int CNTFSSearchController::FileHandler(uint64_t i, const uint8_t* p, uint64_t w)
{
    const uint8_t* bytes = nullptr;
    uint64_t sector = i;
    if (filePending) {
        const bool join = i == filePendingSector + 1;
        if (join) {
            memcpy(&fileJoin[kSectorSize], p, kSectorSize);
            bytes = fileJoin.data();
            sector = filePendingSector;
        }
        filePending = false;
        filePendingSector = UINT64_MAX;
    }
    if (!bytes) {
        if (w * kSectorSize < 1024) {
            // The header of a 1,024-byte record whose update sequence array
            // lies in this first half.
            if (CheckNtfsFileRecordHeader(p, 1024) && uint32_t(ReadLE16(p + 4)) + 2u * ReadLE16(p + 6) <= kSectorSize) {
                memcpy(fileJoin.data(), p, kSectorSize);
                filePending = true;
                filePendingSector = i;
                return 1;
            }
        } else {
            bytes = p;
        }
    }
    NtfsRecordView view;
    if (bytes && memcmp(bytes, "FILE", 4) == 0) {
        memcpy(fileWork.data(), bytes, 1024);
        view.Open(fileWork.data(), 1024, false);
    }
    // The tracker is called for every sector that is not held, even when no record opened.
    mftTracker->OnSector(sector, view);
    if (!view.IsOpen()) return 2;
    // Folders with an index allocation are checked first, so they never reach the system-file or
    // ordinary paths.
    if (HasNtfsIndexAllocation(view.Record(), view.Size()))
        OnFolderRecord(sector, view);
    else if (IsNtfsLogFileFileRecord(view))
        logFileCollector->OnLogFileRecord(sector, view);
    else if (IsNtfsSystemFileNamed(view, u"$AttrDef"))
        attrDefMatcher->OnRecord(sector, view);
    else if (IsNtfsSystemFileNamed(view, u"$UpCase"))
        upCaseMatcher->OnRecord(sector, view);
    else
        OnOrdinaryRecord(sector, view);
    return 0;
}

// Records lie 2 sectors apart. The run {100, 3} covers 100, 102 and 104, so 106 extends it to 4,
// while 107 starts {107, 1}. The overflow checks stop a run near the top of the range from
// wrapping into a false match.
void CNTFSSearchController::AppendRecordToRuns(uint64_t i, bool startNew)
{
    if (!startNew && !fileRecordRuns.empty()) {
        FileRecordRun& last = fileRecordRuns.back();
        uint64_t next = 0;
        if (!__builtin_mul_overflow(last.recordCount, uint64_t(2), &next) &&
            !__builtin_add_overflow(next, last.firstSector, &next) && next == i) {
            ++last.recordCount;
            return;
        }
    }
    // At the cap, new runs are dropped, but the last run can still grow.
    if (fileRecordRuns.size() >= kMaxRecordRuns) return;
    try {
        fileRecordRuns.push_back(FileRecordRun{i, 1});
    } catch (const std::bad_alloc&) {
    }
}

// The folder's sector is added as a run before any check, so it is read by the tree build even
// when it is never stored.
void CNTFSSearchController::OnFolderRecord(uint64_t i, const NtfsRecordView& view)
{
    if (view.IsExtensionRecord()) return;
    // The folder's records are read for the tree however it places.
    AppendRecordToRuns(i, true);
    FolderIndexRecord f;
    int64_t number = -1;
    // The number read from $INDEX_ROOT comes first; the header's record number is used only when
    // there is none.
    if (const uint8_t* root = view.FindAttribute(kNtfsAttrIndexRoot, 0)) number = IndexRootParent(root);
    const uint8_t* alloc = view.FindAttribute(kNtfsAttrIndexAllocation, 0);
    if (!alloc || IsResidentAttribute(alloc) || !ReadAttributeRuns(alloc, f.indexRuns)) return;
    const uint8_t spc = NtfsClusterSizeFromAttribute(alloc);
    if (!IsNtfsClusterSize(spc)) return;
    f.sectorsPerCluster = spc;
    f.sector = i;
    f.lsn = view.LogSequenceNumber();
    if (view.HasRecordNumber()) {
        f.headerRecordNumber = view.RecordNumber();
        f.hasHeaderNumber = 1;
        if (number == -1) number = f.headerRecordNumber;
    }
    // 5 is rejected here just as in OnIndexRecord. A negative number means neither source gave
    // one.
    if (number == 5 || number < 0) return;
    f.recordNumber = uint64_t(number);
    // Copies of one folder: the first few take part in the pairing.
    if (folderRecords.size() >= kMaxFolderRecords || folderRecords.count(f.recordNumber) >= kMaxFolderRecordsPerNumber)
        return;
    // INDX summaries that came first are placed now; those that come later find this record in
    // OnIndexRecord.
    auto range = indexSummaries.equal_range(f.recordNumber);
    for (auto it = range.first; it != range.second; ++it)
        keeper.PlaceFolderIndex(it->second.sector, f.indexRuns.VcnToLcn(it->second.vcn), spc);
    try {
        folderRecords.insert(std::make_pair(f.recordNumber, std::move(f)));
    } catch (const std::bad_alloc&) {
    }
}

// Once the $MFT or mirror lists are full, further such records are not added to runs either. When
// the log collector is full, no ordinary record is added.
void CNTFSSearchController::OnOrdinaryRecord(uint64_t i, const NtfsRecordView& view)
{
    if (view.IsExtensionRecord()) return;
    if (mftHolders.size() >= kNtfsEvidenceListLimit && IsNtfsMftFileRecord(view)) return;
    if (mirrorRecords.size() >= kNtfsEvidenceListLimit && IsNtfsMftMirrFileRecord(view)) return;
    if (logFileCollector->IsFull()) return;
    AppendRecordToRuns(i, false);
    // Directory records without an index allocation still extend runs but give no hint.
    if (!view.IsDirectoryRecord()) AddFileEntryHint(view, i);
}

void CNTFSSearchController::AddFileEntryHint(const NtfsRecordView& view, uint64_t sector)
{
    // The name of the first $FILE_NAME and the first cluster of the data.
    const uint8_t* name = view.FindAttribute(kNtfsAttrFileName, 0);
    const uint8_t* data = view.FindAttribute(kNtfsAttrData, 0);
    // A hint needs a $FILE_NAME and non-resident data with a first cluster of at least 0.
    // SetFromName decides whether the name gives one.
    if (!name || !data || !IsFileNameLongEnough(name) || IsResidentAttribute(data)) return;
    const uint32_t length = FileNameLength(name);
    if (length == 0) return;
    wchar_t text[256];
    for (uint32_t k = 0; k < length; ++k) text[k] = wchar_t(FileNameChar(name, k));
    text[length] = 0;
    NtfsRunList runs;
    if (!ReadAttributeRuns(data, runs) || runs.FirstLcn() < 0) return;
    FileEntryHint hint;
    if (hint.SetFromName(text, int(length), uint64_t(runs.FirstLcn()), sector)) hints.Add(hint);
}

void CNTFSSearchController::AttachSystemFileEvidence(CSearchedNTFSPartitionInfo& c)
{
    struct Source {
        const std::vector<NtfsSystemRecordCandidate*>* records;
        const SectorRangeList* ranges;
        uint64_t offset;
        uint64_t* recordSector;
        uint64_t* counter;
    };
    if (!attrDefMatcher || !upCaseMatcher || !logFileCollector) return;
    // The offsets are twice the record numbers 4, 10 and 2 of $AttrDef, $UpCase and $LogFile,
    // because each 1,024-byte record takes 2 sectors. For example, an $MFT at 1000 expects
    // $AttrDef at 1008.
    const Source sources[3] = {
        {&attrDefMatcher->systemRecords, &attrDefMatcher->matchedSectors, 8, &c.attrDefRecordSector,
         &c.attrDefSectors},
        {&upCaseMatcher->systemRecords, &upCaseMatcher->matchedSectors, 20, &c.upCaseRecordSector, &c.upCaseSectors},
        {&logFileCollector->systemRecords, &logFileCollector->recordPageSectors, 4, &c.logFileRecordSector,
         &c.logPageSectors},
    };
    // The end is clamped so that anchor + count cannot wrap.
    const uint64_t end = c.anchorSector + std::min(c.sectorCount, UINT64_MAX - c.anchorSector);
    for (const Source& s : sources) {
        // If the $MFT position is unknown or the addition would overflow, the search runs without
        // a target position.
        const bool hasTarget = c.mftSector != UINT64_MAX && c.mftSector <= UINT64_MAX - s.offset;
        const NtfsSystemRecordCandidate* r = FindSystemRecord(*s.records, hasTarget ? c.mftSector + s.offset : 0,
                                                              hasTarget, c.anchorSector, end);
        // Without a record the sector count becomes 0, but the record sector keeps its earlier
        // value.
        if (!r) {
            *s.counter = 0;
            continue;
        }
        *s.recordSector = r->Position();
        *s.counter = s.ranges->CountSectorsIn(r->Runs(), c.anchorSector, c.sectorsPerCluster);
    }
}

void CNTFSSearchController::EndSearch()
{
    LogLevel1A("EndSearch");
    const SearchSettings& settings = GetSearchSettings();
    for (auto& entry : keeper.Candidates()) {
        CSearchedNTFSPartitionInfo& c = *entry.second;
        AttachSystemFileEvidence(c);
        // The tree settings go only to candidates whose $MFT position was found.
        if (c.mftSector != UINT64_MAX) {
            c.mftPositionsForTree = settings.mftPositionsForTree;
            c.mftRunsOnlyForTree = settings.mftRunsOnlyForTree;
        }
    }
    // Judging happens before FreePassState, because it still needs the evidence and the hints.
    JudgeNtfsCandidates(keeper, hints, rawFiles);
    FreePassState();
    hints.Clear();
}

int CNTFSSearchController::CollectResults(std::list<CSearchedPartitionInfo*>& out)
{
    for (auto& entry : keeper.Candidates()) {
        try {
            out.push_back(entry.second);
        } catch (const std::bad_alloc&) {
            // A candidate that cannot be appended is deleted, so it is neither lost nor left in
            // the keeper.
            delete entry.second;
        }
    }
    keeper.Candidates().clear();  // the caller's now
    return 0;
}

namespace {

// This packs the arguments for the worker's void pointer callback. The worker writes the tree into
// result.
struct FoundTreeWork {
    const CSearchedNTFSPartitionInfo* candidate;
    IStorageDev* device;
    const std::vector<std::unique_ptr<NtfsMftRecordHolder>>* holders;
    const std::vector<FileRecordRun>* runs;
    RawFileInfoSet* rawFiles;
    int32_t treeNumber;
    IDIRBuildCallback* callback;
    CFileNode* result = nullptr;
};

}  // namespace

// The tree is built from the holders and record runs of the last pass, so this must run before the
// next Prepare clears them. The include and exclude type lists are ignored.
CFileSystemNode* CNTFSSearchController::BuildTree(CSearchedPartitionInfo* candidate, IStorageDev* buildDevice,
                                                  int treeNumber, std::vector<int32_t>*, std::vector<int32_t>*,
                                                  IDIRBuildCallback* callback)
{
    // The static cast below is only reached for candidates whose kind code is NTFS.
    if (!candidate || !buildDevice || candidate->GetKindCode() != kNtfsSearchController) return nullptr;
    FoundTreeWork work{static_cast<CSearchedNTFSPartitionInfo*>(candidate), buildDevice, &mftHolders,
                       &fileRecordRuns, rawFiles, treeNumber, callback};
    auto body = [](void* p) {
        FoundTreeWork* w = static_cast<FoundTreeWork*>(p);
        w->result = BuildFoundNtfsPartitionTree(*w->candidate, w->device, *w->holders, *w->runs, w->rawFiles,
                                                w->treeNumber, w->callback);
    };
    // A build that throws ends on the worker, logged, without a tree.
    if (!RunOnWorker(body, &work)) return nullptr;
    return static_cast<CFileSystemNode*>(work.result);
}
