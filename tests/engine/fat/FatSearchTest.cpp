#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>

#include "engine/core/FileEntryHints.h"
#include "engine/fat/FatDirWalker.h"
#include "engine/fat/FatSearchController.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/SearchSettings.h"
#include "engine/scan/AnalyserRegistry.h"
#include "engine/scan/IntelligentSearchController.h"
#include "engine/scan/RawSearchController.h"
#include "tests/common/FoundPartitionScan.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/fat/FatTestSupport.h"

using namespace fattest;

namespace {

// A device that only answers its size: for sectors handed to the search
// directly.
class SizedDevice : public IStorageDev {
public:
    explicit SizedDevice(uint64_t sectors) : sectors(sectors) {}
    bool Read(void*, uint64_t, uint64_t) override { return false; }
    uint64_t GetSectorCount() override { return sectors; }
    int GetKind() override { return kDevKindDisk; }
    uint64_t sectors;
};

void PutEntry(uint8_t* e, const char* name11, uint8_t attributes, uint32_t cluster, uint32_t size = 0)
{
    memcpy(e, name11, 11);
    e[11] = attributes;
    e[16] = e[18] = e[24] = 0x21;  // 1 Jan 1980, a valid date
    e[20] = uint8_t(cluster >> 16);
    e[21] = uint8_t(cluster >> 24);
    e[26] = uint8_t(cluster);
    e[27] = uint8_t(cluster >> 8);
    memcpy(e + 28, &size, 4);
}

// A folder's first sector: ".", "..", then a file entry.
std::vector<uint8_t> FolderStart(uint32_t own, uint32_t parent)
{
    std::vector<uint8_t> s(512, 0);
    PutEntry(&s[0], ".          ", 0x10, own);
    PutEntry(&s[32], "..         ", 0x10, parent);
    PutEntry(&s[64], "PHOTO   JPG", 0x20, own + 1, 5000);
    return s;
}

struct Scan : FoundPartitionScan {
    using FoundPartitionScan::FoundPartitionScan;
    std::vector<CFATSearchedPartitionInfo*> Chosen()
    {
        std::vector<CFATSearchedPartitionInfo*> out;
        for (CSearchedPartitionInfo* c : FoundPartitionScan::Chosen(1))
            out.push_back(static_cast<CFATSearchedPartitionInfo*>(c));
        return out;
    }
    CFileSystemNode* Tree(CFATSearchedPartitionInfo* c) { return fat.BuildTree(c, &device, 0, nullptr, nullptr, nullptr); }
};

struct TreeDeleter {
    void operator()(CFileSystemNode* root) const { FreeFatTree(root); }
};
using Tree = std::unique_ptr<CFileSystemNode, TreeDeleter>;

// Paths with the numbers of lost folders left out ("DIR7" -> "DIR#").
std::map<std::wstring, CFileNode*> Paths(CFileNode* root)
{
    std::map<std::wstring, CFileNode*> out;
    const std::wregex lost(L"(^|/)DIR[0-9]+");
    for (auto& [path, node] : Flatten(root)) out[std::regex_replace(path, lost, L"$1DIR#")] = node;
    return out;
}

// The photos are in found/, the card's screenshots in card-pictures/, its
// text and its cut photo in card-files/.
std::vector<uint8_t> Original(const std::string& name)
{
    const bool picture = name.size() > 4 && name.compare(name.size() - 4, 4, ".PNG") == 0;
    const bool cardFile = name == "NOTES.TXT" || name == "BROKEN.JPG";
    return ReadWholeFile(
        testpaths::FixtureA((picture ? "card-pictures/" : cardFile ? "card-files/" : "found/") + name));
}

using SettingsRestore = FoundScanSettingsRestore;

}  // namespace

TEST(FatSearch, FolderStartsProposeDataStartsAndMatchLater)
{
    SizedDevice device(400000);
    CFATSearchController fat;
    fat.SetDevice(&device);
    fat.Prepare();
    std::vector<uint8_t> sector = FolderStart(5, 0);
    fat.ProcessSector(sector.data(), 100000, nullptr);
    std::set<std::pair<uint64_t, int>> proposed;
    for (auto& [anchor, c] : fat.Candidates()) proposed.insert({anchor, c->sectorsPerCluster});
    const std::set<std::pair<uint64_t, int>> expected = {{99994, 2}, {99988, 4}, {99976, 8}, {99952, 16}, {99904, 32}};
    EXPECT_EQ(expected, proposed);

    // A second folder of the same partition (cluster 9, 4 sectors a
    // cluster: 99988 + 7 x 4) raises folderMatches of the right one only.
    sector = FolderStart(9, 5);
    fat.ProcessSector(sector.data(), 99988 + 7 * 4, nullptr);
    for (auto& [anchor, c] : fat.Candidates()) {
        EXPECT_EQ(anchor == 99988 ? 1u : 0u, c->folderMatches) << anchor;
        EXPECT_EQ(uint32_t(kFatFromFolder), c->flags);
    }

    // "." of cluster 0 or 1 places nothing; neither does a cluster so high
    // that the data start would lie before the disk.
    CFATSearchController other;
    other.SetDevice(&device);
    for (uint32_t c : {0u, 1u, 0x0FFFFFF0u}) {
        sector = FolderStart(c, 0);
        other.ProcessSector(sector.data(), 100000, nullptr);
    }
    EXPECT_TRUE(other.Candidates().empty());
    EXPECT_EQ(3u, other.DirSectors().size());

    // Only folder evidence and no later match: dropped at the end.
    SearchedPartitionList out;
    fat.EndSearch();
    fat.CollectResults(out);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(99988u, out.front()->anchorSector);
    EXPECT_EQ(30u, out.front()->evidenceScore);
    for (CSearchedPartitionInfo* c : out) delete c;
}

TEST(FatSearch, EntriesGiveHintsAndLabels)
{
    SizedDevice device(1000);
    CFATSearchController fat;
    fat.SetDevice(&device);
    std::vector<uint8_t> sector(512, 0);
    PutEntry(&sector[0], "CARD       ", 0x08, 0);
    PutEntry(&sector[32], "\xE5" "ELETED JPG", 0x20, 2, 100);
    PutEntry(&sector[64], "SUB        ", 0x10, 7);   // folders give no hint
    PutEntry(&sector[96], "OLD     JPG", 0x20, 0, 0);  // cluster 0: 0 - 2 in 32 bits
    // sector[128..159] stays zero: an implausible entry that ends the sector
    PutEntry(&sector[160], "LATE    JPG", 0x20, 9, 10);
    fat.ProcessSector(sector.data(), 40, nullptr);

    const std::vector<FileEntryHint>& hints = fat.Hints().Hints();
    ASSERT_EQ(2u, hints.size());
    EXPECT_EQ(0u, hints[0].cluster);
    EXPECT_EQ(40u, hints[0].position);
    EXPECT_EQ(FileTypeCatalog::FindIdByShortName(L"JPG"), hints[0].typeId);
    EXPECT_EQ(0xFFFFFFFEu, hints[1].cluster);
    ASSERT_EQ(1u, fat.Labels().size());
    EXPECT_EQ(L"CARD", fat.Labels().at(40));
    EXPECT_EQ(1u, fat.DirSectors().size());
}

TEST(FatSearch, BootSectorsFatStartsAndScores)
{
    SettingsRestore restore;
    // parts-mbr.img: a FAT16 at 2048 and a FAT32 (-s 1) at 34816, each with
    // both FAT copies.
    Scan scan(ReadWholeFile(testpaths::FixtureA("parts-mbr.img")));
    scan.Run();
    CFATSearchedPartitionInfo* fat16 = nullptr;
    CFATSearchedPartitionInfo* fat32 = nullptr;
    for (CSearchedPartitionInfo* c : scan.found) {
        if (c->GetKindCode() != 1) continue;
        auto* f = static_cast<CFATSearchedPartitionInfo*>(c);
        if (f->firstSector == 2048) fat16 = f;
        if (f->firstSector == 34816) fat32 = f;
    }
    ASSERT_TRUE(fat16 && fat32);
    EXPECT_EQ(kFsKindFat16, fat16->kind);
    EXPECT_EQ(uint32_t(kFatFromFat16Boot | kFatCopy1Seen | kFatUseCopy1 | kFatCopy2Seen | kFatUseCopy2),
              fat16->flags & ~uint32_t(kFatFromFolder));
    EXPECT_EQ(100u, fat16->evidenceScore);
    EXPECT_EQ(kFsKindFat32, fat32->kind);
    EXPECT_EQ(uint32_t(kFatFromFat32Boot | kFatFat32BackupBoot | kFatCopy1Seen | kFatUseCopy1 | kFatCopy2Seen |
                       kFatUseCopy2),
              fat32->flags & ~uint32_t(kFatFromFolder));
    EXPECT_EQ(100u, fat32->evidenceScore);
    EXPECT_EQ(1u, fat32->sectorsPerCluster);
    EXPECT_EQ(1, fat16->chosen);
    EXPECT_EQ(1, fat32->chosen);
    // The FAT32 boot sector read as a backup (at 34810) and its backup read
    // as a main boot sector (at 34822) found no FAT start: dropped.
    for (CSearchedPartitionInfo* c : scan.found)
        EXPECT_TRUE(c->firstSector != 34810 && c->firstSector != 34822) << c->firstSector;
}

TEST(FatSearch, LostTableFat32RebuiltFromItsFolders)
{
    SettingsRestore restore;
    Scan scan(ReadWholeFile(testpaths::FixtureA("lost-table.img")));
    scan.Run();
    CFATSearchedPartitionInfo* fat = nullptr;
    for (CFATSearchedPartitionInfo* c : scan.Chosen())
        if (c->kind == kFsKindFat32) fat = c;
    ASSERT_NE(nullptr, fat);
    // fsstat: data area from 1080 of the volume at 18432, 1024-byte clusters.
    EXPECT_EQ(18432u + 1080, fat->anchorSector);
    EXPECT_EQ(2u, fat->sectorsPerCluster);
    EXPECT_EQ(uint32_t(kFatFromFolder), fat->flags);
    EXPECT_EQ(153600u, fat->firstSector + fat->sectorCount) << "rebuilt to the end of the disk";
    EXPECT_GE(fat->confirmedFiles, 2u) << "the root photos' entries point at carved photos";

    Tree root(scan.Tree(fat));
    ASSERT_TRUE(root);
    // The root directory, a folder part, is a lost folder; the folders it
    // names keep their place under the root and take their names from it.
    auto paths = Paths(root.get());
    const std::pair<const wchar_t*, const char*> files[] = {
        {L"DCIM/100CANON/IMG_0001.JPG", "IMG_0001.JPG"}, {L"DCIM/100CANON/IMG_0003.JPG", "IMG_0003.JPG"},
        {L"MISC/NOTE1.TXT", "NOTE1.TXT"},                {L"MISC/NOTE4.TXT", "NOTE4.TXT"},
        {L"LOST DIR/DIR#/ROOT1.JPG", "IMG_0001.JPG"},     {L"LOST DIR/DIR#/ROOT2.JPG", "IMG_0002.JPG"},
    };
    for (auto& [path, original] : files) {
        ASSERT_TRUE(paths.count(path)) << Narrow(path);
        EXPECT_EQ(Original(original), ReadThroughRuns(scan.device, paths[path])) << Narrow(path);
    }
}

TEST(FatSearch, ReformattedCardKeepsTheOldFolders)
{
    SettingsRestore restore;
    Scan scan(ReadWholeFile(testpaths::FixtureA("fat32-reformat.img")));
    scan.Run();
    std::vector<CFATSearchedPartitionInfo*> chosen = scan.Chosen();
    ASSERT_EQ(1u, chosen.size());
    CFATSearchedPartitionInfo* fat = chosen[0];
    EXPECT_EQ(1176u, fat->anchorSector);
    EXPECT_EQ(2u, fat->sectorsPerCluster);
    EXPECT_EQ(0u, fat->firstSector);
    EXPECT_GE(fat->folderMatches, 2u) << "MISC and 100CANON";
    EXPECT_STREQ(L"NEWCARD", fat->label);

    Tree root(scan.Tree(fat));
    ASSERT_TRUE(root);
    auto paths = Paths(root.get());
    ASSERT_TRUE(paths.count(L"NEW.TXT"));
    EXPECT_EQ(Original("NEW.TXT"), ReadThroughRuns(scan.device, paths[L"NEW.TXT"]));
    const std::pair<const wchar_t*, const char*> files[] = {
        {L"DIR#/NOTE1.TXT", "NOTE1.TXT"},
        {L"DIR#/NOTE3.TXT", "NOTE3.TXT"},
        {L"LOST DIR/DIR#/IMG_0002.JPG", "IMG_0002.JPG"},
    };
    for (auto& [path, original] : files) {
        ASSERT_TRUE(paths.count(path)) << Narrow(path);
        EXPECT_EQ(Original(original), ReadThroughRuns(scan.device, paths[path])) << Narrow(path);
    }
    // The root photos' entries are gone: they are among the carved files.
    // (Files of lost folders do not take their clusters from the carving.)
    std::vector<std::vector<uint8_t>> carved;
    for (auto& [path, node] : paths)
        if (path.find(L"/JPG/FILE") != std::wstring::npos) carved.push_back(ReadThroughRuns(scan.device, node));
    for (const char* photo : {"IMG_0001.JPG", "IMG_0002.JPG"})
        EXPECT_NE(carved.end(), std::find(carved.begin(), carved.end(), Original(photo))) << photo;
}

TEST(FatSearch, VolumesWithTheirBootSectors)
{
    SettingsRestore restore;
    struct Case {
        const char* image;
        uint64_t start;
        int32_t kind;
        int spc;
        std::wstring label;
        std::vector<std::wstring> files;
    };
    const Case cases[] = {
        {"fat32.img", 0, kFsKindFat32, 1, L"CARD",
         {L"DCIM/100CANON/IMG_0001.JPG", L"DCIM/100CANON/IMG_0002.JPG", L"DCIM/100CANON/IMG_0003.JPG",
          L"PICTURES/SHOT_0001.PNG", L"PICTURES/SHOT_0002.PNG", L"NOTES.TXT", L"BROKEN.JPG"}},
        {"mbr-disk.img", 2048, kFsKindFat16, 4, L"PART", {L"IMG_0001.JPG", L"IMG_0002.JPG", L"IMG_0003.JPG"}},
    };
    for (const Case& k : cases) {
        Scan scan(ReadWholeFile(testpaths::FixtureA(k.image)));
        scan.Run();
        std::vector<CFATSearchedPartitionInfo*> chosen = scan.Chosen();
        ASSERT_EQ(1u, chosen.size()) << k.image;
        EXPECT_EQ(k.start, chosen[0]->firstSector) << k.image;
        EXPECT_EQ(k.kind, chosen[0]->kind) << k.image;
        EXPECT_EQ(k.spc, chosen[0]->sectorsPerCluster) << k.image;
        EXPECT_EQ(k.label, std::wstring(chosen[0]->label)) << k.image;
        Tree root(scan.Tree(chosen[0]));
        ASSERT_TRUE(root) << k.image;
        std::set<std::wstring> listed;
        for (auto& [path, node] : Paths(root.get()))
            if (!node->IsFolder() && path.find(L"/JPG/FILE") == std::wstring::npos) listed.insert(path);
        EXPECT_EQ(std::set<std::wstring>(k.files.begin(), k.files.end()), listed) << k.image;
        for (const std::wstring& f : k.files)
            EXPECT_EQ(Original(Narrow(f.substr(f.rfind(L'/') + 1))), ReadThroughRuns(scan.device, Paths(root.get())[f]))
                << k.image;
        // A device that throws from its reads: the worker ends without a
        // tree and the caller sees it finish.
        scan.device.failWhen = [](uint64_t, uint64_t) -> bool { throw std::runtime_error("the device went away"); };
        EXPECT_EQ(nullptr, scan.Tree(chosen[0])) << k.image;
        scan.device.failWhen = nullptr;
    }
}

TEST(FatSearch, FoldersNamingThemselvesOrEachOtherEndInLostDir)
{
    // No boot sector, no FAT; one sector a cluster, data from sector 100.
    std::vector<uint8_t> image(1000 * 512, 0);
    std::vector<FatDirSectorRecord> records;
    auto folder = [&](uint32_t own, uint32_t parent, const char* sub = nullptr, uint32_t subCluster = 0) {
        const uint64_t sector = 100 + own - 2;
        std::vector<uint8_t> s = FolderStart(own, parent);
        if (sub) PutEntry(&s[96], sub, 0x10, subCluster);
        memcpy(&image[sector * 512], s.data(), 512);
        records.push_back({sector, own, parent});
    };
    folder(5, 5);                          // "." = ".."
    folder(10, 11);                        // A <-> B
    folder(11, 10);
    folder(12, 0);                         // C under the root
    folder(13, 12, "UP         ", 12);     // D below C names C
    MemoryDevice device(image);

    CFATSearchedPartitionInfo c;
    c.kind = kFsKindFat16;
    c.anchorSector = 100;
    c.sectorsPerCluster = 1;
    c.sectorCount = 1000;
    c.flags = kFatFromFolder;
    FatTreeBuildJob job;
    job.candidate = &c;
    job.device = &device;
    job.dirSectors = &records;
    Tree root(BuildFoundFatPartitionTree(&job));
    ASSERT_TRUE(root);
    EXPECT_EQ(1, job.done.load());

    // Every folder once, none below itself.
    std::set<uint32_t> clusters;
    for (auto& [path, node] : Flatten(root.get())) {
        if (!node->IsFolder()) continue;
        for (CFileNode* up = node->GetParent(); up; up = up->GetParent()) ASSERT_NE(up, node);
        const uint32_t cluster = static_cast<CFATFileProperties*>(node->GetProperties())->GetFirstCluster();
        if (cluster >= 2 && cluster != 0xFFFFFFFF) {
            EXPECT_TRUE(clusters.insert(cluster).second) << cluster;
        }
    }
    EXPECT_EQ((std::set<uint32_t>{5, 10, 11, 12, 13}), clusters);
    auto paths = Paths(root.get());
    EXPECT_TRUE(paths.count(L"LOST DIR/DIR#")) << "the folder that is its own parent";
    EXPECT_TRUE(paths.count(L"LOST DIR/DIR#/DIR#")) << "A and B: one under the other, in LOST DIR";
    EXPECT_TRUE(paths.count(L"LOST DIR/DIR#/UP")) << "D, below the C it names, in LOST DIR";
    EXPECT_TRUE(paths.count(L"LOST DIR/DIR#/UP/PHOTO.JPG"));
}

TEST(FatSearch, CandidateSetIsCappedAndStillMerges)
{
    SizedDevice device(uint64_t(1) << 26);
    CFATSearchController fat;
    fat.SetDevice(&device);
    // Folder starts whose "." names their own cluster at one sector a
    // cluster apart: every one proposes five new data starts.
    std::vector<uint8_t> sector;
    uint64_t s = 10000000;
    for (uint32_t i = 0; i < CFATSearchController::kMaxCandidates / 2; ++i, s += 64) {
        sector = FolderStart(100 + i, 0);
        fat.ProcessSector(sector.data(), s, nullptr);
    }
    EXPECT_EQ(CFATSearchController::kMaxCandidates, fat.Candidates().size());
    // A full set still takes matches: the first folder's partition at 2
    // sectors a cluster.
    const uint64_t anchor = 10000000 - 98 * 2;
    ASSERT_TRUE(fat.Candidates().count(anchor));
    sector = FolderStart(200, 0);
    fat.ProcessSector(sector.data(), anchor + 198 * 2, nullptr);
    EXPECT_EQ(1u, fat.Candidates().at(anchor)->folderMatches);
    EXPECT_EQ(CFATSearchController::kMaxCandidates, fat.Candidates().size());
}
