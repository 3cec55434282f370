/*
 * Passes each step of a file-system search to every controller in a list: the device, the block
 * size, preparation, each block, the end of the search and the raw-file set. A found partition's
 * tree is built by the first controller whose HandlesKind accepts the candidate's kind.
 */
#include "engine/scan/SearchController.h"

#include "engine/ntfs/SearchedPartitionInfo.h"

void SetDeviceOnControllers(ControllerList& controllers, IStorageDev* device)
{
    for (IFileSystemSearchController* c : controllers) c->SetDevice(device);
}

void SetBlockSectorsOnControllers(ControllerList& controllers, uint32_t sectors)
{
    for (IFileSystemSearchController* c : controllers) c->SetBlockSectors(sectors);
}

void PrepareOnControllers(ControllerList& controllers)
{
    for (IFileSystemSearchController* c : controllers) c->Prepare();
}

void EndOnControllers(ControllerList& controllers)
{
    for (IFileSystemSearchController* c : controllers) c->EndSearch();
}

void ProcessBlockOnControllers(ControllerList& controllers, uint64_t first, uint64_t count,
                               SearchStatistics* stats)
{
    // The try encloses the whole loop, so an exception from one controller also skips the
    // controllers after it for this block; the next call starts again with the first.
    try {
        for (IFileSystemSearchController* c : controllers) c->ProcessBlock(first, count, stats);
    } catch (...) {
        // A damaged structure ends this block's round; the scan goes on.
    }
}

void SetRawFileSetOnControllers(ControllerList& controllers, RawFileInfoSet* set)
{
    for (IFileSystemSearchController* c : controllers) c->SetRawFileSet(set);
}

CFileSystemNode* BuildTreeWithMatchingController(ControllerList& controllers,
                                                 CSearchedPartitionInfo* candidate,
                                                 IStorageDev* device, int treeNumber,
                                                 IDIRBuildCallback* callback)
{
    if (!candidate) return nullptr;
    // Controllers are asked in list order and only the first that handles the kind builds, so list
    // order decides between two that claim the same kind; with none matching the result is null.
    for (IFileSystemSearchController* c : controllers)
        if (c->HandlesKind(candidate->kind))
            return c->BuildTree(candidate, device, treeNumber, nullptr, nullptr, callback);
    return nullptr;
}
