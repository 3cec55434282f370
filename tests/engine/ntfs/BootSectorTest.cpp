// NTFS boot sectors and volume labels, against what fsstat reported for the
// fixture volumes, and against boot sectors changed one field at a time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsVolumeLabel.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/ntfs/NtfsTestSupport.h"

namespace {

using namespace ntfstest;

// Keeps only the low 16-bit unit of each wide character as a char, stopping at the first null.
// That is enough to compare an ASCII label with fsstat's text.
std::string Narrow(const wchar_t* text)
{
    std::string s;
    for (; *text; ++text) s += char(*text);
    return s;
}

// For each oracle volume, every decoded geometry field must equal the matching fsstat field. The
// label is read twice: once through the boot sector and once from the $MFT's first sector.
TEST(NtfsBootSector, GeometryAndLabelEqualFsstat)
{
    for (const std::string& volume : OracleVolumes()) {
        SCOPED_TRACE(volume);
        std::map<std::string, std::string> fs = ReadFsstat(volume);
        ASSERT_EQ("NTFS", fs["File System Type"]);
        MemoryDevice device(Fixture(volume + ".img"));

        NtfsBootSector boot;
        ASSERT_TRUE(ReadNtfsBootSectorAt(&device, 0, boot));
        EXPECT_TRUE(HasNtfsOemId(boot.bytes));
        // fsstat gives the cluster size in bytes, so sectors per cluster is scaled by a 512-byte
        // sector. EachFieldDecides shows that a boot sector declaring 4096 bytes per sector is
        // refused.
        EXPECT_EQ(std::stoul(fs["Cluster Size"]), GetNtfsSectorsPerCluster(boot) * 512u);
        EXPECT_EQ(std::stoull(fs["First Cluster of MFT"]), GetNtfsMftCluster(boot));
        EXPECT_EQ(std::stoull(fs["First Cluster of MFT Mirror"]), GetNtfsMftMirrCluster(boot));
        const std::string range = fs["Total Sector Range"];
        // The range text ends in the last sector's number, which is inclusive, so the count is
        // that number plus one. For example, "0 - 204799" gives 204800.
        EXPECT_EQ(std::stoull(range.substr(range.find("- ") + 2)) + 1, GetNtfsTotalSectors(boot));
        // fsstat prints the serial in hexadecimal, hence base 16.
        EXPECT_EQ(std::stoull(fs["Volume Serial Number"], nullptr, 16), GetNtfsVolumeSerial(boot));
        EXPECT_EQ(std::stoul(fs["Size of MFT Entries"]), GetNtfsFileRecordSize(boot));

        wchar_t label[100] = {};
        NtfsLabelReader reader(&device);
        ASSERT_TRUE(reader.ReadNtfsVolumeLabel(0, boot, label, 100));
        EXPECT_EQ(fs["Volume Name"], Narrow(label));

        wchar_t again[260] = {};
        // The volume starts at sector 0, so the $MFT's first sector is its cluster times sectors
        // per cluster.
        const int64_t mftSector = int64_t(GetNtfsMftCluster(boot) * GetNtfsSectorsPerCluster(boot));
        ASSERT_TRUE(ReadNtfsVolumeLabelAt(mftSector, &device, again, 260));
        EXPECT_EQ(fs["Volume Name"], Narrow(again));

        // The backup boot sector after the volume's last sector is one too.
        EXPECT_TRUE(IsNtfsBootSector(&device.bytes[uint64_t(GetNtfsTotalSectors(boot)) * 512]));
    }
}

// Each case overwrites one field of a known-good sector. IsNtfsBootSector and LoadNtfsBootSector
// must both give the case's verdict.
TEST(NtfsBootSector, EachFieldDecides)
{
    const std::vector<uint8_t> image = Fixture("ntfs-c4k.img");
    const std::vector<uint8_t> good(image.begin(), image.begin() + 512);
    ASSERT_TRUE(IsNtfsBootSector(good.data()));
    // Null input must be refused by both checks.
    EXPECT_FALSE(IsNtfsBootSector(nullptr));
    EXPECT_FALSE(HasNtfsOemId(nullptr));

    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
        bool passes;
    } cases[] = {
        {"OEM id in lower case", 3, {'n', 't', 'f', 's'}, true},
        {"another OEM id", 3, {'N', 'T', 'F', 'X'}, false},
        {"4096 bytes per sector", 11, {0x00, 0x10}, false},
        {"3 sectors per cluster", 13, {3}, false},
        {"128 sectors per cluster", 13, {128}, true},
        {"0 sectors per cluster", 13, {0}, false},
        {"reserved sectors", 14, {1, 0}, false},
        {"a FAT count", 16, {1}, false},
        {"root entries", 18, {1}, false},
        {"16-bit total sectors", 19, {0, 1}, false},
        {"sectors per FAT", 22, {1, 0}, false},
        {"32-bit total sectors", 35, {1}, false},
        {"media byte and geometry are not examined", 21, {0x12, 0, 0, 0x3F, 0, 0xFF, 0, 0, 0, 0, 0}, true},
        {"end marker", 510, {0x55, 0xAB}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> s = good;
        // Only the bytes from offset c.at onward are replaced; the rest of the good sector stays.
        std::copy(c.bytes.begin(), c.bytes.end(), s.begin() + c.at);
        EXPECT_EQ(c.passes, IsNtfsBootSector(s.data()));
        NtfsBootSector boot;
        // This sentinel shows whether a refused load wrote into the destination.
        boot.bytes[0] = 0x77;
        EXPECT_EQ(c.passes, LoadNtfsBootSector(boot, s.data()));
        if (!c.passes) {
            EXPECT_EQ(0x77, boot.bytes[0]) << "a failed load leaves the copy as it was";
        }
    }
}

// Byte 64 is taken as signed. A positive value counts clusters, so 0x02 with 8 sectors per cluster
// gives 2 × 8 × 512 = 8192. A negative value n gives 2^-n bytes, so 0xF6 (-10) gives 1024. Zero
// gives 1024, and -32 or below gives 0. The cases show that only sizes from 512 to 4096 are
// usable.
TEST(NtfsBootSector, RecordSizeByte)
{
    struct Case {
        uint8_t value;
        uint8_t spc;
        uint32_t bytes;
        bool usable;
    } cases[] = {
        {0xF6, 8, 1024, true},  // -10
        {0x00, 8, 1024, true},
        {0x02, 8, 8192, false},
        {0x02, 1, 1024, true},  // two 512-byte clusters
        {0xF4, 8, 4096, true},  // -12
        {0xF7, 8, 512, true},   // -9
        {0xFF, 8, 2, false},    // -1: records under a sector
        {0xF8, 8, 256, false},  // -8
        {0xF3, 8, 8192, false}, // -13
        {0xE1, 8, 0x80000000u, false},  // -31
        {0xE0, 8, 0, false},    // -32: no 32-bit size
        {0x80, 8, 0, false},    // -128
        {0x7F, 128, 127u * 512 * 128, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.value));
        NtfsBootSector boot;
        // A default NtfsBootSector is used, with only sectors per cluster and the record-size byte
        // set.
        boot.bytes[13] = c.spc;
        boot.bytes[64] = c.value;
        EXPECT_EQ(c.bytes, GetNtfsFileRecordSize(boot));
        EXPECT_EQ(c.usable, IsUsableNtfsRecordSize(GetNtfsFileRecordSize(boot)));
    }
}

// A boot sector whose record size no MFT reader can use: the label readers
// and the $MFT run list refuse the volume and never read more sectors than
// their buffers hold.
TEST(NtfsBootSector, UnusableRecordSizeIsNoUsableMft)
{
    // These values give 2 bytes, 256 bytes, 0, 0, and two or sixteen of the fixture's clusters.
    // None of them is usable.
    for (uint8_t value : {uint8_t(0xFF), uint8_t(0xF8), uint8_t(0xE0), uint8_t(0x80), uint8_t(0x02), uint8_t(0x10)}) {
        SCOPED_TRACE(int(value));
        MemoryDevice device(Fixture("ntfs-c4k.img"));
        device.bytes[64] = value;
        NtfsBootSector boot;
        ASSERT_TRUE(ReadNtfsBootSectorAt(&device, 0, boot));
        // The boot-sector read is dropped from the log, so only the calls below are checked.
        device.ClearCalls();

        // The buffer is pre-filled, so a refusal is seen to leave it untouched.
        wchar_t label[4] = {L'x', L'y', L'z', 0};
        NtfsLabelReader reader(&device);
        EXPECT_FALSE(reader.ReadNtfsVolumeLabel(0, boot, label, 4));
        EXPECT_EQ(L'x', label[0]);
        NtfsMftRecordHolder holder;
        EXPECT_FALSE(LoadMftRuns(boot, 0, &device, holder, GetNtfsSectorsPerCluster(boot)));
        // Refusal comes from the boot sector alone, with no device read at all.
        EXPECT_TRUE(device.Calls().empty());
    }
}

// The $Volume record of a fixture with its $VOLUME_NAME replaced.
std::vector<uint8_t> VolumeRecordNamed(const std::u16string& name, uint32_t valueLengthDelta = 0)
{
    // Record 3 of the fixture's MFT is unprotected, its 0x60 attribute is replaced in place, and
    // its fixups are reapplied.
    std::vector<uint8_t> r = MftRecord(Fixture("ntfs-rich.mft"), 3);
    EXPECT_TRUE(UnprotectRecord(r));
    const size_t at = AttributeAt(r, 0x60);
    EXPECT_NE(0u, at);
    RemoveAttribute(r, at);
    const uint32_t valueLength = uint32_t(2 * name.size());
    // The attribute is a 24-byte resident header plus the UTF-16 value, rounded up to 8 bytes.
    // "RICH" gives 24 + 8 = 32, and an empty name gives 24.
    std::vector<uint8_t> a((24 + valueLength + 7) / 8 * 8, 0);
    Put<uint32_t>(a, 0, 0x60);
    Put<uint32_t>(a, 4, uint32_t(a.size()));
    // The delta makes the declared value length exceed what the attribute actually holds.
    Put<uint32_t>(a, 16, valueLength + valueLengthDelta);
    Put<uint16_t>(a, 20, 24);
    for (size_t i = 0; i < name.size(); ++i) Put<uint16_t>(a, 24 + 2 * i, uint16_t(name[i]));
    EXPECT_TRUE(InsertAttribute(r, at, a));
    // Reapplying the update sequence makes the record look as it would on disk, which is the form
    // GetNtfsVolumeName must accept.
    ProtectRecord(r);
    return r;
}

// The capacity counts the terminating zero, so at most capacity − 1 characters are copied. A
// 120-character name in 100 slots keeps 99 and puts 0 at index 99. "RICH" in 3 slots keeps "RI".
TEST(NtfsVolumeLabel, CopiesAtMostTheCapacity)
{
    std::u16string longName;
    for (int i = 0; i < 120; ++i) longName += char16_t(u'A' + i % 26);

    struct Case {
        std::u16string name;
        size_t capacity;
        size_t copied;
    } cases[] = {
        {u"RICH", 100, 4},
        {longName, 100, 99},
        {longName, 260, 120},
        {u"RICH", 3, 2},
        {u"", 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        std::vector<uint8_t> r = VolumeRecordNamed(c.name);
        const std::vector<uint8_t> before = r;
        // Eight '#' slots past the capacity must survive, which proves nothing is written beyond
        // it.
        std::vector<wchar_t> label(c.capacity + 8, L'#');
        ASSERT_TRUE(GetNtfsVolumeName(r.data(), uint32_t(r.size()), label.data(), c.capacity));
        // The read must not change the record, fixups included.
        EXPECT_EQ(before, r);
        for (size_t i = 0; i < c.copied; ++i) EXPECT_EQ(wchar_t(c.name[i]), label[i]);
        EXPECT_EQ(0, label[c.copied]);
        for (size_t i = c.capacity; i < label.size(); ++i) EXPECT_EQ(L'#', label[i]) << "past the capacity at " << i;
    }
}

TEST(NtfsVolumeLabel, RefusesWhatIsNotAVolumeName)
{
    wchar_t label[100] = {L'k', 0};
    // A value that claims to reach past its attribute.
    std::vector<uint8_t> r = VolumeRecordNamed(u"RICH", 600);
    // A delta of 600 declares 608 bytes in a 32-byte attribute.
    EXPECT_FALSE(GetNtfsVolumeName(r.data(), uint32_t(r.size()), label, 100));
    // Another system file's record.
    std::vector<uint8_t> mft = MftRecord(Fixture("ntfs-rich.mft"), 0);
    EXPECT_FALSE(GetNtfsVolumeName(mft.data(), uint32_t(mft.size()), label, 100));
    EXPECT_FALSE(GetNtfsVolumeName(nullptr, 1024, label, 100));
    std::vector<uint8_t> good = VolumeRecordNamed(u"RICH");
    // A capacity of 0 leaves no room even for the terminator, so it is refused.
    EXPECT_FALSE(GetNtfsVolumeName(good.data(), uint32_t(good.size()), label, 0));
    EXPECT_EQ(L'k', label[0]);

    MemoryDevice device(Fixture("ntfs-rich.img"));
    // A negative sector is refused.
    EXPECT_FALSE(ReadNtfsVolumeLabelAt(-1, &device, label, 100));
    // Every device read fails from here on.
    device.failWhen = [](uint64_t, uint64_t) { return true; };
    EXPECT_FALSE(ReadNtfsVolumeLabelAt(32, &device, label, 100));
    NtfsBootSector boot;
    memcpy(boot.bytes, device.bytes.data(), 512);
    NtfsLabelReader reader(&device);
    EXPECT_FALSE(reader.ReadNtfsVolumeLabel(0, boot, label, 100));
    EXPECT_EQ(L'k', label[0]);
}

}  // namespace
