/*
 * Builds the file tree of one FAT volume. BuildFatVolumeTree puts a job on its own stack and hands
 * it to RunOnWorker. The worker checks the candidate's boot sector (or the FAT32 backup), loads
 * the FAT table and works out where the root directory and the data area start. It then walks the
 * directories with FatDirWalker, taking folders from a pending list. Progress runs in two phases,
 * reading and building, each framed by Begin and End. A -1 from SetPos or End cancels the build,
 * and any tree built so far is freed.
 */
#include "engine/fat/FatVolumeTree.h"

#include <string>

#include "engine/core/ProgressCallbacks.h"
#include "engine/core/WorkerRun.h"
#include "engine/fat/FatBootSector.h"
#include "engine/fat/FatDirWalker.h"
#include "engine/fat/FatSearchedPartitionInfo.h"
#include "engine/fat/FatTable.h"
#include "engine/model/FileNode.h"

namespace {

constexpr uint32_t kReadingPartitionTextId = 1601;
constexpr uint32_t kBuildingTreeTextId = 1602;
constexpr uint32_t kBackupBootOffset = 6;

std::wstring Text(IDIRBuildCallback* callback, uint32_t id)
{
    std::wstring text;
    callback->GetText(text, id);
    return text;
}

}  // namespace

bool CheckFatBootSector(const uint8_t* sector, uint64_t start, IStorageDev* device)
{
    const FatBootSectorView view(sector);
    if (!view.IsFatBootSectorView()) return false;
    // Rejects a boot sector whose FATs together claim more sectors than the whole volume; the
    // product is widened to 64 bits so a large FAT size times the FAT count cannot wrap.
    if (uint64_t(view.GetFatSizeSectors()) * view.GetNumberOfFats() > view.GetFatTotalSectors()) return false;
    uint8_t fat[512];
    const uint64_t firstFat = start + view.GetFatReservedSectors();
    // The first FAT copy sits at start plus the reserved sectors; when it is unreadable or does
    // not look like a FAT, the second copy one FAT further on is tried. With start 63, 32 reserved
    // sectors and a FAT of 200 sectors, these are sectors 95 and 295.
    if (device->Read(fat, firstFat, 1) && IsFatTableStart(fat, sizeof fat)) return true;
    return device->Read(fat, firstFat + view.GetFatSizeSectors(), 1) && IsFatTableStart(fat, sizeof fat);
}

CFileSystemNode* FatDirWalker::WalkVolume(bool listAll, const TypeList* include, const TypeList* exclude)
{
    CFileSystemNode* treeRoot = MakeFatRootNode(0);
    if (!treeRoot) return nullptr;
    int32_t lastPercent = 1;
    if (callback) callback->SetPos(1);
    PendingList pending;
    if (ReadRootDirectory(treeRoot, pending, listAll, include, exclude)) {
        uint64_t done = 1;
        while (!pending.empty()) {
            ++done;
            // Share of folders handled out of those handled plus those still pending: done 4 with
            // 6 pending gives 400 / 10 = 40. It can fall as new folders are queued, so only a rise
            // is reported.
            const int32_t percent = static_cast<int32_t>(done * 100 / (done + pending.size()));
            if (percent > lastPercent) {
                lastPercent = percent;
                // SetPos answering -1 means the user cancelled; the state is marked so the tree is
                // discarded below.
                if (callback && callback->SetPos(percent) == -1) {
                    state = kFatWalkCancelled;
                    break;
                }
            }
            CFileNode* folder = pending.front();
            pending.pop_front();
            // A folder that already has children is not read again.
            if (folder->GetFirstChild()) continue;
            const uint32_t cluster = static_cast<CFATFileProperties*>(folder->GetProperties())->GetFirstCluster();
            // A failed chain read only ends the walk when it was a cancellation; other failures
            // move on to the next folder.
            if (!ReadDirChain(folder, cluster, pending, false, listAll, include, exclude) &&
                state == kFatWalkCancelled)
                break;
        }
    }
    if (state == kFatWalkCancelled) {
        DiscardWalkTree(treeRoot);
        return nullptr;
    }
    return treeRoot;
}

void BuildFatVolumeTreeWorker(FatTreeBuildJob* job)
{
    IDIRBuildCallback* callback = job->callback;
    IStorageDev* device = job->device;
    const uint64_t start = job->candidate->firstSector;
    const uint32_t flags = job->candidate->flags;
    CFileSystemNode* result = nullptr;

    if (callback) callback->Begin(Text(callback, kReadingPartitionTextId), 100);
    uint8_t sector[512];
    bool ok = false;
    // The primary boot sector is tried only when the flags name a FAT12, FAT16 or FAT32
    // boot-sector kind; the backup is tried only if that did not succeed and its flag is set.
    if (flags & (kFatFromFat12Boot | kFatFromFat16Boot | kFatFromFat32Boot)) {
        ok = device->Read(sector, start, 1) && CheckFatBootSector(sector, start, device);
        if (callback) callback->Step(30);
    }
    if (!ok && (flags & kFatFat32BackupBoot)) {
        // The backup's fields, with the volume still starting at `start`.
        ok = device->Read(sector, start + kBackupBootOffset, 1) && CheckFatBootSector(sector, start, device);
        if (callback) callback->Step(30);
    }
    // Every exit sets done after result, so whoever waits on the job always sees completion.
    if (!ok) {
        if (callback) callback->End();
        job->result = nullptr;
        job->done = 1;
        return;
    }

    const FatBootSectorView view(sector);
    const int32_t type = view.GetFatType();
    const uint32_t spc = view.GetSectorsPerCluster();
    const uint64_t firstFat = start + view.GetFatReservedSectors();
    IFATTable* table = LoadFatTable(device, firstFat, type, view.GetFatSizeSectors(), (flags & kFatUseCopy1) != 0,
                                    (flags & kFatUseCopy2) != 0);
    // End answering -1 after the reading phase cancels before any walking.
    if (callback && callback->End() == -1) {
        ReleaseFatTable(table);
        job->result = nullptr;
        job->done = 1;
        return;
    }

    const uint64_t afterFats = firstFat + uint64_t(view.GetNumberOfFats()) * view.GetFatSizeSectors();
    uint64_t dataStart, rootStart;
    uint32_t rootSectors = 0;
    // FAT32 keeps its root directory as a cluster chain in the data area, where cluster 2 is the
    // first; root cluster 2 gives rootStart == dataStart.
    if (type == kFsKindFat32) {
        dataStart = afterFats;
        rootStart = afterFats + (uint64_t(view.GetFatRootCluster()) - 2) * spc;
    } else {
        // FAT12 and FAT16 keep a fixed root region of 32-byte entries right after the FATs: 512
        // entries give 512 * 32 / 512 = 32 sectors, and data starts after them.
        rootSectors = view.GetRootEntryCount() * 32 / 512;
        rootStart = afterFats;
        dataStart = afterFats + rootSectors;
    }
    {
        FatDirWalker walker(callback, device, type, start, spc, rootStart, rootSectors, view.GetFatRootCluster(),
                            1, dataStart, view.GetFatTotalSectors(), table);
        if (callback) callback->Begin(Text(callback, kBuildingTreeTextId), 100);
        result = walker.WalkVolume(job->listAll != 0, job->includeTypes, job->excludeTypes);
    }
    ReleaseFatTable(table);
    const int32_t ended = callback ? callback->End() : 0;
    // A cancel reported at the end of the building phase still discards a complete tree.
    if (result && ended == -1) {
        FreeFatTree(result);
        result = nullptr;
    }
    if (result) RemoveEmptyDeletedFolders(result);
    job->result = result;
    job->done = 1;
}

CFileSystemNode* BuildFatVolumeTree(IDIRBuildCallback* callback, CFATSearchedPartitionInfo* partition,
                                    IStorageDev* device, int32_t listAll, std::vector<int32_t>* includeTypes,
                                    std::vector<int32_t>* excludeTypes)
{
    // Null partition or device fails before any worker is started.
    if (!partition || !device) return nullptr;
    FatTreeBuildJob job;
    job.callback = callback;
    job.candidate = partition;
    job.device = device;
    job.listAll = listAll;
    job.includeTypes = includeTypes;
    job.excludeTypes = excludeTypes;
    // The job stays on this stack; its result is read once RunOnWorker has returned true.
    if (!RunOnWorker([](void* j) { BuildFatVolumeTreeWorker(static_cast<FatTreeBuildJob*>(j)); }, &job))
        return nullptr;
    return job.result;
}
