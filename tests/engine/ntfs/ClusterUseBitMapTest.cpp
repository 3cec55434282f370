// The map of the clusters that a rebuilt tree's files occupy: the questions
// it answers at the partition's edges, the marking of run lists, and the
// map of a listed volume against istat's runs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/model/DataRunList.h"
#include "engine/model/FileNode.h"
#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsClusterUse.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsFileProperties.h"
#include "engine/ntfs/NtfsTreeAssembly.h"
#include "engine/ntfs/NtfsVolumeTreeBuilder.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/ntfs/NtfsTestSupport.h"
#include "tests/engine/ntfs/NtfsTreeTestSupport.h"

namespace {

using namespace ntfstest;

// Returns the set cluster indexes in ascending order, so they can be compared with the expected
// vectors.
std::vector<uint64_t> SetBits(const ClusterBitVector& bits)
{
    std::vector<uint64_t> set;
    for (uint64_t c = 0; c < bits.Size(); ++c)
        if (bits.Test(c)) set.push_back(c);
    return set;
}

// The partition starts at sector 2048 with 8 sectors per cluster and 1000 clusters. IsClusterUsed
// takes a disk sector: 2048 + 8 is cluster 1, and 2048 + 999 × 8 + 7 is the last sector of cluster
// 999. Sectors before the partition or past its last cluster count as used.
TEST(ClusterUseBitMap, AnswersUsedOutsideThePartition)
{
    ClusterBitVector bits(1000);
    bits.Set(0);
    bits.Set(999);
    CClusterUseBitMap map(InitClusterUseSource(&bits, 2048, 8, 1000));
    EXPECT_TRUE(map.IsClusterUsed(2047));             // before the partition
    EXPECT_TRUE(map.IsClusterUsed(2048));             // cluster 0, marked
    EXPECT_FALSE(map.IsClusterUsed(2048 + 8));        // cluster 1, free
    EXPECT_TRUE(map.IsClusterUsed(2048 + 999 * 8 + 7));  // cluster 999, marked
    EXPECT_TRUE(map.IsClusterUsed(2048 + 1000 * 8));  // cluster 1,000 of 1,000
    EXPECT_TRUE(map.IsClusterUsed(0));
    // With a cluster size of 0, every sector is reported used.
    CClusterUseBitMap noClusterSize(InitClusterUseSource(&bits, 2048, 0, 1000));
    EXPECT_TRUE(noClusterSize.IsClusterUsed(2048 + 8));
}

// Only clusters that hold the first size bytes are marked. 5000 bytes round up to 2 clusters of
// 4096. Size 0 still marks the first cluster. Sparse runs (start -1) use up size but mark nothing.
// Bits past 1000 are dropped, and a 2^62-cluster run with size UINT64_MAX must not overflow.
TEST(ClusterUseBitMap, MarksRunsUpToTheSize)
{
    struct Case {
        const char* what;
        std::vector<DataRun> runs;
        uint64_t size;
        uint32_t spc;
        std::vector<uint64_t> marked;
    } cases[] = {
        {"5,000 bytes in 4 KiB clusters: 2 of 10", {{100, 10}}, 5000, 8, {100, 101}},
        {"size 0: the first cluster", {{7, 3}, {20, 2}}, 0, 8, {7}},
        {"across runs, cut in the second", {{10, 2}, {50, 5}}, 4 * 4096 + 1, 8, {10, 11, 50, 51, 52}},
        {"a sparse run counts without marking", {{-1, 2}, {30, 4}}, 3 * 4096, 8, {30}},
        {"the size reached inside a sparse run", {{5, 1}, {-1, 9}, {60, 1}}, 3 * 4096, 8, {5}},
        {"runs past the bit count are cut", {{995, 10}}, 10 * 4096, 8, {995, 996, 997, 998, 999}},
        {"a run of 2^62 clusters", {{998, uint64_t(1) << 62}}, UINT64_MAX, 8, {998, 999}},
        {"512-byte clusters", {{1, 3}}, 1024, 1, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNoneResidentNTFSDataRunList runs;
        for (const DataRun& r : c.runs) runs.AppendRunCopy(r);
        ClusterBitVector bits(1000);
        // The partition start is 0, so each LCN is its bit index.
        MarkRunClusters(&runs, c.size, 0, c.spc, &bits);
        EXPECT_EQ(c.marked, SetBits(bits));
    }
}

// A record at sector 2048 + 80 lies 80 sectors in. That is cluster 10 when clusters are 8 sectors,
// or clusters 80 and 81 for a 1024-byte record when clusters are 1 sector.
TEST(ClusterUseBitMap, MarksFileRecordClusters)
{
    // A FILE record: one cluster of 4 KiB, two of 512 bytes; resident data
    // marks the record that holds it.
    ClusterBitVector wide(100), narrow(100), resident(100);
    MarkRecordClusters(2048 + 80, 2048, 8, &wide);
    MarkRecordClusters(2048 + 80, 2048, 1, &narrow);
    MarkRecordClusters(100, 2048, 8, &wide);  // before the partition: nothing
    EXPECT_EQ(std::vector<uint64_t>{10}, SetBits(wide));
    EXPECT_EQ((std::vector<uint64_t>{80, 81}), SetBits(narrow));
    CResidentNTFSDataRunList list;
    list.SetLocation(2048 + 96, 1, 0x98);
    // Resident data marks the cluster of the record holding it: (96) / 8 = cluster 12.
    MarkRunClusters(&list, 700, 2048, 8, &resident);
    EXPECT_EQ(std::vector<uint64_t>{12}, SetBits(resident));
}

// The map built from the rebuilt tree must equal one built from istat. For each listed path, that
// is its FILE record's cluster plus the clusters of its non-resident data, up to the data size.
TEST(ClusterUseBitMap, AVolumesMapIsItsFilesRunsAndRecords)
{
    MemoryDevice device(Fixture("ntfs-rich.img"));
    NtfsVolumeTreeBuilder builder;
    CFileNode* root = builder.BuildNtfsVolumeTree(0, &device, nullptr);
    ASSERT_NE(nullptr, root);
    // The fixture's clusters are taken as 8 sectors here and in the divisions by 8 and 4096 below.
    const uint64_t clusters = device.GetSectorCount() / 8;
    ClusterBitVector bits(clusters);
    CClusterUseBitMap* map = BuildClusterUseBitMap(root, &bits, clusters);
    ASSERT_NE(nullptr, map);

    // What istat says each listed file and folder occupies: the clusters of
    // its runs that hold its data, and the cluster of its FILE record.
    const std::map<uint64_t, IstatRecord> istat = ReadIstatRecords("ntfs-rich.istat");
    NtfsBootSector boot;
    ASSERT_TRUE(ReadNtfsBootSectorAt(&device, 0, boot));
    NtfsMftRecordHolder holder;
    ASSERT_TRUE(LoadMftRuns(boot, 0, &device, holder, 8));
    std::map<std::string, uint64_t> inodes;
    for (const FlsRow& r : ReadFlsLong("ntfs-rich.fls-l")) inodes[r.path] = r.inode;
    ClusterBitVector expected(clusters);
    int files = 0;
    for (const auto& kv : TreePaths(root)) {
        std::string path = kv.first;
        // The tree puts orphans under "LostFiles/…" while fls names them "$OrphanFiles/<name>", so
        // only the last component is kept.
        if (path.compare(0, 10, "LostFiles/") == 0) {
            const size_t slash = path.rfind('/');
            path = "$OrphanFiles/" + path.substr(slash + 1);
        }
        if (!inodes.count(path)) continue;  // a folder of the assembly's own
        const uint64_t inode = inodes[path];
        const IstatRecord& r = istat.at(inode);
        // The record's sector (1024-byte records, 2 sectors each) divided by 8 gives its cluster.
        expected.Set(uint64_t(MftRecordSector(inode, 8, 0, holder.Runs(), 2)) / 8);
        if (!kv.second->IsFolder() && r.hasData && !r.dataResident) {
            ++files;
            // The data size is rounded up to whole clusters, and each run is cut once that many
            // clusters are counted.
            uint64_t left = (r.dataSize + 4095) / 4096;
            for (const DataRun& run : r.runs) {
                const uint64_t n = run.count < left ? run.count : left;
                if (run.start >= 0) expected.SetRange(uint64_t(run.start), n);
                left -= n;
            }
        }
    }
    EXPECT_GT(files, 5);
    EXPECT_EQ(SetBits(expected), SetBits(bits));
    // Every 97th cluster is probed at its fourth sector; with the partition at 0, this is sector c
    // × 8 + 3.
    for (uint64_t c = 0; c < clusters; c += 97) EXPECT_EQ(bits.Test(c), map->IsClusterUsed(c * 8 + 3)) << c;
    // The map and the tree are both freed by the caller.
    delete map;
    FreeFileTree(root);
}

}  // namespace
