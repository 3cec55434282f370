/*
 * Checks RawFileInfoSet as a map from start sector to record. Insert takes a record only if its
 * start is new, and otherwise leaves it with the caller. Find matches exact starts. GetIterator
 * returns the set's own iterator, which visits records by ascending start and yields null once
 * done.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/RawFileInfoSet.h"

namespace {
// The record is heap-allocated, so the set owns it once Insert returns true.
CRawFileInfo* Record(uint64_t start, uint64_t size)
{
    auto* r = new CRawFileInfo;
    r->SetStartSector(start);
    r->SetSize(size);
    return r;
}
}  // namespace

TEST(RawFileInfoSet, OneRecordPerStartSectorVisitedInOrder)
{
    RawFileInfoSet set;
    EXPECT_TRUE(set.Insert(Record(500, 1)));
    EXPECT_TRUE(set.Insert(Record(7, 2)));
    EXPECT_TRUE(set.Insert(Record(uint64_t(1) << 40, 3)));  // compared unsigned, 64 bits
    CRawFileInfo* duplicate = Record(7, 99);
    EXPECT_FALSE(set.Insert(duplicate)) << "a second record at sector 7 inserts nothing";
    delete duplicate;  // still the caller's
    EXPECT_EQ(3u, set.Size());

    ASSERT_NE(nullptr, set.Find(7));
    EXPECT_EQ(2u, set.Find(7)->GetSize());
    EXPECT_EQ(nullptr, set.Find(8));

    IIterator<CRawFileInfo*>* it = RawFileInfoSet::GetIterator(&set);
    EXPECT_EQ(it, RawFileInfoSet::GetIterator(&set)) << "the embedded iterator, no allocation";
    std::vector<uint64_t> starts;
    for (it->First(); !it->IsDone(); it->Next()) starts.push_back(it->Current()->GetStartSector());
    EXPECT_EQ((std::vector<uint64_t>{7, 500, uint64_t(1) << 40}), starts);
    EXPECT_EQ(nullptr, it->Current());
}

TEST(RawFileInfoSet, EmptySetIsDoneAtOnce)
{
    RawFileInfoSet set;
    IIterator<CRawFileInfo*>* it = RawFileInfoSet::GetIterator(&set);
    it->First();
    EXPECT_TRUE(it->IsDone());
    // A default-constructed record has no start, size or analyser yet.
    CRawFileInfo fresh;
    EXPECT_EQ(0u, fresh.GetStartSector());
    EXPECT_EQ(0u, fresh.GetSize());
    EXPECT_EQ(0xFFFF, fresh.GetAnalyserTypeId());
    EXPECT_EQ(nullptr, fresh.GetAnalyser());
}
