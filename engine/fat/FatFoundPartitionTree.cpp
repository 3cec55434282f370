// The folder tree of a FAT partition that the full scan found: the FAT of
// the candidate when one of its copies was seen, the root directory when
// its boot sector was, every recorded folder start of the partition, and
// the carved files that lie in clusters no file of the tree uses.
#include <algorithm>
#include <new>
#include <string>

#include "engine/core/ClusterUseBitMap.h"
#include "engine/core/ProgressCallbacks.h"
#include "engine/core/RawResultTreeBuilder.h"
#include "engine/fat/FatDirWalker.h"
#include "engine/fat/FatSearchController.h"
#include "engine/fat/FatTable.h"
#include "engine/log/Log.h"
#include "engine/model/FileNode.h"

namespace {

constexpr uint32_t kReadingFatParametersTextId = 1607;
constexpr uint64_t kMaxFatClusters = 0x0FFFFFF5;

// The carved files in the partition's free clusters, as a "Raw Files"
// folder under the root. The cluster-use bits are allocated under the FAT's
// own ceiling and without throwing: refused, the carved folder is left out.
void AddFreeClusterCarving(CFileSystemNode* root, FatDirWalker& walker, const CFATSearchedPartitionInfo& c,
                           IStorageDev* device, RawFileInfoSet* rawFiles, IDIRBuildCallback* callback)
{
    if (!rawFiles || c.sectorsPerCluster == 0) return;
    const uint64_t end = c.firstSector + c.sectorCount;
    if (end <= c.anchorSector) return;
    const uint64_t clusters = std::min((end - c.anchorSector) / c.sectorsPerCluster, kMaxFatClusters);
    ClusterBitVector bits;
    try {
        bits.Resize(clusters);
    } catch (const std::bad_alloc&) {
        LogLevel3A("FAT found partition: no memory for the cluster-use map; carved files left out");
        return;
    }
    for (const auto& r : walker.GetClusterUseBits().Ranges()) bits.SetRange(r.first, r.second - r.first);
    CClusterUseBitMap map(InitClusterUseSource(&bits, c.anchorSector, c.sectorsPerCluster, clusters));
    CRawResultTreeBuilder builder;
    if (CFileSystemNode* carved = builder.Build(device, RawFileInfoSet::GetIterator(rawFiles), &map, callback, 0))
        root->AppendChild(carved);
}

}  // namespace

CFileSystemNode* BuildFoundFatPartitionTree(FatTreeBuildJob* job)
{
    CFileSystemNode* root = nullptr;
    IFATTable* table = nullptr;
    try {
        IDIRBuildCallback* callback = job->callback;
        const CFATSearchedPartitionInfo& c = *job->candidate;
        if (callback) {
            std::wstring text;
            callback->GetText(text, kReadingFatParametersTextId);
            callback->Begin(text, 100);
        }
        const uint64_t firstFat = c.firstSector + c.reservedSectors;
        table = LoadFatTable(job->device, firstFat, c.kind, c.fatSize, (c.flags & kFatUseCopy1) != 0,
                             (c.flags & kFatUseCopy2) != 0);
        if (callback) callback->Step(55);

        const int32_t hasBoot = (c.flags & kFatBootEvidence) != 0;
        uint64_t rootStart = 0;
        uint32_t rootSectors = 0, rootCluster = 0;
        if (c.kind == kFsKindFat32) {
            rootCluster = c.rootValue;
        } else {
            rootStart = firstFat + 2 * uint64_t(c.fatSize);
            rootSectors = c.rootValue;
        }
        static const FatDirSectorList kNoRecords;
        FatDirWalker walker(callback, job->device, c.kind, c.firstSector, c.sectorsPerCluster, rootStart, rootSectors,
                            rootCluster, hasBoot, c.anchorSector, c.sectorCount, table);
        root = walker.WalkFoundPartition(job->dirSectors ? *job->dirSectors : kNoRecords, job->treeNumber,
                                         job->includeTypes, job->excludeTypes);
        if (root) {
            AddFreeClusterCarving(root, walker, c, job->device, job->rawFiles, callback);
            if (!callback || callback->Poll() != -1) RemoveEmptyDeletedFolders(root);
        }
        if (root && callback && callback->Poll() == -1) {
            FreeFatTree(root);
            root = nullptr;
        }
    } catch (...) {
        // Out of memory, or anything a damaged structure threw: the build
        // ends without a tree, and the waiting caller still sees done.
        LogLevel3A("FAT found partition: the build failed");
        if (root) FreeFatTree(root);
        root = nullptr;
    }
    ReleaseFatTable(table);
    job->result = root;
    job->done = 1;
    return root;
}
