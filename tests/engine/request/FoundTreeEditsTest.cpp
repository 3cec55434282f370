// A request's work on candidates and trees: which candidates of a disk or
// partition get a tree (128 sectors of slack, kind and start, rows without
// a device), the searches of a request, the root, the "#2" siblings of
// carved files in a FAT32 tree, the pruning of unselected types (also
// through trees far deeper than a thread's stack would allow recursion),
// and what the full-scan partition page shows of a candidate.
#include <gtest/gtest.h>

#include <cwchar>

#include "engine/core/RawFileInfoSet.h"
#include "engine/core/RawFileProperties.h"
#include "engine/fat/FatFileProperties.h"
#include "engine/fat/FatSearchedPartitionInfo.h"
#include "engine/ntfs/NtfsSearchedPartitionInfo.h"
#include "engine/model/DataRunList.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/ResString.h"
#include "engine/model/SearchSettings.h"
#include "engine/request/FoundPartitions.h"
#include "engine/request/FoundTreeEdits.h"
#include "engine/request/ScanRequest.h"
#include "tests/engine/request/RequestTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A device that only has a size.
class SizedDevice : public IStorageDev {
public:
    // Read always fails, so only the sector count and the kind can steer what the functions under
    // test decide about this device.
    SizedDevice(uint64_t sectors, int kind) : m_sectors(sectors), m_kind(kind) {}
    bool Read(void*, uint64_t, uint64_t) override { return false; }
    uint64_t GetSectorCount() override { return m_sectors; }
    int GetKind() override { return m_kind; }

private:
    uint64_t m_sectors;
    int m_kind;
};

// The candidate is handed back in a unique_ptr and the tests keep these owners alive, while the
// lists under test hold only raw pointers to them.
std::unique_ptr<CSearchedPartitionInfo> Candidate(int kind, uint64_t first, uint64_t sectors)
{
    std::unique_ptr<CSearchedPartitionInfo> c(new CSearchedPartitionInfo);
    c->kind = kind;
    c->firstSector = first;
    c->sectorCount = sectors;
    return c;
}

// The single extent gets the device's own sector count as its length, or 0 when the row has no
// device, and `disk` names the disk the extent lies on.
PartitionListEntry Row(IStorageDev* device, int kind, uint64_t start, IStorageDev* disk)
{
    PartitionListEntry e;
    e.device = device;
    e.fsKind = kind;
    e.extents[0] = {start, device ? device->GetSectorCount() : 0, disk};
    return e;
}

// The FAT row is 10,000 sectors at 2048, so candidate sizes from 9872 to 10128 fit within the
// 128-sector slack, and 9871 and 10129 fall just outside it.
TEST(FoundTreeEditsTest, DiskCandidatesMustCoincideWithAPartitionOfTheTable)
{
    SizedDevice disk(400000, kDevKindDisk), other(400000, kDevKindDisk);
    SizedDevice fat(10000, kDevKindPartition), elsewhere(20000, kDevKindPartition), ntfs(30000, kDevKindPartition);
    PartitionListEntries rows = {Row(&fat, 2, 2048, &disk), Row(nullptr, 3, 50000, &disk),
                                 Row(&elsewhere, 3, 60000, &other), Row(&ntfs, 3, 100000, &disk)};
    // A row whose extents name no disk at all.
    rows.push_back(Row(&ntfs, 3, 100000, nullptr));
    std::vector<std::unique_ptr<CSearchedPartitionInfo>> owned;
    owned.push_back(Candidate(2, 2048, 10128));   // 0: 128 more: taken
    owned.push_back(Candidate(2, 2048, 10129));   // 1: 129 more: not
    owned.push_back(Candidate(2, 2048, 9872));    // 2: 128 less: taken
    owned.push_back(Candidate(1, 2048, 10000));   // 3: another kind
    owned.push_back(Candidate(2, 2049, 10000));   // 4: another start
    owned.push_back(Candidate(3, 50000, 0));      // 5: its row has no device
    owned.push_back(Candidate(3, 60000, 20000));  // 6: on the other disk
    owned.push_back(Candidate(3, 100000, 30000)); // 7: taken
    owned.push_back(Candidate(2, 2048, 9871));    // 8: 129 less: not
    SearchedPartitionList candidates;
    for (auto& c : owned) candidates.push_back(c.get());

    SearchedPartitionList chosen;
    // Candidate 7 matches two rows at 100000, the second naming no disk, yet it is chosen only
    // once.
    SelectCandidatesOfDisk(rows, chosen, candidates, &disk);
    std::vector<CSearchedPartitionInfo*> got(chosen.begin(), chosen.end());
    std::vector<CSearchedPartitionInfo*> expected = {owned[0].get(), owned[2].get(), owned[7].get()};
    // The vectors are compared in order, so the chosen list keeps the candidates' own order (0, 2,
    // 7), not the order of the table's rows.
    EXPECT_EQ(expected, got);

    // A partition: the first candidate of its kind at sector 0 within 128.
    PartitionListEntry entry = Row(&fat, 2, 2048, &disk);
    SearchedPartitionList ofPartition;
    std::vector<std::unique_ptr<CSearchedPartitionInfo>> more;
    more.push_back(Candidate(2, 1, 10000));
    more.push_back(Candidate(2, 0, 10129));
    more.push_back(Candidate(3, 0, 10000));
    more.push_back(Candidate(2, 0, 9872));
    more.push_back(Candidate(2, 0, 10000));
    for (auto& c : more) ofPartition.push_back(c.get());
    // Both more[3] (9872 sectors) and more[4] (10000) would fit, so the earlier one in the list
    // wins; more[0] starts at 1, more[1] is 129 too long and more[2] is of kind 3.
    EXPECT_EQ(more[3].get(), FindCandidateOfPartition(&entry, ofPartition));
    PartitionListEntry deviceless = Row(nullptr, 2, 2048, &disk);
    // A row without a device and a null row both give no candidate, even though the list holds
    // ones that fit.
    EXPECT_EQ(nullptr, FindCandidateOfPartition(&deviceless, ofPartition));
    EXPECT_EQ(nullptr, FindCandidateOfPartition(nullptr, ofPartition));
}

TEST(FoundTreeEditsTest, TheSearchesOfARequestFollowTheRawFileOptions)
{
    SettingsGuard guard;
    struct Case {
        int rawOnly, recoverRaw;
        std::vector<int> kinds;
    } cases[] = {{0, 1, {kFatSearchController, kNtfsSearchController, kRawSearchController}},
                 {1, 1, {kRawSearchController}},
                 {1, 0, {}},
                 {0, 0, {kFatSearchController, kNtfsSearchController}}};
    // With raw files only and raw recovery off no controller is built at all; otherwise FAT comes
    // before NTFS, and the raw controller, when there is one, comes last.
    for (const Case& c : cases) {
        SearchSettings settings;
        settings.rawFilesOnly = c.rawOnly;
        settings.recoverRawFiles = c.recoverRaw;
        ControllerList controllers;
        BuildSearchControllerList(controllers, settings);
        std::vector<int> kinds;
        for (IFileSystemSearchController* s : controllers) kinds.push_back(s->GetControllerKind());
        EXPECT_EQ(c.kinds, kinds) << c.rawOnly << c.recoverRaw;
        // DeleteSearchControllers also empties the list, which the next check relies on.
        DeleteSearchControllers(controllers);
        EXPECT_TRUE(controllers.empty());
    }
}

// String 209 as the program's language documents give it.
bool RootText(uint32_t id, std::wstring& text)
{
    // Any other id gets no text, so the root's name can only come from id 209.
    if (id != 209) return false;
    text = L"Root";
    return true;
}

TEST(FoundTreeEditsTest, TheRootIsAnEmptyFolderNamedRoot)
{
    // The previous provider is put back before the checks, so the name "Root" must already be held
    // by the node when CreateRootNode returns.
    const ResStringProvider previous = SetResStringProvider(&RootText);
    CFileSystemNode* root = CreateRootNode();
    SetResStringProvider(previous);
    ASSERT_NE(nullptr, root);
    ASSERT_NE(nullptr, root->GetProperties());
    EXPECT_STREQ(L"Root", root->GetProperties()->GetName());
    EXPECT_EQ(kFileAttrFolder, root->GetProperties()->GetAttributes());
    EXPECT_EQ(0u, root->GetProperties()->GetSize());
    EXPECT_EQ(7, root->GetFsKind());
    EXPECT_EQ(nullptr, root->GetFirstChild());
    FreeFileTree(root);
}

// Nodes of a hand-made FAT32 tree.
// `firstCluster` counts from the data area (the entry says 2 more);
// `highWord` is the entry's high cluster word.
CFileNode* FatFile(const wchar_t* name, uint64_t size, int64_t firstCluster, bool withRuns = true,
                   uint8_t state = kFileStateDeleted, uint32_t highWord = 0)
{
    // The entry's run list holds one run of 3 clusters from `firstCluster` whatever the size, and
    // with `withRuns` false it has no run list at all.
    auto* props = new CFATFileProperties();
    props->SetName(name, static_cast<uint16_t>(wcslen(name)));
    props->SetSize(size);
    props->SetAttributes(kFileAttrArchive);
    props->SetState(state);
    // For example, firstCluster 10 with highWord 0 stores 12, and with highWord 1 it stores
    // 0x1000C, that is 65,548.
    props->SetFirstCluster(highWord << 16 | static_cast<uint32_t>(firstCluster + 2));
    if (withRuns) {
        auto* runs = new CFATDataRunList();
        runs->AppendRun(firstCluster, 3);
        props->SetDataRunList(runs);
    }
    auto* node = new CFileNode();
    node->SetProperties(props);
    return node;
}

// These properties are given no size and no run list, only a name and the folder attribute.
CFATFileProperties* FolderProperties(const wchar_t* name)
{
    auto* props = new CFATFileProperties();
    props->SetName(name, static_cast<uint16_t>(wcslen(name)));
    props->SetAttributes(kFileAttrFolder);
    return props;
}

CFileNode* Folder(const wchar_t* name)
{
    auto* node = new CFileNode();
    node->SetProperties(FolderProperties(name));
    return node;
}

// The walk follows only the first child and its sibling chain, and a node without properties or
// without a name shows as "?".
std::vector<std::wstring> ChildNames(const CFileNode* node)
{
    std::vector<std::wstring> names;
    for (const CFileNode* c = node->GetFirstChild(); c; c = c->GetNextSibling())
        names.push_back(c->GetProperties() && c->GetProperties()->GetName() ? c->GetProperties()->GetName() : L"?");
    return names;
}

// The carved size defaults to 5000 bytes, which the merge tests show is not what a sibling's run
// is sized from.
CRawFileInfo* Carved(uint64_t start, const wchar_t* type, uint64_t size = 5000)
{
    auto* r = new CRawFileInfo();
    r->SetStartSector(start);
    r->SetFileType(FileTypeCatalog::FindIdByShortName(type));
    r->SetSize(size);
    return r;
}

TEST(FoundTreeEditsTest, CarvedFilesAddSecondCopiesBesideFat32FilesOfTheirType)
{
    CFATSearchedPartitionInfo candidate;
    candidate.kind = 2;
    candidate.anchorSector = 1000;
    candidate.sectorsPerCluster = 1;
    candidate.firstSector = 0;
    candidate.sectorCount = 200000;
    // The entry's first sector: 1000 + 10 = 1010; one step is 65,536 sectors.
    RawFileInfoSet set;
    set.Insert(Carved(1010 + 65536, L"JPG"));       // one step on: a sibling
    set.Insert(Carved(1010 + 2 * 65536, L"PNG"));   // another type: none
    set.Insert(Carved(1000, L"JPG"));               // the anchor itself lies outside
    set.Insert(Carved(200001 + 65536, L"JPG"));     // past the partition's end

    CarvedRecordMultiset multiset;
    // Of the four records two are collected: the one at the anchor sector and the one past the
    // partition's end are left out.
    CollectCarvedFilesInPartition(&candidate, multiset, &set);
    EXPECT_EQ(2u, multiset.size());

    auto* root = new CFileSystemNode();
    root->SetFsKind(2);
    root->SetProperties(FolderProperties(L"1 FAT32"));
    CFileNode* dcim = root->AppendChild(Folder(L"DCIM"));
    CFileNode* photo = dcim->AppendChild(FatFile(L"DSC_0001.JPG", 100000, 10));
    dcim->AppendChild(FatFile(L"NORUNS.JPG", 100, 10, false));
    dcim->AppendChild(new CFileNode());  // no properties
    // The partition's own carved files are left alone.
    auto* raw = new CFileSystemNode();
    raw->SetFsKind(6);
    auto* rawProps = new CRAWFileProperties();
    rawProps->SetName(L"Raw Files");
    rawProps->SetAttributes(kFileAttrFolder);
    raw->SetProperties(rawProps);
    root->AppendChild(raw);
    raw->AppendChild(FatFile(L"FILE001.JPG", 5000, 10));
    // The last-added child of its folder: the sibling takes its place.
    CFileNode* last = root->AppendChild(FatFile(L"LAST.JPG", 4096, 10));

    // A single carved JPEG one step on serves both DSC_0001.JPG and LAST.JPG, since both start at
    // cluster 10, so one record can yield several siblings.
    MergeCarvedFat32Files(root, multiset, &candidate, nullptr);

    // The sibling is placed right after its entry, NORUNS.JPG gets none because it has no run
    // list, and the node without properties is passed over.
    EXPECT_EQ((std::vector<std::wstring>{L"DSC_0001.JPG", L"DSC_0001#2.JPG", L"NORUNS.JPG", L"?"}), ChildNames(dcim));
    EXPECT_EQ((std::vector<std::wstring>{L"FILE001.JPG"}), ChildNames(raw));
    // The folder of fs kind 6 is not searched, so FILE001.JPG gets no sibling even though it
    // starts at cluster 10 as well.
    EXPECT_EQ((std::vector<std::wstring>{L"DCIM", L"Raw Files", L"LAST.JPG", L"LAST#2.JPG"}), ChildNames(root));
    EXPECT_EQ(last->GetNextSibling(), root->GetLastChild());
    CFileNode* copy = photo->GetNextSibling();
    EXPECT_EQ(dcim, copy->GetParent());
    auto* props = dynamic_cast<CFATFileProperties*>(copy->GetProperties());
    ASSERT_NE(nullptr, props);
    // The copy keeps the entry's size and attributes, and its single run starts one 65,536-cluster
    // step past the entry's cluster.
    EXPECT_EQ(100000u, props->GetSize());
    EXPECT_EQ(kFileAttrArchive, props->GetAttributes());
    DataRun* run = props->GetDataRunList()->GetFirstRun();
    ASSERT_NE(nullptr, run);
    EXPECT_EQ(10 + 65536, run->start);
    EXPECT_EQ(196u, run->count);  // 100000 bytes in clusters of 512
    EXPECT_EQ(1u, props->GetDataRunList()->GetRunCount());
    FreeFileTree(root);
}

// Only an entry whose start cluster can have lost its high 16 bits gets a
// sibling: on a card with many photos of one type, most carved photos agree
// with an entry's first sector in the low 16 bits of the sector without
// being its data.
TEST(FoundTreeEditsTest, OnlyADeletedEntryWithoutItsHighWordGetsASibling)
{
    // Clusters of 8 sectors; the partition ends at sector 9,000,000. The
    // entry's first sector: 1000 + 8 x 10 = 1080; a step is 524,288 sectors.
    const uint64_t entry = 1080, step = 65536 * 8, end = 9000000;
    struct Case {
        const char* what;
        uint8_t state;
        uint32_t highWord;
        std::vector<std::pair<uint64_t, const wchar_t*>> carved;
        std::vector<int64_t> siblingClusters;  // the siblings' first clusters, in order
    } cases[] = {
        {"one step on", kFileStateDeleted, 0, {{entry + step, L"JPG"}}, {10 + 65536}},
        {"two steps on, and one", kFileStateDeleted, 0, {{entry + 2 * step, L"JPG"}, {entry + step, L"JPG"}},
         {10 + 65536, 10 + 2 * 65536}},
        {"a live entry's start cluster is whole", 0, 0, {{entry + step, L"JPG"}}, {}},
        {"the high word was kept", kFileStateDeleted, 1, {{entry + step, L"JPG"}}, {}},
        {"its own data is still where it points", kFileStateDeleted, 0,
         {{entry, L"JPG"}, {entry + step, L"JPG"}}, {}},
        {"a carved file of another type at its start does not count", kFileStateDeleted, 0,
         {{entry, L"PNG"}, {entry + step, L"JPG"}}, {10 + 65536}},
        {"the low 16 bits of the sector agree, not a cluster step", kFileStateDeleted, 0,
         {{entry + 65536, L"JPG"}, {entry + 3 * 65536, L"JPG"}}, {}},
        {"a step past the partition's end", kFileStateDeleted, 0, {{entry + 18 * step, L"JPG"}}, {}},
        {"another type a step on", kFileStateDeleted, 0, {{entry + step, L"PNG"}}, {}},
    };
    // 1080 + 18 × 524,288 = 9,438,264, which lies past the end at 9,000,000, so the last-but-one
    // case really tests the partition's end.
    ASSERT_GT(entry + 18 * step, end);
    for (const Case& c : cases) {
        CFATSearchedPartitionInfo candidate;
        candidate.kind = 2;
        candidate.anchorSector = 1000;
        candidate.sectorsPerCluster = 8;
        candidate.firstSector = 0;
        candidate.sectorCount = end;
        RawFileInfoSet set;
        for (const auto& r : c.carved) set.Insert(Carved(r.first, r.second));
        // Every record, also one past the end: the merge itself keeps to
        // the partition.
        CarvedRecordMultiset multiset;
        // The records go in unfiltered, unlike CollectCarvedFilesInPartition in the earlier test.
        for (CRawFileInfo* r : set.Records()) multiset.insert(r);

        auto* root = new CFileSystemNode();
        root->SetFsKind(2);
        // The entry is 8000 bytes starting at cluster 10; `state` and `highWord` are the case's.
        root->AppendChild(FatFile(L"IMG_0001.JPG", 8000, 10, true, c.state, c.highWord));
        MergeCarvedFat32Files(root, multiset, &candidate, nullptr);

        std::vector<std::wstring> names = {L"IMG_0001.JPG"};
        names.insert(names.end(), c.siblingClusters.size(), L"IMG_0001#2.JPG");
        // In the second case the farther record is inserted first, yet the siblings are expected
        // nearest first, with ascending clusters 65,546 and then 131,082.
        EXPECT_EQ(names, ChildNames(root)) << c.what;
        std::vector<int64_t> clusters;
        // Only the siblings are checked, that is every child after the entry itself.
        for (CFileNode* n = root->GetFirstChild()->GetNextSibling(); n; n = n->GetNextSibling()) {
            IDataRunList* runs = n->GetProperties()->GetDataRunList();
            ASSERT_EQ(1u, runs->GetRunCount()) << c.what;
            clusters.push_back(runs->GetFirstRun()->start);
            EXPECT_EQ(2u, runs->GetFirstRun()->count) << c.what;  // 8000 bytes in clusters of 4096
            EXPECT_EQ(8000u, n->GetProperties()->GetSize()) << c.what;
        }
        EXPECT_EQ(c.siblingClusters, clusters) << c.what;
        FreeFileTree(root);
    }
}

// Names get "#2" before the last dot only; with no dot the name is unchanged, and a leading dot
// counts as the extension's dot.
TEST(FoundTreeEditsTest, TheHelpersOfTheMergeCountClustersAndNameTheCopy)
{
    struct NameCase {
        const wchar_t* name;
        const wchar_t* expected;
    } names[] = {{L"IMG_0001.JPG", L"IMG_0001#2.JPG"},
                 {L"archive.tar.gz", L"archive.tar#2.gz"},
                 {L"NOEXT", L"NOEXT"},
                 {L".hidden", L"#2.hidden"},
                 {L"", L""}};
    for (const NameCase& c : names) EXPECT_EQ(c.expected, InsertBeforeExtension(c.name, L"#2")) << c.name;

    struct ClusterCase {
        uint64_t size;
        uint32_t spc;
        uint32_t expected;
    } clusters[] = {{0, 8, 0}, {1, 8, 1}, {4096, 8, 1}, {4097, 8, 2}, {100000, 1, 196},
                    {0x100000400ull, 2, 1}, {5000, 0, 0}};
    // A cluster is `spc` × 512 bytes and the count is rounded up, so 4097 bytes with 8 sectors per
    // cluster need 2 clusters, while 0 sectors per cluster gives 0 rather than a division.
    for (const ClusterCase& c : clusters) EXPECT_EQ(c.expected, CeilClusterCount(c.size, c.spc)) << c.size;

    CFATSearchedPartitionInfo candidate;
    candidate.anchorSector = 32768;
    candidate.sectorsPerCluster = 4;
    // The record lies 4003 sectors past the anchor, which at 4 sectors per cluster is cluster 1000
    // with the 3 extra sectors dropped.
    std::unique_ptr<CRawFileInfo> record(Carved(32768 + 4 * 1000 + 3, L"JPG"));
    std::unique_ptr<CFATDataRunList> list(MakeCarvedFatRunList(record.get(), &candidate, 2049));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(1u, list->GetRunCount());
    EXPECT_EQ(1000, list->GetFirstRun()->start);
    // The count comes from the 2049 given here, not from the record's 5000 bytes: 2049 bytes in
    // clusters of 2048 bytes need 2.
    EXPECT_EQ(2u, list->GetFirstRun()->count);
}

// The catalog holds no type for the XYZQ extension, and NOEXT has no extension at all, so both go
// along with the PNG files.
TEST(FoundTreeEditsTest, PruningDropsUnselectedTypesNamesWithoutExtensionAndEmptyFolders)
{
    SettingsGuard guard;
    GetSearchSettings().selectedTypeIds = {FileTypeCatalog::FindIdByShortName(L"JPG")};
    EXPECT_EQ(1, IsTypeSelected(GetSearchSettings(), FileTypeCatalog::FindIdByShortName(L"JPG")));
    EXPECT_EQ(0, IsTypeSelected(GetSearchSettings(), FileTypeCatalog::FindIdByShortName(L"PNG")));

    auto* root = new CFileSystemNode();
    root->AppendChild(FatFile(L"A.JPG", 10, 1));
    root->AppendChild(FatFile(L"B.PNG", 10, 1));
    root->AppendChild(FatFile(L"NOEXT", 10, 1));
    root->AppendChild(FatFile(L"C.XYZQ", 10, 1));
    CFileNode* docs = root->AppendChild(Folder(L"DOCS"));
    docs->AppendChild(FatFile(L"NOTE.TXT", 10, 1));
    CFileNode* dcim = root->AppendChild(Folder(L"DCIM"));
    dcim->AppendChild(FatFile(L"lower.jpg", 10, 1));
    dcim->AppendChild(FatFile(L"X.PNG", 10, 1));
    root->AppendChild(Folder(L"EMPTY"));
    root->AppendChild(new CFileNode());  // a nameless file, last added
    // A return of 1 means something was kept; DOCS loses NOTE.TXT and is then dropped as empty, as
    // EMPTY is.
    ASSERT_EQ(1, PruneUnselectedTypes(root));
    EXPECT_EQ((std::vector<std::wstring>{L"A.JPG", L"DCIM"}), ChildNames(root));
    // lower.jpg stays, so the extension matches the selected JPG type without regard to case.
    EXPECT_EQ((std::vector<std::wstring>{L"lower.jpg"}), ChildNames(dcim));
    EXPECT_EQ(dcim, root->GetLastChild()) << "the last-added child moved to the one kept before it";
    EXPECT_EQ(dcim->GetFirstChild(), dcim->GetLastChild());
    // New children still go to the end.
    root->AppendChild(FatFile(L"D.JPG", 10, 1));
    EXPECT_EQ((std::vector<std::wstring>{L"A.JPG", L"DCIM", L"D.JPG"}), ChildNames(root));

    // Nothing kept: 0, and the tree is empty.
    auto* other = new CFileSystemNode();
    other->AppendChild(Folder(L"EMPTY"))->AppendChild(FatFile(L"E.PNG", 1, 1));
    // A folder that held only an unselected file is removed along with that file, leaving the root
    // with no children.
    EXPECT_EQ(0, PruneUnselectedTypes(other));
    EXPECT_EQ(nullptr, other->GetFirstChild());
    EXPECT_EQ(nullptr, other->GetLastChild());
    // A null tree counts as nothing kept.
    EXPECT_EQ(0, PruneUnselectedTypes(nullptr));
    FreeFileTree(root);
    FreeFileTree(other);
}

// With the anchor at 0 and one sector per cluster, DEEP.JPG's cluster 10 is sector 10, so the
// carved JPEG at 10 + 65,536 is one step on and gives its sibling.
TEST(FoundTreeEditsTest, ADamagedDisksDeepTreeIsPrunedAndMergedWithoutRecursion)
{
    SettingsGuard guard;
    GetSearchSettings().selectedTypeIds = {FileTypeCatalog::FindIdByShortName(L"JPG")};
    // Folders nested 400,000 deep (a loop of folder clusters that a reader
    // followed a long way): one JPEG at the bottom, one PNG half way.
    const int depth = 400000;
    auto* root = new CFileSystemNode();
    root->SetFsKind(2);
    CFileNode* at = root;
    CFileNode* pngFolder = nullptr;
    // At i == depth / 2 that folder holds both HALF.PNG and the next folder "D", so after pruning
    // only the folder that leads on to the JPEG stays.
    for (int i = 0; i < depth; ++i) {
        at = at->AppendChild(Folder(L"D"));
        if (i == depth / 2) {
            pngFolder = at;
            at->AppendChild(FatFile(L"HALF.PNG", 10, 1));
        }
    }
    at->AppendChild(FatFile(L"DEEP.JPG", 100, 10));

    CFATSearchedPartitionInfo candidate;
    candidate.anchorSector = 0;
    candidate.sectorsPerCluster = 1;
    candidate.sectorCount = 1000000;
    RawFileInfoSet set;
    set.Insert(Carved(10 + 65536, L"JPG"));
    CarvedRecordMultiset multiset;
    CollectCarvedFilesInPartition(&candidate, multiset, &set);
    MergeCarvedFat32Files(root, multiset, &candidate, nullptr);
    EXPECT_EQ((std::vector<std::wstring>{L"DEEP.JPG", L"DEEP#2.JPG"}), ChildNames(at));

    EXPECT_EQ(1, PruneUnselectedTypes(root));
    EXPECT_EQ((std::vector<std::wstring>{L"D"}), ChildNames(pngFolder)) << "the PNG went, the path on stayed";
    FreeFileTree(root);
}

TEST(FoundTreeEditsTest, WhatThePageShowsOfACandidate)
{
    CSearchedNTFSPartitionInfo ntfs;
    ntfs.kind = 3;
    ntfs.optionWord = 5;
    CFATSearchedPartitionInfo fat;
    fat.kind = 2;
    wcscpy(fat.label, L"CARD");
    CSearchedPartitionInfo plain;
    plain.kind = 2;  // a FAT kind without the FAT record

    // A default NTFS candidate shows no note; the note appears only once `mftSector` is set.
    EXPECT_EQ(L"", NtfsMftOnlyNote(&ntfs));
    ntfs.mftSector = 0xFFFFFFFF;  // only the high half still all ones
    EXPECT_EQ(L"\t$MFT Only", NtfsMftOnlyNote(&ntfs));
    EXPECT_EQ(L"", NtfsMftOnlyNote(&fat));
    struct Case {
        uint32_t flags;
        const wchar_t* note;
        int options;
    } cases[] = {{0, L"", 0},
                 {kFatCopy1Seen, L"\tFAT1", 0},
                 {kFatCopy2Seen, L"\tFAT2", 0},
                 {kFatCopy1Seen | kFatCopy2Seen | kFatUseCopy1, L"\tFAT1\tFAT2", 1},
                 {kFatUseCopy1 | kFatUseCopy2, L"", 3}};
    // Each "seen" flag adds a tab and FAT1 or FAT2 to the note, while the options value has bit 1
    // for kFatUseCopy1 and bit 2 for kFatUseCopy2, for example 1 | 2 = 3.
    for (const Case& c : cases) {
        fat.flags = c.flags;
        EXPECT_EQ(c.note, FatCopyNote(&fat)) << c.flags;
        EXPECT_EQ(c.options, GetCandidateOptions(&fat)) << c.flags;
    }
    EXPECT_EQ(L"", FatCopyNote(&ntfs));

    // The "Options" column writes the FAT copies back and keeps the rest.
    fat.flags = kFatCopy1Seen | kFatUseCopy1 | kFatFromFolder;
    // Value 2 clears kFatUseCopy1 and sets kFatUseCopy2, and kFatCopy1Seen and kFatFromFolder stay
    // as they were.
    SetCandidateOptions(&fat, 2);
    EXPECT_EQ(kFatCopy1Seen | kFatUseCopy2 | kFatFromFolder, fat.flags);
    SetCandidateOptions(&ntfs, 1);
    // The NTFS candidate started with 5 in `optionWord`, yet reads back the 1 just written.
    EXPECT_EQ(1, GetCandidateOptions(&ntfs));
    // A base candidate with a FAT kind but not the FAT record has no options to show, which reads
    // as -1.
    EXPECT_EQ(-1, GetCandidateOptions(&plain));
    SetCandidateOptions(&plain, 3);  // nothing to write to

    EXPECT_EQ(L"CARD", CandidateLabel(&fat));
    wcscpy(fat.label, L"FIFTEEN_LETTERS");
    // A label of fifteen letters comes back whole.
    EXPECT_EQ(L"FIFTEEN_LETTERS", CandidateLabel(&fat));
    EXPECT_EQ(L"", CandidateLabel(&ntfs));
    // NTFS and base candidates show an empty label.
    EXPECT_EQ(L"", CandidateLabel(&plain));
}

}  // namespace
