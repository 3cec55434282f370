// The deflate encoder against zlib's inflate: a table of inputs at every
// level, the block kind each kind of input gets, and the failures of the
// source, the sink and the level.
#include <gtest/gtest.h>

#include "report/zip/Crc32.h"
#include "report/zip/Deflate.h"
#include "tests/common/ZipTestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ziptest::MemorySink;
using ziptest::MemorySource;
using ziptest::RandomBytes;
using ziptest::Text;

// Everything one Deflate call yields. error stays null on success, stream holds the bytes the sink
// received, and blocks counts the blocks written by kind.
struct Result {
    bool ok;
    const char* error;
    std::vector<uint8_t> stream;
    DeflateEncoder::BlockCounts blocks;
};

// piece caps how many bytes each source read returns; SIZE_MAX hands over the whole input in one
// read. The encoder's byte counters are checked against the input size and the sink's contents.
Result Deflate(const std::vector<uint8_t>& input, int level, size_t piece = SIZE_MAX)
{
    MemorySource source(input, piece);
    MemorySink sink;
    DeflateEncoder encoder(level);
    bool ok = encoder.Compress(source, sink);
    EXPECT_EQ(input.size(), encoder.BytesIn());
    EXPECT_EQ(sink.bytes.size(), encoder.BytesOut());
    return {ok, encoder.Error(), sink.bytes, encoder.Blocks()};
}

TEST(Deflate, ZlibInflatesWhatEveryLevelWrites)
{
    std::vector<uint8_t> far = RandomBytes(5003, 7);
    // The last 3 bytes copy the first 3, so the only match is at distance 5000.
    memcpy(far.data() + 5000, far.data(), 3);  // a 3-byte repeat 5000 back
    std::vector<uint8_t> mixed = Text(40000, 3);
    std::vector<uint8_t> noise = RandomBytes(30000, 4);
    mixed.insert(mixed.end(), noise.begin(), noise.end());
    // Text first, then 30000 random bytes, then 70000 zeros.
    mixed.insert(mixed.end(), 70000, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"one byte", {'x'}},
        {"run of 258", std::vector<uint8_t>(258, 'a')},
        {"run of 259", std::vector<uint8_t>(259, 'a')},
        {"3-byte repeat 5000 back", far},
        // Literals only: the symbol buffer fills at 32767, and the window
        // slides at 65274.
        {"32767 literals", RandomBytes(32767, 1)},
        {"32768 literals", RandomBytes(32768, 1)},
        {"65274 bytes", RandomBytes(65274, 2)},
        {"65275 bytes of text", Text(65275, 2)},
        {"random", RandomBytes(150000, 5)},
        {"text", Text(150000, 6)},
        {"text, noise and zeros", mixed},
    };
    // 12 inputs × 8 levels × 2 read sizes make 192 runs. With 4093-byte reads, a 150000-byte input
    // arrives as 36 full reads and one of 2652.
    for (const Case& c : cases)
        for (int level = 1; level <= 8; ++level)
            for (size_t piece : {SIZE_MAX, size_t(4093)}) {
                SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level) +
                             (piece == SIZE_MAX ? "" : ", small reads"));
                Result r = Deflate(c.bytes, level, piece);
                EXPECT_TRUE(r.ok);
                EXPECT_EQ(nullptr, r.error) << r.error;
                std::vector<uint8_t> back;
                // InflateRaw reads a bare deflate stream with no zlib header or trailer.
                ASSERT_TRUE(ziptest::InflateRaw(r.stream.data(), r.stream.size(), &back));
                ASSERT_TRUE(back == c.bytes) << back.size() << " bytes came back of " << c.bytes.size();
            }
}

TEST(Deflate, EachInputGetsItsCheapestBlocks)
{
    // Nothing at all: one empty static block, final and byte-aligned.
    Result empty = Deflate({}, 8);
    EXPECT_EQ((std::vector<uint8_t>{0x03, 0x00}), empty.stream);

    // Random bytes do not compress: stored blocks only, a few bytes larger.
    std::vector<uint8_t> random = RandomBytes(200000, 9);
    Result r = Deflate(random, 8);
    EXPECT_GT(r.blocks.stored, 0u);
    EXPECT_EQ(0u, r.blocks.fixed + r.blocks.dynamic);
    // At most 0.1 % overhead: 200000 input bytes may produce at most 200200 output bytes.
    EXPECT_LE(r.stream.size(), random.size() + random.size() / 1000);

    // A short repetitive text is not worth trees of its own.
    std::string shortText = "abcabcabcabcabc, abcabcabcabc";
    r = Deflate(std::vector<uint8_t>(shortText.begin(), shortText.end()), 8);
    EXPECT_EQ(1u, r.blocks.fixed);
    EXPECT_EQ(0u, r.blocks.stored + r.blocks.dynamic);

    // A long text is.
    std::vector<uint8_t> text = Text(100000, 10);
    r = Deflate(text, 8);
    EXPECT_GT(r.blocks.dynamic, 0u);
    EXPECT_EQ(0u, r.blocks.stored);
    // 100000 text bytes must pack below 33333 bytes.
    EXPECT_LT(r.stream.size(), text.size() / 3);
}

TEST(Deflate, FailuresOfTheSourceTheSinkAndTheLevel)
{
    std::vector<uint8_t> text = Text(200000, 11);

    // A source made to fail partway through the 200000 bytes; the encoder must report failure.
    MemorySource failingSource(text, SIZE_MAX, 100000);
    MemorySink sink;
    DeflateEncoder encoder(8);
    EXPECT_FALSE(encoder.Compress(failingSource, sink));

    // Refuses every write and counts how many it was offered.
    struct FullSink : DeflateSink {
        bool Write(const uint8_t*, size_t) override
        {
            ++calls;
            return false;
        }
        int calls = 0;
    } fullSink;
    MemorySource source(text);
    // The same encoder, after its failed run, must also fail on the refusing sink.
    EXPECT_FALSE(encoder.Compress(source, fullSink));
    EXPECT_EQ(1, fullSink.calls) << "the encoder stops at the first refusal";

    // Levels just outside 1..8, the range the first test runs.
    for (int level : {0, 9}) {
        Result r = Deflate(text, level);
        EXPECT_FALSE(r.ok) << level;
        ASSERT_NE(nullptr, r.error) << level;
        EXPECT_STREQ("bad pack level", r.error);
    }
}

TEST(Crc32, MatchesZlibInOneGoAndInPieces)
{
    std::vector<uint8_t> bytes = RandomBytes(100003, 12);
    // zlib's crc32 is seeded with its own start value, crc32(0, Z_NULL, 0).
    uLong expected = crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size()));
    EXPECT_EQ(expected, Crc32Update(0, bytes.data(), bytes.size()));
    uint32_t pieces = 0;
    // 100003 bytes in steps of 777 take 129 calls: 128 full pieces and one of 547.
    for (size_t at = 0; at < bytes.size(); at += 777)
        pieces = Crc32Update(pieces, bytes.data() + at, std::min<size_t>(777, bytes.size() - at));
    EXPECT_EQ(expected, pieces);
    // Empty input returns the start value unchanged.
    EXPECT_EQ(0u, Crc32Update(0, nullptr, 0));
    EXPECT_EQ(0xCBF43926u, Crc32Update(0, "123456789", 9));
}

}  // namespace
