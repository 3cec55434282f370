// TIFF and TIFF-based camera raw: the plain TIFF's first-directory length,
// the camera-raw objects' checks, maker types and directory walk, on small
// TIFFs laid out by hand.
#include <gtest/gtest.h>

#include "engine/scan/RawByteReader.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/analysers/FileTIFAnalyser.h"
#include "engine/scan/analysers/TiffFiles.h"
#include "tests/engine/scan/ScanTestSupport.h"

namespace {

constexpr int32_t kTif = 59, kCr2 = 69, kDng = 70, kArw = 71, kSr2 = 72, kBmp = 8;
enum : uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5 };

class TiffAnalysers : public ::testing::Test {
protected:
    SettingsGuard guard;
};

// --- The plain TIFF analyser ------------------------------------------------

struct TifCase {
    const char* what;
    std::function<void(ByteLayout&)> build;
    uint64_t expected;  // the size stored (0: none)
};

TEST_F(TiffAnalysers, FirstDirectoryGivesTheLengthInEitherByteOrder)
{
    const TifCase cases[] = {
        {"one strip",
         [](ByteLayout& t) {
             TiffHeader(t, 8);
             TiffIfd(t, 8, {{273, kLong, 1, 1000}, {279, kLong, 1, 5000}});
         },
         6000},
        {"one strip, SHORT values",
         [](ByteLayout& t) {
             TiffHeader(t, 8);
             TiffIfd(t, 8, {{273, kShort, 1, 1000}, {279, kShort, 1, 5000}});
         },
         6000},
        {"strips in order: the last one's end",
         [](ByteLayout& t) {
             TiffHeader(t, 8);
             TiffIfd(t, 8, {{273, kLong, 3, 100}, {279, kLong, 3, 112}});
             for (int i = 0; i < 3; ++i) t.Put32(100 + 4 * i, 1000 * (i + 1)), t.Put32(112 + 4 * i, 1000);
         },
         4000},
        {"strip arrays of SHORT values",
         [](ByteLayout& t) {
             TiffHeader(t, 8);
             TiffIfd(t, 8, {{273, kShort, 3, 100}, {279, kShort, 3, 106}});
             for (int i = 0; i < 3; ++i) t.Put16(100 + 2 * i, 1000 * (i + 1)), t.Put16(106 + 2 * i, 1000);
         },
         4000},
        {"the directory and its values after the image data",
         [](ByteLayout& t) {
             TiffHeader(t, 6008);
             TiffIfd(t, 6008, {{258, kShort, 3, 6062}, {273, kLong, 1, 8}, {279, kLong, 1, 6000},
                               {282, kRational, 1, 6068}});
         },
         6076},
        {"a value offset past the maximal file size is not taken",
         [](ByteLayout& t) {
             TiffHeader(t, 8);
             TiffIfd(t, 8, {{270, kAscii, 100, 0xF0000000u}, {273, kLong, 1, 1000}, {279, kLong, 1, 5000}});
         },
         6000},
        {"IFD0 past the maximal file size",
         [](ByteLayout& t) {
             TiffHeader(t, 60000000);
             t.Put8(7000, 0);
         },
         0},
        {"513 entries",
         [](ByteLayout& t) {
             TiffHeader(t, 8);
             std::vector<TiffEntry> many(513, TiffEntry{300, kShort, 1, 1});
             many[0] = {273, kLong, 1, 1000};
             many[1] = {279, kLong, 1, 5000};
             TiffIfd(t, 8, many);
         },
         0},
        {"no StripByteCounts",
         [](ByteLayout& t) {
             TiffHeader(t, 8);
             TiffIfd(t, 8, {{273, kLong, 1, 1000}, {256, kShort, 1, 64}});
         },
         0},
        {"a maker's text past the device",
         [](ByteLayout& t) {
             TiffHeader(t, 8);
             TiffIfd(t, 8, {{271, kAscii, 20, 40000}, {273, kLong, 1, 100}, {279, kLong, 1, 500}});
         },
         0},
    };
    for (const TifCase& c : cases) {
        for (bool big : {false, true}) {
            ByteLayout t;
            t.bigEndian = big;
            c.build(t);
            if (t.bytes.size() < 7000) t.bytes.resize(7000, 0);
            MemoryDevice dev(PadToSectors(t.bytes));
            const Carved r = CarveAt(dev, {kTif});
            ASSERT_TRUE(r.found) << c.what;
            EXPECT_EQ(r.type, kTif) << c.what;
            EXPECT_EQ(r.size, c.expected) << c.what << (big ? " (MM)" : " (II)");
        }
    }
}

TEST_F(TiffAnalysers, StripSumsAndEndsDoNotWrapAt32Bits)
{
    // Two strips whose counts add up past 2^32: a 32-bit sum would give 16.
    ByteLayout t;
    TiffHeader(t, 8);
    TiffIfd(t, 8, {{273, kLong, 2, 100}, {279, kLong, 2, 108}});
    t.Put32(100, 8), t.Put32(104, 8), t.Put32(108, 0x80000000u), t.Put32(112, 0x80000010u);
    MemoryDevice dev(PadToSectors(t.bytes));
    RawSectorWindow window(&dev, 0);
    EXPECT_EQ(FileTIFAnalyser::WalkFirstIfd(window, false), 0x100000010ull);
}

TEST_F(TiffAnalysers, LongStripArraysAreReadInPiecesAcrossWindows)
{
    // 100,000 strips: the offsets array crosses the first window's end and
    // the counts lie in the next window; the last strip ends farthest.
    const uint32_t strips = 100000;
    ByteLayout t;
    TiffHeader(t, 8);
    TiffIfd(t, 8, {{273, kLong, strips, 500000}, {279, kLong, strips, 1000000}});
    for (uint32_t i = 0; i < strips; ++i) {
        t.Put32(500000 + 4 * i, 2000000 + i);
        t.Put32(1000000 + 4 * i, 1);
    }
    t.Put32(1000000 + 4 * (strips - 1), 7);
    t.bytes.resize(3100000, 0);
    MemoryDevice dev(PadToSectors(t.bytes));
    EXPECT_EQ(CarveAt(dev, {kTif}).size, 2000000u + strips - 1 + 7);

    // An array longer than the maximal file size is not read at all.
    ByteLayout huge;
    TiffHeader(huge, 8);
    TiffIfd(huge, 8, {{273, kLong, 20000000, 100}, {279, kLong, 20000000, 200}});
    huge.bytes.resize(4096, 0);
    MemoryDevice small(PadToSectors(huge.bytes));
    EXPECT_EQ(CarveAt(small, {kTif}).size, 0u);
    uint64_t sectorsRead = 0;
    for (const ReadCall& c : small.Calls()) sectorsRead += c.count;
    EXPECT_LT(sectorsRead, 3000u);
}

// --- The camera-raw objects ---------------------------------------------------

// A little-endian TIFF with one strip (1000 + 5000) and the maker texts given.
std::vector<uint8_t> CameraTiff(const std::string& make, const std::string& model, const std::string& text = "")
{
    ByteLayout t;
    TiffHeader(t, 8);
    std::vector<TiffEntry> entries;
    if (!make.empty()) entries.push_back({271, kAscii, uint32_t(make.size() + 1), 200});
    if (!model.empty()) entries.push_back({272, kAscii, uint32_t(model.size() + 1), 206});
    entries.push_back({273, kLong, 1, 1000});
    entries.push_back({279, kLong, 1, 5000});
    TiffIfd(t, 8, entries);
    t.PutText(200, make);
    t.PutText(206, model);
    t.PutText(300, text);
    t.bytes.resize(7000, 0);
    return PadToSectors(t.bytes);
}

TEST_F(TiffAnalysers, CameraObjectsTypeFilesByTheirMaker)
{
    struct Case {
        const char* make;
        const char* model;
        const char* text;
        int32_t expected;
    };
    const Case cases[] = {
        {"Canon", "Canon EOS 5D", "", kDng},
        {"SONY", "DSC-R1", "", kSr2},
        {"SONY", "DSLR-A100", "", kArw},
        {"", "", "made by SONY", kArw},  // no maker entry, but the text
        {"NIKON", "D70", "", -1},        // another maker keeps the check's type: the object's id
        {"", "", "", kTif},              // no camera named: a plain TIFF
    };
    for (const Case& c : cases) {
        MemoryDevice dev(CameraTiff(c.make, c.model, c.text));
        for (const std::vector<int32_t>& types :
             {std::vector<int32_t>{kDng}, std::vector<int32_t>{kSr2}, std::vector<int32_t>{kTif, kCr2, kDng, kArw, kSr2}}) {
            const Carved r = CarveAt(dev, types);
            ASSERT_TRUE(r.found) << c.make;
            EXPECT_NE(r.analyserType, kTif) << "the camera-raw objects are asked first";
            EXPECT_EQ(r.type, c.expected == -1 ? r.analyserType : c.expected) << c.make << " " << c.model << " " << c.text;
            EXPECT_EQ(r.size, 6000u) << c.make;
        }
    }
}

TEST_F(TiffAnalysers, APlainTiffIsNotTypedByWhatARejectingCheckLeft)
{
    // Sector 0: a bitmap header the bitmap check rejects after writing its
    // type into the pending record; sector 1: a TIFF without a maker.
    std::vector<uint8_t> bytes(kSectorSize, 0);
    memcpy(bytes.data(), "BM", 2);
    bytes[14] = 108;
    const std::vector<uint8_t> tiff = CameraTiff("", "");
    bytes.insert(bytes.end(), tiff.begin(), tiff.end());
    MemoryDevice dev(bytes);
    const Carved r = CarveAt(dev, {kBmp, kDng}, 1);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.type, kTif);
    EXPECT_FALSE(CarveAt(dev, {kBmp, kDng}, 0).found);
}

TEST_F(TiffAnalysers, TheCr2ObjectTypesOnlyCr2Headers)
{
    std::vector<uint8_t> cr2 = CameraTiff("Canon", "");
    ByteLayout t;
    t.bytes = cr2;
    TiffHeader(t, 16);
    TiffIfd(t, 16, {{273, kLong, 1, 1000}, {279, kLong, 1, 5000}});
    t.PutText(8, std::string("CR\x02\0", 4));
    MemoryDevice dev(t.bytes);
    Carved r = CarveAt(dev, {kCr2});
    EXPECT_EQ(r.type, kCr2);
    EXPECT_EQ(r.size, 6000u);
    // The same first five bytes without "CR" 02: taken, but left without a type.
    t.PutText(8, std::string("\0\0\0\0", 4));
    MemoryDevice plain(t.bytes);
    r = CarveAt(plain, {kCr2});
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.type, 0);
    EXPECT_EQ(r.size, 6000u);
}

// The directory walk of the camera-raw objects over a hand-laid file.
uint64_t RawWalk(const std::vector<uint8_t>& bytes, uint64_t* sectorsRead = nullptr)
{
    MemoryDevice dev(PadToSectors(bytes));
    RawByteReader reader(&dev, 0);
    const uint64_t size = TiffFileSize(reader);
    if (sectorsRead) {
        *sectorsRead = 0;
        for (const ReadCall& c : dev.Calls()) *sectorsRead += c.count;
    }
    return size;
}

TEST_F(TiffAnalysers, RawWalkCoversEveryDirectoryWithinItsBounds)
{
    // One directory: the strip's end, or an out-of-line value's.
    ByteLayout t;
    TiffHeader(t, 8);
    TiffIfd(t, 8, {{273, kLong, 1, 1000}, {279, kLong, 1, 5000}, {270, kAscii, 100, 6500}});
    t.bytes.resize(9000, 0);
    EXPECT_EQ(RawWalk(t.bytes), 6600u);

    // A strip list of SHORT values fails the walk.
    ByteLayout s;
    TiffHeader(s, 8);
    TiffIfd(s, 8, {{273, kShort, 3, 100}, {279, kShort, 3, 106}});
    s.bytes.resize(9000, 0);
    EXPECT_EQ(RawWalk(s.bytes), kTiffWalkFailed);

    // A count of 1000: the 8192 bytes read hold 682 entries; entry 700 is
    // never looked at.
    ByteLayout m;
    TiffHeader(m, 8);
    std::vector<TiffEntry> many(1000, TiffEntry{300, kShort, 1, 1});
    many[0] = {273, kLong, 1, 1000};
    many[1] = {279, kLong, 1, 5000};
    many[700] = {270, kAscii, 100, 900000};
    TiffIfd(m, 8, many);
    m.bytes.resize(20000, 0);
    EXPECT_EQ(RawWalk(m.bytes), 6000u);

    // The lists' ends in 64 bits.
    ByteLayout w;
    TiffHeader(w, 8);
    TiffIfd(w, 8, {{273, kLong, 2, 100}, {279, kLong, 2, 108}});
    w.Put32(100, 0xFFFFFFF0u), w.Put32(104, 8), w.Put32(108, 0x100), w.Put32(112, 8);
    w.bytes.resize(9000, 0);
    EXPECT_EQ(RawWalk(w.bytes), 0x1000000F0ull);
}

// A chain of `length` directories after IFD0 (each 100 bytes apart, the
// k-th with a strip ending at 20,000 + k), or sub-directories nested
// `length` deep.
std::vector<uint8_t> Nested(int length, bool chain)
{
    ByteLayout t;
    TiffHeader(t, 8);
    for (int k = 0; k <= length; ++k) {
        const uint32_t at = 8 + 100 * k, next = 8 + 100 * (k + 1);
        std::vector<TiffEntry> e = {{273, kLong, 1, 20000}, {279, kLong, 1, uint32_t(k)}};
        if (!chain && k < length) e.push_back({330, kLong, 1, next});
        TiffIfd(t, at, e, chain && k < length ? next : 0);
    }
    t.bytes.resize(30000, 0);
    return t.bytes;
}

TEST_F(TiffAnalysers, RawWalkDepthAndChainsAreBounded)
{
    EXPECT_EQ(RawWalk(Nested(4, false)), 20004u);           // IFD0 and four levels below
    EXPECT_EQ(RawWalk(Nested(5, false)), kTiffWalkFailed);  // five levels below: fails
    EXPECT_EQ(RawWalk(Nested(16, true)), 20016u);           // sixteen next directories
    EXPECT_EQ(RawWalk(Nested(17, true)), 20016u);           // the seventeenth is not walked
}

TEST_F(TiffAnalysers, RawWalkReadsEachDirectoryOnceAndWithinABudget)
{
    // Sub-directories and the next directory all point back at IFD0: each
    // revisit adds nothing and the walk ends at once.
    ByteLayout self;
    TiffHeader(self, 8);
    TiffIfd(self, 8, {{273, kLong, 1, 1000}, {279, kLong, 1, 5000}, {330, kLong, 32, 100}}, 8);
    for (int i = 0; i < 32; ++i) self.Put32(100 + 4 * i, 8);
    self.bytes.resize(9000, 0);
    uint64_t sectorsRead = 0;
    EXPECT_EQ(RawWalk(self.bytes, &sectorsRead), 6000u);
    EXPECT_LT(sectorsRead, 100u);

    // A tree of distinct directories: 32 under IFD0, 32 under each of those,
    // and 2048 leaves shared among the third level. It needs more reads than
    // a file may take, so it gets no size; with 512 leaves it fits.
    for (uint32_t leaves : {2048u, 512u}) {
        ByteLayout t;
        TiffHeader(t, 8);
        const uint32_t level1 = 1000, level2 = 10000, leafArea = 400000;
        auto subDirectory = [&](uint32_t at, uint32_t listAt, std::function<uint32_t(int)> child) {
            TiffIfd(t, at, {{330, kLong, 32, listAt}});
            for (int i = 0; i < 32; ++i) t.Put32(listAt + 4 * i, child(i));
        };
        subDirectory(8, 200, [&](int i) { return level1 + 200 * i; });
        for (uint32_t a = 0; a < 32; ++a)
            subDirectory(level1 + 200 * a, level1 + 200 * a + 20,
                         [&](int i) { return level2 + 200 * (32 * a + i); });
        for (uint32_t b = 0; b < 1024; ++b)
            subDirectory(level2 + 200 * b, level2 + 200 * b + 20,
                         [&](int i) { return leafArea + 20 * ((2 * b + i) % leaves); });
        for (uint32_t l = 0; l < leaves; ++l) TiffIfd(t, leafArea + 20 * l, {{279, kLong, 1, 1}});
        t.bytes.resize(leafArea + 20 * leaves + 8192, 0);
        const uint64_t size = RawWalk(t.bytes);
        if (leaves == 2048) {
            EXPECT_EQ(size, kTiffWalkFailed);
        } else {
            EXPECT_NE(size, kTiffWalkFailed);
        }
    }
}

TEST_F(TiffAnalysers, FindTagAnswersOffsetsAndStaysInsideTheBuffer)
{
    ByteLayout t;
    TiffHeader(t, 8);
    TiffIfd(t, 8, {{256, kShort, 1, 64}, {34665, kLong, 1, 100}, {271, kAscii, 6, 0x7FFFFFF0u}}, 200);
    TiffIfd(t, 100, {{33434, kRational, 1, 300}});
    TiffIfd(t, 200, {{513, kLong, 1, 4000}});
    t.bytes.resize(512, 0);
    const uint8_t* b = t.bytes.data();
    EXPECT_EQ(TiffFindTag(b, 512, 271), 0x7FFFFFF0u);  // an offset far outside: the caller checks it
    EXPECT_EQ(TiffFindTag(b, 512, 33434), 300u);       // in the Exif directory
    EXPECT_EQ(TiffFindTag(b, 512, 513), 4000u);        // in IFD1
    EXPECT_EQ(TiffFindTag(b, 512, 999), kTiffTagNotFound);
    // Entries past the buffer's end are not walked; nor is IFD1 behind them.
    EXPECT_EQ(TiffFindTag(b, 8 + 2 + 12 + 6, 34665), kTiffTagNotFound);
    EXPECT_EQ(TiffFindTag(b, 40, 271), kTiffTagNotFound);
    EXPECT_EQ(TiffFindTag(b, 7, 256), kTiffTagNotFound);
    t.Put32(4, 0xFFFFFFF0u);  // IFD0 outside: nothing, and no pointer is formed
    EXPECT_EQ(TiffFindTag(b, 512, 256), kTiffTagNotFound);

    const uint8_t text[] = "xxSONYxSONx";
    EXPECT_EQ(FindText(text, 11, "SONY"), text + 2);
    EXPECT_EQ(FindText(text, 5, "SONY"), nullptr);
    EXPECT_EQ(FindText(text, 11, ""), nullptr);
    EXPECT_EQ(FindText(text, 0, "S"), nullptr);
}

}  // namespace
