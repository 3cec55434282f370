/*
 * Drives a full scan. It builds the file-system search controllers from the settings, runs them
 * over a device to collect, score, sort and thin out the partition candidates, then builds a tree
 * for each chosen candidate and edits it. A ScanRequest owns its controllers and candidates until
 * Release, and its controllers share the request's raw-file set. After each build the callback's
 * poll is checked for a cancel, and every cancelled, failed or emptied tree is freed here, so
 * callers get either a tree or null.
 */
#include "engine/request/ScanRequest.h"

#include <new>

#include "engine/core/ProgressCallbacks.h"
#include "engine/core/RawResultTreeBuilder.h"
#include "engine/core/SearchedPartitionInfo.h"
#include "engine/fat/FatSearchController.h"
#include "engine/log/Log.h"
#include "engine/model/FileNode.h"
#include "engine/model/FsKinds.h"
#include "engine/model/SearchSettings.h"
#include "engine/ntfs/NtfsSearchController.h"
#include "engine/request/FoundTreeEdits.h"
#include "engine/scan/IntelligentSearchController.h"
#include "engine/scan/RawSearchController.h"

void BuildSearchControllerList(ControllerList& controllers, const SearchSettings& settings)
{
    // With rawFilesOnly set and recoverRawFiles clear, the list stays empty.
    if (!settings.rawFilesOnly) {
        controllers.push_back(new CFATSearchController());
        controllers.push_back(new CNTFSSearchController());
    }
    if (settings.recoverRawFiles) controllers.push_back(new CRAWSearchController());
}

void DeleteSearchControllers(ControllerList& controllers)
{
    for (IFileSystemSearchController* c : controllers) delete c;
    controllers.clear();
}

void FreeCandidates(SearchedPartitionList& candidates)
{
    for (CSearchedPartitionInfo* c : candidates) delete c;
    candidates.clear();
}

ScanRequest::ScanRequest(const SearchSettings& settings)
{
    BuildSearchControllerList(controllers, settings);
    SetRawFileSetOnControllers(controllers, &rawFiles);
}

void ScanRequest::Release()
{
    // Both lists are cleared after their objects are deleted, so a second Release deletes nothing.
    FreeCandidates(candidates);
    DeleteSearchControllers(controllers);
}

void RunFullPass(IStorageDev* device, ControllerList& controllers, SearchedPartitionList& candidates,
                 IIntelligentSearchCallback* callback)
{
    if (!device) return;
    CIntelligentSearchController scan(device);
    for (IFileSystemSearchController* c : controllers) scan.AddController(c);
    scan.Run(callback);
    // Each controller appends its results, and `candidates` is not cleared first.
    for (IFileSystemSearchController* c : controllers) c->CollectResults(candidates);
    ScoreSearchedPartitions(candidates);
    SortSearchedPartitionsByScore(candidates);
    // Scoring and sorting run first, so the choice of non-overlapping partitions receives the
    // candidates in score order and is bounded by the device's sector count.
    ChooseNonOverlappingPartitions(candidates, device->GetSectorCount());
}

bool BuildWasCancelled(IDIRBuildCallback* callback)
{
    // A poll result of -1 means cancelled; without a callback a build is never cancelled.
    return callback && callback->Poll() == -1;
}

CFileSystemNode* FinishPartitionTree(CFileSystemNode* tree, CSearchedPartitionInfo* candidate, RawFileInfoSet* set,
                                     IStorageDev* device, int pruneUnselected)
{
    if (!tree) return nullptr;
    try {
        // Only FAT32 trees get carved "#2" siblings. The multiset borrows records from `set` and
        // lasts only for this step.
        if (tree->GetFsKind() == kFsKindFat32) {
            CarvedRecordMultiset multiset;
            CollectCarvedFilesInPartition(candidate, multiset, set);
            MergeCarvedFat32Files(tree, multiset, candidate, device);
        }
        // A prune that leaves nothing frees the whole tree and reports no tree for this partition.
        if (pruneUnselected && !PruneUnselectedTypes(tree)) {
            FreeFileTree(tree);
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        LogLevel3A("FinishPartitionTree: out of memory; a partition's tree is left out");
        FreeFileTree(tree);
        return nullptr;
    }
    return tree;
}

TreeBuildResult BuildCandidateTree(ControllerList& controllers, CSearchedPartitionInfo* candidate,
                                   RawFileInfoSet* set, IStorageDev* device, int index,
                                   IDIRBuildCallback* callback, int pruneUnselected)
{
    TreeBuildResult result;
    CFileSystemNode* tree = BuildTreeWithMatchingController(controllers, candidate, device, index, callback);
    // Cancel is checked even when the build returned a tree, and that tree is dropped.
    if (BuildWasCancelled(callback)) {
        FreeFileTree(tree);
        result.cancelled = true;
        return result;
    }
    result.tree = FinishPartitionTree(tree, candidate, set, device, pruneUnselected);
    return result;
}

TreeBuildResult BuildDeviceWideRawTree(RawFileInfoSet* set, IStorageDev* device, IDIRBuildCallback* callback)
{
    TreeBuildResult result;
    CRawResultTreeBuilder builder;
    CFileSystemNode* carved = builder.Build(device, RawFileInfoSet::GetIterator(set), nullptr, callback, 1);
    // A cancelled build keeps what it built so far, and a build that found
    // nothing of a selected type an empty folder: neither is a result.
    result.cancelled = BuildWasCancelled(callback);
    if (result.cancelled || (carved && !carved->GetFirstChild())) {
        FreeFileTree(carved);
        return result;
    }
    result.tree = carved;
    return result;
}
