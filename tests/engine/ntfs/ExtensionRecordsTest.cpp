// Records located through the $MFT's runs, attribute lists and their
// extension records, and the $MFT's own run list, against the fixture
// volumes and istat's reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/model/RunListCompare.h"
#include "tests/engine/ntfs/NtfsTestSupport.h"

namespace {

using namespace ntfstest;

// Runs as istat lists them: cut at the clusters that hold the data size.
std::vector<DataRun> CutRuns(const NtfsRunList& runs, uint64_t size, uint64_t clusterBytes)
{
    std::vector<DataRun> all;
    for (const NtfsRun& r : runs.Runs()) all.push_back(DataRun{r.lcn, r.length});
    return CutRunsToSize(all, size, clusterBytes);
}

struct Volume {
    explicit Volume(const std::string& name) : name(name), device(Fixture(name + ".img"))
    {
        ReadNtfsBootSectorAt(&device, 0, boot);
        spc = GetNtfsSectorsPerCluster(boot);
    }
    std::string name;
    MemoryDevice device;
    NtfsBootSector boot;
    uint32_t spc = 0;
};

TEST(NtfsMftRuns, EqualIstatFromRecordZeroAndFromTheMirror)
{
    for (const std::string& name : OracleVolumes()) {
        SCOPED_TRACE(name);
        Volume v(name);
        ASSERT_NE(0u, v.spc);
        const IstatRecord mft = ReadIstatRecords(name + ".istat0")[0];
        ASSERT_TRUE(mft.hasData);

        NtfsMftRecordHolder holder;
        ASSERT_TRUE(LoadMftRuns(v.boot, 0, &v.device, holder, v.spc));
        EXPECT_EQ(mft.runs, CutRuns(holder.Runs(), mft.dataSize, v.spc * 512ull));
        EXPECT_EQ(int64_t(GetNtfsMftCluster(v.boot) * v.spc), holder.Position());
        EXPECT_EQ(v.spc, holder.ClusterSize());
        EXPECT_EQ(2, holder.SectorsPerRecord());

        // Record 0 zeroed: the mirror's copy gives the same runs.
        const uint64_t record0 = GetNtfsMftCluster(v.boot) * v.spc * 512;
        std::fill(v.device.bytes.begin() + record0, v.device.bytes.begin() + record0 + 1024, 0);
        NtfsMftRecordHolder mirror;
        ASSERT_TRUE(LoadMftRuns(v.boot, 0, &v.device, mirror, v.spc));
        EXPECT_TRUE(mirror.Runs().EqualRuns(holder.Runs()));
        EXPECT_EQ(int64_t(GetNtfsMftMirrCluster(v.boot) * v.spc), mirror.Position());

        // Both gone: no run list.
        const uint64_t mirror0 = GetNtfsMftMirrCluster(v.boot) * v.spc * 512;
        std::fill(v.device.bytes.begin() + mirror0, v.device.bytes.begin() + mirror0 + 1024, 0);
        NtfsMftRecordHolder none;
        EXPECT_FALSE(LoadMftRuns(v.boot, 0, &v.device, none, v.spc));
    }
}

TEST(NtfsMftRuns, RecordSectorIsWhereEachRecordLies)
{
    for (const std::string& name : OracleVolumes()) {
        SCOPED_TRACE(name);
        Volume v(name);
        const std::vector<uint8_t> mft = Fixture(name + ".mft");
        NtfsMftRecordHolder holder;
        ASSERT_TRUE(LoadMftRuns(v.boot, 0, &v.device, holder, v.spc));
        const uint64_t records = mft.size() / 1024;
        for (uint64_t n = 0; n < records; ++n) {
            const int64_t sector = MftRecordSector(n, v.spc, 0, holder.Runs(), 2);
            ASSERT_GE(sector, 0) << n;
            // A record of 1024 bytes may span two clusters of 512 bytes.
            const std::vector<uint8_t> want = MftRecord(mft, n);
            const size_t contiguous = v.spc > 1 ? 1024 : 512;
            EXPECT_TRUE(std::equal(want.begin(), want.begin() + contiguous, v.device.bytes.begin() + sector * 512)) << n;
            EXPECT_EQ(int64_t(n), RecordNumberAtSector(uint64_t(sector), holder, 0, v.spc));
            if (v.spc > 2) {
                EXPECT_EQ(-1, RecordNumberAtSector(uint64_t(sector) + 1, holder, 0, v.spc));
            }
        }
        EXPECT_EQ(-1, MftRecordSector(records * 64, v.spc, 0, holder.Runs(), 2)) << "past the $MFT's runs";
        // The same volume seen from a disk where it starts at sector 2048.
        const int64_t n5 = MftRecordSector(5, v.spc, 0, holder.Runs(), 2);
        EXPECT_EQ(n5 + 2048, MftRecordSector(5, v.spc, 2048, holder.Runs(), 2));
        EXPECT_EQ(5, RecordNumberAtSector(uint64_t(n5) + 2048, holder, 2048, v.spc));
        EXPECT_EQ(-1, RecordNumberAtSector(2047, holder, 2048, v.spc)) << "before the partition";
    }
}

// A $MFT whose $DATA is split over record 0 and an extension record that its
// attribute list names (made from a fixture's record 0; no tool makes such a
// volume this small). The runs come from both; an extension record that
// names another base record is not read as the $MFT's.
TEST(NtfsMftRuns, FromRecordZeroAndItsExtensionRecord)
{
    for (uint64_t extensionBase : {uint64_t(0), uint64_t(5)}) {
        SCOPED_TRACE(extensionBase);
        Volume v("ntfs-c4k");
        NtfsMftRecordHolder whole;
        ASSERT_TRUE(LoadMftRuns(v.boot, 0, &v.device, whole, v.spc));
        ASSERT_EQ(1u, whole.Runs().Count());
        const NtfsRun run = whole.Runs().Runs()[0];
        ASSERT_GE(run.length, 5u);
        const uint64_t half = 4;  // record 15 lies in cluster 3: in the first half
        const uint64_t record0 = uint64_t(MftRecordSector(0, v.spc, 0, whole.Runs(), 2)) * 512;
        const uint64_t record15 = uint64_t(MftRecordSector(15, v.spc, 0, whole.Runs(), 2)) * 512;

        std::vector<uint8_t> base(v.device.bytes.begin() + record0, v.device.bytes.begin() + record0 + 1024);
        ASSERT_TRUE(UnprotectRecord(base));
        std::vector<uint8_t> extension = base;
        // Record 0 keeps the first half of the runs.
        const size_t data = AttributeAt(base, 0x80);
        const size_t pairs = data + Get<uint16_t>(base, data + 32);
        ASSERT_GE(data + Get<uint32_t>(base, data + 4) - pairs, 5u);
        Put<uint64_t>(base, data + 24, half - 1);
        const std::vector<uint8_t> first = {0x21, uint8_t(half), uint8_t(run.lcn), uint8_t(run.lcn >> 8), 0};
        std::copy(first.begin(), first.end(), base.begin() + pairs);
        // Its attribute list: $STANDARD_INFORMATION, $FILE_NAME and the first
        // extent here, the second extent in record 15.
        std::vector<uint8_t> list(24 + 4 * 32, 0);
        Put<uint32_t>(list, 0, 0x20);
        Put<uint32_t>(list, 4, uint32_t(list.size()));
        Put<uint32_t>(list, 16, 4 * 32);
        Put<uint16_t>(list, 20, 24);
        const uint32_t types[4] = {0x10, 0x30, 0x80, 0x80};
        const uint64_t records[4] = {0, 0, 0, 15};
        for (int i = 0; i < 4; ++i) {
            const size_t e = 24 + 32 * i;
            Put<uint32_t>(list, e, types[i]);
            Put<uint16_t>(list, e + 4, 32);
            Put<uint64_t>(list, e + 8, i == 3 ? half : 0);
            Put<uint64_t>(list, e + 16, records[i] | (uint64_t(1) << 48));
        }
        ASSERT_TRUE(InsertAttribute(base, AttributeAt(base, 0x30), list));
        ProtectRecord(base);

        // Record 15: an extension record holding the second extent.
        for (size_t at; (at = AttributeAt(extension, 0x10)) || (at = AttributeAt(extension, 0x30)) ||
                        (at = AttributeAt(extension, 0xB0));)
            RemoveAttribute(extension, at);
        Put<uint64_t>(extension, 32, extensionBase | (uint64_t(1) << 48));
        Put<uint32_t>(extension, 44, 15);
        const size_t second = AttributeAt(extension, 0x80);
        ASSERT_NE(0u, second);
        const size_t secondPairs = second + Get<uint16_t>(extension, second + 32);
        Put<uint64_t>(extension, second + 16, half);
        const uint64_t lcn = uint64_t(run.lcn) + half;
        const std::vector<uint8_t> rest = {0x21, uint8_t(run.length - half), uint8_t(lcn), uint8_t(lcn >> 8), 0};
        std::copy(rest.begin(), rest.end(), extension.begin() + secondPairs);
        ProtectRecord(extension);

        std::copy(base.begin(), base.end(), v.device.bytes.begin() + record0);
        std::copy(extension.begin(), extension.end(), v.device.bytes.begin() + record15);
        ASSERT_EQ(1, IsValidNtfsFileRecord(base.data(), 1024));
        ASSERT_EQ(1, IsValidNtfsFileRecord(extension.data(), 1024));

        NtfsMftRecordHolder holder;
        ASSERT_TRUE(LoadMftRuns(v.boot, 0, &v.device, holder, v.spc));
        if (extensionBase == 0) {
            EXPECT_EQ((std::vector<DataRun>{{run.lcn, half}, {int64_t(lcn), run.length - half}}),
                      CutRuns(holder.Runs(), run.length * v.spc * 512, v.spc * 512));
            EXPECT_EQ(half, holder.Runs().Runs()[1].vcn);
            const uint64_t last = run.length * v.spc / 2 - 1;
            EXPECT_EQ(MftRecordSector(last, v.spc, 0, whole.Runs(), 2), MftRecordSector(last, v.spc, 0, holder.Runs(), 2));
        } else {
            EXPECT_EQ(1u, holder.Runs().Count()) << "record 15 belongs to another file";
            EXPECT_EQ(half, holder.Runs().TotalClusters());
        }
    }
}

TEST(NtfsMftRuns, RecordSectorArithmetic)
{
    NtfsRunList runs;
    runs.Append(NtfsRun{100, 0, 8});
    runs.Append(NtfsRun{500, 8, 4});
    // spc 8, spr 2: record 37 is sector 74, VCN 9, offset 2 in its cluster.
    EXPECT_EQ(int64_t(1000 + 501 * 8 + 2), MftRecordSector(37, 8, 1000, runs, 2));
    EXPECT_EQ(-1, MftRecordSector(48, 8, 1000, runs, 2));
    EXPECT_EQ(-1, MftRecordSector(1, 0, 1000, runs, 2));
    EXPECT_EQ(-1, MftRecordSector(1, 8, 1000, runs, 0));
    EXPECT_EQ(-1, MftRecordSector(UINT64_MAX / 2, 8, 1000, runs, 2));
    NtfsRunList distant;
    distant.Append(NtfsRun{INT64_MAX / 4, 0, 8});
    EXPECT_EQ(-1, MftRecordSector(0, 8, 0, distant, 2)) << "a sector past 64 bits";
}

}  // namespace
