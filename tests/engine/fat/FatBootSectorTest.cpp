/*
 * Tests how FatBootSectorView tells the FAT kind and answers its field getters, the probes for a
 * FAT table start and a boot sector, and FatLabelReader. FatLabelReader finds the volume label
 * among the root entries of FAT12, FAT16 and FAT32 volumes. BootSector builds a 512-byte sector
 * with the fields the cases vary. The label tests write root entries through TinyFat16, or lay out
 * a small FAT32 image by hand, and read them back through a MemoryDevice.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/fat/FatBootSector.h"
#include "engine/fat/FatDirEntry.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/fat/FatTestSupport.h"

using fattest::TinyFat16;

namespace {

// A boot sector of the kind with the given fields (FAT12 and FAT16 text at
// 54, FAT32 at 82).
std::vector<uint8_t> BootSector(const char* text, uint8_t spc, uint16_t rootEntries, uint16_t fat16Size,
                                uint32_t fat32Size = 0, uint8_t fats = 2)
{
    // Byte 13 holds sectors per cluster, 14 the reserved sectors (32), 16 the FAT count, 17 the
    // root entries, 22 the 16-bit FAT size and 36 the 32-bit one. A nonzero fat32Size moves the
    // type text from 54 to 82.
    std::vector<uint8_t> s(512, 0);
    s[0] = 0xEB;
    s[13] = spc;
    TinyFat16::Put16(&s[14], 32);
    s[16] = fats;
    TinyFat16::Put16(&s[17], rootEntries);
    TinyFat16::Put16(&s[22], fat16Size);
    TinyFat16::Put32(&s[36], fat32Size);
    memcpy(&s[fat32Size ? 82 : 54], text, 8);
    s[510] = 0x55;
    s[511] = 0xAA;
    return s;
}

}  // namespace

TEST(FatBootSector, ProbeTellsTheKindByEveryCondition)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> sector;
        int32_t type;
    };
    // Each failing case breaks one condition against a passing case like it. Cluster sizes are
    // powers of two up to 128, and 3 or 0 fail. FAT size must be nonzero, and FAT12 fails at 201
    // FAT sectors. Root entries of 208 (FAT16) and 230 (FAT12) fail where 512 and 224 pass, as do
    // 2064. 3 FATs fail. Lower-case type text passes.
    std::vector<Case> cases = {
        {"FAT12", BootSector("FAT12   ", 4, 224, 9), kFsKindFat12},
        {"fat16 in lower case", BootSector("fat16   ", 4, 512, 200), kFsKindFat16},
        {"FAT32 whatever its root entries", BootSector("FAT32   ", 8, 1234, 0, 1000), kFsKindFat32},
        {"128 sectors per cluster", BootSector("FAT16   ", 128, 512, 20), kFsKindFat16},
        {"FAT12 with 201 FAT sectors", BootSector("FAT12   ", 4, 224, 201), kFsKindUnknown},
        {"FAT16 with 0 FAT sectors", BootSector("FAT16   ", 4, 512, 0), kFsKindUnknown},
        {"2064 root entries", BootSector("FAT16   ", 4, 2064, 20), kFsKindUnknown},
        {"208 root entries", BootSector("FAT16   ", 4, 208, 20), kFsKindUnknown},
        {"230 root entries", BootSector("FAT12   ", 4, 230, 9), kFsKindUnknown},
        {"3 FATs", BootSector("FAT16   ", 4, 512, 20, 0, 3), kFsKindUnknown},
        {"3 sectors per cluster", BootSector("FAT16   ", 3, 512, 20), kFsKindUnknown},
        {"0 sectors per cluster", BootSector("FAT32   ", 0, 0, 0, 1000), kFsKindUnknown},
        {"FAT32 with 0 FAT sectors", BootSector("FAT32   ", 8, 0, 0, 0), kFsKindUnknown},
    };
    std::vector<uint8_t> unsigned16 = BootSector("FAT16   ", 4, 512, 20);
    // Clearing byte 511 breaks the 55 AA signature.
    unsigned16[511] = 0;
    cases.push_back({"no signature", unsigned16, kFsKindUnknown});
    for (const Case& c : cases) {
        const FatBootSectorView view(c.sector.data());
        EXPECT_EQ(c.type, view.GetFatType()) << c.what;
        EXPECT_EQ(c.type != kFsKindUnknown, view.IsFatBootSectorView()) << c.what;
    }

    // A sector that is not FAT answers 0 but for the two raw fields.
    const std::vector<uint8_t>& no = cases[4].sector;
    const FatBootSectorView view(no.data());
    EXPECT_EQ(0u, view.GetSectorsPerCluster());
    EXPECT_EQ(0u, view.GetFatSizeSectors());
    EXPECT_EQ(0u, view.GetFatReservedSectors());
    EXPECT_EQ(32u, view.GetFatReservedSectorsRaw());
    EXPECT_EQ(224u, view.GetRootEntryCount());
}

TEST(FatBootSector, TotalsAndRootClusterByKind)
{
    std::vector<uint8_t> fat16 = BootSector("FAT16   ", 4, 512, 20);
    // A zero 16-bit total at 19 makes FAT16 use the 32-bit total at 32. Once 19 is nonzero, it
    // wins.
    TinyFat16::Put32(&fat16[32], 1000000);
    EXPECT_EQ(1000000u, FatBootSectorView(fat16.data()).GetFatTotalSectors());  // 16-bit total 0
    TinyFat16::Put16(&fat16[19], 30000);
    EXPECT_EQ(30000u, FatBootSectorView(fat16.data()).GetFatTotalSectors());

    std::vector<uint8_t> fat12 = BootSector("FAT12   ", 4, 224, 9);
    TinyFat16::Put32(&fat12[32], 1000000);
    EXPECT_EQ(0u, FatBootSectorView(fat12.data()).GetFatTotalSectors());  // FAT12 reads only the 16-bit one

    std::vector<uint8_t> fat32 = BootSector("FAT32   ", 8, 0, 0, 1000);
    TinyFat16::Put32(&fat32[32], 3000000);
    TinyFat16::Put32(&fat32[44], 7);
    // Offset 44 holds the FAT32 root cluster. FatBootSectorCopy answers from its own bytes, so
    // clearing the source afterwards changes nothing it reports.
    const FatBootSectorCopy copy(fat32.data());
    fat32.assign(512, 0);  // the copy keeps its own bytes
    EXPECT_EQ(kFsKindFat32, copy.GetFatType());
    EXPECT_EQ(3000000u, copy.GetFatTotalSectors());
    EXPECT_EQ(1000u, copy.GetFatSizeSectors());
    EXPECT_EQ(7u, copy.GetFatRootCluster());
    EXPECT_EQ(2u, copy.GetNumberOfFats());
}

TEST(FatBootSector, FatTableStarts)
{
    struct Case {
        std::vector<uint8_t> start;
        bool isFat;
    } cases[] = {
        {{0xF8, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0x0F}, true},
        {{0xF8, 0xFF, 0xFF, 0xFF}, true},
        {{0xF0, 0xFF, 0xFF}, true},
        {{0xF8, 0xFF, 0xFE}, false},
        {{0x00, 0x00, 0x00, 0x00}, false},
    };
    // Accepted starts are F8 or F0 followed by FF bytes, in the 12-, 16- and 32-bit entry widths.
    // FE in the third byte, or an all-zero start, is refused.
    for (const Case& c : cases) {
        uint8_t sector[512] = {};
        memcpy(sector, c.start.data(), c.start.size());
        EXPECT_EQ(c.isFat, IsFatTableStart(sector, 512)) << int(c.start[0]) << " " << int(c.start[2]);
    }
    uint8_t boot[512] = {};
    boot[0] = 0xEB;
    boot[510] = 0x55;
    boot[511] = 0xAA;
    // A possible boot sector needs 0xEB at byte 0 and the 55 AA signature. Clearing byte 0 fails
    // it.
    EXPECT_TRUE(IsPossibleBootSector(boot));
    boot[0] = 0;
    EXPECT_FALSE(IsPossibleBootSector(boot));
}

TEST(FatLabelReader, FindsTheLabelOfTheRootArea)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, uint8_t>> entries;  // 11 name bytes and attributes
        const wchar_t* label;  // null: none found
    } cases[] = {
        {"first entry", {{"MY DISK    ", 0x08}}, L"MY DISK"},
        {"eighth byte blank", {{"PHOTOS  ABC", 0x08}}, L"PHOTOSABC"},
        {"after a deleted label", {{"\xE5LD LABEL  ", 0x08}, {"NEW LABEL  ", 0x08}}, L"NEW LABEL"},
        {"after files", {{"README  TXT", 0x20}, {"CARD       ", 0x08}}, L"CARD"},
        {"after an invalid entry", {{"BAD?NAMETXT", 0x20}, {"CARD       ", 0x08}}, nullptr},
        {"label with other bits", {{"CARD       ", 0x0A}}, nullptr},
    };
    // The reader returns the first entry whose attributes are exactly 0x08. It skips deleted (E5)
    // entries and files, but an invalid name ends the search with no label. The name part loses
    // its trailing blanks before the last three bytes are joined, so PHOTOS  ABC reads PHOTOSABC.
    // When nothing is found, the buffer keeps untouched.
    for (const Case& c : cases) {
        TinyFat16 v;
        for (size_t i = 0; i < c.entries.size(); ++i)
            TinyFat16::Entry(v.RootEntry(uint32_t(i)), c.entries[i].first, c.entries[i].second, 0, 0);
        MemoryDevice device(v.bytes);
        FatLabelReader reader(&device);
        wchar_t label[13] = L"untouched";
        const bool found = reader.ReadFatVolumeLabel(0, FatBootSectorView(v.bytes.data()), label);
        EXPECT_EQ(c.label != nullptr, found) << c.what;
        EXPECT_STREQ(c.label ? c.label : L"untouched", label) << c.what;
    }
}

TEST(FatLabelReader, FollowsTheFat32RootChainAndEndsOnALoop)
{
    // A FAT32 volume: 32 reserved sectors, two FATs of 256 sectors, one
    // sector per cluster; the root chain 2 -> 5 -> 3 -> end.
    std::vector<uint8_t> image(2048 * 512, 0);
    std::vector<uint8_t> boot = BootSector("FAT32   ", 1, 0, 0, 256);
    TinyFat16::Put32(&boot[32], 2048);
    TinyFat16::Put32(&boot[44], 2);
    memcpy(image.data(), boot.data(), 512);
    // The FAT follows the 32 reserved sectors, and the data area follows both FATs at sector 544,
    // so cluster c is at sector 544 + c - 2.
    const uint64_t fat = 32, data = 32 + 2 * 256;
    auto setFat = [&](uint32_t c, uint32_t v) { TinyFat16::Put32(&image[fat * 512 + c * 4], v); };
    setFat(0, 0x0FFFFFF8);
    setFat(1, 0x0FFFFFFF);
    setFat(2, 5);
    setFat(5, 3);
    setFat(3, 0x0FFFFFFF);
    // Clusters 2 and 5 hold only a file entry each, so the label can only come from the chain's
    // third cluster.
    for (uint32_t c : {2u, 5u}) TinyFat16::Entry(&image[(data + c - 2) * 512], "FILE    TXT", 0x20, 9, 10);
    TinyFat16::Entry(&image[(data + 3 - 2) * 512], "THIRD      ", 0x08, 0, 0);
    {
        MemoryDevice device(image);
        FatLabelReader reader(&device);
        wchar_t label[13] = {};
        ASSERT_TRUE(reader.ReadFatVolumeLabel(0, FatBootSectorView(image.data()), label));
        EXPECT_STREQ(L"THIRD", label);
    }
    // The third cluster leads back to the first: no label, and the walk ends.
    setFat(3, 2);
    TinyFat16::Entry(&image[(data + 3 - 2) * 512], "NOLABEL TXT", 0x20, 9, 10);
    MemoryDevice device(image);
    FatLabelReader reader(&device);
    wchar_t label[13] = L"untouched";
    EXPECT_FALSE(reader.ReadFatVolumeLabel(0, FatBootSectorView(image.data()), label));
    EXPECT_STREQ(L"untouched", label);

    // A volume claiming billions of clusters whose root cluster leads to
    // itself: the walk ends within the clusters a directory can span
    // (65,536 entries), not after a cluster count of the volume.
    TinyFat16::Put32(&image[32], 0xF0000000);  // total sectors
    TinyFat16::Put32(&image[36], 0x01000000);  // sectors per FAT
    setFat(2, 2);
    MemoryDevice huge(image);
    FatLabelReader hugeReader(&huge);
    EXPECT_FALSE(hugeReader.ReadFatVolumeLabel(0, FatBootSectorView(image.data()), label));
    // 4096 one-sector clusters hold 65,536 entries. The bound allows two device reads per cluster
    // of that span, plus two more.
    EXPECT_LE(huge.Calls().size(), 2u * 4096 + 2);
}

TEST(FatLabelReader, ReadsTheLabelsOfTheFixtureVolumes)
{
    struct Case {
        const char* image;
        const wchar_t* label;
    } cases[] = {{"fat12-tree.img", L"FAT12VOL"}, {"fat16-tree.img", L"FAT16VOL"}, {"fat32-tree.img", L"FAT32VOL"}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = ReadWholeFile(testpaths::FixtureA(c.image));
        ASSERT_GE(bytes.size(), 512u) << c.image;
        // The volume 100 sectors into a device, as on a partitioned disk.
        bytes.insert(bytes.begin(), 100 * 512, 0);
        MemoryDevice device(bytes);
        FatLabelReader reader(&device);
        wchar_t label[13] = {};
        // The first argument is the volume's start sector, here 100. The view is given the boot
        // sector found at that offset.
        EXPECT_TRUE(reader.ReadFatVolumeLabel(100, FatBootSectorView(&bytes[100 * 512]), label)) << c.image;
        EXPECT_STREQ(c.label, label) << c.image;
    }
}
