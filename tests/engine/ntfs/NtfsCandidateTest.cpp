/*
 * Tests how NTFS candidates, each a possible volume start with a cluster size, are collected in a
 * keeper, scored and pruned. Boot sectors built in memory are placed at chosen sectors, so that
 * primaries, backups and phantoms reconcile. Candidates are also placed from a structure's
 * position and cluster number, guessed over cluster sizes, inserted up to a fixed limit and merged
 * with further evidence flags. The keeper's candidates are keyed by start sector and cluster size
 * and read back in key order as plain tuples for whole-set comparisons. Every test calls
 * SetDeviceSectors before any placement, because starts and sector counts are bounded by the
 * device end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/FileEntryHints.h"
#include "engine/core/RawFileInfoSet.h"
#include "engine/fat/FatSearchedPartitionInfo.h"
#include "engine/ntfs/NtfsCandidateKeeper.h"
#include "platform/ByteOrder.h"

namespace {

// An NTFS boot sector of `total` sectors, `spc` sectors a cluster.
std::vector<uint8_t> BootSector(uint64_t total, uint8_t spc = 8, uint64_t serial = 0x1234)
{
    // The sector has 512 bytes per sector at 11-12, spc at 13, a little-endian total at 40 and
    // serial at 72, the $MFT cluster at 48 and 0x55 0xAA at the end.
    std::vector<uint8_t> s(512, 0);
    s[0] = 0xEB;
    s[1] = 0x52;
    s[2] = 0x90;
    memcpy(&s[3], "NTFS    ", 8);
    s[11] = 0x00;
    s[12] = 0x02;
    s[13] = spc;
    s[21] = 0xF8;
    // Byte k of the total goes to 40 + k, least significant first; e.g. 1000000 = 0x0F4240 gives
    // 0x40, 0x42, 0x0F.
    for (int k = 0; k < 8; ++k) s[40 + k] = uint8_t(total >> (8 * k));
    for (int k = 0; k < 8; ++k) s[72 + k] = uint8_t(serial >> (8 * k));
    s[48] = 4;  // $MFT at cluster 4
    s[64] = 0xF6;
    s[68] = 1;
    s[510] = 0x55;
    s[511] = 0xAA;
    return s;
}

// Holds the four candidate fields the tests compare, so a keeper's whole contents can be checked
// in one EXPECT_EQ.
struct Seen {
    uint64_t anchor;
    int spc;
    int32_t flags;
    uint64_t sectors;
};

// Candidates come back in key order, start sector first, so the expected lists are written in that
// order.
std::vector<Seen> Contents(const NtfsCandidateKeeper& keeper)
{
    std::vector<Seen> out;
    for (auto& [key, c] : keeper.Candidates())
        out.push_back({c->anchorSector, c->sectorsPerCluster, c->evidenceFlags, c->sectorCount});
    return out;
}

bool operator==(const Seen& a, const Seen& b)
{
    return a.anchor == b.anchor && a.spc == b.spc && a.flags == b.flags && a.sectors == b.sectors;
}

// Lets gtest print Seen values when a comparison fails.
void PrintTo(const Seen& s, std::ostream* os) { *os << "{" << s.anchor << "," << s.spc << "," << s.flags << "," << s.sectors << "}"; }

}  // namespace

TEST(NtfsCandidate, RecordDefaults)
{
    CSearchedNTFSPartitionInfo ntfs;
    // A new record has kind 7 while GetKindCode gives 0, so the two are separate values.
    EXPECT_EQ(7, ntfs.kind);
    EXPECT_EQ(1u, ntfs.evidenceScore);
    EXPECT_EQ(0.0, ntfs.normalisedScore);
    EXPECT_EQ(0u, ntfs.volumeSerial);
    for (uint64_t v : {ntfs.clusterCount, ntfs.logPageSectors, ntfs.attrDefSectors, ntfs.upCaseSectors, ntfs.mftSector,
                       ntfs.logFileRecordSector, ntfs.attrDefRecordSector, ntfs.upCaseRecordSector})
        EXPECT_EQ(UINT64_MAX, v);
    ntfs.SetSectorCount(0xFFFFFFFF);
    // A count of 0xFFFFFFFF must come back whole, so the stored count holds at least 32 bits.
    EXPECT_EQ(4294967295u, ntfs.GetSectorCount());
    CFATSearchedPartitionInfo fat;
    const CSearchedPartitionInfo& a = ntfs;
    const CSearchedPartitionInfo& b = fat;
    EXPECT_EQ(0, a.GetKindCode());
    EXPECT_EQ(1, b.GetKindCode());
}

TEST(NtfsCandidate, BootSectorsAndTheirBackups)
{
    struct Case {
        const char* name;
        uint64_t device;
        std::vector<std::pair<uint64_t, uint64_t>> boots;  // sector, total sectors
        std::vector<Seen> expected;
    };
    // The lone backup at 1002048 is read as the end copy of a volume starting at 1002048 - 1000000
    // = 2048, and as a start cut to 2000000 - 1002048 = 997952 sectors; the third case cuts 5003 -
    // 1000 = 4003 down to 4000, a whole number of 8-sector clusters.
    const Case cases[] = {
        {"primary then its backup", 2000000, {{2048, 1000000}, {1002048, 1000000}},
         {{2048, 8, kNtfsBootAtStart | kNtfsBackupAtEnd, 1000000}}},
        {"the backup alone: read as backup and as start", 2000000, {{1002048, 1000000}},
         {{2048, 8, kNtfsBackupAtEnd, 1000000}, {1002048, 8, kNtfsBootAtStart, 997952}}},
        {"a total beyond the device is cut, in whole clusters", 5003, {{1000, 1000000}},
         {{1000, 8, kNtfsBootAtStart, 4000}}},
        {"primary read as the backup of a phantom that its real backup removes", 3000000,
         {{1500000, 1000000}, {2500000, 1000000}},
         {{1500000, 8, kNtfsBootAtStart | kNtfsBackupAtEnd, 1000000}}},
    };
    for (const Case& k : cases) {
        NtfsCandidateKeeper keeper;
        keeper.SetDeviceSectors(k.device);
        for (auto& [sector, total] : k.boots) {
            std::vector<uint8_t> boot = BootSector(total);
            keeper.PlaceBootSector(boot.data(), sector);
        }
        EXPECT_EQ(k.expected, Contents(keeper)) << k.name;
        for (auto& [key, c] : keeper.Candidates()) {
            // Candidates placed from boot sectors carry kind 3, and their cluster count times spc
            // must equal the sector count.
            EXPECT_EQ(3, c->kind);
            EXPECT_EQ(0x1234u, c->volumeSerial);
            EXPECT_EQ(c->sectorCount, c->clusterCount * c->sectorsPerCluster);
        }
    }
}

TEST(NtfsCandidate, PlacementsAndMerges)
{
    NtfsCandidateKeeper keeper;
    keeper.SetDeviceSectors(100000);
    struct Place {
        uint64_t position, cluster;
        uint32_t spc;
        bool placed;
        uint64_t start;
    };
    // Cluster 1 at spc 8 gives a start of 5000 - 8 = 4992, and the sector count runs to the device
    // end: (100000 - 4992) / 8 * 8 = 95008; cluster 626 gives 5008, more than 5000 sectors before
    // the position.
    const Place places[] = {
        {5000, 0, 8, false, 0},            // the structure at the first sector
        {5000, 1, 4, false, 0},            // less than 8 sectors in
        {5000, 1, 8, true, 4992},
        {5000, 626, 8, false, 0},          // before the disk
        {5000, UINT64_MAX / 2, 8, false, 0},  // would wrap
        {5000, 4, 0, false, 0},            // no cluster size
        {200000, 4, 8, false, 0},          // past the device
    };
    for (const Place& p : places) {
        CSearchedNTFSPartitionInfo* c = keeper.PlaceNtfsCandidate(p.position, p.cluster, p.spc, kNtfsMftRecordSeen);
        EXPECT_EQ(p.placed, c != nullptr) << p.position << " " << p.cluster << " " << p.spc;
        if (c) {
            EXPECT_EQ(p.start, c->anchorSector);
            EXPECT_EQ((100000 - p.start) / p.spc * p.spc, c->sectorCount) << "to the device end, whole clusters";
        }
        // A placed candidate is not yet in the set, so the test deletes it; delete on null does
        // nothing.
        delete c;
    }
    // 40 clusters back from 1500 at spc 1 gives 1460; at spc 32 it is 1500 - 1280 = 220, while spc
    // 64 would need 2560 sectors.
    std::vector<CSearchedNTFSPartitionInfo*> guesses = keeper.GuessNtfsClusterSizes(1500, 40, kNtfsMftRecordSeen);
    ASSERT_EQ(6u, guesses.size()) << "40 x 1 .. 40 x 32 sectors fit, 64 and 128 do not";
    EXPECT_EQ(1460u, guesses[0]->anchorSector);
    EXPECT_EQ(32, guesses[5]->sectorsPerCluster);
    for (CSearchedNTFSPartitionInfo* g : guesses) ASSERT_TRUE(keeper.Insert(g));

    // Merging adds evidence to every candidate of the key; a candidate left
    // without flags leaves the set.
    CSearchedPartitionInfo probe;
    probe.anchorSector = 1460;
    probe.sectorsPerCluster = 1;
    EXPECT_TRUE(keeper.MergeFolderEvidence(probe));
    // The third argument clears flags: the guess had only kNtfsMftRecordSeen, and the folder merge
    // added kNtfsFolderIndexSeen, which is all that remains.
    EXPECT_TRUE(keeper.MergeNtfsCandidate(probe, 0, kNtfsMftRecordSeen));
    const CSearchedNTFSPartitionInfo* merged = keeper.Candidates().find({1460, 1})->second;
    EXPECT_EQ(kNtfsFolderIndexSeen, merged->evidenceFlags);
    EXPECT_EQ(1u, merged->folderMatches);
    // Clearing that last flag leaves the candidate with none, so it leaves the set and the 6
    // guesses drop to 5.
    EXPECT_TRUE(keeper.MergeNtfsCandidate(probe, 0, kNtfsFolderIndexSeen));
    EXPECT_EQ(5u, keeper.Candidates().size());
    probe.sectorsPerCluster = 3;
    EXPECT_FALSE(keeper.MergeNtfsCandidate(probe, kNtfsLogRestartFirst, 0)) << "no candidate of that key";
    EXPECT_EQ(5u, keeper.Candidates().size());
}

TEST(NtfsCandidate, FullSetOnlyMerges)
{
    NtfsCandidateKeeper keeper;
    keeper.SetDeviceSectors(uint64_t(1) << 40);
    // Fills the set with kMaxCandidates distinct starts 992, 993, ..., i.e. 1000 + i - 8.
    for (size_t i = 0; i < NtfsCandidateKeeper::kMaxCandidates; ++i)
        ASSERT_TRUE(keeper.Insert(keeper.PlaceNtfsCandidate(1000 + i, 1, 8, kNtfsMftRecordSeen)));
    // Cluster 0 cannot be placed, so Insert receives null and returns false.
    EXPECT_FALSE(keeper.Insert(keeper.PlaceNtfsCandidate(5, 0, 1, 0)));
    EXPECT_FALSE(keeper.Insert(keeper.PlaceNtfsCandidate(100000000, 1, 8, kNtfsMftRecordSeen)));
    EXPECT_EQ(NtfsCandidateKeeper::kMaxCandidates, keeper.Candidates().size());
    CSearchedPartitionInfo probe;
    probe.anchorSector = 992;
    probe.sectorsPerCluster = 8;
    // Merging into a key that is already held, 992 at spc 8 from the first insert, still works
    // when the set is full.
    EXPECT_TRUE(keeper.MergeFolderEvidence(probe));
}

TEST(NtfsCandidate, Scores)
{
    struct Case {
        int32_t flags;
        uint64_t upCase, logPages, attrDef, score;
    };
    // Sizes left at UINT64_MAX, the defaults, add nothing, so kNtfsFolderIndexSeen alone scores 0,
    // and no flags with sizes 255, 0 and 0 also scores 0.
    const Case cases[] = {
        {kNtfsBootAtStart | kNtfsBackupAtEnd | kNtfsMftAndMirrorAgree, 300, 9999, 5, 70},
        {0, 256, 10000, 4, 20},
        {0, 255, 0, 0, 0},
        {kNtfsFolderIndexSeen, UINT64_MAX, UINT64_MAX, UINT64_MAX, 0},
        {0xFF, 512, 20000, 10, 120},
    };
    for (const Case& k : cases) {
        CSearchedNTFSPartitionInfo c;
        c.evidenceFlags = k.flags;
        c.upCaseSectors = k.upCase;
        c.logPageSectors = k.logPages;
        c.attrDefSectors = k.attrDef;
        EXPECT_EQ(k.score, ScoreNtfsCandidate(c)) << k.flags;
    }
}

TEST(NtfsCandidate, JudgingManyCandidates)
{
    struct Case {
        const char* name;
        size_t count;
        int32_t lastFlags;  // of the candidate with the highest start
        bool lastSurvives;
    };
    // Above 1,000 candidates the last one survives at score 20 but not at 10; at exactly 1,000
    // none are dropped.
    const Case cases[] = {
        {"1,001, the last scoring 10", 1001, kNtfsMftRecordSeen, false},
        {"1,001, the last scoring 20", 1001, kNtfsMftRecordSeen | kNtfsBootAtStart, true},
        {"1,000 candidates all stay, even one scoring 0", 1000, 0, true},
    };
    for (const Case& k : cases) {
        NtfsCandidateKeeper keeper;
        keeper.SetDeviceSectors(uint64_t(1) << 40);
        for (size_t i = 0; i < k.count; ++i)
            keeper.Insert(keeper.PlaceNtfsCandidate(1000 + 10 * i, 1, 8,
                                                    i + 1 == k.count ? k.lastFlags : kNtfsMftRecordSeen));
        FileEntryHintList hints;
        JudgeNtfsCandidates(keeper, hints, nullptr);
        const CSearchedNTFSPartitionInfo* last = keeper.Candidates().rbegin()->second;
        // The last start is 1000 + 10 * (count - 1) - 8, e.g. 10992 for 1001, so this tells
        // whether the highest survivor is the one placed last.
        EXPECT_EQ(k.lastSurvives, last->anchorSector == 1000 + 10 * (k.count - 1) - 8) << k.name;
        // Judging sets each survivor's firstSector to its anchor.
        for (auto& [key, c] : keeper.Candidates()) EXPECT_EQ(c->anchorSector, c->firstSector);
    }

    // 60 candidates of which 20 were placed by index records alone: those
    // go; one with more evidence (flags 40) or a folder match stays.
    NtfsCandidateKeeper keeper;
    keeper.SetDeviceSectors(1000000);
    for (size_t i = 0; i < 60; ++i) {
        CSearchedNTFSPartitionInfo* c = keeper.PlaceNtfsCandidate(1000 + 10 * i, 1, 8,
                                                                  i < 20 ? kNtfsFolderIndexSeen : kNtfsMftRecordSeen);
        // Index 20 gets kNtfsMftRecordSeen on top of folder evidence, and index 21 gets a folder
        // match, so only the 20 index-only ones at i < 20 go: 60 - 20 = 40.
        if (i == 20) c->evidenceFlags = kNtfsFolderIndexSeen | kNtfsMftRecordSeen;
        if (i == 21) {
            c->evidenceFlags = kNtfsFolderIndexSeen;
            c->folderMatches = 1;
        }
        keeper.Insert(c);
    }
    FileEntryHintList hints;
    JudgeNtfsCandidates(keeper, hints, nullptr);
    EXPECT_EQ(40u, keeper.Candidates().size());

    // With fewer than 50 left, nothing is dropped for that.
    NtfsCandidateKeeper few;
    few.SetDeviceSectors(1000000);
    for (size_t i = 0; i < 49; ++i) few.Insert(few.PlaceNtfsCandidate(1000 + 10 * i, 1, 8, kNtfsFolderIndexSeen));
    JudgeNtfsCandidates(few, hints, nullptr);
    // The hint list from the judging above is reused; all 49 index-only candidates remain.
    EXPECT_EQ(49u, few.Candidates().size());
}
