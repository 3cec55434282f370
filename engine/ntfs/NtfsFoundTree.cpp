/*
 * Rebuilds the directory tree of one NTFS partition found by a scan, from FILE records read off
 * the device. Run first keeps the $MFT holders whose position and runs fit the partition. It then
 * reads the device in chunks along the file-record runs, turning each valid record that is not an
 * extension or metadata record into a record info. Each info is queued in `pending` with the build
 * state whose $MFT runs hold its sector, or else the loose list. The queue is deduplicated and
 * placed, and each state assembles its tree. A root node then gathers the states' children, the
 * loose records as lost files, and carved files. BuildFoundNtfsPartitionTree runs one job and
 * hands its tree to the caller.
 */
#include "engine/ntfs/NtfsFoundTree.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "engine/core/ProgressCallbacks.h"
#include "engine/core/RawFileInfoSet.h"
#include "engine/core/RawResultTreeBuilder.h"
#include "engine/log/Log.h"
#include "engine/model/DataRunList.h"
#include "engine/model/FileNode.h"
#include "engine/ntfs/NtfsCandidateKeeper.h"
#include "engine/ntfs/NtfsClusterUse.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "engine/ntfs/NtfsTreeAssembly.h"
#include "engine/ntfs/NtfsVolumeLabel.h"
#include "engine/ntfs/NtfsVolumeTreeBuilder.h"

namespace {

constexpr uint32_t kTextGetProperties = 1610;  // "Get NTFS file properties..."
constexpr uint32_t kTextBuildingTree = 1702;   // "Building NTFS directory tree..."
constexpr size_t kLabelChars = 100;
// Once this many records have queued since the last deduplication, the queue is deduplicated
// again, which bounds how many duplicates it can hold.
constexpr size_t kSettleEvery = 200000;
// Sectors per FILE record: the cursor places records two sectors apart.
constexpr uint32_t kRecordSectors = 2;


// Compares run starts, then run counts (as signed), run by run; when one list is a prefix of the
// other, the shorter sorts first. A null list sorts before any other, and a list equals itself.
int CompareRunLists(IDataRunList* x, IDataRunList* y)
{
    if (x == y) return 0;
    if (!x) return -1;
    if (!y) return 1;
    std::vector<DataRun> a, b;
    for (DataRun* r = x->GetFirstRun(); r; r = x->GetNextRun()) a.push_back(*r);
    for (DataRun* r = y->GetFirstRun(); r; r = y->GetNextRun()) b.push_back(*r);
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i].start != b[i].start) return a[i].start < b[i].start ? -1 : 1;
        if (a[i].count != b[i].count) return int64_t(a[i].count) < int64_t(b[i].count) ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return 0;
}

}  // namespace

// Example: start 2048 and spc 8 accept sector 2056 but not 2052; spc 0 accepts none.
bool IsSectorInPartition(uint64_t sector, uint64_t start, uint64_t count, uint32_t spc)
{
    if (spc == 0 || sector < start) return false;
    return sector - start < count && (sector - start) % spc == 0;
}

// Orders found records by record number, then name by UTF-16 code unit (a missing name counts as
// empty), then parent, then directories before files, then run lists. Two records with zero size
// on both sides and all else equal compare equal whatever their runs, and RemoveDuplicateRecords
// treats equal as duplicate.
int CompareFoundRecords(const CCommonFileRecordInfo* a, const CCommonFileRecordInfo* b)
{
    if (a->RecordNumber() != b->RecordNumber()) return a->RecordNumber() < b->RecordNumber() ? -1 : 1;
    const CNTFSFileProperties* pa = a->Properties();
    const CNTFSFileProperties* pb = b->Properties();
    const wchar_t* na = pa && pa->GetName() ? pa->GetName() : L"";
    const wchar_t* nb = pb && pb->GetName() ? pb->GetName() : L"";
    for (size_t i = 0;; ++i) {
        const uint16_t ca = uint16_t(na[i]), cb = uint16_t(nb[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) break;
    }
    if (a->Parent() != b->Parent()) return a->Parent() < b->Parent() ? -1 : 1;
    if (a->IsDirectory() != b->IsDirectory()) return a->IsDirectory() ? -1 : 1;
    const uint64_t sa = pa ? pa->GetSize() : 0, sb = pb ? pb->GetSize() : 0;
    if (sa == 0 && sb == 0) return 0;
    return CompareRunLists(pa ? pa->GetDataRunList() : nullptr, pb ? pb->GetDataRunList() : nullptr);
}

NtfsFoundTreeJob::NtfsFoundTreeJob(const CSearchedNTFSPartitionInfo& candidate, IStorageDev* device,
                                   const NtfsFoundTreeSources& sources, RawFileInfoSet* rawFileSet,
                                   int32_t treeNumber, IDIRBuildCallback* callback)
    : device(device), start(candidate.anchorSector), sectorsPerCluster(candidate.sectorsPerCluster),
      sectorCount(candidate.sectorCount), sources(sources), candidate(candidate), rawFileSet(rawFileSet),
      treeNumber(treeNumber), callback(callback)
{
}

// Frees whatever a job that stopped early still holds; Run itself empties the states and the loose
// list before returning.
NtfsFoundTreeJob::~NtfsFoundTreeJob()
{
    for (const Pending& p : pending) delete p.info;
    pending.clear();
    for (NtfsTreeBuildState* s : buildStates) delete s;
    buildStates.clear();
    FreeNtfsRecordInfos(looseRecords);
    FreeFileTree(result);
}

// Hands the tree over once: the job no longer frees it, and a second call returns null.
CFileNode* NtfsFoundTreeJob::TakeResult()
{
    CFileNode* r = result;
    result = nullptr;
    return r;
}

void NtfsFoundTreeJob::CollectFittingMftRecords()
{
    if (!sources.mftHolders) return;
    for (const auto& owned : *sources.mftHolders) {
        NtfsMftRecordHolder* h = owned.get();
        if (buildStates.size() >= kMaxBuildStates) break;
        // A holder fits only if its position is cluster-aligned from the partition start and its
        // cluster there equals its own first LCN. Example: start 2048, 8 sectors per cluster and
        // position 2080 give cluster 4, so FirstLcn must be 4.
        if (h->Position() < 0 || h->FirstLcn() < 0 || uint64_t(h->Position()) < start) continue;
        const uint64_t rel = uint64_t(h->Position()) - start;
        if (rel % sectorsPerCluster != 0 || rel / sectorsPerCluster != uint64_t(h->FirstLcn())) continue;
        // The highest cluster its runs cover must lie inside the partition;
        // a run that would wrap never fits.
        bool fits = true;
        for (const NtfsRun& run : h->Runs().Runs()) {
            if (run.lcn < 0 || run.length == 0) continue;
            uint64_t last = 0, sector = 0;
            // The run's last cluster, lcn + length - 1, times the cluster size gives its sector
            // relative to the partition. Example: lcn 100, length 10 and 8 sectors per cluster
            // reach sector 872.
            if (__builtin_add_overflow(uint64_t(run.lcn), run.length - 1, &last) ||
                __builtin_mul_overflow(last, uint64_t(sectorsPerCluster), &sector) || sector >= sectorCount) {
                fits = false;
                break;
            }
        }
        if (!fits) continue;
        // An unusable state or a failed allocation drops the holder; the list stops growing at
        // kMaxBuildStates, checked before each holder.
        NtfsTreeBuildState* state = new (std::nothrow) NtfsTreeBuildState(h);
        if (!state) continue;
        if (!state->IsUsable()) {
            delete state;
            continue;
        }
        try {
            // If the push fails, the state is freed here, since buildStates does not yet own it.
            buildStates.push_back(state);
        } catch (const std::bad_alloc&) {
            delete state;
        }
    }
}

// Maps a device sector to its partition cluster and returns the first state, in collection order,
// whose $MFT runs contain it. Sectors before the start, or a cluster beyond the int64 range, give
// null.
NtfsTreeBuildState* NtfsFoundTreeJob::FindBuildStateForSector(uint64_t sector) const
{
    if (sector < start || sectorsPerCluster == 0) return nullptr;
    const uint64_t cluster = (sector - start) / sectorsPerCluster;
    if (cluster > uint64_t(INT64_MAX)) return nullptr;
    for (NtfsTreeBuildState* s : buildStates)
        if (s->holder && s->holder->Runs().ContainsLcn(int64_t(cluster))) return s;
    return nullptr;
}

// The run's first sector plus two sectors per record index; a cursor past the runs or past the
// run's records, or an overflowing sum, gives false.
bool NtfsFoundTreeJob::RecordSector(const Cursor& c, uint64_t& sector) const
{
    const std::vector<FileRecordRun>& runs = *sources.fileRecordRuns;
    if (c.run >= runs.size() || c.index >= runs[c.run].recordCount) return false;
    uint64_t offset = 0;
    if (__builtin_mul_overflow(c.index, uint64_t(kRecordSectors), &offset) ||
        __builtin_add_overflow(runs[c.run].firstSector, offset, &sector))
        return false;
    return true;
}

// Past the last run the cursor stays put, so RecordSector then answers false.
void NtfsFoundTreeJob::Advance(Cursor& c) const
{
    const std::vector<FileRecordRun>& runs = *sources.fileRecordRuns;
    if (c.run >= runs.size()) return;
    if (++c.index >= runs[c.run].recordCount) {
        ++c.run;
        c.index = 0;
    }
}

bool NtfsFoundTreeJob::FirstRecordInPartition(Cursor& c) const
{
    const std::vector<FileRecordRun>& runs = *sources.fileRecordRuns;
    for (c = Cursor(); c.run < runs.size(); ++c.run) {
        const FileRecordRun& run = runs[c.run];
        // The first record of the run at or after the partition's start.
        c.index = 0;
        // Rounds up to the first whole record at or after `start`. Example: a run at sector 1000
        // with start 1005 gives index (5 + 1) / 2 = 3, at sector 1006.
        if (run.firstSector < start) c.index = (start - run.firstSector + kRecordSectors - 1) / kRecordSectors;
        uint64_t sector = 0;
        // spc 1 makes IsSectorInPartition test only the range; a run whose records all lie before
        // the start is passed over.
        if (c.index < run.recordCount && RecordSector(c, sector) && IsSectorInPartition(sector, start, sectorCount, 1))
            return true;
    }
    return false;
}

void NtfsFoundTreeJob::ReadRecordStretches(bool runsOnly, bool byPosition)
{
    if (!sources.fileRecordRuns || !device) return;
    // The partition's end, saturated at UINT64_MAX when start + sectorCount would overflow.
    const uint64_t end = start + std::min(sectorCount, UINT64_MAX - start);
    const uint64_t deviceSectors = device->GetSectorCount();
    uint64_t planned = 0;
    // Pass 0 only counts the chunks, so Begin can show a total. Pass 1 walks the same chunks and
    // reads them, stepping the callback once per chunk and stopping when it answers -1.
    for (int pass = 0; pass < 2; ++pass) {
        Cursor c;
        if (!FirstRecordInPartition(c)) return;
        uint64_t v = 0;
        while (RecordSector(c, v) && v < end) {
            if (v < start) {
                Advance(c);
                continue;
            }
            // The chunk from this record holds every later record whose two
            // sectors lie before its end and the partition's; a record cut
            // by the chunk's end starts the next chunk.
            const uint64_t chunkEnd = std::min(v + std::min<uint64_t>(kChunkSectors, UINT64_MAX - v), end);
            uint64_t r = 0;
            do {
                Advance(c);
            } while (RecordSector(c, r) && r >= v && r <= chunkEnd - std::min<uint64_t>(chunkEnd, kRecordSectors));
            const uint64_t length = std::min<uint64_t>(kChunkSectors, end - v);
            // A chunk starting past the device's end is skipped in both passes, so the count from
            // pass 0 matches the reads.
            if (length >= 1 && v < deviceSectors) {
                if (pass == 0) {
                    ++planned;
                } else {
                    ReadRecordChunk(v, std::min(length, deviceSectors - v), runsOnly, byPosition);
                    if (callback && callback->Step(1) == -1) return;
                }
            }
        }
        if (pass == 0 && callback)
            callback->Begin(NtfsBuildText(callback, kTextGetProperties), ClampNtfsCount(planned));
    }
}

bool NtfsFoundTreeJob::ReadRecordChunk(uint64_t chunkStart, uint64_t length, bool runsOnly, bool byPosition)
{
    try {
        // The zero tail past the largest read lets a record found near the chunk's end be checked
        // as 1024 bytes without leaving the buffer.
        chunk.assign(size_t(kChunkSectors) * kSectorSize + 1024, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ++chunksRead;
    device->Read(chunk.data(), chunkStart, length);  // a failed read leaves zeros
    // Every sector except the last is tried as a record start, so records need not lie on the
    // runs' two-sector grid.
    for (uint64_t k = 0; k + 1 < length; ++k) {
        uint8_t* record = &chunk[size_t(k) * kSectorSize];
        if (memcmp(record, "FILE", 4) != 0) continue;
        if (!IsValidNtfsFileRecord(record, 1024) || IsExtensionRecord(record)) continue;
        const uint64_t s = chunkStart + k;
        NtfsTreeBuildState* state = FindBuildStateForSector(s);
        // With runsOnly, a record outside every fitting $MFT's runs is dropped; without
        // byPosition, a kept record is queued loose rather than with its state.
        if (runsOnly && !state) continue;
        if (!byPosition) state = nullptr;
        CCommonFileRecordInfo* info = MakeFoundRecordInfo(record, s, state);
        if (!info) continue;
        if (!KeepFoundRecord(info)) {
            delete info;
            continue;
        }
        try {
            pending.push_back(Pending{info, state ? &state->records : &looseRecords});
        } catch (const std::bad_alloc&) {
            delete info;
            continue;
        }
        // Deduplicates once kSettleEvery records have queued since the last pass; settledCount is
        // the queue length that pass left.
        if (pending.size() - settledCount > kSettleEvery - 1) RemoveDuplicateRecords();
    }
    return true;
}

CCommonFileRecordInfo* NtfsFoundTreeJob::MakeFoundRecordInfo(uint8_t* record, uint64_t sector,
                                                             NtfsTreeBuildState* state)
{
    std::unique_ptr<CCommonFileRecordInfo> info(new (std::nothrow) CCommonFileRecordInfo());
    if (!info || !info->FillFromRecord(record, 1024, sector)) return nullptr;
    // Metadata records are left out of the found tree.
    if (IsNtfsMetadataFileRecordAt(record, 1024)) return nullptr;
    NtfsExtensionList* extensions = nullptr;
    if (state && state->holder) {
        // With a state, the record number comes from the sector's place in the $MFT runs and
        // replaces the one FillFromRecord read, and extension records are gathered through those
        // runs.
        const int64_t number = RecordNumberAtSector(sector, *state->holder, start, sectorsPerCluster);
        if (number != -1) info->SetRecordNumber(number);
        extensions = BuildNtfsExtensionList(record, 1024, int64_t(sector), sectorsPerCluster, start, device,
                                            state->holder->Runs(), kRecordSectors);
    }
    NtfsFileRecordReader reader(record, 1024, int64_t(sector), device, extensions);
    int64_t parent = -1;
    CNTFSFileProperties* properties = NtfsRecordToProperties(sector, reader, &parent);
    // On failure the extension list is freed here; otherwise it passes to the properties.
    if (!properties) {
        delete extensions;
        return nullptr;
    }
    FixNtfsSizeFromRuns(properties, sectorsPerCluster);
    properties->SetExtensionList(extensions);
    info->SetProperties(properties);
    // The reader's parent is used only when FillFromRecord found none.
    if (info->Parent() == -1 && parent != -1) info->SetParent(parent);
    return info.release();
}

bool NtfsFoundTreeJob::KeepFoundRecord(const CCommonFileRecordInfo* info)
{
    const CNTFSFileProperties* p = info->Properties();
    // Rejects sizes that are negative as int64; keeps directories, records with a run list, and
    // others only up to 900 bytes.
    if (!p || int64_t(p->GetSize()) < 0) return false;
    return info->IsDirectory() || p->GetDataRunList() || p->GetSize() <= 900;
}

void NtfsFoundTreeJob::RemoveDuplicateRecords()
{
    // Of equal records the last survives: a copy numbered by its place in
    // a $MFT's runs sorts after a loose one, so the tree keeps it in place.
    NtfsRecordInfoList* loose = &looseRecords;
    auto less = [loose](const Pending& a, const Pending& b) {
        if (!a.info || !b.info) return a.info && !b.info;  // removed ones last
        const int order = CompareFoundRecords(a.info, b.info);
        if (order != 0) return order < 0;
        return a.target == loose && b.target != loose;
    };
    std::sort(pending.begin(), pending.end(), less);
    // Each record equal to its successor is deleted, so of three equal records only the third
    // stays.
    for (size_t i = 0; i + 1 < pending.size(); ++i) {
        if (!pending[i].info || !pending[i + 1].info) continue;
        if (CompareFoundRecords(pending[i].info, pending[i + 1].info) == 0) {
            delete pending[i].info;  // of equal records the last survives
            pending[i].info = nullptr;
        }
    }
    // The second sort moves the new nulls to the end, where they are popped; the survivors stay
    // sorted.
    std::sort(pending.begin(), pending.end(), less);
    while (!pending.empty() && !pending.back().info) pending.pop_back();
    // Everything now queued counts as settled, restarting the count toward kSettleEvery.
    settledCount = pending.size();
}

void NtfsFoundTreeJob::PlacePendingRecords()
{
    // A final deduplication; then each record moves to its target list, a record that cannot be
    // pushed is freed, and the queue ends empty.
    RemoveDuplicateRecords();
    for (Pending& p : pending) {
        try {
            p.target->push_back(p.info);
        } catch (const std::bad_alloc&) {
            delete p.info;
        }
        p.info = nullptr;
    }
    pending.clear();
    settledCount = 0;
}

size_t NtfsFoundTreeJob::CountFoundRecords() const
{
    size_t n = looseRecords.size();
    for (const NtfsTreeBuildState* s : buildStates) n += s->records.size();
    return n;
}

CFileNode* NtfsFoundTreeJob::AddCarvedFiles(CFileNode* root)
{
    if (callback && callback->Poll() == -1) return nullptr;
    if (!rawFileSet) return nullptr;
    // When clusterCount is UINT64_MAX, the count is derived from the sectors: 1,000,000 sectors at
    // 8 per cluster give 125,000 clusters.
    const uint64_t clusters =
        candidate.clusterCount == UINT64_MAX ? sectorCount / sectorsPerCluster : candidate.clusterCount;
    if (clusters > kMaxCarvingClusters) {
        LogLevel3A("NTFS found partition: too many clusters for the cluster-use map; carved files left out");
        return nullptr;
    }
    ClusterBitVector bits;
    try {
        bits.Resize(clusters);
    } catch (const std::bad_alloc&) {
        LogLevel3A("NTFS found partition: no memory for the cluster-use map; carved files left out");
        return nullptr;
    }
    // `bits` is declared before `map`, so it outlives the map that uses it.
    std::unique_ptr<CClusterUseBitMap> map(BuildClusterUseBitMap(root, &bits, clusters));
    if (!map) return nullptr;
    CRawResultTreeBuilder builder;
    return builder.Build(device, RawFileInfoSet::GetIterator(rawFileSet), map.get(), callback, 0);
}

void NtfsFoundTreeJob::Run()
{
    // An impossible cluster size, no record runs or no device ends the job at once with no tree.
    if (!IsNtfsClusterSize(sectorsPerCluster) || !sources.fileRecordRuns || !device) {
        done = 1;
        return;
    }
    CFileSystemNode* root = nullptr;
    NtfsParentIndex index;
    try {
        // Build states must exist before the chunks are read, since each record is matched to a
        // state by its sector.
        CollectFittingMftRecords();
        settledCount = 0;
        ReadRecordStretches(candidate.mftRunsOnlyForTree != 0, candidate.mftPositionsForTree != 0);
        // All records are placed before assembly, which reads each state's complete list.
        PlacePendingRecords();
        if (callback) callback->Begin(NtfsBuildText(callback, kTextBuildingTree), ClampNtfsCount(CountFoundRecords()));
        for (NtfsTreeBuildState* s : buildStates) AssembleNtfsTree(*s, candidate, callback);
        wchar_t label[kLabelChars] = {};
        // The label is read only for an $MFT sector that fits int64_t; an empty or unread label
        // leaves the root unnamed.
        const bool labelRead = candidate.mftSector != UINT64_MAX && candidate.mftSector <= uint64_t(INT64_MAX) &&
                               ReadNtfsVolumeLabelAt(int64_t(candidate.mftSector), device, label, kLabelChars);
        root = MakeNtfsRootNode(start, sectorsPerCluster, treeNumber, labelRead && label[0] ? label : nullptr);
        if (root) {
            for (NtfsTreeBuildState* s : buildStates) ReparentNtfsChildren(*s, root);
            // Loose records are indexed by parent and gathered under one lost-files node.
            if (IndexNtfsRecordsByParent(looseRecords, index))
                if (CFileNode* lost = GatherNtfsLostFiles(index, nullptr, callback)) root->AppendChild(lost);
            index.Clear();
            // The nodes' source records die with the build.
            ClearNtfsSourceRecords(root);
            // Carved files are added last, against the finished tree.
            if (CFileNode* carved = AddCarvedFiles(root)) root->AppendChild(carved);
        } else {
            // With no root, the states' collected children are freed, since nothing will adopt
            // them.
            for (NtfsTreeBuildState* s : buildStates) FreeNtfsChildren(s->collectingRoot);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory anywhere drops the whole tree, freeing what was built.
        LogLevel3A("NTFS found tree: out of memory");
        FreeFileTree(root);
        root = nullptr;
    }
    index.Clear();
    // States and loose records are freed on every path, success or not.
    for (NtfsTreeBuildState* s : buildStates) delete s;
    buildStates.clear();
    FreeNtfsRecordInfos(looseRecords);
    // An empty root, or a cancel seen now, discards the tree, so the caller gets null.
    if (root && (!root->GetFirstChild() || (callback && callback->Poll() == -1))) {
        FreeFileTree(root);
        root = nullptr;
    }
    result = root;
    done = 1;
}

CFileNode* BuildFoundNtfsPartitionTree(const CSearchedNTFSPartitionInfo& candidate, IStorageDev* device,
                                       const std::vector<std::unique_ptr<NtfsMftRecordHolder>>& mftHolders,
                                       const std::vector<FileRecordRun>& runs, RawFileInfoSet* rawFiles,
                                       int32_t treeNumber, IDIRBuildCallback* callback)
{
    // The job lives on the stack; its destructor frees anything left after the result is taken.
    NtfsFoundTreeJob job(candidate, device, NtfsFoundTreeSources{&mftHolders, &runs}, rawFiles, treeNumber, callback);
    job.Run();
    return job.TakeResult();
}
