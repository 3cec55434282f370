// Devices whose every sector looks like a file start: the signature search
// tests each sector, and each accepted start walks on over the sectors that
// follow. The analysers' reads must stay a small multiple of the device
// however the walks overlap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/FileBytes.h"
#include "tests/common/TestPaths.h"
#include "tests/engine/scan/ScanTestSupport.h"

namespace {

constexpr uint64_t kDeviceBytes = 4u << 20;
constexpr uint64_t kReadBound = 64;  // times the device's size

std::string ByteString(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

std::string BE16(uint32_t v) { return ByteString({int(v >> 8 & 0xFF), int(v & 0xFF)}); }
std::string BE32(uint32_t v) { return BE16(v >> 16) + BE16(v & 0xFFFF); }

struct Hostile {
    const char* what;
    int32_t type;
    std::string sector;  // the start of every sector, zeros after it
};

// Every sector from the device's start holds `sector`.
MemoryDevice HostileDevice(const std::string& sector, uint64_t deviceBytes = kDeviceBytes)
{
    std::vector<uint8_t> bytes(deviceBytes, 0);
    for (uint64_t at = 0; at < deviceBytes; at += kSectorSize)
        std::copy(sector.begin(), sector.begin() + std::min<size_t>(sector.size(), kSectorSize), bytes.begin() + at);
    return MemoryDevice(std::move(bytes));
}

// The header of a raw-search fuzz seed of this kind: "REPT", the device
// size and gap, then one sector's header.
std::string SeedHeader(const char* name)
{
    const std::vector<uint8_t> seed =
        ReadWholeFile(testpaths::SourceA(std::string("tests/fuzz/corpus/raw_search/hostile-") + name + ".bin"));
    return seed.size() > 8 ? std::string(seed.begin() + 8, seed.end()) : std::string();
}

uint64_t BytesRead(MemoryDevice& dev)
{
    uint64_t sectors = 0;
    for (const ReadCall& c : dev.Calls()) sectors += c.count;
    return sectors * kSectorSize;
}

void ExpectBoundedReads(const Hostile* begin, const Hostile* end)
{
    for (const Hostile* h = begin; h != end; ++h) {
        MemoryDevice dev = HostileDevice(h->sector);
        CarveAt(dev, {h->type});
        EXPECT_LE(BytesRead(dev), kReadBound * kDeviceBytes) << h->what;
    }
}

const char* const kHostileSeeds[] = {
    "3gp",
    "7z",
    "amr",
    "asf",
    "au",
    "bmp",
    "cab",
    "chm",
    "cr2",
    "crw",
    "dbx",
    "djv",
    "doc",
    "dpx",
    "dwg",
    "dwg2000",
    "dxf",
    "emf",
    "eps",
    "fh11",
    "flp",
    "flv",
    "flv-chain",
    "gif",
    "gif-chain",
    "gz",
    "htm",
    "ico",
    "jpg",
    "jpg-chain",
    "mdb",
    "mid",
    "mkv",
    "mlv",
    "mov",
    "mov-chain",
    "mp3",
    "mp4",
    "mp4-chain",
    "ogg",
    "ogg-chain",
    "ole",
    "one",
    "pdf",
    "png",
    "png-chain",
    "psd",
    "pst",
    "rar",
    "riff",
    "riff-chain",
    "rtf",
    "swf",
    "tar",
    "tif",
    "tiff-loop",
    "uhtm",
    "zip",
};

class HostileImages : public ::testing::Test {
protected:
    SettingsGuard guard;
};

TEST_F(HostileImages, JpegPngAndGifWalksReadTheDeviceAFewTimes)
{
    const std::string png = ByteString({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) + BE32(13) + "IHDR" + BE32(256) +
                            BE32(256) + ByteString({8, 2, 0, 0, 0}) + BE32(0);
    const std::string gif = std::string("GIF89a") + ByteString({1, 0, 1, 0, 0, 0, 0});
    const Hostile cases[] = {
        {"JPEG, zeros after APP0", 32,
         ByteString({0xFF, 0xD8, 0xFF, 0xE0}) + BE16(16) + "JFIF" + ByteString({0, 1, 1, 0})},
        // APP0 reaching the next sector's APP0: every walk goes on to the
        // maximal file size.
        {"JPEG, APP0 chain", 32, ByteString({0xFF, 0xD8, 0xFF, 0xE0}) + BE16(510) + "JFIF" + ByteString({0})},
        // A frame, then compressed data without an end marker.
        {"JPEG, compressed data without an end", 32,
         ByteString({0xFF, 0xD8, 0xFF, 0xE0}) + BE16(16) + "JFIF" + std::string(10, '\0') +
             ByteString({0xFF, 0xC0}) + BE16(11) + ByteString({8}) + BE16(65535) + BE16(65535) +
             ByteString({1, 1, 0x11, 0}) + ByteString({0xFF, 0xDA}) + BE16(8) + ByteString({1, 1, 0, 0, 0x3F, 0}) +
             std::string(400, '\x55')},
        {"PNG, a chunk past the limit", 46, png + BE32(0x7FFFFFFF) + "IDAT"},
        {"PNG, chunks reaching the next sector's header", 46, png + BE32(475) + "tEXt"},
        {"GIF, zeros after the screen", 27, gif},
        {"GIF, sub-blocks reaching the next sector's", 27,
         gif + ByteString({0x21, 0xFE, 0xFF}) + std::string(255, 'x') + ByteString({0xFF}) + std::string(240, 'x')},
    };
    ExpectBoundedReads(std::begin(cases), std::end(cases));
}

TEST_F(HostileImages, EndMarkerSearchesReadTheDeviceAFewTimes)
{
    const Hostile cases[] = {
        {"HTML without its end", 30, "<HTML>"},
        {"DXF without its end", 22, "  0\r\nSECTION\r\n  2\r\nHEADER\r\n"},
        {"FreeHand without its end", 26,
         ByteString({0x1C, 0x01, 0, 0, 0x02, 0, 0x04, 0x1C, 0x01, 0x14, 0, 0x02, 0, 0x14, 0x1C, 0x01}) +
             std::string(18, '\0') + "11"},
    };
    ExpectBoundedReads(std::begin(cases), std::end(cases));
}

TEST_F(HostileImages, PhotoshopRowCountsAreSummedOnce)
{
    // Run-length rows of 65,535 channels of 4 G rows: the counts are read
    // up to the maximal file size, for every start.
    const Hostile cases[] = {
        {"PSD, run-length rows", 49,
         std::string("8BPS") + BE16(1) + std::string(6, '\0') + BE16(65535) + BE32(0xFFFFFFFF) + BE32(0xFFFFFFFF) +
             BE16(16) + BE16(3) + BE32(0) + BE32(0) + BE32(0) + BE16(1)},
    };
    ExpectBoundedReads(std::begin(cases), std::end(cases));
}

TEST_F(HostileImages, EveryTypesHeaderOnEverySector)
{
    // The raw-search fuzz target's seeds of this kind: "REPT", the device
    // size and gap, then one sector's header; every type of the pattern
    // table has one. All types selected, as a user's scan has them.
    for (const char* name : kHostileSeeds) {
        const std::string header = SeedHeader(name);
        ASSERT_FALSE(header.empty()) << name;
        MemoryDevice dev = HostileDevice(header);
        CarveAt(dev, AllTypeIds());
        EXPECT_LE(BytesRead(dev), kReadBound * kDeviceBytes) << name;
    }
}

TEST_F(HostileImages, SharedWalksGiveTheSizesOfWalksAlone)
{
    // What the walks of a pass share must not change a single size: every
    // record of a pass over a small device of file starts is measured again
    // by fresh analysers, with nothing learned before, over the same bytes.
    GetSearchSettings().selectedTypeIds = AllTypeIds();
    for (const char* name : kHostileSeeds) {
        SCOPED_TRACE(name);
        const std::string header = SeedHeader(name);
        ASSERT_FALSE(header.empty());
        MemoryDevice dev = HostileDevice(header, 256 * kSectorSize);
        const std::vector<uint8_t> bytes = dev.bytes;
        RawFileInfoSet set;
        CRAWSearchController raw;
        SearchWholeDevice(raw, set, dev);
        std::vector<std::pair<uint64_t, uint64_t>> sizes;
        for (const CRawFileInfo* r : set.Records()) sizes.emplace_back(r->GetStartSector(), r->GetSize());

        for (uint64_t sector = 0; sector < dev.GetSectorCount(); sector += 5) {
            raw.Prepare();  // fresh analysers, nothing shared
            CRawFileInfo alone;
            const SignatureEntry* e = raw.Offer(&bytes[sector * kSectorSize], &alone);
            if (!e) continue;
            alone.SetStartSector(sector);
            if (alone.GetSize() == 0) e->analyser->DetermineSize(&alone, &dev);
            const uint64_t left = (dev.GetSectorCount() - sector) * kSectorSize;
            const uint64_t expected = std::min(alone.GetSize(), left);
            auto it = std::find_if(sizes.begin(), sizes.end(), [&](const auto& p) { return p.first == sector; });
            EXPECT_EQ(it == sizes.end() ? 0 : it->second, expected) << "sector " << sector;
        }
    }
}

}  // namespace
