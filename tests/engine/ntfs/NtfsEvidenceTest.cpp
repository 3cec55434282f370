// The NTFS search's pieces on crafted input: placements at their edges, the
// evidence collectors with their standard tables, the INDX test, the MFT
// head sequence and the $LogFile pairings.
#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <memory>
#include <vector>

#include "engine/ntfs/NtfsAttributes.h"
#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsCandidateKeeper.h"
#include "engine/ntfs/NtfsEvidence.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "engine/ntfs/NtfsFoundTree.h"
#include "engine/ntfs/NtfsSearchController.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/ntfs/NtfsTestSupport.h"

namespace {

using namespace ntfstest;

TEST(NtfsPlacement, StartsThatWouldBeNegativeOrTooCloseOrWrapPlaceNothing)
{
    struct Case {
        uint64_t position, cluster;
        uint32_t spc;
        bool placed;
        uint64_t start;
    } cases[] = {
        {1000, 0, 8, false, 0},          // cluster 0: the structure would be the first sector
        {1000, 7, 1, false, 0},          // fewer than 8 sectors after the start
        {1000, 8, 1, true, 992},
        {1000, 126, 8, false, 0},        // start before sector 0
        {1000, 125, 8, true, 0},
        {1000, UINT64_MAX / 2, 8, false, 0},  // cluster x spc would wrap
        {1000, 10, 3, false, 0},         // not a power of two
        {1000, 1, 256 & 0xFF, false, 0}, // 256 in 8 bits is 0
        {5000, 10, 8, false, 0},         // start past the device end (4000 sectors)
    };
    NtfsCandidateKeeper keeper;
    keeper.SetDeviceSectors(4000);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.position + k.cluster + k.spc);
        std::unique_ptr<CSearchedNTFSPartitionInfo> c(keeper.PlaceNtfsCandidate(k.position, k.cluster, k.spc, 8));
        ASSERT_EQ(k.placed, c != nullptr);
        if (!c) continue;
        EXPECT_EQ(k.start, c->anchorSector);
        EXPECT_EQ(3, c->kind);
        EXPECT_EQ((4000 - k.start) / k.spc, c->clusterCount);  // to the device end in whole clusters
        EXPECT_EQ(c->clusterCount * k.spc, c->sectorCount);
    }
}

// A boot sector of ntfs.img with the total sectors and serial given.
std::vector<uint8_t> BootSector(uint64_t total, uint64_t serial)
{
    std::vector<uint8_t> b = Fixture("ntfs.img");
    b.resize(512);
    Put<uint64_t>(b, 40, total);
    Put<uint64_t>(b, 72, serial);
    return b;
}

TEST(NtfsPlacement, BootSectorSizesAbove2TiBStayWhole)
{
    const uint8_t spc = Fixture("ntfs.img").at(13);
    NtfsCandidateKeeper keeper;
    keeper.SetDeviceSectors(1ull << 34);
    const uint64_t total = (1ull << 33) + 64;
    keeper.PlaceBootSector(BootSector(total, 1).data(), 0);
    // Its backup a whole volume on: read as the backup, it matches.
    keeper.PlaceBootSector(BootSector(total, 1).data(), total);
    ASSERT_EQ(1u, keeper.Candidates().size());
    const CSearchedNTFSPartitionInfo& c = *keeper.Candidates().begin()->second;
    EXPECT_EQ(total / spc * spc, c.sectorCount);
    EXPECT_EQ(kNtfsBootAtStart | kNtfsBackupAtEnd, c.evidenceFlags);
}

TEST(NtfsEvidence, SectorRangesLengthenAtTheirEndAndCountByRuns)
{
    SectorRangeList list;
    for (uint64_t s : {100, 101, 102, 200, 201, 101, 102})
        list.AddSector(s);
    // 101 matched no range end: a new range inside the first.
    ASSERT_EQ(3u, list.Ranges().size());
    EXPECT_EQ(3u, list.Ranges()[0].count);
    EXPECT_EQ(2u, list.Ranges()[1].count);
    EXPECT_EQ(101u, list.Ranges()[2].first);
    EXPECT_EQ(2u, list.Ranges()[2].count);

    NtfsRunList runs;
    runs.Append(NtfsRun{10, 0, 2});   // anchor 20 + 10 x 8 = 100 .. 115: 3 + 2 (counted twice)
    runs.Append(NtfsRun{-1, 2, 50});  // sparse
    runs.Append(NtfsRun{22, 52, 1});  // 196 .. 203: 200, 201
    runs.Append(NtfsRun{INT64_MAX, 53, 4});  // would wrap
    EXPECT_EQ(7u, list.CountSectorsIn(runs, 20, 8));
    EXPECT_EQ(0u, SectorRangeList().CountSectorsIn(runs, 20, 8));
}

TEST(NtfsEvidence, SectorRangesStopAtTheirCap)
{
    // Every other sector starts a range: the list stops at its cap, yet a
    // sector that lengthens a kept range still counts.
    SectorRangeList list;
    for (uint64_t s = 0; s < 2 * (SectorRangeList::kMaxRanges + 10); s += 2) list.AddSector(s);
    ASSERT_EQ(SectorRangeList::kMaxRanges, list.Ranges().size());
    list.AddSector(1);
    EXPECT_EQ(2u, list.Ranges()[0].count);
    EXPECT_EQ(SectorRangeList::kMaxRanges, list.Ranges().size());
}

TEST(NtfsEvidence, StandardTables)
{
    const uint8_t* up = NtfsStandardUpCase();
    auto at = [up](uint32_t c) { return uint16_t(up[2 * c] | up[2 * c + 1] << 8); };
    struct Row {
        uint32_t c, upper;
    } rows[] = {{0x61, 0x41},     {0x7A, 0x5A},     {0xE0, 0xC0},     {0xF6, 0xD6},   {0xF7, 0xF7},
                {0xFE, 0xDE},     {0xFF, 0x178},    {0x1C6, 0x1C4},   {0x3C2, 0x3A3}, {0x3C3, 0x3A3},
                {0x2170, 0x2160}, {0x24D0, 0x24B6}, {0xFF41, 0xFF21}, {0xFF5A, 0xFF3A}, {0xB5, 0xB5},
                {0x131, 0x131},   {0x17F, 0x17F},   {0x2C65, 0x2C65}, {0x41, 0x41},   {0x1DD, 0x18E}};
    for (const Row& r : rows) EXPECT_EQ(r.upper, at(r.c)) << std::hex << r.c;
    int changed = 0;
    for (uint32_t c = 0; c < 65536; ++c) changed += at(c) != c;
    EXPECT_EQ(636, changed);
    // Byte 1 of every sector is its index.
    for (int s = 0; s < 256; ++s) ASSERT_EQ(s, up[s * 512 + 1]);

    // $AttrDef: entry 2 is $FILE_NAME, type 0x30, flags 0x42, 68 .. 578.
    const std::vector<uint8_t> ad(NtfsStandardAttrDef(), NtfsStandardAttrDef() + 2560);
    EXPECT_EQ('$', Get<uint16_t>(ad, 320));
    EXPECT_EQ(0x30u, Get<uint32_t>(ad, 320 + 128));
    EXPECT_EQ(0x42u, Get<uint32_t>(ad, 320 + 140));
    EXPECT_EQ(578, Get<int64_t>(ad, 320 + 152));
    EXPECT_EQ(-1, Get<int64_t>(ad, 160 + 152));

    // The matchers: sector 3 of $AttrDef; an $UpCase sector only where its
    // byte 1 names it.
    NtfsContentMatcher attrDef(NtfsContentMatcher::kAttrDef), upCase(NtfsContentMatcher::kUpCase);
    attrDef.OnSector(500, NtfsStandardAttrDef() + 3 * 512);
    upCase.OnSector(600, up + 7 * 512);
    std::vector<uint8_t> wrong(up + 7 * 512, up + 8 * 512);
    wrong[1] = 8;
    upCase.OnSector(700, wrong.data());
    ASSERT_EQ(1u, attrDef.matchedSectors.Ranges().size());
    EXPECT_EQ(500u, attrDef.matchedSectors.Ranges()[0].first);
    ASSERT_EQ(1u, upCase.matchedSectors.Ranges().size());
    EXPECT_EQ(600u, upCase.matchedSectors.Ranges()[0].first);
}

// A $LogFile record page: "RCRD", 9 update-sequence entries at 40, every
// sector ending in the sequence number.
std::vector<uint8_t> RecordPage()
{
    std::vector<uint8_t> p(4096, 0);
    memcpy(p.data(), "RCRD", 4);
    Put<uint16_t>(p, 4, 40);
    Put<uint16_t>(p, 6, 9);
    Put<uint16_t>(p, 40, 0x1234);
    for (int s = 0; s < 8; ++s) Put<uint16_t>(p, s * 512 + 510, 0x1234);
    return p;
}

TEST(NtfsEvidence, RecordPageCutByTheBlockEndIsJoined)
{
    const std::vector<uint8_t> page = RecordPage();
    ASSERT_TRUE(IsNtfsLogRecordPage(page.data(), 4096));
    NtfsCandidateKeeper keeper;
    for (bool gap : {false, true}) {
        NtfsLogFileCollector log(keeper);
        // Block 1: sectors 100 .. 109, the page begins at 107 (3 sectors).
        std::vector<uint8_t> a(10 * 512, 0), b(10 * 512, 0);
        memcpy(&a[7 * 512], page.data(), 3 * 512);
        memcpy(b.data(), &page[3 * 512], 5 * 512);
        log.OnBlockEnd(a.data(), 100, 10);
        log.OnBlockEnd(b.data(), gap ? 111 : 110, 10);
        if (gap) {
            EXPECT_TRUE(log.recordPageSectors.Ranges().empty());
        } else {
            ASSERT_EQ(1u, log.recordPageSectors.Ranges().size());
            EXPECT_EQ(107u, log.recordPageSectors.Ranges()[0].first);
            EXPECT_EQ(8u, log.recordPageSectors.Ranges()[0].count);
        }
    }
}

// A record of ntfs-c4k.img's MFT (record n), in its on-disk form.
std::vector<uint8_t> MftRecord(uint32_t n)
{
    const std::vector<uint8_t> mft = Fixture("ntfs-c4k.mft");
    std::vector<uint8_t> record(1024, 0);  // zeros (no record) when the fixture lacks it
    if (mft.size() >= (n + 1) * 1024) std::copy(mft.begin() + n * 1024, mft.begin() + (n + 1) * 1024, record.begin());
    return record;
}

TEST(NtfsEvidence, RestartPagesPairWithTheLogFileRecordEitherWay)
{
    std::vector<uint8_t> rec = MftRecord(2);
    NtfsRecordView view;
    ASSERT_TRUE(view.Open(rec.data(), 1024, false));
    ASSERT_TRUE(IsNtfsLogFileFileRecord(view));
    NtfsSystemRecordCandidate probe;
    ASSERT_TRUE(probe.LoadWithClusterSize(view, 0));
    const uint64_t c = uint64_t(probe.FirstLcn());
    const uint32_t s = probe.ClusterSize();
    ASSERT_TRUE(IsNtfsClusterSize(s));
    const uint64_t r = 100000 + c * s;  // the $LogFile of a volume at 100,000
    {
        // Both pages first, then the record: one candidate with 192.
        NtfsCandidateKeeper keeper;
        keeper.SetDeviceSectors(1000000);
        NtfsLogFileCollector log(keeper);
        log.OnRestartPage(r);
        log.OnRestartPage(r + 8);
        log.OnLogFileRecord(5000, view);
        ASSERT_EQ(1u, keeper.Candidates().size());
        EXPECT_EQ(100000u, keeper.Candidates().begin()->second->anchorSector);
        EXPECT_EQ(kNtfsLogRestartFirst | kNtfsLogRestartSecond, keeper.Candidates().begin()->second->evidenceFlags);
    }
    {
        // The record first: the first page places 64 at 100,000 and 128 a
        // page before; the second page adds 128 at 100,000 and takes 64
        // from the candidate it would have placed (which then leaves).
        NtfsCandidateKeeper keeper;
        keeper.SetDeviceSectors(1000000);
        NtfsLogFileCollector log(keeper);
        log.OnLogFileRecord(5000, view);
        log.OnRestartPage(r);
        log.OnRestartPage(r + 8);
        std::map<uint64_t, int32_t> flags;
        for (auto& e : keeper.Candidates()) flags[e.second->anchorSector] |= e.second->evidenceFlags;
        EXPECT_EQ((std::map<uint64_t, int32_t>{{100000 - 8, kNtfsLogRestartSecond},
                                               {100000, kNtfsLogRestartFirst | kNtfsLogRestartSecond}}),
                  flags);
    }
}

TEST(NtfsEvidence, MftHeadStaysOpenThroughItsRecordsAndEndsAfter)
{
    // ntfs-c4k.img's records 0 .. 8 at X, X + 2 ... X + 16 of a blank device.
    const uint64_t x = 4000;
    for (uint64_t breakAt : {x + 17, x + 10}) {
        SCOPED_TRACE(breakAt);
        NtfsCandidateKeeper keeper;
        keeper.SetDeviceSectors(100000);
        std::vector<std::unique_ptr<NtfsMftRecordHolder>> holders;
        std::vector<NtfsSystemRecordCandidate*> mirrors;
        std::vector<MftHeadPair> pairs;
        std::vector<MftPairPosition> positions;
        NtfsMftHeadTracker tracker(keeper, holders, mirrors, pairs, positions);
        for (uint64_t i = x; i <= breakAt; ++i) {
            std::vector<uint8_t> rec;
            NtfsRecordView view;
            if ((i - x) % 2 == 0 && i < breakAt && i - x <= 16) {
                rec = MftRecord(uint32_t((i - x) / 2));
                ASSERT_TRUE(view.Open(rec.data(), 1024, false));
            }
            tracker.OnSector(i, view);
            if (i < breakAt) {
                EXPECT_EQ(x, tracker.MftRecordSector()) << i;
            }
        }
        // Finished: placed as a head of $MFT and $MFTMirr.
        EXPECT_EQ(UINT64_MAX, tracker.MftRecordSector());
        ASSERT_EQ(1u, holders.size());
        EXPECT_EQ(1u, pairs.size());
        EXPECT_FALSE(keeper.Candidates().empty());
        for (auto* m : mirrors) delete m;
    }
}

// An INDX record of 4,096 bytes: two entries naming folder 77 and the last.
std::vector<uint8_t> IndexRecord()
{
    std::vector<uint8_t> r(4096, 0);
    memcpy(r.data(), "INDX", 4);
    Put<uint16_t>(r, 4, 40);  // update sequence at 40, 9 entries
    Put<uint16_t>(r, 6, 9);
    Put<uint64_t>(r, 16, 3);  // VCN
    Put<uint32_t>(r, 0x18, 0x28);    // entries at 0x18 + 0x28 = 0x40
    Put<uint32_t>(r, 0x1C, 0xC8);    // total
    Put<uint32_t>(r, 0x20, 0xFE8);   // allocated
    Put<uint16_t>(r, 0x40 + 8, 0x58);
    Put<uint64_t>(r, 0x40 + 16, 77 | (1ull << 48));
    Put<uint64_t>(r, 0x40 + 56, 4096);
    Put<uint64_t>(r, 0x40 + 64, 100);
    Put<uint16_t>(r, 0x98 + 8, 0x58);
    Put<uint64_t>(r, 0x98 + 16, 77 | (1ull << 48));
    Put<uint64_t>(r, 0x98 + 56, 4096);
    Put<uint64_t>(r, 0x98 + 64, 100);
    Put<uint16_t>(r, 0xF0 + 8, 0x18);
    Put<uint16_t>(r, 0xF0 + 12, 2);
    Put<uint16_t>(r, 40, 0xABCD);
    for (int s = 0; s < 8; ++s) Put<uint16_t>(r, s * 512 + 510, 0xABCD);
    return r;
}

TEST(NtfsIndexRecordTest, BoundsOfHeaderAndEntries)
{
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int width;
        uint64_t length;
        bool passes;
    } cases[] = {
        {"sound", 0, 0, 0, 4096, true},
        {"allocated size past the length", 0x20, 4097, 4, 4096, false},
        {"total above allocated", 0x1C, 0xFF0, 4, 4096, false},
        {"entries past the length", 0x18, 0xFFFFFFF0, 4, 4096, false},
        {"sequence count above 16", 6, 17, 2, 4096, false},
        {"sequence offset below 40", 4, 38, 2, 4096, false},
        {"a sector without the sequence number", 3 * 512 + 510, 0x1111, 2, 4096, false},
        {"an entry naming another folder", 0x98 + 16, 78, 4, 4096, false},
        {"allocated below real", 0x98 + 56, 99, 4, 4096, false},
        {"a window too short for the record", 0, 0, 0, 2048, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<uint8_t> r = IndexRecord();
        if (k.width == 4) Put<uint32_t>(r, k.at, k.value);
        if (k.width == 2) Put<uint16_t>(r, k.at, uint16_t(k.value));
        r.resize(k.length);
        IndexRecordSummary s;
        ASSERT_EQ(k.passes, TestNtfsIndexRecord(r.data(), k.length, s));
        if (k.passes) {
            EXPECT_EQ(77u, s.parentRecord);  // 48 bits
            EXPECT_EQ(3u, s.vcn);
        }
    }
}

TEST(NtfsFoundTree, SectorsInPartition)
{
    EXPECT_TRUE(IsSectorInPartition(100, 100, 50, 8));
    EXPECT_FALSE(IsSectorInPartition(150, 100, 50, 1));  // the first sector after it
    EXPECT_FALSE(IsSectorInPartition(99, 100, 50, 1));
    EXPECT_FALSE(IsSectorInPartition(104, 100, 50, 8));
    EXPECT_FALSE(IsSectorInPartition(100, 100, 50, 0));
}

}  // namespace
