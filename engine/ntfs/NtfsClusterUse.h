// The cluster-use map of a rebuilt NTFS partition, filled from its finished
// tree: every file's run clusters and the clusters of its FILE record.
#pragma once
#include <cstdint>

#include "engine/core/ClusterUseBitMap.h"

class CFileNode;

// A map of `clusterCount` clusters filled from the tree under `root`, whose
// file-system information gives the partition start and cluster size; null
// for a null root or one without that information. The caller deletes the
// map, then releases the bits.
CClusterUseBitMap* BuildClusterUseBitMap(CFileNode* root, ClusterBitVector* bits, uint64_t clusterCount);

// Marks the clusters of every node of the tree, breadth-first.
void FillClusterUseBitMap(CFileNode* root, ClusterBitVector* bits, uint64_t start, uint32_t spc);
