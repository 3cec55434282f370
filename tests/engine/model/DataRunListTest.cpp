/*
 * Tests for the run lists: how CFATDataRunList::AddRun merges runs, how the cursor of GetFirstRun,
 * GetNextRun and IsAtEnd walks a list, how a resident list reports where its value lies, and how
 * AddRunsFromMappingPairs turns NTFS mapping-pair bytes into runs or refuses an array with nothing
 * appended. Runs copies a list into a vector through its cursor, so results compare as plain
 * values. Decode wraps the decoder in a fresh list that holds one seed run. The later tests use
 * fixed, prefix and seeded random input to check that an accepted array never yields a run
 * starting below -1, a run with count 0, or a run whose end passes the signed 64-bit range, and
 * that GetRunSectors refuses sparse or overflowing runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/model/DataRunList.h"
#include "tests/engine/model/RunListCompare.h"

namespace {

// Starts a new walk with GetFirstRun, then copies each run by value until GetNextRun returns null.
std::vector<DataRun> Runs(IDataRunList& list)
{
    std::vector<DataRun> out;
    for (DataRun* r = list.GetFirstRun(); r; r = list.GetNextRun()) out.push_back(*r);
    return out;
}

TEST(DataRunList, AddRunMergesOnlyRunsThatTouch)
{
    struct Case {
        std::vector<DataRun> added;
        std::vector<DataRun> expected;
    };
    // Runs are added in order. A run merges into the one before it only when that run is not
    // sparse and the new start equals the previous start plus count: {10,5} then {15,3} gives
    // {10,8}. A run of -1 starts sparse data. The last case stays two runs because the first run
    // ends at UINT64_MAX, not at 0.
    const Case cases[] = {
        {{{10, 5}, {15, 3}}, {{10, 8}}},
        {{{10, 5}, {15, 3}, {18, 1}, {19, 1}}, {{10, 10}}},
        {{{-1, 4}, {3, 2}}, {{-1, 4}, {3, 2}}},  // a sparse run takes nothing
        {{{10, 5}, {-1, 2}}, {{10, 5}, {-1, 2}}},
        {{{10, 5}, {16, 1}}, {{10, 5}, {16, 1}}},  // a gap
        {{{10, 5}, {9, 1}}, {{10, 5}, {9, 1}}},    // backwards
        {{{0, 1}, {1, 1}, {5, 1}, {6, 1}}, {{0, 2}, {5, 2}}},  // one cluster at a time
        {{{0, UINT64_MAX}, {0, 1}}, {{0, UINT64_MAX}, {0, 1}}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh list, so merges never carry over from one case to the next.
        CFATDataRunList list;
        for (const DataRun& r : c.added) list.AddRun(r);
        EXPECT_EQ(c.expected, Runs(list));
    }

    // Appending never merges.
    CRAWDataRunList raw;
    // AppendRun takes a start and a count, and AppendRunCopy takes a DataRun. {10,5} and {15,3}
    // touch but stay two runs.
    raw.AppendRun(10, 5);
    raw.AppendRunCopy(DataRun{15, 3});
    EXPECT_EQ((std::vector<DataRun>{{10, 5}, {15, 3}}), Runs(raw));
}

TEST(DataRunList, CursorWalksOnceAndStopsAtTheEnd)
{
    // A bare IDataRunList has no runs, so it reports the end from the start.
    IDataRunList empty;
    EXPECT_EQ(nullptr, empty.GetFirstRun());
    EXPECT_EQ(1, empty.IsAtEnd());
    EXPECT_EQ(nullptr, empty.GetNextRun());

    // GetFirstRun rewinds and each GetNextRun moves one run on. IsAtEnd turns 1 only after
    // GetNextRun has returned null past the last run, not while the cursor stands on that run.
    CNoneResidentNTFSDataRunList list;
    list.AppendRun(7, 1);
    list.AppendRun(9, 2);
    EXPECT_EQ(0, list.IsAtEnd());
    ASSERT_NE(nullptr, list.GetFirstRun());
    EXPECT_EQ(7, list.GetFirstRun()->start);
    EXPECT_EQ(0, list.IsAtEnd());
    EXPECT_EQ(9, list.GetNextRun()->start);
    EXPECT_EQ(0, list.IsAtEnd());
    EXPECT_EQ(nullptr, list.GetNextRun());
    EXPECT_EQ(1, list.IsAtEnd());
    EXPECT_EQ(nullptr, list.GetNextRun());
    EXPECT_EQ(1, list.IsAtEnd());
    EXPECT_EQ(7, list.GetFirstRun()->start);  // a new walk
    // A non-resident list answers 0 to both the residency and the value-offset questions.
    EXPECT_EQ(0, list.IsResident());
    EXPECT_EQ(0, list.GetValueOffset());
}

TEST(DataRunList, ResidentListLocatesTheValueInItsRecord)
{
    CResidentNTFSDataRunList list;
    // The first two arguments come back as the single run {123456, 1}, and the third as the value
    // offset, 0x98 + 0x18 = 0xB0.
    list.SetLocation(123456, 1, 0x98 + 0x18);
    EXPECT_EQ(1, list.IsResident());
    EXPECT_EQ(0x98 + 0x18, list.GetValueOffset());
    EXPECT_EQ((std::vector<DataRun>{{123456, 1}}), Runs(list));
    // Through a base pointer the test still expects the resident answer.
    IDataRunList* asBase = &list;
    EXPECT_EQ(1, asBase->IsResident());
}

// Decodes `bytes` into a fresh list, from a buffer of exactly their size so
// that any read past them shows under the address sanitizer.
int Decode(const std::vector<uint8_t>& bytes, std::vector<DataRun>& runs, int64_t length = -1)
{
    std::vector<uint8_t> exact(bytes);
    CNoneResidentNTFSDataRunList list;
    list.AppendRun(1, 1);  // decoding appends after what is there
    // An empty vector passes null, and a negative length means the whole copy.
    const int r = list.AddRunsFromMappingPairs(exact.empty() ? nullptr : exact.data(),
                                               length < 0 ? int64_t(exact.size()) : length);
    runs = Runs(list);
    // Drops the seed run, so runs holds only what decoding added. For a rejected array this leaves
    // runs empty.
    runs.erase(runs.begin());
    return r;
}

TEST(DataRunList, MappingPairsDecodeToRuns)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<DataRun> runs;
    };
    // The low nibble of a header gives the width of the count in bytes and the high nibble the
    // width of the offset. Offsets are signed, little-endian and relative to the last non-sparse
    // start. Offset width 0 makes a sparse run with start -1. Example: 0x21,0x18,0x34,0x56 gives
    // count 0x18 at 0x5634, and 00 00 80 as a 3-byte offset is -8388608.
    const Case cases[] = {
        {"one run", {0x21, 0x18, 0x34, 0x56, 0x00}, {{0x5634, 0x18}}},
        {"relative second run", {0x21, 0x18, 0x34, 0x56, 0x11, 0x30, 0x60, 0x00},
         {{0x5634, 0x18}, {0x5634 + 0x60, 0x30}}},
        {"sparse run keeps the running start",
         {0x21, 0x18, 0x34, 0x56, 0x01, 0x10, 0x11, 0x30, 0x60, 0x00},
         {{0x5634, 0x18}, {-1, 0x10}, {0x5634 + 0x60, 0x30}}},
        {"3-byte negative offset", {0x41, 0x01, 0x00, 0x00, 0x00, 0x01, 0x31, 0x02, 0x00, 0x00, 0x80, 0x00},
         {{0x1000000, 1}, {0x1000000 - 8388608, 2}}},
        {"3-byte offset 01 00 80", {0x41, 0x01, 0x00, 0x00, 0x00, 0x01, 0x31, 0x02, 0x01, 0x00, 0x80, 0x00},
         {{0x1000000, 1}, {0x1000000 - 8388607, 2}}},
        {"3-byte positive offset", {0x31, 0x01, 0xFF, 0xFF, 0x7F, 0x00}, {{8388607, 1}}},
        {"adjacent runs are not merged", {0x11, 0x04, 0x10, 0x11, 0x04, 0x04, 0x00}, {{0x10, 4}, {0x14, 4}}},
        {"offset 0 starts at cluster 0", {0x11, 0x02, 0x00, 0x00}, {{0, 2}}},
        {"8-byte count and offset",
         {0x88, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x00, 0, 0, 0, 0, 0, 0, 0x40, 0x00},
         {{int64_t(0x4000000000000000), 1}}},
        {"no terminator: the length ends the array", {0x11, 0x05, 0x20}, {{0x20, 5}}},
        {"empty array", {0x00}, {}},
        {"bytes after the terminator are ignored", {0x11, 0x05, 0x20, 0x00, 0xFF, 0xFF}, {{0x20, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DataRun> runs;
        // Every case here must be accepted and decode to exactly the runs listed.
        EXPECT_EQ(1, Decode(c.bytes, runs));
        EXPECT_EQ(c.runs, runs);
    }
}

TEST(DataRunList, MalformedMappingPairsAreRejectedWhole)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each array must be refused whole, even when a good pair comes first. Example of going below
    // cluster 0: start 0x10, then offset byte 0xE0 (-0x20), gives -0x10.
    const Case cases[] = {
        {"truncated count", {0x21, 0x18}},
        {"truncated offset", {0x21, 0x18, 0x34}},
        {"good pair, then a truncated one", {0x11, 0x05, 0x20, 0x31, 0x01, 0x00}},
        {"count wider than 8 bytes", {0x09, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x00}},
        {"offset wider than 8 bytes", {0x91, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x00}},
        {"header 0xFF", {0xFF, 0x00}},
        {"offset past the end of the bytes", {0x41, 0x01, 0x10, 0x00}},
        {"count field missing", {0x10, 0x05, 0x00}},
        {"zero-length run", {0x11, 0x00, 0x20, 0x00}},
        {"start below cluster 0", {0x11, 0x04, 0x10, 0x11, 0x04, 0xE0, 0x00}},
        {"negative first offset", {0x11, 0x01, 0xFF, 0x00}},
        {"start overflows", {0x81, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x81, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x00}},
        {"run end past the 64-bit range", {0x81, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}},
        {"count above the signed range", {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DataRun> runs;
        EXPECT_EQ(0, Decode(c.bytes, runs));
        EXPECT_TRUE(runs.empty()) << "a rejected array appends nothing";
    }

    // Lengths of 0 or less decode nothing and succeed; a null array with a
    // length fails.
    std::vector<DataRun> runs;
    EXPECT_EQ(1, Decode({0x11, 0x05, 0x20, 0x00}, runs, 0));
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(1, Decode({0x11, 0x05, 0x20, 0x00}, runs, -4));
    CNoneResidentNTFSDataRunList list;
    EXPECT_EQ(0, list.AddRunsFromMappingPairs(nullptr, 4));
    // A length shorter than the bytes cuts the array there.
    EXPECT_EQ(0, Decode({0x11, 0x05, 0x20, 0x00}, runs, 2));
}

TEST(DataRunList, EveryPrefixOfAnArrayDecodesToAPrefixOrIsRejected)
{
    // The array holds four runs, the second one sparse, and then a terminator.
    const std::vector<uint8_t> pairs = {0x21, 0x18, 0x34, 0x56, 0x01, 0x10, 0x31, 0x02, 0x00, 0x10, 0x00,
                                        0x32, 0x00, 0x01, 0x10, 0x00, 0x01, 0x00};
    std::vector<DataRun> all;
    ASSERT_EQ(1, Decode(pairs, all));
    ASSERT_EQ(4u, all.size());
    // Cuts the array at every length from 0 to its full size. A prefix that ends after a complete
    // pair has no terminator, but it is still accepted because the length ends the array. It must
    // give the leading runs of the whole array.
    for (size_t n = 0; n <= pairs.size(); ++n) {
        std::vector<uint8_t> prefix(pairs.begin(), pairs.begin() + n);
        std::vector<DataRun> runs;
        if (Decode(prefix, runs) == 1) {
            ASSERT_LE(runs.size(), all.size());
            EXPECT_TRUE(std::equal(runs.begin(), runs.end(), all.begin())) << "prefix " << n;
        } else {
            EXPECT_TRUE(runs.empty());
        }
    }
}

TEST(DataRunList, RandomBytesNeverGiveAnImpossibleRun)
{
    // The fixed seed yields the same 20000 arrays on every run, so a failure repeats.
    std::mt19937 rng(12345);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::vector<uint8_t> bytes(1 + rng() % 24);
        for (uint8_t& b : bytes) b = uint8_t(rng());
        // Bias the headers towards the sizes real arrays use.
        if (i % 2) bytes[0] = uint8_t(0x11 + (rng() % 3) * 0x10 + rng() % 3);
        std::vector<DataRun> runs;
        if (Decode(bytes, runs) != 1) continue;
        ++accepted;
        for (const DataRun& r : runs) {
            ASSERT_GE(r.start, -1);
            ASSERT_GT(r.count, 0u);
            // The count must fit the signed range, and for a real run the start plus the count
            // must not pass INT64_MAX.
            ASSERT_LE(r.count, uint64_t(INT64_MAX));
            if (r.start >= 0) {
                ASSERT_LE(r.count, uint64_t(INT64_MAX - r.start));
            }
        }
    }
    // Requires enough accepted arrays that the checks above are not left empty.
    EXPECT_GT(accepted, 100);
}

TEST(DataRunList, RunSectorsRefuseSparseRunsAndOverflow)
{
    uint64_t first = 0, count = 0;
    // The first sector is base plus start times sectors per cluster: 2048 + 100*8 = 2848. The
    // count is 3*8 = 24.
    ASSERT_TRUE(GetRunSectors(DataRun{100, 3}, 2048, 8, first, count));
    EXPECT_EQ(2048u + 800u, first);
    EXPECT_EQ(24u, count);
    ASSERT_TRUE(GetRunSectors(DataRun{5000, 2}, 0, 1, first, count));
    EXPECT_EQ(5000u, first);
    EXPECT_EQ(2u, count);
    // A sparse run has no sectors to give.
    EXPECT_FALSE(GetRunSectors(DataRun{-1, 4}, 0, 8, first, count));
    // INT64_MAX * 8 cannot be held, so the call fails.
    EXPECT_FALSE(GetRunSectors(DataRun{INT64_MAX, 1}, 0, 8, first, count));
    // A count of (UINT64_MAX/2) * 4 overflows.
    EXPECT_FALSE(GetRunSectors(DataRun{1, UINT64_MAX / 2}, 0, 4, first, count));
    // Added to a base of UINT64_MAX - 1, even one sector runs past the 64-bit end.
    EXPECT_FALSE(GetRunSectors(DataRun{1, 1}, UINT64_MAX - 1, 1, first, count));
}

}  // namespace
