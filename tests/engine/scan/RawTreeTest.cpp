// The tree of carved files: folders per type, FILE%03d names, sub-folders of
// 300, runs in sectors, the cluster-use filter, progress and cancel.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/IsClusterUsed.h"
#include "engine/core/ProgressCallbacks.h"
#include "engine/core/RawFileProperties.h"
#include "engine/core/RawResultTreeBuilder.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/SearchSettings.h"
#include "tests/engine/scan/ScanTestSupport.h"

namespace {

// Catalogue type ids used both in the selection settings and in the records. The folder names of
// the JPG and PNG types are always compared through FolderNameOf, because their descriptions may
// be empty.
constexpr int32_t kJpg = 32;
constexpr int32_t kPng = 46;
constexpr int32_t kCr2 = 69;  // its description is a fixed text

// Records what the build reports; Step answers -1 from call `cancelAtStep` on.
class RecordingBuildCallback : public IDIRBuildCallback {
public:
    // Counts the calls and keeps the last text and total. The tests expect that text to be
    // whatever GetText answers for id 1501.
    int32_t Begin(const std::wstring& text, int32_t total) override
    {
        ++begins;
        beginText = text;
        beginTotal = total;
        return 0;
    }
    // Steps add up across calls. Once their sum reaches cancelAtStep, every later call answers -1;
    // a cancelAtStep of 0 never cancels. With cancelAtStep 302 and steps of 1, call 302 is the
    // first to answer -1.
    int32_t Step(int32_t n) override
    {
        steps += n;
        return cancelAtStep > 0 && steps >= cancelAtStep ? -1 : 0;
    }
    int32_t SetPos(int32_t) override { return 0; }
    int32_t End() override
    {
        ++ends;
        return 0;
    }
    // Counts the calls and answers pollResult. CancelKeepsThePartialTree sets this to -1 and still
    // sees the build go on to step 302, so the builder does not stop on Poll's answer.
    int32_t Poll() override
    {
        ++polls;
        return pollResult;
    }
    // Shares beginTotal with Begin, so a SetTotal from the builder would change what the tests
    // read as the announced total.
    int32_t GetTotal() override { return beginTotal; }
    void SetTotal(int32_t total) override { beginTotal = total; }
    // Id 1502 gives the root folder's name, "Raw Files", and id 1501 gives the progress text. Any
    // other id gives "?", which would show up in a failing name comparison.
    std::wstring& GetText(std::wstring& out, uint32_t id) override
    {
        out = id == 1502 ? L"Raw Files" : id == 1501 ? L"Dispose RAW files..." : L"?";
        return out;
    }

    int begins = 0, ends = 0, polls = 0;
    int32_t steps = 0;
    // A value of 0 or less turns cancelling off.
    int32_t cancelAtStep = 0;
    int32_t pollResult = 0;
    std::wstring beginText;
    // A value of -1 shows that neither Begin nor SetTotal was ever called.
    int32_t beginTotal = -1;
};

// Sectors listed as used; every other sector is free.
class UsedSectors : public IIsClusterUsed {
public:
    explicit UsedSectors(std::set<uint64_t> used) : used(std::move(used)) {}
    // The builder asks about the record's start sector. In
    // FilesStartingInUsedClustersAreLeftOutAndNotCounted, listing 108 and 124 drops exactly the
    // records that start there.
    bool IsClusterUsed(uint64_t sector) override { return used.count(sector) != 0; }

private:
    std::set<uint64_t> used;
};

// FreeFileTree releases the whole tree from its root. Holding each built root in a unique_ptr
// frees it even when an ASSERT leaves the test early.
struct TreeDeleter {
    void operator()(CFileNode* root) const { FreeFileTree(root); }
};
using Tree = std::unique_ptr<CFileSystemNode, TreeDeleter>;

// The ASSERT inside a void helper returns only from the helper on failure, and gtest still marks
// the test as failed.
void AddRecord(RawFileInfoSet& set, uint64_t start, uint64_t size, int32_t type)
{
    auto* r = new CRawFileInfo();
    r->SetStartSector(start);
    r->SetSize(size);
    r->SetFileType(type);
    ASSERT_TRUE(set.Insert(r));
}

// `count` records of one type, 8 sectors apart from `first`, of 3000 bytes.
void AddRecords(RawFileInfoSet& set, int32_t type, int count, uint64_t first)
{
    // 3000 bytes take 6 sectors of 512 bytes, rounded up. A stride of 8 sectors keeps neighbouring
    // records from overlapping.
    for (int i = 0; i < count; ++i) AddRecord(set, first + 8u * i, 3000, type);
}

std::wstring Name(const CFileNode* node) { return node->GetProperties()->GetName(); }

// Walks the first-child and next-sibling links, so the names come out in the builder's listing
// order.
std::vector<std::wstring> ChildNames(const CFileNode* node)
{
    std::vector<std::wstring> names;
    for (const CFileNode* c = node->GetFirstChild(); c; c = c->GetNextSibling()) names.push_back(Name(c));
    return names;
}

size_t ChildCount(const CFileNode* node)
{
    size_t n = 0;
    for (const CFileNode* c = node->GetFirstChild(); c; c = c->GetNextSibling()) ++n;
    return n;
}

// Mirrors the builder's folder naming: the catalogue description, or the short name when the
// description is empty. OnlyShownTypes... shows this with a type that has no description.
std::wstring FolderNameOf(int32_t type)
{
    const std::wstring& d = FileTypeCatalog::GetDescription(type);
    return d.empty() ? FileTypeCatalog::GetShortName(type) : d;
}

// Uses EXPECT rather than ASSERT because the helper returns a value. A missing list or run yields
// {0, 0}, so the caller's checks fail instead of dereferencing null.
DataRun OnlyRun(const CFileNode* node)
{
    IDataRunList* runs = node->GetProperties()->GetDataRunList();
    EXPECT_NE(runs, nullptr);
    if (!runs) return DataRun{0, 0};
    EXPECT_EQ(runs->GetRunCount(), 1u);
    DataRun* r = runs->GetFirstRun();
    return r ? *r : DataRun{0, 0};
}

class RawTreeTest : public ::testing::Test {
protected:
    // The guard member is built before this body runs, so it has already saved the settings that
    // are changed here. Its destructor restores them after each test.
    RawTreeTest()
    {
        GetSearchSettings().recoverRawFiles = 1;
        GetSearchSettings().selectedTypeIds = {kJpg, kPng, kCr2};
    }
    // Every call uses the fixture's one builder and set, which lets AWorkerBuilds... reuse the
    // builder. A useThread of 1 has the build run on a worker.
    Tree Build(IIsClusterUsed* map = nullptr, int useThread = 0)
    {
        return Tree(builder.Build(nullptr, RawFileInfoSet::GetIterator(&set), map, &callback, useThread));
    }

    SettingsGuard guard;
    RawFileInfoSet set;
    RecordingBuildCallback callback;
    CRawResultTreeBuilder builder;
};

TEST_F(RawTreeTest, FiveJpegsAreListedNewestFirstUnderTheirTypeFolder)
{
    // The records start at sectors 100, 108, 116, 124 and 132. FILE001 is the lowest sector, and
    // the folder lists the highest number first.
    AddRecords(set, kJpg, 5, 100);
    Tree root = Build();
    ASSERT_TRUE(root);

    EXPECT_EQ(Name(root.get()), L"Raw Files");
    EXPECT_EQ(root->GetFsKind(), 6);
    // Starts from values the builder would not write, so the checks prove GetFsInfo sets both
    // outputs.
    uint64_t start = 99;
    int32_t spc = 0;
    root->GetFsInfo(start, spc);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(spc, 1);

    ASSERT_EQ(ChildNames(root.get()), std::vector<std::wstring>{FolderNameOf(kJpg)});
    const CFileNode* folder = root->GetFirstChild();
    EXPECT_EQ(ChildNames(folder), (std::vector<std::wstring>{L"FILE005.JPG", L"FILE004.JPG", L"FILE003.JPG",
                                                              L"FILE002.JPG", L"FILE001.JPG"}));
    for (const CFileNode* folderNode : {static_cast<const CFileNode*>(root.get()), folder}) {
        IFileProperties* p = folderNode->GetProperties();
        // The value 0x10 is the directory attribute. Both folder levels report it as attributes
        // and as state, with size 0 and a single placeholder run starting at -1 with count 0.
        EXPECT_EQ(p->GetAttributes(), 0x10);
        EXPECT_EQ(p->GetState(), 0x10);
        EXPECT_EQ(p->GetSize(), 0u);
        DataRun run = OnlyRun(folderNode);
        EXPECT_EQ(run.start, -1);
        EXPECT_EQ(run.count, 0u);
    }

    const CFileNode* first = nullptr;  // the last listed: FILE001
    for (const CFileNode* c = folder->GetFirstChild(); c; c = c->GetNextSibling()) first = c;
    ASSERT_NE(first, nullptr);
    IFileProperties* p = first->GetProperties();
    EXPECT_EQ(p->GetNameLength(), 12);  // 11 characters and the terminator
    EXPECT_EQ(p->GetSize(), 3000u);
    // The value 0x20 is the archive attribute, the one carved files get.
    EXPECT_EQ(p->GetAttributes(), 0x20);
    EXPECT_EQ(p->GetState(), 0);
    EXPECT_EQ(p->GetCheckState(), 0);
    EXPECT_EQ(p->GetValidMask(), 0x1C7u);
    // Starting from all-one bits shows that the builder really writes a zero last-write time.
    FILETIME t = U64ToFileTime(~0ull);
    EXPECT_EQ(FileTimeToU64(*p->GetLastWriteTime(&t)), 0u);
    DataRun run = OnlyRun(first);
    EXPECT_EQ(run.start, 100);
    // The run count is ceil(3000 / 512) = 6 sectors.
    EXPECT_EQ(run.count, 6u);
    first->GetFsInfo(start, spc);  // the run addresses the device directly
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(spc, 1);

    // Each record gives one Step of 1 and one Poll, between exactly one Begin and one End.
    EXPECT_EQ(callback.begins, 1);
    EXPECT_EQ(callback.beginText, L"Dispose RAW files...");
    EXPECT_EQ(callback.beginTotal, 5);
    EXPECT_EQ(callback.steps, 5);
    EXPECT_EQ(callback.polls, 5);
    EXPECT_EQ(callback.ends, 1);
}

TEST_F(RawTreeTest, TypesWithMoreThan300FilesAreSplitIntoNumberedFolders)
{
    struct Case {
        int files;
        std::vector<std::wstring> folders;  // newest first
    };
    // Each sub-folder holds at most 300 files and is named by its number range, newest range
    // first. Exactly 300 files still get a "1-300" sub-folder. For 745 files the ranges are
    // 601-745, 301-600 and 1-300.
    const Case cases[] = {
        {300, {L"1-300"}},
        {301, {L"301-301", L"1-300"}},
        {600, {L"301-600", L"1-300"}},
        {745, {L"601-745", L"301-600", L"1-300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        RawFileInfoSet records;
        AddRecords(records, kJpg, c.files, 1000);
        CRawResultTreeBuilder b;
        Tree root(b.Build(nullptr, RawFileInfoSet::GetIterator(&records), nullptr, &callback, 0));
        ASSERT_TRUE(root);
        ASSERT_EQ(ChildNames(root.get()), std::vector<std::wstring>{FolderNameOf(kJpg)});
        const CFileNode* typeFolder = root->GetFirstChild();
        ASSERT_EQ(ChildNames(typeFolder), c.folders);

        // Every number once, in the folder of its range; each run covers
        // its record's sectors.
        int seen = 0;
        for (const CFileNode* sub = typeFolder->GetFirstChild(); sub; sub = sub->GetNextSibling()) {
            EXPECT_EQ(sub->GetProperties()->GetState(), 0x10);
            const std::wstring range = Name(sub);
            // std::stoi stops at the '-', so this reads the lower bound; the upper bound is read
            // after the '-'.
            const int low = std::stoi(range);
            const int high = std::stoi(range.substr(range.find(L'-') + 1));
            EXPECT_EQ(ChildCount(sub), size_t(high - low + 1));
            int expected = high;
            // The loop decrements expected as it advances, so names must descend from high. A file
            // numbered n lies at sector 1000 + 8·(n−1).
            for (const CFileNode* f = sub->GetFirstChild(); f; f = f->GetNextSibling(), --expected) {
                wchar_t name[32];
                swprintf(name, 32, L"FILE%03d.JPG", expected);
                ASSERT_EQ(Name(f), name);
                DataRun run = OnlyRun(f);
                EXPECT_EQ(run.start, int64_t(1000 + 8 * (expected - 1)));
                EXPECT_EQ(run.count, 6u);
                ++seen;
            }
            // Reaching low−1 shows that the sub-folder's numbers run without a gap down to its
            // lower bound.
            EXPECT_EQ(expected, low - 1);
        }
        EXPECT_EQ(seen, c.files);
    }
}

TEST_F(RawTreeTest, RunsCoverWholeSectorsRoundedUp)
{
    const struct {
        uint64_t size;
        uint64_t sectors;
    } cases[] = {{1, 1}, {512, 1}, {1000, 2}, {1024, 2}, {1025, 3}, {UINT64_MAX, UINT64_MAX / 512 + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        RawFileInfoSet records;
        AddRecord(records, 5000, c.size, kJpg);
        CRawResultTreeBuilder b;
        Tree root(b.Build(nullptr, RawFileInfoSet::GetIterator(&records), nullptr, &callback, 0));
        ASSERT_TRUE(root);
        const CFileNode* file = root->GetFirstChild()->GetFirstChild();
        ASSERT_NE(file, nullptr);
        DataRun run = OnlyRun(file);
        EXPECT_EQ(run.start, 5000);
        EXPECT_EQ(run.count, c.sectors);
        EXPECT_EQ(file->GetProperties()->GetSize(), c.size);
    }
}

TEST_F(RawTreeTest, OnlySelectedTypesWithASizeGetFoldersNamedFromTheCatalogue)
{
    // A selectable type whose description is empty here, if there is one
    // (descriptions from the string table are empty without a language).
    int32_t bare = 0;
    // The break leaves only the inner loop; the !bare test stops the outer one. When no such type
    // exists, bare stays 0 and the optional parts of the test are skipped.
    for (int l = 0; l < kFileTypeListCount && !bare; ++l)
        for (const FileTypeInfo& t : FileTypeCatalog::GetList(l))
            if (t.description.empty() && t.id != kJpg && t.id != kPng) {
                bare = t.id;
                break;
            }
    GetSearchSettings().selectedTypeIds = {kJpg, kCr2};
    if (bare) GetSearchSettings().selectedTypeIds.push_back(bare);

    // The CR2 records start at sectors 10 and 50, and the one at 50 has no size. Of the five or
    // six records, only the sized ones of selected types appear: CR2 at 10, JPG at 40 and bare at
    // 60.
    AddRecord(set, 10, 700, kCr2);
    AddRecord(set, 20, 700, kPng);  // not selected
    AddRecord(set, 30, 0, kJpg);    // no size
    AddRecord(set, 40, 700, kJpg);
    AddRecord(set, 50, 0, kCr2);
    if (bare) AddRecord(set, 60, 700, bare);
    Tree root = Build();
    ASSERT_TRUE(root);

    // The folders are listed newest first: bare (sector 60), then JPG (40), then CR2 (10). PNG has
    // no folder because it is not selected.
    std::vector<std::wstring> expected;
    if (bare) expected.push_back(FileTypeCatalog::GetShortName(bare));
    expected.push_back(FolderNameOf(kJpg));
    expected.push_back(L"Cannon raw image(.cr2)");
    EXPECT_EQ(ChildNames(root.get()), expected);
    const CFileNode* folder = root->GetFirstChild();
    if (bare) {
        EXPECT_EQ(ChildNames(folder), std::vector<std::wstring>{L"FILE001." + FileTypeCatalog::GetShortName(bare)});
        folder = folder->GetNextSibling();
    }
    EXPECT_EQ(ChildNames(folder), std::vector<std::wstring>{L"FILE001.JPG"});
    EXPECT_EQ(ChildNames(folder->GetNextSibling()), std::vector<std::wstring>{L"FILE001.CR2"});
    // Every record counts for the progress, shown or not.
    EXPECT_EQ(callback.beginTotal, int32_t(set.Size()));
    EXPECT_EQ(callback.steps, int32_t(set.Size()));
}

TEST_F(RawTreeTest, TypeIdsWithoutAFolderSlotAreSkipped)
{
    // The ids -1, 0, 85 and 1000 have no folder slot, and 3 is in range but has no catalogue
    // entry. All of these are dropped even though they are selected.
    GetSearchSettings().selectedTypeIds = {-1, 0, 3, 85, 1000, kJpg};
    AddRecord(set, 1, 700, -1);
    AddRecord(set, 2, 700, 0);
    AddRecord(set, 3, 700, 3);  // in range, not in the catalogue
    AddRecord(set, 4, 700, 85);
    AddRecord(set, 5, 700, 1000);
    AddRecord(set, 6, 700, kJpg);
    Tree root = Build();
    ASSERT_TRUE(root);
    ASSERT_EQ(ChildNames(root.get()), std::vector<std::wstring>{FolderNameOf(kJpg)});
    EXPECT_EQ(ChildNames(root->GetFirstChild()), std::vector<std::wstring>{L"FILE001.JPG"});

    // Nothing showable at all: the empty root, which the caller owns.
    GetSearchSettings().selectedTypeIds = {-1, 85, kPng};
    // A fresh builder is used for the second build. The root comes back with no children but with
    // its name, and the Tree takes ownership of it.
    CRawResultTreeBuilder again;
    Tree empty(again.Build(nullptr, RawFileInfoSet::GetIterator(&set), nullptr, &callback, 0));
    ASSERT_TRUE(empty);
    EXPECT_EQ(ChildCount(empty.get()), 0u);
    EXPECT_EQ(Name(empty.get()), L"Raw Files");
}

TEST_F(RawTreeTest, FilesStartingInUsedClustersAreLeftOutAndNotCounted)
{
    AddRecords(set, kJpg, 5, 100);  // 100, 108, 116, 124, 132
    // Sector 999 starts no record, so listing it changes nothing.
    UsedSectors used({108, 124, 999});
    Tree root = Build(&used);
    ASSERT_TRUE(root);
    const CFileNode* folder = root->GetFirstChild();
    // The survivors at 100, 116 and 132 are renumbered 1 to 3, so the numbers leave no gaps for
    // dropped files.
    ASSERT_EQ(ChildNames(folder), (std::vector<std::wstring>{L"FILE003.JPG", L"FILE002.JPG", L"FILE001.JPG"}));
    EXPECT_EQ(OnlyRun(folder->GetFirstChild()).start, 132);
    EXPECT_EQ(OnlyRun(folder->GetFirstChild()->GetNextSibling()).start, 116);
    // Only the three shown records are announced and stepped, so the filter runs before Begin.
    EXPECT_EQ(callback.beginTotal, 3);
    EXPECT_EQ(callback.steps, 3);
}

TEST_F(RawTreeTest, CancelKeepsThePartialTree)
{
    AddRecords(set, kJpg, 310, 100);
    callback.cancelAtStep = 302;
    callback.pollResult = -1;  // Poll's answer is not heeded
    Tree root = Build();
    ASSERT_TRUE(root);
    const CFileNode* folder = root->GetFirstChild();
    // The last sub-folder is named after the files it actually holds when the build stopped,
    // 301-302, not after the 310 records.
    EXPECT_EQ(ChildNames(folder), (std::vector<std::wstring>{L"301-302", L"1-300"}));
    EXPECT_EQ(ChildCount(folder->GetFirstChild()), 2u);
    EXPECT_EQ(callback.steps, 302);
    // End is still called once after the cancel.
    EXPECT_EQ(callback.ends, 1);
}

TEST_F(RawTreeTest, NoTreeWhenCarvedFilesAreNotRecovered)
{
    AddRecords(set, kJpg, 3, 100);
    GetSearchSettings().recoverRawFiles = 0;
    // With recovery off, Build answers null, calls Begin zero times and leaves the builder done.
    EXPECT_FALSE(Build());
    EXPECT_EQ(callback.begins, 0);
    EXPECT_TRUE(builder.IsDone());

    GetSearchSettings().recoverRawFiles = 1;
    // A null iterator gives no tree, even with recovery on.
    EXPECT_EQ(builder.Build(nullptr, nullptr, nullptr, &callback, 0), nullptr);
}

TEST_F(RawTreeTest, AWorkerBuildsTheSameTreeAndTheBuilderCanBeUsedAgain)
{
    AddRecords(set, kJpg, 301, 100);
    AddRecords(set, kPng, 2, 10000);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        Tree root = Build(nullptr, 1);
        ASSERT_TRUE(root);
        EXPECT_TRUE(builder.IsDone());
        // The PNG records lie higher (from sector 10000) than the JPG records (from 100), so the
        // PNG folder is listed first. Both passes of the worker build must give the same tree.
        ASSERT_EQ(ChildNames(root.get()), (std::vector<std::wstring>{FolderNameOf(kPng), FolderNameOf(kJpg)}));
        EXPECT_EQ(ChildNames(root->GetFirstChild()), (std::vector<std::wstring>{L"FILE002.PNG", L"FILE001.PNG"}));
        EXPECT_EQ(ChildNames(root->GetFirstChild()->GetNextSibling()),
                  (std::vector<std::wstring>{L"301-301", L"1-300"}));
    }
}

TEST(RawFileProperties, NamesAreCutAndCountTheTerminator)
{
    // A newly created object has no name, no runs, size 0 and no attributes or state.
    std::unique_ptr<CRAWFileProperties> p(CRAWFileProperties::Create());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetName(), nullptr);
    EXPECT_EQ(p->GetNameLength(), 0);
    EXPECT_EQ(p->GetDataRunList(), nullptr);
    EXPECT_EQ(p->GetSize(), 0u);
    EXPECT_EQ(p->GetAttributes(), 0);
    EXPECT_EQ(p->GetState(), 0);
    // SetTag answers 1 and keeps only the low byte: 0x1234 becomes 0x34.
    EXPECT_EQ(p->SetTag(0x1234), 1);
    EXPECT_EQ(p->GetTag(), 0x34u);

    const std::wstring longName(300, L'x');
    // The name is cut to 254 characters. The length counts the terminator, so a 300-character name
    // gives 255 and "" gives 1, while null gives 0.
    p->SetName(longName.c_str());
    EXPECT_EQ(std::wstring(p->GetName()), std::wstring(254, L'x'));
    EXPECT_EQ(p->GetNameLength(), 255);
    p->SetName(L"");
    EXPECT_EQ(std::wstring(p->GetName()), L"");
    EXPECT_EQ(p->GetNameLength(), 1);
    p->SetName(nullptr);
    EXPECT_EQ(p->GetName(), nullptr);
    EXPECT_EQ(p->GetNameLength(), 0);

    // An empty record gives one empty run; a second record replaces it.
    CRawFileInfo empty;
    EXPECT_EQ(p->InitFromRawFileInfo(empty), 1);
    ASSERT_NE(p->GetDataRunList(), nullptr);
    ASSERT_EQ(p->GetDataRunList()->GetRunCount(), 1u);
    EXPECT_EQ(p->GetDataRunList()->GetFirstRun()->count, 0u);
    CRawFileInfo record;
    record.SetStartSector(77);
    record.SetSize(513);
    // A 513-byte record needs 2 sectors. Its run replaces the empty one, so the list still holds
    // exactly one run.
    EXPECT_EQ(p->InitFromRawFileInfo(record), 1);
    ASSERT_EQ(p->GetDataRunList()->GetRunCount(), 1u);
    EXPECT_EQ(p->GetDataRunList()->GetFirstRun()->start, 77);
    EXPECT_EQ(p->GetDataRunList()->GetFirstRun()->count, 2u);
    EXPECT_EQ(p->GetSize(), 513u);
}

}  // namespace
