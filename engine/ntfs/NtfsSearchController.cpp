#include "engine/ntfs/NtfsSearchController.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/log/Log.h"
#include "engine/model/FileNode.h"
#include "engine/model/SearchSettings.h"
#include "engine/ntfs/ClusterUseBitMap.h"
#include "engine/ntfs/NtfsAttributes.h"
#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "engine/ntfs/NtfsTreeAssembly.h"
#include "engine/ntfs/NtfsVolumeLabel.h"
#include "engine/ntfs/NtfsVolumeTreeBuilder.h"
#include "engine/scan/ProgressCallbacks.h"
#include "engine/scan/RawResultTreeBuilder.h"
#include "engine/scan/ScanBlock.h"
#include "engine/scan/WorkerRun.h"

namespace {

constexpr uint32_t kRecordBytes = 1024;
constexpr uint32_t kChunkSectors = 128;
constexpr uint64_t kMaxCarvingClusters = uint64_t(1) << 31;  // 256 MiB of cluster-use bits
constexpr uint32_t kTextBuildingTree = 1702;
constexpr size_t kLabelChars = 100;
constexpr uint32_t kAttrFileName = 0x30;
constexpr uint32_t kAttrData = 0x80;

}  // namespace

CNTFSSearchController::CNTFSSearchController() { memset(joinBuffer, 0, sizeof joinBuffer); }

CNTFSSearchController::~CNTFSSearchController() = default;

void CNTFSSearchController::SetDevice(IStorageDev* d)
{
    device = d;
    keeper.SetDeviceSectors(d ? d->GetSectorCount() : 0);
}

void CNTFSSearchController::Prepare()
{
    keeper.Clear();
    mftHolders.clear();
    std::vector<FileRecordRun>().swap(fileRecordRuns);
    hints.Clear();
    pendingSector = UINT64_MAX;
    headPosition = -1;
    headKeys.clear();
}

int CNTFSSearchController::ProcessBlock(uint64_t firstSector, uint64_t sectorCount, SearchStatistics* stats)
{
    const bool bootSectors = GetSearchSettings().searchBootSectors != 0;
    uint64_t boots = 0, records = 0;
    VisitBlockSectors(device, firstSector, sectorCount, copyBuffer,
                      [&](const uint8_t* sectors, uint64_t first, uint64_t count) {
                          for (uint64_t k = 0; k < count; ++k) {
                              const uint8_t* p = sectors + k * kSectorSize;
                              const uint64_t i = first + k;
                              if (pendingSector != UINT64_MAX) {
                                  // The second half of a record that ended the last piece.
                                  if (i == pendingSector + 1) {
                                      memcpy(joinBuffer + kSectorSize, p, kSectorSize);
                                      if (ProcessFileRecord(joinBuffer, pendingSector) == 0) ++records;
                                  }
                                  pendingSector = UINT64_MAX;
                              }
                              if (bootSectors && IsNtfsBootSector(p)) {
                                  keeper.PlaceBootSector(p, i);
                                  ++boots;
                              }
                              if (memcmp(p, "FILE", 4) != 0) continue;
                              if (k + 1 < count) {
                                  if (ProcessFileRecord(p, i) == 0) ++records;
                              } else if (CheckNtfsFileRecordHeader(p, kRecordBytes)) {
                                  // The header (within the first 300 bytes) must
                                  // describe a whole record: tested at its full
                                  // size, never at the half that is here.
                                  memcpy(joinBuffer, p, kSectorSize);
                                  pendingSector = i;
                              }
                          }
                      });
    if (stats) {
        stats->counters[SearchStatistics::kNtfsBootRecords] += boots;
        stats->counters[SearchStatistics::kNtfsBootRecordsTotal] += boots;
        stats->counters[SearchStatistics::kNtfsFileRecords] += records;
        stats->counters[SearchStatistics::kNtfsFileRecordsThisBlock] += records;
        stats->counters[SearchStatistics::kNtfsFileRecordsLastBlock] = records;
        stats->counters[SearchStatistics::kTotalFilesFound] += records;
    }
    return 1;
}

int CNTFSSearchController::ProcessFileRecord(const uint8_t* bytes, uint64_t sector)
{
    // The view fixes the record in place: on a copy, the scanned block stays
    // as it was read.
    uint8_t record[kRecordBytes];
    memcpy(record, bytes, kRecordBytes);
    NtfsRecordView view;
    if (!view.Open(record, kRecordBytes, false)) return 2;
    if (view.IsExtensionRecord()) return 0;
    if (IsNtfsMftFileRecord(view) && mftHolders.size() < kMaxMftHolders) {
        if (NtfsMftRecordHolder* holder = CreateNtfsMftRecordHolder(view, int64_t(sector))) {
            std::unique_ptr<NtfsMftRecordHolder> owned(holder);
            PlaceMftHead(*holder);
            try {
                mftHolders.push_back(std::move(owned));
            } catch (const std::bad_alloc&) {
            }
        }
    } else if (IsNtfsBitmapFileRecord(view)) {
        // Record 6 of the MFT: 12 sectors after record 0.
        NtfsBitmapRecord bitmap;
        if (headPosition >= 0 && sector == uint64_t(headPosition) + 12 && bitmap.Load(view, sector))
            ApplyBitmapSize(bitmap.DataSize());
    }
    if (!view.IsDirectoryRecord()) AddFileEntryHint(view, sector);
    NoteRecord(sector);
    return 0;
}

void CNTFSSearchController::AddFileEntryHint(const NtfsRecordView& view, uint64_t sector)
{
    // The name of the first $FILE_NAME and the first cluster of the data.
    const uint8_t* name = view.FindAttribute(kAttrFileName, 0);
    const uint8_t* data = view.FindAttribute(kAttrData, 0);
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

void CNTFSSearchController::ApplyBitmapSize(int64_t bitmapBytes)
{
    if (bitmapBytes <= 0 || bitmapBytes > INT64_MAX / 8) return;
    const uint64_t bitmapClusters = uint64_t(bitmapBytes) * 8;
    for (const NtfsCandidateKeeper::Key& key : headKeys) {
        auto range = keeper.Candidates().equal_range(key);
        for (auto it = range.first; it != range.second; ++it) {
            CSearchedNTFSPartitionInfo* c = it->second;
            if ((c->evidenceFlags & kNtfsBootAtStart) || c->mftSector != uint64_t(headPosition)) continue;
            c->clusterCount = std::min(c->clusterCount, bitmapClusters);
            c->sectorCount = c->clusterCount * c->sectorsPerCluster;
        }
    }
}

void CNTFSSearchController::NoteRecord(uint64_t sector)
{
    if (!fileRecordRuns.empty()) {
        FileRecordRun& last = fileRecordRuns.back();
        if (sector == last.firstSector + 2 * last.recordCount) {
            ++last.recordCount;
            return;
        }
    }
    if (fileRecordRuns.size() >= kMaxRecordRuns) return;
    try {
        fileRecordRuns.push_back({sector, 1});
    } catch (const std::bad_alloc&) {
    }
}

void CNTFSSearchController::PlaceMftHead(const NtfsMftRecordHolder& holder)
{
    const int64_t lcn = holder.FirstLcn();
    if (lcn < 0 || holder.Position() < 0) return;
    const uint64_t position = uint64_t(holder.Position());
    headPosition = holder.Position();
    headKeys.clear();
    std::vector<CSearchedNTFSPartitionInfo*> guesses;
    if (holder.ClusterSize() != 0) {
        if (CSearchedNTFSPartitionInfo* g =
                keeper.PlaceNtfsCandidate(position, uint64_t(lcn), holder.ClusterSize(), kNtfsMftRecordSeen))
            guesses.push_back(g);
    } else {
        guesses = keeper.GuessNtfsClusterSizes(position, uint64_t(lcn), kNtfsMftRecordSeen);
    }
    for (size_t k = 0; k < guesses.size(); ++k) {
        CSearchedNTFSPartitionInfo* g = guesses[k];
        g->mftSector = position;
        headKeys.push_back({g->anchorSector, g->sectorsPerCluster});
        if (keeper.MergeNtfsCandidate(*g, kNtfsMftRecordSeen, 0)) {
            auto range = keeper.Candidates().equal_range({g->anchorSector, g->sectorsPerCluster});
            for (auto it = range.first; it != range.second; ++it)
                if (it->second->mftSector == UINT64_MAX) it->second->mftSector = position;
            for (size_t rest = k; rest < guesses.size(); ++rest) delete guesses[rest];
            return;
        }
        keeper.Insert(g);
    }
}

void CNTFSSearchController::EndSearch()
{
    const SearchSettings& settings = GetSearchSettings();
    for (auto& entry : keeper.Candidates()) {
        CSearchedNTFSPartitionInfo* c = entry.second;
        // No system-file contents are matched yet: the counters are 0.
        c->attrDefSectors = c->upCaseSectors = c->logPageSectors = 0;
        if (c->mftSector != UINT64_MAX) {
            c->mftPositionsForTree = settings.mftPositionsForTree;
            c->mftRunsOnlyForTree = settings.mftRunsOnlyForTree;
        }
    }
    JudgeNtfsCandidates(keeper, hints, rawFiles);
    hints.Clear();
    pendingSector = UINT64_MAX;
}

int CNTFSSearchController::CollectResults(std::list<CSearchedPartitionInfo*>& out)
{
    for (auto& entry : keeper.Candidates()) {
        try {
            out.push_back(entry.second);
        } catch (const std::bad_alloc&) {
            delete entry.second;
        }
    }
    keeper.Candidates().clear();  // the caller's now
    return 0;
}

namespace {

struct NtfsFoundTreeJob {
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

CFileSystemNode* CNTFSSearchController::BuildTree(CSearchedPartitionInfo* candidate, IStorageDev* buildDevice,
                                                  int treeNumber, std::vector<int32_t>*, std::vector<int32_t>*,
                                                  IDIRBuildCallback* callback)
{
    if (!candidate || !buildDevice || candidate->GetKindCode() != kNtfsSearchController) return nullptr;
    NtfsFoundTreeJob job{static_cast<CSearchedNTFSPartitionInfo*>(candidate), buildDevice, &mftHolders,
                         &fileRecordRuns, rawFiles, treeNumber, callback};
    auto body = [](void* p) {
        NtfsFoundTreeJob* j = static_cast<NtfsFoundTreeJob*>(p);
        try {
            j->result = BuildFoundNtfsPartitionTree(*j->candidate, j->device, *j->holders, *j->runs, j->rawFiles,
                                                    j->treeNumber, j->callback);
        } catch (...) {
            // The worker ends without a tree; RunOnWorker's caller still
            // sees it finish.
            LogLevel3A("NTFS found partition: the build failed");
            j->result = nullptr;
        }
    };
    if (!RunOnWorker(body, &job)) return nullptr;
    return static_cast<CFileSystemNode*>(job.result);
}

// ---- the found-partition tree

namespace {

// The highest cluster the holder's runs cover, or -1.
int64_t HighestCluster(const NtfsMftRecordHolder& holder)
{
    int64_t highest = -1;
    for (const NtfsRun& r : holder.Runs().Runs()) {
        if (r.lcn < 0 || r.length == 0 || r.length > uint64_t(INT64_MAX - r.lcn)) continue;
        highest = std::max<int64_t>(highest, r.lcn + int64_t(r.length) - 1);
    }
    return highest;
}

// Whether a file of the tree can be located: folders, files with a run
// list and small (resident) files are kept.
bool KeepFoundRecord(const CCommonFileRecordInfo* info)
{
    const CNTFSFileProperties* p = info->Properties();
    if (!p) return true;
    if (int64_t(p->GetSize()) < 0) return false;
    return info->IsDirectory() || p->GetDataRunList() != nullptr || p->GetSize() <= 900;
}

}  // namespace

CFileNode* BuildFoundNtfsPartitionTree(const CSearchedNTFSPartitionInfo& c, IStorageDev* device,
                                       const std::vector<std::unique_ptr<NtfsMftRecordHolder>>& holders,
                                       const std::vector<FileRecordRun>& runs, RawFileInfoSet* rawFiles,
                                       int32_t treeNumber, IDIRBuildCallback* callback)
{
    const uint64_t start = c.anchorSector;
    const uint32_t spc = c.sectorsPerCluster;
    if (!device || spc == 0) return nullptr;
    const uint64_t end = c.sectorCount > UINT64_MAX - start ? UINT64_MAX : start + c.sectorCount;
    const uint64_t deviceSectors = device->GetSectorCount();

    // The scan's $MFT records that lie where they say the MFT begins, inside
    // the candidate.
    std::vector<std::unique_ptr<NtfsTreeBuildState>> states;
    for (const auto& h : holders) {
        const int64_t position = h->Position();
        if (position < 0 || uint64_t(position) < start || (uint64_t(position) - start) % spc != 0) continue;
        if (int64_t((uint64_t(position) - start) / spc) != h->FirstLcn()) continue;
        const int64_t highest = HighestCluster(*h);
        if (highest < 0 || uint64_t(highest) >= c.sectorCount / spc) continue;
        std::unique_ptr<NtfsTreeBuildState> state(new NtfsTreeBuildState(h.get()));
        if (state->IsUsable()) states.push_back(std::move(state));
    }
    auto stateFor = [&](uint64_t sector) -> NtfsTreeBuildState* {
        const int64_t cluster = int64_t((sector - start) / spc);
        for (auto& s : states)
            if (s->holder->Runs().ContainsLcn(cluster)) return s.get();
        return nullptr;
    };

    // The stretches of FILE records seen inside the candidate, each sector
    // read once, in chunks of at most 128 sectors.
    NtfsRecordInfoList loose;
    std::vector<uint8_t> chunk(size_t(kChunkSectors) * kSectorSize + kRecordBytes);
    uint64_t readUpTo = start;
    const NtfsRunList noRuns;
    bool cancelled = false;
    for (const FileRecordRun& run : runs) {
        if (cancelled) break;
        if (run.recordCount == 0) continue;
        if (run.firstSector >= end) break;  // the runs ascend
        uint64_t k = 0;
        if (run.firstSector < readUpTo) k = (readUpTo - run.firstSector + 1) / 2;
        for (; k < run.recordCount; ++k) {
            const uint64_t v = run.firstSector + 2 * k;
            if (v >= end || v >= deviceSectors) break;
            const uint64_t length = std::min<uint64_t>({kChunkSectors, end - v, deviceSectors - v});
            std::fill(chunk.begin(), chunk.end(), 0);
            device->Read(chunk.data(), v, length);  // a failed read leaves zeros
            for (uint64_t s = 0; s < length; ++s) {
                uint8_t* record = &chunk[size_t(s) * kSectorSize];
                if (memcmp(record, "FILE", 4) != 0) continue;
                const uint64_t sector = v + s;
                NtfsTreeBuildState* state = stateFor(sector);
                if (c.mftRunsOnlyForTree && !state) continue;
                if (!c.mftPositionsForTree) state = nullptr;
                int64_t number = HasRecordNumber(record) ? int64_t(RecordNumber(record)) : -1;
                if (state) {
                    const int64_t atSector = RecordNumberAtSector(sector, *state->holder, start, spc);
                    if (atSector != -1) number = atSector;
                }
                NtfsRecordInfoList& target = state ? state->records : loose;
                const size_t before = target.size();
                const uint32_t window = uint32_t(std::min<uint64_t>(16, length - s) * kSectorSize);
                CollectNtfsRecordInfo(record, window, sector, uint64_t(number), spc, start, device,
                                      state ? state->holder->Runs() : noRuns, 2, target);
                if (target.size() > before && !KeepFoundRecord(target.back())) {
                    NtfsRecordInfoList dropped{target.back()};
                    target.pop_back();
                    FreeNtfsRecordInfos(dropped);
                }
            }
            readUpTo = v + length;
            k = (readUpTo - run.firstSector + 1) / 2 - 1;
            if (callback && callback->Poll() == -1) {
                cancelled = true;
                break;
            }
        }
    }

    CFileSystemNode* root = nullptr;
    if (!cancelled) {
        if (callback) {
            size_t count = loose.size();
            for (auto& s : states) count += s->records.size();
            std::wstring text;
            callback->GetText(text, kTextBuildingTree);
            callback->Begin(text, int32_t(std::min<size_t>(count, INT32_MAX)));
        }
        for (auto& s : states) AssembleNtfsTree(*s, c, callback);
        wchar_t label[kLabelChars] = {};
        const bool labelRead =
            c.mftSector != UINT64_MAX && ReadNtfsVolumeLabelAt(int64_t(c.mftSector), device, label, kLabelChars);
        root = MakeNtfsRootNode(start, spc, treeNumber, labelRead && label[0] ? label : nullptr);
        if (root) {
            for (auto& s : states) ReparentNtfsChildren(*s, root);
            NtfsParentIndex index;
            if (IndexNtfsRecordsByParent(loose, index))
                if (CFileNode* lost = GatherNtfsLostFiles(index, nullptr, callback)) root->AppendChild(lost);
            index.Clear();
            ClearNtfsSourceRecords(root);
            // The carved files in clusters no rebuilt file uses.
            const uint64_t clusters = c.clusterCount != UINT64_MAX ? c.clusterCount : c.sectorCount / spc;
            if (rawFiles && clusters <= kMaxCarvingClusters && !(callback && callback->Poll() == -1)) {
                try {
                    ClusterBitVector bits(clusters);
                    if (CClusterUseBitMap* map = BuildClusterUseBitMap(root, &bits, clusters)) {
                        CRawResultTreeBuilder builder;
                        if (CFileSystemNode* carved =
                                builder.Build(device, RawFileInfoSet::GetIterator(rawFiles), map, callback, 0))
                            root->AppendChild(carved);
                        delete map;
                    }
                } catch (const std::bad_alloc&) {
                    LogLevel3A("NTFS found partition: no memory for the cluster-use map; carved files left out");
                }
            }
        } else {
            for (auto& s : states) FreeNtfsChildren(s->collectingRoot);
        }
    }
    FreeNtfsRecordInfos(loose);
    states.clear();
    if (root && (!root->GetFirstChild() || (callback && callback->Poll() == -1))) {
        FreeFileTree(root);
        root = nullptr;
    }
    return root;
}
