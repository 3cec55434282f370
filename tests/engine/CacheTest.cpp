/*
 * Tests StorageDevCache, which reads its inner device ahead into a ring of fixed-size blocks. The
 * caller takes those blocks in order with WaitForBlock, reads one through CurrentBlock and gives
 * it back with ReleaseBlock, while Read serves sector requests from filled blocks or passes them
 * to the inner device. The inner device is an image opened by CDiskDev or a MemoryDevice, whose
 * recorded calls show every batch the background reader asked for and whose sectors start with
 * their own sector number. WaitUntil and short sleeps give that reader time before the test looks
 * at its progress.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "engine/devices/DiskDev.h"
#include "engine/devices/StorageDevCache.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MemoryDevice.h"
#include "tests/common/TestPaths.h"
#include "tests/common/WaitUntil.h"

namespace {

// Counts the recorded inner reads whose first sector lies in [from, to), so all batches of one
// block can be counted whatever order they came in.
size_t CountCalls(MemoryDevice& dev, uint64_t from, uint64_t to)
{
    size_t n = 0;
    for (const ReadCall& c : dev.Calls())
        if (c.first >= from && c.first < to) ++n;
    return n;
}

}  // namespace

TEST(StorageDevCache, EveryBlockEqualsTheImage)
{
    for (const char* name : {"random.img", "random-6145.img", "fat32.img"}) {
        std::vector<uint8_t> file = ReadWholeFile(testpaths::FixtureA(name));
        CDiskDev disk(testpaths::FixtureW(name).c_str());
        const uint64_t sectors = disk.GetSectorCount();
        ASSERT_EQ(file.size() / kSectorSize, sectors);
        StorageDevCache cache(&disk);
        EXPECT_EQ(4, cache.GetKind());
        EXPECT_EQ(sectors, cache.GetSectorCount());

        std::vector<uint8_t> viaBlocks, viaRead(file.size());
        // Rounds up so a trailing partial block counts: 10000 sectors in 6144-sector blocks make 2
        // blocks.
        const uint64_t blocks = (sectors + kCacheBlockSectors - 1) / kCacheBlockSectors;
        for (uint64_t i = 0; i < blocks; ++i) {
            ASSERT_TRUE(cache.WaitForBlock()) << name << " block " << i;
            const CacheBlock& b = cache.CurrentBlock();
            ASSERT_EQ(i * kCacheBlockSectors, b.firstSector);
            const uint8_t* p = static_cast<const uint8_t*>(b.buffer);
            viaBlocks.insert(viaBlocks.end(), p, p + b.sectorCount * kSectorSize);
            const uint64_t first = i * kCacheBlockSectors;
            // A Read of the same range while the block is held must agree with the block itself;
            // both copies are compared to the file at the end.
            ASSERT_TRUE(cache.Read(&viaRead[first * kSectorSize], first, b.sectorCount));
            cache.ReleaseBlock();
        }
        EXPECT_FALSE(cache.WaitForBlock()) << "no block after the last";
        EXPECT_TRUE(viaBlocks == file) << name;
        EXPECT_TRUE(viaRead == file) << name;
    }
}

TEST(StorageDevCache, LastBlockIsReadInBatchesOf1024)
{
    MemoryDevice dev(10000);
    StorageDevCache cache(&dev);
    ASSERT_TRUE(cache.WaitForBlock());
    // For 10000 sectors the first block takes six 1024-sector batches and the second, 10000 - 6144
    // = 3856 sectors, takes three full batches and one of 784: ten inner reads at multiples of
    // 1024.
    EXPECT_EQ(6144u, cache.CurrentBlock().sectorCount);
    cache.ReleaseBlock();
    ASSERT_TRUE(cache.WaitForBlock());
    EXPECT_EQ(6144u, cache.CurrentBlock().firstSector);
    EXPECT_EQ(3856u, cache.CurrentBlock().sectorCount);
    cache.ReleaseBlock();
    EXPECT_FALSE(cache.WaitForBlock());

    std::vector<ReadCall> calls = dev.Calls();
    ASSERT_EQ(10u, calls.size());
    const uint64_t counts[] = {1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 784};
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(i * 1024, calls[i].first);
        EXPECT_EQ(counts[i], calls[i].count);
    }
}

TEST(StorageDevCache, EmptyDeviceDeliversNothing)
{
    MemoryDevice dev(uint64_t(0));
    StorageDevCache cache(&dev);
    // With zero sectors the reader issues no inner read and fills no block, so the first
    // WaitForBlock already reports the end.
    EXPECT_FALSE(cache.WaitForBlock());
    EXPECT_EQ(0, cache.FilledCount());
    EXPECT_TRUE(dev.Calls().empty());
}

TEST(StorageDevCache, FailingBatchGivesAZeroBlock)
{
    MemoryDevice dev(5 * kCacheBlockSectors);
    const uint64_t b3 = 3 * kCacheBlockSectors;
    int failures = 0;
    // Fails only the first batch starting at offset 2048 or later within block 3, which is the
    // batch at offset 2048; the counter lets a later read of those sectors succeed.
    dev.failWhen = [&](uint64_t first, uint64_t) {
        if (first >= b3 + 2048 && first < b3 + kCacheBlockSectors && failures == 0) {
            ++failures;
            return true;
        }
        return false;
    };
    StorageDevCache cache(&dev);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(cache.WaitForBlock());
        cache.ReleaseBlock();
    }
    ASSERT_TRUE(cache.WaitForBlock());
    const CacheBlock& b = cache.CurrentBlock();
    EXPECT_EQ(b3, b.firstSector);
    // A sectorCount of 0 marks the block as failed, while firstSector and the buffer still come
    // through.
    EXPECT_EQ(0u, b.sectorCount);
    // Zeros in place of the failed batch, the other batches as read.
    const uint8_t* p = static_cast<const uint8_t*>(b.buffer);
    // Steps of 97 sample the whole block, including sectors inside the zeroed span 2048..3071.
    for (uint32_t s = 0; s < kCacheBlockSectors; s += 97) {
        uint64_t v;
        memcpy(&v, p + s * kSectorSize, sizeof v);
        if (s >= 2048 && s < 3072) {
            ASSERT_EQ(0u, v) << s;
        } else {
            ASSERT_EQ(b3 + s, v) << s;
        }
    }

    // The failed block is read from the inner device directly.
    ASSERT_TRUE(WaitUntil([&] { return cache.FilledCount() == 2; }));
    dev.ClearCalls();
    uint64_t sector[64];
    // Sector b3 lies in the failed block, so the request goes to the inner device as one call even
    // though that block is held in memory.
    ASSERT_TRUE(cache.Read(sector, b3, 1));
    EXPECT_EQ(b3, sector[0]);
    ASSERT_EQ(1u, dev.Calls().size());
    EXPECT_EQ(b3, dev.Calls()[0].first);
    cache.ReleaseBlock();
    ASSERT_TRUE(cache.WaitForBlock());
    // Block 4 arrives whole: the failure stays confined to block 3.
    EXPECT_EQ(uint64_t(kCacheBlockSectors), cache.CurrentBlock().sectorCount);
    cache.ReleaseBlock();
}

TEST(StorageDevCache, ReadsFromMemoryOnlyWhenFilledBlocksHoldTheRequest)
{
    MemoryDevice dev(3 * kCacheBlockSectors);
    StorageDevCache cache(&dev);
    ASSERT_TRUE(cache.WaitForBlock());
    ASSERT_TRUE(WaitUntil([&] { return cache.FilledCount() == 3; }));
    dev.ClearCalls();

    std::vector<uint64_t> buf(300 * kSectorSize / 8);
    // Spans block 0 and block 1: one copy, no inner read.
    ASSERT_TRUE(cache.Read(buf.data(), 6000, 300));
    for (uint64_t s = 0; s < 300; ++s) ASSERT_EQ(6000 + s, buf[s * kSectorSize / 8]);
    EXPECT_TRUE(dev.Calls().empty());

    // Reaches beyond the last filled block: the whole request goes inside.
    ASSERT_TRUE(cache.Read(buf.data(), 3 * kCacheBlockSectors - 100, 300));
    ASSERT_EQ(1u, dev.Calls().size());
    EXPECT_EQ(3u * kCacheBlockSectors - 100, dev.Calls()[0].first);
    EXPECT_EQ(300u, dev.Calls()[0].count);
}

TEST(StorageDevCache, FullRingWaitsAndEachReleaseFillsOneBlock)
{
    const uint64_t blocks = 25;
    MemoryDevice dev(blocks * kCacheBlockSectors);
    auto* cache = new StorageDevCache(&dev);
    // Block 0 is never released here, so the ring holds 20 blocks with the held one counted.
    ASSERT_TRUE(WaitUntil([&] { return cache->FilledCount() == 20; }));
    // Time for a read too many, which must not come.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(20, cache->FilledCount());
    EXPECT_EQ(20u * 6, dev.Calls().size()) << "the reader must wait with a full ring";

    const void* firstBuffer = cache->CurrentBlock().buffer;
    cache->ReleaseBlock();
    // One release lets exactly one more block in, which costs six 1024-sector batches.
    ASSERT_TRUE(WaitUntil([&] { return dev.Calls().size() == 21u * 6; }));
    // Time for a read too many, which must not come.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(21u * 6, dev.Calls().size());
    EXPECT_EQ(20, cache->FilledCount());
    // ReleaseBlock alone moves CurrentBlock on to block 1, without a WaitForBlock.
    EXPECT_EQ(1u * kCacheBlockSectors, cache->CurrentBlock().firstSector);
    EXPECT_EQ(6u, CountCalls(dev, 20 * kCacheBlockSectors, 21 * kCacheBlockSectors));
    // The block freed last is filled next (its memory is still in the
    // processor's cache): block 20 lands where block 0 was.
    for (int i = 1; i < 20; ++i) {
        EXPECT_NE(firstBuffer, cache->CurrentBlock().buffer);
        cache->ReleaseBlock();
        ASSERT_TRUE(cache->WaitForBlock());
    }
    EXPECT_EQ(20u * kCacheBlockSectors, cache->CurrentBlock().firstSector);
    EXPECT_EQ(firstBuffer, cache->CurrentBlock().buffer);

    // A cancelled scan destroys the cache with the ring full.
    auto done = std::async(std::launch::async, [cache] { delete cache; });
    EXPECT_EQ(std::future_status::ready, done.wait_for(std::chrono::seconds(10)))
        << "the destructor must end the waiting reader";
}

TEST(StorageDevCache, OverlapOfSectorRanges)
{
    struct Case { uint64_t a, ac, b, bc, start, count; } cases[] = {
        {0, 10, 5, 10, 5, 5},
        {5, 10, 0, 10, 5, 5},
        {0, 10, 10, 10, 10, 0},
        {0, 10, 20, 5, 20, 0},
        {3, 2, 0, 100, 3, 2},
        {0, 100, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        uint64_t s, n;
        // Intersects [a, a+ac) with [b, b+bc) into start s and count n, e.g. [0,10) and [5,15)
        // give start 5, count 5; ranges that only touch, lie apart or have no sectors give 0, and
        // then s is not checked.
        OverlapSectorRanges(c.a, c.ac, c.b, c.bc, &s, &n);
        EXPECT_EQ(c.count, n);
        if (n) {
            EXPECT_EQ(c.start, s);
        }
    }
}
