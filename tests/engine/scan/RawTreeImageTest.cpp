// The carved-file tree over a scanned image: 745 JPEGs one after another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/RawResultTreeBuilder.h"
#include "engine/model/DataRunList.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/scan/IntelligentSearchController.h"
#include "engine/scan/RawSearchController.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestPaths.h"
#include "tests/engine/scan/ScanTestSupport.h"

namespace {

// Walks the first-child and next-sibling links, so the children come back in the tree's order.
std::vector<CFileNode*> Children(CFileNode* node)
{
    std::vector<CFileNode*> out;
    for (CFileNode* c = node->GetFirstChild(); c; c = c->GetNextSibling()) out.push_back(c);
    return out;
}

std::wstring Name(CFileNode* node) { return node->GetProperties()->GetName(); }

}  // namespace

// Each file takes 4 sectors, so file k starts at sector (k - 1) * 4, and the files are grouped
// into folders of at most 300.
TEST(RawTreeImage, SevenHundredFortyFiveJpegsMakeThreeFolders)
{
    SettingsGuard guard;
    const int32_t jpg = FileTypeCatalog::FindIdByShortName(L"JPG");
    ASSERT_NE(0, jpg);
    GetSearchSettings().selectedTypeIds = {jpg};
    MemoryDevice dev(ReadWholeFile(testpaths::FixtureA("jpeg745.img")));
    const uint64_t fileSize = ReadWholeFile(testpaths::FixtureA("jpeg745-file.jpg")).size();
    ASSERT_EQ(745u * 4, dev.GetSectorCount());
    ASSERT_GT(fileSize, 0u);
    ASSERT_LE(fileSize, 2048u);

    RawFileInfoSet set;
    ASSERT_EQ(RunRawScan(dev, set), 1);
    ASSERT_EQ(745u, set.Size());

    CRawResultTreeBuilder builder;
    // The tree reads the records through the set's own iterator.
    CFileSystemNode* root = builder.Build(&dev, RawFileInfoSet::GetIterator(&set), nullptr, nullptr, 0);
    ASSERT_NE(nullptr, root);
    std::vector<CFileNode*> types = Children(root);
    ASSERT_EQ(1u, types.size());
    // The description from the string table, or the short name where the
    // program carries no string table (as this test program).
    const std::wstring description = FileTypeCatalog::GetDescription(jpg);
    EXPECT_EQ(description.empty() ? L"JPG" : description, Name(types[0]));

    std::vector<CFileNode*> folders = Children(types[0]);
    ASSERT_EQ(3u, folders.size());
    // The folders are listed from the highest range down.
    EXPECT_EQ(L"601-745", Name(folders[0]));
    EXPECT_EQ(L"301-600", Name(folders[1]));
    EXPECT_EQ(L"1-300", Name(folders[2]));

    // Every file is in the folder of its number, named by it, and its one run
    // covers the sectors of the carved file with that number.
    int seen = 0;
    for (CFileNode* folder : folders) {
        for (CFileNode* file : Children(folder)) {
            const std::wstring name = Name(file);
            ASSERT_EQ(11u, name.size()) << std::string(name.begin(), name.end());
            // In "FILE123.JPG", characters 4 to 6 hold the number.
            const int number = std::stoi(name.substr(4, 3));
            wchar_t expected[16];
            swprintf(expected, 16, L"FILE%03d.JPG", number);
            EXPECT_EQ(expected, name);
            // For file 745: 744 / 300 * 300 + 1 = 601, and min(900, 745) = 745, which gives
            // "601-745".
            const int first = (number - 1) / 300 * 300 + 1;
            EXPECT_EQ(std::to_wstring(first) + L"-" + std::to_wstring(std::min(first + 299, 745)),
                      Name(folder));
            IFileProperties* p = file->GetProperties();
            EXPECT_EQ(fileSize, p->GetSize());
            IDataRunList* runs = p->GetDataRunList();
            ASSERT_NE(nullptr, runs);
            ASSERT_EQ(1u, runs->GetRunCount());
            DataRun* r = runs->GetFirstRun();
            EXPECT_EQ(int64_t(number - 1) * 4, r->start);
            // The run count rounds the size up to whole 512-byte sectors; a size of 1500 gives
            // (1500 + 511) / 512 = 3.
            EXPECT_EQ((fileSize + 511) / 512, r->count);
            ++seen;
        }
    }
    EXPECT_EQ(745, seen);
    // Frees the tree that Build returned, once every check has read it.
    FreeFileTree(root);
}
