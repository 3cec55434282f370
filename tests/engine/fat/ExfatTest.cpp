/*
 * Tests the exFAT mount and tree builder, both on a fixture image and on volumes built byte by
 * byte in memory. TinyExfat lays out a boot sector, a FAT, a bitmap, an up-case table, a label and
 * a root directory. Its Set writes file entry sets into any cluster. Any change to sectors 0 to 10
 * needs Seal again, or the mount fails its checksum. BuildTree mounts a MemoryDevice through a
 * fresh ExfatVolume and returns the tree, or null when the build fails. CountingCallback records
 * progress steps, End calls and Poll questions, and can answer cancel from a chosen question on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "engine/core/ProgressCallbacks.h"
#include "engine/exfat/ExfatTree.h"
#include "engine/exfat/ExfatVolume.h"
#include "engine/fat/FatFileProperties.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/fat/FatTestSupport.h"

using namespace fattest;

namespace {

// Lets unique_ptr release a whole built tree through FreeFileTree instead of delete, so each test
// and each early ASSERT exit frees it.
struct TreeDeleter {
    void operator()(CFileSystemNode* root) const { FreeFileTree(root); }
};
using Tree = std::unique_ptr<CFileSystemNode, TreeDeleter>;

// Each call mounts on a new ExfatVolume tied to the device. A failed or cancelled build gives a
// null Tree, which the tests check with ASSERT_TRUE or get() == nullptr.
Tree BuildTree(IStorageDev& device, IDIRBuildCallback* callback = nullptr)
{
    ExfatVolume volume;
    ExfatSetDevice(&volume, &device);
    return Tree(BuildExfatTree(&volume, callback));
}

// The keys of Flatten's map are slash-joined paths below the root, such as Live folder/Inside
// live.txt, so a whole tree compares as one set.
std::set<std::wstring> Paths(CFileNode* root)
{
    std::set<std::wstring> out;
    for (auto& e : Flatten(root)) out.insert(e.first);
    return out;
}

// An exFAT volume built in memory: 512-byte sectors and clusters, the FAT
// at sector 24 and the cluster heap (cluster 2) right after it; the bitmap
// in cluster 2, the up-case table in 3, the root directory in 4 and on.
struct TinyExfat {
    uint32_t clusters;
    // First sector of the cluster heap. The FAT starts at 24 and takes 4 bytes for each of
    // clusters + 2 entries, rounded up to whole sectors. For 400 clusters, (402 * 4 + 511) / 512 =
    // 4, so heap is 28.
    uint32_t heap;
    std::vector<uint8_t> bytes;
    // Next cluster that Folder hands out. The constructor sets it just past the root chain, so
    // with one root cluster the first folder is 5.
    uint32_t nextFree = 5;

    // rootClusters chains that many clusters from 4 on: each FAT entry points to the next, and the
    // last is marked as the end. A null label leaves the label entry out, which moves the root's
    // first free slot from byte 96 to 64.
    explicit TinyExfat(uint32_t clusters = 400, const char16_t* label = u"TINY", uint32_t rootClusters = 1)
        : clusters(clusters),
          heap(24 + ((clusters + 2) * 4 + 511) / 512),
          bytes(size_t(heap + clusters) * 512, 0)
    {
        uint8_t* b = bytes.data();
        b[0] = 0xEB;
        memcpy(b + 3, "EXFAT   ", 8);
        // Boot fields, in order: volume length in sectors, FAT offset, FAT length, heap offset,
        // cluster count and root cluster.
        TinyFat16::Put32(b + 72, heap + clusters);
        TinyFat16::Put32(b + 80, 24);  // FAT offset
        TinyFat16::Put32(b + 84, heap - 24);  // FAT length
        TinyFat16::Put32(b + 88, heap);
        TinyFat16::Put32(b + 92, clusters);
        TinyFat16::Put32(b + 96, 4);  // root cluster
        b[105] = 1;  // revision 1.0
        // Byte 108 is the bytes-per-sector shift (9 gives 512), 109 the sectors-per-cluster shift
        // (0 gives one sector) and 110 the FAT count. The mount test rejects a shift of 8 or 13
        // and a FAT count of two.
        b[108] = 9;
        b[109] = 0;
        b[110] = 1;
        b[510] = 0x55;
        b[511] = 0xAA;
        // Entries 0 and 1 are reserved. The bitmap (cluster 2) and the up-case table (cluster 3)
        // each fill one cluster, so their entries mark the end of chain.
        SetFat(0, 0xFFFFFFF8);
        SetFat(1, 0xFFFFFFFF);
        SetFat(2, 0xFFFFFFFF);
        SetFat(3, 0xFFFFFFFF);
        for (uint32_t k = 0; k < rootClusters; ++k) SetFat(4 + k, k + 1 < rootClusters ? 5 + k : 0xFFFFFFFF);
        nextFree = 4 + rootClusters;
        uint8_t* root = Cluster(4);
        root[0] = 0x81;  // bitmap
        TinyFat16::Put32(root + 20, 2);
        // The bitmap length is in bytes, rounded up: for 400 clusters, (398 + 7) / 8 = 50.
        TinyFat16::Put32(root + 24, (clusters - 2 + 7) / 8);
        Cluster(3)[0] = 'a';
        root[32] = 0x82;  // up-case table
        TinyFat16::Put32(root + 52, 3);
        TinyFat16::Put32(root + 56, 2);
        if (label) {
            root[64] = 0x83;
            std::u16string text(label);
            // A count of characters, then UTF-16 units from byte 66. A label longer than 15 units
            // would run past this 32-byte entry into byte 96.
            root[65] = uint8_t(text.size());
            for (size_t i = 0; i < text.size(); ++i) TinyFat16::Put16(root + 66 + 2 * i, uint16_t(text[i]));
        }
        // The checksum is taken last, once every byte of sectors 0 to 10 is in place.
        Seal();
    }

    // The boot checksum of sectors 0 to 10 into sector 11.
    void Seal()
    {
        // Each step rotates the sum right by one bit and adds the byte. Bytes 106, 107 and 112 are
        // skipped, so the mount test can change byte 106 and still mount.
        uint32_t sum = 0;
        for (uint32_t i = 0; i < 11 * 512; ++i) {
            if (i == 106 || i == 107 || i == 112) continue;
            sum = ((sum << 31) | (sum >> 1)) + bytes[i];
        }
        // Sector 11 holds the same sum in all 128 four-byte slots.
        for (uint32_t slot = 0; slot < 128; ++slot) TinyFat16::Put32(&bytes[11 * 512 + slot * 4], sum);
    }
    // FAT entry c sits at byte c * 4 of sector 24. Only this one FAT exists.
    void SetFat(uint32_t c, uint32_t v) { TinyFat16::Put32(&bytes[24 * 512 + c * 4], v); }
    // Cluster 2 is the heap's first sector, and each cluster is one sector, so cluster c starts at
    // sector heap + c - 2. With heap 28, cluster 4 is sector 30.
    uint8_t* Cluster(uint32_t c) { return &bytes[size_t(heap + c - 2) * 512]; }

    // Writes a file or folder entry set at `at`; returns the entries used.
    static int Set(uint8_t* at, const std::u16string& name, bool folder, uint32_t firstCluster, uint64_t size,
                   bool deleted, bool contiguous = true, uint8_t secondary = 0)
    {
        // Each name entry holds fifteen units, rounded up. A 42-unit name takes 3 name entries, so
        // its set spans 5 entries: file, stream and three names.
        const int names = int((name.size() + 14) / 15);
        // A deleted set clears the in-use bit 0x80 of every entry, so the types become 0x05, 0x40
        // and 0x41 instead of 0x85, 0xC0 and 0xC1.
        const uint8_t inUse = deleted ? 0 : 0x80;
        memset(at, 0, size_t(2 + names) * 32);
        at[0] = 0x05 | inUse;
        // A nonzero secondary replaces the true count (the stream entry plus the names), which
        // builds a set whose count does not match its entries.
        at[1] = secondary ? secondary : uint8_t(1 + names);
        // Attribute 0x10 makes a folder, 0x20 a file.
        TinyFat16::Put16(at + 4, folder ? 0x10 : 0x20);
        for (int k : {8, 12, 16}) TinyFat16::Put16(at + k, uint16_t(10 << 11));  // 10:00:00
        for (int k : {10, 14, 18}) TinyFat16::Put16(at + k, uint16_t(43 << 9 | 5 << 5 | 1));  // 2023-05-01
        uint8_t* s = at + 32;
        s[0] = 0x40 | inUse;
        // Flag 0x02 on top of 0x01 marks the data contiguous with no FAT chain. Without it the
        // reader follows the FAT, as RunLists checks.
        s[1] = contiguous ? 0x03 : 0x01;
        s[3] = uint8_t(name.size());
        // Only the low 32 bits go into the valid-data length at offset 8. The full 64-bit size
        // goes to 24 and 28, so a 2^40-byte size shows up only there.
        TinyFat16::Put32(s + 8, uint32_t(size));
        TinyFat16::Put32(s + 20, firstCluster);
        TinyFat16::Put32(s + 24, uint32_t(size));
        TinyFat16::Put32(s + 28, uint32_t(size >> 32));
        for (int k = 0; k < names; ++k) {
            uint8_t* n = at + 64 + k * 32;
            n[0] = 0x41 | inUse;
            for (size_t i = 0; i < 15 && k * 15 + i < name.size(); ++i)
                TinyFat16::Put16(n + 2 + 2 * i, uint16_t(name[k * 15 + i]));
        }
        return 2 + names;
    }
    // A folder of one cluster; returns its cluster.
    uint32_t Folder()
    {
        // Each call takes the next unused cluster and marks it as the end of chain. A folder is
        // therefore exactly one cluster, and its entry must give size 512.
        const uint32_t c = nextFree++;
        SetFat(c, 0xFFFFFFFF);
        return c;
    }
};

// Counts progress and can cancel. Every other call answers 0 and stores nothing but the total.
class CountingCallback : public IDIRBuildCallback {
public:
    explicit CountingCallback(int cancelAfter = -1) : cancelAfter(cancelAfter) {}
    int32_t Begin(const std::wstring&, int32_t) override { return 0; }
    int32_t Step(int32_t n) override
    {
        // Adds up the counts passed to Step, so a build that stops early totals fewer steps than a
        // whole one.
        steps += n;
        return 0;
    }
    int32_t SetPos(int32_t) override { return 0; }
    int32_t End() override
    {
        ++ends;
        return 0;
    }
    // -1 (the user cancelled) from the call after the `cancelAfter`-th on.
    int32_t Poll() override { return ++asked > cancelAfter && cancelAfter >= 0 ? -1 : 0; }
    int32_t GetTotal() override { return total; }
    void SetTotal(int32_t t) override { total = t; }
    std::wstring& GetText(std::wstring& out, uint32_t) override { return out = L""; }

    int steps = 0, ends = 0, total = 0, asked = 0;
    // asked counts every Poll. With cancelAfter 2, the third Poll (asked 3) returns -1. The
    // default of -1 never cancels.
    int cancelAfter;
};

}  // namespace

// The fixture's listing gives every entry. The tree must hold exactly the deleted ones plus each
// folder on their paths, with matching state, kind, size and times.
TEST(ExfatTree, ListsTheDeletedFilesAndTheFoldersAboveThem)
{
    std::wstring label;
    const std::vector<FlsEntry> rows = LoadFls("exfat-tree.img", &label);
    ASSERT_FALSE(rows.empty());
    std::map<std::wstring, FlsEntry> expected;
    std::map<std::wstring, FlsEntry> all;
    for (const FlsEntry& row : rows) all[row.path] = row;
    // Each slash in a deleted path adds the prefix before it, taking that folder's own row from
    // all. DCIM/Fragmented File.bin therefore also expects DCIM.
    for (const FlsEntry& row : rows) {
        if (!row.deleted) continue;
        expected[row.path] = row;
        for (size_t slash = row.path.find(L'/'); slash != std::wstring::npos; slash = row.path.find(L'/', slash + 1))
            expected[row.path.substr(0, slash)] = all.at(row.path.substr(0, slash));
    }
    MemoryDevice device(ReadWholeFile(testpaths::FixtureA("exfat-tree.img")));
    CountingCallback callback;
    Tree root = BuildTree(device, &callback);
    ASSERT_TRUE(root);
    // End is reported once per build.
    EXPECT_EQ(1, callback.ends);
    EXPECT_EQ(L"EXTREE", label);
    EXPECT_STREQ(label.c_str(), root->GetName());
    EXPECT_STREQ(L"1 exFAT", root->GetProperties()->GetName());
    EXPECT_EQ(8, root->GetFsKind());

    const std::map<std::wstring, CFileNode*> nodes = Flatten(root.get());
    std::set<std::wstring> expectedPaths;
    for (auto& e : expected) expectedPaths.insert(e.first);
    EXPECT_EQ(expectedPaths, Paths(root.get()));
    for (auto& [path, node] : nodes) {
        if (!expected.count(path)) continue;
        const FlsEntry& row = expected.at(path);
        IFileProperties* p = node->GetProperties();
        EXPECT_EQ(row.deleted, (p->GetState() & kFileStateDeleted) != 0) << Narrow(path);
        EXPECT_EQ(row.isFolder, node->IsFolder()) << Narrow(path);
        EXPECT_EQ(row.size, p->GetSize()) << Narrow(path);
        FILETIME t;
        EXPECT_NEAR(double(row.written), double(FileTimeToUnixSeconds(*p->GetLastWriteTime(&t))), 2.0) << Narrow(path);
        EXPECT_NEAR(double(row.created), double(FileTimeToUnixSeconds(*p->GetCreationTime(&t))), 2.0) << Narrow(path);
        // The access time keeps its date only.
        const int64_t accessDay = row.accessed - row.accessed % 86400;
        // For example, an access at 86400 * 3 + 500 seconds is expected as 86400 * 3.
        EXPECT_EQ(accessDay, FileTimeToUnixSeconds(*p->GetLastAccessTime(&t))) << Narrow(path);
    }

    ExpectIntactDeletedFilesSaved(device, nodes, L"OLD.TXT");
    // The driver cleared the fragmented file's chain: its first cluster is
    // all that is known of it.
    CFileNode* frag = nodes.at(L"DCIM/Fragmented File.bin");
    IDataRunList* runs = frag->GetProperties()->GetDataRunList();
    ASSERT_TRUE(runs);
    ASSERT_EQ(1u, runs->GetRunCount());
    uint64_t first, count, base;
    int32_t spc;
    frag->GetFsInfo(base, spc);
    // With the heap base and sectors per cluster, the single run becomes a first sector and a
    // count. It must start where the fixture listing puts the file's first sector and span one
    // cluster.
    ASSERT_TRUE(GetRunSectors(*runs->GetFirstRun(), base, uint32_t(spc), first, count));
    EXPECT_EQ(FirstIstatSector("exfat-tree.img", expected.at(L"DCIM/Fragmented File.bin").inode), int64_t(first));
    EXPECT_EQ(uint64_t(spc), count);
    const std::vector<uint8_t> original = ReadWholeFile(testpaths::FixtureA("tree-src/Fragmented File.bin"));
    const std::vector<uint8_t> saved = ReadThroughRuns(device, frag);
    // The saved bytes are one cluster long and match the start of the source file.
    ASSERT_EQ(size_t(spc) * 512, saved.size());
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), original.begin()));
}

// Cancel, answered by Poll (the one question of every tree build), stops
// the folder walk at the next folder: no tree, End reported once, and no
// folder read after the answer.
TEST(ExfatTree, ACancelledBuildStopsWithoutATree)
{
    MemoryDevice device(ReadWholeFile(testpaths::FixtureA("exfat-tree.img")));
    CountingCallback whole;
    // An uncancelled build sets the baseline: how many Polls a whole walk asks and how many steps
    // it counts.
    ASSERT_TRUE(BuildTree(device, &whole));
    ASSERT_GE(whole.asked, 3) << "the walk asks before each entry";
    // cancelAfter 0, 1 and 2 cancel at the first, second and third Poll. asked must stop at
    // exactly that Poll, and the steps stay below the whole build's.
    for (int cancelAfter : {0, 1, 2}) {
        CountingCallback callback(cancelAfter);
        EXPECT_FALSE(BuildTree(device, &callback)) << cancelAfter;
        EXPECT_EQ(1, callback.ends) << cancelAfter;
        EXPECT_EQ(cancelAfter + 1, callback.asked) << "asked again after the cancel";
        EXPECT_LT(callback.steps, whole.steps) << cancelAfter;
    }
}

TEST(ExfatVolume, MountChecksTheBootRegion)
{
    const std::vector<uint8_t> image = ReadWholeFile(testpaths::FixtureA("exfat-tree.img"));
    ASSERT_GT(image.size(), 24u * 512);
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
        int result;
    } cases[] = {
        {"as made", 0, 0xEB, kExfatOk},
        {"revision 1.1", 104, 1, kExfatIoError},
        {"two FATs", 110, 2, kExfatIoError},
        {"sector shift 8", 108, 8, kExfatIoError},
        {"sector shift 13", 108, 13, kExfatIoError},
        {"a byte the checksum covers", 512 + 7, 0x5A, kExfatIoError},
        {"volume flags, outside the checksum", 106, 0x02, kExfatOk},
    };
    // Each case changes one byte in a fresh copy of the image. Only the unchanged image and the
    // volume-flags byte, which the checksum skips, still mount.
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = image;
        bytes[c.offset] = c.value;
        MemoryDevice device(bytes);
        ExfatVolume volume;
        int folders = 0;
        EXPECT_EQ(c.result, ExfatMount(&volume, &device, "", &folders)) << c.what;
        if (c.result == kExfatOk) {
            EXPECT_EQ(2, folders) << c.what;  // DCIM and Trash
            EXPECT_EQ(32768u, volume.VolumeLength());
            // The label field is read as six UTF-16 units, the length of EXTREE.
            const std::u16string label(reinterpret_cast<const char16_t*>(volume.label), 6);
            EXPECT_EQ(u"EXTREE", label) << c.what;
        }
        // Unmount runs after failed mounts too.
        ExfatUnmount(&volume);
    }
    // A root that cannot be read fails the mount.
    MemoryDevice device(image);
    // Any read that starts at sector 4096 or later fails.
    device.failWhen = [](uint64_t first, uint64_t) { return first >= 4096; };
    ExfatVolume volume;
    EXPECT_EQ(kExfatIoError, ExfatMount(&volume, &device, "", nullptr));
}

TEST(ExfatTree, EntrySets)
{
    // Three root clusters (4 to 6) leave room for the long sets, so the folders that follow get
    // clusters 7, 8, 9 and 10.
    TinyExfat v(400, u"TINY", 3);
    uint8_t* root = v.Cluster(4) + 96;
    const uint32_t live = v.Folder(), dead = v.Folder(), onlyLive = v.Folder(), skipped = v.Folder();
    int k = 0;
    k += TinyExfat::Set(root + k * 32, u"Live folder", true, live, 512, false);
    k += TinyExfat::Set(root + k * 32, u"Deleted folder", true, dead, 512, true);
    k += TinyExfat::Set(root + k * 32, u"Only live files", true, onlyLive, 512, false);
    // 500 bytes is not a whole cluster. That folder, and Unseen.txt inside it, are missing from
    // the expected tree.
    k += TinyExfat::Set(root + k * 32, u"Odd size folder", true, skipped, 500, false);
    // Live files outside a deleted folder are left out. So Live file.txt is not expected, nor is
    // Only live files, which holds nothing else.
    k += TinyExfat::Set(root + k * 32, u"Live file.txt", false, 300, 10, false);
    k += TinyExfat::Set(root + k * 32, u"A name of more than fifteen characters.jpg", false, 301, 10, true);
    // A set that breaks its count (three continuations announced, two
    // there) ends where the next file entry begins; that set is read.
    k += TinyExfat::Set(root + k * 32, u"Broken.bin", false, 302, 10, true, true, 3);
    k += TinyExfat::Set(root + k * 32, u"After broken.bin", false, 303, 10, true);

    // This set takes 3 entries, so the next one starts at byte 96.
    TinyExfat::Set(v.Cluster(live), u"Inside live.txt", false, 310, 10, true);
    TinyExfat::Set(v.Cluster(live) + 96, u"Live inside live.txt", false, 311, 10, false);
    // In a deleted folder every entry counts as deleted, whatever its type says.
    TinyExfat::Set(v.Cluster(dead), u"Was live.txt", false, 312, 10, false);
    TinyExfat::Set(v.Cluster(dead) + 96, u"Was deleted.txt", false, 313, 10, true);
    TinyExfat::Set(v.Cluster(onlyLive), u"Still here.txt", false, 314, 10, false);
    // The last set of a folder ends in its last 32 bytes.
    TinyExfat::Set(v.Cluster(skipped) + 512 - 96, u"Unseen.txt", false, 315, 10, true);
    TinyExfat::Set(v.Cluster(live) + 512 - 96, u"Last one.txt", false, 316, 10, true);
    v.Seal();

    MemoryDevice device(v.bytes);
    Tree tree = BuildTree(device);
    ASSERT_TRUE(tree);
    EXPECT_STREQ(L"TINY", tree->GetName());
    const std::set<std::wstring> expected = {
        L"Live folder",
        L"Live folder/Inside live.txt",
        L"Live folder/Last one.txt",
        L"Deleted folder",
        L"Deleted folder/Was live.txt",
        L"Deleted folder/Was deleted.txt",
        L"A name of more than fifteen characters.jpg",
        L"After broken.bin",
    };
    EXPECT_EQ(expected, Paths(tree.get()));
    const std::map<std::wstring, CFileNode*> nodes = Flatten(tree.get());
    // A live folder has state 0. A deleted folder and every entry inside one report deleted.
    EXPECT_EQ(0, nodes.at(L"Live folder")->GetProperties()->GetState());
    for (const wchar_t* path : {L"Deleted folder", L"Deleted folder/Was live.txt", L"Live folder/Inside live.txt"})
        EXPECT_EQ(kFileStateDeleted, nodes.at(path)->GetProperties()->GetState()) << Narrow(path);
    FILETIME t;
    // The packed time and date, read as UTC, are 1682935200 seconds.
    EXPECT_EQ(1682935200, FileTimeToUnixSeconds(*nodes.at(L"Live folder")->GetProperties()->GetLastWriteTime(&t)));

    // A set of 20 name entries (300 units): the name stops at 255.
    TinyExfat wide(400, u"TINY", 2);
    std::u16string longName;
    while (longName.size() < 300) longName += char16_t(u'a' + longName.size() % 26);
    TinyExfat::Set(wide.Cluster(4) + 96, longName, false, 320, 10, true);
    wide.Seal();
    MemoryDevice wideDevice(wide.bytes);
    Tree wideTree = BuildTree(wideDevice);
    ASSERT_TRUE(wideTree);
    // Only the first 255 units become the name.
    const std::wstring cut(longName.begin(), longName.begin() + 255);
    EXPECT_EQ(std::set<std::wstring>{cut}, Paths(wideTree.get()));
}

TEST(ExfatTree, RunLists)
{
    TinyExfat v(400, u"TINY", 2);
    uint8_t* root = v.Cluster(4) + 96;
    int k = 0;
    // 9.5 sectors round up to 10 clusters from cluster 100. Runs count from the heap's first
    // cluster, so the run starts at 98.
    k += TinyExfat::Set(root + k * 32, u"ten.bin", false, 100, 9 * 512 + 256, true);  // contiguous
    k += TinyExfat::Set(root + k * 32, u"empty.bin", false, 110, 0, true);
    // With first cluster 0 there is no run list at all, though the size is still reported.
    k += TinyExfat::Set(root + k * 32, u"nowhere.bin", false, 0, 5000, true);
    k += TinyExfat::Set(root + k * 32, u"chained.bin", false, 120, 3 * 512, true, false);
    // Nothing sets its FAT entries, so only its first cluster is known.
    k += TinyExfat::Set(root + k * 32, u"freed chain.bin", false, 130, 3 * 512, true, false);
    // 2^40 bytes from cluster 395 are cut at the heap's last cluster, 401.
    k += TinyExfat::Set(root + k * 32, u"past the heap.bin", false, 395, uint64_t(1) << 40, true);
    // chained.bin follows 120 -> 125 -> 121 -> end, which gives one-cluster runs at 118, 123 and
    // 119.
    v.SetFat(120, 125);
    v.SetFat(125, 121);
    v.SetFat(121, 0xFFFFFFFF);
    v.Seal();
    MemoryDevice device(v.bytes);
    Tree tree = BuildTree(device);
    ASSERT_TRUE(tree);
    const std::map<std::wstring, CFileNode*> nodes = Flatten(tree.get());
    // Collects start and count for each run, and stays empty when the node has no list.
    auto runs = [&](const wchar_t* name) {
        std::vector<std::pair<int64_t, uint64_t>> out;
        IDataRunList* list = nodes.at(name)->GetProperties()->GetDataRunList();
        if (!list) return out;
        for (DataRun* r = list->GetFirstRun(); r; r = list->GetNextRun()) out.push_back({r->start, r->count});
        return out;
    };
    using Runs = std::vector<std::pair<int64_t, uint64_t>>;
    EXPECT_EQ((Runs{{98, 10}}), runs(L"ten.bin"));
    ASSERT_NE(nullptr, nodes.at(L"empty.bin")->GetProperties()->GetDataRunList());
    EXPECT_TRUE(runs(L"empty.bin").empty());
    EXPECT_EQ(nullptr, nodes.at(L"nowhere.bin")->GetProperties()->GetDataRunList());
    EXPECT_EQ(5000u, nodes.at(L"nowhere.bin")->GetProperties()->GetSize());
    EXPECT_EQ((Runs{{118, 1}, {123, 1}, {119, 1}}), runs(L"chained.bin"));
    EXPECT_EQ((Runs{{128, 1}}), runs(L"freed chain.bin"));  // its FAT entry reads 0
    EXPECT_EQ((Runs{{393, 7}}), runs(L"past the heap.bin"));  // clusters 395 .. 401, the heap's last
    uint64_t base;
    int32_t spc;
    tree->GetFsInfo(base, spc);
    // The runs count from the heap's first sector, and a cluster is one sector.
    EXPECT_EQ(v.heap, base);
    EXPECT_EQ(1, spc);
}

TEST(ExfatTree, FoldersThatLoopNestDeeplyOrCannotBeRead)
{
    // A chain of 20,000 nested folders, the deepest holding a deleted file;
    // a folder entry that names the root's cluster and a deleted folder
    // claiming 2^40 bytes beside them.
    const uint32_t depth = 20000;
    // depth + 200 clusters leave room for the 20,000 chained folders plus huge.
    TinyExfat v(depth + 200);
    uint8_t* root = v.Cluster(4) + 96;
    int k = 0;
    const uint32_t top = v.Folder();
    k += TinyExfat::Set(root + k * 32, u"deep", true, top, 512, false);
    // Points back at the root's cluster 4. It never appears among the root's children.
    k += TinyExfat::Set(root + k * 32, u"root again", true, 4, 512, false);
    uint32_t folder = top;
    // Each folder holds one entry d for the next cluster Folder hands out, so the chain runs
    // through clusters top, top + 1, and so on.
    for (uint32_t d = 1; d < depth; ++d) {
        const uint32_t child = v.Folder();
        TinyExfat::Set(v.Cluster(folder), u"d", true, child, 512, false);
        folder = child;
    }
    TinyExfat::Set(v.Cluster(folder), u"bottom.txt", false, 0, 1, true);
    // Contiguous from its cluster, the huge folder runs to the heap's end.
    const uint32_t huge = v.Folder();
    k += TinyExfat::Set(root + k * 32, u"huge", true, huge, uint64_t(1) << 40, true);
    TinyExfat::Set(v.Cluster(huge), u"in huge.txt", false, 0, 1, true);
    v.Seal();

    MemoryDevice device(v.bytes);
    CountingCallback callback;
    Tree tree = BuildTree(device, &callback);
    ASSERT_TRUE(tree);
    std::vector<std::wstring> names;
    for (CFileNode* c = tree->GetFirstChild(); c; c = c->GetNextSibling()) names.push_back(c->GetProperties()->GetName());
    EXPECT_EQ((std::vector<std::wstring>{L"deep", L"huge"}), names);
    uint32_t levels = 0;
    CFileNode* n = tree->GetFirstChild();
    while (n && n->GetFirstChild()) {
        n = n->GetFirstChild();
        ++levels;
    }
    EXPECT_EQ(depth, levels);
    EXPECT_STREQ(L"bottom.txt", n->GetProperties()->GetName());
    // Root, the 20,000 nested folders and huge give 20,002 steps. root again adds none.
    EXPECT_EQ(int(depth + 2), callback.steps);  // every folder read once

    // A folder whose sector cannot be read (two levels down, past the
    // clusters that the large bitmap's read covers) is dropped, and the
    // folders above it, left empty, with it; the rest stays.
    const uint64_t bad = v.heap + (top + 2) - 2;
    // A read fails when its sector range includes bad.
    device.failWhen = [bad](uint64_t first, uint64_t count) { return first <= bad && bad < first + count; };
    Tree partial = BuildTree(device);
    ASSERT_TRUE(partial);
    EXPECT_EQ(std::set<std::wstring>({L"huge", L"huge/in huge.txt"}), Paths(partial.get()));
}

TEST(ExfatTree, CancelAndVolumesThatDoNotMount)
{
    // Without a label, free entries start at 64. Set a takes 3 entries, so b starts at 64 + 96 =
    // 160.
    TinyExfat v(400, nullptr);
    const uint32_t a = v.Folder(), b = v.Folder();
    TinyExfat::Set(v.Cluster(4) + 64, u"a", true, a, 512, false);
    TinyExfat::Set(v.Cluster(4) + 160, u"b", true, b, 512, false);
    TinyExfat::Set(v.Cluster(a), u"x.txt", false, 0, 1, true);
    TinyExfat::Set(v.Cluster(b), u"y.txt", false, 0, 1, true);
    v.Seal();
    MemoryDevice device(v.bytes);
    Tree tree = BuildTree(device);
    ASSERT_TRUE(tree);
    EXPECT_STREQ(L"", tree->GetName());  // no label
    EXPECT_STREQ(L"1 exFAT", tree->GetProperties()->GetName());

    // Cancels at the third Poll.
    CountingCallback cancelling(2);
    EXPECT_EQ(nullptr, BuildTree(device, &cancelling).get());
    EXPECT_EQ(1, cancelling.ends);

    std::vector<uint8_t> broken = v.bytes;
    // Changes one letter of the EXFAT signature. The build gives no tree, yet End is still
    // reported once.
    broken[3] = 'N';
    MemoryDevice notExfat(broken);
    CountingCallback ends;
    EXPECT_EQ(nullptr, BuildTree(notExfat, &ends).get());
    EXPECT_EQ(1, ends.ends);
}
