/*
 * Tests for the file-type catalogue, which holds six lists with 64 types in all. A string provider
 * is installed before main, so every description that comes from the string table reads "#<id>"
 * and shows which entry it used. The tests cover list sizes, unique ids and the gaps in 1..84, the
 * order of the Append functions, case-insensitive short-name lookup, lookup by file-name
 * extension, extension extraction, and descriptions by id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "engine/model/FileTypeCatalog.h"
#include "engine/model/ResString.h"

namespace {

// Numbered descriptions come back as "#<number>", so the test sees which
// string-table entry each type asked for.
bool NumberedStrings(uint32_t id, std::wstring& text)
{
    // For example, id 110 becomes "#110"; the provider never reports failure.
    text = L"#" + std::to_wstring(id);
    return true;
}
// Installed before main, so before the catalogue is first built.
const bool kProviderInstalled = (SetResStringProvider(NumberedStrings), true);

TEST(FileTypeCatalog, ListsHoldTheSixtyFourTypesOnce)
{
    ASSERT_TRUE(kProviderInstalled);
    // The sizes sum to 64: 20 audio/video, 22 images, then 12, 6, 2 and 2 in the remaining lists.
    const size_t sizes[kFileTypeListCount] = {20, 22, 12, 6, 2, 2};
    std::set<int32_t> ids;
    for (int l = 0; l < kFileTypeListCount; ++l) {
        EXPECT_EQ(sizes[l], FileTypeCatalog::GetList(l).size()) << "list " << l;
        for (const FileTypeInfo& t : FileTypeCatalog::GetList(l)) {
            // A false .second from insert means this id was already seen in an earlier entry.
            EXPECT_TRUE(ids.insert(t.id).second) << "id " << t.id << " twice";
            EXPECT_FALSE(t.shortName.empty());
            EXPECT_FALSE(t.description.empty()) << "id " << t.id;
        }
    }
    EXPECT_EQ(64u, ids.size());
    // An index equal to the list count gives an empty list rather than failing.
    EXPECT_TRUE(FileTypeCatalog::GetList(kFileTypeListCount).empty());

    // 20 ids of 1..84 are missing, which leaves exactly the 64 ids counted above.
    const std::set<int32_t> absent = {3, 12, 14, 16, 17, 19, 25, 29, 33, 37, 38, 43, 50, 52, 54, 56, 60, 63, 64, 65};
    for (int32_t id = 1; id <= 84; ++id)
        EXPECT_EQ(absent.count(id) == 0, ids.count(id) == 1) << "id " << id;

    std::vector<int32_t> all;
    // AppendAllIds concatenates the lists in order. all[20] is therefore the first entry of the
    // second list, because the first list holds 20 entries.
    FileTypeCatalog::AppendAllIds(all);
    ASSERT_EQ(64u, all.size());
    EXPECT_EQ(1, all.front());    // 3GP opens the audio-and-video list
    EXPECT_EQ(36, all.back());    // MDB closes the databases
    EXPECT_EQ(34, all[20]);       // MAX opens the images
}

TEST(FileTypeCatalog, DigitalMediaSelectionIsImagesThenAudioVideo)
{
    // With 999 already present, the total is 1 + 22 images + 20 audio/video = 43.
    std::vector<int32_t> ids = {999};  // appending keeps what is there
    FileTypeCatalog::AppendImageIds(ids);
    FileTypeCatalog::AppendAudioVideoIds(ids);
    ASSERT_EQ(43u, ids.size());
    EXPECT_EQ(999, ids[0]);
    EXPECT_EQ(34, ids[1]);   // first image type
    // ids[22] is the 22nd image, the last of that list. The 20 audio/video ids then fill ids[23]
    // to ids[42].
    EXPECT_EQ(83, ids[22]);  // last image type (DPX)
    EXPECT_EQ(1, ids[23]);   // then 3GP
    EXPECT_EQ(84, ids[42]);  // ... to FLP
}

TEST(FileTypeCatalog, LookupCases)
{
    struct Case {
        const wchar_t* text;
        int32_t byShortName;  // FindIdByShortName(text)
        int32_t byFileName;   // GetFileTypeIdFromName(text, its length)
        const wchar_t* extension;  // GetFileExtension(text)
    };
    // Short names match regardless of case ("JpG" gives 32). File names use only the text after
    // the last dot, so "archive.tar.gz" gives 28 for "gz". GetFileExtension ignores path
    // separators, as "v2/file" shows.
    const Case cases[] = {
        {L"jpg", 32, 0, L""},
        {L"JPG", 32, 0, L""},
        {L"JpG", 32, 0, L""},
        {L"JPEG", 0, 0, L""},
        {L"7z", 68, 0, L""},
        {L"webm", 78, 0, L""},
        {L"fh11", 26, 0, L""},
        {L"", 0, 0, L""},
        {L"IMG_0001.JPG", 0, 32, L"JPG"},
        {L"clip.webm", 0, 78, L"webm"},
        {L"a.b.mp3", 0, 40, L"mp3"},
        {L"x.7z", 0, 68, L"7z"},
        {L"archive.tar.gz", 0, 28, L"gz"},
        {L"photo.", 0, 0, L""},          // empty extension matches nothing
        {L"photo.jpeg", 0, 0, L"jpeg"},  // not a short name
        {L"report.docxml", 0, 0, L"docxml"},  // six letters after the dot
        {L".jpg", 0, 0, L"jpg"},         // its only dot is the first character
        {L"ab", 0, 0, L""},              // too short
        {L"README", 0, 0, L""},
        {L"dir.v2/file", 0, 0, L"v2/file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
        EXPECT_EQ(c.byShortName, FileTypeCatalog::FindIdByShortName(c.text));
        // The length is passed as a uint8_t, the count GetFileTypeIdFromName takes.
        EXPECT_EQ(c.byFileName, FileTypeCatalog::GetFileTypeIdFromName(c.text, uint8_t(wcslen(c.text))));
        EXPECT_EQ(std::wstring(c.extension), GetFileExtension(c.text));
    }
    EXPECT_EQ(0, FileTypeCatalog::FindIdByShortName(nullptr));
    // A null name gives 0 even with a count of 8.
    EXPECT_EQ(0, FileTypeCatalog::GetFileTypeIdFromName(nullptr, 8));
    EXPECT_EQ(L"", GetFileExtension(static_cast<const wchar_t*>(nullptr)));
    // The count decides, not the terminator: "IMG.JPGX" counted as 7.
    EXPECT_EQ(32, FileTypeCatalog::GetFileTypeIdFromName(L"IMG.JPGX", 7));
}

TEST(FileTypeCatalog, ExtractShortExtensionCopiesAtMostFourCharacters)
{
    // The buffer has room for four characters plus a terminator.
    wchar_t out[5] = {};
    uint8_t n = 99;
    // "webm" has four characters, so the call answers 1, sets n to 4 and writes the text.
    EXPECT_EQ(1, FileTypeCatalog::ExtractShortExtension(L"a.webm", 6, out, &n));
    EXPECT_EQ(4, n);
    EXPECT_EQ(std::wstring(L"webm"), out);

    wchar_t untouched[5] = {L'q', L'q', L'q', L'q', 0};
    n = 99;
    // A five-character extension is refused: the call answers 0 and touches neither n nor the
    // buffer.
    EXPECT_EQ(0, FileTypeCatalog::ExtractShortExtension(L"a.abcde", 7, untouched, &n));
    EXPECT_EQ(99, n);
    EXPECT_EQ(std::wstring(L"qqqq"), untouched);
    // An empty extension after the dot succeeds here with n = 0, whereas GetFileTypeIdFromName
    // gives 0 for "photo.".
    EXPECT_EQ(1, FileTypeCatalog::ExtractShortExtension(L"ab.", 3, out, &n));
    EXPECT_EQ(0, n);
    // A null output or a null count pointer makes the call answer 0.
    EXPECT_EQ(0, FileTypeCatalog::ExtractShortExtension(L"a.jpg", 5, nullptr, &n));
    EXPECT_EQ(0, FileTypeCatalog::ExtractShortExtension(L"a.jpg", 5, out, nullptr));
}

TEST(FileTypeCatalog, DescriptionsByIdFromStringTableOrFixedText)
{
    // Ids 1, 32 and 36 resolve through the provider; the ids checked below carry fixed text
    // instead.
    EXPECT_EQ(L"#110", FileTypeCatalog::GetDescription(1));
    EXPECT_EQ(L"#137", FileTypeCatalog::GetDescription(32));
    EXPECT_EQ(L"#171", FileTypeCatalog::GetDescription(36));
    EXPECT_EQ(L"Macromedia Flash Video file(.flv)", FileTypeCatalog::GetDescription(73));
    // Rows whose texts differ only in the bracket stay apart: looked up by id.
    EXPECT_EQ(L"Cannon raw image(.cr2)", FileTypeCatalog::GetDescription(69));
    EXPECT_EQ(L"Cannon raw image(.dng)", FileTypeCatalog::GetDescription(70));
    EXPECT_EQ(L"Sony raw image(.arw)", FileTypeCatalog::GetDescription(71));
    EXPECT_EQ(L"Sony raw image(.sr2)", FileTypeCatalog::GetDescription(72));
    EXPECT_EQ(L"DNG", FileTypeCatalog::GetShortName(70));

    // Id 3 is one of the absent ids, and 0 and 85 lie outside 1..84; all three find nothing.
    EXPECT_EQ(nullptr, FileTypeCatalog::FindById(3));
    EXPECT_EQ(nullptr, FileTypeCatalog::FindById(0));
    EXPECT_EQ(nullptr, FileTypeCatalog::FindById(85));
    EXPECT_EQ(L"", FileTypeCatalog::GetShortName(3));
    EXPECT_EQ(L"", FileTypeCatalog::GetDescription(-1));
    const FileTypeInfo* png = FileTypeCatalog::FindById(46);
    ASSERT_NE(nullptr, png);
    EXPECT_EQ(L"PNG", png->shortName);
    EXPECT_EQ(L"#138", png->description);
    // Instance hands back the same object on every call.
    EXPECT_EQ(&FileTypeCatalog::Instance(), &FileTypeCatalog::Instance());
}

}  // namespace
