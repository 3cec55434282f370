// JPEG, PNG and GIF carving: the checks and size rules on small made-up
// files, and whole card images made with the real tools.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/scan/IntelligentSearchController.h"
#include "engine/scan/RawSearchController.h"
#include "engine/scan/RawSectorWindow.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestPaths.h"
#include "engine/scan/analysers/FileGIFAnalyser.h"
#include "tests/engine/scan/ScanTestSupport.h"

namespace {

constexpr int32_t kJpg = 32, kPng = 46, kGif = 27;
constexpr uint64_t kNoRecord = ~uint64_t(0);

// Carves the device with the three analysers; the size of the record at
// `sector`, or kNoRecord.
uint64_t CarvedSize(MemoryDevice& dev, uint64_t sector = 0, int32_t* type = nullptr)
{
    const Carved c = CarveAt(dev, {kJpg, kPng, kGif}, sector);
    if (!c.found) return kNoRecord;
    if (type) *type = c.type;
    return c.size;
}

uint64_t CarvedSize(std::vector<uint8_t> bytes, size_t extraSectors = 4)
{
    MemoryDevice dev(PadToSectors(std::move(bytes), extraSectors));
    return CarvedSize(dev);
}

class ImageAnalysers : public ::testing::Test {
protected:
    SettingsGuard guard;
};

TEST_F(ImageAnalysers, JpegChecksAndWalks)
{
    std::vector<uint8_t> thumbnail = BuildJpeg(JpegLayout());
    thumbnail.insert(thumbnail.begin(), 0);  // the APP1 body after "Exif" 00 00
    struct Case {
        const char* what;
        JpegLayout layout;
        uint64_t expected;  // 0 = the file's length, kNoRecord, or 1 = no size
    };
    auto layout = [](auto change) {
        JpegLayout s;
        change(s);
        return s;
    };
    const uint64_t kLength = 0, kNoSize = 1;
    const Case cases[] = {
        {"JFIF baseline", JpegLayout(), kLength},
        {"Exif with a thumbnail inside APP1",
         layout([&](JpegLayout& s) { s.app = 0xE1, s.tag = "Exif", s.appBody = thumbnail; }), kLength},
        {"exif tag in lower case", layout([](JpegLayout& s) { s.app = 0xE1, s.tag = "exif"; }), kLength},
        {"JFIF tag in an APP1", layout([](JpegLayout& s) { s.app = 0xE1; }), kLength},
        {"progressive frame", layout([](JpegLayout& s) { s.frameMarker = 0xC2; }), kLength},
        {"extended frame", layout([](JpegLayout& s) { s.frameMarker = 0xC1; }), kLength},
        {"progressive Exif", layout([](JpegLayout& s) { s.app = 0xE1, s.tag = "Exif", s.frameMarker = 0xC2; }),
         kLength},
        {"bare progressive", layout([](JpegLayout& s) { s.app = 0, s.frameMarker = 0xC2; }), kLength},
        {"bare progressive, one component",
         layout([](JpegLayout& s) { s.app = 0, s.frameMarker = 0xC2, s.frameComponents = 1; }), kNoSize},
        {"lossless frame", layout([](JpegLayout& s) { s.frameMarker = 0xC3; }), kNoSize},
        {"arithmetic progressive frame", layout([](JpegLayout& s) { s.frameMarker = 0xCA; }), kNoSize},
        {"APP0 without a tag", layout([](JpegLayout& s) { s.tag = "ABCD"; }), kNoRecord},
        {"jfif tag in lower case", layout([](JpegLayout& s) { s.tag = "jfif"; }), kNoSize},
        {"quantisation table first", layout([](JpegLayout& s) { s.app = 0; }), kLength},
        {"bare, one frame component",
         layout([](JpegLayout& s) { s.app = 0, s.frameComponents = 1, s.scanComponents = 1; }), kNoSize},
        {"bare, one scan component", layout([](JpegLayout& s) { s.app = 0, s.scanComponents = 1; }), kNoSize},
        {"bare, 12-bit", layout([](JpegLayout& s) { s.app = 0, s.precision = 12; }), kNoSize},
        {"Exif, 12-bit", layout([](JpegLayout& s) { s.app = 0xE1, s.tag = "Exif", s.precision = 12; }), kNoSize},
        {"JFIF, 12-bit", layout([](JpegLayout& s) { s.precision = 12; }), kLength},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = BuildJpeg(c.layout);
        const uint64_t size = CarvedSize(file);
        if (c.expected == kLength)
            EXPECT_EQ(size, file.size()) << c.what;
        else if (c.expected == kNoSize)
            EXPECT_EQ(size, 0u) << c.what;
        else
            EXPECT_EQ(size, kNoRecord) << c.what;
    }
}

TEST_F(ImageAnalysers, JpegWithoutItsEndIsBoundByItsDimensions)
{
    JpegLayout s;
    s.withEnd = false;  // the device goes on with zeros
    const uint64_t start = JpegDataStart(s);
    EXPECT_EQ(CarvedSize(BuildJpeg(s)), start + 16 * 8 * 3 + 2);

    s.width = 0;  // limit 0
    EXPECT_EQ(CarvedSize(BuildJpeg(s)), start + 2);

    // The end marker past the limit is not looked for.
    s.width = 16;
    s.data.assign(16 * 8 * 3 + 10, 0x11);
    s.withEnd = true;
    EXPECT_EQ(CarvedSize(BuildJpeg(s)), start + 16 * 8 * 3 + 2);

    // Large dimensions and the device ending: the walk's end, two bytes past
    // the device's last byte, is cut at the device end.
    s.width = s.height = 4000;
    s.data.assign(3000, 0x11);
    s.withEnd = false;
    std::vector<uint8_t> bytes = PadToSectors(BuildJpeg(s));
    const uint64_t deviceBytes = bytes.size();
    EXPECT_EQ(CarvedSize(bytes, 0), deviceBytes);
}

TEST_F(ImageAnalysers, JpegDimensionLimitDoesNotWrapAt32Bits)
{
    // 65535 x 21846 x 3 passes 2^32: a 32-bit product would wrap to 65,534
    // and cut the file before its end marker.
    JpegLayout s;
    s.width = 65535;
    s.height = 21846;
    s.data.assign(70000, 0x11);
    const std::vector<uint8_t> jpeg = BuildJpeg(s);
    EXPECT_EQ(CarvedSize(jpeg), jpeg.size());
}

TEST_F(ImageAnalysers, JpegEndMarkerIsFoundAcrossWindowsAndNearTheDeviceEnd)
{
    // Compressed data across two 512 KiB windows, the marker's two bytes on
    // either side of the boundary, and the file ending at the device's end.
    JpegLayout s;
    s.width = s.height = 1000;
    s.app = 0;
    const size_t head = JpegDataStart(s);
    s.data.assign(kRawWindowBytes - head - 1, 0x11);
    std::vector<uint8_t> file = BuildJpeg(s);
    EXPECT_EQ(file[kRawWindowBytes - 1], 0xFF);
    EXPECT_EQ(CarvedSize(file, 0), file.size());
    EXPECT_EQ(CarvedSize(file, 3000), file.size());
    s.data.assign(kRawWindowBytes + 5000, 0x22);
    file = BuildJpeg(s);
    EXPECT_EQ(CarvedSize(file, 0), file.size());
}

TEST_F(ImageAnalysers, JpegMarkerWalkWantsFFBeforeEveryMarker)
{
    // Bytes put between the APP0 segment and the quantisation table: FF
    // fill bytes are allowed before a marker; anything else before the
    // start of scan, zeros above all, ends the walk without a size.
    struct Case {
        const char* what;
        std::vector<uint8_t> between;
        bool sized;
    };
    const Case cases[] = {
        {"nothing", {}, true},
        {"fill bytes", {0xFF, 0xFF, 0xFF}, true},
        {"a comment", {0xFF, 0xFE, 0x00, 0x04, 'h', 'i'}, true},
        {"zeros", std::vector<uint8_t>(1000, 0), false},
        {"zeros that read as a segment", {0x00, 0x00, 0x00, 0x02}, false},
        {"a stray byte", {0x55}, false},
        {"a stuffed FF", {0xFF, 0x00, 0x00, 0x02}, false},
        {"a second start of image", {0xFF, 0xD8, 0x00, 0x02}, false},
        {"a restart marker", {0xFF, 0xD0, 0x00, 0x02}, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = BuildJpeg(JpegLayout());
        file.insert(file.begin() + 11, c.between.begin(), c.between.end());  // after SOI and APP0
        EXPECT_EQ(CarvedSize(file), c.sized ? file.size() : 0u) << c.what;
    }
}

TEST_F(ImageAnalysers, JpegHeaderOverEmptySpaceGetsNoSize)
{
    // APP0 then zeros: the marker walk would crawl two bytes a step to the
    // device's end; it stops at the maximal file size.
    std::vector<uint8_t> bytes = BuildJpeg(JpegLayout());
    bytes.resize(20);
    bytes.resize(64u << 20, 0);
    EXPECT_EQ(CarvedSize(bytes, 0), 0u);

    // Compressed data of a huge frame over zeros: no end marker within the
    // maximal file size.
    JpegLayout s;
    s.width = s.height = 65535;
    s.withEnd = false;
    bytes = BuildJpeg(s);
    bytes.resize(8u << 20, 0);
    GetSearchSettings().maxFileSize = 4u << 20;
    MemoryDevice dev(PadToSectors(bytes));
    EXPECT_EQ(CarvedSize(dev), 0u);
    // Within the maximal file size the dimensions' limit still counts.
    GetSearchSettings().maxFileSize = 50000000;
    s.width = s.height = 100;
    MemoryDevice small(PadToSectors(BuildJpeg(s), 100));
    EXPECT_EQ(CarvedSize(small), JpegDataStart(s) + 100 * 100 * 3 + 2);
}

TEST_F(ImageAnalysers, PngWalksChunksToIend)
{
    const uint32_t kBig = 20971520;
    struct Case {
        const char* what;
        std::vector<PngChunk> chunks;
        int32_t width, height;
        int64_t expected;  // -1 the file's length, -2 no size, else the size
    };
    const Case cases[] = {
        {"header, data, end", {{"IHDR", 13}, {"IDAT", 100}, {"IEND", 0}}, 4, 4, -1},
        {"ancillary chunks", {{"IHDR", 13}, {"gAMA", 4}, {"IDAT", 10}, {"IDAT", 10}, {"tEXt", 9}, {"IEND", 0}}, 4, 4, -1},
        {"first chunk not IHDR", {{"gAMA", 4}, {"IHDR", 13}, {"IDAT", 10}, {"IEND", 0}}, 4, 4, -2},
        {"width 0", {{"IHDR", 13}, {"IDAT", 10}, {"IEND", 0}}, 0, 4, -2},
        {"negative height", {{"IHDR", 13}, {"IDAT", 10}, {"IEND", 0}}, 4, int32_t(0x80000000u), -2},
        {"huge length after the data ends the file", {{"IHDR", 13}, {"IDAT", 10}, {"zzzz", 0x7FFFFFFF}}, 4, 4,
         8 + 25 + 22},
        {"huge length before any data", {{"IHDR", 13}, {"zzzz", kBig + 1}}, 4, 4, -2},
        {"data beyond 20 MiB", {{"IHDR", 13}, {"IDAT", kBig}, {"IEND", 0}}, 4, 4, -2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file;
        if (c.chunks.size() == 3 && c.chunks[1].length == kBig) {
            // The data chunk's length only: the walk must stop before reading it.
            std::vector<PngChunk> head(c.chunks.begin(), c.chunks.begin() + 1);
            file = BuildPng(head, c.width, c.height);
            PutBE32(file, kBig);
            Append(file, "IDAT");
        } else if (c.chunks.back().length > 1000) {
            std::vector<PngChunk> head(c.chunks.begin(), c.chunks.end() - 1);
            file = BuildPng(head, c.width, c.height);
            PutBE32(file, c.chunks.back().length);
            Append(file, c.chunks.back().type);
        } else {
            file = BuildPng(c.chunks, c.width, c.height);
        }
        const uint64_t size = CarvedSize(file);
        if (c.expected == -1)
            EXPECT_EQ(size, file.size()) << c.what;
        else if (c.expected == -2)
            EXPECT_EQ(size, 0u) << c.what;
        else
            EXPECT_EQ(size, uint64_t(c.expected)) << c.what;
    }

    // Zero-filled space after the data: empty chunks to 20 MiB, then no size.
    std::vector<uint8_t> file = BuildPng({{"IHDR", 13}, {"IDAT", 10}});
    file.resize(21u << 20, 0);
    EXPECT_EQ(CarvedSize(file, 0), 0u);
    // A length that points past the device.
    file = BuildPng({{"IHDR", 13}, {"IDAT", 10}});
    PutBE32(file, 5000000);
    Append(file, "IDAT");
    EXPECT_EQ(CarvedSize(file), 0u);
}

TEST_F(ImageAnalysers, GifWalksBlocksToTheTrailer)
{
    std::vector<uint8_t> gif89 = GifHeader("GIF89a");
    GifExtension(gif89, 0xF9, std::string("\x04\x00\x00\x00", 4));
    GifImage(gif89);
    GifExtension(gif89, 0xFF, "NETSCAPE2.0");
    GifImage(gif89, true);
    gif89.push_back(0x3B);
    EXPECT_EQ(CarvedSize(gif89), gif89.size());

    std::vector<uint8_t> gif87 = GifHeader("GIF87a", false);
    GifImage(gif87, true);
    gif87.push_back(0x3B);
    EXPECT_EQ(CarvedSize(gif87), gif87.size());

    // A comment after the last image: no image separator follows within 513
    // bytes, so no size; with one in reach the walk goes on from it.
    std::vector<uint8_t> commented = GifHeader();
    GifImage(commented);
    GifExtension(commented, 0xFE, "made by hand");
    std::vector<uint8_t> ended = commented;
    ended.push_back(0x3B);
    EXPECT_EQ(CarvedSize(ended), 0u);
    std::vector<uint8_t> more = commented;
    more.insert(more.end(), 100, 0x3B);
    GifImage(more);
    more.push_back(0x3B);
    EXPECT_EQ(CarvedSize(more), more.size());

    // No trailer: the file ends at the first byte that starts no block.
    std::vector<uint8_t> cut = GifHeader();
    GifImage(cut);
    EXPECT_EQ(CarvedSize(cut), cut.size() + 1);

    int32_t type = 0;
    MemoryDevice dev(PadToSectors(gif87));
    CarvedSize(dev, 0, &type);
    EXPECT_EQ(type, kGif);
}

TEST_F(ImageAnalysers, GifOverErasedFlashGetsNoSize)
{
    // FF bytes read as one endless chain of 255-byte sub-blocks.
    std::vector<uint8_t> gif = GifHeader();
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 4, 0, 4, 0, 0, 2});
    gif.resize(3u << 20, 0xFF);
    GetSearchSettings().maxFileSize = 1u << 20;
    MemoryDevice dev(PadToSectors(gif));
    EXPECT_EQ(CarvedSize(dev), 0u);
}

TEST_F(ImageAnalysers, GifWalkOfEmptyImagesStopsAtTheMaximalSize)
{
    // Image descriptors without data, one after another: every step of the
    // walk is bounded, not only the sub-block chains.
    std::vector<uint8_t> gif = GifHeader();
    const uint8_t empty[] = {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    while (gif.size() < (8u << 20)) gif.insert(gif.end(), std::begin(empty), std::end(empty));
    GetSearchSettings().maxFileSize = 1u << 20;
    MemoryDevice dev(PadToSectors(gif));
    FileGIFAnalyser analyser;
    CRawFileInfo record;
    EXPECT_EQ(0, analyser.DetermineSize(&record, &dev));
    EXPECT_EQ(0u, record.GetSize());
    uint64_t sectorsRead = 0;
    for (const ReadCall& c : dev.Calls()) sectorsRead += c.count;
    EXPECT_LT(sectorsRead * kSectorSize, 3u << 20) << "the walk went on past the maximal size";
}

// --- Card images made with the real tools -----------------------------------

struct Placed {
    uint64_t sector;
    std::string name;
};

std::vector<Placed> Manifest(const std::string& name)
{
    std::ifstream in(testpaths::FixtureA(name));
    std::vector<Placed> out;
    Placed p;
    while (in >> p.sector >> p.name) out.push_back(p);
    return out;
}

// The size the size rules give each picture of the fixtures: the file's
// length.
uint64_t ExpectedSize(const std::string&, uint64_t length)
{
    return length;
}

int32_t ExpectedType(const std::string& name)
{
    const std::string ext = name.substr(name.size() - 3);
    return ext == "JPG" ? kJpg : ext == "PNG" ? kPng : kGif;
}

class CardImages : public ::testing::TestWithParam<const char*> {
protected:
    SettingsGuard guard;
};

TEST_P(CardImages, EveryPictureGetsOneRecordAtItsFirstSector)
{
    const std::string image = std::string(GetParam()) + ".img";
    const std::vector<Placed> placed = Manifest(std::string(GetParam()) + ".txt");
    ASSERT_EQ(placed.size(), 9u);
    MemoryDevice dev(ReadWholeFile(testpaths::FixtureA(image)));
    ASSERT_GT(dev.GetSectorCount(), 0u);

    GetSearchSettings().selectedTypeIds = {kJpg, kPng, kGif};
    RawFileInfoSet set;
    CRAWSearchController raw;
    raw.SetRawFileSet(&set);
    CIntelligentSearchController scan;
    scan.SetDisk(&dev);
    scan.AddController(&raw);
    ASSERT_EQ(scan.Run(nullptr), 1);

    EXPECT_EQ(set.Size(), placed.size());  // nothing else on the card looks like a picture
    for (const Placed& p : placed) {
        const std::vector<uint8_t> file = ReadWholeFile(testpaths::FixtureA("carve/" + p.name));
        ASSERT_FALSE(file.empty()) << p.name;
        CRawFileInfo* r = set.Find(p.sector);
        ASSERT_NE(r, nullptr) << p.name;
        EXPECT_EQ(r->GetFileType(), ExpectedType(p.name)) << p.name;
        const uint64_t expected = ExpectedSize(p.name, file.size());
        EXPECT_EQ(r->GetSize(), expected) << p.name;
        if (expected == file.size() && r->GetSize() == expected) {
            ASSERT_LE(p.sector * kSectorSize + expected, dev.bytes.size());
            EXPECT_TRUE(std::equal(file.begin(), file.end(), dev.bytes.begin() + p.sector * kSectorSize))
                << p.name << ": carved bytes differ from the file";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CardImages, ::testing::Values("carve-card", "carve-placed"));

}  // namespace
