// Archive carving: ZIP records, RAR blocks, the 7z signature header, tar
// headers and gzip's fixed length, on small made-up archives; sizes that
// wrap or run past the device.
#include <gtest/gtest.h>

#include "engine/scan/analysers/FileRARAnalyser.h"
#include "engine/scan/analysers/FileTARAnalyser.h"
#include "engine/scan/analysers/FileZIPAnalyser.h"
#include "tests/engine/scan/ScanTestSupport.h"

namespace {

constexpr int32_t kGz = 28, kRar = 53, kTar = 58, kZip = 67, k7z = 68;

class ArchiveAnalysers : public ::testing::Test {
protected:
    SettingsGuard guard;
};

void ZipLocal(std::vector<uint8_t>& v, const std::string& name, uint32_t dataSize, uint16_t method = 0)
{
    PutLE32(v, 0x04034B50);
    PutLE16(v, 20);
    PutLE16(v, 0);
    PutLE16(v, method);
    PutLE32(v, 0);
    PutLE32(v, 0);
    PutLE32(v, dataSize);
    PutLE32(v, dataSize);
    PutLE16(v, uint16_t(name.size()));
    PutLE16(v, 4);
    Append(v, name);
    v.insert(v.end(), {0xAA, 0xBB, 0, 0});
    v.insert(v.end(), dataSize == 0xFFFFFFFF ? 10 : dataSize, 0x5A);
}

void ZipCentral(std::vector<uint8_t>& v, const std::string& name)
{
    PutLE32(v, 0x02014B50);
    v.resize(v.size() + 24, 0);
    PutLE16(v, uint16_t(name.size()));
    PutLE16(v, 0);
    PutLE16(v, 3);  // comment
    v.resize(v.size() + 12, 0);
    Append(v, name);
    Append(v, "abc");
}

void ZipEnd(std::vector<uint8_t>& v, const std::string& comment)
{
    PutLE32(v, 0x06054B50);
    v.resize(v.size() + 16, 0);
    PutLE16(v, uint16_t(comment.size()));
    Append(v, comment);
}

TEST_F(ArchiveAnalysers, ZipRecordWalk)
{
    std::vector<uint8_t> v;
    ZipLocal(v, "a.txt", 700);
    ZipLocal(v, "dir/b.bin", 90, 8);
    ZipCentral(v, "a.txt");
    ZipCentral(v, "dir/b.bin");
    ZipEnd(v, "the archive's comment");
    Carved got = Carve(v, AllTypeIds());
    EXPECT_EQ(got.type, kZip);
    EXPECT_EQ(got.size, v.size());

    // A second archive right behind is carved with the first.
    std::vector<uint8_t> two = v;
    two.insert(two.end(), v.begin(), v.end());
    EXPECT_EQ(Carve(two, {kZip}).size, two.size());

    // A first record with an unknown method or a long name: no size.
    std::vector<uint8_t> bad;
    ZipLocal(bad, "x", 10, 11);
    EXPECT_EQ(Carve(bad, {kZip}).size, 0u);
    bad.clear();
    ZipLocal(bad, std::string(1041, 'n'), 10);
    EXPECT_EQ(Carve(bad, {kZip}).size, 0u);

    // Written to a pipe: the local size field is all ones. The walk's
    // 4 GiB + 50 is cut at the device's end, keeping what is there.
    std::vector<uint8_t> piped;
    ZipLocal(piped, "-", 0xFFFFFFFF);
    EXPECT_EQ(Carve(piped, {kZip}, 6).size, 7u * kSectorSize);

    uint64_t length = 0;
    EXPECT_FALSE(ZipRecordLength(v.data(), 20, length));  // fewer bytes than the fixed fields
    EXPECT_TRUE(ZipRecordLength(v.data(), 30, length));
    EXPECT_EQ(length, 30u + 5 + 4 + 700);
}

void RarBlock(std::vector<uint8_t>& v, uint8_t type, uint16_t flags, uint16_t headerSize, uint32_t added,
              uint32_t unpacked = 0, uint8_t host = 2)
{
    const size_t start = v.size();
    PutLE16(v, 0x1234);
    v.push_back(type);
    PutLE16(v, flags);
    PutLE16(v, headerSize);
    if (headerSize >= 11) PutLE32(v, added);
    if (headerSize >= 16) {
        PutLE32(v, unpacked);
        v.push_back(host);
    }
    v.resize(start + headerSize, 0x20);
    v.resize(v.size() + (type == 0x74 || type == 0x7A ? added : 0), 0x66);
}

std::vector<uint8_t> RarArchive(uint32_t packed, uint32_t unpacked, uint8_t host)
{
    std::vector<uint8_t> v = Bytes(std::string("Rar!\x1A\x07\x00", 7));
    RarBlock(v, 0x73, 0, 13, 0);
    RarBlock(v, 0x74, 0x8000, 40, 300, 500);
    RarBlock(v, 0x74, 0x8000, 44, packed, unpacked, host);
    RarBlock(v, 0x7A, 0x8000, 30, 20);
    return v;
}

TEST_F(ArchiveAnalysers, RarBlockWalkAndEndBlock)
{
    std::vector<uint8_t> v = RarArchive(100, 200, 3);
    const size_t blocks = v.size();
    v.insert(v.end(), {0xC4, 0x3D, 0x7B, 0x00, 0x40, 0x07, 0x00});
    Carved got = Carve(v, AllTypeIds());
    EXPECT_EQ(got.type, kRar);
    EXPECT_EQ(got.size, v.size());
    v.resize(blocks);
    EXPECT_EQ(Carve(v, {kRar}).size, blocks);

    // A file header packed larger than unpacked, or from host 5, ends the
    // walk before it.
    const size_t second = 7 + 13 + 40 + 300;
    EXPECT_EQ(Carve(RarArchive(300, 200, 3), {kRar}).size, second);
    EXPECT_EQ(Carve(RarArchive(100, 200, 5), {kRar}).size, second);

    std::vector<uint8_t> marker = {0x52, 0x61, 0x72, 0x21, 0x72, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    marker[2] = 0x72;
    uint64_t length = 0;
    EXPECT_FALSE(IsRarBlock(marker.data(), marker.size()));
    EXPECT_FALSE(RarBlockLength(marker.data(), 5, length));
}

std::vector<uint8_t> SevenZip(uint64_t offset, uint64_t size, uint8_t major = 0)
{
    std::vector<uint8_t> v = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C, major, 4, 0, 0, 0, 0};
    PutLE64(v, offset);
    PutLE64(v, size);
    PutLE32(v, 0);
    return v;
}

TEST_F(ArchiveAnalysers, SevenZipFromItsSignatureHeader)
{
    std::vector<uint8_t> v = SevenZip(3000, 100);
    v.resize(3132, 0x70);
    Carved got = Carve(v, AllTypeIds());
    EXPECT_EQ(got.type, k7z);
    EXPECT_EQ(got.size, 3132u);
    // Beyond the device, or a sum that wraps: size 0.
    for (auto h : {SevenZip(1 << 20, 100), SevenZip(~uint64_t(0) - 10, 100), SevenZip(100, ~uint64_t(0))}) {
        got = Carve(h, {k7z});
        ASSERT_TRUE(got.found);
        EXPECT_EQ(got.size, 0u);
    }
    EXPECT_EQ(Carve(SevenZip(100, 0), {k7z}).size, 0u);
    EXPECT_EQ(Carve(SevenZip(100, 10, 1), {k7z}).size, 0u);
}

// A tar header for `name` with an octal size field.
std::vector<uint8_t> TarHeader(const std::string& name, const std::string& octalSize, bool magic = true)
{
    std::vector<uint8_t> h(512, 0);
    Poke(h, 0, Bytes(name));
    Poke(h, 124, Bytes(octalSize));
    if (magic) Poke(h, 257, Bytes("ustar"));
    return h;
}

TEST_F(ArchiveAnalysers, TarHeadersAndTheirData)
{
    std::vector<uint8_t> v = TarHeader("a.txt", "00000001750");  // 1000 bytes
    v.resize(v.size() + 1024, 0x61);
    std::vector<uint8_t> h = TarHeader("b.bin", "00000000012");
    v.insert(v.end(), h.begin(), h.end());
    v.resize(v.size() + 512, 0x62);
    const size_t entries = v.size();
    v.resize(v.size() + 1024 * 9, 0);  // the end blocks and the padding to 10 KiB
    Carved got = Carve(v, AllTypeIds());
    EXPECT_EQ(got.type, kTar);
    EXPECT_EQ(got.size, entries + 512);  // one zero block

    // A folder first: its header alone.
    std::vector<uint8_t> folder = TarHeader("dir/", "00000000000");
    folder.insert(folder.end(), v.begin(), v.end());
    EXPECT_EQ(Carve(folder, {kTar}).size, 512u);

    // A printable name without the magic ends the walk before it.
    std::vector<uint8_t> other = TarHeader("a.txt", "00000000012");
    other.resize(1024, 0x61);
    std::vector<uint8_t> junk = TarHeader("junk", "00000000012", false);
    other.insert(other.end(), junk.begin(), junk.end());
    EXPECT_EQ(Carve(other, {kTar}).size, 1024u);

    // Eleven octal digits pass 32 bits; 37777777000 would bring a 32-bit
    // total back to the same header for ever.
    EXPECT_EQ(ParseTarOctal(TarHeader("x", "77777777777").data()), (uint64_t(1) << 33) - 1);
    EXPECT_EQ(ParseTarOctal(TarHeader("x", "0000001x750").data()), 010750u);  // a letter counts 0
    std::vector<uint8_t> wrap = TarHeader("x", "37777777000");
    got = Carve(wrap, {kTar}, 20);
    EXPECT_EQ(got.size, PadToSectors(wrap, 20).size());
}

TEST_F(ArchiveAnalysers, GzipGetsTheMaximalFileSizeCutAtTheDeviceEnd)
{
    std::vector<uint8_t> v = {0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 3};
    Carved got = Carve(v, AllTypeIds(), 10);
    EXPECT_EQ(got.type, kGz);
    EXPECT_EQ(got.size, 11u * kSectorSize);
    GetSearchSettings().maxFileSize = 3000;
    MemoryDevice dev(PadToSectors(v, 10));
    EXPECT_EQ(CarveAt(dev, {kGz}).size, 3000u);
}

}  // namespace
