/*
 * Runs the partition scan over NTFS fixture images and checks both what it places and what it can
 * read back. The first test scans each image whole and takes the single NTFS partition chosen for
 * disk 0. It checks that partition's start, cluster size, evidence bits, size and confirmed-file
 * count, then builds its folder tree and compares chosen files byte for byte with their originals,
 * read through their runs. The second test feeds one image to a fresh search controller in blocks
 * of several sizes. It requires the same record runs, MFT holder positions and candidate count
 * each time, so a record split across two blocks must be rejoined.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/model/FileNode.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsSearchController.h"
#include "tests/common/FileBytes.h"
#include "tests/common/FoundPartitionScan.h"
#include "tests/common/TestPaths.h"
#include "tests/engine/fat/FatTestSupport.h"

using fattest::Flatten;
using fattest::Narrow;
using fattest::ReadThroughRuns;

namespace {

using SettingsRestore = FoundScanSettingsRestore;
using Scan = FoundPartitionScan;

// Lets unique_ptr free a whole tree through FreeFileTree instead of delete, so a failing ASSERT
// that leaves the loop body early still frees it.
struct TreeDeleter {
    void operator()(CFileNode* root) const { FreeFileTree(root); }
};

}  // namespace

TEST(NtfsSearch, VolumesFoundAtTheirStartWithTheirFiles)
{
    SettingsRestore restore;
    struct Case {
        const char* image;
        uint64_t start;
        int32_t flags;
        uint64_t sectors;
        // Empty files means the image is checked only by its three root pictures, as the branch
        // below does.
        std::vector<std::pair<std::wstring, std::string>> files;  // path, original under found/
    };
    // Both boot sectors, and the head of $MFT and $MFTMirr records seen at
    // the MFT and again at the mirror.
    const int32_t boot = kNtfsBootAtStart | kNtfsBackupAtEnd | kNtfsMftAndMirrorAgree;
    // Two folders with two files each, and each file's original under found/ that its runs must
    // reproduce exactly.
    const std::vector<std::pair<std::wstring, std::string>> folders = {
        {L"Photos/IMG_0001.JPG", "IMG_0001.JPG"}, {L"Photos/IMG_0003.JPG", "IMG_0003.JPG"},
        {L"Docs/NOTE2.TXT", "NOTE2.TXT"}, {L"Docs/NOTE4.TXT", "NOTE4.TXT"}};
    const Case cases[] = {
        {"ntfs.img", 0, boot, 32760, {}},
        // The table says 2048, the volume lies at 2051.
        {"ntfs-shifted.img", 2051, boot, 24568, folders},
        // Both boot sectors zeroed: placed by its $MFT head (seen at the MFT
        // and at the mirror), sized by its $Bitmap (2,048 clusters).
        {"lost-table.img", 2048, kNtfsMftAndMirrorAgree, 16384, folders},
    };
    for (const Case& k : cases) {
        Scan scan(ReadWholeFile(testpaths::FixtureA(k.image)));
        scan.Run();
        CSearchedNTFSPartitionInfo* c = nullptr;
        // The ASSERT inside the loop fails on a second chosen partition, so after the loop c is
        // null or the single one.
        for (CSearchedPartitionInfo* p : scan.Chosen(0)) {
            ASSERT_EQ(nullptr, c) << k.image << ": one NTFS partition";
            c = static_cast<CSearchedNTFSPartitionInfo*>(p);
        }
        ASSERT_NE(nullptr, c) << k.image;
        EXPECT_EQ(0, c->GetKindCode());
        EXPECT_EQ(3, c->kind);
        EXPECT_EQ(k.start, c->firstSector) << k.image;
        EXPECT_EQ(8, c->sectorsPerCluster) << k.image << ": fsstat's 4096-byte clusters";
        // Only the low four bits of evidenceFlags are compared, so bits above them may differ
        // without failing.
        EXPECT_EQ(k.flags, c->evidenceFlags & 0xF) << k.image;
        EXPECT_EQ(k.sectors, c->sectorCount) << k.image;
        EXPECT_EQ(3u, c->confirmedFiles) << k.image << ": the photos' records point at carved photos";
        std::unique_ptr<CFileNode, TreeDeleter> root(
            scan.ntfs.BuildTree(c, &scan.device, 0, nullptr, nullptr, nullptr));
        ASSERT_TRUE(root) << k.image;
        auto paths = Flatten(root.get());
        std::set<std::wstring> files;
        for (auto& [path, node] : paths)
            if (!node->IsFolder() && path.find(L"/JPG/FILE") == std::wstring::npos) files.insert(path);
        if (k.files.empty()) {
            // ntfs.img: the three pictures in the root.
            EXPECT_EQ((std::set<std::wstring>{L"IMG_0001.JPG", L"IMG_0002.JPG", L"IMG_0003.JPG"}), files);
            continue;
        }
        // Seven files are counted, but only the four in folders are compared by content.
        EXPECT_EQ(7u, files.size()) << k.image;
        for (auto& [path, original] : k.files) {
            ASSERT_TRUE(paths.count(path)) << Narrow(path);
            EXPECT_EQ(ReadWholeFile(testpaths::FixtureA("found/" + original)),
                      ReadThroughRuns(scan.device, paths[path]))
                << Narrow(path);
        }
    }
}

TEST(NtfsSearch, RecordsCutByBlockEndsAreJoined)
{
    SettingsRestore restore;
    const std::vector<uint8_t> image = ReadWholeFile(testpaths::FixtureA("ntfs-shifted.img"));
    struct Result {
        std::vector<std::pair<uint64_t, uint64_t>> runs;
        std::vector<int64_t> holders;
        size_t candidates;
    };
    // Each call uses a new device and controller, so no state carries over between block sizes.
    // Blocks are consecutive and the last is cut to what remains: 12 sectors in blocks of 5 are
    // sent as 0+5, 5+5 and 10+2.
    auto scanWith = [&](uint64_t block) {
        MemoryDevice device(image);
        CNTFSSearchController ntfs;
        ntfs.SetDevice(&device);
        ntfs.Prepare();
        for (uint64_t first = 0; first < device.GetSectorCount(); first += block)
            ntfs.ProcessBlock(first, std::min(block, device.GetSectorCount() - first), nullptr);
        Result r;
        for (const FileRecordRun& run : ntfs.RecordRuns()) r.runs.push_back({run.firstSector, run.recordCount});
        for (auto& h : ntfs.MftHolders()) r.holders.push_back(h->Position());
        r.candidates = ntfs.Keeper().Candidates().size();
        return r;
    };
    // 6144-sector blocks give the reference result; sizes 3, 5 and 1 put block ends at many more
    // places inside records.
    const Result whole = scanWith(6144);
    // Without these checks, a scan that found nothing at every block size would still pass.
    ASSERT_FALSE(whole.runs.empty());
    ASSERT_FALSE(whole.holders.empty());
    for (uint64_t block : {3, 5, 1}) {
        const Result cut = scanWith(block);
        EXPECT_EQ(whole.runs, cut.runs) << block;
        EXPECT_EQ(whole.holders, cut.holders) << block;
        EXPECT_EQ(whole.candidates, cut.candidates) << block;
    }
}
