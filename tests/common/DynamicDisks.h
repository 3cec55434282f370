// Three dynamic disks for tests, written by the test's own database writer:
// a simple, a spanned, a striped, a mirrored and a RAID-5 volume (and one
// whose record is dropped) whose members are cut from the mkfs.fat volume
// ldm-source.img of the fixtures.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/FileBytes.h"
#include "tests/common/LdmDatabaseWriter.h"
#include "tests/common/MemoryDevice.h"
#include "tests/common/TestPaths.h"

constexpr uint64_t kDiskSectors = 32768;
constexpr uint64_t kLogicalStart = 4096;
// A configuration area shorter than the 2048 sectors that are read at most:
// the read stops two sectors before the disk's end.
constexpr uint64_t kConfigSectors = 64;
constexpr uint64_t kConfigStart = kDiskSectors - kConfigSectors - 2;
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

        const std::vector<uint8_t> area = LdmConfigurationArea(records, kConfigSectors);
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

