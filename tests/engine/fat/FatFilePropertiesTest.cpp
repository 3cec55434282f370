/*
 * Tests how CFATFileProperties are built from raw directory entries: DOS dates and times become
 * FILETIMEs, runs of long-name parts and a short entry become one name and state, and
 * BuildFatRunList turns a first cluster, a size and a FAT into data runs while marking clusters in
 * a FatClusterUseBits. EntryRun lays out long-name parts last piece first before the short entry,
 * with PutLongNamePart writing each part; Runs copies a run list into a vector. MapTable supplies
 * the chains, and FatRunListContext carries the volume limits that each run list is checked
 * against.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "engine/fat/FatDirEntry.h"
#include "engine/fat/FatFileProperties.h"
#include "engine/fat/FatTable.h"
#include "tests/engine/fat/FatTestSupport.h"

using fattest::MapTable;
using fattest::TinyFat16;

namespace {

// A null list gives an empty vector; otherwise the runs are read with GetFirstRun, then GetNextRun
// until null.
std::vector<DataRun> Runs(IDataRunList* list)
{
    std::vector<DataRun> runs;
    if (list)
        for (DataRun* r = list->GetFirstRun(); r; r = list->GetNextRun()) runs.push_back(*r);
    return runs;
}

void PutLongNamePart(uint8_t* at, uint8_t ordinal, const std::u16string& part)
{
    // The 13 unit offsets of a long-name part; callers pass at most 13 units, and a shorter part
    // gets one zero unit followed by 0xFFFF padding.
    static const int offsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    memset(at, 0xFF, 32);
    at[0] = ordinal;
    at[11] = 0x0F;
    at[12] = at[13] = at[26] = at[27] = 0;
    for (size_t i = 0; i < 13; ++i) {
        if (i < part.size())
            TinyFat16::Put16(at + offsets[i], uint16_t(part[i]));
        else if (i == part.size())
            TinyFat16::Put16(at + offsets[i], 0);
    }
}

// A run of long-name parts for `name` (13 units each, stored last piece
// first) followed by the short entry.
std::vector<uint8_t> EntryRun(const std::u16string& name, const char* name11, uint8_t first = 0)
{
    // One part per 13 units, rounded up: 23 units need 2, 39 need 3, 533 need 41, and an empty
    // name needs none, leaving only the short entry.
    const size_t parts = (name.size() + 12) / 13;
    std::vector<uint8_t> run((parts + 1) * 32, 0);
    for (size_t k = 0; k < parts; ++k) {
        const size_t piece = parts - 1 - k;  // the last piece comes first
        // The first entry carries the highest piece number with the 0x40 flag; 39 units give
        // ordinals 0x43, 0x02, 0x01.
        PutLongNamePart(&run[k * 32], uint8_t((piece + 1) | (k == 0 ? 0x40 : 0)), name.substr(piece * 13, 13));
        // first replaces byte 0 of every entry, ordinals included, so 0xE5 marks the whole run
        // deleted.
        if (first) run[k * 32] = first;
    }
    TinyFat16::Entry(&run[parts * 32], name11, 0x20, 5, 100);
    if (first) run[parts * 32] = first;
    return run;
}

}  // namespace

TEST(FatFileProperties, DosTimesBecomeFileTimesOfTheSameWallClock)
{
    FILETIME t;
    // 2023-05-01 10:00:00, 2 s units: 10 << 11 | 0 << 5 | 0.
    ASSERT_TRUE(ConvertDosDateTime(uint16_t(43 << 9 | 5 << 5 | 1), uint16_t(10 << 11), t));
    EXPECT_EQ(1682935200, fattest::FileTimeToUnixSeconds(t));
    ASSERT_TRUE(ConvertDosDateTime(uint16_t(0 << 9 | 1 << 5 | 1), 0, t));  // 1980-01-01
    EXPECT_EQ(315532800, fattest::FileTimeToUnixSeconds(t));
    ASSERT_TRUE(ConvertDosDateTime(uint16_t(127 << 9 | 12 << 5 | 31), uint16_t(23 << 11 | 59 << 5 | 29), t));
    EXPECT_EQ(4354819198, fattest::FileTimeToUnixSeconds(t));  // 2107-12-31 23:59:58
    ASSERT_TRUE(ConvertDosDateTime(uint16_t(20 << 9 | 2 << 5 | 29), 0, t));  // 2000-02-29
    ASSERT_TRUE(ConvertDosDateTime(uint16_t(1 << 9 | 2 << 5 | 29), 0, t));  // 1981-02-29, as the platform takes it
    EXPECT_EQ(352252800, fattest::FileTimeToUnixSeconds(t));  // 1981-03-01

    const uint16_t rejected[][2] = {
        {0, 0},  // day 0
        {uint16_t(1 << 5 | 0), 0},  // day 0
        {uint16_t(13 << 5 | 1), 0},  // month 13
        {uint16_t(21 << 9 | 2 << 5 | 30), 0},  // 2001-02-30
        {uint16_t(4 << 5 | 31), 0},  // April 31
        {uint16_t(1 << 5 | 1), uint16_t(24 << 11)},
        {uint16_t(1 << 5 | 1), uint16_t(60 << 5)},
        {uint16_t(1 << 5 | 1), 30},  // 60 seconds
    };
    for (const auto& r : rejected) EXPECT_FALSE(ConvertDosDateTime(r[0], r[1], t)) << r[0] << " " << r[1];

    uint8_t entry[32];
    TinyFat16::Entry(entry, "README  TXT", 0x21, 5, 100, uint16_t(43 << 9 | 5 << 5 | 1), uint16_t(10 << 11 | 1 << 5));
    // Zeroing offsets 14 and 16 leaves a creation date of 0, which is refused, so the creation
    // time stays 0.
    TinyFat16::Put16(entry + 14, 0);
    TinyFat16::Put16(entry + 16, 0);  // creation date and time 0: rejected, time 0
    std::unique_ptr<CFATFileProperties> p(MakeFatFileProperties(L"README.TXT", 10, entry));
    ASSERT_TRUE(p);
    EXPECT_EQ(0u, FileTimeToU64(*p->GetCreationTime(&t)));
    // The write time 10 << 11 | 1 << 5 is 10:01:00, 60 s past the 10:00 of the first check.
    EXPECT_EQ(1682935200 + 60, fattest::FileTimeToUnixSeconds(*p->GetLastWriteTime(&t)));
    // With no time, the date alone gives midnight: 1682935200 - 10 * 3600 = 1682899200.
    EXPECT_EQ(1682899200, fattest::FileTimeToUnixSeconds(*p->GetLastAccessTime(&t)));  // the date, at 00:00
    EXPECT_EQ(100u, p->GetSize());
    EXPECT_EQ(0x21, p->GetAttributes());
    EXPECT_EQ(0, p->GetState());
    EXPECT_EQ(0xFFu, p->GetValidMask());
    EXPECT_EQ(1, p->SetTag(7));
    EXPECT_EQ(7u, p->GetTag());
}

TEST(FatFileProperties, LongNames)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> run;
        const wchar_t* name;
        uint16_t state;
    } cases[] = {
        {"three parts in order", EntryRun(u"A long name spread over three parts.jpg", "ALONGN~1JPG"),
         L"A long name spread over three parts.jpg", 0},
        {"colon falls back", EntryRun(u"bad:name.txt", "BADNAM~1TXT"), L"BADNAM~1.TXT", 0},
        {"deleted keeps its long name", EntryRun(u"Holiday photo.jpg", "HOLIDA~1JPG", 0xE5), L"Holiday photo.jpg",
         kFileStateDeleted},
        {"no long name", EntryRun(u"", "PLAIN   TXT"), L"PLAIN.TXT", 0},
        {"non-ASCII", EntryRun(u"Caf\u00e9 \u00dcn\u00efc\u00f6d\u00e9.txt", "CAF~1   TXT"),
         L"Caf\u00e9 \u00dcn\u00efc\u00f6d\u00e9.txt", 0},
    };
    for (const Case& c : cases) {
        // The whole run, long-name parts and short entry, is passed with its byte length.
        std::unique_ptr<CFATFileProperties> p(MakeFatEntryProperties(c.run.data(), uint32_t(c.run.size())));
        ASSERT_TRUE(p) << c.what;
        EXPECT_STREQ(c.name, p->GetName()) << c.what;
        EXPECT_EQ(wcslen(c.name), p->GetNameLength()) << c.what;
        EXPECT_EQ(c.state, p->GetState()) << c.what;
    }
    // 41 parts (533 units) do not fit: the short name is used.
    std::vector<uint8_t> huge = EntryRun(std::u16string(533, u'x'), "HUGE    TXT");
    std::unique_ptr<CFATFileProperties> p(MakeFatEntryProperties(huge.data(), uint32_t(huge.size())));
    ASSERT_TRUE(p);
    EXPECT_STREQ(L"HUGE.TXT", p->GetName());
    // A run of long-name parts alone holds no file.
    EXPECT_EQ(nullptr, MakeFatEntryProperties(huge.data(), 64));
}

TEST(FatFileProperties, RunLists)
{
    // With one sector a cluster and data from sector 0, cluster c becomes run start c - 2, so
    // cluster 5 is start 3.
    const uint32_t cluster = 512;
    struct Case {
        const char* what;
        std::map<uint32_t, uint32_t> fat;
        bool withTable;
        uint32_t first;
        uint64_t size;
        bool deleted;
        std::vector<std::pair<int64_t, uint64_t>> runs;  // empty: no list
    } cases[] = {
        {"contiguous chain", {{5, 6}, {6, 7}, {7, 0x0FFFFFF8}}, true, 5, 3 * cluster, false, {{3, 3}}},
        {"jump", {{5, 9}, {9, kFatAllOnes}}, true, 5, 5 * cluster / 2, false, {{3, 1}, {7, 2}}},
        {"chain shorter than the size", {{5, kFatEndOfChain}}, true, 5, 10 * cluster, false, {{3, 10}}},
        {"no table", {}, false, 5, 3 * cluster, false, {{3, 3}}},
        {"size 0 at cluster 0", {}, true, 0, 0, false, {}},
        {"deleted skips all-ones entries", {{21, kFatAllOnes}}, true, 20, 2 * cluster, true, {{18, 1}, {20, 1}}},
        {"deleted without table", {}, false, 20, 2 * cluster, true, {{18, 2}}},
        {"past the partition", {}, true, 5, 5000 * cluster, false, {}},
        {"chain leaves the volume", {{5, 6}, {6, 5000}}, true, 5, 4 * cluster, false, {{3, 4}}},
        {"FAT12 0xFF7 is a cluster", {{5, 0xFF7}, {0xFF7, kFatEndOfChain}}, true, 5, 2 * cluster, false,
         {{3, 1}, {0xFF5, 1}}},
    };
    for (const Case& c : cases) {
        MapTable table(c.fat);
        FatClusterUseBits bits;
        // Sized past lastCluster 4100, so every cluster a case can reach has a bit.
        bits.Reset(5000);
        FatRunListContext context;
        context.sectorsPerCluster = 1;
        context.sectorLimit = 4200;
        context.table = c.withTable ? &table : nullptr;
        context.clusterUse = &bits;
        context.lastCluster = 4100;
        std::unique_ptr<IDataRunList> list(BuildFatRunList(context, c.first, c.size, c.deleted));
        std::vector<DataRun> runs = Runs(list.get());
        if (c.runs.empty()) {
            EXPECT_EQ(nullptr, list) << c.what;
            continue;
        }
        ASSERT_EQ(c.runs.size(), runs.size()) << c.what;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(c.runs[i].first, runs[i].start) << c.what << " run " << i;
            EXPECT_EQ(c.runs[i].second, runs[i].count) << c.what << " run " << i;
        }
        // Chains mark their clusters; the free clusters a deleted file is
        // given from the table are not marked.
        const bool marked = bits.IsSet(uint64_t(runs[0].start));
        EXPECT_EQ(!(c.deleted && c.withTable), marked) << c.what;
    }
}

TEST(FatFileProperties, LoopingChainsEnd)
{
    FatRunListContext context;
    context.sectorsPerCluster = 1;
    context.sectorLimit = 4200;
    context.lastCluster = 4100;
    // Each jump places a cluster: the size ends the walk.
    MapTable jumps({{5, 7}, {7, 5}});
    context.table = &jumps;
    std::unique_ptr<IDataRunList> list(BuildFatRunList(context, 5, 100 * 512, false));
    std::vector<DataRun> runs = Runs(list.get());
    ASSERT_EQ(100u, runs.size());
    EXPECT_EQ(5, runs[99].start);
    // A loop that grows a run without placing bytes ends after as many
    // clusters as the volume holds; the rest of the size then passes the
    // partition.
    MapTable grows({{5, 6}, {6, 5}});
    context.table = &grows;
    // 0xFFFFFFFF bytes are 8388608 clusters, far beyond the 4200-sector limit, so no list is
    // returned.
    EXPECT_EQ(nullptr, BuildFatRunList(context, 5, 0xFFFFFFFFull, false));
}

TEST(FatFileProperties, ClusterUseBitsKeepRangesOfAnyLength)
{
    FatClusterUseBits bits;
    // 4000000000 bits need more than 32 bits to index.
    bits.Reset(4000000000ull);
    // Marks clusters 10 to 3000000009; claiming the same range again must leave the bits
    // unchanged.
    for (int i = 0; i < 100000; ++i) bits.MarkRange(10, 3000000000ull);  // one cluster range claimed again and again
    bits.MarkRange(3999999990ull, 100);  // cut at the last bit
    EXPECT_FALSE(bits.IsSet(9));
    EXPECT_TRUE(bits.IsSet(10));
    EXPECT_TRUE(bits.IsSet(3000000009ull));
    EXPECT_FALSE(bits.IsSet(3000000010ull));
    EXPECT_TRUE(bits.IsSet(3999999999ull));
    EXPECT_FALSE(bits.IsSet(4000000000ull));
}
