#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/recover/RecoveryWriter.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/recover/RecoverTestSupport.h"

using namespace recovertest;

namespace {

std::vector<uint8_t> Sectors(const MemoryDevice& d, uint64_t first, uint64_t bytes)
{
    return std::vector<uint8_t>(d.bytes.begin() + first * kSectorSize, d.bytes.begin() + first * kSectorSize + bytes);
}

// Answers "too long" (206) for every file or folder whose path holds
// `marker`, as Windows does for a name part past its limit.
class TooLongPaths : public CForwardingRecoverFileSystem {
public:
    explicit TooLongPaths(const std::wstring& marker) : marker(marker) { previous = SetRecoverFileSystem(this); }
    ~TooLongPaths() override { SetRecoverFileSystem(previous); }
    uint32_t LastError() override { return refused ? kRecoverErrNameTooLong : inner.LastError(); }
    RecoverFileHandle Open(const wchar_t* path, RecoverAccess access, RecoverCreation creation) override
    {
        refused = std::wstring(path).find(marker) != std::wstring::npos;
        return refused ? NoRecoverFile() : inner.Open(path, access, creation);
    }
    bool MakeFolder(const wchar_t* path) override
    {
        refused = std::wstring(path).find(marker) != std::wstring::npos;
        return refused ? false : inner.MakeFolder(path);
    }

private:
    std::wstring marker;
    bool refused = false;
    IRecoverFileSystem* previous;
};

}  // namespace

TEST(RecoverNames, NamesFromDiskStayNamesInTheirFolder)
{
    const struct {
        const wchar_t* found;
        const wchar_t* saved;
    } cases[] = {
        {L"photo.jpg", L"photo.jpg"},
        {L"a:b*c?d\"e<f>g|h", L"a_b_c_d_e_f_g_h"},
        {L"..\\..\\boot.ini", L".._.._boot.ini"},
        {L"sub/dir", L"sub_dir"},
        {L"tab\there", L"tab_here"},
        {L".", L"_"},
        {L"..", L"__"},
        {L"", L"_"},
        {nullptr, L"_"},
        {L"name. . ", L"name____"},
        {L"CON", L"CON_"},
        {L"con.txt", L"con_.txt"},
        {L"Lpt9.tar.gz", L"Lpt9_.tar.gz"},
        {L"COM1 .log", L"COM1 _.log"},
        {L"NUL", L"NUL_"},
        {L"COM0", L"COM0"},
        {L"CONSOLE.txt", L"CONSOLE.txt"},
        {L"Ünïcødé 日本.txt", L"Ünïcødé 日本.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::wstring(c.saved), SafeFileName(c.found)) << (c.found ? "" : "null");
}

TEST(RecoverNames, ClashesGetNumberedNames)
{
    const std::wstring dir = NewTargetFolder();
    const std::wstring folder = Join(dir, L"dot.ted");
    ASSERT_TRUE(PlatformRecoverFileSystem().MakeFolder(folder.c_str()));
    WriteWhole(Join(folder, L"photo.jpg"), Text("original"));
    const std::wstring root = dir + L"\\";
    std::wstring made;
    ASSERT_EQ(1, CreateTargetFile(made, L"photo.jpg", root, folder));
    EXPECT_EQ(Join(folder, L"photo_000.jpg"), made);
    ASSERT_EQ(1, CreateTargetFile(made, L"photo.jpg", root, folder));
    EXPECT_EQ(Join(folder, L"photo_001.jpg"), made);
    EXPECT_EQ(Text("original"), ReadBack(Join(folder, L"photo.jpg")));
    // No dot in the name: the number goes at its end; a dot in the folder
    // part is not an extension.
    ASSERT_EQ(1, CreateTargetFile(made, L"README", root, folder));
    ASSERT_EQ(1, CreateTargetFile(made, L"README", root, folder));
    EXPECT_EQ(Join(folder, L"README_000"), made);

    // Folders: the name, then name_000, name_001.
    std::wstring sub = Join(dir, L"Photos");
    ASSERT_TRUE(PlatformRecoverFileSystem().MakeFolder(sub.c_str()));
    EXPECT_EQ(1, CreateUniqueDirectory(sub, kRecoverErrAlreadyExists));
    EXPECT_EQ(Join(dir, L"Photos_000"), sub);
    sub = Join(dir, L"Photos");
    EXPECT_EQ(1, CreateUniqueDirectory(sub, kRecoverErrAlreadyExists));
    EXPECT_EQ(Join(dir, L"Photos_001"), sub);
    sub = Join(dir, L"Photos");
    EXPECT_EQ(0, CreateUniqueDirectory(sub, kRecoverErrPathNotFound));
    EXPECT_EQ(Join(dir, L"Photos"), sub);
}

// A folder that cannot hold a file (too long a path, as Windows answers
// 206, or past the writer's own path buffers) sends it to the root path.
TEST(RecoverNames, FilesThatTheirFolderCannotHoldGoToTheRootPath)
{
    const std::wstring dir = NewTargetFolder();
    const std::wstring root = dir + L"\\";
    const std::wstring folder = Join(dir, L"deep");
    ASSERT_TRUE(PlatformRecoverFileSystem().MakeFolder(folder.c_str()));
    std::wstring made;
    {
        TooLongPaths refuse(L"\\deep\\");
        ASSERT_EQ(1, CreateTargetFile(made, L"file.txt", root, folder));
        EXPECT_EQ(root + L"file.txt", made);
        ASSERT_EQ(1, CreateTargetFile(made, L"file.txt", root, folder));
        EXPECT_EQ(root + L"file_000.txt", made);
    }
    const std::wstring tooLong = Join(folder, std::wstring(kRecoverPathChars, L'x'));
    ASSERT_EQ(1, CreateTargetFile(made, L"other.txt", root, tooLong));
    EXPECT_EQ(root + L"other.txt", made);
    // Nowhere to go at all.
    EXPECT_EQ(0, CreateTargetFile(made, L"lost.txt", tooLong, tooLong));
}

namespace {

// The rich little tree of the writer tests, over a device whose sectors
// start with their numbers.
struct SampleTree {
    MemoryDevice device{4000};
    TestTree tree{4};  // 2 KiB clusters
    CFileNode* photos;
    CFileNode* partial;
    CFileNode* skipped;
    SampleTree()
    {
        photos = tree.Folder(nullptr, L"Photos");
        tree.File(photos, L"a.jpg", 5000).Runs({{10, 2}, {30, 1}});
        tree.File(photos, L"b.jpg", 100).Runs({{50, 1}});
        tree.File(nullptr, L"empty.txt", 0);
        tree.File(nullptr, L"no runs.bin", 10);
        partial = tree.Folder(nullptr, L"Partial");
        tree.File(partial, L"kept.txt", 700).Runs({{60, 1}});
        CFileNode* dropped;
        tree.File(partial, L"dropped.txt", 700, 0, &dropped).Runs({{61, 1}});
        TestTree::Check(dropped, kCheckNone);
        TestTree::Check(partial, kCheckPartial);
        skipped = tree.Folder(nullptr, L"Skipped");
        tree.File(skipped, L"never.txt", 10).Runs({{70, 1}});
        TestTree::Check(skipped, kCheckNone);
        tree.File(nullptr, L"CON", 20).Runs({{80, 1}});
    }
    std::vector<uint8_t> A()
    {
        std::vector<uint8_t> a = Sectors(device, 40, 4096);
        std::vector<uint8_t> b = Sectors(device, 120, 904);
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

}  // namespace

TEST(RecoveryWriter, CheckedFilesOfATreeAreSavedUnderTheirPaths)
{
    SampleTree s;
    const std::wstring dir = NewTargetFolder();
    RecordingCallback callback;
    RecoverNodeJob job;
    wchar_t created[kRecoverFolderBufferChars];
    ASSERT_EQ(1, RecoverNodeToFolder(job, &callback, &s.device, s.tree.root, dir.c_str(), created));
    EXPECT_EQ(kRecoverOk, job.status);
    EXPECT_EQ(1, job.done.load());
    const std::wstring top = Join(dir, L"1 NTFS");
    EXPECT_EQ(top, std::wstring(created));
    EXPECT_EQ(top, job.createdFolder);

    EXPECT_EQ(s.A(), ReadBack(Join(top, L"Photos\\a.jpg")));
    EXPECT_EQ(Sectors(s.device, 200, 100), ReadBack(Join(top, L"Photos\\b.jpg")));
    bool opened = false;
    EXPECT_TRUE(ReadBack(Join(top, L"empty.txt"), &opened).empty());
    EXPECT_TRUE(opened);
    EXPECT_EQ(Sectors(s.device, 240, 700), ReadBack(Join(top, L"Partial\\kept.txt")));
    EXPECT_FALSE(Exists(Join(top, L"Partial\\dropped.txt")));
    EXPECT_FALSE(Exists(Join(top, L"Skipped")));
    EXPECT_EQ(Sectors(s.device, 320, 20), ReadBack(Join(top, L"CON_")));
    // The file without runs failed; the walk went on past it.
    const std::vector<std::wstring> begun = {L"a.jpg", L"b.jpg", L"empty.txt", L"no runs.bin", L"kept.txt", L"CON"};
    EXPECT_EQ(begun, callback.begun);
    EXPECT_EQ(5, callback.filesDone);
    EXPECT_EQ(5000u + 100 + 700 + 20, callback.bytes);

    // Saving again makes a new folder beside the first.
    RecoverNodeJob again;
    ASSERT_EQ(1, RecoverNodeToFolder(again, nullptr, &s.device, s.tree.root, (dir + L"\\").c_str(), nullptr));
    EXPECT_EQ(Join(dir, L"1 NTFS_000"), again.createdFolder);
    EXPECT_EQ(s.A(), ReadBack(Join(again.createdFolder, L"Photos\\a.jpg")));

    // Nothing happens for a missing target or an unchecked node.
    RecoverNodeJob none;
    EXPECT_EQ(0, RecoverNodeToFolder(none, nullptr, &s.device, s.tree.root, Join(dir, L"missing").c_str(), nullptr));
    TestTree::Check(s.tree.root, kCheckNone);
    EXPECT_EQ(0, RecoverNodeToFolder(none, nullptr, &s.device, s.tree.root, dir.c_str(), nullptr));
}

// A partition whose folder cannot be made (here the target refuses every
// path through it, as a drive does that takes no new folder or too long a
// name) is not saved at all: no file is begun or counted, nothing lands
// loose in the target, and the job says it failed. Another partition saved
// to the same target afterwards is saved whole.
TEST(RecoveryWriter, APartitionWhoseFolderCannotBeMadeSavesNothing)
{
    SampleTree s;
    const std::wstring dir = NewTargetFolder();
    RecordingCallback callback;
    RecoverNodeJob job;
    wchar_t created[kRecoverFolderBufferChars] = L"left from before";
    {
        TooLongPaths refuse(L"\\1 NTFS");
        EXPECT_EQ(0, RecoverNodeToFolder(job, &callback, &s.device, s.tree.root, dir.c_str(), created));
    }
    EXPECT_EQ(kRecoverFailed, job.status);
    EXPECT_EQ(1, job.done.load());
    EXPECT_TRUE(callback.begun.empty()) << callback.begun.size() << " files begun";
    EXPECT_EQ(0, callback.filesDone);
    EXPECT_EQ(0u, callback.bytes);
    EXPECT_TRUE(ListFolder(dir).empty()) << ListFolder(dir).size() << " names in the target";
    EXPECT_EQ(std::wstring(), std::wstring(created));
    EXPECT_TRUE(job.createdFolder.empty());

    RecoverNodeJob again;
    ASSERT_EQ(1, RecoverNodeToFolder(again, nullptr, &s.device, s.tree.root, dir.c_str(), nullptr));
    EXPECT_EQ(kRecoverOk, again.status);
    EXPECT_EQ(s.A(), ReadBack(Join(again.createdFolder, L"Photos\\a.jpg")));
}

// Counts what the writer asks of the target per file.
class CountedCalls : public CForwardingRecoverFileSystem {
public:
    CountedCalls() { previous = SetRecoverFileSystem(this); }
    ~CountedCalls() override { SetRecoverFileSystem(previous); }
    RecoverFileHandle Open(const wchar_t* path, RecoverAccess access, RecoverCreation creation) override
    {
        ++opens;
        return inner.Open(path, access, creation);
    }
    bool SetTimes(RecoverFileHandle file, const FILETIME* c, const FILETIME* a, const FILETIME* w) override
    {
        ++times;
        return inner.SetTimes(file, c, a, w);
    }
    bool SetAttributes(const wchar_t* path, uint32_t attributes) override
    {
        ++attributeCalls;
        return inner.SetAttributes(path, attributes);
    }
    int opens = 0, times = 0, attributeCalls = 0;

private:
    IRecoverFileSystem* previous;
};

// A file of a tree is made, filled and given its times through one open;
// only read-only and system need an attribute call (a new file is normal).
TEST(RecoveryWriter, EachFileOfATreeIsOpenedOnce)
{
    MemoryDevice device(100);
    TestTree tree(1);
    tree.File(nullptr, L"plain.jpg", 700, 0x20).Runs({{10, 2}}).Times(1, 2, 3);
    tree.File(nullptr, L"hidden.jpg", 100, 0x02).Runs({{20, 1}}).Times(1, 2, 3);
    tree.File(nullptr, L"readonly.jpg", 100, 0x01).Runs({{30, 1}}).Times(1, 2, 3);
    const std::wstring dir = NewTargetFolder();
    CountedCalls calls;
    RecoverNodeJob job;
    ASSERT_EQ(1, RecoverNodeToFolder(job, nullptr, &device, tree.root, dir.c_str(), nullptr));
    EXPECT_EQ(3, calls.opens);
    EXPECT_EQ(3, calls.times);
    EXPECT_EQ(1, calls.attributeCalls);
    EXPECT_EQ(Sectors(device, 10, 700), ReadBack(Join(job.createdFolder, L"plain.jpg")));
}

TEST(RecoveryWriter, CancelStopsTheWalkAndFailuresStayLocal)
{
    SampleTree s;
    const std::wstring dir = NewTargetFolder();
    RecordingCallback callback;
    callback.cancelOn = [&callback](const std::string& slot) {
        return slot == "BeginFile" && callback.begun.back() == L"b.jpg";
    };
    RecoverNodeJob job;
    ASSERT_EQ(1, RecoverNodeToFolder(job, &callback, &s.device, s.tree.root, dir.c_str(), nullptr));
    EXPECT_EQ(kRecoverCancelled, job.status);
    EXPECT_EQ(1, callback.filesDone);
    // The empty file made for the cancelled one stays; nothing after it.
    bool opened = false;
    EXPECT_TRUE(ReadBack(Join(job.createdFolder, L"Photos\\b.jpg"), &opened).empty());
    EXPECT_TRUE(opened);
    EXPECT_FALSE(Exists(Join(job.createdFolder, L"empty.txt")));

    // Compressed data in clusters of 16 sectors fails at once.
    TestTree wide(16);
    CFileNode* node;
    wide.File(nullptr, L"packed.bin", 100, kFileAttrCompressed, &node).Runs({{1, 1}, {-1, 15}});
    RecoverContext context;
    context.device = &s.device;
    const std::wstring target = Join(dir, L"packed.bin");
    EXPECT_EQ(kRecoverFailed, RecoverFileNode(context, node, target.c_str()));
    EXPECT_FALSE(Exists(target));
    EXPECT_EQ(kRecoverFailed, RecoverFileNode(context, nullptr, target.c_str()));
    EXPECT_EQ(kRecoverFailed, RecoverFileNode(context, s.photos, target.c_str()));
}

TEST(RecoveryWriter, AReadThatThrowsEndsTheSaveAsAFailureAndTheNextSaveWorks)
{
    SampleTree s;
    const std::wstring dir = NewTargetFolder();
    CFileNode* a = s.photos->GetFirstChild();
    s.device.failWhen = [](uint64_t, uint64_t) -> bool { throw std::runtime_error("damaged"); };
    RecoverNodeJob job;
    EXPECT_EQ(0, RecoverNodeToFolder(job, nullptr, &s.device, s.tree.root, dir.c_str(), nullptr));
    EXPECT_EQ(0, job.done.load());
    RecoverFileJob single;
    EXPECT_EQ(0, RecoverSingleFile(single, nullptr, &s.device, a, Join(dir, L"a.jpg").c_str()));

    // Nothing of the failed saves stays locked or open.
    s.device.failWhen = nullptr;
    RecoverNodeJob again;
    ASSERT_EQ(1, RecoverNodeToFolder(again, nullptr, &s.device, s.tree.root, dir.c_str(), nullptr));
    EXPECT_EQ(s.A(), ReadBack(Join(again.createdFolder, L"Photos\\a.jpg")));
    EXPECT_EQ(1, RecoverSingleFile(single, nullptr, &s.device, a, Join(dir, L"again.jpg").c_str()));
    EXPECT_EQ(s.A(), ReadBack(Join(dir, L"again.jpg")));
}

TEST(RecoveryWriter, SingleFileSaves)
{
    SampleTree s;
    const std::wstring dir = NewTargetFolder();
    CFileNode* a = s.photos->GetFirstChild();
    RecoverFileJob job;
    const std::wstring path = Join(dir, L"chosen name.jpg");
    EXPECT_EQ(1, RecoverSingleFile(job, nullptr, &s.device, a, path.c_str()));
    EXPECT_EQ(kRecoverOk, job.status);
    EXPECT_EQ(s.A(), ReadBack(path));

    // Into a missing folder: failed, not cancelled.
    EXPECT_EQ(0, RecoverSingleFile(job, nullptr, &s.device, a, Join(dir, L"none\\x.jpg").c_str()));
    EXPECT_EQ(kRecoverFailed, job.status);
    RecordingCallback callback;
    callback.cancelOn = [](const std::string& slot) { return slot == "AddBytes"; };
    EXPECT_EQ(0, RecoverSingleFile(job, &callback, &s.device, a, path.c_str()));
    EXPECT_EQ(kRecoverCancelled, job.status);
}

// Corrupt parent links can chain folders tens of thousands deep: the walk
// does not recurse, and files below the depth that paths allow land in the
// root path.
TEST(RecoveryWriter, VeryDeepFoldersNeitherRecurseNorOverrunPaths)
{
    MemoryDevice device(64);
    TestTree tree;
    CFileNode* folder = nullptr;
    for (int i = 0; i < 30000; ++i) folder = tree.Folder(folder, std::wstring(100, L'd'));
    tree.File(folder, L"bottom.txt", 10).Runs({{5, 1}});
    const std::wstring dir = NewTargetFolder();
    RecoverNodeJob job;
    ASSERT_EQ(1, RecoverNodeToFolder(job, nullptr, &device, tree.root, dir.c_str(), nullptr));
    EXPECT_EQ(kRecoverOk, job.status);
    EXPECT_EQ(Sectors(device, 5, 10), ReadBack(Join(dir, L"bottom.txt")));
}

TEST(RecoveryWriter, FilesReadIntoMemory)
{
    SampleTree s;
    RecoverContext context;
    context.device = &s.device;
    std::unique_ptr<uint8_t[]> buffer;
    CFileNode* a = s.photos->GetFirstChild();
    ASSERT_TRUE(RecoverFileToMemory(context, a, buffer));
    const std::vector<uint8_t> expected = s.A();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.get()));
    EXPECT_EQ(4, context.sectorsPerCluster);

    // Runs shorter than the size: the buffer is the size, its tail zeros.
    CFileNode* shortNode;
    s.tree.File(nullptr, L"short.bin", 3000, 0, &shortNode).Runs({{90, 1}});
    ASSERT_TRUE(RecoverFileToMemory(context, shortNode, buffer));
    const std::vector<uint8_t> head = Sectors(s.device, 360, 2048);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), buffer.get()));
    EXPECT_TRUE(std::all_of(buffer.get() + 2048, buffer.get() + 3000, [](uint8_t b) { return b == 0; }));

    CFileNode *huge, *noRuns;
    s.tree.File(nullptr, L"huge.bin", 1ull << 32, 0, &huge).Runs({{1, 1}});
    s.tree.File(nullptr, L"none.bin", 0, 0, &noRuns);
    EXPECT_FALSE(RecoverFileToMemory(context, huge, buffer));
    EXPECT_FALSE(buffer);
    EXPECT_FALSE(RecoverFileToMemory(context, noRuns, buffer));
    EXPECT_FALSE(RecoverFileToMemory(context, s.photos, buffer));
    EXPECT_FALSE(RecoverFileToMemory(context, nullptr, buffer));
}
