// Read-ahead cache for the one pass of the full scan: a reader thread reads
// the inner device ahead into up to 20 blocks of 6144 sectors while the scan
// works on the oldest filled block. The reader fills the block freed last
// first: while the scan keeps up, a few blocks take turns and stay in the
// processor's cache, and the others serve only when the scan falls behind.
//
// The consumer (one thread) follows this protocol for blocks i = 0, 1, ...:
//   WaitForBlock();  work on sectors i*6144... through Read and CurrentBlock;
//   ReleaseBlock();
#pragma once
#include <atomic>
#include <thread>

#include "engine/devices/SlimSync.h"
#include "engine/devices/StorageDev.h"

struct CacheBlock {
    void* buffer;          // kCacheBlockBytes bytes; null until the block is first used
    uint64_t firstSector;  // inner sector of the block's first sector
    // 6144, fewer at the device end; 0 when a batch failed (the buffer then
    // holds zeros in place of the failed batches and the rest as read)
    uint64_t sectorCount;
};

constexpr uint32_t kCacheBlockSectors = 6144;
constexpr uint32_t kCacheBlockBytes = kCacheBlockSectors * kSectorSize;
constexpr int kCacheRingBlocks = 20;
constexpr uint32_t kCacheBatchSectors = 1024;

class StorageDevCache : public IStorageDev {
public:
    explicit StorageDevCache(IStorageDev* inner);
    ~StorageDevCache() override;

    // ReadThroughCache: served from filled blocks when they hold the whole
    // request, else read from the inner device.
    bool Read(void* buffer, uint64_t firstSector, uint64_t sectorCount) override;
    bool ReadThroughCache(void* buffer, uint64_t firstSector, uint64_t sectorCount);
    // The inner device's size as the cache asked it once.
    uint64_t GetSectorCount() override { return innerSectorCount; }
    int GetKind() override { return kDevKindCache; }

    // The block the consumer works on (the oldest filled one).
    const CacheBlock& CurrentBlock() const { return blocks[filledSlots[readIndex]]; }

    // Consumer protocol. WaitForBlock returns false only when the device has
    // no further block to deliver.
    bool WaitForBlock();
    void ReleaseBlock();

    long FilledCount() const { return filledCount; }

private:
    void CacheReaderThread();
    bool ReadInnerInBatches(void* buffer, uint64_t first, uint64_t count, uint64_t* outCount);
    static void CopyFromCacheBlock(const CacheBlock& block, void* buffer, uint64_t first,
                                   uint64_t overlapStart, uint64_t overlapCount);

    // The reader signals each filled block, the consumer each released one.
    SlimMutex eventLock;
    SlimCondition filledEvent;
    SlimCondition freeEvent;
    SlimMutex readLock;  // guards every read of the inner device
    CacheBlock blocks[kCacheRingBlocks];
    // The filled blocks in device order: slot numbers from filledSlots[readIndex]
    // on, filledCount of them (a ring of slot numbers).
    int filledSlots[kCacheRingBlocks];
    // The free blocks, the one freed last on top; under eventLock.
    int freeSlots[kCacheRingBlocks];
    int freeCount;
    std::atomic<bool> stopFlag;
    std::atomic<long> filledCount;  // blocks filled and not yet released, 0..20
    uint64_t innerSectorCount;
    IStorageDev* inner;  // not owned
    int readIndex;       // consumer only
    int writeIndex;      // reader only: where the next filled slot number goes
    std::atomic<bool> readerDone;
    std::thread readerThread;
};

// The overlap of [aStart, aStart+aCount) with [bStart, bStart+bCount).
void OverlapSectorRanges(uint64_t aStart, uint64_t aCount, uint64_t bStart, uint64_t bCount,
                         uint64_t* start, uint64_t* count);
