// The signature search: which analyser sees which sector, in what order, and
// what becomes of accepted, rejected and measured starts.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/scan/IntelligentSearchController.h"
#include "engine/scan/RawSearchController.h"
#include "tests/engine/scan/ScanTestSupport.h"

namespace {

using K = AnalyserKind;

// A search over scripted analysers and an in-memory device of `sectors`.
class RawSearchTest : public ::testing::Test {
protected:
    RawSearchTest() : dev(std::vector<uint8_t>(64 * kSectorSize, 0)) { GetAnalyserRegistry().Clear(); }

    ScriptedAnalyser* Add(K kind, int32_t id, const std::string& name)
    {
        auto* a = new ScriptedAnalyser(kind, id, &log);
        a->name = name;
        GetAnalyserRegistry().Append(a);
        return a;
    }
    void Put(uint64_t sector, const std::string& bytes, size_t at = 0)
    {
        memcpy(&dev.bytes[sector * kSectorSize + at], bytes.data(), bytes.size());
    }
    void Scan()
    {
        raw.SetRawFileSet(&set);
        raw.SetDevice(&dev);
        raw.BuildSignatureLists();
        raw.ProcessBlock(0, dev.GetSectorCount(), &stats);
    }
    CRawFileInfo* At(uint64_t sector) { return set.Find(sector); }

    SettingsGuard guard;
    MemoryDevice dev;
    RawFileInfoSet set;
    CRAWSearchController raw;
    SearchStatistics stats;
    std::vector<std::string> log;
};

TEST_F(RawSearchTest, LongerPatternsOfAKeyAreAskedFirstAndTheFirstAcceptWins)
{
    Add(K::kCRW, 15, "crw");
    Add(K::kTIF, 59, "tif");
    Add(K::kTiffFiles, 70, "dng")->accept = [](const uint8_t*, CRawFileInfo*) { return 0; };
    Add(K::kTiffFiles, 69, "cr2");
    Put(1, std::string("II*\0\x10", 5));  // CR2 header: the 5-byte pattern first, and it accepts
    Put(2, std::string("II*\0\x08", 5));  // the 4-byte ones (either order), then "II"
    Put(3, std::string("II\x1A\0", 4));   // only "II" accepts
    Scan();
    ASSERT_EQ(set.Size(), 3u);
    EXPECT_EQ(At(1)->GetAnalyserTypeId(), 69);
    EXPECT_EQ(At(2)->GetAnalyserTypeId(), 59);  // "tif" accepts plain TIFF headers
    EXPECT_EQ(At(3)->GetAnalyserTypeId(), 15);
    // Sector 1: the CR2 pattern only. Sector 2: the CR2 pattern again (its
    // Check rejects), then the 4-byte entries, the camera-raw ones first.
    // Sector 3: every entry of the key, the 2-byte one last.
    EXPECT_EQ(log, (std::vector<std::string>{"cr2", "cr2", "dng", "tif", "cr2", "dng", "tif", "crw"}));
}

TEST_F(RawSearchTest, CameraRawObjectsAreAskedBeforeThePlainTiffWhateverTheSelectionOrder)
{
    // Entries of one key and length stand in registry order, except that the
    // plain TIFF analyser comes after the camera-raw objects: the same
    // selection always asks in the same order.
    const std::vector<std::vector<std::string>> orders = {
        {"tif", "dng", "arw", "sr2"}, {"sr2", "tif", "arw", "dng"}, {"arw", "dng", "sr2", "tif"}};
    const std::map<std::string, std::pair<K, int32_t>> classes = {
        {"tif", {K::kTIF, 59}}, {"dng", {K::kTiffFiles, 70}}, {"arw", {K::kTiffFiles, 71}},
        {"sr2", {K::kTiffFiles, 72}}};
    for (const std::vector<std::string>& order : orders) {
        GetAnalyserRegistry().Clear();
        log.clear();
        for (const std::string& name : order)
            Add(classes.at(name).first, classes.at(name).second, name)->accept =
                [](const uint8_t*, CRawFileInfo*) { return 0; };
        Put(1, std::string("II*\0\x08", 5));
        Scan();
        std::vector<std::string> expected;
        for (const std::string& name : order)
            if (name != "tif") expected.push_back(name);
        expected.push_back("tif");
        EXPECT_EQ(log, expected) << order[0];
    }
}

TEST_F(RawSearchTest, SizesPastTheDeviceEndAreCutThere)
{
    // The device has 64 sectors; every file starts at sector 60, 2048 bytes
    // before its end. Sizes come from Check (a header field) or from the walk.
    struct Case {
        const char* what;
        bool fromCheck;
        uint64_t stored, kept;
    };
    const Case cases[] = {
        {"header field past the end", true, 1u << 20, 2048},
        {"walk past the end", false, 2050, 2048},
        {"walk ending at the end", false, 2048, 2048},
        {"walk ending inside the last sector", false, 2000, 2000},
        {"a 2^63 header field", true, uint64_t(1) << 63, 2048},
        {"the largest size there is", false, ~uint64_t(0), 2048},
    };
    Put(60, "BM");
    for (const Case& c : cases) {
        GetAnalyserRegistry().Clear();
        ScriptedAnalyser* bmp = Add(K::kBMP, 8, "bmp");
        if (c.fromCheck)
            bmp->accept = [&](const uint8_t*, CRawFileInfo* r) {
                r->SetSize(c.stored);
                return 1;
            };
        else
            bmp->size = [&](CRawFileInfo* r, IStorageDev*) {
                r->SetSize(c.stored);
                return 1;
            };
        RawFileInfoSet files;
        raw.SetRawFileSet(&files);
        raw.SetDevice(&dev);
        raw.BuildSignatureLists();
        raw.ProcessBlock(0, dev.GetSectorCount(), nullptr);
        ASSERT_NE(files.Find(60), nullptr) << c.what;
        EXPECT_EQ(files.Find(60)->GetSize(), c.kept) << c.what;
    }
}

TEST_F(RawSearchTest, RejectingAnalysersLeadOnToShorterPatternsThenToTheOffsetList)
{
    ScriptedAnalyser* tif = Add(K::kTIF, 59, "tif");
    ScriptedAnalyser* dng = Add(K::kTiffFiles, 70, "dng");
    ScriptedAnalyser* crw = Add(K::kCRW, 15, "crw");
    ScriptedAnalyser* zip = Add(K::kZIP, 67, "zip");
    ScriptedAnalyser* tar = Add(K::kTAR, 58, "tar");
    tif->accept = dng->accept = [](const uint8_t*, CRawFileInfo*) { return 0; };
    crw->accept = [](const uint8_t*, CRawFileInfo*) { return 0; };
    Put(1, std::string("II*\0\x08", 5));
    Put(1, "ustar", 257);                 // all main entries reject: tar is asked
    Put(2, "PK\x03\x04");
    Put(2, "ustar", 257);                 // zip accepts: tar is not asked
    Put(3, "xy");
    Put(3, "ustar", 257);                 // no main entry has this key: tar is asked
    Scan();
    ASSERT_EQ(set.Size(), 3u);
    EXPECT_EQ(At(1)->GetAnalyserTypeId(), 58);
    EXPECT_EQ(At(2)->GetAnalyserTypeId(), 67);
    EXPECT_EQ(At(3)->GetAnalyserTypeId(), 58);
    EXPECT_EQ(tif->checks, 1);
    EXPECT_EQ(dng->checks, 1);
    EXPECT_EQ(crw->checks, 1);
    EXPECT_EQ(zip->checks, 1);
    EXPECT_EQ(tar->checks, 2);
}

TEST_F(RawSearchTest, ZeroStartsAreSkippedAndEverySectorStartIsTested)
{
    ScriptedAnalyser* ico = Add(K::kICO, 31, "ico");
    ScriptedAnalyser* mp4 = Add(K::kMP4, 41, "mp4");
    ScriptedAnalyser* jpg = Add(K::kJPG, 32, "jpg");
    jpg->size = [](CRawFileInfo* r, IStorageDev*) {
        r->SetSize(10 * kSectorSize);  // covers the next sector too
        return 1;
    };
    Put(0, std::string("\0\0\0\0", 4));  // never offered, although 00 00 patterns exist
    Put(4, std::string("\0\0\0\x18", 4));  // a box size passes the zero test
    Put(10, "\xFF\xD8\xFF\xE0");
    Put(11, "\xFF\xD8\xFF\xE1");
    Scan();
    EXPECT_EQ(ico->checks, 2);  // sector 4 only, once per pattern
    EXPECT_EQ(mp4->checks, 1);
    ASSERT_EQ(set.Size(), 3u);
    EXPECT_EQ(At(4)->GetAnalyserTypeId(), 41);
    EXPECT_EQ(At(10)->GetSize(), 10 * kSectorSize);
    EXPECT_NE(At(11), nullptr);  // inside the first file, still a record of its own
    EXPECT_EQ(stats.counters[SearchStatistics::kFilesIdentified], 3u);
    EXPECT_EQ(stats.counters[SearchStatistics::kTotalFilesFound], 3u);
}

TEST_F(RawSearchTest, ThePendingRecordCarriesWhatRejectingChecksWrote)
{
    ScriptedAnalyser* gif = Add(K::kGIF, 27, "gif");
    ScriptedAnalyser* png = Add(K::kPNG, 46, "png");
    gif->accept = [](const uint8_t*, CRawFileInfo* r) {
        r->SetFileType(99);
        r->SetSize(1234);
        return 0;
    };
    Put(3, "GIF89a");
    Put(7, "\x89PNG\r\n\x1A\n");
    Scan();
    ASSERT_EQ(set.Size(), 1u);
    CRawFileInfo* r = At(7);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetFileType(), 99);  // the PNG check wrote none
    EXPECT_EQ(r->GetSize(), 1234u);
    EXPECT_EQ(png->sizes, 0);  // a size is already there: no walk
    EXPECT_EQ(r->GetAnalyser(), png);
}

TEST_F(RawSearchTest, AWalkThatThrowsLeavesNoRecordAndTheSearchGoesOn)
{
    ScriptedAnalyser* jpg = Add(K::kJPG, 32, "jpg");
    jpg->size = [](CRawFileInfo* r, IStorageDev*) -> int {
        if (r->GetStartSector() == 2) throw std::runtime_error("damaged");
        r->SetSize(512);
        return 1;
    };
    Put(2, "\xFF\xD8\xFF\xDB");
    Put(5, "\xFF\xD8\xFF\xDB");
    Scan();
    ASSERT_EQ(set.Size(), 1u);
    EXPECT_EQ(At(2), nullptr);  // no size: freed at once
    EXPECT_EQ(At(5)->GetSize(), 512u);
}

TEST_F(RawSearchTest, NothingRegisteredOrNothingMatchingMakesNoRecord)
{
    Put(3, "\xFF\xD8\xFF\xDB");
    Scan();  // empty registry
    EXPECT_EQ(set.Size(), 0u);
    Add(K::kPNG, 46, "png");
    Scan();
    EXPECT_EQ(set.Size(), 0u);
    raw.ProcessBlock(0, 0, &stats);
    EXPECT_EQ(stats.counters[SearchStatistics::kFilesIdentified], 0u);
}

// Through the full scan the search reads the cache's current block in place;
// it finds the same starts as over the device directly, on every block.
TEST(RawSearchScan, TheFullScanRoadFindsStartsInEveryBlock)
{
    SettingsGuard guard;
    GetSearchSettings().selectedTypeIds = {32};
    const uint64_t sectors = 6144 * 2 + 5;
    MemoryDevice dev(std::vector<uint8_t>(sectors * kSectorSize, 0));
    std::vector<uint64_t> starts = {0, 6143, 6144, 12290, sectors - 1};
    const std::vector<uint8_t> jpeg = BuildJpeg(JpegLayout());
    for (uint64_t s : starts) memcpy(&dev.bytes[s * kSectorSize], jpeg.data(), jpeg.size());

    RawFileInfoSet set;
    CRAWSearchController raw;
    CIntelligentSearchController scan;
    scan.SetDisk(&dev);
    scan.AddController(&raw);
    ControllerList controllers{&raw};
    SetRawFileSetOnControllers(controllers, &set);  // as the drive page does
    ASSERT_EQ(scan.Run(nullptr), 1);
    ASSERT_EQ(set.Size(), starts.size());
    for (uint64_t s : starts) {
        CRawFileInfo* r = set.Find(s);
        ASSERT_NE(r, nullptr) << s;
        EXPECT_EQ(r->GetSize(), jpeg.size()) << s;
        EXPECT_EQ(r->GetFileType(), 32);
    }
    EXPECT_EQ(scan.Statistics().counters[SearchStatistics::kFilesIdentified], starts.size());
}


// One unreadable batch must not hide the rest of its block: the cache keeps
// the batches it could read and the search still finds the files in them.
TEST(RawSearchScan, ABlockWithAnUnreadableBatchIsStillSearched)
{
    SettingsGuard guard;
    GetSearchSettings().selectedTypeIds = {32};
    const uint64_t sectors = 6144;
    MemoryDevice dev(std::vector<uint8_t>(sectors * kSectorSize, 0));
    const std::vector<uint8_t> jpeg = BuildJpeg(JpegLayout());
    for (uint64_t s : {100, 5000}) memcpy(&dev.bytes[s * kSectorSize], jpeg.data(), jpeg.size());
    dev.failWhen = [](uint64_t first, uint64_t count) { return first <= 3000 && 3000 < first + count; };

    RawFileInfoSet set;
    ASSERT_EQ(RunRawScan(dev, set), 1);
    ASSERT_EQ(set.Size(), 2u);
    ASSERT_NE(set.Find(100), nullptr);
    ASSERT_NE(set.Find(5000), nullptr);
    EXPECT_EQ(set.Find(5000)->GetSize(), jpeg.size());
}

}  // namespace
