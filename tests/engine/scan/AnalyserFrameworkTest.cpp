// The analyser registry and factory, the pattern table's order, and the two
// readers through which analysers read the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "engine/scan/AnalyserRegistry.h"
#include "engine/scan/RawByteReader.h"
#include "engine/scan/RawSearchController.h"
#include "engine/scan/RawSectorWindow.h"
#include "tests/common/TestPaths.h"
#include "tests/engine/scan/ScanTestSupport.h"

namespace {

using K = AnalyserKind;

// Collects each registered analyser's type id in registry order. The tests compare whole vectors,
// so both the order and any repeats count.
std::vector<int32_t> TypeIds(const AnalyserRegistry& r)
{
    std::vector<int32_t> ids;
    for (const IRawFileAnalyser* a : r.Analysers()) ids.push_back(a->GetTypeId());
    return ids;
}

TEST(AnalyserRegistry, BuildsTheImplementedAnalysersOfTheSelectedTypes)
{
    AnalyserRegistry r;
    r.Rebuild({27, 32, 46, 32, 14, 0, 85, -1});  // GIF, JPG, PNG, JPG again, ids without an analyser
    // The repeated 32 adds nothing, and 14, 0, 85 and -1 make no analyser. The three that are left
    // keep the order in which they were first selected.
    EXPECT_EQ(TypeIds(r), (std::vector<int32_t>{27, 32, 46}));
    // An empty selection leaves the registry with no analysers.
    r.Rebuild({});
    EXPECT_TRUE(r.IsEmpty());
    // AddSelected keeps what the registry already holds. The second call adds only 32, because an
    // analyser for 46 is already there.
    r.AddSelected({46});
    r.AddSelected({46, 32});
    EXPECT_EQ(TypeIds(r), (std::vector<int32_t>{46, 32}));
}

TEST(AnalyserRegistry, CoverageFollowsTheAnalysersTypeIds)
{
    // Analysers whose formats come later stand in as scripted ones.
    AnalyserRegistry r;
    r.Append(new ScriptedAnalyser(K::kOgg, 74));
    // 75 and 76 are covered by the Ogg analyser that carries 74, so neither call creates anything
    // and the size stays at 1.
    r.CreateAnalyserForType(75);
    r.CreateAnalyserForType(76);
    EXPECT_EQ(r.Size(), 1u);
    r.Append(new ScriptedAnalyser(K::kOLE, 43));
    // With the compound-file analyser carrying 43 in place, every id in this list counts as
    // covered.
    for (int32_t id : {2, 20, 34, 38, 42, 43, 47, 48, 52, 56, 61, 63, 64, 66})
        EXPECT_TRUE(r.IsTypeCoveredByRegistry(id)) << id;
    // 18 is not covered by any analyser appended so far.
    EXPECT_FALSE(r.IsTypeCoveredByRegistry(18));
    r.Append(new ScriptedAnalyser(K::kPDF, 45));
    EXPECT_TRUE(r.IsTypeCoveredByRegistry(4));
    r.Append(new ScriptedAnalyser(K::kMKV, 77));
    // The analyser carrying 77 covers 79 but not 80.
    EXPECT_TRUE(r.IsTypeCoveredByRegistry(79));
    EXPECT_FALSE(r.IsTypeCoveredByRegistry(80));
    // A RIFF analyser (54) covers only 54: every other RIFF id makes its own.
    r.Append(new ScriptedAnalyser(K::kRIFF, 54));
    EXPECT_FALSE(r.IsTypeCoveredByRegistry(62));
}

TEST(AnalyserRegistry, ACoveredIdStillGetsTheAnalyserThatCarriesIt)
{
    // MAX first makes the compound-file analyser, which covers DOC; DOC
    // then adds the early word-processor analyser and nothing else.
    AnalyserRegistry r;
    r.AddSelected({34, 20, 20, 66});
    EXPECT_EQ(TypeIds(r), (std::vector<int32_t>{43, 20}));
    // Reversing the order gives the same list. 20 makes 43 and then 20, and after that 34 is
    // already covered.
    r.Rebuild({20, 34});
    EXPECT_EQ(TypeIds(r), (std::vector<int32_t>{43, 20}));
    // Other covered ids make nothing more; each RIFF id makes its own.
    r.Rebuild({74, 75, 76, 77, 78, 7, 62});
    // 74 and 77 each make their own analyser. 75, 76 and 78 are covered by those two. 7 and 62
    // each add a separate analyser carrying 54, which is why 54 appears twice.
    EXPECT_EQ(TypeIds(r), (std::vector<int32_t>{74, 77, 54, 54}));
}

TEST(AnalyserFactory, TableMapsIdsToAnalyserClasses)
{
    // One expected factory result: the (class, type id) pairs AnalysersForType returns for `id`,
    // in the order they are returned. An empty list means the id has no analyser.
    struct Row {
        int32_t id;
        std::vector<std::pair<K, int32_t>> made;
    };
    // A made analyser can carry an id other than the one asked for: 34 and 2 give 43, and 62 and 7
    // give 54. 30 makes two classes that both carry 30.
    const Row rows[] = {
        {20, {{K::kOLE, 43}, {K::kLowDoc, 20}}},
        {34, {{K::kOLE, 43}}},
        {2, {{K::kOLE, 43}}},
        {30, {{K::kHTM, 30}, {K::kUnicodeHTM, 30}}},
        {62, {{K::kRIFF, 54}}},
        {7, {{K::kRIFF, 54}}},
        {71, {{K::kTiffFiles, 71}}},
        {75, {{K::kOgg, 74}}},
        {4, {{K::kPDF, 45}}},
        {32, {{K::kJPG, 32}}},
        {14, {}},
        {65, {}},
        {85, {}},
        {0, {}},
    };
    for (const Row& row : rows) {
        const std::vector<AnalyserMade> made = AnalysersForType(row.id);
        // The sizes are checked with ASSERT so that the index loop below cannot run past either
        // vector.
        ASSERT_EQ(made.size(), row.made.size()) << row.id;
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i].kind, row.made[i].first) << row.id;
            EXPECT_EQ(made[i].typeId, row.made[i].second) << row.id;
        }
    }
}

// Each class has one descriptor; what the factory makes carries the type id
// the descriptor names and registers exactly the descriptor's rows.
TEST(AnalyserFactory, ImplementedClassesAgreeWithTheirDescriptors)
{
    std::set<int> kinds;
    for (const AnalyserDescriptor& d : AnalyserDescriptors()) {
        // insert returns false in .second when the kind is already in the set, which flags a
        // second descriptor for the same class.
        EXPECT_TRUE(kinds.insert(int(d.kind)).second) << "two descriptors of class " << int(d.kind);
        // DescriptorOf must return the very table element, compared by address, not an equal copy.
        EXPECT_EQ(&DescriptorOf(d.kind), &d);
        // Descriptors without a create function are skipped: no instance can be checked for them.
        if (!d.create) continue;
        for (int32_t id : d.madeFor) {
            // A descriptor whose typeId is kTypeIdOfSelection gives its analyser the id it was
            // made for. Any other descriptor fixes the id.
            const int32_t expectedId = d.typeId == kTypeIdOfSelection ? id : d.typeId;
            std::unique_ptr<IRawFileAnalyser> a(CreateAnalyser(d.kind, expectedId));
            ASSERT_NE(a, nullptr) << int(d.kind);
            EXPECT_EQ(a->GetTypeId(), expectedId) << int(d.kind);
            std::vector<SignatureEntry> got;
            a->RegisterSignatures(got);
            // Both lists keep their order: `rows` follows the pattern table, and `registered`
            // follows RegisterSignatures. The two must match row for row, not just as sets.
            std::vector<std::string> rows, registered;
            for (const SignaturePattern& p : SignaturePatterns())
                if (p.kind == d.kind && p.typeId == expectedId) rows.emplace_back(p.bytes, p.length);
            for (const SignatureEntry& e : got) {
                registered.emplace_back(e.pattern.begin(), e.pattern.end());
                // Every entry must point back at the analyser that registered it.
                EXPECT_EQ(e.analyser, a.get());
            }
            EXPECT_EQ(registered, rows) << int(d.kind) << " made for " << id;
        }
    }
    // Together with the uniqueness check above, this means each of the kCount classes has exactly
    // one descriptor.
    EXPECT_EQ(kinds.size(), size_t(AnalyserKind::kCount));
}

// With every analyser class registered, the main list is ordered by key,
// longer patterns first; rows of one key and length in any order.
TEST(SignatureList, EveryPatternSortsByKeyThenLongerFirst)
{
    SettingsGuard guard;
    // The test fills the process-wide registry, which the controller below reads. Clear removes
    // whatever earlier tests left in it.
    AnalyserRegistry& reg = GetAnalyserRegistry();
    reg.Clear();
    std::set<std::pair<int, int32_t>> seen;
    // One scripted analyser is appended for each distinct (class, type id) pair in the pattern
    // table. This way every class and id the table names is present once.
    for (const SignaturePattern& p : SignaturePatterns())
        if (seen.insert({int(p.kind), p.typeId}).second) reg.Append(new ScriptedAnalyser(p.kind, p.typeId));
    CRAWSearchController raw;
    raw.BuildSignatureLists();

    // A run of consecutive list entries that share a key and a length. The kinds are a multiset
    // because entries within a run may come in any order.
    struct Row {
        uint16_t key;
        size_t length;
        std::multiset<int> kinds;
    };
    auto k = [](K kind) { return int(kind); };
    // Keys rise from row to row, and within one key the longer patterns come first. For example,
    // 0x4949 gives runs of length 5, then 4, then 2.
    const std::vector<Row> expected = {
        {0x0000, 4, {k(K::kICO), k(K::kICO)}},
        {0x0000, 2, {k(K::k3GP), k(K::kMOV), k(K::kMP4)}},
        {0x0001, 2, {k(K::kEMF)}},
        {0x0100, 20, {k(K::kMDB)}},
        {0x011C, 16, {k(K::kFH11)}},
        {0x2020, 27, {k(K::kDXF)}},
        {0x2123, 6, {k(K::kAMR)}},
        {0x213C, 2, {k(K::kHTM)}},
        {0x2630, 16, {k(K::kASF)}},
        {0x4221, 4, {k(K::kPST)}},
        {0x4238, 4, {k(K::kPSD)}},
        {0x4341, 8, {k(K::kDWG), k(K::kDWG), k(K::kDWG), k(K::kDWG), k(K::kDWG), k(K::kDWG)}},
        {0x4449, 3, {k(K::kMP3)}},
        {0x4453, 4, {k(K::kDPX)}},
        {0x451A, 4, {k(K::kMKV)}},
        {0x483C, 6, {k(K::kHTM)}},
        {0x4947, 6, {k(K::kGIF), k(K::kGIF)}},
        {0x4949, 5, {k(K::kTiffFiles)}},
        {0x4949, 4, {k(K::kTIF), k(K::kTiffFiles), k(K::kTiffFiles), k(K::kTiffFiles)}},
        {0x4949, 2, {k(K::kCRW)}},
        {0x4952, 4, {k(K::kRIFF)}},
        {0x4B50, 4, {k(K::kZIP)}},
        {0x4C46, 8, {k(K::kFLP)}},
        {0x4C46, 4, {k(K::kFLV)}},
        {0x4C4D, 4, {k(K::kMLV)}},
        {0x4D42, 2, {k(K::kBMP)}},
        {0x4D4A, 8, {k(K::kDBX)}},
        {0x4D4D, 4, {k(K::kTIF)}},
        {0x5025, 5, {k(K::kPDF)}},
        {0x5058, 4, {k(K::kDPX)}},
        {0x5089, 8, {k(K::kPNG)}},
        {0x52E4, 16, {k(K::kONE)}},
        {0x534D, 4, {k(K::kCAB)}},
        {0x5441, 8, {k(K::kDJV)}},
        {0x5449, 4, {k(K::kCHM)}},
        {0x544D, 8, {k(K::kMID)}},
        {0x5743, 3, {k(K::kSWF)}},
        {0x5746, 3, {k(K::kSWF)}},
        {0x5C7B, 5, {k(K::kRTF)}},
        {0x6152, 7, {k(K::kRAR)}},
        {0x674F, 5, {k(K::kOgg)}},
        {0x683C, 6, {k(K::kHTM)}},
        {0x732E, 4, {k(K::kAU)}},
        {0x7A37, 6, {k(K::k7z)}},
        {0x8B1F, 3, {k(K::kGZ)}},
        {0xA5DB, 4, {k(K::kLowDoc)}},
        {0xA694, 4, {k(K::kLowDoc)}},
        {0xADCF, 16, {k(K::kDBX), k(K::kDBX), k(K::kDBX), k(K::kDBX)}},
        {0xCFD0, 8, {k(K::kOLE)}},
        {0xD0C5, 4, {k(K::kEPS)}},
        {0xD8FF, 4, {k(K::kJPG), k(K::kJPG), k(K::kJPG)}},
        {0xFEFF, 4, {k(K::kUnicodeHTM)}},
    };
    std::vector<Row> actual;
    for (const SignatureEntry& e : raw.MainSignatures()) {
        // The cast holds because every analyser in the registry was appended as a ScriptedAnalyser
        // above.
        const int kind = int(static_cast<ScriptedAnalyser*>(e.analyser)->kind);
        // A new run starts whenever the key or the length changes. A key split across two separate
        // places in the list would therefore produce extra rows and fail the size check.
        if (actual.empty() || actual.back().key != e.Key() || actual.back().length != e.pattern.size())
            actual.push_back({e.Key(), e.pattern.size(), {}});
        actual.back().kinds.insert(kind);
    }
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].key, expected[i].key) << i;
        EXPECT_EQ(actual[i].length, expected[i].length) << i;
        EXPECT_EQ(actual[i].kinds, expected[i].kinds) << i;
    }
    // The pattern that is matched at a fixed offset is kept out of the main list. It is expected
    // exactly once, at byte 257.
    ASSERT_EQ(raw.OffsetSignatures().size(), 1u);
    EXPECT_EQ(raw.OffsetSignatures()[0].offset, 257);
    EXPECT_EQ(std::string(raw.OffsetSignatures()[0].pattern.begin(), raw.OffsetSignatures()[0].pattern.end()),
              "ustar");
}

TEST(SignatureList, PreparedFromTheSelectedTypes)
{
    SettingsGuard guard;
    // The ids are selected in the order 46, 27, 32, yet the keys below come out in ascending
    // order. The list is sorted, not kept in selection order.
    GetSearchSettings().selectedTypeIds = {46, 27, 32};
    CRAWSearchController raw;
    // Prepare rebuilds the registry from the selected ids and then builds the signature lists from
    // it.
    raw.Prepare();
    std::vector<uint16_t> keys;
    for (const SignatureEntry& e : raw.MainSignatures()) keys.push_back(e.Key());
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x4947, 0x4947, 0x5089, 0xD8FF, 0xD8FF, 0xD8FF}));
    EXPECT_TRUE(raw.OffsetSignatures().empty());
    // A new search deletes the analysers of the last one.
    GetSearchSettings().selectedTypeIds = {32};
    // The second Prepare replaces the registry's contents, so only the analyser for 32 and its
    // three patterns remain.
    raw.Prepare();
    EXPECT_EQ(TypeIds(GetAnalyserRegistry()), (std::vector<int32_t>{32}));
    EXPECT_EQ(raw.MainSignatures().size(), 3u);
}

// --- RawSectorWindow -------------------------------------------------------

uint64_t SectorOf(const uint8_t* p)
{
    // The tests read each sector's number from its first eight bytes. memcpy reads them without
    // assuming the pointer is aligned.
    uint64_t s;
    memcpy(&s, p, sizeof s);
    return s;
}

TEST(RawSectorWindow, ReadsWholeWindowsWithOneSectorToSpare)
{
    MemoryDevice dev(5000);
    RawSectorWindow w(&dev, 100);
    // A window covers 1024 sectors, which is 524288 bytes. Asking for 2 bytes at its last byte
    // needs one more sector, so the first read takes 1025 sectors starting at the base, 100.
    const uint8_t* p = w.At(524287, 2);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(dev.Calls().size(), 1u);
    EXPECT_EQ(dev.Calls()[0].first, 100u);
    EXPECT_EQ(dev.Calls()[0].count, 1025u);
    // p + 1 is byte 524288 from the base, the first byte of sector 100 + 1024 = 1124.
    EXPECT_EQ(SectorOf(p + 1), 1124u);  // the 1025th sector's first byte
    // The same window is not read again; the next one starts 1024 sectors on.
    ASSERT_NE(w.At(1000), nullptr);
    EXPECT_EQ(dev.Calls().size(), 1u);
    // Offset 524288 starts the second window, so a new read begins at sector 1124.
    p = w.At(524288);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(SectorOf(p), 1124u);
    EXPECT_EQ(dev.Calls().back().first, 1124u);
}

TEST(RawSectorWindow, NearTheDeviceEndReadsWhatIsLeft)
{
    MemoryDevice dev(1224);  // 100 sectors after base + 1024
    RawSectorWindow w(&dev, 100);
    uint64_t available = 0;
    // The second window starts at sector 1124, and only 100 sectors (51200 bytes) remain there.
    // 51200 - 51000 leaves 200 bytes available.
    const uint8_t* p = w.At(524288 + 51000, 0, &available);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(dev.Calls().back().first, 1124u);
    EXPECT_EQ(dev.Calls().back().count, 100u);
    EXPECT_EQ(available, 200u);
    // 512 bytes are more than the 200 left, so the request fails. Asking for exactly 200 succeeds.
    EXPECT_EQ(w.At(524288 + 51000, 512), nullptr);
    EXPECT_NE(w.At(524288 + 51000, 200), nullptr);
    // Past the device's last byte nothing is handed out, whatever is asked.
    EXPECT_EQ(w.At(524288 + 51200, 0), nullptr);
    EXPECT_EQ(w.At(3 * 524288, 0), nullptr);
    // A base equal to the device's sector count leaves nothing to read.
    RawSectorWindow beyond(&dev, 1224);
    EXPECT_EQ(beyond.At(0), nullptr);
}

TEST(RawSectorWindow, FailedReadsFailTheWindow)
{
    MemoryDevice dev(5000);
    // The sector after the window is unreadable: the window alone is read.
    dev.failWhen = [](uint64_t first, uint64_t count) { return first + count > 1124; };
    RawSectorWindow w(&dev, 100);
    uint64_t available = 0;
    // Without the spare sector, everything from offset 10 to the window's end is available: 524288
    // - 10 bytes.
    ASSERT_NE(w.At(10, 0, &available), nullptr);
    EXPECT_EQ(available, 524288u - 10);
    // Two bytes at the window's last byte need the spare sector that could not be read.
    EXPECT_EQ(w.At(524288 - 1, 2), nullptr);
    // Nothing readable: null, and the next call tries again.
    dev.failWhen = [](uint64_t, uint64_t) { return true; };
    // Every read fails here. The window hands out nothing and keeps no failed state, so once reads
    // work again the same call reads sector 3000.
    RawSectorWindow bad(&dev, 3000);
    EXPECT_EQ(bad.At(0), nullptr);
    dev.failWhen = nullptr;
    ASSERT_NE(bad.At(0), nullptr);
    EXPECT_EQ(SectorOf(bad.At(0)), 3000u);
}

TEST(RawSectorWindow, WindowsSharingTheBufferNeverSeeEachOthersData)
{
    MemoryDevice dev(5000);
    // The two windows are far apart, so each read replaces the other's data.
    RawSectorWindow a(&dev, 10), b(&dev, 2000);
    ASSERT_NE(a.At(0), nullptr);
    ASSERT_NE(b.At(0), nullptr);
    // After b has read, a must read its own sectors again. 512 bytes past base 10 is sector 11.
    const uint8_t* p = a.At(512);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(SectorOf(p), 11u);
}

// --- RawByteReader ---------------------------------------------------------

TEST(RawByteReader, CopiesWhatTheDeviceHoldsAndZeroFillsTheRest)
{
    MemoryDevice dev(100);
    RawByteReader r(&dev, 97);  // three sectors before the end
    // The buffer is prefilled with 0xEE, so the zero check below proves that the reader wrote the
    // zeros itself.
    std::vector<uint8_t> out(8192, 0xEE);
    // Only sectors 97 to 99 (1536 bytes) exist. Read still reports all 8192 bytes, with zeros
    // after byte 1536.
    EXPECT_EQ(r.Read(out.data(), 0, 8192), 8192u);
    EXPECT_EQ(SectorOf(&out[0]), 97u);
    EXPECT_EQ(SectorOf(&out[1024]), 99u);
    EXPECT_TRUE(std::all_of(out.begin() + 1536, out.end(), [](uint8_t c) { return c == 0; }));

    // An unaligned range across sectors.
    RawByteReader r2(&dev, 10);
    std::vector<uint8_t> part(600);
    // Offset 1024 + 400 from base 10 is byte 400 of sector 12. The 600 bytes run on into sector
    // 13.
    ASSERT_EQ(r2.Read(part.data(), 1024 + 400, 600), 600u);
    EXPECT_EQ(0, memcmp(part.data(), &dev.bytes[(12 * 512) + 400], 600));
}

TEST(RawByteReader, RangesOffTheDeviceAndFailedReadsAnswerZero)
{
    MemoryDevice dev(100);
    std::vector<uint8_t> out(1024);
    // Base 101 lies past the device's last sector, 99. Base 100 in the next call is exactly at the
    // end.
    EXPECT_EQ(RawByteReader(&dev, 101).Read(out.data(), 0, 512), 0u);
    EXPECT_EQ(RawByteReader(&dev, 100).Read(out.data(), 0, 512), 0u);
    // 10 sectors past base 90 is sector 100, which is already past the end.
    EXPECT_EQ(RawByteReader(&dev, 90).Read(out.data(), 10 * 512, 512), 0u);
    // A negative offset reads nothing.
    EXPECT_EQ(RawByteReader(&dev, 90).Read(out.data(), -1, 512), 0u);
    dev.failWhen = [](uint64_t, uint64_t) { return true; };
    // A failed device read answers 0 and does not zero-fill.
    EXPECT_EQ(RawByteReader(&dev, 0).Read(out.data(), 0, 1024), 0u);
}

}  // namespace

// The fuzz target's dictionary holds every pattern of the table.
TEST(SignatureList, TheFuzzDictionaryHoldsEveryPattern)
{
    // The dictionary file is opened relative to the source tree through testpaths::SourceA.
    std::ifstream in(testpaths::SourceA("tests/fuzz/raw_search.dict"), std::ios::binary);
    ASSERT_TRUE(in) << "tests/fuzz/raw_search.dict";
    std::set<std::string> words;
    std::string line;
    while (std::getline(in, line)) {
        const size_t open = line.find('"'), close = line.rfind('"');
        // Empty lines, lines starting with '#', and lines without two distinct quotes are skipped.
        // Only the text between the first and last quote is a word.
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
        std::string word;
        for (size_t i = open + 1; i < close; ++i) {
            // A \x escape takes the next two characters as hex only when both come before the
            // closing quote. i += 3 together with the loop's ++i steps past all four characters.
            if (line[i] == '\\' && i + 3 < close && line[i + 1] == 'x') {
                word += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
                i += 3;
            } else if (line[i] == '\\' && i + 1 < close) {
                word += line[++i];
            } else {
                word += line[i];
            }
        }
        words.insert(word);
    }
    // Each pattern is built with its explicit length, so zero bytes inside it are kept, and it
    // must appear as a whole dictionary word.
    for (const SignaturePattern& p : SignaturePatterns())
        EXPECT_TRUE(words.count(std::string(p.bytes, p.length))) << "kind " << int(p.kind) << " pattern of "
                                                                << int(p.length) << " bytes";
}
