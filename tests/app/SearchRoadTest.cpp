// The search road: the card scanned, Search Files with "*.JPG" and "Auto
// select files" typed and clicked in the search dialog; the search tab
// comes up with the card's JPEGs, the summary counts them as checked, and
// Save saves exactly those, byte for byte, none of the card's PNGs.
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/common/OnCi.h"
#include "tests/common/ProgramRoads.h"

#include <cstdio>
#include <cwctype>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace programroads;

class SearchRoadTest : public ProgramRoad {};

TEST_F(SearchRoadTest, SearchingTheCardForJpegsSavesExactlyThose)
{
    // The card holds PNGs for the search to leave.
    ASSERT_NE(INVALID_FILE_ATTRIBUTES,
              GetFileAttributesW((PathFromEnv("ORVELA_FIXTURES") + L"\\card-pictures\\SHOT_0001.PNG").c_str()));

    // The card's partition (the list's last row) scanned.
    HWND page = nullptr;
    ASSERT_FALSE(ScanTheCard(page).empty()) << "no OnScanResult line in the worker's log";
    ASSERT_NE(nullptr, page) << "the browser page did not replace the drive page";
    EXPECT_EQ(nullptr, FindChild(page, 6972)) << "a search list before any search";

    // Search Files: the name typed, Auto select clicked, OK.
    const size_t logged = log.Text().size();
    ClickButton(page, 164);
    HWND dialog = WaitForDialog(worker.Id(), L"Search files", 10000);
    ASSERT_NE(nullptr, dialog) << "no search dialog";
    HWND name = FindChild(dialog, 1101, L"Edit"), autoSelect = FindChild(dialog, 1102, L"Button");
    HWND ok = FindChild(dialog, IDOK, L"Button");
    ASSERT_TRUE(name && autoSelect && ok);
    ClickCentre(name);
    ASSERT_TRUE(WaitForFocus(name)) << "the name has no focus";
    TypeText(L"*.JPG");
    ASSERT_TRUE(WaitUntil([&] { return EditText(name) == L"*.JPG"; }, 3000)) << "the name reads \"" << EditText(name)
                                                                              << "\"";
    ClickCentre(autoSelect);
    ASSERT_TRUE(WaitUntil([&] { return AskProgram(autoSelect, BM_GETCHECK) == BST_CHECKED; }, 3000));
    SaveScreenshot(L"search-jpg-dialog.png");
    ClickCentre(ok);

    // The search tab: its caption, its rows and the summary of checked files.
    const std::string said = log.WaitForLine("Search results:", logged, 15000);
    ASSERT_FALSE(said.empty()) << "no search results";
    std::cout << said << std::endl;
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_NE(std::string::npos, said.find("tab=\"Search Files (*.JPG) \"")) << said;
    unsigned found = 0;
    ASSERT_EQ(1, sscanf(said.c_str(), "Search results: files=%u", &found)) << said;
    EXPECT_GE(found, 3u) << "the card's three photos";
    EXPECT_NE(std::string::npos, said.find(" in " + std::to_string(found) + " files.")) << "the summary: " << said;
    HWND results = FindChild(page, 6972);
    ASSERT_NE(nullptr, results) << "no search list";
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(results) != FALSE; }, 3000));
    // Below the tab row, which shows from two tabs on.
    EXPECT_EQ(26, RectInParent(results).top);
    WaitPainted(page);
    SaveScreenshot(L"search-jpg-tab.png");

    // Save: to O:, typed into the path edit.
    TargetDrive target;
    ASSERT_FALSE(target.folder.empty());
    if (!target.linked) {
        ORVELA_SKIP_UNLESS_CI("the mount manager links no drive");
        return;
    }
    ASSERT_FALSE(SaveChecked(page, L"O:\\", L"search-jpg-saved.png").empty());

    // Exactly the results: JPEGs only, the card's photos byte-equal.
    const std::vector<std::wstring> saved = target.Saved();
    EXPECT_EQ(found, saved.size());
    const std::wstring photos = PathFromEnv("ORVELA_FIXTURES") + L"\\photos\\";
    int equal = 0;
    for (const std::wstring& rel : saved) {
        const std::string narrow(rel.begin(), rel.end());
        std::wstring upper = rel;
        for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
        EXPECT_EQ(L".JPG", upper.substr(upper.size() < 4 ? 0 : upper.size() - 4)) << narrow;
        if (rel.find(L"\\DCIM\\100CANON\\IMG_000") == std::wstring::npos) continue;
        const std::wstring file = rel.substr(rel.rfind(L'\\') + 1);
        EXPECT_TRUE(FileBytesOf(photos + file) == FileBytesOf(target.folder + L"\\" + rel)) << narrow;
        ++equal;
    }
    EXPECT_EQ(3, equal) << saved.size() << " files saved";

    LeaveTheBrowserPage();
    CloseTheProgram();
}

}  // namespace
