// The engine's operations of one request, on real volumes and without
// windows: the full pass and the choice of candidates on the lost-partition
// disk and on a formatted card, the completed tree of a chosen candidate,
// the carved files of a whole device, cancels, the volume trees of the
// deleted-files road and the lost-partition search with its table filter.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ProgressCallbacks.h"
#include "engine/core/SearchedPartitionInfo.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/FsKinds.h"
#include "engine/model/SearchSettings.h"
#include "engine/partitions/PartitionTable.h"
#include "engine/request/FoundPartitions.h"
#include "engine/request/LostPartitions.h"
#include "engine/request/ScanRequest.h"
#include "engine/request/VolumeTrees.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MemoryDevice.h"
#include "tests/common/TestPaths.h"
#include "tests/engine/request/RequestTestSupport.h"

namespace {

// An image file read as a device of the given kind.
class ImageDevice : public MemoryDevice {
public:
    ImageDevice(const char* image, int kind) : MemoryDevice(ReadWholeFile(testpaths::FixtureA(image))), m_kind(kind) {}
    int GetKind() override { return m_kind; }

private:
    int m_kind;
};

class ScanProgress : public IIntelligentSearchCallback {
public:
    void Progress(uint64_t) override {}
    void SetRange(uint64_t, uint64_t) override {}
    int IsCancelled() override { return 0; }
    void PumpMessages() override {}
    void GetStatistics(SearchStatistics*) override {}
    void SetStatistics(const SearchStatistics*) override {}
};

// A tree build's progress; once `cancel` is set the user has cancelled,
// which both of the callback's questions answer.
class BuildProgress : public IDIRBuildCallback {
public:
    explicit BuildProgress(bool cancel = false) : cancel(cancel) {}
    int32_t Begin(const std::wstring&, int32_t) override { return Answer(); }
    int32_t Step(int32_t) override { return Answer(); }
    int32_t SetPos(int32_t) override { return Answer(); }
    int32_t End() override { return Answer(); }
    int32_t Poll() override { return Answer(); }
    int32_t GetTotal() override { return 1; }
    void SetTotal(int32_t) override {}
    std::wstring& GetText(std::wstring& out, uint32_t id) override { return out = L"text " + std::to_wstring(id); }

    bool cancel;

private:
    int32_t Answer() const { return cancel ? -1 : 0; }
};

class PartitionCollector : public IPartitionSearchCallback {
public:
    void PumpMessages() override {}
    void OnCandidate() override {}
    int IsCancelled() override { return 0; }
    void SetStep(uint64_t) override {}
    void StepOnce() override {}
    void SetRange(uint64_t, uint64_t) override {}
    void SetPosition(uint64_t) override {}
    void Nothing() override {}
    void OnPartitionFound(const FoundPartitionRecord* record) override { found.push_back(new FoundPartitionRecord(*record)); }

    std::vector<FoundPartitionRecord*> found;
};

// A media scan's first steps over a device: the full pass, then the
// candidates chosen for a disk's table (`rows`) or a partition (`entry`).
struct ChosenCandidates {
    ChosenCandidates(IStorageDev* device, const PartitionListEntries& rows, const PartitionListEntry* entry)
        : request(GetSearchSettings())
    {
        ScanProgress progress;
        RunFullPass(device, request.controllers, request.candidates, &progress);
        ChooseCandidatesOfDevice(rows, chosen, request.candidates, device, entry);
    }
    ScanRequest request;
    SearchedPartitionList chosen;
};

PartitionListEntry PartitionRow(IStorageDev* device, int fsKind)
{
    PartitionListEntry entry;
    entry.device = device;
    entry.fsKind = fsKind;
    return entry;
}

struct TreeDeleter {
    void operator()(CFileNode* n) const { FreeFileTree(n); }
};
using Tree = std::unique_ptr<CFileNode, TreeDeleter>;

// Every file below the node by its path ("DIR/NAME.EXT"), with its size.
std::map<std::wstring, uint64_t> Files(const CFileNode* node, const std::wstring& prefix = L"")
{
    std::map<std::wstring, uint64_t> files;
    for (const CFileNode* c = node ? node->GetFirstChild() : nullptr; c; c = c->GetNextSibling()) {
        const IFileProperties* p = c->GetProperties();
        const std::wstring path = prefix + (p && p->GetName() ? p->GetName() : L"?");
        if (c->GetFirstChild() || c->IsFolder()) {
            for (auto& f : Files(c, path + L"/")) files.insert(f);
        } else {
            files[path] = p ? p->GetSize() : 0;
        }
    }
    return files;
}

std::string Listing(const std::map<std::wstring, uint64_t>& files)
{
    std::string text;
    for (auto& [path, size] : files) text += std::string(path.begin(), path.end()) + " " + std::to_string(size) + "\n";
    return text;
}

// The partitions of a disk's table as rows of the drive list; the rows'
// devices are the records'.
struct TableRows {
    explicit TableRows(IStorageDev* disk)
    {
        AnalyzePartitionTable(disk, table);
        for (const PartitionRecord* r : table) {
            PartitionListEntry e;
            e.device = r->device;
            e.fsKind = r->fsKind;
            e.extents[0] = {r->firstSector, r->sectorCount, disk};
            rows.push_back(e);
        }
    }
    ~TableRows()
    {
        for (PartitionRecord* r : table) delete r->device;
        FreePartitionRecords(table);
    }

    PartitionRecordList table;
    PartitionListEntries rows;
};

uint64_t StartOf(const CSearchedPartitionInfo* c) { return c->kind == kFsKindNtfs ? c->anchorSector : c->firstSector; }

TEST(RequestOperationsTest, OnTheLostPartitionDiskOnlyThePartitionOfItsTableGetsATree)
{
    SettingsGuard guard;
    ImageDevice disk("lost-mbr.img", kDevKindDisk);
    TableRows table(&disk);
    const PartitionListEntries& rows = table.rows;

    ChosenCandidates scan(&disk, rows, nullptr);
    ScanRequest& request = scan.request;
    std::set<uint64_t> found;
    for (const CSearchedPartitionInfo* c : request.candidates) found.insert(StartOf(c));
    for (uint64_t start : {63, 16065, 105840, 144648}) EXPECT_TRUE(found.count(start)) << start;

    // The table holds only the FAT16 volume at 63: the lost ones get no tree.
    ASSERT_EQ(1u, rows.size());
    const SearchedPartitionList& chosen = scan.chosen;
    ASSERT_EQ(1u, chosen.size());
    EXPECT_EQ(63u, chosen.front()->firstSector);
    EXPECT_EQ(kFsKindFat16, chosen.front()->kind);

    BuildProgress build;
    const TreeBuildResult built =
        BuildCandidateTree(request.controllers, chosen.front(), &request.rawFiles, &disk, 0, &build, 0);
    Tree tree(built.tree);
    EXPECT_FALSE(built.cancelled);
    ASSERT_TRUE(tree);
    const auto files = Files(tree.get());
    ASSERT_TRUE(files.count(L"A.BIN")) << Listing(files);
    EXPECT_EQ(30001u, files.at(L"A.BIN"));

    // Without a row of the table nothing is chosen.
    SearchedPartitionList none;
    ChooseCandidatesOfDevice(PartitionListEntries(), none, request.candidates, &disk, nullptr);
    EXPECT_TRUE(none.empty());
}

TEST(RequestOperationsTest, AFormattedCardsPartitionGetsItsOldPhotosWithoutSecondCopies)
{
    SettingsGuard guard;
    SelectTypes({L"JPG"});
    ImageDevice card("fat32-reformat.img", kDevKindPartition);
    const PartitionListEntry entry = PartitionRow(&card, kFsKindFat32);
    ChosenCandidates scan(&card, PartitionListEntries(), &entry);
    ScanRequest& request = scan.request;
    ASSERT_EQ(1u, scan.chosen.size());
    CSearchedPartitionInfo* fat = scan.chosen.front();
    EXPECT_EQ(0u, fat->firstSector);
    EXPECT_EQ(1176u, fat->anchorSector);
    EXPECT_EQ(L"NEWCARD", CandidateLabel(fat));

    // A partition of another kind has no candidate here.
    const PartitionListEntry ntfs = PartitionRow(&card, kFsKindNtfs);
    SearchedPartitionList other;
    ChooseCandidatesOfDevice(PartitionListEntries(), other, request.candidates, &card, &ntfs);
    EXPECT_TRUE(other.empty());

    // Pruned to the photos: the old card's photo stays, the text files go,
    // and no entry gets a "#2" copy.
    BuildProgress build;
    const TreeBuildResult built = BuildCandidateTree(request.controllers, fat, &request.rawFiles, &card, 0, &build, 1);
    Tree tree(built.tree);
    ASSERT_TRUE(tree);
    const auto files = Files(tree.get());
    // (Folder names are the callback's texts.)
    EXPECT_TRUE(files.count(L"text 1608/DIR0/IMG_0002.JPG")) << Listing(files);
    for (auto& [path, size] : files) {
        EXPECT_EQ(std::wstring::npos, path.find(L"#2")) << std::string(path.begin(), path.end());
        EXPECT_NE(std::wstring::npos, path.find(L".JPG")) << std::string(path.begin(), path.end());
    }
}

TEST(RequestOperationsTest, CancelledBuildsKeepNothingAndNoCarvedFileOfASelectedTypeGivesNoTree)
{
    SettingsGuard guard;
    SelectTypes({L"JPG"});
    ImageDevice card("fat32.img", kDevKindPartition);
    const PartitionListEntry entry = PartitionRow(&card, kFsKindFat32);
    ChosenCandidates scan(&card, PartitionListEntries(), &entry);
    ScanRequest& request = scan.request;
    const SearchedPartitionList& chosen = scan.chosen;
    ASSERT_EQ(1u, chosen.size());

    BuildProgress cancelling(true);
    TreeBuildResult built =
        BuildCandidateTree(request.controllers, chosen.front(), &request.rawFiles, &card, 0, &cancelling, 1);
    EXPECT_TRUE(built.cancelled);
    EXPECT_EQ(nullptr, built.tree);
    built = BuildDeviceWideRawTree(&request.rawFiles, &card, &cancelling);
    EXPECT_TRUE(built.cancelled);
    EXPECT_EQ(nullptr, built.tree);

    // The carved photos of the whole device, by type.
    BuildProgress build;
    built = BuildDeviceWideRawTree(&request.rawFiles, &card, &build);
    Tree carved(built.tree);
    EXPECT_FALSE(built.cancelled);
    ASSERT_TRUE(carved);
    const auto files = Files(carved.get());
    EXPECT_FALSE(files.empty());
    for (auto& [path, size] : files) EXPECT_EQ(0u, path.find(L"JPG/FILE")) << std::string(path.begin(), path.end());
    // None of a selected type: no tree, and no cancel either.
    SelectTypes({L"MP3"});
    built = BuildDeviceWideRawTree(&request.rawFiles, &card, &build);
    EXPECT_FALSE(built.cancelled);
    EXPECT_EQ(nullptr, built.tree);
}

TEST(RequestOperationsTest, AVolumesTreeByItsReader)
{
    SettingsGuard guard;
    struct Case {
        const char* image;
        int kind;
        int32_t listAll;
        const wchar_t* file;  // a file the tree must hold; null: no tree
    } cases[] = {
        {"fat32.img", kFsKindFat32, 1, L"DCIM/100CANON/IMG_0001.JPG"},
        {"ntfs.img", kFsKindNtfs, 1, L"IMG_0001.JPG"},
        {"fat32.img", kFsKindUnknown, 1, nullptr},
        {"fat32.img", kFsKindNtfs, 1, nullptr},
    };
    for (const Case& c : cases) {
        ImageDevice volume(c.image, kDevKindPartition);
        BuildProgress build;
        int cancelled = -1;
        Tree tree(BuildVolumeTree(c.kind, &volume, &build, c.listAll, &cancelled));
        EXPECT_EQ(0, cancelled) << c.image << " " << c.kind;
        if (!c.file) {
            EXPECT_FALSE(tree) << c.image << " " << c.kind;
            continue;
        }
        ASSERT_TRUE(tree) << c.image;
        const std::wstring file = c.file;
        bool seen = false;
        for (auto& [path, size] : Files(tree.get()))
            seen = seen || (path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0);
        EXPECT_TRUE(seen) << c.image;

        // Cancelled: nothing, and the caller hears of it.
        BuildProgress cancelling(true);
        EXPECT_EQ(nullptr, BuildVolumeTree(c.kind, &volume, &cancelling, c.listAll, &cancelled)) << c.image;
        EXPECT_EQ(1, cancelled) << c.image;
    }
    EXPECT_EQ(nullptr, BuildVolumeTree(kFsKindFat32, nullptr, nullptr, 1, nullptr));
}

TEST(RequestOperationsTest, TheLostPartitionSearchKeepsWhatTheTableNoLongerHolds)
{
    ImageDevice disk("lost-mbr.img", kDevKindDisk);
    PartitionCollector collector;
    {
        LostPartitionSearchSet set;
        SearchLostPartitions(&disk, set, &collector);
    }
    std::vector<uint64_t> all;
    for (const FoundPartitionRecord* r : collector.found) all.push_back(r->start);
    // The disk tells no geometry here: the translated cylinders only.
    EXPECT_EQ((std::vector<uint64_t>{16065, 105840}), all);
    // The FAT16 volume at 63, as a disk of 63 sectors a track would give it
    // (one track on from cylinder 0): its table still holds it.
    auto* listed = new FoundPartitionRecord;
    listed->start = 63;
    listed->sectorCount = 16002;
    listed->fsKind = kFsKindFat16;
    listed->device = new CPartitionDevice(&disk, 63, 16002);
    collector.found.insert(collector.found.begin(), listed);

    std::vector<FoundPartitionRecord*> lost;
    KeepPartitionsOffTable(&disk, collector.found, lost);
    EXPECT_TRUE(collector.found.empty());
    std::vector<uint64_t> starts;
    for (const FoundPartitionRecord* r : lost) starts.push_back(r->start);
    EXPECT_EQ((std::vector<uint64_t>{16065, 105840}), starts);
    ASSERT_EQ(2u, lost.size());
    EXPECT_EQ(kFsKindFat32, lost[0]->fsKind);
    EXPECT_EQ(kFsKindNtfs, lost[1]->fsKind);
    FreeFoundPartitions(lost);
    EXPECT_TRUE(lost.empty());
}

}  // namespace
