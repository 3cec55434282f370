/*
 * Puts a read-ahead ring of blocks in front of another storage device. A thread started by the
 * constructor reads the inner device in order from sector 0 into the ring, and Read serves
 * requests from the filled blocks, falling back to the inner device when they do not cover the
 * whole range. The consumer calls WaitForBlock before using the oldest block and ReleaseBlock
 * after it, which gives the slot back to the reader. filledCount is the state the two threads
 * share; only ReadAhead moves writeIndex and only ReleaseBlock moves readIndex. readLock
 * serialises every read of the inner device.
 */
#include "engine/devices/StorageDevCache.h"

#include <process.h>
#include <cstdlib>
#include <cstring>

#include "engine/log/Log.h"

// Intersection of the half-open ranges [aStart, aStart+aCount) and [bStart, bStart+bCount), with
// count 0 when they do not meet. For example, a = (10, 10) and b = (15, 8) give start 15 and end
// min(20, 23) = 20, so the count is 5.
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
    : stopFlag(false), filledCount(0), innerSectorCount(0), inner(inner_), readIndex(0),
      writeIndex(0), readerThread(nullptr), readerDone(false)
{
    for (CacheBlock& b : blocks) {
        // A failed malloc is tolerated: ReadAhead publishes such a block with no sectors, so Read
        // never copies from it.
        b.buffer = malloc(kCacheBlockBytes);
        b.firstSector = 0;
        b.sectorCount = 0;
    }
    // Both events are auto-reset, so each SetEvent releases one wait and then clears itself.
    filledEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    freeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Read once here. The reader stops at this count, and ReadInnerInBatches clips every request
    // to it.
    innerSectorCount = inner->GetSectorCount();
    InitializeCriticalSection(&unusedLock);
    InitializeCriticalSection(&readLock);
    // _beginthreadex rather than _beginthread: its handle stays valid until
    // closed, so the destructor can wait on it safely.
    readerThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ReaderThread, this, 0, nullptr));
    // Without a thread no block ever arrives. Setting readerDone lets WaitForBlock answer false
    // instead of waiting for ever.
    if (!readerThread) readerDone = true;
}

StorageDevCache::~StorageDevCache()
{
    stopFlag = true;
    // A cancelled scan can leave the ring full with the reader waiting for a
    // free block: wake it so that it sees the stop flag.
    SetEvent(freeEvent);
    if (readerThread) {
        // The reader must leave ReadAhead before the events, locks and buffers it uses are
        // destroyed below.
        WaitForSingleObject(readerThread, INFINITE);
        CloseHandle(readerThread);
    }
    CloseHandle(filledEvent);
    CloseHandle(freeEvent);
    DeleteCriticalSection(&unusedLock);
    DeleteCriticalSection(&readLock);
    for (CacheBlock& b : blocks) free(b.buffer);
}

unsigned __stdcall StorageDevCache::ReaderThread(void* self)
{
    static_cast<StorageDevCache*>(self)->ReadAhead();
    return 0;
}

// Publishes blocks in sector order: the n-th block holds the kCacheBlockSectors sectors from
// n*kCacheBlockSectors on. It waits on freeEvent while all kCacheRingBlocks slots are filled. A
// block whose read fails is zeroed and published with sectorCount 0, so Read finds no overlap in
// it and goes to the inner device, while the consumer still meets the block in its turn.
void StorageDevCache::ReadAhead()
{
    uint64_t start = 0;
    while (innerSectorCount != 0 && !stopFlag) {
        while (filledCount >= kCacheRingBlocks && !stopFlag) WaitForSingleObject(freeEvent, INFINITE);
        if (stopFlag) break;
        CacheBlock& slot = blocks[writeIndex];
        uint64_t count = 0;
        if (!slot.buffer || !ReadInnerInBatches(slot.buffer, start, kCacheBlockSectors, &count)) {
            if (slot.buffer) memset(slot.buffer, 0, kCacheBlockBytes);
            count = 0;
        }
        slot.firstSector = start;
        slot.sectorCount = count;
        writeIndex = (writeIndex + 1) % kCacheRingBlocks;
        // The count rises only after firstSector and sectorCount are written, and Read looks only
        // at the first filledCount blocks from readIndex on.
        InterlockedIncrement(&filledCount);
        SetEvent(filledEvent);
        start += kCacheBlockSectors;
        // With blocks of 256 sectors on a 1000-sector device, blocks start at 0, 256, 512 and 768;
        // the last is clipped to 232 sectors, and the next start, 1024, ends the loop.
        if (start >= innerSectorCount) break;
    }
    // Tells WaitForBlock that no more blocks will come; the SetEvent that follows wakes a waiter
    // so it sees this.
    readerDone = true;
    SetEvent(filledEvent);
}

bool StorageDevCache::ReadInnerInBatches(void* buffer, uint64_t first, uint64_t count,
                                         uint64_t* outCount)
{
    // Clips the request to the device. For example, first 900 with count 256 on a 1000-sector
    // device reads 100 sectors. A start at or past the end reads nothing and succeeds with
    // *outCount 0.
    if (first >= innerSectorCount) count = 0;
    else if (count > innerSectorCount - first) count = innerSectorCount - first;
    uint64_t done = 0;
    while (done < count) {
        // Reads in batches of at most kCacheBatchSectors and takes readLock for each one, so a
        // consumer's Read can reach the inner device between batches.
        uint64_t batch = kCacheBatchSectors;
        if (batch > count - done) batch = count - done;
        EnterCriticalSection(&readLock);
        bool ok = inner->Read(static_cast<char*>(buffer) + done * kSectorSize, first + done, batch);
        LeaveCriticalSection(&readLock);
        if (!ok) {
            LogLevel3A("batch_read_sector start %I64d, count: %I64d", first + done, batch);
            return false;
        }
        done += batch;
    }
    *outCount = count;
    return true;
}

bool StorageDevCache::Read(void* buffer, uint64_t first, uint64_t count)
{
    // Only the filled blocks (from readIndex on) are looked at: a slot the
    // reader is filling, or one released long ago, is never copied from.
    if (count == 0) return true;
    // A snapshot of the count: blocks the reader publishes during the loop are not looked at.
    const long filled = filledCount;
    uint64_t covered = 0;
    int slot = readIndex;
    // The blocks hold disjoint ranges, so covered reaching count means every requested sector was
    // copied. Otherwise the whole range is read again from the inner device below, overwriting
    // what was copied.
    for (long visited = 0; visited < filled && count != 0; ++visited) {
        const CacheBlock& b = blocks[slot];
        uint64_t start, n;
        OverlapSectorRanges(first, count, b.firstSector, b.sectorCount, &start, &n);
        if (n != 0) {
            // Example: a request for first 300, count 100, checked against a block at 256 that
            // holds 256 sectors. The overlap is start 300, n 100, copied from the block's sector
            // 44 into the buffer's sector 0.
            memcpy(static_cast<char*>(buffer) + (start - first) * kSectorSize,
                   static_cast<const char*>(b.buffer) + (start - b.firstSector) * kSectorSize,
                   n * kSectorSize);
            covered += n;
            if (covered >= count) return true;
        }
        slot = (slot + 1) % kCacheRingBlocks;
    }
    EnterCriticalSection(&readLock);
    bool ok = inner->Read(buffer, first, count);
    LeaveCriticalSection(&readLock);
    return ok;
}

// Polls at most every 100 ms. It answers true as soon as a block is filled. Once the reader has
// ended, it answers true only while filled blocks remain, and false when the ring is empty.
bool StorageDevCache::WaitForBlock()
{
    for (;;) {
        if (filledCount >= 1) return true;
        if (readerDone) return filledCount >= 1;
        WaitForSingleObject(filledEvent, 100);
    }
}

// Gives the oldest block back: readIndex moves on, the count drops, and a reader waiting for room
// is woken. It expects a filled block, as a true answer from WaitForBlock promises.
void StorageDevCache::ReleaseBlock()
{
    readIndex = (readIndex + 1) % kCacheRingBlocks;
    InterlockedDecrement(&filledCount);
    SetEvent(freeEvent);
}
