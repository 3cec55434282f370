// Sound and video carving: the checks, walks and length rules of the
// container, MPEG audio, MIDI, Flash, RIFF, ASF and other analysers on
// small made-up files, the lengths that header fields would wrap, and
// lengths that run past the device.
#include <gtest/gtest.h>

#include "engine/scan/analysers/FileMP3Analyser.h"
#include "engine/scan/analysers/IsoBoxWalker.h"
#include "tests/engine/scan/ScanTestSupport.h"

namespace {

constexpr int32_t k3gp = 1, kMov = 39, kMp3 = 40, kMp4 = 41, kMid = 35, kSwf = 57;
constexpr int32_t kRiff = 54, kWav = 62, kAvi = 7, kAni = 3, kCmx = 13, kCdr = 10;
constexpr int32_t kAsf = 5, kAu = 6, kFlv = 73, kOgg = 74, kOgm = 75, kOgv = 76;
constexpr int32_t kMkv = 77, kWebm = 78, kEbml = 79, kMlv = 80, kAmr = 81, kFlp = 84;

class MediaAnalysers : public ::testing::Test {
protected:
    SettingsGuard guard;
};

void Box(std::vector<uint8_t>& v, const char* type, uint32_t size, uint8_t fill = 0x11)
{
    PutBE32(v, size);
    Append(v, type);
    v.insert(v.end(), size - 8, fill);
}

std::vector<uint8_t> Ftyp(const char* brand)
{
    std::vector<uint8_t> v;
    PutBE32(v, 24);
    Append(v, "ftyp");
    Append(v, brand);
    PutBE32(v, 0x200);
    Append(v, brand);
    Append(v, "mp41");
    return v;
}

// A device of `sectors` zero sectors with `bytes` at the start.
MemoryDevice DeviceWith(const std::vector<uint8_t>& bytes, size_t sectors)
{
    std::vector<uint8_t> all(sectors * kSectorSize, 0);
    Poke(all, 0, bytes);
    all.resize(sectors * kSectorSize);
    return MemoryDevice(all);
}

TEST_F(MediaAnalysers, IsoBrandsAndBoxWalk)
{
    struct Case {
        const char* brand;
        int32_t type;  // 0: no record
    };
    const Case cases[] = {{"isom", kMp4}, {"mp42", kMp4}, {"M4V ", kMp4}, {"ISOM", kMp4}, {"3gp4", k3gp},
                          {"3g2a", k3gp}, {"3gp5", k3gp}, {"3gp6", 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> v = Ftyp(c.brand);
        Box(v, "moov", 300);
        Box(v, "free", 8);
        Box(v, "MDAT", 2000);
        const size_t length = v.size();
        Box(v, "uuid", 40);  // not a box a movie ends with
        const Carved got = Carve(v, AllTypeIds());
        if (!c.type) {
            EXPECT_FALSE(got.found) << c.brand;
            continue;
        }
        EXPECT_EQ(got.type, c.type) << c.brand;
        EXPECT_EQ(got.size, length) << c.brand;
    }
}

TEST_F(MediaAnalysers, IsoWalkStopsAfter500BoxesAndAtA64BitSize)
{
    std::vector<uint8_t> v = Ftyp("isom");
    for (int i = 0; i < 510; ++i) Box(v, "free", 8);
    EXPECT_EQ(Carve(v, {kMp4}).size, 24u + 500 * 8);

    // Size field 1 (a 64-bit size follows) moves one byte on.
    v = Ftyp("isom");
    Box(v, "moov", 100);
    PutBE32(v, 1);
    Append(v, "mdat");
    PutBE32(v, 0);
    PutBE32(v, 5000);
    v.resize(v.size() + 5000);
    EXPECT_EQ(Carve(v, {kMp4}).size, 24u + 100 + 1);

    uint32_t size = 0;
    EXPECT_FALSE(IsoBoxWalker::ReadBoxSize(reinterpret_cast<const uint8_t*>("\0\0\0\0"), size));
    EXPECT_FALSE(IsoBoxWalker::ReadBoxSize(reinterpret_cast<const uint8_t*>("\xFF\xFF\xFF\xFF"), size));
}

TEST_F(MediaAnalysers, QuickTimeAtomsWithExtendedSizes)
{
    // ftyp qt, wide, mdat with a 64-bit size, moov, then something else.
    std::vector<uint8_t> v;
    PutBE32(v, 20);
    Append(v, "ftypqt  ");
    PutBE32(v, 0x200);
    Append(v, "qt  ");
    Box(v, "wide", 8);
    PutBE32(v, 1);
    Append(v, "mdat");
    PutBE32(v, 0);
    PutBE32(v, 16 + 3000);
    v.insert(v.end(), 3000, 0x22);
    Box(v, "moov", 200);
    const size_t length = v.size();
    Box(v, "junk", 64);
    Carved got = Carve(v, AllTypeIds());
    EXPECT_EQ(got.type, kMov);
    EXPECT_EQ(got.size, length);

    // Extended sizes past the device: the walk is cut at the device's end,
    // also where the sum would wrap the position.
    for (uint64_t huge : {uint64_t(1) << 40, ~uint64_t(0) - 4, ~uint64_t(0)}) {
        std::vector<uint8_t> m;
        PutBE32(m, 1);
        Append(m, "mdat");
        PutBE32(m, uint32_t(huge >> 32));
        PutBE32(m, uint32_t(huge));
        MemoryDevice dev = DeviceWith(m, 100);
        got = CarveAt(dev, {kMov});
        EXPECT_EQ(got.size, 100u * kSectorSize) << huge;
    }
}

// An ID3v2 tag of `tagSize` bytes after its header, `frames` MPEG-1 Layer
// III frames at 128 kbit/s and 44.1 kHz (417 bytes), an ID3v1 tag.
std::vector<uint8_t> Mp3(uint8_t version, uint8_t flags, uint32_t tagSize, int frames, bool id3v1)
{
    std::vector<uint8_t> v = Bytes("ID3");
    v.push_back(version);
    v.push_back(0);
    v.push_back(flags);
    v.insert(v.end(), {uint8_t(tagSize >> 21 & 0x7F), uint8_t(tagSize >> 14 & 0x7F), uint8_t(tagSize >> 7 & 0x7F),
                       uint8_t(tagSize & 0x7F)});
    v.insert(v.end(), tagSize, 0x41);
    if (version == 4 && (flags & 0x10)) {
        Append(v, "3DI");
        v.insert(v.end(), {4, 0, flags, 0, 0, 0, 0});
    }
    v.insert(v.end(), 100, 0);  // padding
    for (int i = 0; i < frames; ++i) {
        v.insert(v.end(), {0xFF, 0xFB, 0x90, 0x64});
        v.insert(v.end(), 413, 0x55);
    }
    if (id3v1) {
        Append(v, "TAG");
        v.insert(v.end(), 125, 0x20);
    }
    return v;
}

TEST_F(MediaAnalysers, Mp3TagFramesAndClosingTag)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        bool sized;
    };
    const Case cases[] = {
        {"version 3", Mp3(3, 0, 300, 20, true), true},
        {"version 3, no ID3v1", Mp3(3, 0, 300, 20, false), true},
        {"version 4", Mp3(4, 0, 300, 20, true), true},
        {"version 4 with footer", Mp3(4, 0x10, 300, 20, true), true},
        {"version 2", Mp3(2, 0, 300, 20, true), false},
    };
    for (const Case& c : cases) {
        const Carved got = Carve(c.file, {kMp3});
        ASSERT_TRUE(got.found) << c.what;
        EXPECT_EQ(got.type, kMp3) << c.what;
        EXPECT_EQ(got.size, c.sized ? c.file.size() : 0u) << c.what;
    }
    // A tag size with a top bit set is no size.
    std::vector<uint8_t> bad = Mp3(3, 0, 300, 2, false);
    bad[7] |= 0x80;
    EXPECT_EQ(Carve(bad, {kMp3}).size, 0u);
}

TEST_F(MediaAnalysers, MpegFrameLengths)
{
    struct Case {
        uint32_t header;
        uint32_t length;
    };
    const Case cases[] = {
        {0xFFFB9064, 417},  // MPEG 1 Layer III, 128 kbit/s, 44.1 kHz
        {0xFFFB9264, 418},  // padded
        {0xFFF37064, 182},  // MPEG 2 Layer III, 56 kbit/s, 22.05 kHz
        {0xFFF3A064, 313},  // 96 kbit/s
        {0xFFF3A264, 314},  // padded
        {0xFFFD8064, 417},  // MPEG 1 Layer II, 128 kbit/s
        {0xFFFF4064, 136},  // MPEG 1 Layer I, 128 kbit/s: 4-byte slots
        {0xFFE37064, 365},  // MPEG 2.5 Layer III, 56 kbit/s, 11.025 kHz
        {0xFFFB2264, 130},  // 40 kbit/s: the padding byte is not counted
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(IsMpegAudioHeader(c.header)) << std::hex << c.header;
        EXPECT_EQ(MpegAudioFrameLength(c.header), c.length) << std::hex << c.header;
    }
    for (uint32_t bad : {0xFFEB9064u /* reserved version */, 0xFFF99064u /* layer 0 */, 0xFFFB0064u /* free */,
                         0xFFFBF064u /* bad rate */, 0xFFFB9C64u /* rate index 3 */, 0xFFC39064u /* sync */})
        EXPECT_FALSE(IsMpegAudioHeader(bad)) << std::hex << bad;

    uint32_t value = 0;
    EXPECT_TRUE(ReadSynchsafe32(reinterpret_cast<const uint8_t*>("\x01\x02\x03\x04"), value));
    EXPECT_EQ(value, (1u << 21) + (2u << 14) + (3u << 7) + 4);
    EXPECT_FALSE(ReadSynchsafe32(reinterpret_cast<const uint8_t*>("\x00\x00\x80\x00"), value));

    // Padded 40 kbit/s frames are walked by the one-byte retry.
    std::vector<uint8_t> v = Mp3(3, 0, 20, 0, false);
    for (int i = 0; i < 10; ++i) {
        v.insert(v.end(), {0xFF, 0xFB, 0x22, 0x64});
        v.insert(v.end(), 127, 0x55);
    }
    EXPECT_EQ(Carve(v, {kMp3}).size, v.size() - 1);  // the last padding byte is not found
}

TEST_F(MediaAnalysers, MidiTracksAndFlashLength)
{
    std::vector<uint8_t> v = Bytes("MThd");
    PutBE32(v, 6);
    PutBE16(v, 1);
    PutBE16(v, 1);
    PutBE16(v, 96);
    for (uint32_t n : {40u, 100u}) {
        Append(v, "MTrk");
        PutBE32(v, n);
        v.insert(v.end(), n, 0x90);
    }
    const size_t length = v.size();
    Append(v, "junk");
    Carved got = Carve(v, AllTypeIds());
    EXPECT_EQ(got.type, kMid);
    EXPECT_EQ(got.size, length);
    std::vector<uint8_t> noTracks = v;
    noTracks[11] = 0;
    EXPECT_FALSE(Carve(noTracks, {kMid}).found);
    // A track length with its top bit set moves on, past the device here.
    std::vector<uint8_t> pastEnd = v;
    Poke(pastEnd, 14 + 4, {0x80, 0, 0, 0});
    EXPECT_EQ(Carve(pastEnd, {kMid}, 2).size, PadToSectors(pastEnd, 2).size());

    std::vector<uint8_t> swf = Bytes("CWS");
    swf.push_back(10);
    PutLE32(swf, 1500);
    swf.resize(700, 0x33);
    got = Carve(swf, AllTypeIds());
    EXPECT_EQ(got.type, kSwf);
    EXPECT_EQ(got.size, 1500u);  // the movie's length once uncompressed
    Poke(swf, 4, {0, 0, 0, 0});
    EXPECT_EQ(Carve(swf, {kSwf}).size, 0u);
}

TEST_F(MediaAnalysers, RiffFormsAndSizes)
{
    struct Case {
        const char* form;
        const char* chunk;
        int32_t type;
    };
    const Case cases[] = {
        {"WAVE", "fmt ", kWav}, {"wave", "FMT ", kWav}, {"AVI ", "LIST", kAvi}, {"ACON", "anih", kAni},
        {"ACON", "LIST", kAni}, {"CDR9", "vrsn", kCdr}, {"cdr8", "vrsn", kCdr}, {"CDRC", "vrsn", kCdr},
        {"CARC", "vrsn", 12},   {"CSL2", "vrsn", 16},   {"RMID", "data", kRiff},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> v = Bytes("RIFF");
        PutLE32(v, 992);
        Append(v, c.form);
        Append(v, c.chunk);
        v.resize(1000, 0x44);
        const Carved got = Carve(v, {kWav, kAvi});
        EXPECT_EQ(got.type, c.type) << c.form;
        EXPECT_EQ(got.size, 1000u) << c.form;
    }
    // The drawing-exchange form needs its text in the case written.
    std::vector<uint8_t> cmx = Bytes("RIFF");
    PutLE32(cmx, 992);
    Append(cmx, "CMX1cont0000{Corel Binary Meta File}");
    EXPECT_EQ(Carve(cmx, {kCmx}).type, kCmx);
    Poke(cmx, 21, Bytes("corel"));
    EXPECT_EQ(Carve(cmx, {kCmx}).type, kRiff);

    // A size field near 4 GiB is large, not wrapped to a few bytes: the
    // file runs to the device's end.
    std::vector<uint8_t> big = Bytes("RIFF");
    PutLE32(big, 0xFFFFFFF8);
    Append(big, "WAVEfmt ");
    MemoryDevice dev = DeviceWith(big, 50);
    EXPECT_EQ(CarveAt(dev, {kWav}).size, 50u * kSectorSize);
}

std::vector<uint8_t> AsfObject(uint8_t firstIdByte, uint64_t size, size_t fill)
{
    std::vector<uint8_t> v = {firstIdByte, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                              0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    if (firstIdByte == 0x90) v = {0x90, 0x08, 0x00, 0x33, 0xB1, 0xE5, 0xCF, 0x11, 0x89, 0xF4, 0x00, 0xA0, 0xC9, 0x03, 0x49, 0xCB};
    PutLE64(v, size);
    v.resize(v.size() + fill, 0x12);
    return v;
}

TEST_F(MediaAnalysers, AsfObjectsAndTheirSums)
{
    auto file = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> v;
        for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    // The data object's header straddles a sector boundary (byte 500).
    const std::vector<uint8_t> header = AsfObject(0x30, 500, 476), data = AsfObject(0x36, 2000, 1976);
    std::vector<uint8_t> v = file({header, data, AsfObject(0x90, 100, 76)});
    Carved got = Carve(v, AllTypeIds());
    EXPECT_EQ(got.type, kAsf);
    EXPECT_EQ(got.size, 2600u);
    v = file({header, data, Bytes("something else entirely")});
    EXPECT_EQ(Carve(v, {kAsf}).size, 2500u);
    v = file({header, AsfObject(0x90, 100, 76)});
    EXPECT_EQ(Carve(v, {kAsf}).size, 0u);  // no data object

    // Sums past 4 GiB, and one that wraps, end at the maximal file size.
    for (uint64_t huge : {uint64_t(1) << 40, ~uint64_t(0) - 100}) {
        v = file({header, AsfObject(0x36, huge, 0)});
        EXPECT_EQ(Carve(v, {kAsf}, 200).size, std::min<uint64_t>(50000000, 202 * 512)) << huge;
    }
}

TEST_F(MediaAnalysers, SunAudioFlpAndHeaderSums)
{
    std::vector<uint8_t> au = Bytes(".snd");
    PutBE32(au, 32);
    PutBE32(au, 4000);
    au.resize(4032, 0x7F);
    Carved got = Carve(au, AllTypeIds());
    EXPECT_EQ(got.type, kAu);
    EXPECT_EQ(got.size, 4032u);
    Poke(au, 8, {0xFF, 0xFF, 0xFF, 0xFF});  // unknown length
    EXPECT_FALSE(Carve(au, {kAu}).found);
    Poke(au, 4, {0, 0, 0, 8});  // offset inside the header
    Poke(au, 8, {0, 0, 1, 0});
    EXPECT_FALSE(Carve(au, {kAu}).found);
    // Offset + length past 4 GiB: large, cut at the device's end.
    Poke(au, 4, {0xFF, 0xFF, 0xFF, 0x00});
    Poke(au, 8, {0x00, 0x00, 0x10, 0x00});
    EXPECT_EQ(Carve(au, {kAu}, 0).size, 4096u);

    std::vector<uint8_t> flp = Bytes("FLhd");
    PutLE32(flp, 6);
    flp.insert(flp.end(), {0, 0, 1, 0, 0x60, 0});
    Append(flp, "FLdt");
    PutLE32(flp, 1000);
    flp.resize(1022, 0x01);
    got = Carve(flp, AllTypeIds());
    EXPECT_EQ(got.type, kFlp);
    EXPECT_EQ(got.size, 1022u);
    Poke(flp, 18, {0xF0, 0xFF, 0xFF, 0xFF});  // + 22 would wrap 32 bits
    EXPECT_EQ(Carve(flp, {kFlp}, 0).size, 1024u);
}

std::vector<uint8_t> FlvTag(uint8_t type, uint32_t dataSize, uint8_t stream = 0)
{
    std::vector<uint8_t> v = {type, uint8_t(dataSize >> 16), uint8_t(dataSize >> 8), uint8_t(dataSize), 0, 0, 0, 0,
                              0,    0,                       stream};
    v.resize(11 + dataSize, 0x5A);
    return v;
}

TEST_F(MediaAnalysers, FlashVideoTagChain)
{
    std::vector<uint8_t> v = Bytes("FLV");
    v.insert(v.end(), {1, 5});
    PutBE32(v, 9);
    uint32_t previous = 0;
    for (uint32_t n : {300u, 40u, 800u}) {
        PutBE32(v, previous);
        std::vector<uint8_t> tag = FlvTag(n == 40 ? 8 : 9, n);
        v.insert(v.end(), tag.begin(), tag.end());
        previous = n + 11;
    }
    PutBE32(v, previous);
    const size_t length = v.size();
    Carved got = Carve(v, AllTypeIds());
    EXPECT_EQ(got.type, kFlv);
    EXPECT_EQ(got.size, length);  // ends at the zeros after the last tag size

    // A tag with a stream id ends the file 4 bytes into it.
    std::vector<uint8_t> s = v;
    std::vector<uint8_t> tag = FlvTag(9, 20, 1);
    s.insert(s.end(), tag.begin(), tag.end());
    EXPECT_EQ(Carve(s, {kFlv}).size, length);
    // A broken chain is no file; flags other than audio and video no start.
    std::vector<uint8_t> broken = v;
    Poke(broken, 9 + 4 + 311, {0, 0, 0x99, 0x99});
    EXPECT_EQ(Carve(broken, {kFlv}).size, 0u);
    std::vector<uint8_t> flags = v;
    flags[4] = 0x08;
    EXPECT_FALSE(Carve(flags, {kFlv}).found);
}

std::vector<uint8_t> OggPage(uint8_t flags, size_t bodyLength, const std::vector<uint8_t>& body = {})
{
    std::vector<uint8_t> v = Bytes("OggS");
    v.push_back(0);
    v.push_back(flags);
    v.resize(26, 0x01);
    std::vector<uint8_t> lacing;
    for (size_t left = bodyLength;; left -= 255) {
        lacing.push_back(uint8_t(left < 255 ? left : 255));
        if (left < 255) break;
    }
    v.push_back(uint8_t(lacing.size()));
    v.insert(v.end(), lacing.begin(), lacing.end());
    std::vector<uint8_t> b = body;
    b.resize(bodyLength, 0x33);
    v.insert(v.end(), b.begin(), b.end());
    return v;
}

TEST_F(MediaAnalysers, OggPagesTheoraAndTheShortestStream)
{
    const std::vector<uint8_t> theora = {0x80, 't', 'h', 'e', 'o', 'r', 'a'};
    struct Case {
        std::vector<uint8_t> firstBody;
        int32_t type;
    };
    std::vector<uint8_t> at120(120 - 28, 0x20);
    at120.insert(at120.end(), theora.begin(), theora.end());
    const Case cases[] = {{Bytes("\x01vorbis"), kOgg}, {theora, kOgm}, {at120, kOgv}};
    for (const Case& c : cases) {
        std::vector<uint8_t> v = OggPage(0x02, 200, c.firstBody);
        while (v.size() < 5000) {
            std::vector<uint8_t> p = OggPage(0, 600);
            v.insert(v.end(), p.begin(), p.end());
        }
        const Carved got = Carve(v, {kOgv});
        EXPECT_EQ(got.type, c.type);
        EXPECT_EQ(got.size, v.size());
    }
    // 3071 bytes of pages are too few; 3072 are enough.
    for (size_t total : {3071u, 3072u}) {
        std::vector<uint8_t> v = OggPage(0x02, total - 39);
        ASSERT_EQ(v.size(), total);
        EXPECT_EQ(Carve(v, {kOgg}).size, total == 3072 ? 3072u : 0u);
    }
    // A page that is not a first page starts nothing.
    EXPECT_FALSE(Carve(OggPage(0, 4000), {kOgg}).found);
}

std::vector<uint8_t> Ebml(const char* docType, std::vector<uint8_t> segmentSize)
{
    std::vector<uint8_t> data = {0x42, 0x86, 0x81, 0x01, 0x42, 0x82, uint8_t(0x80 | strlen(docType))};
    Append(data, docType);
    std::vector<uint8_t> v = {0x1A, 0x45, 0xDF, 0xA3, uint8_t(0x80 | data.size())};
    v.insert(v.end(), data.begin(), data.end());
    v.insert(v.end(), {0x18, 0x53, 0x80, 0x67});
    v.insert(v.end(), segmentSize.begin(), segmentSize.end());
    return v;
}

TEST_F(MediaAnalysers, MatroskaDocumentTypesAndSegmentSizes)
{
    struct Case {
        const char* docType;
        std::vector<uint8_t> size;
        int32_t type;
        uint64_t segment;  // 0: no size
    };
    const Case cases[] = {
        {"matroska", {0x44, 0x00}, kMkv, 0x400},
        {"webm", {0x10, 0x00, 0x10, 0x00}, kWebm, 0x1000},
        {"something", {0x85}, kEbml, 5},
        {"matroska", {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, kMkv, 0},  // left open
        {"matroska", {0xFF}, kMkv, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> v = Ebml(c.docType, c.size);
        const uint64_t head = v.size();
        v.resize(head + 0x1000 + 100, 0x11);
        const Carved got = Carve(v, {kMkv});
        EXPECT_EQ(got.type, c.type) << c.docType;
        EXPECT_EQ(got.size, c.segment ? head + c.segment : 0) << c.docType;
    }
    // A segment of up to 2^56 bytes ends at the device's end.
    std::vector<uint8_t> v = Ebml("matroska", {0x01, 0x10, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Carve(v, {kMkv}, 3).size, 4u * kSectorSize);
}

TEST_F(MediaAnalysers, MagicLanternBlocksAndAmrFrames)
{
    std::vector<uint8_t> v = Bytes("MLVI");
    PutLE32(v, 52);
    v.resize(52, 0);
    for (const char* tag : {"RAWI", "VIDF", "VIDF", "AUDF"}) {
        Append(v, tag);
        PutLE32(v, 200);
        v.resize(v.size() + 192, 0x01);
    }
    const size_t length = v.size();
    Carved got = Carve(v, AllTypeIds());
    EXPECT_EQ(got.type, kMlv);
    EXPECT_EQ(got.size, length);  // the zeros after it are no block
    Poke(v, 24, {3, 0, 2, 0});   // file 3 of 2
    EXPECT_FALSE(Carve(v, {kMlv}).found);

    auto amr = [](int frames) {
        std::vector<uint8_t> a = Bytes("#!AMR\n");
        for (int i = 0; i < frames; ++i) {
            a.push_back(0x3C);  // type 7: 32 bytes
            a.resize(a.size() + 31, 0x77);
        }
        return a;
    };
    got = Carve(amr(40), AllTypeIds());
    EXPECT_EQ(got.type, kAmr);
    EXPECT_EQ(got.size, 6u + 40 * 32);
    EXPECT_EQ(Carve(amr(15), {kAmr}).size, 0u);  // 486 bytes: too short
}

}  // namespace
