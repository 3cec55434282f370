#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/model/DataRunList.h"
#include "engine/recover/CompressedData.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/ntfs/NtfsTestSupport.h"
#include "tests/engine/recover/RecoverTestSupport.h"

using namespace recovertest;

namespace {

struct Piece {
    int64_t start;
    int32_t count;
    int32_t kind;
    bool operator==(const Piece& o) const { return start == o.start && count == o.count && kind == o.kind; }
};

std::vector<Piece> Split(std::initializer_list<DataRun> runs, uint64_t limit = UINT64_MAX)
{
    IDataRunList list;
    for (const DataRun& r : runs) list.AppendRunCopy(r);
    RecoverContext context;
    std::vector<CompressionUnitPiece> pieces;
    EXPECT_EQ(1, SplitRunsIntoCompressionUnits(context, &list, pieces, limit));
    std::vector<Piece> out;
    for (const CompressionUnitPiece& p : pieces) out.push_back({p.start, p.count, p.kind});
    return out;
}

std::string Show(const std::vector<Piece>& pieces)
{
    std::string s;
    for (const Piece& p : pieces)
        s += "{" + std::to_string(p.start) + "," + std::to_string(p.count) + "," + std::to_string(p.kind) + "}";
    return s;
}

// The output of a chunk decoded from exactly `bytes` (anything read past
// them shows under the sanitizers).
std::vector<uint8_t> Decode(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> in(bytes);
    std::vector<uint8_t> out(kLznt1ChunkBytes);
    const uint32_t n = DecompressLznt1Chunk(in.data(), in.size(), out.data());
    EXPECT_LE(n, kLznt1ChunkBytes);
    out.resize(n);
    return out;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> Recover(MemoryDevice& device, int32_t spc, std::initializer_list<DataRun> runs, uint64_t size,
                             int* result = nullptr)
{
    IDataRunList list;
    for (const DataRun& r : runs) list.AppendRunCopy(r);
    RecoverContext context;
    context.device = &device;
    context.sectorsPerCluster = spc;
    RecoverOutput sink(nullptr, RecoverOutput::kModeMemory, uint32_t(size));
    const int r = RecoverCompressedData(sink, &list, context, size);
    if (result) *result = r;
    const uint32_t used = sink.GetUsed();
    std::unique_ptr<uint8_t[]> b = sink.TakeOutputBuffer();
    return std::vector<uint8_t>(b.get(), b.get() + used);
}

void Place(MemoryDevice& device, uint64_t sector, const std::vector<uint8_t>& bytes)
{
    memcpy(&device.bytes[sector * kSectorSize], bytes.data(), bytes.size());
}

}  // namespace

TEST(CompressionUnits, RunsAreCutIntoUnitPieces)
{
    struct Case {
        std::vector<Piece> (*split)();
        std::vector<Piece> expected;
    } cases[] = {
        {[] { return Split({{100, 16}}); }, {{100, 16, kPiecePlain}}},
        {[] { return Split({{100, 5}, {-1, 11}}); }, {{100, 5, kPieceCompressed}, {-1, 11, kPieceCompressed}}},
        {[] { return Split({{-1, 32}}); }, {{-1, 16, kPieceSparse}, {-1, 16, kPieceSparse}}},
        // A last unit of data only, shorter than 16 clusters, holds
        // compressed chunks like one with a sparse tail.
        {[] { return Split({{100, 20}}); }, {{100, 16, kPiecePlain}, {116, 4, kPieceCompressed}}},
        {[] { return Split({{100, 5}, {-1, 27}}); },
         {{100, 5, kPieceCompressed}, {-1, 11, kPieceCompressed}, {-1, 16, kPieceSparse}}},
        // Data pieces of one unit from several runs.
        {[] { return Split({{100, 2}, {200, 3}, {-1, 11}}); },
         {{100, 2, kPieceCompressed}, {200, 3, kPieceCompressed}, {-1, 11, kPieceCompressed}}},
        // A last unit that ends sparse after data is compressed; one of
        // zeros only is sparse.
        {[] { return Split({{100, 16}, {200, 1}, {-1, 2}}); },
         {{100, 16, kPiecePlain}, {200, 1, kPieceCompressed}, {-1, 2, kPieceCompressed}}},
        {[] { return Split({{-1, 49}}); },
         {{-1, 16, kPieceSparse}, {-1, 16, kPieceSparse}, {-1, 16, kPieceSparse}, {-1, 1, kPieceSparse}}},
        // Clusters past what the size needs are not cut up.
        {[] { return Split({{100, 1000000000000ull}}, 20); },
         {{100, 16, kPiecePlain}, {116, 16, kPiecePlain}}},
    };
    for (const Case& c : cases) {
        const std::vector<Piece> got = c.split();
        EXPECT_EQ(Show(c.expected), Show(got));
    }
}

TEST(CompressionUnits, CancelWhileSplittingGivesNoPiecesAndFailsTheFile)
{
    IDataRunList list;
    list.AppendRun(100, 5);
    list.AppendRun(-1, 11);
    RecordingCallback callback;
    callback.cancelOn = [](const std::string& slot) { return slot == "CheckCancel"; };
    RecoverContext context;
    context.callback = &callback;
    std::vector<CompressionUnitPiece> pieces = {{1, 1, 0}};
    EXPECT_EQ(0, SplitRunsIntoCompressionUnits(context, &list, pieces));
    EXPECT_TRUE(pieces.empty());
    RecoverOutput sink(nullptr, RecoverOutput::kModeMemory, 100);
    EXPECT_EQ(kRecoverFailed, RecoverCompressedData(sink, &list, context, 100));
}

TEST(Lznt1, ChunksDecodeAsTheirHeadersSay)
{
    // Stored: header 0x3FFF and 4096 bytes as they are.
    std::vector<uint8_t> stored = {0xFF, 0x3F};
    for (int i = 0; i < 4096; ++i) stored.push_back(uint8_t(i * 7));
    EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 2, stored.end()), Decode(stored));

    // Five literals, then a token at position 5 (12 length bits):
    // displacement 5, length 10.
    EXPECT_EQ(Bytes("abcdeabcdeabcde"), Decode({0x07, 0xB0, 0x20, 'a', 'b', 'c', 'd', 'e', 0x07, 0x40}));

    // Seventeen literals, then a token at position 17 (11 length bits):
    // 0x8011 is displacement 17, length 20 (with 12 bits it would be
    // displacement 9).
    std::vector<uint8_t> chunk = {0, 0, 0x00};
    for (int i = 0; i < 8; ++i) chunk.push_back(uint8_t('A' + i));
    chunk.push_back(0x00);
    for (int i = 8; i < 16; ++i) chunk.push_back(uint8_t('A' + i));
    chunk.push_back(0x02);
    chunk.push_back('Q');
    chunk.push_back(0x11);
    chunk.push_back(0x80);
    chunk[0] = uint8_t(chunk.size() - 3);
    chunk[1] = 0xB0;
    const std::string alphabet = "ABCDEFGHIJKLMNOPQ";
    EXPECT_EQ(Bytes(alphabet + alphabet.substr(0, 17) + "ABC"), Decode(chunk));
}

TEST(Lznt1, DamagedChunksStayInsideTheirBuffers)
{
    // A declared size far past the bytes there: decoding stops at them.
    EXPECT_EQ(Bytes("abc"), Decode({0xFF, 0xBF, 0x00, 'a', 'b', 'c'}));
    EXPECT_EQ(Bytes("xy"), Decode({0xFF, 0x3F, 'x', 'y'}));
    // A copy from before the chunk's start gives zeros.
    EXPECT_EQ(std::vector<uint8_t>(5, 0), Decode({0x04, 0xB0, 0x01, 0x02, 0x70}));
    // A token that would produce 4098 bytes is cut at 4096.
    EXPECT_EQ(std::vector<uint8_t>(kLznt1ChunkBytes, 'z'), Decode({0x03, 0xB0, 0x02, 'z', 0xFF, 0x0F}));
    // Too short to hold a chunk.
    EXPECT_TRUE(Decode({0x01, 0xB0}).empty());
}

TEST(CompressedCopy, UnitsKeepTheirPlaceAndTheFileItsSize)
{
    // Clusters of one sector: a unit is 8 KiB, two chunks.
    MemoryDevice device(200);
    // Unit 0: one chunk of 100 bytes, then the stream ends; unit 1 stored
    // at sectors 20..35.
    // 'rep', then a token at position 3 (12 length bits) copying 97 bytes
    // from 3 back: 100 bytes in all.
    const std::vector<uint8_t> chunk = {0x05, 0xB0, 0x08, 'r', 'e', 'p', uint8_t(97 - 3), 0x20};
    Place(device, 10, std::vector<uint8_t>(512, 0));
    Place(device, 10, chunk);
    std::string expectedText;
    while (expectedText.size() < 100) expectedText += "rep";
    expectedText.resize(100);
    std::vector<uint8_t> expected = Bytes(expectedText);
    expected.resize(8192, 0);
    const std::vector<uint8_t> unit1(device.bytes.begin() + 20 * 512, device.bytes.begin() + 36 * 512);
    expected.insert(expected.end(), unit1.begin(), unit1.end());
    int result = -1;
    EXPECT_EQ(expected, Recover(device, 1, {{10, 1}, {-1, 15}, {20, 16}}, 16384, &result));
    EXPECT_EQ(kRecoverOk, result);

    // A compressed unit whose first word is 0 is written as read, cut at
    // the size.
    Place(device, 40, std::vector<uint8_t>(2, 0));
    std::vector<uint8_t> raw(device.bytes.begin() + 40 * 512, device.bytes.begin() + 40 * 512 + 600);
    EXPECT_EQ(raw, Recover(device, 1, {{40, 2}, {-1, 14}}, 600));

    // A unit that begins sparse in a damaged list is zeros, never read at
    // cluster -1.
    device.ClearCalls();
    std::vector<uint8_t> zerosThenData(5 * 512, 0);
    zerosThenData.insert(zerosThenData.end(), device.bytes.begin() + 60 * 512, device.bytes.begin() + 71 * 512);
    EXPECT_EQ(zerosThenData, Recover(device, 1, {{-1, 5}, {60, 11}}, 16 * 512));
    ASSERT_EQ(1u, device.Calls().size());
    EXPECT_EQ(60u, device.Calls()[0].first);
}

TEST(CompressedCopy, FailuresFailTheFile)
{
    MemoryDevice device(64);
    int result = -1;
    // Data past the device's end.
    Recover(device, 1, {{60, 16}}, 8192, &result);
    EXPECT_EQ(kRecoverFailed, result);
    Recover(device, 1, {{60, 5}, {-1, 11}}, 8192, &result);
    EXPECT_EQ(kRecoverFailed, result);
    // Clusters of more than 8 sectors.
    Recover(device, 16, {{0, 1}, {-1, 15}}, 100, &result);
    EXPECT_EQ(kRecoverFailed, result);
    // A sink that takes less than the file.
    IDataRunList list;
    list.AppendRun(0, 16);
    RecoverContext context;
    context.device = &device;
    RecoverOutput small(nullptr, RecoverOutput::kModeMemory, 4000);
    EXPECT_EQ(kRecoverFailed, RecoverCompressedData(small, &list, context, 8192));
}

// The compressed files of the rich volume, from their runs as istat lists
// them, equal the files that were copied onto it.
TEST(CompressedCopy, RichVolumeFilesComeBackWhole)
{
    using namespace ntfstest;
    MemoryDevice device(Fixture("ntfs-rich.img"));
    ASSERT_GT(device.bytes.size(), 0u);
    const std::map<uint64_t, IstatRecord> records = ReadIstatRecords("ntfs-rich.istat");
    const std::map<uint64_t, std::set<std::string>> names = ReadFlsNames("ntfs-rich.fls");
    int checked = 0;
    for (const char* name : {"log.txt", "random.bin", "zeros.bin", "mixed.bin"}) {
        SCOPED_TRACE(name);
        uint64_t number = 0;
        for (const auto& n : names)
            if (n.second.count(name)) number = n.first;
        ASSERT_NE(0u, number);
        const IstatRecord& r = records.at(number);
        ASSERT_TRUE(r.dataCompressed);
        IDataRunList list;
        for (const DataRun& run : r.runs) list.AppendRunCopy(run);
        RecoverContext context;
        context.device = &device;
        context.sectorsPerCluster = 8;
        RecoverOutput sink(nullptr, RecoverOutput::kModeMemory, uint32_t(r.dataSize));
        ASSERT_EQ(kRecoverOk, RecoverCompressedData(sink, &list, context, r.dataSize));
        ASSERT_EQ(r.dataSize, sink.GetUsed());
        std::unique_ptr<uint8_t[]> b = sink.TakeOutputBuffer();
        const std::vector<uint8_t> original = Fixture(std::string("ntfs-rich/Packed/") + name);
        ASSERT_EQ(original.size(), r.dataSize);
        EXPECT_TRUE(std::equal(original.begin(), original.end(), b.get()));
        ++checked;
    }
    EXPECT_EQ(4, checked);
}
