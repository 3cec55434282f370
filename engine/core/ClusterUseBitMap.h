// Which clusters of a rebuilt partition its known files occupy: one bit per
// cluster, marked from every file's run clusters (cut at its size) and, for
// NTFS files, the clusters of their FILE records (engine/ntfs/NtfsClusterUse.h
// fills it from a tree). The carving of the partition asks it so that
// carved files are only looked for in clusters that no known file uses.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/IsClusterUsed.h"

class IDataRunList;

// One bit per cluster, all clear at first.
class ClusterBitVector {
public:
    ClusterBitVector() = default;
    // Throws std::bad_alloc when the bits do not fit in memory.
    explicit ClusterBitVector(uint64_t clusters) { Resize(clusters); }
    void Resize(uint64_t clusters);

    uint64_t Size() const { return size; }
    bool Test(uint64_t cluster) const
    {
        return cluster < size && (words[size_t(cluster / 64)] >> (cluster % 64) & 1) != 0;
    }
    // Sets the bits of [first, first + count) that lie inside the vector.
    void SetRange(uint64_t first, uint64_t count);
    void Set(uint64_t cluster) { SetRange(cluster, 1); }
    // Set bits in all.
    uint64_t Count() const;

private:
    std::vector<uint64_t> words;
    uint64_t size = 0;
};

// What a map is made from: the caller's bits (it keeps them alive longer
// than the map), where the partition starts on the scanned device, its
// cluster size and the clusters the map answers for.
struct ClusterUseSource {
    ClusterBitVector* bits;
    uint64_t partitionStart;
    uint8_t sectorsPerCluster;
    uint64_t clusterCount;
};

ClusterUseSource InitClusterUseSource(ClusterBitVector* bits, uint64_t partitionStart, uint8_t sectorsPerCluster,
                                      uint64_t clusterCount);

class CClusterUseBitMap : public IIsClusterUsed {
public:
    explicit CClusterUseBitMap(const ClusterUseSource& source) : source(source) {}
    virtual ~CClusterUseBitMap() {}

    // Used when the sector's cluster is marked, and for every sector before
    // the partition, past its last cluster, or of a map without a cluster
    // size.
    bool IsClusterUsed(uint64_t sector) override;

private:
    ClusterUseSource source;
};

// Marks cluster c when it lies inside the bits (c >= 0).
void MarkCluster(int64_t cluster, ClusterBitVector* bits);
// The cluster of the FILE record at `sector`; with one sector per cluster
// also the next, which holds the record's second half.
void MarkRecordClusters(uint64_t sector, uint64_t start, uint32_t spc, ClusterBitVector* bits);
// The clusters of a run list that hold the first `size` bytes (at least the
// first cluster); a sparse run marks nothing but counts. A resident list
// marks the clusters of the record that holds the data.
void MarkRunClusters(IDataRunList* runList, uint64_t size, uint64_t start, uint32_t spc, ClusterBitVector* bits);
