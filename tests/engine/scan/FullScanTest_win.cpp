/*
 * Checks a full-device scan on fixture disk images. Each test gives the scan a disk or a window of
 * one, adds RecordingController instances that log their calls to a shared journal, runs it and
 * then checks the blocks seen, the journal order, what the callback got and the return value.
 * Blocks are 6144 sectors, so block i starts at sector i * 6144. The tests cover cancelling,
 * controllers throwing inside and outside ProcessBlock, a quit message waiting on the calling
 * thread, and which controller BuildTree goes to for a partition's kind.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "engine/core/SearchedPartitionInfo.h"
#include "engine/devices/DiskDev.h"
#include "engine/devices/PartitionDevice.h"
#include "engine/scan/IntelligentSearchController.h"
#include "tests/common/FileBytes.h"
#include "tests/common/RecordingController.h"
#include "tests/common/TestPaths.h"

namespace {

// Keeps every report the scan makes so tests can check it afterwards; IsCancelled returns the
// `cancelled` field, so setting it to 1 before Run asks the scan to stop.
class RecordingCallback : public IIntelligentSearchCallback {
public:
    void Progress(uint64_t i) override { progress.push_back(i); }
    void SetRange(uint64_t f, uint64_t l) override
    {
        rangeFirst = f;
        rangeLast = l;
        ++ranges;
    }
    int IsCancelled() override { return cancelled; }
    void PumpMessages() override { ++pumps; }
    void GetStatistics(SearchStatistics* out) override { *out = last; }
    void SetStatistics(const SearchStatistics* s) override { last = *s; }

    std::vector<uint64_t> progress;
    // The range fields start at 99, a value no scan here reports, so a test can tell whether
    // SetRange was ever called.
    uint64_t rangeFirst = 99, rangeLast = 99;
    int ranges = 0, pumps = 0, cancelled = 0;
    SearchStatistics last;
};

// Runs the scan with no window, failing instead of hanging when Run does not
// come back.
int RunWithTimeout(CIntelligentSearchController& scan, IIntelligentSearchCallback* cb)
{
    // Run goes on its own thread so wait_for can bound it; the process aborts on timeout because
    // destroying this future would block until the hung Run returned.
    auto result = std::async(std::launch::async, [&] { return scan.Run(cb); });
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "Run did not return";
        std::abort();
    }
    return result.get();
}

struct Fixture {
    CDiskDev disk{testpaths::FixtureW("random-6145.img").c_str()};
    // The image's bytes, compared with what a controller read through the device, from offset 0.
    std::vector<uint8_t> file = ReadWholeFile(testpaths::FixtureA("random-6145.img"));
    Fixture() { disk.GetSectorCount(); }
};

}  // namespace

TEST(FullScan, BlocksOfAFixtureImage)
{
    Fixture fx;
    // 6145 sectors split into a full block of 6144 and a last block of 1; 6144 sectors make
    // exactly one block; 0 sectors make no block, yet Run must still return 1 and end each
    // controller.
    struct Case {
        uint64_t sectors;
        std::vector<uint64_t> counts;
    } cases[] = {
        {6145, {6144, 1}},
        {6144, {6144}},
        {0, {}},
    };
    for (const Case& c : cases) {
        CPartitionDevice window(&fx.disk, 0, c.sectors);
        std::vector<std::string> journal;
        RecordingController rec(&journal, "rec");
        rec.keepBytes = true;
        RecordingCallback cb;
        CIntelligentSearchController scan;
        scan.SetDisk(&window);
        scan.AddController(&rec);
        ASSERT_EQ(1, RunWithTimeout(scan, &cb));
        EXPECT_TRUE(scan.IsDone());

        EXPECT_EQ(0u, cb.rangeFirst);
        // SetRange goes from 0 to the block count, so 6145 sectors give a range of 0 to 2.
        EXPECT_EQ(c.counts.size(), cb.rangeLast) << c.sectors;
        ASSERT_EQ(c.counts.size(), rec.blocks.size()) << c.sectors;
        for (size_t i = 0; i < c.counts.size(); ++i) {
            EXPECT_EQ(i * 6144, rec.blocks[i].first);
            EXPECT_EQ(c.counts[i], rec.blocks[i].count);
        }
        EXPECT_EQ(6144u, rec.blockSectors);
        EXPECT_EQ(4, rec.deviceKind) << "controllers read through the cache";
        EXPECT_TRUE(rec.readsOk);
        EXPECT_TRUE(std::equal(rec.bytes.begin(), rec.bytes.end(), fx.file.begin()));
        // The last partial block is read only as far as the window ends, so 6145 sectors give 6145
        // * kSectorSize bytes, not two whole blocks.
        EXPECT_EQ(c.sectors * kSectorSize, rec.bytes.size());
        EXPECT_EQ("rec EndSearch", journal.back());
        EXPECT_EQ(c.counts.size(), cb.progress.size());
        // The last SetStatistics call carries the number of blocks done in counter 7.
        EXPECT_EQ(c.counts.size(), cb.last.counters[7]);
    }
}

TEST(FullScan, CancelBeforeTheFirstBlockStillEndsEveryController)
{
    Fixture fx;
    std::vector<std::string> journal;
    RecordingController a(&journal, "a"), b(&journal, "b");
    RecordingCallback cb;
    cb.cancelled = 1;
    CIntelligentSearchController scan;
    scan.SetDisk(&fx.disk);
    scan.AddController(&a);
    scan.AddController(&b);
    ASSERT_EQ(1, RunWithTimeout(scan, &cb));
    // Cancelled before the first block: each controller still gets SetDevice, SetBlockSectors and
    // Prepare in list order, then EndSearch, but no ProcessBlock.
    EXPECT_EQ((std::vector<std::string>{"a SetDevice", "b SetDevice", "a SetBlockSectors",
                                        "b SetBlockSectors", "a Prepare", "b Prepare",
                                        "a EndSearch", "b EndSearch"}),
              journal);
}

TEST(FullScan, AThrowingControllerHidesTheBlockFromTheOnesAfterIt)
{
    CDiskDev disk(testpaths::FixtureW("fat32.img").c_str());
    disk.GetSectorCount();  // 131072 sectors: 22 blocks
    std::vector<std::string> journal;
    RecordingController fat(&journal, "fat"), ntfs(&journal, "ntfs"), raw(&journal, "raw");
    ntfs.throwOnBlock = 5;
    CIntelligentSearchController scan;
    scan.SetDisk(&disk);
    scan.AddController(&fat);
    scan.AddController(&ntfs);
    scan.AddController(&raw);
    ASSERT_EQ(1, RunWithTimeout(scan, nullptr));  // no callback: no reporting

    auto saw = [](const RecordingController& c, uint64_t block) {
        for (auto& b : c.blocks)
            if (b.first == block * 6144) return true;
        return false;
    };
    EXPECT_EQ(22u, fat.blocks.size());
    EXPECT_EQ(22u, ntfs.blocks.size());
    // ntfs throws on block 5 after recording it, so fat and ntfs keep all 22 blocks while raw,
    // after it in the list, misses only block 5.
    EXPECT_EQ(21u, raw.blocks.size());
    EXPECT_TRUE(saw(fat, 5));
    EXPECT_TRUE(saw(ntfs, 5));
    EXPECT_FALSE(saw(raw, 5));
    EXPECT_TRUE(saw(raw, 4));
    EXPECT_TRUE(saw(raw, 6));
    // Within a block the order is the list order.
    auto at = [&](const std::string& s) { return std::find(journal.begin(), journal.end(), s) - journal.begin(); };
    EXPECT_LT(at("fat ProcessBlock 6"), at("ntfs ProcessBlock 6"));
    EXPECT_LT(at("ntfs ProcessBlock 6"), at("raw ProcessBlock 6"));
}

TEST(FullScan, RunKeepsAQuitMessageAndReturnsAfterTheWorker)
{
    // The caller's thread has a quit message waiting: Run must still wait
    // for the worker, and leave the quit message for the caller's loop.
    Fixture fx;
    std::vector<std::string> journal;
    RecordingController rec(&journal, "rec");
    CIntelligentSearchController scan;
    scan.SetDisk(&fx.disk);
    scan.AddController(&rec);
    // WM_QUIT is posted to the same thread that then calls Run, so PeekMessageW afterwards shows
    // whether Run left it in the queue with its wParam of 7.
    auto result = std::async(std::launch::async, [&] {
        PostQuitMessage(7);
        int r = scan.Run(nullptr);
        MSG msg;
        bool quitKept = PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && msg.wParam == 7;
        return std::make_pair(r, quitKept);
    });
    ASSERT_EQ(std::future_status::ready, result.wait_for(std::chrono::seconds(30)));
    auto r = result.get();
    EXPECT_EQ(1, r.first);
    EXPECT_TRUE(r.second);
    EXPECT_TRUE(scan.IsDone());
    EXPECT_EQ("rec EndSearch", journal.back());
    // The 6145-sector fixture gives two blocks: 6144 sectors and 1 sector.
    EXPECT_EQ(2u, rec.blocks.size());
}

TEST(FullScan, BuildTreeGoesToTheFirstControllerOfTheKind)
{
    std::vector<std::string> journal;
    RecordingController ntfs(&journal, "ntfs"), fat(&journal, "fat");
    ntfs.kinds = {3};
    fat.kinds = {0, 1, 2};
    ControllerList list{&ntfs, &fat};
    CSearchedPartitionInfo fat32;
    fat32.kind = 2;
    // ntfs comes first in the list but only has kind 3, so a kind-2 partition goes to fat.
    BuildTreeWithMatchingController(list, &fat32, nullptr, 0, nullptr);
    EXPECT_EQ((std::vector<std::string>{"fat BuildTree"}), journal);
    CSearchedPartitionInfo exfat;
    exfat.kind = 8;
    // Kind 8 matches no controller: the call returns nullptr and the journal keeps its one entry.
    EXPECT_EQ(nullptr, BuildTreeWithMatchingController(list, &exfat, nullptr, 0, nullptr));
    EXPECT_EQ(1u, journal.size());
}

namespace {
// Throws from the slots outside ProcessBlock.
class FailingController : public RecordingController {
public:
    using RecordingController::RecordingController;
    // Each override records its call before throwing, so the journal still shows the slot was
    // reached.
    void Prepare() override
    {
        RecordingController::Prepare();
        throw std::bad_alloc();
    }
    void EndSearch() override
    {
        RecordingController::EndSearch();
        throw std::runtime_error("scoring failed");
    }
};
}  // namespace

TEST(FullScan, AControllerFailingOutsideProcessBlockDoesNotEndTheScan)
{
    Fixture fx;
    std::vector<std::string> journal;
    FailingController bad(&journal, "bad");
    RecordingController good(&journal, "good");
    CIntelligentSearchController scan;
    scan.SetDisk(&fx.disk);
    scan.AddController(&bad);
    scan.AddController(&good);
    ASSERT_EQ(1, RunWithTimeout(scan, nullptr));
    EXPECT_TRUE(scan.IsDone());
    // bad throwing from Prepare and EndSearch does not stop good from getting both blocks and
    // ending last.
    EXPECT_EQ(2u, good.blocks.size());
    EXPECT_EQ("good EndSearch", journal.back());
}
