// PSD, icon, EMF, EPS, BMP, CIFF, DjVu and DPX: checks and lengths on small
// headers laid out by hand.
#include <gtest/gtest.h>

#include "engine/scan/analysers/FileAnalyser_djv.h"
#include "engine/scan/analysers/FileCRWAnalyser.h"
#include "engine/scan/analysers/FileEPSAnalyser.h"
#include "engine/scan/analysers/FilePSDAnalyser.h"
#include "tests/engine/scan/ScanTestSupport.h"

namespace {

constexpr int32_t kBmp = 8, kCrw = 15, kCursor = 17, kEmf = 23, kEps = 24, kIco = 31, kPsd = 49, kDjv = 82,
                  kDpx = 83;

class HeaderImageAnalysers : public ::testing::Test {
protected:
    SettingsGuard guard;
};

// What the search made of a device holding `bytes` (padded with `extra`
// bytes of zeros), with the types given.
Carved CarveBytes(std::vector<uint8_t> bytes, const std::vector<int32_t>& types, size_t extra = 4096)
{
    bytes.resize(bytes.size() + extra, 0);
    MemoryDevice dev(PadToSectors(bytes));
    return CarveAt(dev, types);
}

// --- PSD ------------------------------------------------------------------

// A version-1 header with empty colour-mode data, resources and layers, then
// the compression method.
ByteLayout PsdHead(uint16_t channels, uint32_t height, uint32_t width, uint16_t depth, uint16_t compression)
{
    ByteLayout p;
    p.bigEndian = true;
    p.PutText(0, "8BPS");
    p.Put16(4, 1);
    p.Put16(12, channels);
    p.Put32(14, height);
    p.Put32(18, width);
    p.Put16(22, depth);
    p.Put32(26, 0);   // colour-mode data
    p.Put32(30, 8);   // image resources: 8 bytes
    p.Put32(42, 0);   // layer and mask information
    p.Put16(46, compression);
    return p;  // image data from 48
}

uint64_t PsdSize(const ByteLayout& p, size_t extra = 0)
{
    std::vector<uint8_t> bytes = p.bytes;
    bytes.resize(bytes.size() + extra, 0);
    MemoryDevice dev(PadToSectors(bytes));
    FilePSDAnalyser psd;
    CRawFileInfo record;
    psd.DetermineSize(&record, &dev);
    return record.GetSize();
}

TEST_F(HeaderImageAnalysers, PsdWalksToTheEndOfTheImageData)
{
    // Raw: 3 channels of 10 x 20 at 8 bits.
    EXPECT_EQ(PsdSize(PsdHead(3, 10, 20, 8, 0)), 48u + 600);
    // Raw in 64 bits: 4 x 40000 x 40000 x 16 bits is 12.8 GB.
    EXPECT_EQ(PsdSize(PsdHead(4, 40000, 40000, 16, 0)), 48u + 12800000000ull);
    // Run-length encoded: a count per row of each channel, then the rows.
    ByteLayout rle = PsdHead(2, 3, 20, 8, 1);
    for (int i = 0; i < 6; ++i) rle.Put16(48 + 2 * i, 10 + i);
    EXPECT_EQ(PsdSize(rle), 48u + 12 + 75);
    // Large documents and unknown methods get no size.
    ByteLayout large = PsdHead(3, 10, 20, 8, 0);
    large.Put16(4, 2);
    EXPECT_EQ(PsdSize(large), 0u);
    EXPECT_EQ(PsdSize(PsdHead(3, 10, 20, 8, 2)), 0u);
    EXPECT_EQ(CarveBytes(large.bytes, {kPsd}).type, kPsd);
}

TEST_F(HeaderImageAnalysers, PsdRowCountsAreSummedIn64BitsAndStopAtTheMaximalSize)
{
    // 300,000 rows of 65,535 bytes: the counts cross a window's end and sum
    // past 2^32.
    ByteLayout rle = PsdHead(3, 100000, 20, 8, 1);
    for (uint32_t i = 0; i < 300000; ++i) rle.Put16(48 + 2 * i, 0xFFFF);
    EXPECT_EQ(PsdSize(rle), 48u + 600000 + 300000ull * 0xFFFF);

    // With a maximal size of 4096 bytes the counts are read while the
    // position has not passed it: the row at 4096 is the last one read.
    GetSearchSettings().maxFileSize = 4096;
    const uint64_t rows = (4096 - 48) / 2 + 1;
    EXPECT_EQ(PsdSize(rle), 48u + 2 * rows + rows * 0xFFFF);
}

// --- Icons ----------------------------------------------------------------

// An icon directory of `images` entries of 100 bytes each (type 1 icon, 2
// cursor), entry `changed` altered by `change`.
std::vector<uint8_t> Icon(uint16_t type, uint16_t images, std::function<void(uint8_t*)> change = nullptr,
                          uint32_t imageBytes = 100)
{
    ByteLayout i;
    i.Put16(2, type);
    i.Put16(4, images);
    uint32_t offset = 6 + 16 * images;
    for (uint16_t k = 0; k < images; ++k) {
        const size_t e = 6 + 16 * k;
        i.Put8(e, 32);
        i.Put8(e + 1, 32);
        i.Put16(e + 6, 32);
        i.Put32(e + 8, imageBytes);
        i.Put32(e + 12, offset);
        offset += imageBytes;
    }
    i.bytes.resize(offset, 0x33);
    if (change) change(i.bytes.data() + 6);
    return i.bytes;
}

TEST_F(HeaderImageAnalysers, IconDirectoryGivesTheLength)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t type;  // 0: no record
        uint64_t size;
    };
    const Case cases[] = {
        {"two icons", Icon(1, 2), kIco, 6 + 2 * 116},
        {"sixteen icons", Icon(1, 16), kIco, 6 + 16 * 116},
        {"a cursor", Icon(2, 1), kCursor, 6 + 116},
        {"seventeen images", Icon(1, 17), 0, 0},
        {"no image", Icon(1, 0), 0, 0},
        {"256 pixels wide", Icon(1, 1, [](uint8_t* e) { e[0] = 0; }), 0, 0},
        {"256 pixels high", Icon(1, 1, [](uint8_t* e) { e[1] = 0; }), 0, 0},
        {"reserved byte set", Icon(1, 1, [](uint8_t* e) { e[3] = 1; }), 0, 0},
        {"257 bits per pixel", Icon(1, 1, [](uint8_t* e) { e[6] = 1, e[7] = 1; }), 0, 0},
        {"image over 10 MiB", Icon(1, 1, [](uint8_t* e) { e[11] = 0x01; }), 0, 0},
        {"a total over 1 MiB", Icon(1, 2, nullptr, 600000), 0, 0},
    };
    for (const Case& c : cases) {
        const Carved r = CarveBytes(c.bytes, {kIco});
        EXPECT_EQ(r.found, c.type != 0) << c.what;
        if (!r.found) continue;
        EXPECT_EQ(r.type, c.type) << c.what;
        EXPECT_EQ(r.size, c.size) << c.what;
    }
}

// --- EMF, EPS, BMP, DPX ---------------------------------------------------

std::vector<uint8_t> Emf(uint32_t total, uint16_t reserved = 0)
{
    ByteLayout e;
    e.Put32(0, 1);
    e.Put32(4, 88);
    e.PutText(40, " EMF");
    e.Put32(48, total);
    e.Put16(58, reserved);
    e.bytes.resize(88, 0);
    return e.bytes;
}

std::vector<uint8_t> Eps(uint32_t ps, uint32_t psLength, uint32_t wmf, uint32_t wmfLength, uint32_t tif,
                         uint32_t tifLength, const std::string& after)
{
    ByteLayout e;
    e.PutText(0, "\xC5\xD0\xD3\xC6");
    e.Put32(4, ps), e.Put32(8, psLength), e.Put32(12, wmf), e.Put32(16, wmfLength);
    e.Put32(20, tif), e.Put32(24, tifLength);
    e.Put16(28, 0xFFFF);
    e.PutText(30, after);
    e.bytes.resize(64, 0);
    return e.bytes;
}

std::vector<uint8_t> Bmp(uint32_t size, uint32_t infoHeader, uint16_t reserved = 0)
{
    ByteLayout b;
    b.PutText(0, "BM");
    b.Put32(2, size);
    b.Put16(6, reserved);
    b.Put32(10, 54);
    b.Put32(14, infoHeader);
    b.bytes.resize(64, 0);
    return b.bytes;
}

std::vector<uint8_t> Dpx(const char* magic, const std::string& version, uint32_t size)
{
    ByteLayout d;
    d.bigEndian = magic[0] == 'S';
    d.PutText(0, magic);
    d.PutText(8, version);
    d.Put32(16, size);
    d.bytes.resize(64, 0);
    return d.bytes;
}

TEST_F(HeaderImageAnalysers, HeaderFieldsGiveTheLength)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t types;  // the type selected
        int32_t type;   // 0: no record
        uint64_t size;
    };
    const std::string v1("V1.0\0\0\0\0", 8);
    const Case cases[] = {
        {"EMF", Emf(588), kEmf, kEmf, 588},
        {"EMF of 0 bytes", Emf(0), kEmf, 0, 0},
        {"EMF with the reserved field set", Emf(588, 1), kEmf, 0, 0},
        {"EPS, PostScript then TIFF", Eps(30, 1000, 0, 0, 1030, 500, "%!"), kEps, kEps, 1530},
        {"EPS without previews", Eps(30, 1000, 0, 0, 0, 0, "%!"), kEps, kEps, 0},
        {"EPS, TIFF first", Eps(530, 1000, 0, 0, 30, 500, "II"), kEps, kEps, 1530},
        {"EPS, TIFF first in lower case", Eps(530, 1000, 0, 0, 30, 500, "ii"), kEps, kEps, 1530},
        {"EPS, something else first", Eps(30, 1000, 0, 0, 0, 0, "MM"), kEps, 0, 0},
        {"BMP, 40-byte header", Bmp(3270, 40), kBmp, kBmp, 3270},
        {"BMP, 124-byte header", Bmp(3354, 124), kBmp, kBmp, 3354},
        {"BMP, 108-byte header", Bmp(9354, 108), kBmp, 0, 0},
        {"BMP, 12-byte header", Bmp(9242, 12), kBmp, 0, 0},
        {"BMP, reserved field set", Bmp(9270, 40, 7), kBmp, 0, 0},
        {"BMP of 0 bytes", Bmp(0, 40), kBmp, kBmp, 0},
        {"DPX, big-endian", Dpx("SDPX", v1, 2048), kDpx, kDpx, 2048},
        {"DPX, little-endian", Dpx("XPDS", v1, 2048), kDpx, kDpx, 2048},
        {"DPX of 18 bytes", Dpx("XPDS", v1, 18), kDpx, 0, 0},
        {"DPX of 19 bytes", Dpx("SDPX", v1, 19), kDpx, kDpx, 19},
        {"DPX version 2.0", Dpx("SDPX", std::string("V2.0\0\0\0\0", 8), 2048), kDpx, 0, 0},
        {"DPX version text run on", Dpx("SDPX", "V1.0a", 2048), kDpx, 0, 0},
    };
    for (const Case& c : cases) {
        const Carved r = CarveBytes(c.bytes, {c.types});
        EXPECT_EQ(r.found, c.type != 0) << c.what;
        if (!r.found) continue;
        EXPECT_EQ(r.type, c.type) << c.what;
        EXPECT_EQ(r.size, c.size) << c.what;
    }
}

TEST_F(HeaderImageAnalysers, EpsSectionSumsDoNotWrapAt32Bits)
{
    // Four fields of 0xFFFFFFFF: a 32-bit sum would be 4 bytes short of 2^32
    // times 4 and wrap to 0xFFFFFFFC.
    std::vector<uint8_t> bytes = Eps(0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, "%!");
    FileEPSAnalyser eps;
    CRawFileInfo record;
    ASSERT_EQ(eps.Check(bytes.data(), &record, nullptr), 1);
    EXPECT_EQ(record.GetSize(), 4ull * 0xFFFFFFFFull);
    // In a search the size is then cut at the device end.
    EXPECT_EQ(CarveBytes(bytes, {kEps}, 1000).size, PadToSectors(std::vector<uint8_t>(64 + 1000)).size());
}

// --- CIFF and DjVu ----------------------------------------------------------

// A CIFF file of `length` bytes whose last 14 bytes are a 0x300A record and
// the table offset `table`.
std::vector<uint8_t> Ciff(size_t length, int32_t table)
{
    ByteLayout c;
    c.PutText(0, "II");
    c.Put32(2, 26);
    c.PutText(6, "HEAPCCDR");
    c.bytes.resize(length, 0x5A);
    c.Put16(length - 14, 0x300A);
    c.Put32(length - 4, uint32_t(table));
    return c.bytes;
}

TEST_F(HeaderImageAnalysers, CiffLengthIsTheRootHeapsEnd)
{
    EXPECT_EQ(CarveBytes(Ciff(2000000, 1999928), {kCrw}).size, 2000000u);
    EXPECT_EQ(CarveBytes(Ciff(2000000, 1999929), {kCrw}).size, 0u);
    const Carved small = CarveBytes(Ciff(900000, 900000 - 72), {kCrw});
    EXPECT_TRUE(small.found);
    EXPECT_EQ(small.type, kCrw);
    EXPECT_EQ(small.size, 0u);
    // The tail's 14 bytes across a window's end (the tag 5 bytes before it).
    const size_t across = 3 * 524288 + 9;
    EXPECT_EQ(CarveBytes(Ciff(across, int32_t(across - 72)), {kCrw}).size, across);
    // The file ending exactly at the device's end.
    MemoryDevice exact(Ciff(3 * 524288, 3 * 524288 - 72));
    EXPECT_EQ(CarveAt(exact, {kCrw}).size, 3u * 524288);
}

TEST_F(HeaderImageAnalysers, CiffSearchOverEmptySpaceEnds)
{
    // A header over 40 MiB of zeros: the search runs to 30 MiB and gives up.
    std::vector<uint8_t> bytes = Ciff(64, 0);
    bytes.resize(40u << 20, 0);
    MemoryDevice dev(bytes);
    FileCRWAnalyser crw;
    CRawFileInfo record;
    EXPECT_EQ(crw.DetermineSize(&record, &dev), 0);
    uint64_t sectorsRead = 0;
    for (const ReadCall& c : dev.Calls()) sectorsRead += c.count;
    EXPECT_LT(sectorsRead * kSectorSize, 31u << 20);
}

TEST_F(HeaderImageAnalysers, DjvuFormLength)
{
    for (const auto& c : std::vector<std::pair<uint32_t, uint64_t>>{
             {11, 0}, {12, 24}, {2000, 2012}, {524288000, 524288012}, {524288001, 0}}) {
        ByteLayout d;
        d.bigEndian = true;
        d.PutText(0, "AT&TFORM");
        d.Put32(8, c.first);
        d.PutText(12, "DJVU");
        MemoryDevice dev(PadToSectors(d.bytes, 8));
        CRawFileInfo record;
        FileAnalyser_djv djv;
        djv.DetermineSize(&record, &dev);
        EXPECT_EQ(record.GetSize(), c.second) << c.first;
    }
    ByteLayout d;
    d.PutText(0, "AT&TFORM");
    EXPECT_EQ(CarveBytes(d.bytes, {kDjv}).type, kDjv);
}

}  // namespace
