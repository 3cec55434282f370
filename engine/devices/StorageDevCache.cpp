#include "engine/devices/StorageDevCache.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/log/Log.h"

void OverlapSectorRanges(uint64_t aStart, uint64_t aCount, uint64_t bStart, uint64_t bCount,
                         uint64_t* start, uint64_t* count)
{
    uint64_t s = aStart > bStart ? aStart : bStart;
    uint64_t aEnd = aStart + aCount, bEnd = bStart + bCount;
    uint64_t e = aEnd < bEnd ? aEnd : bEnd;
    *start = s;
    *count = e > s ? e - s : 0;
}

StorageDevCache::StorageDevCache(IStorageDev* inner_)
    : freeCount(kCacheRingBlocks), stopFlag(false), filledCount(0), innerSectorCount(0), inner(inner_),
      readIndex(0), writeIndex(0), readerDone(false)
{
    for (int i = 0; i < kCacheRingBlocks; ++i) {
        CacheBlock& b = blocks[i];
        b.buffer = nullptr;
        b.firstSector = 0;
        b.sectorCount = 0;
        filledSlots[i] = 0;
        // Block 0 on top: taken first.
        freeSlots[i] = kCacheRingBlocks - 1 - i;
    }
    innerSectorCount = inner->GetSectorCount();
    // The other blocks get their memory when the reader first needs them.
    // Without the first block's or its thread the cache delivers no block at
    // all (never a block without a buffer): the scan then ends at once.
    blocks[0].buffer = malloc(kCacheBlockBytes);
    if (!blocks[0].buffer) {
        LogLevel3A("read-ahead cache: out of memory");
        readerDone = true;
        return;
    }
    try {
        readerThread = std::thread([this] { CacheReaderThread(); });
    } catch (...) {
        LogLevel3A("read-ahead cache: no reader thread");
        readerDone = true;
    }
}

StorageDevCache::~StorageDevCache()
{
    {
        // A cancelled scan can leave the ring full with the reader waiting
        // for a free block: wake it so that it sees the stop flag.
        std::lock_guard<SlimMutex> g(eventLock);
        stopFlag = true;
    }
    freeEvent.NotifyAll();
    if (readerThread.joinable()) readerThread.join();
    for (CacheBlock& b : blocks) free(b.buffer);
}

void StorageDevCache::CacheReaderThread()
{
    uint64_t start = 0;
    while (innerSectorCount != 0 && !stopFlag) {
        int free;
        {
            std::lock_guard<SlimMutex> g(eventLock);
            freeEvent.Wait(eventLock, [this] { return freeCount > 0 || stopFlag; });
            if (stopFlag) break;
            free = freeSlots[--freeCount];
        }
        CacheBlock& slot = blocks[free];
        if (!slot.buffer) {
            slot.buffer = malloc(kCacheBlockBytes);
            // Without memory for it the ring does with the blocks it has
            // (the first one always has its memory).
            if (!slot.buffer) {
                LogLevel3A("read-ahead cache: a block without memory is left out");
                continue;
            }
        }
        // A block with an unreadable batch holds zeros in that batch's place
        // and every batch that could be read; its count is 0, so reads through
        // the cache go to the device itself for it.
        uint64_t count = 0;
        if (!ReadInnerInBatches(slot.buffer, start, kCacheBlockSectors, &count)) count = 0;
        slot.firstSector = start;
        slot.sectorCount = count;
        {
            std::lock_guard<SlimMutex> g(eventLock);
            filledSlots[writeIndex] = free;
            writeIndex = (writeIndex + 1) % kCacheRingBlocks;
            ++filledCount;
        }
        filledEvent.NotifyOne();
        start += kCacheBlockSectors;
        if (start >= innerSectorCount) break;
    }
    {
        std::lock_guard<SlimMutex> g(eventLock);
        readerDone = true;
    }
    filledEvent.NotifyOne();
}

bool StorageDevCache::ReadInnerInBatches(void* buffer, uint64_t first, uint64_t count,
                                         uint64_t* outCount)
{
    if (first >= innerSectorCount)
        count = 0;
    else if (count > innerSectorCount - first)
        count = innerSectorCount - first;
    // One bad sector must not hide the rest of the block from the searches
    // that look at the buffer: a failed batch is zero-filled and the reading
    // goes on with the next one.
    uint64_t done = 0;
    bool allRead = true;
    while (done < count) {
        uint64_t batch = kCacheBatchSectors;
        if (batch > count - done) batch = count - done;
        char* at = static_cast<char*>(buffer) + done * kSectorSize;
        bool ok;
        {
            std::lock_guard<SlimMutex> g(readLock);
            ok = inner->Read(at, first + done, batch);
        }
        if (!ok) {
            LogLevel3A("batch_read_sector start %llu, count: %llu",
                       static_cast<unsigned long long>(first + done),
                       static_cast<unsigned long long>(batch));
            memset(at, 0, batch * kSectorSize);
            allRead = false;
        }
        done += batch;
    }
    if (!allRead) return false;
    *outCount = count;
    return true;
}

bool StorageDevCache::Read(void* buffer, uint64_t first, uint64_t count)
{
    return ReadThroughCache(buffer, first, count);
}

bool StorageDevCache::ReadThroughCache(void* buffer, uint64_t first, uint64_t count)
{
    if (count == 0) return true;
    // Only the filled blocks (from readIndex on) are looked at: a slot the
    // reader is filling, or one released long ago, is never copied from.
    const long filled = filledCount;
    uint64_t covered = 0;
    int slot = readIndex;
    for (long visited = 0; visited < filled; ++visited) {
        const CacheBlock& b = blocks[filledSlots[slot]];
        uint64_t start, n;
        OverlapSectorRanges(first, count, b.firstSector, b.sectorCount, &start, &n);
        if (n != 0) {
            CopyFromCacheBlock(b, buffer, first, start, n);
            covered += n;
            if (covered >= count) return true;
        }
        slot = (slot + 1) % kCacheRingBlocks;
    }
    std::lock_guard<SlimMutex> g(readLock);
    return inner->Read(buffer, first, count);
}

void StorageDevCache::CopyFromCacheBlock(const CacheBlock& b, void* buffer, uint64_t first,
                                         uint64_t overlapStart, uint64_t overlapCount)
{
    memcpy(static_cast<char*>(buffer) + (overlapStart - first) * kSectorSize,
           static_cast<const char*>(b.buffer) + (overlapStart - b.firstSector) * kSectorSize,
           overlapCount * kSectorSize);
}

bool StorageDevCache::WaitForBlock()
{
    std::lock_guard<SlimMutex> g(eventLock);
    filledEvent.Wait(eventLock, [this] { return filledCount >= 1 || readerDone; });
    return filledCount >= 1;
}

void StorageDevCache::ReleaseBlock()
{
    {
        std::lock_guard<SlimMutex> g(eventLock);
        freeSlots[freeCount++] = filledSlots[readIndex];
        --filledCount;
    }
    readIndex = (readIndex + 1) % kCacheRingBlocks;
    freeEvent.NotifyOne();
}
