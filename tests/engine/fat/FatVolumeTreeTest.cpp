#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/core/ProgressCallbacks.h"
#include "engine/fat/FatBootSector.h"
#include "engine/fat/FatDirWalker.h"
#include "engine/fat/FatSearchedPartitionInfo.h"
#include "engine/fat/FatVolumeTree.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/fat/FatTestSupport.h"

using namespace fattest;

namespace {

constexpr uint32_t kAllFlags = kFatBootEvidence | kFatCopy1Seen | kFatUseCopy1 | kFatCopy2Seen | kFatUseCopy2;

CFileSystemNode* BuildVolume(IStorageDev& device, uint64_t start, bool listAll, uint32_t flags = kAllFlags,
                             IDIRBuildCallback* callback = nullptr)
{
    CFATSearchedPartitionInfo info;
    info.firstSector = start;
    info.flags = flags;
    return BuildFatVolumeTree(callback, &info, &device, listAll ? 1 : 0, nullptr, nullptr);
}

struct TreeDeleter {
    void operator()(CFileSystemNode* root) const { FreeFatTree(root); }
};
using Tree = std::unique_ptr<CFileSystemNode, TreeDeleter>;

// A name as this reader shows it: 8.3 names upper-case (their case flags
// are not read), a deleted 8.3 name's first character '#'.
std::wstring AsListed(const std::wstring& name, bool deleted)
{
    const size_t dot = name.find(L'.');
    const std::wstring base = name.substr(0, dot);
    const std::wstring ext = dot == std::wstring::npos ? L"" : name.substr(dot + 1);
    bool shortName = !base.empty() && base.size() <= 8 && ext.size() <= 3 && ext.find(L'.') == std::wstring::npos;
    for (wchar_t c : name)
        if (c <= L' ' || c >= 127) shortName = false;
    // Case flags cover a whole base or extension: a mixed-case part needs
    // a long name, which is listed as it is.
    auto mixed = [](const std::wstring& part) {
        bool lower = false, upper = false;
        for (wchar_t c : part) {
            lower |= c >= L'a' && c <= L'z';
            upper |= c >= L'A' && c <= L'Z';
        }
        return lower && upper;
    };
    if (mixed(base) || mixed(ext)) shortName = false;
    std::wstring out = name;
    if (shortName)
        for (wchar_t& c : out) c = wchar_t(towupper(c));
    if (deleted && shortName && out[0] == L'_') out[0] = L'#';
    return out;
}

// The Sleuth Kit's rows under the names this reader gives them.
std::map<std::wstring, FlsEntry> ExpectedRows(const std::vector<FlsEntry>& rows)
{
    std::map<std::wstring, FlsEntry> out;
    std::map<std::wstring, std::wstring> renamed;  // Sleuth Kit path -> ours
    for (const FlsEntry& row : rows) {
        const size_t slash = row.path.rfind(L'/');
        const std::wstring parent = slash == std::wstring::npos ? L"" : row.path.substr(0, slash);
        const std::wstring name = slash == std::wstring::npos ? row.path : row.path.substr(slash + 1);
        std::wstring path = AsListed(name, row.deleted);
        if (!parent.empty()) path = (renamed.count(parent) ? renamed[parent] : parent) + L"/" + path;
        renamed[row.path] = path;
        FlsEntry e = row;
        e.path = path;
        out[path] = e;
    }
    return out;
}

void ExpectSameTimes(const FlsEntry& expected, IFileProperties* p)
{
    FILETIME t;
    EXPECT_NEAR(double(expected.written), double(FileTimeToUnixSeconds(*p->GetLastWriteTime(&t))), 2.0)
        << Narrow(expected.path);
    EXPECT_NEAR(double(expected.created), double(FileTimeToUnixSeconds(*p->GetCreationTime(&t))), 2.0)
        << Narrow(expected.path);
    EXPECT_EQ(expected.accessed, FileTimeToUnixSeconds(*p->GetLastAccessTime(&t))) << Narrow(expected.path);
}

std::set<std::wstring> Keys(const std::map<std::wstring, CFileNode*>& m)
{
    std::set<std::wstring> out;
    for (auto& e : m) out.insert(e.first);
    return out;
}

template <typename T>
std::set<std::wstring> KeysOf(const std::map<std::wstring, T>& m)
{
    std::set<std::wstring> out;
    for (auto& e : m) out.insert(e.first);
    return out;
}

std::vector<uint8_t> SourceFile(const std::string& name) { return ReadWholeFile(testpaths::FixtureA("tree-src/" + name)); }

const char* const kFatImages[] = {"fat12-tree.img", "fat16-tree.img", "fat32-tree.img"};

}  // namespace

TEST(FatVolumeTree, ListsEverythingAsTheSleuthKitDoes)
{
    for (const char* image : kFatImages) {
        SCOPED_TRACE(image);
        std::wstring label;
        const std::map<std::wstring, FlsEntry> expected = ExpectedRows(LoadFls(image, &label));
        ASSERT_GT(expected.size(), 20u);
        MemoryDevice device(ReadWholeFile(testpaths::FixtureA(image)));
        Tree root(BuildVolume(device, 0, true));
        ASSERT_TRUE(root);
        EXPECT_EQ(label, root->GetName() ? root->GetName() : L"");
        const std::string kind = std::string(image).substr(0, 5);  // "fat12" ...
        EXPECT_EQ(L"1 FAT" + Utf8ToWide(kind.substr(3)), root->GetProperties()->GetName());

        const std::map<std::wstring, CFileNode*> nodes = Flatten(root.get());
        EXPECT_EQ(KeysOf(expected), Keys(nodes));
        for (auto& [path, node] : nodes) {
            auto it = expected.find(path);
            if (it == expected.end()) continue;
            IFileProperties* p = node->GetProperties();
            EXPECT_EQ(it->second.deleted, (p->GetState() & kFileStateDeleted) != 0) << Narrow(path);
            EXPECT_EQ(it->second.isFolder, node->IsFolder()) << Narrow(path);
            if (!it->second.isFolder) {
                EXPECT_EQ(it->second.size, p->GetSize()) << Narrow(path);
            }
            ExpectSameTimes(it->second, p);
            // Live files read through their runs give what icat gives.
            if (!it->second.isFolder && !it->second.deleted) {
                const std::vector<uint8_t> icat =
                    ReadWholeFile(testpaths::FixtureA(std::string(image) + ".icat/" + std::to_string(it->second.inode)));
                EXPECT_EQ(icat, ReadThroughRuns(device, node)) << Narrow(path);
            }
        }

        ExpectIntactDeletedFilesSaved(device, nodes, L"#LD.TXT");

        // The deleted fragmented file gets the clusters from its first one
        // on, enough for its size, passing over those whose entry reads all
        // ones: its first fragment is right. On FAT12 and FAT16 the live
        // files in its holes are of one cluster, whose end marks read all
        // ones: the file comes out whole. FAT32's end mark is 0x0FFFFFFF.
        CFileNode* frag = nodes.at(L"DCIM/Fragmented File.bin");
        const FlsEntry& row = expected.at(L"DCIM/Fragmented File.bin");
        IDataRunList* runs = frag->GetProperties()->GetDataRunList();
        ASSERT_TRUE(runs);
        uint64_t first, count, base;
        int32_t spc;
        frag->GetFsInfo(base, spc);
        ASSERT_TRUE(GetRunSectors(*runs->GetFirstRun(), base, uint32_t(spc), first, count));
        EXPECT_EQ(FirstIstatSector(image, row.inode), int64_t(first));
        EXPECT_EQ((row.size + 511) / 512, RunClusters(frag));
        const std::vector<uint8_t> original = SourceFile("Fragmented File.bin");
        const std::vector<uint8_t> saved = ReadThroughRuns(device, frag);
        ASSERT_EQ(original.size(), saved.size());
        const uint64_t fragment = FirstIstatFragment(image, row.inode) * 512;
        ASSERT_GT(fragment, 0u);
        ASSERT_LT(fragment, original.size());  // the file is fragmented
        EXPECT_TRUE(std::equal(original.begin(), original.begin() + fragment, saved.begin()));
        EXPECT_EQ(kind != "fat32", original == saved);
    }
}

TEST(FatVolumeTree, ListAllOffShowsFoldersAndDeletedEntries)
{
    for (const char* image : kFatImages) {
        SCOPED_TRACE(image);
        std::set<std::wstring> expected;
        for (auto& [path, row] : ExpectedRows(LoadFls(image)))
            if (row.isFolder || row.deleted) expected.insert(path);
        MemoryDevice device(ReadWholeFile(testpaths::FixtureA(image)));
        Tree root(BuildVolume(device, 0, false));
        ASSERT_TRUE(root);
        EXPECT_EQ(expected, Keys(Flatten(root.get())));
    }
}

TEST(FatVolumeTree, DamagedCopiesAndBootSectors)
{
    const std::vector<uint8_t> fat16 = ReadWholeFile(testpaths::FixtureA("fat16-tree.img"));
    ASSERT_GT(fat16.size(), 512u);
    const FatBootSectorView view(fat16.data());
    const size_t copy1 = size_t(view.GetFatReservedSectors()) * 512;
    const size_t copy2 = copy1 + size_t(view.GetFatSizeSectors()) * 512;
    MemoryDevice sound(fat16);
    Tree reference(BuildVolume(sound, 0, true));
    ASSERT_TRUE(reference);
    const std::map<std::wstring, CFileNode*> all = Flatten(reference.get());

    {
        // Two free clusters pointing at each other in copy 1: copy 2 is used
        // and the tree is whole.
        std::vector<uint8_t> bytes = fat16;
        const uint32_t a = view.GetFatSizeSectors() * 256 - 2, b = a + 1;
        TinyFat16::Put16(&bytes[copy1 + a * 2], uint16_t(b));
        TinyFat16::Put16(&bytes[copy1 + b * 2], uint16_t(a));
        MemoryDevice device(bytes);
        Tree root(BuildVolume(device, 0, true));
        ASSERT_TRUE(root);
        EXPECT_EQ(Keys(all), Keys(Flatten(root.get())));
    }
    {
        // Both copies start F0 FF FF FF: they pass as FAT starts but not as
        // FAT16 tables. Folders list their first cluster only; files get
        // contiguous runs, which hold every live file here.
        std::vector<uint8_t> bytes = fat16;
        bytes[copy1] = bytes[copy2] = 0xF0;
        MemoryDevice device(bytes);
        Tree root(BuildVolume(device, 0, true));
        ASSERT_TRUE(root);
        const std::map<std::wstring, CFileNode*> nodes = Flatten(root.get());
        EXPECT_LT(nodes.size(), all.size());
        EXPECT_TRUE(nodes.count(L"DCIM/S01.BIN"));
        EXPECT_FALSE(nodes.count(L"DCIM/Fragmented File.bin"));  // in DCIM's second cluster
        for (auto& [path, node] : nodes) {
            ASSERT_TRUE(all.count(path)) << Narrow(path);
            if (!node->IsFolder() && !(node->GetProperties()->GetState() & kFileStateDeleted)) {
                EXPECT_EQ(ReadThroughRuns(sound, all.at(path)), ReadThroughRuns(device, node)) << Narrow(path);
            }
        }
    }
    {
        // FAT32 without its boot sector lists from the backup at sector 6.
        std::vector<uint8_t> fat32 = ReadWholeFile(testpaths::FixtureA("fat32-tree.img"));
        MemoryDevice whole(fat32);
        Tree expected(BuildVolume(whole, 0, true));
        std::fill(fat32.begin(), fat32.begin() + 512, 0);
        MemoryDevice device(fat32);
        Tree root(BuildVolume(device, 0, true));
        ASSERT_TRUE(root);
        EXPECT_EQ(Keys(Flatten(expected.get())), Keys(Flatten(root.get())));
        EXPECT_EQ(nullptr, BuildVolume(device, 0, true, kAllFlags & ~uint32_t(kFatFat32BackupBoot)));
    }
    {
        // Two FATs of 40,000 sectors do not fit a volume of 50,000.
        TinyFat16 v;
        TinyFat16::Put16(&v.bytes[19], 50000);
        TinyFat16::Put16(&v.bytes[22], 40000);
        uint8_t sector[512];
        memcpy(sector, v.bytes.data(), 512);
        MemoryDevice device(v.bytes);
        EXPECT_FALSE(CheckFatBootSector(sector, 0, &device));
        EXPECT_TRUE(CheckFatBootSector(TinyFat16().bytes.data(), 0, &device));
    }
}

TEST(FatVolumeTree, AVolumeInsideADisk)
{
    // mbr-disk.img: a FAT16 partition at sector 2048 holding three pictures.
    MemoryDevice disk(ReadWholeFile(testpaths::FixtureA("mbr-disk.img")));
    Tree root(BuildVolume(disk, 2048, true));
    ASSERT_TRUE(root);
    EXPECT_STREQ(L"PART", root->GetName());
    const std::map<std::wstring, CFileNode*> nodes = Flatten(root.get());
    ASSERT_EQ(3u, nodes.size());
    for (auto& [path, node] : nodes) {
        const std::vector<uint8_t> bytes = ReadThroughRuns(disk, node);
        ASSERT_GT(bytes.size(), 2u) << Narrow(path);
        EXPECT_EQ(0xFF, bytes[0]);
        EXPECT_EQ(0xD8, bytes[1]);
    }
    EXPECT_EQ(nullptr, BuildVolume(disk, 0, true));  // the partition table is no boot sector
}

namespace {

// Answers -1 from the chosen slot once it has been called `after` times.
class CancellingCallback : public IDIRBuildCallback {
public:
    CancellingCallback(const char* slot, int after) : slot(slot), after(after) {}
    int32_t Begin(const std::wstring&, int32_t) override { return 0; }
    int32_t Step(int32_t) override { return 0; }
    int32_t SetPos(int32_t) override { return Answer("SetPos"); }
    int32_t End() override { return Answer("End"); }
    int32_t Poll() override { return Answer("Poll"); }
    int32_t GetTotal() override { return 0; }
    void SetTotal(int32_t) override {}
    std::wstring& GetText(std::wstring& out, uint32_t id) override { return out = L"text " + std::to_wstring(id); }

private:
    int32_t Answer(const char* name)
    {
        if (std::string(name) != slot) return 0;
        return ++calls > after ? -1 : 0;
    }
    std::string slot;
    int after;
    int calls = 0;
};

}  // namespace

TEST(FatVolumeTree, CancelFreesWhatWasBuilt)
{
    MemoryDevice device(ReadWholeFile(testpaths::FixtureA("fat16-tree.img")));
    struct Case {
        const char* slot;
        int after;
    } cases[] = {{"Poll", 2}, {"SetPos", 1}, {"End", 0}, {"End", 1}};
    for (const Case& c : cases) {
        CancellingCallback callback(c.slot, c.after);
        EXPECT_EQ(nullptr, BuildVolume(device, 0, true, kAllFlags, &callback)) << c.slot << " " << c.after;
    }
    CancellingCallback never("none", 0);
    Tree root(BuildVolume(device, 0, true, kAllFlags, &never));
    EXPECT_TRUE(root);
}

TEST(FatVolumeTree, AnEntryNamingAnAncestorIsDropped)
{
    // Deleted folder A (cluster 10) holds deleted folder B (cluster 11),
    // which holds a deleted file and a deleted folder entry naming A's
    // cluster with a later time: taken in, it would hang A below itself.
    TinyFat16 v;
    TinyFat16::Entry(v.RootEntry(0), "\xE5" "A         ", 0x10, 10, 0, 0x5A21, 0x6000);
    v.Dots(10, 0);
    TinyFat16::Entry(v.Cluster(10) + 64, "\xE5" "B         ", 0x10, 11, 0);
    v.Dots(11, 10);
    TinyFat16::Entry(v.Cluster(11) + 64, "\xE5" "ILE    TXT", 0x20, 12, 100);
    TinyFat16::Entry(v.Cluster(11) + 96, "\xE5" "LOOP      ", 0x10, 10, 0, 0x5A21, 0x7000);
    MemoryDevice device(v.bytes);
    Tree root(BuildVolume(device, 0, true));
    ASSERT_TRUE(root);
    const std::map<std::wstring, CFileNode*> nodes = Flatten(root.get());
    EXPECT_EQ((std::set<std::wstring>{L"#A", L"#A/#B", L"#A/#B/#ILE.TXT"}), Keys(nodes));
}

TEST(FatVolumeTree, AFolderListedInsideItselfIsReadOnce)
{
    // Live folder D (cluster 20) lists a live folder entry with D's own
    // parent's cluster and one with a sibling's; each directory is read once.
    TinyFat16 v;
    TinyFat16::Entry(v.RootEntry(0), "D          ", 0x10, 20, 0);
    TinyFat16::Entry(v.RootEntry(1), "E          ", 0x10, 21, 0);
    v.Dots(20, 0);
    v.Dots(21, 0);
    TinyFat16::Entry(v.Cluster(20) + 64, "AGAIN      ", 0x10, 21, 0);
    TinyFat16::Entry(v.Cluster(21) + 64, "BACK       ", 0x10, 20, 0);
    TinyFat16::Entry(v.Cluster(21) + 96, "F       TXT", 0x20, 30, 10);
    v.SetFat(20, 0xFFFF);
    v.SetFat(21, 0xFFFF);
    v.SetFat(30, 0xFFFF);
    MemoryDevice device(v.bytes);
    Tree root(BuildVolume(device, 0, true));
    ASSERT_TRUE(root);
    EXPECT_EQ((std::set<std::wstring>{L"D", L"E", L"E/F.TXT"}), Keys(Flatten(root.get())));
}
