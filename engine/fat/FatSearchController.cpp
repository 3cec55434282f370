/*
 * Scans raw sectors for traces of FAT volumes and gathers candidate partitions. Each candidate is
 * keyed by its data-start sector. Boot sectors make candidates directly. A folder's "." entry
 * makes candidates for several cluster sizes, or adds a match to one that already exists. A FAT
 * copy's first sector credits the candidates that expected it there through fatStarts. Directory
 * sectors, volume labels and name hints are recorded along the way. EndSearch names candidates
 * from labels, CollectResults scores them and hands them on, and BuildTree builds a candidate's
 * tree on a worker with the recorded directory sectors.
 */
#include "engine/fat/FatSearchController.h"

#include <algorithm>
#include <cwchar>
#include <new>

#include "engine/core/ScanBlock.h"
#include "engine/core/WorkerRun.h"
#include "engine/fat/FatDirEntry.h"
#include "engine/model/SearchSettings.h"

namespace {

constexpr uint64_t kBackupBootOffset = 6;
constexpr uint32_t kNoCluster = 0xFFFFFFFF;

// One FAT type's range of cluster counts and its FAT entry size.
struct FatBand {
    uint64_t low, high;  // clusters in [low, high)
    uint64_t factor;  // FAT bytes per 1024 clusters, in 1024ths
};

const FatBand kBands[3] = {
    {1, 4085, 3},            // FAT12: 1.5 bytes a cluster
    {4085, 0xFFF4, 4},       // FAT16
    {0xFFF4, 0x0FFFFFF4, 8},  // FAT32 (counted as the tables' other users count it)
};

// Rounds up to the FAT sectors needed. For example, FAT16 with 40000 clusters needs (160000 +
// 1023) / 1024 = 157 sectors.
uint64_t FatSectorsFor(int32_t type, uint64_t clusters) { return (kBands[type].factor * clusters + 1023) / 1024; }

bool InBand(int32_t type, uint64_t clusters) { return clusters >= kBands[type].low && clusters < kBands[type].high; }

// (c - 2) x spc in 64 bits, c - 2 taken in 32 bits as the entry stores it.
uint64_t ClusterOffset(uint32_t cluster, uint32_t spc) { return uint64_t(uint32_t(cluster - 2)) * spc; }

}  // namespace

// The controller owns every candidate until CollectResults hands it on.
CFATSearchController::~CFATSearchController()
{
    for (auto& c : candidates) delete c.second;
}

void CFATSearchController::Prepare()
{
    for (auto& c : candidates) delete c.second;
    candidates.clear();
    fatStarts.clear();
    // Swapping with an empty list frees the memory as well, which clear alone would keep.
    FatDirSectorList().swap(dirSectors);
    hints.Clear();
    labels.clear();
}

bool CFATSearchController::Insert(CFATSearchedPartitionInfo* candidate, bool expectFats)
{
    // Candidates are keyed by data start. A duplicate, or a set that is already full, frees the
    // new one and answers false, so the caller must not use it afterwards.
    if (candidates.size() >= kMaxCandidates || !candidates.emplace(candidate->anchorSector, candidate).second) {
        delete candidate;
        return false;
    }
    if (expectFats) {
        // Records the two sectors where the candidate's FAT copies should start, so that
        // MarkFatTableStart can credit it when a table start is seen there.
        const uint64_t firstFat = candidate->firstSector + candidate->reservedSectors;
        fatStarts.emplace(firstFat, candidate);
        fatStarts.emplace(firstFat + candidate->fatSize, candidate);
    }
    return true;
}

int CFATSearchController::ProcessBlock(uint64_t firstSector, uint64_t sectorCount, SearchStatistics* stats)
{
    // Expectations behind the block can never be met any more.
    DropExpectationsBefore(firstSector);
    // A sector whose first byte is 0 cannot be a boot sector, FAT start or live directory sector,
    // and is passed over.
    VisitBlockSectors(device, firstSector, sectorCount, copyBuffer,
                      [&](const uint8_t* sectors, uint64_t first, uint64_t count) {
                          for (uint64_t i = 0; i < count; ++i) {
                              const uint8_t* sector = sectors + i * kSectorSize;
                              if (sector[0] != 0) ProcessSector(sector, first + i, stats);
                          }
                      });
    return 1;
}

void CFATSearchController::ProcessSector(const uint8_t* sector, uint64_t s, SearchStatistics* stats)
{
    // The order matters: a sector taken as a boot sector or a FAT start is not also read as a
    // directory sector.
    if (IsPossibleBootSector(sector) && HandleFatBootSector(s, sector)) {
        if (stats) ++stats->counters[SearchStatistics::kFatBootRecords];
        return;
    }
    if (IsFatTableStart(sector, kSectorSize)) {
        MarkFatTableStart(s);
        return;
    }
    FatDirSectorInfo info;
    if (!ClassifyFatDirSector(info, sector)) return;
    // Folder parts keep kNoCluster for both clusters; only a folder start records its own and its
    // parent's cluster.
    FatDirSectorRecord record = {s, kNoCluster, kNoCluster};
    if (info.kind == kFatSectorFolderStart) {
        BuildFatPartitionFromFolder(s, info.ownCluster);
        if (stats) ++stats->counters[SearchStatistics::kFatFolders];
        record.ownCluster = info.ownCluster;
        record.parentCluster = info.parentCluster;
    } else if (stats) {
        ++stats->counters[SearchStatistics::kFatFolderParts];
    }
    // Past kMaxDirSectors, or when memory runs out, the sector simply goes unrecorded.
    if (dirSectors.size() < kMaxDirSectors) {
        try {
            dirSectors.push_back(record);
        } catch (const std::bad_alloc&) {
        }
    }
    if (stats) stats->counters[SearchStatistics::kTotalFilesFound] += info.entryCount;

    FatDirEntryView view;
    for (uint32_t i = 0; i < kFatEntriesPerSector; ++i) {
        view.SetEntry(sector + i * kFatDirEntrySize);
        // The entries after the first invalid one are not read.
        if (!view.IsValidFatDirEntry(false)) break;
        if (view.IsLongNameEntry() || view.IsFolderEntry() || view.IsEndOfDirectory()) continue;
        wchar_t name[kShortNameCapacity];
        if (view.IsVolumeLabelEntry()) {
            view.FormatShortName(name, true);
            // Up to kMaxLabels labels are kept, each cut to 15 units and keyed by its sector for
            // EndSearch.
            if (labels.size() < kMaxLabels) labels.emplace(s, std::wstring(name).substr(0, 15));
            continue;
        }
        view.FormatShortName(name, false);
        // The hint gets the file's cluster offset from the data start, taken in 32 bits as cluster
        // - 2, together with the sector where it was seen.
        hints.AddFromName(name, int(wcslen(name)), uint64_t(uint32_t(view.GetFirstCluster() - 2)), s);
    }
}

// Answers true when a candidate could be made from the sector, even when the set refused to take
// it.
bool CFATSearchController::HandleFatBootSector(uint64_t s, const uint8_t* sector)
{
    if (!GetSearchSettings().searchBootSectors) return false;
    const FatBootSectorView view(sector);
    if (!view.IsFatBootSectorView()) return false;
    bool result = false;
    if (CFATSearchedPartitionInfo* c = MakeFatBootCandidate(s, view, false)) {
        Insert(c, true);
        result = true;
    }
    // FAT32 keeps a backup boot sector 6 sectors into the partition, so this sector is also read
    // as the backup of a partition that starts 6 sectors earlier.
    if (view.GetFatType() == kFsKindFat32 && s >= kBackupBootOffset) {
        if (CFATSearchedPartitionInfo* c = MakeFatBootCandidate(s - kBackupBootOffset, view, true)) {
            auto found = candidates.find(c->anchorSector);
            // If the primary already made a candidate at the same data start with the same cluster
            // size, that candidate only gains the backup flag.
            if (found != candidates.end() && found->second->sectorsPerCluster == c->sectorsPerCluster) {
                found->second->flags |= kFatFat32BackupBoot;
                delete c;
            } else {
                Insert(c, true);
            }
            result = true;
        }
    }
    return result;
}

CFATSearchedPartitionInfo* CFATSearchController::MakeFatBootCandidate(uint64_t b, const FatBootSectorView& view,
                                                                      bool backup)
{
    const int32_t type = view.GetFatType();
    const uint32_t spc = view.GetSectorsPerCluster();
    if (type < kFsKindFat12 || type > kFsKindFat32 || spc == 0 || spc > 128 || !device) return nullptr;
    const uint64_t deviceSectors = device->GetSectorCount();
    if (b >= deviceSectors) return nullptr;
    uint64_t total = view.GetFatTotalSectors();
    if (total > deviceSectors - b) total = deviceSectors - b;

    // The fixed root area's size in sectors, at 32 bytes an entry.
    const uint32_t rootArea = view.GetRootEntryCount() * 32 / 512;
    uint64_t dataStart = b + view.GetFatReservedSectors() + uint64_t(view.GetNumberOfFats()) * view.GetFatSizeSectors();
    uint32_t flags, rootValue;
    if (type == kFsKindFat32) {
        flags = backup ? kFatFat32BackupBoot : kFatFromFat32Boot;
        rootValue = view.GetFatRootCluster();
    } else {
        dataStart += rootArea;
        flags = backup ? 0u : uint32_t(type == kFsKindFat12 ? kFatFromFat12Boot : kFatFromFat16Boot);
        rootValue = rootArea;
    }
    // The reserved sectors, FATs and root area must leave room for data within the clipped total.
    if (dataStart - b >= total) return nullptr;
    // For example, 1000000 sectors with the data 10000 sectors in and 8 sectors a cluster give
    // 123750 clusters.
    const uint64_t clusters = uint32_t(total - (dataStart - b)) / spc;
    if (!InBand(type, clusters)) return nullptr;
    // The recorded FAT must be large enough for the cluster count. Together with the band test,
    // this rejects boot sectors that do not match their own FAT type.
    if (FatSectorsFor(type, clusters) > view.GetFatSizeSectors()) return nullptr;
    // A FAT32 root cluster past the cluster count is refused.
    if (type == kFsKindFat32 && rootValue > clusters) return nullptr;

    CFATSearchedPartitionInfo* c = new (std::nothrow) CFATSearchedPartitionInfo();
    if (!c) return nullptr;
    c->anchorSector = dataStart;
    c->sectorsPerCluster = uint8_t(spc);
    c->kind = type;
    c->sectorCount = uint32_t(total);
    c->fatSize = view.GetFatSizeSectors();
    c->clusterCount = uint32_t(clusters);
    c->firstSector = b;
    c->reservedSectors = uint16_t(view.GetFatReservedSectors());
    c->rootValue = rootValue;
    c->flags = flags;
    return c;
}

void CFATSearchController::DropExpectationsBefore(uint64_t sector)
{
    // fatStarts is ordered by sector, so every expectation below `sector` is one prefix of it.
    fatStarts.erase(fatStarts.begin(), fatStarts.lower_bound(sector));
}

void CFATSearchController::MarkFatTableStart(uint64_t s)
{
    const SearchSettings& settings = GetSearchSettings();
    auto range = fatStarts.equal_range(s);
    for (auto it = range.first; it != range.second; ++it) {
        CFATSearchedPartitionInfo* c = it->second;
        const uint64_t firstFat = c->firstSector + c->reservedSectors;
        // A copy counts as seen either way; whether it may be used depends on the search settings.
        if (s == firstFat)
            c->flags |= kFatCopy1Seen | (settings.useFirstFatCopy ? uint32_t(kFatUseCopy1) : 0u);
        else if (s == firstFat + c->fatSize)
            c->flags |= kFatCopy2Seen | (settings.useSecondFatCopy ? uint32_t(kFatUseCopy2) : 0u);
    }
    // Expectations at or before `s` are dropped as well, matched or not.
    fatStarts.erase(fatStarts.begin(), fatStarts.upper_bound(s));
}

void CFATSearchController::BuildFatPartitionFromFolder(uint64_t s, uint32_t cluster)
{
    if (cluster < 2) return;  // "." of cluster 0 or 1 places nothing
    // For each cluster size tried, the data start is the sector minus (cluster - 2) x sectors per
    // cluster. For example, a "." naming cluster 100 at sector 20000 gives data start 19216 with 8
    // sectors a cluster.
    static const uint32_t kTried[] = {2, 4, 8, 16, 32};
    uint32_t remembered[5];
    int count = 0;
    for (uint32_t spc : kTried) {
        const uint64_t offset = ClusterOffset(cluster, spc);
        if (offset > s) continue;
        auto found = candidates.find(s - offset);
        // The first existing candidate that matches gets the credit, and no new candidates are
        // made.
        if (found != candidates.end() && found->second->sectorsPerCluster == spc) {
            found->second->flags |= kFatFromFolder;
            ++found->second->folderMatches;
            return;
        }
        remembered[count++] = spc;
    }
    // New candidates are made only when no size matched, one for each size whose data start was
    // not before sector 0.
    for (int i = 0; i < count; ++i) {
        if (candidates.size() >= kMaxCandidates) return;  // a full set only merges
        if (CFATSearchedPartitionInfo* c = MakeFolderCandidate(s, cluster, remembered[i])) Insert(c, false);
    }
}

int32_t CFATSearchController::GuessFatType(uint64_t dataStart, uint32_t spc, uint64_t& clusters, uint64_t& fatSize)
{
    const uint64_t deviceSectors = device ? device->GetSectorCount() : 0;
    // FAT32 is tried first, then FAT16 and FAT12, and the first type whose band holds the count
    // wins. For example, the device end 1000000, data start 10000 and 8 sectors a cluster give
    // 123750 clusters, FAT32, and 967 FAT sectors; 5000 >= 967, so FAT32 is chosen.
    for (int32_t type : {kFsKindFat32, kFsKindFat16, kFsKindFat12}) {
        if (spc == 0 || dataStart >= deviceSectors) break;
        // The partition is taken to reach the end of the device.
        uint64_t n = (deviceSectors - dataStart) / spc;
        if (!InBand(type, n)) continue;
        fatSize = FatSectorsFor(type, n);
        // Two FATs must fit in the sectors before the data.
        if (dataStart / 2 >= fatSize) {
            clusters = n;
            return type;
        }
        // Too little room before the data for such FATs: the clusters the
        // room would hold decide; the FAT size stays, so that no candidate
        // is made from it.
        n = uint32_t(uint32_t(dataStart / 2) * uint32_t(1024) / uint32_t(kBands[type].factor));
        if (InBand(type, n)) {
            clusters = n;
            return type;
        }
    }
    return kFsKindUnknown;
}

CFATSearchedPartitionInfo* CFATSearchController::MakeFolderCandidate(uint64_t s, uint32_t cluster, uint32_t spc)
{
    const uint64_t offset = ClusterOffset(cluster, spc);
    if (cluster < 2 || offset > s) return nullptr;
    const uint64_t dataStart = s - offset;
    uint64_t clusters = 0, fatSize = 0;
    const int32_t type = GuessFatType(dataStart, spc, clusters, fatSize);
    if (type == kFsKindUnknown || fatSize > UINT32_MAX) return nullptr;
    // This also refuses the type that GuessFatType chose from the room before the data, since its
    // FAT size is more than half the data start.
    if (2 * fatSize + 1 > dataStart) return nullptr;
    // The layout is taken as one reserved sector followed by two FATs. For FAT12 and FAT16, a root
    // area of up to 32 sectors is then set before those.
    uint64_t first = dataStart - 2 * fatSize - 1;
    // A FAT32 root is taken to be cluster 2; a FAT12 or FAT16 root is given by its area's size.
    uint32_t rootArea = 0, rootValue = 2;
    if (type != kFsKindFat32) {
        rootArea = uint32_t(std::min<uint64_t>(32, first));
        first -= rootArea;
        rootValue = rootArea;
    }
    // A FAT volume counts its sectors in 32 bits.
    const uint64_t sectors = clusters * spc + rootArea + 1 + 2 * fatSize;
    CFATSearchedPartitionInfo* c = new (std::nothrow) CFATSearchedPartitionInfo();
    if (!c) return nullptr;
    c->anchorSector = dataStart;
    c->sectorsPerCluster = uint8_t(spc);
    c->kind = type;
    c->sectorCount = std::min<uint64_t>(sectors, UINT32_MAX);
    c->fatSize = uint32_t(fatSize);
    c->clusterCount = uint32_t(clusters);
    c->firstSector = first;
    c->reservedSectors = 1;
    c->rootValue = rootValue;
    c->flags = kFatFromFolder;
    return c;
}

void CFATSearchController::EndSearch()
{
    if (labels.empty()) return;
    for (auto& entry : candidates) {
        CFATSearchedPartitionInfo* c = entry.second;
        // The root lies after the reserved sectors and two FATs. The window searched is one sector
        // for FAT12 and FAT16, or one cluster for FAT32.
        const uint64_t rootStart = c->firstSector + c->reservedSectors + 2 * uint64_t(c->fatSize);
        const uint64_t end = rootStart + (c->kind == kFsKindFat32 ? c->sectorsPerCluster : 1);
        // The last label of the root's first sector (FAT12, FAT16) or first
        // cluster (FAT32) names the candidate.
        const std::wstring* text = nullptr;
        for (auto it = labels.lower_bound(rootStart); it != labels.end() && it->first < end; ++it) text = &it->second;
        if (text) {
            const size_t n = std::min<size_t>(text->size(), 15);
            wmemcpy(c->label, text->c_str(), n);
            c->label[n] = 0;
        }
    }
}

int CFATSearchController::CollectResults(std::list<CSearchedPartitionInfo*>& out)
{
    for (auto& entry : candidates) {
        CFATSearchedPartitionInfo* c = entry.second;
        const uint32_t boot = c->flags & kFatBootEvidence;
        const uint32_t fatsSeen = c->flags & (kFatCopy1Seen | kFatCopy2Seen);
        // A candidate without a folder match is kept only if a boot sector and at least one FAT
        // copy were both seen.
        if (c->folderMatches == 0 && (!boot || !fatsSeen)) {
            delete c;
            continue;
        }
        // Each part scores 50 for full evidence, 46 for partial evidence and 15 for none. A FAT32
        // candidate with only its primary boot sector and one FAT copy seen scores 46 + 46 = 92.
        const uint64_t fats = fatsSeen == (kFatCopy1Seen | kFatCopy2Seen) ? 50 : fatsSeen ? 46 : 15;
        uint64_t bootScore;
        if (c->kind == kFsKindFat32) {
            const uint32_t both = kFatFromFat32Boot | kFatFat32BackupBoot;
            const uint32_t seen = c->flags & both;
            bootScore = seen == both ? 50 : seen ? 46 : 15;
        } else {
            bootScore = c->flags & (kFatFromFat12Boot | kFatFromFat16Boot) ? 50 : 15;
        }
        c->evidenceScore = fats + bootScore;
        hints.CountConfirmedFiles(rawFiles, c);
        try {
            // Every kept candidate passes to `out` or is freed, and the set is then cleared. The
            // directory sectors stay, because BuildTree hands them to each tree build.
            out.push_back(c);
        } catch (const std::bad_alloc&) {
            delete c;
        }
    }
    candidates.clear();
    fatStarts.clear();
    hints.Clear();
    return 1;
}

CFileSystemNode* CFATSearchController::BuildTree(CSearchedPartitionInfo* candidate, IStorageDev* buildDevice,
                                                 int treeNumber, std::vector<int32_t>* includeTypes,
                                                 std::vector<int32_t>* excludeTypes, IDIRBuildCallback* callback)
{
    // Only candidates that this controller kind made are accepted.
    if (!candidate || !buildDevice || candidate->GetKindCode() != kFatSearchController) return nullptr;
    FatTreeBuildJob job;
    job.callback = callback;
    job.candidate = static_cast<CFATSearchedPartitionInfo*>(candidate);
    job.device = buildDevice;
    job.includeTypes = includeTypes;
    job.excludeTypes = excludeTypes;
    job.dirSectors = &dirSectors;
    job.rawFiles = rawFiles;
    job.treeNumber = treeNumber;
    // The job lives on this frame, and its result is read once RunOnWorker returns; a false return
    // gives no tree.
    if (!RunOnWorker([](void* j) { BuildFoundFatPartitionTree(static_cast<FatTreeBuildJob*>(j)); }, &job))
        return nullptr;
    return job.result;
}
