/*
 * Tests the device layers below the cache. CDiskDev reads image files and works out its size from
 * canned IOCTL answers. The parser turns a storage device descriptor into a DiskDescription.
 * CPartitionDevice and CVolumeDev act as windows onto a parent device, and CVolumeDevice is opened
 * by drive letter or by path. The test environment backs drive letters such as R: with fixture
 * images, and MemoryDevice records each read it receives, which lets tests prove that refused
 * requests never reach the parent.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/devices/DiskDev.h"

#include <ntddscsi.h>
#include "engine/devices/PartitionDevice.h"
#include "engine/devices/VolumeDev.h"
#include "engine/devices/VolumeDevice.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MemoryDevice.h"
#include "tests/common/TestPaths.h"

namespace {

// Reads the whole device in requests of `chunk` sectors.
std::vector<uint8_t> ReadAll(IStorageDev& dev, uint64_t chunk)
{
    const uint64_t n = dev.GetSectorCount();
    std::vector<uint8_t> out(n * kSectorSize);
    for (uint64_t s = 0; s < n; s += chunk) {
        // The last request is cut to what remains: 10000 sectors in chunks of 777 end with a
        // request of 676.
        uint64_t c = std::min(chunk, n - s);
        // A failed read is reported but the loop goes on, leaving zeros there so the final
        // comparison fails as well.
        EXPECT_TRUE(dev.Read(&out[s * kSectorSize], s, c)) << "sector " << s;
    }
    return out;
}

}  // namespace

TEST(DiskDescription, TrimDoubleSpaces)
{
    struct Case { const char* in; const char* out; } cases[] = {
        {"WDC WD10    ", "WDC WD10 "},  // padding keeps exactly one blank
        {" Kingston", "Kingston"},       // one leading blank goes
        {"  ", ""},                      // two leading blanks: empty
        {"  Disk", ""},
        {"Plain", "Plain"},
        {"", ""},
        {"A B  C  ", "A B "},            // cut at the first double blank
    };
    for (const Case& c : cases) {
        char buf[64];
        // Copied into a writable array because the cases are literals, and the result is taken
        // from what TrimDoubleSpaces returns.
        strcpy(buf, c.in);
        EXPECT_STREQ(c.out, TrimDoubleSpaces(buf)) << "'" << c.in << "'";
    }
}

TEST(DiskDescription, BusTypeNames)
{
    EXPECT_STREQ("USB Device", GetBusTypeName(7));
    EXPECT_STREQ("SCSI Disk Device", GetBusTypeName(1));
    EXPECT_STREQ("RAID Disk Device", GetBusTypeName(8));
    // Codes without a name, negative ones included, give an empty string rather than failing.
    EXPECT_STREQ("", GetBusTypeName(9));
    EXPECT_STREQ("", GetBusTypeName(0));
    EXPECT_STREQ("", GetBusTypeName(-1));
}

namespace {

// Builds a zeroed buffer in the STORAGE_DEVICE_DESCRIPTOR layout with only the bus type set, in
// host byte order, at offset 28; every text offset stays 0, which the parser reads as an absent
// text.
std::vector<uint8_t> Descriptor(size_t size, int busType)
{
    std::vector<uint8_t> d(size, 0);
    memcpy(&d[28], &busType, 4);
    return d;
}

// Stores the text's offset in the 4-byte field at fieldOffset and copies the text there without a
// terminator, relying on the zero fill; characters that would pass the buffer's end are dropped.
void PutText(std::vector<uint8_t>& d, size_t fieldOffset, uint32_t at, const std::string& text)
{
    memcpy(&d[fieldOffset], &at, 4);
    for (size_t i = 0; i < text.size() && at + i < d.size(); ++i) d[at + i] = uint8_t(text[i]);
}

}  // namespace

TEST(DiskDescription, ParsesTextsWithinTheReturnedBytes)
{
    std::vector<uint8_t> d = Descriptor(200, 7);
    // Offsets 12, 16, 20 and 24 hold the vendor, product, revision and serial offsets, as the
    // expectations below show.
    PutText(d, 12, 40, "Generic ");
    PutText(d, 16, 60, "Flash Disk      ");
    PutText(d, 20, 90, "8.07");
    PutText(d, 24, 0, "");  // absent serial
    DiskDescription out;
    ASSERT_TRUE(ParseStorageDeviceDescriptor(d.data(), d.size(), &out));
    EXPECT_EQ(7, out.busType);
    EXPECT_STREQ("USB Device", out.busName);
    EXPECT_STREQ("Generic ", out.vendor);
    // The product's trailing padding collapses to one blank, as TrimDoubleSpaces does.
    EXPECT_STREQ("Flash Disk ", out.product);
    EXPECT_STREQ("8.07", out.revision);
    EXPECT_STREQ("", out.serial);
}

TEST(DiskDescription, HostileOffsetsStayInsideTheBuffer)
{
    // Offsets past the returned bytes, a text running to the end without a
    // terminator, and a text longer than a field.
    std::vector<uint8_t> d = Descriptor(551, 3);
    uint32_t past = 100000;
    memcpy(&d[12], &past, 4);
    // "ABCDEF" fills bytes 545..550, the last of the 551, so the parser has to stop at the
    // buffer's end yet keep all six characters.
    PutText(d, 16, 545, "ABCDEF");  // no room for a terminator
    // 510 characters from offset 32 end at 542, inside the buffer, but come back cut to 259.
    PutText(d, 20, 32, std::string(510, 'x'));
    DiskDescription out;
    ASSERT_TRUE(ParseStorageDeviceDescriptor(d.data(), d.size(), &out));
    EXPECT_STREQ("", out.vendor);
    EXPECT_STREQ("ABCDEF", out.product);
    EXPECT_EQ(259u, strlen(out.revision));

    DiskDescription shortOut;
    // 20 bytes don't reach the bus type at offset 28, so parsing fails and the texts stay empty.
    EXPECT_FALSE(ParseStorageDeviceDescriptor(d.data(), 20, &shortOut));
    EXPECT_STREQ("", shortOut.product);
}

TEST(DiskDev, ReadsAnImageFileExactly)
{
    for (const char* name : {"random.img", "random-6145.img", "fat32.img", "mbr-disk.img"}) {
        std::vector<uint8_t> file = ReadWholeFile(testpaths::FixtureA(name));
        ASSERT_FALSE(file.empty()) << name;
        CDiskDev disk(testpaths::FixtureW(name).c_str());
        ASSERT_TRUE(disk.IsDeviceHandleValid()) << name;
        // A disk opened from a path has no drive number and reports -1.
        EXPECT_EQ(-1, disk.GetDriveNumber());
        ASSERT_EQ(file.size() / kSectorSize, disk.GetSectorCount()) << name;
        EXPECT_TRUE(ReadAll(disk, 1000) == file) << name;
    }
}

TEST(DiskDev, CutsAtTheEndAndRefusesBeyond)
{
    std::vector<uint8_t> file = ReadWholeFile(testpaths::FixtureA("random.img"));
    CDiskDev disk(testpaths::FixtureW("random.img").c_str());
    std::vector<uint8_t> buf(20 * kSectorSize, 0xEE);
    EXPECT_FALSE(disk.Read(buf.data(), 0, 1)) << "size never asked: nothing is read";

    ASSERT_EQ(10000u, disk.GetSectorCount());
    // 9990 + 20 passes the 10000-sector end: the read succeeds with the 10 sectors that exist and
    // leaves the rest of the buffer at 0xEE.
    ASSERT_TRUE(disk.Read(buf.data(), 9990, 20));
    EXPECT_EQ(0, memcmp(buf.data(), &file[9990 * kSectorSize], 10 * kSectorSize));
    for (size_t i = 10 * kSectorSize; i < buf.size(); ++i) ASSERT_EQ(0xEE, buf[i]);
    EXPECT_FALSE(disk.Read(buf.data(), 10000, 1));
    // A first sector whose sum with the count would wrap is refused too.
    EXPECT_FALSE(disk.Read(buf.data(), ~0ull, 2));
}

TEST(DiskDev, MissingDrivesStayClosed)
{
    // Drive numbers -1, 32 and 1000 open nothing; such a disk reports 0 sectors and refuses reads.
    for (int n : {-1, 32, 1000}) {
        CDiskDev disk(n);
        EXPECT_FALSE(disk.IsDeviceHandleValid());
        EXPECT_EQ(0u, disk.GetSectorCount());
        char b[512];
        EXPECT_FALSE(disk.Read(b, 0, 1));
    }
    EXPECT_EQ(-1, CDiskDev(33).GetDriveNumber());
    EXPECT_EQ(5, CDiskDev(5).GetDriveNumber());
}

namespace {

// A disk whose IOCTLs give canned answers, to test the size rules.
class CannedDisk : public CDiskDev {
public:
    // Backed by random.img so that a real handle exists; only the IOCTL answers are canned.
    CannedDisk() : CDiskDev(testpaths::FixtureW("random.img").c_str()) {}
    bool geometryOk = true;
    uint64_t cylinders = 1000;
    DWORD heads = 255, sectorsPerTrack = 63;
    bool lengthOk = true;
    uint64_t lengthBytes = 0;
    uint64_t probe[2] = {0, 0};  // READ CAPACITY answer (sector count) per target; 0 fails
    int probes = 0;

protected:
    // Answers the three queries the size rules use, geometry, length and SCSI pass-through, and
    // fails any other code.
    BOOL IoControl(HANDLE, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override
    {
        if (code == IOCTL_DISK_GET_DRIVE_GEOMETRY) {
            if (!geometryOk) return FALSE;
            auto* g = static_cast<DISK_GEOMETRY*>(out);
            g->Cylinders.QuadPart = cylinders;
            g->TracksPerCylinder = heads;
            g->SectorsPerTrack = sectorsPerTrack;
            g->BytesPerSector = 512;
            *returned = sizeof *g;
            return TRUE;
        }
        if (code == IOCTL_DISK_GET_LENGTH_INFO) {
            if (!lengthOk) return FALSE;
            static_cast<GET_LENGTH_INFORMATION*>(out)->Length.QuadPart = lengthBytes;
            *returned = sizeof(GET_LENGTH_INFORMATION);
            return TRUE;
        }
        if (code == IOCTL_SCSI_PASS_THROUGH) {
            ++probes;
            auto* h = static_cast<SCSI_PASS_THROUGH*>(in);
            EXPECT_EQ(sizeof(SCSI_PASS_THROUGH), h->Length);
            // 0x25 is READ CAPACITY(10): a 10-byte CDB and an 8-byte answer placed after the
            // header at DataBufferOffset.
            EXPECT_EQ(0x25, h->Cdb[0]);
            EXPECT_EQ(10, h->CdbLength);
            EXPECT_EQ(8u, h->DataTransferLength);
            EXPECT_EQ(h->DataBufferOffset + 8, outSize);
            EXPECT_EQ(h->DataBufferOffset, inSize);
            // The low bit of TargetId picks the canned answer, so the two probes can differ.
            uint64_t v = probe[h->TargetId & 1];
            if (v == 0) return FALSE;
            // READ CAPACITY reports the last block address, so a count v goes out as v - 1,
            // big-endian, in the first four bytes.
            uint32_t last = static_cast<uint32_t>(v - 1);
            uint8_t* d = static_cast<uint8_t*>(out) + h->DataBufferOffset;
            d[0] = last >> 24; d[1] = last >> 16; d[2] = last >> 8; d[3] = last;
            *returned = outSize;
            return TRUE;
        }
        return FALSE;
    }
};

}  // namespace

TEST(DiskDev, SizeRules)
{
    // The canned geometry is 1000 cylinders of 255 x 63 = 16065 sectors, so G = 16,065,000.
    const uint64_t cyl = 255 * 63;
    const uint64_t G = 1000 * cyl;
    // A length at or above G is taken without probing. Otherwise both targets are probed, and a
    // probe counts only if it lies above G and below G plus one cylinder: G+5 and G+3 are taken, G
    // and G+16065 leave G, and G+16074 is skipped. When nothing counts, G stays.
    struct Case {
        const char* what;
        bool lengthOk;
        uint64_t lengthSectors;
        uint64_t p0, p1;
        uint64_t expected;
        bool probed;
    } cases[] = {
        {"length above geometry wins", true, G + 77, 0, 0, G + 77, false},
        {"length equal to geometry", true, G, 0, 0, G, false},
        {"short length, both probes G+5", true, G - 10, G + 5, G + 5, G + 5, true},
        {"length fails, probes G+5", false, 0, G + 5, G + 5, G + 5, true},
        {"probes at G stay G", true, G - 10, G, G, G, true},
        {"probes at G+cylinder stay G", false, 0, G + cyl, G + cyl, G, true},
        {"probes fail", false, 0, 0, 0, G, true},
        {"first probe implausible, second taken", false, 0, G + cyl + 9, G + 3, G + 3, true},
        {"only second probe answers", false, 0, 0, G + 4, G + 4, true},
    };
    for (const Case& c : cases) {
        CannedDisk d;
        d.lengthOk = c.lengthOk;
        // Lengths are given in sectors and converted to the bytes the IOCTL reports.
        d.lengthBytes = c.lengthSectors * 512;
        d.probe[0] = c.p0;
        d.probe[1] = c.p1;
        EXPECT_EQ(c.expected, d.GetSectorCount()) << c.what;
        // Probing always asks both targets, even when the first answer is usable.
        EXPECT_EQ(c.probed ? 2 : 0, d.probes) << c.what;
    }
}

TEST(DiskDev, SizeIsAskedOnceAndKept)
{
    CannedDisk d;
    d.lengthOk = false;
    d.probe[0] = d.probe[1] = 1000 * 255 * 63 + 5;
    ASSERT_EQ(1000u * 255 * 63 + 5, d.GetSectorCount());
    EXPECT_EQ(2, d.probes);
    // A later failure of the drive's queries changes nothing.
    d.geometryOk = false;
    // The count was kept after the first successful ask, so the geometry failing now changes
    // nothing.
    EXPECT_EQ(1000u * 255 * 63 + 5, d.GetSectorCount());
    EXPECT_EQ(2, d.probes);

    // A failed first ask is not kept: the next one asks again.
    CannedDisk late;
    late.geometryOk = false;
    // A failed geometry query gives 0.
    EXPECT_EQ(0u, late.GetSectorCount());
    late.geometryOk = true;
    late.lengthBytes = uint64_t(1000) * 255 * 63 * 512;
    EXPECT_EQ(1000u * 255 * 63, late.GetSectorCount());
}

TEST(DiskDev, ReadersOnSeveralThreadsGetTheirOwnSectors)
{
    // A thumbnail read during a scan: two threads read one disk (and one
    // volume) at once, and each gets exactly the sectors it asked for.
    std::vector<uint8_t> file = ReadWholeFile(testpaths::FixtureA("random.img"));
    CDiskDev disk(testpaths::FixtureW("random.img").c_str());
    CVolumeDevice volume('R');
    ASSERT_EQ(10000u, disk.GetSectorCount());
    for (IStorageDev* dev : {static_cast<IStorageDev*>(&disk), static_cast<IStorageDev*>(&volume)}) {
        std::atomic<int> wrong{0};
        auto reader = [&](uint64_t seed) {
            std::vector<uint8_t> buf(8 * kSectorSize);
            for (int i = 0; i < 3000; ++i) {
                // A 64-bit linear congruential step gives each thread its own repeatable sequence;
                // s < 9990 and n <= 8 keep every read inside the 10000 sectors.
                seed = seed * 6364136223846793005ull + 1442695040888963407ull;
                const uint64_t s = (seed >> 33) % 9990;
                const uint64_t n = 1 + (seed >> 20) % 8;
                if (!dev->Read(buf.data(), s, n) ||
                    memcmp(buf.data(), &file[s * kSectorSize], n * kSectorSize) != 0)
                    ++wrong;
            }
        };
        std::thread a(reader, 1), b(reader, 2);
        a.join();
        b.join();
        EXPECT_EQ(0, wrong.load()) << "device kind " << dev->GetKind();
    }
}

TEST(DiskDev, SizeBeyond32BitsAndFailedGeometry)
{
    CannedDisk big;
    // 600000 x 16065 = 9,639,000,000 sectors, past 2^32 = 4,294,967,296, so the count must be held
    // in 64 bits; the length, 100 sectors more, wins.
    big.cylinders = 600000;  // 600000 * 16065 sectors > 2^32
    big.lengthBytes = uint64_t(600000) * 16065 * 512 + 512 * 100;
    EXPECT_EQ(uint64_t(600000) * 16065 + 100, big.GetSectorCount());

    CannedDisk broken;
    broken.geometryOk = false;
    // Without geometry the disk reports 0 sectors and refuses reads.
    EXPECT_EQ(0u, broken.GetSectorCount());
    char b[512];
    EXPECT_FALSE(broken.Read(b, 0, 1));
}

TEST(PartitionDevice, WindowEdges)
{
    MemoryDevice parent(1000);
    // A window of 100 sectors starting at parent sector 300, so window sector 99 is parent sector
    // 399.
    CPartitionDevice part(&parent, 300, 100);
    EXPECT_EQ(1, part.GetKind());
    EXPECT_EQ(100u, part.GetSectorCount());
    EXPECT_EQ(300u, part.GetFirstSector());
    // 1024 bytes, room for the refused two-sector read.
    uint64_t buf[2 * 64];
    ASSERT_TRUE(part.Read(buf, 99, 1));
    EXPECT_EQ(399u, buf[0]);
    parent.ClearCalls();
    EXPECT_FALSE(part.Read(buf, 99, 2));
    EXPECT_FALSE(part.Read(buf, 100, 1));
    EXPECT_FALSE(part.Read(buf, 1, ~0ull));             // would wrap
    EXPECT_FALSE(part.Read(buf, uint64_t(1) << 63, 1));
    EXPECT_TRUE(parent.Calls().empty()) << "refused requests must not reach the parent";
}

TEST(PartitionDevice, WindowMustLieInsideItsParent)
{
    MemoryDevice parent(1000);
    uint64_t buf[64];
    // A window starting just below 2^64: its sector 10 would wrap round to
    // parent sector 5.
    CPartitionDevice wrapping(&parent, ~uint64_t(0) - 4, 100);
    EXPECT_FALSE(wrapping.Read(buf, 10, 1));
    // A window running past the parent's end reads what lies inside the
    // parent and refuses the rest instead of answering a cut read.
    CPartitionDevice pastEnd(&parent, 950, 100);
    ASSERT_TRUE(pastEnd.Read(buf, 49, 1));
    EXPECT_EQ(999u, buf[0]);
    EXPECT_FALSE(pastEnd.Read(buf, 49, 2));
    EXPECT_FALSE(pastEnd.Read(buf, 50, 1));
    // A window starting at the parent's end has nothing inside it.
    CPartitionDevice beyond(&parent, 1000, 10);
    EXPECT_FALSE(beyond.Read(buf, 0, 1));
    EXPECT_EQ(1u, parent.Calls().size()) << "only the read inside the parent reaches it";
}

TEST(PartitionDevice, OverrideDeviceServesEverything)
{
    MemoryDevice parent(1000);
    auto* replacement = new MemoryDevice(50);
    CPartitionDevice part(&parent, 300, 100);
    // From here on, size and reads come from the replacement, so window sector 0 is its sector 0
    // and not parent sector 300.
    part.SetOverrideDevice(replacement);  // owned from here on
    EXPECT_EQ(50u, part.GetSectorCount());
    uint64_t buf[64];
    ASSERT_TRUE(part.Read(buf, 0, 1));
    EXPECT_EQ(0u, buf[0]);
    ASSERT_EQ(1u, replacement->Calls().size());
    EXPECT_EQ(0u, replacement->Calls()[0].first);
    EXPECT_TRUE(parent.Calls().empty());
}

TEST(PartitionDevice, ReadsThePartitionOfAnMbrImage)
{
    std::vector<uint8_t> file = ReadWholeFile(testpaths::FixtureA("mbr-disk.img"));
    CDiskDev disk(testpaths::FixtureW("mbr-disk.img").c_str());
    ASSERT_EQ(65536u, disk.GetSectorCount());
    // Window of 40960 sectors from sector 2048, read back in ten 4096-sector requests and compared
    // with the same bytes of the file.
    CPartitionDevice part(&disk, 2048, 40960);
    std::vector<uint8_t> expect(file.begin() + 2048 * kSectorSize,
                                file.begin() + (2048 + 40960) * kSectorSize);
    EXPECT_TRUE(ReadAll(part, 4096) == expect);
    // The FAT16 boot sector of the partition.
    EXPECT_EQ(0x55, expect[510]);
    EXPECT_EQ(0xAA, expect[511]);
}

TEST(VolumeDev, BaseSectorWindow)
{
    MemoryDevice inner(1000);
    CVolumeDev vol(&inner, 63);
    // Base 63 leaves 1000 - 63 = 937 sectors, and sector 0 reads inner sector 63.
    EXPECT_EQ(937u, vol.GetSectorCount());
    EXPECT_EQ(3, vol.GetKind());
    uint64_t buf[64];
    ASSERT_TRUE(vol.Read(buf, 0, 1));
    EXPECT_EQ(63u, buf[0]);
    CVolumeDev beyond(&inner, 5000);
    // A base past the inner end gives 0 sectors, not a wrapped difference.
    EXPECT_EQ(0u, beyond.GetSectorCount());
    inner.ClearCalls();
    EXPECT_FALSE(beyond.Read(buf, ~0ull - 100, 1)) << "base + first would wrap";
    EXPECT_TRUE(inner.Calls().empty());
}

TEST(VolumeDevice, DriveLetterBackedByImage)
{
    std::vector<uint8_t> file = ReadWholeFile(testpaths::FixtureA("random.img"));
    CVolumeDevice vol('R');
    ASSERT_TRUE(vol.IsOpen());
    EXPECT_EQ(3, vol.GetKind());
    EXPECT_EQ('R', vol.GetDriveLetter());
    ASSERT_EQ(10000u, vol.GetSectorCount());
    EXPECT_NE(11, vol.GetMediaType()) << "no floppy";
    // R: is backed by random.img; requests of 777 sectors also cover a short last one.
    EXPECT_TRUE(ReadAll(vol, 777) == file);

    // No range check, but a position the system cannot address fails
    // instead of wrapping round to another sector.
    char b[512];
    // With 512-byte sectors, sector 2^54 already lies at byte 2^63, past a signed 64-bit offset,
    // and 2^55 would wrap an unsigned one.
    EXPECT_FALSE(vol.Read(b, (uint64_t(1) << 55) + 10, 1));
    EXPECT_FALSE(vol.Read(b, (uint64_t(1) << 54) + 10, 1));
    EXPECT_FALSE(vol.Read(b, ~0ull, 1));
    EXPECT_TRUE(vol.Read(b, 0, 1));

    // The fixed count replaces the queried size.
    vol.SetFixedSectorCount(4242);
    EXPECT_EQ(4242u, vol.GetSectorCount());
    // Close reports 1 here and leaves the volume closed.
    EXPECT_EQ(1, vol.Close());
    EXPECT_FALSE(vol.IsOpen());

    // Opened by path, the volume has no drive letter (0) and reports 64 MiB as 131072 sectors.
    CVolumeDevice byPath(L"\\\\.\\s:");
    ASSERT_TRUE(byPath.IsOpen());
    EXPECT_EQ(0, byPath.GetDriveLetter());
    EXPECT_EQ(64u * 1024 * 1024 / 512, byPath.GetSectorCount());
}

TEST(VolumeDevice, LetterOutsideTheAlphabetOpensNothing)
{
    // '5' is not a drive letter, so nothing opens: 0 sectors, media type 0 and failing reads.
    CVolumeDevice vol('5');
    EXPECT_FALSE(vol.IsOpen());
    EXPECT_EQ(0u, vol.GetSectorCount());
    EXPECT_EQ(0, vol.GetMediaType());
    char b[512];
    EXPECT_FALSE(vol.Read(b, 0, 1));
}
