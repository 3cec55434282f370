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
    uint64_t keep = (size + clusterBytes - 1) / clusterBytes;
    std::vector<DataRun> cut;
    for (const NtfsRun& r : runs.Runs()) {
        if (keep == 0) break;
        DataRun d;
        d.start = r.lcn;
        d.count = r.length < keep ? r.length : keep;
        keep -= d.count;
        cut.push_back(d);
    }
    return cut;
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
