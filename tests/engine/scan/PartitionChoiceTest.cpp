/*
 * Exercises the partition-candidate stage: scoring candidates from their evidence, sorting them by
 * score, choosing a set that does not overlap, and counting confirmed files from directory-entry
 * hints. Each test builds CSearchedPartitionInfo objects through Candidates, which keeps them
 * alive and hands the same pointers to ScoreSearchedPartitions, SortSearchedPartitionsByScore or
 * ChooseNonOverlappingPartitions through its list. The expected results are then read back through
 * `owned`, whose order is always the order of Add. The hint tests feed names, clusters and
 * positions into FileEntryHintList and check which carved records of a RawFileInfoSet they
 * confirm.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/FileEntryHints.h"
#include "engine/core/RawFileInfoSet.h"
#include "engine/core/SearchedPartitionInfo.h"
#include "engine/scan/PartitionChoice.h"

namespace {

constexpr int32_t kJpg = 32;

// `owned` holds the candidates, so they are freed with this object, while `list` holds the same
// pointers without owning them; index i of `owned` is always the i-th Add, even after a sort
// reorders `list`.
struct Candidates {
    std::vector<std::unique_ptr<CSearchedPartitionInfo>> owned;
    SearchedPartitionList list;

    // Anchor and first sector get the same value, and the pointer is returned so a test can set
    // more fields, such as evidence or folder matches.
    CSearchedPartitionInfo* Add(uint64_t first, uint64_t count, double score = 0.0)
    {
        owned.emplace_back(new CSearchedPartitionInfo);
        CSearchedPartitionInfo* c = owned.back().get();
        c->firstSector = c->anchorSector = first;
        c->sectorCount = count;
        c->normalisedScore = score;
        list.push_back(c);
        return c;
    }
};

// Each record is 1000 bytes long; a second record at the same start makes Insert refuse it, which
// fails the test here.
void AddCarved(RawFileInfoSet& set, uint64_t start, int32_t type)
{
    auto* r = new CRawFileInfo;
    r->SetStartSector(start);
    r->SetSize(1000);
    r->SetFileType(type);
    ASSERT_TRUE(set.Insert(r));
}

}  // namespace

// The largest candidate scores 1.0 and the others are scaled against it; if all evidence is zero,
// every score stays 0.
TEST(PartitionScore, RawScoresNormalisedByTheLargest)
{
    struct Case {
        std::vector<uint64_t> evidence;
        std::vector<double> scores;
    };
    const Case cases[] = {
        {{1}, {1.0}},
        {{1, 2, 100}, {1 / std::log(100.0), std::log(2.0) / std::log(100.0), 1.0}},
        {{0, 0}, {0.0, 0.0}},
        {{UINT64_MAX, 1}, {1.0, 1 / std::log(double(UINT64_MAX))}},
    };
    for (const Case& k : cases) {
        Candidates c;
        for (uint64_t e : k.evidence) c.Add(0, 10)->evidenceScore = e;
        ScoreSearchedPartitions(c.list);
        for (size_t i = 0; i < k.scores.size(); ++i) EXPECT_NEAR(k.scores[i], c.owned[i]->normalisedScore, 1e-12);
    }
    // A folder match weighs 30, a confirmed file 2; huge counts saturate.
    Candidates c;
    CSearchedPartitionInfo* a = c.Add(0, 10);
    a->folderMatches = 1;
    a->confirmedFiles = 2;
    a->evidenceScore = 6;  // 30 + 4 + 6 = 40
    CSearchedPartitionInfo* b = c.Add(0, 10);
    b->evidenceScore = 40;
    CSearchedPartitionInfo* huge = c.Add(0, 10);
    // Multiplying this by the folder weight would overflow 64 bits; the 1.0 expected here and the
    // log of UINT64_MAX below show the raw score stops at UINT64_MAX instead.
    huge->folderMatches = UINT64_MAX / 2;
    ScoreSearchedPartitions(c.list);
    EXPECT_EQ(a->normalisedScore, b->normalisedScore);
    EXPECT_DOUBLE_EQ(1.0, huge->normalisedScore);
    // Here the largest raw score is the saturated one, so a scores log(40) / log(2^64 - 1) ≈ 3.689
    // / 44.36 ≈ 0.083.
    EXPECT_NEAR(std::log(40.0) / std::log(double(UINT64_MAX)), a->normalisedScore, 1e-12);
}

// The two 0.5 scores keep the order in which they were added, and the NaN score goes after every
// real one.
TEST(PartitionScore, SortIsStableAndDescending)
{
    Candidates c;
    CSearchedPartitionInfo* low = c.Add(0, 1, 0.1);
    CSearchedPartitionInfo* firstTie = c.Add(1, 1, 0.5);
    CSearchedPartitionInfo* high = c.Add(2, 1, 0.9);
    CSearchedPartitionInfo* secondTie = c.Add(3, 1, 0.5);
    CSearchedPartitionInfo* nan = c.Add(4, 1, std::nan(""));
    SortSearchedPartitionsByScore(c.list);
    const std::vector<CSearchedPartitionInfo*> expected = {high, firstTie, secondTie, low, nan};
    EXPECT_EQ(expected, std::vector<CSearchedPartitionInfo*>(c.list.begin(), c.list.end()));
}

// Each case gives candidates with their expected chosen flag. In the first case, P covers 0-599
// and is taken, Q (500-799) overlaps it, and R (600-999) ends exactly at the disk size of 1000, so
// it fits. The choice must leave the list order unchanged.
TEST(PartitionChoice, BestFittingFirstOverlapsDropped)
{
    struct Part {
        uint64_t first, count;
        double score;
        int chosen;
    };
    struct Case {
        const char* name;
        uint64_t disk;
        std::vector<Part> parts;
    };
    const Case cases[] = {
        {"P taken, Q overlaps P, R fits after P", 1000, {{0, 600, 0.9, 1}, {500, 300, 0.8, 0}, {600, 400, 0.5, 1}}},
        {"equal scores on the same sectors: the earlier wins", 1000, {{0, 100, 0.5, 1}, {0, 100, 0.5, 0}}},
        {"a score of 0 is never chosen", 1000, {{0, 100, 0.0, 0}, {200, 100, 0.0, 0}}},
        {"past the device end never fits", 1000, {{900, 101, 1.0, 0}, {900, 100, 0.2, 1}}},
        {"wrapping end never fits", 1000, {{10, UINT64_MAX - 5, 1.0, 0}}},
        {"zero sectors fit and leave the ranges whole", 1000, {{100, 0, 0.9, 1}, {50, 100, 0.8, 1}}},
        {"zero sectors at a range end", 1000, {{0, 100, 0.9, 1}, {100, 0, 0.5, 1}, {100, 900, 0.4, 1}}},
        {"unsorted list: still best score first", 1000, {{500, 300, 0.1, 0}, {0, 600, 0.9, 1}, {600, 400, 0.5, 1}}},
        {"a gap between two chosen ones", 1000, {{0, 100, 0.9, 1}, {300, 100, 0.8, 1}, {100, 200, 0.7, 1},
                                                 {99, 2, 0.6, 0}}},
    };
    for (const Case& k : cases) {
        Candidates c;
        for (const Part& p : k.parts) c.Add(p.first, p.count, p.score);
        const std::vector<CSearchedPartitionInfo*> before(c.list.begin(), c.list.end());
        ChooseNonOverlappingPartitions(c.list, k.disk);
        EXPECT_EQ(before, std::vector<CSearchedPartitionInfo*>(c.list.begin(), c.list.end())) << k.name;
        for (size_t i = 0; i < k.parts.size(); ++i)
            EXPECT_EQ(k.parts[i].chosen, c.owned[i]->chosen) << k.name << ", candidate " << i;
    }
}

TEST(PartitionChoice, ManyCandidatesOneWalk)
{
    // 200,000 candidates of which every second overlaps its neighbour: the
    // choice stays fast (the walk is near linear) and takes every other one.
    Candidates c;
    const uint64_t n = 200000;
    // Even i gives 10 sectors at 10i with score 1.0; odd i gives 20 sectors at score 0.5, which
    // reach into the next even range. Only the even ones fit, so 100,000 are chosen.
    for (uint64_t i = 0; i < n; ++i) c.Add(i * 10, i % 2 ? 20 : 10, 1.0 - double(i % 2) * 0.5);
    ChooseNonOverlappingPartitions(c.list, n * 10);
    uint64_t chosen = 0;
    for (uint64_t i = 0; i < n; ++i) chosen += c.owned[i]->chosen;
    EXPECT_EQ(n / 2, chosen);
    EXPECT_EQ(1, c.owned[0]->chosen);
    EXPECT_EQ(0, c.owned[1]->chosen);
}

// SetFromName takes the name, its length, a cluster and an entry position. If it fails, typeId
// stays 0 and cluster stays UINT64_MAX.
TEST(FileEntryHints, NamesMakeHintsOfKnownTypes)
{
    FileEntryHint h;
    EXPECT_FALSE(h.SetFromName(L"README", 6, 1, 1)) << "no extension";
    EXPECT_FALSE(h.SetFromName(L"DATA.ZZQ", 8, 1, 1)) << "unknown type";
    EXPECT_FALSE(h.SetFromName(L"IMG.JPG", 7, uint64_t(-1), 1)) << "negative cluster";
    EXPECT_FALSE(h.SetFromName(L"IMG.JPG", 7, 1, uint64_t(1) << 63)) << "negative position";
    EXPECT_EQ(0, h.typeId);
    EXPECT_EQ(UINT64_MAX, h.cluster);
    EXPECT_TRUE(h.SetFromName(L"#MG.JPG", 7, 0xFFFFFFFE, 7)) << "a deleted name and cluster 0 - 2 in 32 bits";
    EXPECT_EQ(kJpg, h.typeId);
    EXPECT_EQ(0xFFFFFFFEu, h.cluster);
    EXPECT_EQ(7u, h.position);
}

// Hints past kMaxHints are counted as dropped rather than stored.
TEST(FileEntryHints, ListStopsAtItsCap)
{
    FileEntryHintList list;
    for (size_t i = 0; i < FileEntryHintList::kMaxHints + 5; ++i) list.AddFromName(L"IMG.JPG", 7, i, i);
    EXPECT_EQ(FileEntryHintList::kMaxHints, list.Size());
    EXPECT_EQ(5u, list.Dropped());
}

// A hint's sector is anchorSector + cluster * sectorsPerCluster, for example B: 8192 + 4 * 8 =
// 8224. It counts only when a record of the same type starts there.
TEST(FileEntryHints, ConfirmedFilesInsideTheCandidate)
{
    RawFileInfoSet carved;
    AddCarved(carved, 8192, kJpg);       // FAT: first cluster 2 at the data start
    AddCarved(carved, 8192 + 4 * 8, kJpg);
    AddCarved(carved, 8192 + 5 * 8, 1);  // another type
    AddCarved(carved, 9000, kJpg);

    FileEntryHintList hints;
    hints.AddFromName(L"BEFORE.JPG", 10, 0, 100);   // entry below the anchor: skipped
    hints.AddFromName(L"A.JPG", 5, 0, 8300);         // cluster 2 - 2 -> 8192
    hints.AddFromName(L"B.JPG", 5, 4, 8301);         // -> 8224
    hints.AddFromName(L"C.JPG", 5, 5, 8302);         // a carved file of another type
    hints.AddFromName(L"D.JPG", 5, 3, 8303);         // nothing carved there
    hints.AddFromName(L"E.JPG", 5, UINT64_MAX / 4, 8304);  // would wrap
    hints.AddFromName(L"F.JPG", 5, 0, 8192 + 1000);  // at anchor + count: ends the walk
    hints.AddFromName(L"G.JPG", 5, 0, 8192 + 1001);  // would match, but the walk has ended
    hints.AddFromName(L"H.JPG", 5, 101, 8400);       // -> 9000; out of order: sorted before counting

    CSearchedPartitionInfo c;
    c.anchorSector = 8192;
    c.sectorsPerCluster = 8;
    c.sectorCount = 1000;
    // Hints are taken in position order, and those before the anchor are skipped.
    hints.CountConfirmedFiles(&carved, &c);
    EXPECT_EQ(3u, c.confirmedFiles);  // A, B and H
    hints.CountConfirmedFiles(&carved, &c);
    EXPECT_EQ(6u, c.confirmedFiles) << "counted again for each call, as for overlapping candidates";
}
