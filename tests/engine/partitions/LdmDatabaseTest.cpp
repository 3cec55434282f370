// The dynamic-disk database: three disks written by the test's own writer
// (no tool here writes the database), holding a simple, a spanned, a
// striped, a mirrored and a RAID-5 volume whose members are cut from one
// mkfs.fat volume.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/DynamicVolume.h"
#include "engine/model/FsKinds.h"
#include "engine/partitions/LdmDatabase.h"
#include "tests/common/DynamicDisks.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MemoryDevice.h"
#include "tests/common/TestPaths.h"

namespace {

struct RowList {
    DynamicVolumeRowList rows;
    ~RowList()
    {
        for (DynamicVolumeRow* r : rows) {
            delete r->device;
            delete r;
        }
    }
    DynamicVolumeRow* Named(const wchar_t* kind)
    {
        for (DynamicVolumeRow* r : rows)
            if (wcscmp(r->kindName, kind) == 0) return r;
        return nullptr;
    }
};

std::vector<uint8_t> ReadAll(IStorageDev* dev)
{
    std::vector<uint8_t> out(dev->GetSectorCount() * 512);
    for (uint64_t s = 0; s < dev->GetSectorCount(); s += 500) {
        const uint64_t n = std::min<uint64_t>(500, dev->GetSectorCount() - s);
        EXPECT_TRUE(dev->Read(&out[s * 512], s, n)) << s;
    }
    return out;
}

std::string FsstatLabel()
{
    std::ifstream in(testpaths::FixtureA("ldm-source.fsstat"));
    std::string line, key = "Volume Label (Root Directory): ";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) {
            std::string label = line.substr(key.size());
            while (!label.empty() && label.back() == ' ') label.pop_back();
            return label;
        }
    return "";
}

}  // namespace

TEST(LdmDatabase, EveryVolumeOnceWithTheSourcesBytes)
{
    DynamicDisks d;
    RowList list;
    ASSERT_EQ(5, ListDynamicVolumes(d.Disks({0, 1, 2}), list.rows));
    const std::string label = FsstatLabel();
    ASSERT_EQ("DYNVOL", label);
    for (const wchar_t* kind : {L"SIMPLE", L"SPANNED", L"STRIPPED", L"MIRROR", L"RAID5"}) {
        SCOPED_TRACE(std::string(kind, kind + wcslen(kind)));
        DynamicVolumeRow* r = list.Named(kind);
        ASSERT_TRUE(r);
        EXPECT_EQ(kVolume, r->sectorCount);
        EXPECT_EQ(5, r->device->GetKind());
        EXPECT_TRUE(ReadAll(r->device) == d.source);
        EXPECT_EQ(kFsKindFat16, r->fsKind);
        EXPECT_EQ(std::wstring(label.begin(), label.end()), r->label);
        EXPECT_EQ(0, r->driveLetter);
    }
    // The spanned volume's members are in volume order, whatever the
    // database's order.
    DynamicMemberRefs members;
    static_cast<IDynamicDevice*>(list.Named(L"SPANNED")->device)->CopyMembersTo(members);
    ASSERT_EQ(2u, members.size());
    EXPECT_EQ(0u, members[0]->volumeOffset);
    EXPECT_EQ(d.disks[1].get(), members[0]->device);
    EXPECT_EQ(kLogicalStart, members[0]->start);
    EXPECT_EQ(d.disks[2].get(), members[1]->device) << "found by its 16-byte identity";
}

TEST(LdmDatabase, Raid5WithMembersMissing)
{
    DynamicDisks d;
    {
        RowList list;
        ListDynamicVolumes(d.Disks({0, 1}), list.rows);
        DynamicVolumeRow* raid = list.Named(L"RAID5");
        ASSERT_TRUE(raid);
        EXPECT_EQ(kVolume, raid->sectorCount);
        EXPECT_TRUE(ReadAll(raid->device) == d.source) << "rebuilt from the other two";
    }
    {
        RowList list;
        ListDynamicVolumes(d.Disks({0}), list.rows);
        EXPECT_EQ(nullptr, list.Named(L"RAID5"));
        DynamicVolumeRow* simple = list.Named(L"SIMPLE");
        ASSERT_TRUE(simple);
        EXPECT_TRUE(ReadAll(simple->device) == d.source);
    }
}

TEST(LdmDatabase, PrivateHeaderPlaces)
{
    DynamicDisks d;
    uint8_t header[512];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(FindLdmPrivateHeader(d.disks[i].get(), header)) << i;
        EXPECT_EQ(0, memcmp(header + kPrivHeadIdentity, kIdentity[i], strlen(kIdentity[i])));
        EXPECT_TRUE(IsDynamicDiskDevice(d.disks[i].get()));
    }
    MemoryDevice blank(std::vector<uint8_t>(kDiskSectors * 512, 0));
    EXPECT_FALSE(FindLdmPrivateHeader(&blank, header));
    EXPECT_FALSE(IsDynamicDiskDevice(&blank));
    RowList list;
    EXPECT_EQ(0, ListDynamicVolumes({&blank}, list.rows));
}

TEST(LdmDatabase, HostileRecords)
{
    // Sizes claimed beyond their fragments, records too short for their
    // fields, texts without a terminator, a configuration area past the
    // disk's end: nothing is listed from them and nothing is read outside.
    DynamicDisks d;
    std::vector<LdmRecord> records = d.records;
    records[0].claimedSize = 0xFFFFFFF0;  // the simple volume: wraps a 32-bit size + 24
    records[3].data.resize(10);           // the spanned volume, cut short
    LdmRecord longText = LdmDisk(0x499, "X", std::string(255, 'i'));
    records.push_back(longText);
    const std::vector<uint8_t> area = LdmConfigurationArea(records, kConfigSectors);
    for (auto& disk : d.disks) memcpy(&disk->bytes[kConfigStart * 512], area.data(), area.size());
    RowList list;
    ListDynamicVolumes(d.Disks({0, 1, 2}), list.rows);
    EXPECT_EQ(nullptr, list.Named(L"SIMPLE"));
    EXPECT_EQ(nullptr, list.Named(L"SPANNED"));
    ASSERT_TRUE(list.Named(L"MIRROR"));
    EXPECT_TRUE(ReadAll(list.Named(L"MIRROR")->device) == d.source);

    // The header places its area past the end of the disk.
    LdmHeader h;
    h.identity = kIdentity[0];
    h.configStart = kDiskSectors - 1;
    WriteLdmPrivateHeader(&d.disks[0]->bytes[(kDiskSectors - 1) * 512], h);
    RowList none;
    EXPECT_EQ(0, ListDynamicVolumes(d.Disks({0}), none.rows));
}
