// Sound, video, archives and documents carved from a FAT32 card that the
// real tools filled (scripts/make-fixtures.sh): every file gets one record
// at its first sector, with the type and the length its format's rules give.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/model/FileTypeCatalog.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestPaths.h"
#include "tests/engine/scan/ScanTestSupport.h"

namespace {

// Reads the fixture list of card files, scans the FAT32 card image once, and checks every listed
// file against the records found. Each list line gives a first sector, a file name under media/,
// an expected type and a length rule. The test runs twice, once with every catalog type selected
// and once with only the sound, video, archive and document types. For each entry it checks that
// there is a record at that sector, or none, then its type, its size and that the card's bytes
// there match the file's start.
struct Entry {
    uint64_t sector = 0;
    std::string file;
    int32_t type = 0;
    std::string length;  // "file", a number, "end", "zero" or "none"
};

// Lines that fail to yield all four fields are skipped, and a missing list gives an empty result,
// which the size check in the test then catches.
std::vector<Entry> ReadCardList()
{
    std::vector<Entry> entries;
    std::ifstream in(testpaths::FixtureA("media-card.txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Entry e;
        if (fields >> e.sector >> e.file >> e.type >> e.length) entries.push_back(e);
    }
    return entries;
}

// The sound, video, archive and document types.
const std::vector<int32_t> kMediaTypes = {1,  39, 40, 41, 35, 57, 3,  7,  10, 12, 13, 16, 54, 62, 5,
                                          6,  73, 74, 75, 76, 77, 78, 79, 80, 81, 84, 67, 53, 68, 58,
                                          28, 20, 2,  34, 38, 42, 47, 48, 61, 66, 18, 11, 9,  45, 4,
                                          44, 55, 30, 51, 36, 26, 22, 21};

class MediaCard : public ::testing::TestWithParam<bool> {
protected:
    SettingsGuard guard;
};

TEST_P(MediaCard, EveryFileGetsOneRecordAtItsFirstSector)
{
    const std::vector<Entry> entries = ReadCardList();
    ASSERT_GE(entries.size(), 60u) << "media-card.txt";
    MemoryDevice card(ReadWholeFile(testpaths::FixtureA("media-card.img")));
    ASSERT_GT(card.GetSectorCount(), 0u);

    // The selection lives in the shared search settings, so it is cleared before the chosen set is
    // filled in.
    std::vector<int32_t>& types = GetSearchSettings().selectedTypeIds;
    types.clear();
    if (GetParam())
        FileTypeCatalog::AppendAllIds(types);
    else
        types = kMediaTypes;
    RawFileInfoSet set;
    ASSERT_EQ(RunRawScan(card, set), 1);

    for (const Entry& e : entries) {
        SCOPED_TRACE(e.file);
        const CRawFileInfo* r = set.Find(e.sector);
        // "none" and "zero" both expect no record at that sector.
        if (e.length == "none") {
            EXPECT_EQ(r, nullptr) << "type " << (r ? r->GetFileType() : 0);
            continue;
        }
        if (e.length == "zero") {  // taken, but no size: freed at once
            EXPECT_EQ(r, nullptr) << "size " << (r ? r->GetSize() : 0);
            continue;
        }
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetFileType(), e.type);
        const std::vector<uint8_t> file = ReadWholeFile(testpaths::FixtureA("media/" + e.file));
        ASSERT_FALSE(file.empty());
        uint64_t expected = file.size();
        // "end" means the record runs to the card's end, so its size is the card's length minus
        // the start sector's byte offset; any other word but "file" is read as a byte count.
        if (e.length == "end")
            expected = card.bytes.size() - e.sector * kSectorSize;
        else if (e.length != "file")
            expected = std::stoull(e.length);
        EXPECT_EQ(r->GetSize(), expected);
        // The carved bytes are the file, or its first bytes.
        const size_t n = static_cast<size_t>(std::min<uint64_t>({r->GetSize(), file.size(),
                                                                  card.bytes.size() - e.sector * kSectorSize}));
        EXPECT_TRUE(std::equal(file.begin(), file.begin() + n, card.bytes.begin() + e.sector * kSectorSize))
            << "carved bytes differ";
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MediaCard, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "AllTypes" : "SoundVideoArchiveDocumentTypes";
                         });

// Passes when the saved reader output for the hand-made archive names notes.txt.
TEST(MediaCardOracle, TheHandMadeRarIsListedByItsReader)
{
    std::ifstream in(testpaths::FixtureA("media/NOTES.RAR.lsar"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("notes.txt"), std::string::npos);
}

}  // namespace
