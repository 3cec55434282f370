/*
 * Builds the cluster-use map of a rebuilt NTFS partition. The partition start and cluster size
 * come from the root's file-system information. The map is made over the caller's bit vector, and
 * then a breadth-first walk of the tree marks each node's data-run clusters and FILE-record
 * clusters into those bits.
 */
#include "engine/ntfs/NtfsClusterUse.h"

#include <new>
#include <vector>

#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/ntfs/NtfsFileProperties.h"

CClusterUseBitMap* BuildClusterUseBitMap(CFileNode* root, ClusterBitVector* bits, uint64_t clusterCount)
{
    if (!root || !bits) return nullptr;
    uint64_t start = 0;
    int32_t spc = 0;
    // A root without file-system information gives no start or cluster size, so no map is made.
    if (!root->GetFsInfo(start, spc)) return nullptr;
    CClusterUseBitMap* map =
        new (std::nothrow) CClusterUseBitMap(InitClusterUseSource(bits, start, uint8_t(spc), clusterCount));
    if (!map) return nullptr;
    FillClusterUseBitMap(root, bits, start, uint32_t(spc));
    return map;
}

void FillClusterUseBitMap(CFileNode* root, ClusterBitVector* bits, uint64_t start, uint32_t spc)
{
    if (!root || !bits) return;
    std::vector<CFileNode*> queue;
    try {
        queue.push_back(root);
        // The vector is walked by index while children are appended, so growth does not break the
        // walk and the tree needs no recursion.
        for (size_t i = 0; i < queue.size(); ++i) {
            CFileNode* node = queue[i];
            for (CFileNode* c = node->GetFirstChild(); c; c = c->GetNextSibling()) queue.push_back(c);
            IFileProperties* p = node->GetProperties();
            if (!p) continue;
            // Run clusters are marked up to the file's size, relative to the partition start.
            if (IDataRunList* runs = p->GetDataRunList()) MarkRunClusters(runs, p->GetSize(), start, spc, bits);
            // The folders that the tree assembly makes have no FILE record
            // (sector 0, where none can lie).
            const CNTFSFileProperties* ntfs = dynamic_cast<const CNTFSFileProperties*>(p);
            // A FILE-record sector of 0 marks nodes that have no record, so nothing is marked for
            // them.
            if (ntfs && ntfs->GetRecordSector() != 0) MarkRecordClusters(ntfs->GetRecordSector(), start, spc, bits);
        }
    } catch (const std::bad_alloc&) {
        // Marked so far stays marked.
    }
}
