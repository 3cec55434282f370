/*
 * Keeps one bit per cluster in 64-bit words and answers, through CClusterUseBitMap, whether a
 * device sector lies in a marked cluster. Callers size a ClusterBitVector, mark clusters with
 * MarkRunClusters and MarkRecordClusters, then wrap it in a ClusterUseSource whose partition start
 * and cluster size turn sectors into cluster numbers. Marks past the vector's size are dropped.
 */
#include "engine/core/ClusterUseBitMap.h"

#include <new>

#include "engine/model/DataRunList.h"

// ---- ClusterBitVector

void ClusterBitVector::Resize(uint64_t clusters)
{
    // Rounds up to whole words, so 130 clusters take 3 words; the check keeps the byte count from
    // wrapping size_t.
    const uint64_t n = clusters / 64 + (clusters % 64 != 0);
    if (n > SIZE_MAX / sizeof(uint64_t)) throw std::bad_alloc();
    words.assign(size_t(n), 0);
    size = clusters;
}

void ClusterBitVector::SetRange(uint64_t first, uint64_t count)
{
    if (first >= size) return;
    uint64_t end = count > size - first ? size : first + count;
    while (first < end) {
        const uint64_t bit = first % 64;
        // Each pass fills from bit to the end of its word or of the range, so first 62 and end 70
        // set bits 62-63 and then bits 0-5 of the next word. A span of 64 is special-cased because
        // shifting by 64 is undefined.
        const uint64_t span = end - first < 64 - bit ? end - first : 64 - bit;
        const uint64_t mask = span == 64 ? ~uint64_t(0) : ((uint64_t(1) << span) - 1) << bit;
        words[size_t(first / 64)] |= mask;
        first += span;
    }
}

uint64_t ClusterBitVector::Count() const
{
    uint64_t n = 0;
    for (uint64_t w : words) n += uint64_t(__builtin_popcountll(w));
    return n;
}

// ---- the map

ClusterUseSource InitClusterUseSource(ClusterBitVector* bits, uint64_t partitionStart, uint8_t sectorsPerCluster,
                                      uint64_t clusterCount)
{
    return ClusterUseSource{bits, partitionStart, sectorsPerCluster, clusterCount};
}

bool CClusterUseBitMap::IsClusterUsed(uint64_t sector)
{
    // A sector before the partition start wraps to a huge difference, which the signed cast reads
    // as negative.
    const int64_t rel = int64_t(sector - source.partitionStart);
    if (rel < 0 || source.sectorsPerCluster == 0 || !source.bits) return true;
    const uint64_t cluster = uint64_t(rel) / source.sectorsPerCluster;
    // The lookup is bounded by both the cluster count and the vector's size, so a short vector
    // answers used past its end.
    if (cluster >= source.clusterCount || cluster >= source.bits->Size()) return true;
    return source.bits->Test(cluster);
}

void MarkCluster(int64_t cluster, ClusterBitVector* bits)
{
    if (bits && cluster >= 0) bits->Set(uint64_t(cluster));
}

void MarkRecordClusters(uint64_t sector, uint64_t start, uint32_t spc, ClusterBitVector* bits)
{
    if (spc == 0 || sector < start) return;
    const uint64_t cluster = (sector - start) / spc;
    if (cluster > uint64_t(INT64_MAX) - 1) return;
    MarkCluster(int64_t(cluster), bits);
    if (spc == 1) MarkCluster(int64_t(cluster) + 1, bits);
}

void MarkRunClusters(IDataRunList* runList, uint64_t size, uint64_t start, uint32_t spc, ClusterBitVector* bits)
{
    if (!runList || !bits || spc == 0) return;
    if (runList->GetValueOffset() != 0) {
        if (DataRun* r = runList->GetFirstRun()) MarkRecordClusters(uint64_t(r->start), start, spc, bits);
        return;
    }
    // Clusters in run order up to the one that reaches `size`, the first one
    // always; sparse runs count without marking.
    const uint64_t clusterBytes = uint64_t(spc) * 512;
    // Rounds up to whole clusters: with spc 8, a size of 5000 bytes gives 2 clusters, and a size
    // of 0 still gives 1.
    uint64_t left = size / clusterBytes + (size % clusterBytes != 0);
    if (left == 0) left = 1;
    for (DataRun* r = runList->GetFirstRun(); r && left > 0; r = runList->GetNextRun()) {
        const uint64_t n = r->count < left ? r->count : left;
        if (r->start >= 0) bits->SetRange(uint64_t(r->start), n);
        left -= n;
    }
}
