// The NTFS structure search over fixture disks, driven block by block: the
// candidates it places and judges, and the trees it rebuilds from them,
// against the volume reader's tree of the same volume (itself checked
// against fls); a reformatted volume; copies of records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/RawFileInfoSet.h"
#include "engine/model/DataRunList.h"
#include "engine/model/FileNode.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsFileProperties.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "engine/ntfs/NtfsSearchController.h"
#include "engine/ntfs/NtfsVolumeTreeBuilder.h"
#include "tests/common/FoundPartitionScan.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/ntfs/NtfsTestSupport.h"
#include "tests/engine/ntfs/NtfsTreeTestSupport.h"

namespace {

using namespace ntfstest;

// Prepare, every block of `blockSectors` in order, EndSearch.
void RunSearch(CNTFSSearchController& search, IStorageDev& device, uint64_t blockSectors,
               SearchStatistics* stats = nullptr)
{
    search.SetDevice(&device);
    search.SetBlockSectors(uint32_t(blockSectors));
    search.Prepare();
    const uint64_t total = device.GetSectorCount();
    for (uint64_t first = 0; first < total; first += blockSectors)
        search.ProcessBlock(first, std::min(blockSectors, total - first), stats);
    search.EndSearch();
}

// The search's candidates, handed over once and kept here.
struct Collected {
    std::vector<std::unique_ptr<CSearchedPartitionInfo>> owned;
    std::vector<CSearchedNTFSPartitionInfo*> all;
    explicit Collected(CNTFSSearchController& search)
    {
        std::list<CSearchedPartitionInfo*> list;
        EXPECT_EQ(0, search.CollectResults(list));
        for (CSearchedPartitionInfo* c : list) {
            owned.emplace_back(c);
            all.push_back(dynamic_cast<CSearchedNTFSPartitionInfo*>(c));
        }
    }
    CSearchedNTFSPartitionInfo* Find(uint64_t start, uint8_t spc) const
    {
        for (CSearchedNTFSPartitionInfo* c : all)
            if (c->anchorSector == start && c->sectorsPerCluster == spc) return c;
        return nullptr;
    }
};

// An image searched whole in blocks of 6,144 sectors, its candidates
// handed over.
struct SearchedImage {
    explicit SearchedImage(std::vector<uint8_t> image) : device(std::move(image))
    {
        RunSearch(search, device, 6144);
        found.reset(new Collected(search));
    }
    CSearchedNTFSPartitionInfo* Find(uint64_t start, uint8_t spc) const { return found->Find(start, spc); }
    MemoryDevice device;
    CNTFSSearchController search;
    std::unique_ptr<Collected> found;
};

std::string Describe(const CSearchedNTFSPartitionInfo& c)
{
    char line[256];
    snprintf(line, sizeof line, "start=%llu spc=%u sectors=%llu flags=%d score=%llu folders=%llu mft=%lld",
             (unsigned long long)c.anchorSector, c.sectorsPerCluster, (unsigned long long)c.sectorCount,
             c.evidenceFlags, (unsigned long long)c.evidenceScore, (unsigned long long)c.folderMatches,
             (long long)c.mftSector);
    return line;
}

// path -> (folder, deleted, size), carved files left out.
std::map<std::string, std::tuple<bool, bool, uint64_t>> Entries(CFileNode* root)
{
    std::map<std::string, std::tuple<bool, bool, uint64_t>> out;
    for (const auto& kv : TreePaths(root)) {
        if (kv.first.compare(0, 9, "Raw Files") == 0) continue;
        const IFileProperties* p = kv.second->GetProperties();
        out[kv.first] = std::make_tuple(kv.second->IsFolder(), (p->GetState() & kFileStateDeleted) != 0,
                                        kv.second->IsFolder() ? 0 : p->GetSize());
    }
    return out;
}

TEST(NtfsStructureSearch, FindsTheVolumeAtItsStartAndRebuildsItsTree)
{
    struct Case {
        const char* image;
        uint64_t start;
        const char* volume;  // the bare volume, for the reader's tree
    };
    for (const Case& k : {Case{"ntfs-rich.img", 0, "ntfs-rich.img"}, Case{"ntfs.img", 0, "ntfs.img"},
                          Case{"ntfs-rich-disk.img", 2048, "ntfs-rich.img"}}) {
        SCOPED_TRACE(k.image);
        MemoryDevice device(Fixture(k.image));
        CNTFSSearchController search;
        SearchStatistics stats;
        RunSearch(search, device, 6144, &stats);
        const Collected found(search);
        ASSERT_EQ(1u, found.all.size()) << Describe(*found.all[0]);
        EXPECT_GT(stats.counters[SearchStatistics::kNtfsFileRecords], 20u);
        EXPECT_GE(stats.counters[SearchStatistics::kNtfsBootRecords], 2u);  // the boot sector and its backup

        MemoryDevice volume(Fixture(k.volume));
        NtfsVolumeTreeBuilder reader;
        CFileNode* expected = reader.BuildNtfsVolumeTree(0, &volume, nullptr);
        ASSERT_NE(nullptr, expected);
        CFileSystemNode* fs = static_cast<CFileSystemNode*>(expected);
        uint64_t s = 0;
        int32_t spc = 0;
        fs->GetFsInfo(s, spc);

        // fsstat's cluster size.
        const std::string stem = std::string(k.volume).substr(0, std::string(k.volume).size() - 4);
        EXPECT_EQ(std::stoul(ReadFsstat(stem).at("Cluster Size")), uint32_t(spc) * 512u);
        CSearchedNTFSPartitionInfo* c = found.Find(k.start, uint8_t(spc));
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(kNtfsBootAtStart | kNtfsBackupAtEnd | kNtfsMftAndMirrorAgree,
                  c->evidenceFlags & (kNtfsBootAtStart | kNtfsBackupAtEnd | kNtfsMftAndMirrorAgree));
        EXPECT_EQ(k.start, c->firstSector);
        // The boot sector's size (the backup boot sector lies after it) in
        // whole clusters; its attributes' tables are the standard ones.
        EXPECT_EQ((volume.GetSectorCount() - 1) / spc * spc, c->sectorCount);
        EXPECT_EQ(5u, c->attrDefSectors);
        CFileNode* root = search.BuildTree(c, &device, 0, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, root);
        EXPECT_EQ(Keys(TreePaths(expected)), Keys(TreePaths(root)));
        EXPECT_EQ(Entries(expected), Entries(root));
        FreeFileTree(expected);
        FreeFileTree(root);
    }
}

// The bytes a node's non-resident run list holds, cut at its size.
std::vector<uint8_t> NodeBytes(IStorageDev& device, CFileNode* node, uint64_t start, uint32_t spc)
{
    const IFileProperties* p = node->GetProperties();
    std::vector<uint8_t> out;
    IDataRunList* runs = p->GetDataRunList();
    if (!runs || runs->IsResident()) return out;
    for (DataRun* run = runs->GetFirstRun(); run && out.size() < p->GetSize(); run = runs->GetNextRun()) {
        uint64_t first = 0, count = 0;
        std::vector<uint8_t> part(size_t(run->count) * spc * kSectorSize, 0);
        if (GetRunSectors(*run, start, spc, first, count)) device.Read(part.data(), first, count);
        out.insert(out.end(), part.begin(), part.end());
    }
    out.resize(std::min<size_t>(out.size(), size_t(p->GetSize())));
    return out;
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The photos of ntfs-reformat.img whose FILE record and data the second
// format left alone (a comparison with the volume before it): each is in
// the old volume's tree with its bytes.
void ExpectSurvivingPhotos(IStorageDev& device, CFileNode* root)
{
    MemoryDevice before(Fixture("ntfs-reformat-before.img"));
    NtfsVolumeTreeBuilder reader;
    CFileNode* old = reader.BuildNtfsVolumeTree(0, &before, nullptr);
    ASSERT_NE(nullptr, old);
    std::set<std::string> survivors;
    for (const auto& kv : TreePaths(old)) {
        if (kv.first.compare(0, 9, "DCIM/IMG_") != 0) continue;
        const auto* p = dynamic_cast<const CNTFSFileProperties*>(kv.second->GetProperties());
        std::vector<uint8_t> a(1024), b(1024);
        before.Read(a.data(), p->GetRecordSector(), 2);
        device.Read(b.data(), p->GetRecordSector(), 2);
        if (a == b && NodeBytes(before, kv.second, 0, 8) == NodeBytes(device, kv.second, 0, 8))
            survivors.insert(BaseName(kv.first));
    }
    FreeFileTree(old);
    EXPECT_GE(survivors.size(), 50u);
    ASSERT_NE(nullptr, root);
    std::map<std::string, CFileNode*> byName;
    for (const auto& kv : TreePaths(root)) byName[BaseName(kv.first)] = kv.second;
    const std::string dir = testpaths::FixtureA("ntfs-reformat/DCIM/");
    for (const std::string& name : survivors) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(byName.count(name));
        EXPECT_EQ(ReadWholeFile(dir + name), NodeBytes(device, byName[name], 0, 8));
    }
}

TEST(NtfsStructureSearch, ReformattedVolumeGivesTheNewTreeAndTheOldPhotos)
{
    SearchedImage scanned(Fixture("ntfs-reformat.img"));
    MemoryDevice& device = scanned.device;
    CNTFSSearchController& search = scanned.search;
    // The new volume (1 KiB clusters) from its boot sector and MFT; the old
    // one (4 KiB) from the surviving DCIM record and its index records.
    CSearchedNTFSPartitionInfo* newer = scanned.Find(0, 2);
    CSearchedNTFSPartitionInfo* older = scanned.Find(0, 8);
    ASSERT_TRUE(newer && older);
    EXPECT_EQ(kNtfsBootAtStart | kNtfsBackupAtEnd | kNtfsMftAndMirrorAgree, newer->evidenceFlags);
    EXPECT_EQ(60u, newer->evidenceScore);  // 50 for the flags, 10 for the whole $AttrDef
    EXPECT_EQ(kNtfsFolderIndexSeen, older->evidenceFlags);
    EXPECT_GE(older->folderMatches, 2u);
    EXPECT_EQ(0u, older->evidenceScore);

    const std::string dir = testpaths::FixtureA("ntfs-reformat/");
    CFileNode* fresh = search.BuildTree(newer, &device, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, fresh);
    auto paths = TreePaths(fresh);
    for (const char* name : {"NEW.TXT", "Notes/note1.txt", "Notes/note2.txt", "Notes/note3.txt"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(paths.count(name));
        const std::vector<uint8_t> original = ReadWholeFile(dir + name);
        EXPECT_EQ(original.size(), paths[name]->GetProperties()->GetSize());
        if (original.size() > 900) {
            EXPECT_EQ(original, NodeBytes(device, paths[name], 0, 2));
        }
    }
    FreeFileTree(fresh);

    // Every photo whose FILE record and data the second format left alone
    // is in the old tree with its bytes.
    CFileNode* root = search.BuildTree(older, &device, 0, nullptr, nullptr, nullptr);
    ExpectSurvivingPhotos(device, root);
    FreeFileTree(root);
}

TEST(NtfsStructureSearch, ReformattedVolumeChoiceFollowsTheScores)
{
    // The full scan as the drive page runs it: FAT, NTFS and signature
    // searches, the candidates scored, sorted and chosen.
    FoundScanSettingsRestore restore;
    FoundPartitionScan scan(Fixture("ntfs-reformat.img"));
    scan.Run();
    CSearchedNTFSPartitionInfo *newer = nullptr, *older = nullptr;
    for (CSearchedPartitionInfo* p : scan.found) {
        if (p->GetKindCode() != 0 || p->anchorSector != 0) continue;
        auto* c = static_cast<CSearchedNTFSPartitionInfo*>(p);
        (c->sectorsPerCluster == 2 ? newer : older) = c;
    }
    ASSERT_TRUE(newer && older);
    ASSERT_EQ(8, older->sectorsPerCluster);
    // By hand. The new volume: boot sector 10 + its backup 10 + $MFT and
    // $MFTMirr agreeing 30 + the whole $AttrDef 10 (mkntfs writes another
    // $UpCase); no folder match, no confirmed file: raw 60.
    EXPECT_EQ(kNtfsBootAtStart | kNtfsBackupAtEnd | kNtfsMftAndMirrorAgree, newer->evidenceFlags);
    EXPECT_EQ(60u, newer->evidenceScore);
    EXPECT_EQ(0u, newer->folderMatches);
    EXPECT_EQ(0u, newer->confirmedFiles);
    // The old one: its folder index alone scores 0; DCIM's and the root's
    // index records met their folders (2 x 15) and 58 photo records point
    // at carved photos: raw 2 x (30 + 58) = 176, the largest.
    EXPECT_EQ(kNtfsFolderIndexSeen, older->evidenceFlags);
    EXPECT_EQ(0u, older->evidenceScore);
    EXPECT_EQ(2u, older->folderMatches);
    EXPECT_EQ(58u, older->confirmedFiles);
    EXPECT_DOUBLE_EQ(1.0, older->normalisedScore);
    EXPECT_NEAR(0.79187, newer->normalisedScore, 1e-5);  // ln 60 / ln 176
    EXPECT_DOUBLE_EQ(std::log(60.0) / std::log(176.0), newer->normalisedScore);
    // Both start at 0: the old volume is chosen, the new one overlaps it.
    EXPECT_EQ(scan.found.front(), older);
    EXPECT_EQ(1, older->chosen);
    EXPECT_EQ(0, newer->chosen);

    // The old tree built as the page builds a checked row: through the
    // controller that handles the candidate, with a progress dialog's
    // callback.
    ControllerList controllers;
    for (IFileSystemSearchController* c : scan.Controllers()) controllers.push_back(c);
    RecordingBuildCallback progress;
    CFileSystemNode* root = BuildTreeWithMatchingController(controllers, older, &scan.device, 0, &progress);
    ExpectSurvivingPhotos(scan.device, root);
    EXPECT_FALSE(progress.begins.empty());
    FreeFileTree(root);
}

TEST(NtfsStructureSearch, RecordsCutByBlockEndsAreJoined)
{
    // Odd block sizes cut FILE and INDX records everywhere: the same
    // candidates with the same evidence, the same runs of FILE records.
    MemoryDevice device(Fixture("ntfs-rich-disk.img"));
    std::vector<std::string> expected;
    std::vector<std::pair<uint64_t, uint64_t>> expectedRuns;
    for (uint64_t block : {6144, 7, 13, 61}) {
        SCOPED_TRACE(block);
        CNTFSSearchController search;
        RunSearch(search, device, block);
        const Collected found(search);
        std::vector<std::string> got;
        for (CSearchedNTFSPartitionInfo* c : found.all) got.push_back(Describe(*c));
        std::vector<std::pair<uint64_t, uint64_t>> runs;
        for (const FileRecordRun& r : search.RecordRuns()) runs.emplace_back(r.firstSector, r.recordCount);
        if (block == 6144) {
            expected = got;
            expectedRuns = runs;
            ASSERT_EQ(1u, got.size());
            EXPECT_GT(found.all[0]->folderMatches, 2u);  // INDX records met their folders
            continue;
        }
        EXPECT_EQ(expected, got);
        EXPECT_EQ(expectedRuns, runs);
    }
}

TEST(NtfsStructureSearch, CopiesOfTheMftGiveOneEntryEach)
{
    // ntfs.img with its first 64 FILE records copied into free space of the
    // volume: the tree is the reader's, nothing twice.
    std::vector<uint8_t> image = Fixture("ntfs.img");
    MemoryDevice original(image);
    NtfsVolumeTreeBuilder reader;
    CFileNode* expected = reader.BuildNtfsVolumeTree(0, &original, nullptr);
    ASSERT_NE(nullptr, expected);
    const uint64_t copyAt = 24000;  // free clusters of the 16 MiB volume
    ASSERT_TRUE(std::all_of(image.begin() + copyAt * 512, image.begin() + (copyAt + 128) * 512,
                            [](uint8_t b) { return b == 0; }));
    std::copy(image.begin() + 32 * 512, image.begin() + (32 + 128) * 512, image.begin() + copyAt * 512);
    SearchedImage scanned(image);
    MemoryDevice& device = scanned.device;
    CNTFSSearchController& search = scanned.search;
    CSearchedNTFSPartitionInfo* c = scanned.Find(0, 8);
    ASSERT_NE(nullptr, c);
    CFileNode* root = search.BuildTree(c, &device, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(Entries(expected), Entries(root));
    FreeFileTree(expected);
    FreeFileTree(root);
}

TEST(NtfsStructureSearch, CancelAndCandidatesWithoutRecords)
{
    SearchedImage scanned(Fixture("ntfs.img"));
    MemoryDevice& device = scanned.device;
    CNTFSSearchController& search = scanned.search;
    CSearchedNTFSPartitionInfo* c = scanned.Find(0, 8);
    ASSERT_NE(nullptr, c);
    RecordingBuildCallback cancelling(1);
    EXPECT_EQ(nullptr, search.BuildTree(c, &device, 0, nullptr, nullptr, &cancelling));
    // A device that throws from its reads: the worker ends without a tree
    // and the caller sees it finish.
    device.failWhen = [](uint64_t, uint64_t) -> bool { throw std::runtime_error("the device went away"); };
    EXPECT_EQ(nullptr, search.BuildTree(c, &device, 0, nullptr, nullptr, nullptr));
    device.failWhen = nullptr;
    // A candidate past every FILE record the scan saw, and one that is not
    // an NTFS candidate: nothing.
    CSearchedNTFSPartitionInfo late;
    late.kind = 3;
    late.anchorSector = 30000;
    late.sectorsPerCluster = 8;
    late.sectorCount = 2000;
    EXPECT_EQ(nullptr, search.BuildTree(&late, &device, 0, nullptr, nullptr, nullptr));
    CSearchedPartitionInfo other;
    EXPECT_EQ(nullptr, search.BuildTree(&other, &device, 0, nullptr, nullptr, nullptr));
    EXPECT_TRUE(search.HandlesKind(3));
    EXPECT_FALSE(search.HandlesKind(2));
}

TEST(NtfsStructureSearch, ProgressWhileReadingAndCancelInTheFirstChunk)
{
    SearchedImage scanned(Fixture("ntfs-rich-disk.img"));
    CSearchedNTFSPartitionInfo* c = scanned.Find(2048, 8);
    ASSERT_NE(nullptr, c);
    // One step per chunk read, announced by "Get NTFS file properties..."
    // with the number of chunks; then the tree with the number of records.
    RecordingBuildCallback progress;
    CFileNode* root = scanned.search.BuildTree(c, &scanned.device, 0, nullptr, nullptr, &progress);
    ASSERT_NE(nullptr, root);
    FreeFileTree(root);
    ASSERT_GE(progress.begins.size(), 2u);
    EXPECT_EQ(L"text 1610", progress.begins[0]);
    EXPECT_EQ(0, progress.stepsAtBegin[0]);
    EXPECT_GT(progress.totals[0], 1) << "the rich volume's records take more than one chunk";
    EXPECT_EQ(L"Building NTFS directory tree...", progress.begins[1]);
    EXPECT_EQ(progress.totals[0], progress.stepsAtBegin[1]);
    EXPECT_GT(progress.totals[1], 20);

    // Cancelled at the first chunk's step: the reading stops there and the
    // build gives nothing.
    RecordingBuildCallback cancelling(0, 1);
    EXPECT_EQ(nullptr, scanned.search.BuildTree(c, &scanned.device, 0, nullptr, nullptr, &cancelling));
    ASSERT_FALSE(cancelling.stepsAtBegin.empty());
    EXPECT_LE(cancelling.steps, 2) << "no chunk read after the cancel";
    if (cancelling.stepsAtBegin.size() > 1) {
        EXPECT_EQ(1, cancelling.stepsAtBegin[1]);
    }
}

TEST(NtfsStructureSearch, CopiesOfOneFolderAreBounded)
{
    // 200 copies of a folder record with an index allocation, each followed
    // by an INDX record of that folder: at most 64 copies take part in the
    // pairing; the candidate they agree on collects the matches.
    const std::vector<uint8_t> rich = Fixture("ntfs-rich.img");
    std::map<uint64_t, uint64_t> indexOf;  // folder number -> its first INDX record
    for (uint64_t s = 0; s + 8 <= rich.size() / 512; ++s) {
        if (memcmp(&rich[s * 512], "INDX", 4) != 0) continue;
        std::vector<uint8_t> r(rich.begin() + s * 512, rich.begin() + (s + 8) * 512);
        IndexRecordSummary sum;
        if (TestNtfsIndexRecord(r.data(), 4096, sum) && !indexOf.count(sum.parentRecord)) indexOf[sum.parentRecord] = s;
    }
    int64_t folderSector = -1, indexSector = -1;
    for (uint64_t s = 32; s + 2 <= rich.size() / 512 && folderSector < 0; s += 2) {
        std::vector<uint8_t> rec(rich.begin() + s * 512, rich.begin() + (s + 2) * 512);
        NtfsRecordView view;
        if (view.Open(rec.data(), 1024, false) && HasNtfsIndexAllocation(view.Record(), 1024) &&
            view.RecordNumber() > 5 && indexOf.count(view.RecordNumber())) {
            folderSector = int64_t(s);
            indexSector = int64_t(indexOf[view.RecordNumber()]);
        }
    }
    ASSERT_GT(folderSector, 0);
    ASSERT_GT(indexSector, 0);

    const uint64_t sectors = 1000 + uint64_t(indexSector) + 64;
    std::vector<uint8_t> disk(size_t(sectors) * 512, 0);
    for (int k = 0; k < 200; ++k)
        std::copy(rich.begin() + folderSector * 512, rich.begin() + (folderSector + 2) * 512,
                  disk.begin() + (10 + 2 * k) * 512);
    // Its INDX record where it lay in the volume, the volume starting at 1000.
    std::copy(rich.begin() + indexSector * 512, rich.begin() + (indexSector + 8) * 512,
              disk.begin() + (1000 + indexSector) * 512);
    MemoryDevice device(disk);
    CNTFSSearchController search;
    search.SetDevice(&device);
    search.Prepare();
    search.ProcessBlock(0, sectors, nullptr);
    EXPECT_EQ(64u, search.FolderRecordCount());
    search.EndSearch();
    const Collected found(search);
    ASSERT_EQ(1u, found.all.size());
    EXPECT_EQ(1000u, found.all[0]->anchorSector);
    EXPECT_EQ(kNtfsFolderIndexSeen, found.all[0]->evidenceFlags);
    EXPECT_EQ(63u, found.all[0]->folderMatches);  // the first copy placed it, 63 more agreed
}

TEST(NtfsStructureSearch, UpCaseTermCountsOnlyTheStandardTable)
{
    // mkntfs writes another table than the standard one: no points. With
    // the program's table written into the clusters of record 10 ($UpCase),
    // its 256 sectors are found there: 10 points more.
    std::vector<uint8_t> image = Fixture("ntfs.img");
    std::vector<uint8_t> record(image.begin() + (32 + 20) * 512, image.begin() + (32 + 22) * 512);
    NtfsRecordView view;
    ASSERT_TRUE(view.Open(record.data(), 1024, false));
    ASSERT_TRUE(IsNtfsSystemFileNamed(view, u"$UpCase"));
    NtfsRunList runs;
    for (uint32_t k = 0; k < view.CountAttributes(kNtfsAttrData); ++k) {
        const uint8_t* data = view.FindAttribute(kNtfsAttrData, k);
        if (!IsResidentAttribute(data) && !IsNamedAttribute(data)) {
            ASSERT_TRUE(ReadAttributeRuns(data, runs));
        }
    }
    view.Close();
    ASSERT_EQ(1u, runs.Count());
    const uint64_t at = uint64_t(runs.Runs()[0].lcn) * 8 * 512;
    ASSERT_GE(runs.Runs()[0].length * 8 * 512, 131072u);
    uint64_t scores[2] = {0, 0}, sectors[2] = {0, 0};
    for (int withTable = 0; withTable < 2; ++withTable) {
        if (withTable) std::copy(NtfsStandardUpCase(), NtfsStandardUpCase() + 131072, image.begin() + at);
        SearchedImage scanned(image);
        CSearchedNTFSPartitionInfo* c = scanned.Find(0, 8);
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(32u + 20u, c->upCaseRecordSector);
        scores[withTable] = c->evidenceScore;
        sectors[withTable] = c->upCaseSectors;
    }
    EXPECT_LT(sectors[0], 256u);  // many sectors agree, not the whole table
    EXPECT_EQ(256u, sectors[1]);
    EXPECT_EQ(scores[0] + 10, scores[1]);
}

}  // namespace
