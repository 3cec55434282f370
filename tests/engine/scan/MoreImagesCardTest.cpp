// TIFF, camera raw, PSD, icons, EMF, EPS, BMP, CIFF, DjVu and DPX carved
// from a FAT32 card that the real tools filled (scripts/make-fixtures.sh):
// every file gets one record at its first sector, with its type and the
// length its format's rules give.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/model/FileTypeCatalog.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestPaths.h"
#include "tests/engine/scan/ScanTestSupport.h"

namespace {

constexpr int32_t kTif = 59;

enum class Length {
    kFile,       // the file's length: the carved bytes are the file
    kStripEnd,   // the end of IFD0's strips (exiftool): the file's first bytes
    kPage2,      // where the second page's data starts: the whole first page
    kNoSize,     // taken, but no size: no record either
    kNoRecord,   // no record at all
};

struct Expect {
    const char* name;
    int32_t type;
    Length length;
};

// The image types carved by the analysers above.
const std::vector<int32_t> kImageTypes = {59, 49, 31, 23, 24, 69, 70, 71, 72, 8, 15, 82, 83};

// With the camera-raw types selected: little-endian TIFFs are measured by
// the directory walk and typed by their maker, or as plain TIFF.
const Expect kAllTypes[] = {
    {"IM_NONE.TIF", kTif, Length::kFile},   {"IM_LZW.TIF", kTif, Length::kFile},
    {"IM_TWO.TIF", kTif, Length::kFile},    {"IM_MSB.TIF", kTif, Length::kFile},
    {"EX_NONE.TIF", kTif, Length::kStripEnd}, {"EX_LZW.TIF", kTif, Length::kStripEnd},
    {"EX_MSB.TIF", kTif, Length::kStripEnd},
    {"CANON.DNG", 70, Length::kFile},       {"SONY.ARW", 71, Length::kFile},
    {"SONY_R1.SR2", 72, Length::kFile},     {"IMG_0001.CR2", 69, Length::kFile},
    {"RLE.PSD", 49, Length::kFile},         {"RAW.PSD", 49, Length::kFile},
    {"LARGE.PSB", 49, Length::kNoSize},
    {"SMALL.ICO", 31, Length::kFile},       {"BIG.ICO", 0, Length::kNoRecord},
    {"POINTER.CUR", 17, Length::kFile},
    {"DRAWING.EMF", 23, Length::kFile},     {"EMPTY.EMF", 0, Length::kNoRecord},
    {"PS_FIRST.EPS", 24, Length::kFile},    {"TIF_FIRST.EPS", 24, Length::kFile},
    {"V3.BMP", 8, Length::kFile},           {"V5.BMP", 8, Length::kFile},
    {"V2.BMP", 0, Length::kNoRecord},
    {"CRW_0001.CRW", 15, Length::kFile},    {"CRW_0002.CRW", 15, Length::kNoSize},
    {"PAGE.DJVU", 82, Length::kFile},
    {"V1.DPX", 83, Length::kFile},          {"LE.DPX", 83, Length::kFile},
    {"V2.DPX", 0, Length::kNoRecord},
};

// With TIFF alone, every TIFF is measured by its first directory: the
// strips, stretched over the directory and its values where those follow
// the image data (as ImageMagick writes them).
const Expect kTifAlone[] = {
    {"IM_NONE.TIF", kTif, Length::kFile},   {"IM_LZW.TIF", kTif, Length::kFile},
    {"IM_TWO.TIF", kTif, Length::kPage2},   {"IM_MSB.TIF", kTif, Length::kFile},
    {"EX_NONE.TIF", kTif, Length::kStripEnd}, {"EX_LZW.TIF", kTif, Length::kStripEnd},
    {"EX_MSB.TIF", kTif, Length::kStripEnd},
    {"CANON.DNG", kTif, Length::kStripEnd}, {"SONY.ARW", kTif, Length::kStripEnd},
    {"SONY_R1.SR2", kTif, Length::kStripEnd},
};

struct TiffFacts {
    uint64_t stripEnd = 0, page2 = 0;
};

class MoreImagesCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream card(testpaths::FixtureA("more-card.txt"));
        uint64_t sector;
        std::string name;
        while (card >> sector >> name) firstSector[name] = sector;
        std::ifstream tiff(testpaths::FixtureA("more-tiff.txt"));
        std::string line;
        while (std::getline(tiff, line)) {
            std::istringstream in(line);
            TiffFacts f;
            in >> name >> f.stripEnd >> f.page2;
            tiffFacts[name] = f;
        }
        device.bytes = ReadWholeFile(testpaths::FixtureA("more-card.img"));
    }

    void Carve(const std::vector<int32_t>& types, const Expect* begin, const Expect* end)
    {
        GetSearchSettings().selectedTypeIds = types;
        camerasSelected = std::find(types.begin(), types.end(), 69) != types.end();
        RawFileInfoSet set;
        ASSERT_EQ(RunRawScan(device, set), 1);
        for (const Expect* e = begin; e != end; ++e) {
            SCOPED_TRACE(e->name);
            ASSERT_EQ(firstSector.count(e->name), 1u);
            const uint64_t sector = firstSector[e->name];
            const std::vector<uint8_t> file = ReadWholeFile(testpaths::FixtureA(std::string("carve2/") + e->name));
            ASSERT_FALSE(file.empty());
            CRawFileInfo* r = set.Find(sector);
            if (e->length == Length::kNoRecord || e->length == Length::kNoSize) {
                EXPECT_EQ(r, nullptr);  // a start without a size is freed at once
                continue;
            }
            ASSERT_NE(r, nullptr);
            // The CR2 object's pattern is a little-endian header whose IFD
            // offset's low byte is 0x10: it takes such a TIFF without a type.
            const bool cr2Pattern = camerasSelected && memcmp(file.data(), "II*\0\x10", 5) == 0;
            EXPECT_EQ(r->GetFileType(), cr2Pattern && e->type == kTif ? 0 : e->type);
            uint64_t expected = 0;
            switch (e->length) {
            case Length::kFile: expected = file.size(); break;
            case Length::kStripEnd: expected = tiffFacts.at(e->name).stripEnd; break;
            case Length::kPage2: expected = tiffFacts.at(e->name).page2; break;
            default: break;
            }
            EXPECT_EQ(r->GetSize(), expected);
            if (expected == 0 || r->GetSize() != expected) continue;
            ASSERT_LE(expected, file.size());
            ASSERT_LE(sector * kSectorSize + expected, device.bytes.size());
            EXPECT_TRUE(std::equal(file.begin(), file.begin() + expected, device.bytes.begin() + sector * kSectorSize))
                << "carved bytes differ from the file";
        }
    }

    SettingsGuard guard;
    MemoryDevice device{std::vector<uint8_t>()};
    std::map<std::string, uint64_t> firstSector;
    std::map<std::string, TiffFacts> tiffFacts;
    bool camerasSelected = false;
};

TEST_F(MoreImagesCard, ImageTypesSelected)
{
    ASSERT_GT(device.GetSectorCount(), 0u);
    Carve(kImageTypes, std::begin(kAllTypes), std::end(kAllTypes));
}

TEST_F(MoreImagesCard, EveryTypeSelected)
{
    std::vector<int32_t> all;
    FileTypeCatalog::AppendAllIds(all);
    Carve(all, std::begin(kAllTypes), std::end(kAllTypes));
}

TEST_F(MoreImagesCard, TiffAlone)
{
    Carve({kTif}, std::begin(kTifAlone), std::end(kTifAlone));
    // The image data ends before the directory: the strips alone would lose it.
    EXPECT_LT(tiffFacts.at("IM_NONE.TIF").stripEnd, ReadWholeFile(testpaths::FixtureA("carve2/IM_NONE.TIF")).size());
}

}  // namespace
