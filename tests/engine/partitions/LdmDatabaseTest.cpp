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
#include "engine/partitions/FsKinds.h"
#include "engine/partitions/LdmDatabase.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LdmDatabaseWriter.h"
#include "tests/common/MemoryDevice.h"
#include "tests/common/TestPaths.h"

namespace {

constexpr uint64_t kDiskSectors = 32768;
constexpr uint64_t kLogicalStart = 4096;
constexpr uint64_t kConfigStart = kDiskSectors - 2048 - 2;
constexpr uint64_t kVolume = 6144;  // sectors of the source volume
constexpr uint64_t kStripe = 128;

const char* const kIdentity[3] = {"11111111-aaaa-bbbb-cccc-000000000000",
                                  "22222222-aaaa-bbbb-cccc-000000000001",
                                  "33333333-AAAA-BBBB-CCCC-000000000002"};
const uint8_t kDisk2Guid[16] = {0x33, 0x33, 0x33, 0x33, 0xAA, 0xAA, 0xBB, 0xBB,
                                0xCC, 0xCC, 0, 0, 0, 0, 0, 2};

// Where each volume's members lie, relative to the logical disk start.
struct Extent {
    int disk;
    uint64_t start, volumeOffset, size;
    int column;
};

class DynamicDisks {
public:
    DynamicDisks()
    {
        source = ReadWholeFile(testpaths::FixtureA("ldm-source.img"));
        EXPECT_EQ(kVolume * 512, source.size());
        for (int d = 0; d < 3; ++d) disks.emplace_back(new MemoryDevice(std::vector<uint8_t>(kDiskSectors * 512, 0)));
        Place();
        WriteDatabase();
    }

    std::vector<IStorageDev*> Disks(std::initializer_list<int> which)
    {
        std::vector<IStorageDev*> out;
        for (int d : which) out.push_back(disks[d].get());
        return out;
    }

    std::vector<uint8_t> source;
    std::vector<std::unique_ptr<MemoryDevice>> disks;
    std::vector<LdmRecord> records;

private:
    uint8_t* At(int disk, uint64_t relative) { return &disks[disk]->bytes[(kLogicalStart + relative) * 512]; }
    const uint8_t* Src(uint64_t sector) { return &source[sector * 512]; }

    void Place()
    {
        // Simple: disk 0. Spanned: first half on disk 1, second on disk 2.
        memcpy(At(0, 0), Src(0), kVolume * 512);
        memcpy(At(1, 0), Src(0), kVolume / 2 * 512);
        memcpy(At(2, 0), Src(kVolume / 2), kVolume / 2 * 512);
        // Striped over three columns of 2048 sectors.
        const uint64_t stripedAt[3] = {6144, 3072, 3072};
        for (uint64_t i = 0; i < kVolume / kStripe; ++i)
            memcpy(At(int(i % 3), stripedAt[i % 3] + i / 3 * kStripe), Src(i * kStripe), kStripe * 512);
        // Mirror: a whole copy on disks 0 and 1.
        memcpy(At(0, 8192), Src(0), kVolume * 512);
        memcpy(At(1, 5120), Src(0), kVolume * 512);
        // RAID-5 over three members of 3072 sectors, parity rotating.
        const uint64_t raidAt[3] = {14336, 11264, 5120};
        for (uint64_t row = 0; row < kVolume / (2 * kStripe); ++row) {
            const uint64_t parity = 2 - row % 3;
            std::vector<uint8_t> x(kStripe * 512, 0);
            for (uint64_t d = 0; d < 2; ++d) {
                const uint64_t member = (parity + 1 + d) % 3;
                const uint8_t* data = Src((row * 2 + d) * kStripe);
                memcpy(At(int(member), raidAt[member] + row * kStripe), data, kStripe * 512);
                for (size_t i = 0; i < x.size(); ++i) x[i] ^= data[i];
            }
            memcpy(At(int(parity), raidAt[parity] + row * kStripe), x.data(), x.size());
        }
    }

    void WriteDatabase()
    {
        uint8_t guid[16] = {};
        auto volume = [&](uint64_t id, const std::string& name, uint8_t layout, uint64_t children) {
            guid[0] = uint8_t(id);
            records.push_back(LdmVolume(id, name, layout, children, kVolume, 0x06, guid));
        };
        volume(0x101, "Volume1", 3, 1);
        records.push_back(LdmComponent(0x201, "Volume1-01", 2, 1, 0x101));
        records.back().claimedCount = 2;  // one fragment, though it says two
        records.push_back(LdmPartition(0x301, "Disk1-01", 0, 0, kVolume, 0x201, 0x401));

        // A name long enough for two fragments, the second written first.
        volume(0x102, "Volume2-spanned-over-two-disks-with-a-long-name-xx", 3, 1);
        records.back().fragmentOrder = {1, 0};
        records.push_back(LdmComponent(0x202, "Volume2-01", 2, 2, 0x102));
        // The second extent listed first: members go by volume offset.
        records.push_back(LdmPartition(0x303, "Disk3-01", 0, 3072, 3072, 0x202, 0x403));
        records.push_back(LdmPartition(0x302, "Disk2-01", 0, 0, 3072, 0x202, 0x402));

        volume(0x103, "Volume3", 3, 1);
        records.push_back(LdmComponent(0x203, "Volume3-01", 1, 3, 0x103));
        records.push_back(LdmPartition(0x304, "Disk1-02", 6144, 0, 2048, 0x203, 0x401, 0));
        records.push_back(LdmPartition(0x306, "Disk3-02", 3072, 0, 2048, 0x203, 0x403, 2));
        records.push_back(LdmPartition(0x305, "Disk2-02", 3072, 0, 2048, 0x203, 0x402, 1));

        volume(0x104, "Volume4", 3, 2);
        records.push_back(LdmComponent(0x204, "Volume4-01", 2, 1, 0x104));
        records.push_back(LdmComponent(0x205, "Volume4-02", 2, 1, 0x104));
        records.push_back(LdmPartition(0x307, "Disk1-03", 8192, 0, kVolume, 0x204, 0x401));
        records.push_back(LdmPartition(0x308, "Disk2-03", 5120, 0, kVolume, 0x205, 0x402));

        volume(0x105, "Volume5", 4, 1);
        records.push_back(LdmComponent(0x206, "Volume5-01", 3, 3, 0x105));
        records.push_back(LdmPartition(0x309, "Disk1-04", 14336, 0, 3072, 0x206, 0x401, 0));
        records.push_back(LdmPartition(0x30A, "Disk2-04", 11264, 0, 3072, 0x206, 0x402, 1));
        records.push_back(LdmPartition(0x30B, "Disk3-04", 5120, 0, 3072, 0x206, 0x403, 2));

        // A volume whose record needs three fragments, the third written
        // before the second: it is dropped.
        volume(0x106, "Volume6-" + std::string(150, 'x'), 3, 1);
        records.back().fragmentOrder = {0, 2, 1};
        records.push_back(LdmComponent(0x207, "Volume6-01", 2, 1, 0x106));
        records.push_back(LdmPartition(0x30C, "Disk1-05", 17408, 0, 100, 0x207, 0x401));

        records.push_back(LdmDisk(0x401, "Disk1", kIdentity[0]));
        records.push_back(LdmDisk(0x402, "Disk2", kIdentity[1]));
        records.push_back(LdmDiskGuid(0x403, "Disk3", kDisk2Guid));

        const std::vector<uint8_t> area = LdmConfigurationArea(records, 2048);
        const uint64_t headerAt[3] = {kDiskSectors - 1, 6, 2081};
        for (int d = 0; d < 3; ++d) {
            uint8_t* bytes = disks[d]->bytes.data();
            WriteDynamicMbr(bytes, kDiskSectors);
            memcpy(bytes + kConfigStart * 512, area.data(), area.size());
            LdmHeader h;
            h.identity = kIdentity[d];
            h.group = "TestDg0";
            h.logicalStart = kLogicalStart;
            h.configStart = kConfigStart;
            WriteLdmPrivateHeader(bytes + headerAt[d] * 512, h);
        }
    }
};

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
    const std::vector<uint8_t> area = LdmConfigurationArea(records, 2048);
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
