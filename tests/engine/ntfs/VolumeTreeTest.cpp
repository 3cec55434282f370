// NTFS volumes listed whole, against fls and istat's reports of the fixture
// volumes: every existing and deleted file under its path, the walk of the
// MFT through damaged and hostile run lists, and what makes a build fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/model/DataRunList.h"
#include "engine/model/FileNode.h"
#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsFileProperties.h"
#include "engine/ntfs/NtfsVolumeTreeBuilder.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/model/RunListCompare.h"
#include "tests/engine/ntfs/NtfsTestSupport.h"
#include "tests/engine/ntfs/NtfsTreeTestSupport.h"

namespace {

using namespace ntfstest;

constexpr uint64_t kFolder = UINT64_MAX;
// (path, deleted, size of a file or kFolder)
using Entry = std::tuple<std::string, bool, uint64_t>;

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool IsSystemPath(const std::string& path) { return path[0] == '$' && !StartsWith(path, "$OrphanFiles/"); }

// fls's rows of the files and folders that the tree lists.
std::set<Entry> FlsEntries(const std::string& volume)
{
    std::set<Entry> entries;
    for (const FlsRow& r : ReadFlsLong(volume + ".fls-l")) {
        if (r.realloc || r.virtualEntry || r.path.find(':') != std::string::npos || IsSystemPath(r.path) ||
            StartsWith(r.path, "$OrphanFiles/OrphanFile-"))
            continue;
        entries.insert(Entry{r.path, r.deleted, r.folder ? kFolder : r.size});
    }
    return entries;
}

// The tree's path of a node, with what lies under the lost-files folder
// written where fls puts it ($OrphanFiles/name, placeholders left out).
std::string FlsPath(const std::string& path)
{
    if (!StartsWith(path, "LostFiles/")) return path;
    std::string rest = path.substr(10);
    if (StartsWith(rest, "#Dir")) {
        const size_t slash = rest.find('/');
        if (slash == std::string::npos) return std::string();  // the placeholder itself
        rest = rest.substr(slash + 1);
    }
    return "$OrphanFiles/" + rest;
}

std::set<Entry> TreeEntries(CFileNode* root)
{
    std::set<Entry> entries;
    for (const auto& kv : TreePaths(root)) {
        const std::string path = FlsPath(kv.first);
        if (path.empty() || kv.first == "LostFiles") continue;
        const IFileProperties* p = kv.second->GetProperties();
        entries.insert(Entry{path, (p->GetState() & kFileStateDeleted) != 0,
                             kv.second->IsFolder() ? kFolder : p->GetSize()});
    }
    return entries;
}

size_t CountNodes(CFileNode* root)
{
    std::vector<CFileNode*> queue{root};
    for (size_t i = 0; i < queue.size(); ++i)
        for (CFileNode* c = queue[i]->GetFirstChild(); c; c = c->GetNextSibling()) queue.push_back(c);
    return queue.size() - 1;
}

// A device of `base` + the image's sectors whose sectors below `base` read as
// zeros: a volume far out on a large disk.
class ShiftedDevice : public IStorageDev {
public:
    ShiftedDevice(IStorageDev& inner, uint64_t base) : inner(inner), base(base) {}
    bool Read(void* buffer, uint64_t first, uint64_t count) override
    {
        if (first < base) return false;
        return inner.Read(buffer, first - base, count);
    }
    uint64_t GetSectorCount() override { return base + inner.GetSectorCount(); }
    int GetKind() override { return kDevKindDisk; }

private:
    IStorageDev& inner;
    uint64_t base;
};

CFileNode* BuildAt(IStorageDev& device, uint64_t start, IDIRBuildCallback* callback = nullptr)
{
    NtfsVolumeTreeBuilder builder;
    return builder.BuildNtfsVolumeTree(start, &device, callback);
}

TEST(NtfsVolumeTree, ListsEveryFileAsFlsDoes)
{
    for (const std::string volume : {"ntfs-rich", "ntfs-frag"}) {
        SCOPED_TRACE(volume);
        MemoryDevice device(Fixture(volume + ".img"));
        RecordingBuildCallback callback;
        CFileNode* root = BuildAt(device, 0, &callback);
        ASSERT_NE(nullptr, root);

        const std::set<Entry> expected = FlsEntries(volume);
        ASSERT_GT(expected.size(), 5u);
        EXPECT_EQ(expected, TreeEntries(root));
        // Nothing listed twice.
        EXPECT_EQ(TreePaths(root).size(), CountNodes(root));

        // The root: "1 NTFS" with the label, the volume's geometry.
        ASSERT_TRUE(root->IsFileSystemNode());
        CFileSystemNode* fs = static_cast<CFileSystemNode*>(root);
        EXPECT_EQ(std::wstring(L"1 NTFS"), root->GetProperties()->GetName());
        EXPECT_EQ(volume == "ntfs-rich" ? std::wstring(L"RICH") : std::wstring(L"FRAG"), fs->GetName());
        uint64_t start = 1;
        int32_t spc = 0;
        fs->GetFsInfo(start, spc);
        EXPECT_EQ(0u, start);
        EXPECT_EQ(8, spc);
        EXPECT_EQ(3, fs->GetFsKind());

        // Progress: the MFT walk, then the assembly, with their texts.
        ASSERT_EQ(2u, callback.begins.size());
        EXPECT_EQ(L"Reading NTFS meta information...", callback.begins[0]);
        EXPECT_EQ(L"Building NTFS directory tree...", callback.begins[1]);
        FreeFileTree(root);
    }
}

TEST(NtfsVolumeTree, TimesAndRunsAreIstats)
{
    for (const std::string volume : {"ntfs-rich", "ntfs-frag"}) {
        SCOPED_TRACE(volume);
        MemoryDevice device(Fixture(volume + ".img"));
        CFileNode* root = BuildAt(device, 0);
        ASSERT_NE(nullptr, root);
        const std::map<uint64_t, IstatRecord> istat =
            ReadIstatRecords(volume == "ntfs-rich" ? "ntfs-rich.istat" : "ntfs-frag.records");
        std::map<std::string, uint64_t> inodes;
        for (const FlsRow& r : ReadFlsLong(volume + ".fls-l")) inodes[r.path] = r.inode;
        int compared = 0, compressed = 0;
        for (const auto& kv : TreePaths(root)) {
            const std::string path = FlsPath(kv.first);
            if (!inodes.count(path)) continue;
            const IstatRecord& r = istat.at(inodes[path]);
            ASSERT_TRUE(r.hasStdInfo) << path;
            FILETIME t[3];
            const IFileProperties* p = kv.second->GetProperties();
            p->GetCreationTime(&t[0]);
            p->GetLastWriteTime(&t[1]);
            p->GetLastAccessTime(&t[2]);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(r.stdTimes[i], IstatTime(t[i])) << path << " time " << i;
            ++compared;
            // Non-resident data, compressed and sparse files included,
            // carries istat's runs.
            IDataRunList* runs = p->GetDataRunList();
            if (kv.second->IsFolder() || !r.hasData || r.dataResident) continue;
            ASSERT_NE(nullptr, runs) << path;
            std::vector<DataRun> listed;
            for (DataRun* run = runs->GetFirstRun(); run; run = runs->GetNextRun()) listed.push_back(*run);
            EXPECT_EQ(CutRunsToSize(r.runs, r.dataSize, 4096), CutRunsToSize(listed, r.dataSize, 4096)) << path;
            if (r.dataCompressed) ++compressed;
        }
        EXPECT_GT(compared, 5);
        if (volume == "ntfs-rich") {
            EXPECT_EQ(4, compressed);  // Packed/: log.txt, random.bin, zeros.bin, mixed.bin
        }
        FreeFileTree(root);
    }
}

// Every node of two trees by path: the same names, states, sizes and runs;
// FILE record sectors (and resident data's record) `shift` apart.
void ExpectSameTreeShifted(CFileNode* a, CFileNode* b, uint64_t shift)
{
    const auto pa = TreePaths(a), pb = TreePaths(b);
    ASSERT_EQ(Keys(pa), Keys(pb));
    for (const auto& kv : pa) {
        SCOPED_TRACE(kv.first);
        const auto* x = dynamic_cast<const CNTFSFileProperties*>(kv.second->GetProperties());
        const auto* y = dynamic_cast<const CNTFSFileProperties*>(pb.at(kv.first)->GetProperties());
        ASSERT_TRUE(x && y);
        EXPECT_EQ(x->GetSize(), y->GetSize());
        EXPECT_EQ(x->GetState(), y->GetState());
        EXPECT_EQ(x->GetAttributes(), y->GetAttributes());
        if (x->GetRecordSector() != 0) {
            EXPECT_EQ(x->GetRecordSector() + shift, y->GetRecordSector());
        }
        IDataRunList* ra = x->GetDataRunList();
        IDataRunList* rb = y->GetDataRunList();
        ASSERT_EQ(ra == nullptr, rb == nullptr);
        if (!ra) continue;
        ASSERT_EQ(ra->GetRunCount(), rb->GetRunCount());
        ASSERT_EQ(ra->IsResident(), rb->IsResident());
        for (DataRun *u = ra->GetFirstRun(), *v = rb->GetFirstRun(); u && v;
             u = ra->GetNextRun(), v = rb->GetNextRun()) {
            EXPECT_EQ(u->start + (ra->IsResident() ? int64_t(shift) : 0), v->start);
            EXPECT_EQ(u->count, v->count);
        }
    }
}

TEST(NtfsVolumeTree, APartitionFurtherOnGivesTheSameTreeAtItsSectors)
{
    MemoryDevice volume(Fixture("ntfs-rich.img"));
    CFileNode* plain = BuildAt(volume, 0);
    ASSERT_NE(nullptr, plain);
    {
        // The volume at sector 2048 of an MBR disk.
        MemoryDevice disk(Fixture("ntfs-rich-disk.img"));
        CFileNode* tree = BuildAt(disk, 2048);
        ASSERT_NE(nullptr, tree);
        uint64_t start = 0;
        int32_t spc = 0;
        tree->GetFsInfo(start, spc);
        EXPECT_EQ(2048u, start);
        ExpectSameTreeShifted(plain, tree, 2048);
        FreeFileTree(tree);
    }
    {
        // Beyond 2 TiB: sectors keep all their bits.
        const uint64_t base = 5000000000ull;
        ShiftedDevice distant(volume, base);
        CFileNode* tree = BuildAt(distant, base);
        ASSERT_NE(nullptr, tree);
        ExpectSameTreeShifted(plain, tree, base);
        FreeFileTree(tree);
    }
    FreeFileTree(plain);
}

TEST(NtfsVolumeTree, RecordZeroDamagedTheMirrorsRunsServe)
{
    MemoryDevice device(Fixture("ntfs-rich.img"));
    CFileNode* intact = BuildAt(device, 0);
    ASSERT_NE(nullptr, intact);
    NtfsBootSector boot;
    ASSERT_TRUE(ReadNtfsBootSectorAt(&device, 0, boot));
    const uint64_t record0 = GetNtfsMftCluster(boot) * GetNtfsSectorsPerCluster(boot) * 512;
    std::fill(device.bytes.begin() + record0, device.bytes.begin() + record0 + 1024, 0);
    CFileNode* mirrored = BuildAt(device, 0);
    ASSERT_NE(nullptr, mirrored);
    ExpectSameTreeShifted(intact, mirrored, 0);
    FreeFileTree(intact);
    FreeFileTree(mirrored);
}

TEST(NtfsVolumeTree, CancelGivesNothing)
{
    MemoryDevice device(Fixture("ntfs-rich.img"));
    // The first Poll comes after the MFT's first chunk.
    RecordingBuildCallback duringWalk(1);
    EXPECT_EQ(nullptr, BuildAt(device, 0, &duringWalk));
    EXPECT_EQ(1, duringWalk.lastPos);

    // Polls of a whole build, then a cancel at each of a few of them.
    RecordingBuildCallback counting;
    CFileNode* whole = BuildAt(device, 0, &counting);
    ASSERT_NE(nullptr, whole);
    FreeFileTree(whole);
    for (int at : {2, 3, counting.polls / 2, counting.polls - 1, counting.polls}) {
        RecordingBuildCallback cancel(at);
        EXPECT_EQ(nullptr, BuildAt(device, 0, &cancel)) << "cancel at poll " << at;
    }
}

TEST(NtfsVolumeTree, WithoutAVolumeThereIsNoTree)
{
    const std::vector<uint8_t> rich = Fixture("ntfs-rich.img");
    NtfsBootSector boot;
    {
        MemoryDevice d(rich);
        ASSERT_TRUE(ReadNtfsBootSectorAt(&d, 0, boot));
    }
    const uint64_t spc = GetNtfsSectorsPerCluster(boot);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint64_t start;
    };
    std::vector<Case> cases;
    cases.push_back({"no boot sector at the start", rich, 1});
    std::vector<uint8_t> noMft = rich;
    for (uint64_t cluster : {GetNtfsMftCluster(boot), GetNtfsMftMirrCluster(boot)})
        std::fill(noMft.begin() + cluster * spc * 512, noMft.begin() + cluster * spc * 512 + 1024, 0);
    cases.push_back({"neither $MFT record 0 nor its mirror", noMft, 0});
    for (int8_t perRecord : {int8_t(-13), int8_t(-8), int8_t(2)}) {
        std::vector<uint8_t> odd = rich;
        odd[64] = uint8_t(perRecord);  // 8 KiB, 256 bytes, 2 clusters of 4 KiB
        cases.push_back({"a record size outside 512 .. 4096", odd, 0});
    }
    cases.push_back({"a volume without files", Fixture("ntfs-c4k.img"), 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryDevice device(c.bytes);
        EXPECT_EQ(nullptr, BuildAt(device, c.start));
    }
}

// ---- the MFT walk

struct WalkedRecord {
    int64_t number;
    uint64_t position;
    bool operator<(const WalkedRecord& o) const { return std::tie(number, position) < std::tie(o.number, o.position); }
    bool operator==(const WalkedRecord& o) const { return number == o.number && position == o.position; }
};

struct Walk {
    std::vector<WalkedRecord> records;  // in walk order
    NtfsMftWalkCounts counts;
    bool finished = false;
};

Walk WalkRuns(MemoryDevice& device, const NtfsRunList& runs, IDIRBuildCallback* callback = nullptr)
{
    NtfsRecordInfoList infos;
    Walk w;
    w.finished = WalkNtfsMftInto(runs, &device, 2, 8, 0, callback, infos, &w.counts);
    for (CCommonFileRecordInfo* info : infos) w.records.push_back({info->RecordNumber(), info->Position()});
    for (CCommonFileRecordInfo* info : infos) delete info;
    return w;
}

TEST(NtfsMftWalk, HolesAndHostileRunsNeverGiveGhostRecords)
{
    MemoryDevice device(Fixture("ntfs-rich.img"));
    NtfsBootSector boot;
    ASSERT_TRUE(ReadNtfsBootSectorAt(&device, 0, boot));
    NtfsMftRecordHolder holder;
    ASSERT_TRUE(LoadMftRuns(boot, 0, &device, holder, 8));
    const NtfsRunList& mft = holder.Runs();
    const uint64_t deviceSectors = device.GetSectorCount();

    const Walk truth = WalkRuns(device, mft);
    ASSERT_TRUE(truth.finished);
    // Every slot of the clusters that the runs hold (the MFT's 175 records
    // of data and the slots allocated after them).
    EXPECT_EQ(mft.TotalClusters() * 4, truth.counts.records);
    EXPECT_EQ(mft.TotalClusters() * 4096, truth.counts.bytesRead);
    ASSERT_GT(truth.records.size(), 100u);
    for (const WalkedRecord& r : truth.records)
        EXPECT_EQ(MftRecordSector(uint64_t(r.number), 8, 0, mft, 2), int64_t(r.position)) << r.number;

    // The second chunk (records 64 to 127) cannot be read: none of its
    // records, and nothing of the first chunk again under its numbers.
    {
        const uint64_t first = uint64_t(MftRecordSector(64, 8, 0, mft, 2));
        device.failWhen = [first](uint64_t s, uint64_t n) { return s <= first && first < s + n; };
        std::vector<WalkedRecord> expected;
        for (const WalkedRecord& r : truth.records)
            if (r.number < 64 || r.number >= 128) expected.push_back(r);
        EXPECT_EQ(expected, WalkRuns(device, mft).records);
        device.failWhen = nullptr;
    }
    // A sparse run in front: the records keep their sectors, their numbers
    // move on by the hole's records, and nothing is read before the volume.
    {
        NtfsRunList runs;
        runs.Append({-1, 0, 2});
        for (NtfsRun r : mft.Runs()) {
            r.vcn += 2;
            runs.Append(r);
        }
        device.ClearCalls();
        std::vector<WalkedRecord> expected = truth.records;
        for (WalkedRecord& r : expected) r.number += 8;  // 2 clusters of 4 records
        EXPECT_EQ(expected, WalkRuns(device, runs).records);
        for (const ReadCall& c : device.Calls()) EXPECT_LE(c.first + c.count, deviceSectors);
    }
    // Runs reaching far past the device, or a run of 2^40 clusters over it:
    // the walk ends at the device's size, reads only what lies on it, and
    // finds the same records.
    for (int64_t lcn : {int64_t(1) << 40, int64_t(0)}) {
        NtfsRunList runs;
        mft.CopyRunsTo(runs);
        runs.Append({lcn, mft.TotalClusters(), uint64_t(1) << 40});
        device.ClearCalls();
        const Walk w = WalkRuns(device, runs);
        for (const ReadCall& c : device.Calls()) EXPECT_LE(c.first + c.count, deviceSectors);
        if (lcn != 0) {
            EXPECT_EQ(truth.records, w.records);
        }
        EXPECT_LE(w.counts.bytesRead, deviceSectors * 512);
        EXPECT_LE(w.counts.records, deviceSectors / 2);
    }
}

TEST(NtfsMftWalk, ReportsAChunkAtATimeAndStopsOnCancel)
{
    MemoryDevice device(Fixture("ntfs-rich.img"));
    NtfsBootSector boot;
    ASSERT_TRUE(ReadNtfsBootSectorAt(&device, 0, boot));
    NtfsMftRecordHolder holder;
    ASSERT_TRUE(LoadMftRuns(boot, 0, &device, holder, 8));

    RecordingBuildCallback progress;
    const Walk all = WalkRuns(device, holder.Runs(), &progress);
    EXPECT_TRUE(all.finished);
    ASSERT_EQ(1u, progress.totals.size());
    EXPECT_EQ(int32_t(holder.Runs().TotalClusters() * 8 / 128), progress.totals[0]);
    EXPECT_EQ(2, progress.lastPos);  // two full chunks, then the last one of 94 sectors
    EXPECT_EQ(2, progress.polls);

    RecordingBuildCallback cancel(1);
    const Walk part = WalkRuns(device, holder.Runs(), &cancel);
    EXPECT_FALSE(part.finished);
    EXPECT_EQ(64u, part.counts.records);
    for (const WalkedRecord& r : part.records) EXPECT_LT(r.number, 64);
}

}  // namespace
