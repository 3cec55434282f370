/*
 * Applies one search-controller operation to every controller of a list, so that one controller's
 * failure does not stop the scan. The setup and teardown helpers go through OnEach, which catches
 * each controller's exception separately, so every controller is still called.
 * ProcessBlockOnControllers instead wraps the whole loop, so a throw skips the rest of the list
 * for that block only. BuildTreeWithMatchingController asks only the first controller whose
 * HandlesKind accepts the candidate, and turns an exception from it into null.
 */
#include "engine/core/SearchController.h"

#include "engine/core/SearchedPartitionInfo.h"

namespace {
// Outside ProcessBlock a controller's failure (out of memory while scoring,
// say) stays with that controller: the others and the scan go on.
template <typename Call>
void OnEach(ControllerList& controllers, Call call)
{
    for (IFileSystemSearchController* c : controllers) {
        try {
            // Any exception, of any type, is swallowed here and the loop moves on to the next
            // controller.
            call(c);
        } catch (...) {
        }
    }
}
}  // namespace

void SetDeviceOnControllers(ControllerList& controllers, IStorageDev* device)
{
    OnEach(controllers, [device](IFileSystemSearchController* c) { c->SetDevice(device); });
}

void SetBlockSectorsOnControllers(ControllerList& controllers, uint32_t sectors)
{
    OnEach(controllers, [sectors](IFileSystemSearchController* c) { c->SetBlockSectors(sectors); });
}

void PrepareOnControllers(ControllerList& controllers)
{
    OnEach(controllers, [](IFileSystemSearchController* c) { c->Prepare(); });
}

void EndOnControllers(ControllerList& controllers)
{
    OnEach(controllers, [](IFileSystemSearchController* c) { c->EndSearch(); });
}

void ProcessBlockOnControllers(ControllerList& controllers, uint64_t first, uint64_t count,
                               SearchStatistics* stats)
{
    try {
        for (IFileSystemSearchController* c : controllers) c->ProcessBlock(first, count, stats);
    } catch (...) {
        // A damaged structure ends this block's round; the scan goes on.
    }
}

void SetRawFileSetOnControllers(ControllerList& controllers, RawFileInfoSet* set)
{
    OnEach(controllers, [set](IFileSystemSearchController* c) { c->SetRawFileSet(set); });
}

CFileSystemNode* BuildTreeWithMatchingController(ControllerList& controllers,
                                                 CSearchedPartitionInfo* candidate,
                                                 IStorageDev* device, int treeNumber,
                                                 IDIRBuildCallback* callback)
{
    if (!candidate) return nullptr;
    for (IFileSystemSearchController* c : controllers) {
        if (c->HandlesKind(candidate->kind)) {
            try {
                // Passes null include and exclude lists, so the tree is not filtered by type; a
                // null result is returned as it is, and no later controller is tried.
                return c->BuildTree(candidate, device, treeNumber, nullptr, nullptr, callback);
            } catch (...) {
                return nullptr;
            }
        }
    }
    return nullptr;
}
