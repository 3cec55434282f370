// The dynamic-volume devices over in-memory member disks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/devices/DynamicVolume.h"
#include "tests/common/MemoryDevice.h"

namespace {

DynamicVolumeMember Member(IStorageDev* disk, uint64_t start, uint64_t volumeOffset, uint64_t size,
                           int index = 0)
{
    DynamicVolumeMember m;
    m.device = disk;
    m.start = start;
    m.volumeOffset = volumeOffset;
    m.size = size;
    m.index = index;
    snprintf(m.diskIdentity, sizeof m.diskIdentity, "disk-%p", static_cast<void*>(disk));
    return m;
}

DynamicVolumeInfo Info(uint64_t size)
{
    DynamicVolumeInfo info;
    info.size = size;
    info.fsKind = 1;
    return info;
}

// The sector number that MemoryDevice writes at the start of every sector.
uint64_t SectorTag(const std::vector<uint64_t>& buf, uint64_t sector) { return buf[sector * 64]; }

// A disk of any size that reads nothing but records the positions asked.
class HugeDisk : public IStorageDev {
public:
    bool Read(void* buffer, uint64_t first, uint64_t count) override
    {
        reads.push_back(first);
        memset(buffer, 0, count * kSectorSize);
        return true;
    }
    uint64_t GetSectorCount() override { return uint64_t(1) << 40; }
    int GetKind() override { return kDevKindDisk; }
    std::vector<uint64_t> reads;
};

}  // namespace

TEST(DynamicVolume, RangeOfEveryRead)
{
    MemoryDevice disk(1000);
    std::unique_ptr<IDynamicDevice> v(
        MakeSimpleVolume(kVolumeSimple, Info(100), {Member(&disk, 500, 0, 100)}));
    ASSERT_TRUE(v);
    EXPECT_EQ(5, v->GetKind());
    EXPECT_EQ(100u, v->GetSectorCount());
    std::vector<uint64_t> buf(101 * 64, 0xEEEE);
    ASSERT_TRUE(v->Read(buf.data(), 95, 10)) << "cut at the end";
    EXPECT_EQ(595u, SectorTag(buf, 0));
    for (uint64_t s = 5; s < 10; ++s) EXPECT_EQ(0u, SectorTag(buf, s)) << "past the end stays zero";
    EXPECT_FALSE(v->Read(buf.data(), 100, 1));
    EXPECT_FALSE(v->Read(buf.data(), 0, 101));
    EXPECT_FALSE(v->Read(buf.data(), uint64_t(1) << 63, 1));
    // The volume claims more than its one extent holds: the sectors past
    // the extent are another partition's and are not read.
    std::unique_ptr<IDynamicDevice> big(
        MakeSimpleVolume(kVolumeSimple, Info(200), {Member(&disk, 500, 0, 100)}));
    disk.ClearCalls();
    EXPECT_FALSE(big->Read(buf.data(), 99, 2));
    EXPECT_TRUE(disk.Calls().empty());
}

TEST(DynamicVolume, StripedReadsCrossColumnsAndStayInsideTheirExtents)
{
    MemoryDevice d0(2000), d1(2000), d2(2000);
    DynamicMemberList m = {Member(&d0, 1000, 0, 256, 0), Member(&d1, 1000, 0, 256, 1),
                           Member(&d2, 1000, 0, 256, 2)};
    std::unique_ptr<IDynamicDevice> v(MakeStripedVolume(kVolumeStriped, Info(768), m));
    std::vector<uint64_t> buf(60 * 64);
    ASSERT_TRUE(v->Read(buf.data(), 100, 60));
    EXPECT_EQ(1100u, SectorTag(buf, 0));   // member 0, column sector 100
    EXPECT_EQ(1127u, SectorTag(buf, 27));  // 28 sectors from member 0
    EXPECT_EQ(1000u, SectorTag(buf, 28));  // then member 1 at its sector 0
    EXPECT_EQ(1031u, SectorTag(buf, 59));
    // Volume sectors 384..511 are member 0's column sectors 128..255.
    ASSERT_TRUE(v->Read(buf.data(), 384, 1));
    EXPECT_EQ(1128u, SectorTag(buf, 0));

    // A member whose extent is shorter than its column: the chunk past it
    // fails instead of reading the disk's next sectors.
    DynamicMemberList shortMember = m;
    shortMember[1].size = 128;
    std::unique_ptr<IDynamicDevice> s(MakeStripedVolume(kVolumeStriped, Info(768), shortMember));
    d1.ClearCalls();
    EXPECT_FALSE(s->Read(buf.data(), 128 * 4, 1));  // member 1, column sector 128
    EXPECT_TRUE(d1.Calls().empty());

    // Above 2^32: volume sector 4,500,000,000 is member 0 at column sector
    // 1,500,000,000.
    HugeDisk h0, h1, h2;
    DynamicMemberList huge = {Member(&h0, 0, 0, uint64_t(1) << 39, 0),
                              Member(&h1, 0, 0, uint64_t(1) << 39, 1),
                              Member(&h2, 0, 0, uint64_t(1) << 39, 2)};
    std::unique_ptr<IDynamicDevice> hv(MakeStripedVolume(kVolumeStriped, Info(uint64_t(1) << 40), huge));
    ASSERT_TRUE(hv->Read(buf.data(), 4500000000ull, 1));
    ASSERT_EQ(1u, h0.reads.size());
    EXPECT_EQ(1500000000u, h0.reads[0]);
}

TEST(DynamicVolume, MissingMembers)
{
    MemoryDevice d0(2000), d1(2000);
    // Spanned: an absent second extent reads as zeros, and the read succeeds.
    std::unique_ptr<IDynamicDevice> span(MakeSpannedVolume(
        kVolumeSpanned, Info(200), {Member(&d0, 300, 0, 100), Member(nullptr, 0, 100, 100)}));
    std::vector<uint64_t> buf(200 * 64, 0xEEEE);
    ASSERT_TRUE(span->Read(buf.data(), 50, 100));
    EXPECT_EQ(350u, SectorTag(buf, 0));
    EXPECT_EQ(0u, SectorTag(buf, 50));
    // A gap between extents is not the volume's.
    std::unique_ptr<IDynamicDevice> gap(MakeSpannedVolume(
        kVolumeSpanned, Info(300), {Member(&d0, 300, 0, 100), Member(&d1, 0, 200, 100)}));
    EXPECT_FALSE(gap->Read(buf.data(), 150, 1));
    EXPECT_EQ(nullptr, MakeSpannedVolume(kVolumeSpanned, Info(100), {Member(nullptr, 0, 0, 100)}));
    EXPECT_EQ(nullptr, MakeSimpleVolume(kVolumeSimple, Info(100),
                                        {Member(&d0, 0, 0, 50), Member(&d1, 0, 50, 50)}));
}

TEST(DynamicVolume, Raid5RebuildsOneMissingMemberAndRefusesOneMember)
{
    // Three members of 256 sectors hold 512 volume sectors; the parity of
    // each row is the XOR of its two data chunks.
    const uint64_t s = 128;
    std::vector<std::vector<uint8_t>> disks(3, std::vector<uint8_t>(256 * 512));
    std::vector<uint8_t> volume(512 * 512);
    for (size_t i = 0; i < volume.size(); ++i) volume[i] = uint8_t(i * 7 + i / 4096);
    for (uint64_t row = 0; row < 2; ++row) {
        const uint64_t parity = 2 - row % 3;
        std::vector<uint8_t> x(s * 512, 0);
        for (uint64_t d = 0; d < 2; ++d) {
            const uint64_t member = (parity + 1 + d) % 3;
            const uint8_t* src = &volume[(row * 2 + d) * s * 512];
            memcpy(&disks[member][row * s * 512], src, s * 512);
            for (size_t i = 0; i < x.size(); ++i) x[i] ^= src[i];
        }
        memcpy(&disks[parity][row * s * 512], x.data(), x.size());
    }
    MemoryDevice m0(disks[0]), m1(disks[1]), m2(disks[2]);
    DynamicMemberList all = {Member(&m0, 0, 0, 256, 0), Member(&m1, 0, 0, 256, 1),
                             Member(&m2, 0, 0, 256, 2)};
    std::vector<uint8_t> out(512 * 512);
    for (int missing = -1; missing < 3; ++missing) {
        DynamicMemberList members = all;
        if (missing >= 0) members[missing].device = nullptr;
        std::unique_ptr<IDynamicDevice> v(MakeRaid5Volume(kVolumeRaid5, Info(512), members));
        ASSERT_TRUE(v);
        ASSERT_TRUE(v->Read(out.data(), 0, 512)) << "missing " << missing;
        EXPECT_TRUE(out == volume) << "missing " << missing;
    }
    DynamicMemberList two = all;
    two[0].device = two[1].device = nullptr;
    EXPECT_EQ(nullptr, MakeRaid5Volume(kVolumeRaid5, Info(512), two));
    EXPECT_EQ(nullptr, MakeRaid5Volume(kVolumeRaid5, Info(256), {all[0]}));
    // A failing disk in a row whose other member is gone ends the read.
    std::unique_ptr<IDynamicDevice> v(MakeRaid5Volume(
        kVolumeRaid5, Info(512), {all[0], all[1], Member(nullptr, 0, 0, 256, 2)}));
    m1.failWhen = [](uint64_t first, uint64_t) { return first >= 128; };
    EXPECT_TRUE(v->Read(out.data(), 0, 256));
    EXPECT_FALSE(v->Read(out.data(), 256, 256));
}

TEST(DynamicVolume, MirrorFallsBackChunkThenSector)
{
    MemoryDevice d0(1000), d1(1000);
    auto plex = [](IStorageDev* d) {
        return MakeSimpleVolume(kVolumeMirror, Info(200), {Member(d, 100, 0, 200)});
    };
    std::unique_ptr<IDynamicDevice> mirror(MakeMirrorVolume(kVolumeMirror, Info(200), plex(&d0), plex(&d1)));
    d0.failWhen = [](uint64_t first, uint64_t count) { return first <= 110 && 110 < first + count; };
    std::vector<uint64_t> buf(126 * 64);
    d1.ClearCalls();
    ASSERT_TRUE(mirror->Read(buf.data(), 0, 126));
    EXPECT_EQ(110u, SectorTag(buf, 10));
    ASSERT_EQ(1u, d1.Calls().size()) << "the first chunk whole from the second plex";
    EXPECT_EQ(100u, d1.Calls()[0].first);
    EXPECT_EQ(63u, d1.Calls()[0].count);
    // Both plexes fail inside the chunk: sector by sector, each from the
    // first plex that reads it; a sector no plex reads is zero.
    d1.failWhen = [](uint64_t first, uint64_t count) { return first <= 111 && 111 < first + count; };
    ASSERT_TRUE(mirror->Read(buf.data(), 0, 63));
    EXPECT_EQ(110u, SectorTag(buf, 10));  // from plex 2
    EXPECT_EQ(111u, SectorTag(buf, 11));  // from plex 1
    d1.failWhen = d0.failWhen;
    ASSERT_TRUE(mirror->Read(buf.data(), 0, 63));
    EXPECT_EQ(0u, SectorTag(buf, 10));
    EXPECT_EQ(109u, SectorTag(buf, 9));
}

TEST(DynamicVolume, SameVolume)
{
    MemoryDevice d0(1000), d1(1000), d2(1000);
    DynamicMemberList m = {Member(&d0, 0, 0, 256, 0), Member(&d1, 0, 0, 256, 1),
                           Member(&d2, 0, 0, 256, 2)};
    std::unique_ptr<IDynamicDevice> striped(MakeStripedVolume(kVolumeStriped, Info(768), m));
    std::unique_ptr<IDynamicDevice> raid(MakeRaid5Volume(kVolumeRaid5, Info(512), m));
    std::unique_ptr<IDynamicDevice> again(MakeStripedVolume(kVolumeStriped, Info(768), m));
    EXPECT_FALSE(striped->IsSameVolume(raid.get()));
    EXPECT_TRUE(striped->IsSameVolume(again.get()));
    DynamicMemberList moved = m;
    moved[2].start = 1;
    std::unique_ptr<IDynamicDevice> other(MakeStripedVolume(kVolumeStriped, Info(768), moved));
    EXPECT_FALSE(striped->IsSameVolume(other.get()));
    DynamicMemberRefs refs;
    striped->CopyMembersTo(refs);
    ASSERT_EQ(3u, refs.size());
    EXPECT_EQ(&d1, refs[1]->device);
}
