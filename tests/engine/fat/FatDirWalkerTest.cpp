/*
 * Tests FatDirWalker, which reads a folder's cluster chain from a device and fills a tree of file
 * nodes. DataArea keeps a FAT32-style data area in memory with cluster 2 at sector 100; ReadChain
 * puts a MemoryDevice over it, builds a walker and a root node, calls ReadDirChain, then keeps the
 * flattened paths, the device's read calls and the return value before freeing the tree. MapTable
 * supplies the next-cluster links. The tests cover how a chain is split into reads of contiguous
 * clusters, long names carried across reads, the dot-entry rules, loops and failed reads, one node
 * per folder cluster, the synthetic lost folders with their clean-up, and the root label.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "engine/fat/FatBootSector.h"
#include "engine/fat/FatDirEntry.h"
#include "engine/fat/FatDirWalker.h"
#include "engine/fat/FatTable.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/fat/FatTestSupport.h"

using namespace fattest;

namespace {

// A FAT32-like data area on a device of zeros: cluster 2 at sector 100.
struct DataArea {
    uint32_t spc;
    std::vector<uint8_t> bytes;
    // 100 leading sectors, then clusters clusters of spc sectors, all zero; spc 32 with 24
    // clusters gives (100 + 768) * 512 bytes.
    DataArea(uint32_t spc, uint32_t clusters = 64) : spc(spc), bytes(size_t(100 + clusters * spc) * 512, 0) {}
    // Cluster c starts at sector 100 + (c - 2) * spc, so callers pass c >= 2; cluster 5 at spc 32
    // starts at sector 196.
    uint8_t* Cluster(uint32_t c) { return &bytes[size_t(100 + (c - 2) * spc) * 512]; }
    // The walker accepts a sub-folder only when its first cluster opens with these two entries.
    void Dots(uint32_t c, uint32_t parent)
    {
        TinyFat16::Entry(Cluster(c), ".          ", 0x10, c, 0);
        TinyFat16::Entry(Cluster(c) + 32, "..         ", 0x10, parent, 0);
    }
};

struct WalkResult {
    std::set<std::wstring> paths;
    std::vector<ReadCall> reads;
    int answer;
};

// Reads the directory at `cluster` into a root of its own, as a sub-folder
// (or as the FAT32 root with `isRoot`).
WalkResult ReadChain(DataArea& area, const IFATTable& table, uint32_t cluster, bool isRoot = false,
                     std::function<bool(uint64_t, uint64_t)> failWhen = nullptr)
{
    MemoryDevice device(area.bytes);
    device.failWhen = failWhen;
    // The fifth and tenth arguments are the sectors per cluster and the base sector, as GetFsInfo
    // reads them back in SyntheticFoldersAndCleanUp; here they match DataArea's spc and sector
    // 100.
    FatDirWalker walker(nullptr, &device, kFsKindFat32, 0, area.spc, 0, 0, 2, 1, 100,
                        uint64_t(area.bytes.size() / 512), const_cast<IFATTable*>(&table));
    CFileSystemNode* root = walker.MakeFatRootNode(0);
    FatDirWalker::PendingList pending;
    WalkResult r;
    r.answer = walker.ReadDirChain(root, cluster, pending, isRoot, true, nullptr, nullptr);
    // Only the path strings are kept, since the nodes are freed two lines below.
    for (auto& [path, node] : Flatten(root)) r.paths.insert(path);
    r.reads = device.Calls();
    FreeFatTree(root);
    return r;
}

// Builds 8.3 names from prefix and a four-digit index, e.g. "F" and 0 give "F0000   TXT", each a
// 10-byte file at firstCluster + i.
void FillFiles(uint8_t* at, int count, const char* prefix, uint32_t firstCluster)
{
    for (int i = 0; i < count; ++i) {
        char base[9], name[12];
        snprintf(base, sizeof base, "%s%04d", prefix, i);
        snprintf(name, sizeof name, "%-8sTXT", base);
        TinyFat16::Entry(at + i * 32, name, 0x20, firstCluster + uint32_t(i), 10);
    }
}

}  // namespace

// Chain 5, 6, 7, 20: at 32 sectors a cluster 5 to 7 come in one read of 96 sectors, while at 64
// they split after two clusters, so one read took 128 sectors and not 192.
TEST(FatDirWalker, ReadsChainsInPiecesOfContiguousClusters)
{
    MapTable chain({{5, 6}, {6, 7}, {7, 20}, {20, 0x0FFFFFFF}});
    struct Case {
        uint32_t spc;
        std::vector<std::pair<uint32_t, uint32_t>> pieces;  // first cluster, clusters
    } cases[] = {{32, {{5, 3}, {20, 1}}}, {64, {{5, 2}, {7, 1}, {20, 1}}}};
    for (const Case& c : cases) {
        DataArea area(c.spc, 24);
        area.Dots(5, 0);
        WalkResult r = ReadChain(area, chain, 5);
        EXPECT_EQ(1, r.answer);
        ASSERT_EQ(c.pieces.size(), r.reads.size()) << c.spc;
        for (size_t i = 0; i < r.reads.size(); ++i) {
            // The expected first sector follows DataArea: cluster 5 at spc 32 gives 100 + 3 * 32 =
            // 196.
            EXPECT_EQ(100 + (c.pieces[i].first - 2) * c.spc, r.reads[i].first) << c.spc;
            EXPECT_EQ(c.pieces[i].second * c.spc, r.reads[i].count) << c.spc;
        }
    }
}

TEST(FatDirWalker, ALongNameCarriedIntoTheNextPiece)
{
    // Cluster 5 ends with the long-name parts; their short entry opens
    // cluster 9.
    DataArea area(1);
    area.Dots(5, 0);
    const std::u16string name = u"A carried long name.jpg";
    // The last two 32-byte entries of cluster 5, which with one sector a cluster is a read of its
    // own, apart from cluster 9.
    uint8_t* end = area.Cluster(5) + 512 - 64;
    // The 23-unit name is stored last piece first: units 13 to 22 under ordinal 0x42 (flagged
    // last), then units 0 to 12 under 0x01.
    const std::u16string pieces[2] = {name.substr(13), name.substr(0, 13)};
    for (int k = 0; k < 2; ++k) {
        static const int offsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
        uint8_t* e = end + k * 32;
        memset(e, 0xFF, 32);
        e[0] = uint8_t(k == 0 ? 0x42 : 0x01);
        e[11] = 0x0F;
        e[12] = e[13] = e[26] = e[27] = 0;
        // Only the 10-unit piece gets a zero terminator; the remaining slots keep the 0xFFFF fill.
        for (size_t i = 0; i < 13; ++i) {
            if (i < pieces[k].size()) TinyFat16::Put16(e + offsets[i], uint16_t(pieces[k][i]));
            if (i == pieces[k].size()) TinyFat16::Put16(e + offsets[i], 0);
        }
    }
    // The short entry opens cluster 9, so the walker must hold the long-name parts from the
    // previous read to name it.
    TinyFat16::Entry(area.Cluster(9), "ACARRI~1JPG", 0x20, 30, 10);
    MapTable chain({{5, 9}, {9, 0x0FFFFFFF}});
    EXPECT_EQ((std::set<std::wstring>{L"A carried long name.jpg"}), ReadChain(area, chain, 5).paths);
}

TEST(FatDirWalker, DotEntriesDecideWhatIsAFolder)
{
    MapTable none({});
    DataArea area(1);
    FillFiles(area.Cluster(5) + 64, 2, "F", 40);
    // Cluster 5 holds only two files at entries 2 and 3: refused as a sub-folder, accepted as the
    // root.
    EXPECT_EQ(0, ReadChain(area, none, 5).answer);  // a sub-folder needs "." and ".."
    EXPECT_EQ(1, ReadChain(area, none, 5, true).answer);
    area.Dots(5, 0);
    const WalkResult sub = ReadChain(area, none, 5);
    EXPECT_EQ(1, sub.answer);
    // The two files F0000.TXT and F0001.TXT; the dot entries add no paths.
    EXPECT_EQ(2u, sub.paths.size());
    EXPECT_EQ(0, ReadChain(area, none, 5, true).answer);  // the root may not have them
}

TEST(FatDirWalker, ChainsThatLoopOrCannotBeReadEnd)
{
    DataArea area(1);
    area.Dots(5, 0);
    // 14 files fill entries 2 to 15 of cluster 5 behind the dots, and 16 fill cluster 6.
    FillFiles(area.Cluster(5) + 64, 14, "A", 10);
    FillFiles(area.Cluster(6), 16, "B", 30);
    // 5 -> 6 -> 5: the second visit of 5 ends the walk; nothing is listed twice.
    MapTable loop({{5, 6}, {6, 5}});
    // Returns 0, yet keeps all 14 + 16 = 30 files read before the loop closed.
    const WalkResult looped = ReadChain(area, loop, 5);
    EXPECT_EQ(0, looped.answer);
    EXPECT_EQ(30u, looped.paths.size());
    // A loop of clusters that cannot be read ends as well.
    MapTable unreadable({{5, 8}, {8, 9}, {9, 8}});
    // Clusters 8 and 9 sit at sectors 106 and 107, so only the read of cluster 5 at sector 103
    // succeeds and its 14 files remain.
    const WalkResult failed = ReadChain(area, unreadable, 5, false, [](uint64_t first, uint64_t) { return first >= 106; });
    EXPECT_EQ(0, failed.answer);
    EXPECT_EQ(14u, failed.paths.size());
    // A chain that leaves the volume ends there.
    MapTable away(std::map<uint32_t, uint32_t>{{5, 0x0FFFFFF0}});
    // 0x0FFFFFF0 lies far beyond the 64 clusters of the area; the walk stops there and still
    // returns 1.
    EXPECT_EQ(1, ReadChain(area, away, 5).answer);
}

TEST(FatDirWalker, OneNodePerFolderCluster)
{
    struct Case {
        const char* what;
        uint8_t firstMark;  // 0xE5 or 0 for a live entry
        uint16_t firstTime;
        uint8_t secondMark;
        uint16_t secondTime;
        const wchar_t* kept;
        bool keptDeleted;
    } cases[] = {
        {"live wins over deleted", 0xE5, 0x6000, 0, 0x5000, L"LIVE", false},
        {"live stays before deleted", 0, 0x5000, 0xE5, 0x6000, L"LIVE", false},
        {"later deleted wins", 0xE5, 0x5000, 0xE5, 0x6000, L"#LATER", true},
        {"earlier deleted loses", 0xE5, 0x6000, 0xE5, 0x5000, L"#LATER", true},
    };
    for (const Case& c : cases) {
        DataArea area(1);
        area.Dots(5, 0);
        area.Dots(20, 5);
        FillFiles(area.Cluster(20) + 64, 1, "X", 30);
        // The times 0x5000 and 0x6000 hold hours 10 and 12, and both entries share one date, so
        // only the time orders them.
        const bool firstIsLater = c.firstTime > c.secondTime;
        // A deleted entry's first byte is 0xE5, so "LATER" and "EARLY" lose their first letter;
        // LATER always goes to the entry with the later time.
        const char* n1 = c.firstMark ? (firstIsLater ? "\xE5" "ATER      " : "\xE5" "ARLY      ") : "LIVE       ";
        const char* n2 = c.secondMark ? (firstIsLater ? "\xE5" "ARLY      " : "\xE5" "ATER      ") : "LIVE       ";
        TinyFat16::Entry(area.Cluster(5) + 64, n1, 0x10, 20, 0, 0x5A21, c.firstTime);
        TinyFat16::Entry(area.Cluster(5) + 96, n2, 0x10, 20, 0, 0x5A21, c.secondTime);
        MemoryDevice device(area.bytes);
        MapTable none({});
        FatDirWalker walker(nullptr, &device, kFsKindFat32, 0, 1, 0, 0, 2, 1, 100, area.bytes.size() / 512, &none);
        CFileSystemNode* root = walker.MakeFatRootNode(0);
        FatDirWalker::PendingList pending;
        // Two folder entries name cluster 20, yet only one node is queued in pending.
        ASSERT_EQ(1, walker.ReadDirChain(root, 5, pending, false, true, nullptr, nullptr));
        ASSERT_EQ(1u, pending.size()) << c.what;
        ASSERT_EQ(1, walker.ReadDirChain(pending.front(), 20, pending, false, true, nullptr, nullptr));
        std::wstring kept = pending.front()->GetProperties()->GetName();
        // The deleted name formats as "#ATER", with 0xE5 shown as '#', and is mapped back to the
        // case's spelling.
        if (kept == L"#ATER") kept = L"#LATER";
        EXPECT_EQ(c.kept, kept) << c.what;
        EXPECT_EQ(c.keptDeleted, (pending.front()->GetProperties()->GetState() & kFileStateDeleted) != 0) << c.what;
        EXPECT_EQ(1u, Flatten(root).size() - 1) << c.what;  // the folder and its one file
        FreeFatTree(root);
    }
}

TEST(FatDirWalker, SyntheticFoldersAndCleanUp)
{
    MemoryDevice device(16);
    FatDirWalker walker(nullptr, &device, kFsKindFat16, 0, 4, 0, 0, 0, 1, 10, 16, nullptr);
    // The root is named from index + 1 and the kind: 2 gives "3 FAT16", as 0 gives "1 FAT16" in
    // TheRootsLabelNamesTheTree.
    CFileSystemNode* root = walker.MakeFatRootNode(2);
    EXPECT_STREQ(L"3 FAT16", root->GetProperties()->GetName());
    EXPECT_EQ(kFsKindFat16, root->GetFsKind());
    uint64_t base;
    int32_t spc;
    root->GetFsInfo(base, spc);
    EXPECT_EQ(10u, base);
    EXPECT_EQ(4, spc);

    CFileNode* lost1 = walker.MakeFatLostDirNode(7, 3);
    CFileNode* lost2 = walker.MakeFatLostDirNode(8, 3);
    const std::wstring n1 = lost1->GetProperties()->GetName(), n2 = lost2->GetProperties()->GetName();
    ASSERT_EQ(L"DIR", n1.substr(0, 3));
    // Each lost folder takes the number after the previous one's.
    EXPECT_EQ(std::stoul(n1.substr(3)) + 1, std::stoul(n2.substr(3)));
    EXPECT_EQ(kFatLostFolderState, lost1->GetProperties()->GetState());
    CFileNode* collector = walker.MakeFatLostRootNode();
    EXPECT_EQ(kFatLostRootState, collector->GetProperties()->GetState());
    EXPECT_GT(collector->GetProperties()->GetNameLength(), 0);
    root->AppendChild(collector);
    collector->AppendChild(lost1);  // deleted and empty: dropped
    collector->AppendChild(lost2);

    // Neighbouring small files of one name, size and cluster: one stays.
    auto file = [](const wchar_t* name, uint64_t size, int64_t cluster) {
        auto* p = new CFATFileProperties();
        p->SetName(name, uint16_t(wcslen(name)));
        p->SetSize(size);
        auto* runs = new CFATDataRunList();
        runs->AddRun(DataRun{cluster, 1});
        p->SetDataRunList(runs);
        auto* n = new CFileNode();
        n->SetProperties(p);
        return n;
    };
    // The README.TXT pair (100 bytes) is cut to one, while both 2000-byte BIG.BIN entries stay, so
    // only small duplicates are merged.
    lost2->AppendChild(file(L"README.TXT", 100, 5));
    lost2->AppendChild(file(L"README.TXT", 100, 5));
    lost2->AppendChild(file(L"BIG.BIN", 2000, 9));
    lost2->AppendChild(file(L"BIG.BIN", 2000, 9));
    // Both drops happen in this one call: the empty lost1 and the second README.TXT.
    RemoveEmptyDeletedFolders(root);
    const std::map<std::wstring, CFileNode*> nodes = Flatten(root);
    std::vector<std::wstring> listed;
    for (CFileNode* c = lost2->GetFirstChild(); c; c = c->GetNextSibling()) listed.push_back(c->GetProperties()->GetName());
    EXPECT_EQ((std::vector<std::wstring>{L"README.TXT", L"BIG.BIN", L"BIG.BIN"}), listed);
    EXPECT_EQ(nullptr, collector->GetFirstChild()->GetNextSibling());  // lost1 is gone
    FreeFatTree(root);
}

TEST(FatDirWalker, TheRootsLabelNamesTheTree)
{
    TinyFat16 v;
    TinyFat16::Entry(v.RootEntry(0), "MY DISK    ", 0x08, 0, 0);
    TinyFat16::Entry(v.RootEntry(1), "A       TXT", 0x20, 5, 10);
    MemoryDevice device(v.bytes);
    // The table is loaded from the same device and released after the tree.
    IFATTable* table = LoadFatTable(&device, 1, kFsKindFat16, 16, true, true);
    FatDirWalker walker(nullptr, &device, kFsKindFat16, 0, 1, 33, 32, 0, 1, 65, TinyFat16::kSectors, table);
    CFileSystemNode* root = walker.MakeFatRootNode(0);
    FatDirWalker::PendingList pending;
    EXPECT_NE(0, walker.ReadRootDirectory(root, pending, true, nullptr, nullptr));
    // The label's trailing blanks are trimmed and it names the tree node, while the properties
    // keep "1 FAT16".
    EXPECT_STREQ(L"MY DISK", root->GetName());
    EXPECT_STREQ(L"1 FAT16", root->GetProperties()->GetName());
    EXPECT_EQ(1u, Flatten(root).size());
    FreeFatTree(root);
    ReleaseFatTable(table);
}
