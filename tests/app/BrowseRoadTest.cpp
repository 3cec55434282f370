// The browse road: after the scan of the memory card the browser page
// shows the card's files in place of the drive page: its tools, the card's
// tree, the three photos of 100CANON as thumbnails (compared with this
// test's own GDI+ thumbnails of the source photos), check marks through a
// cell's box, Select All and Deselect All, Up, and the question asked
// before the found files go (on closing: No; on Back: Yes, the drive page
// again). Screenshots in test-output.
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/common/ProgramRoads.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace programroads;

class BrowseRoadTest : public ProgramRoad {};

TEST_F(BrowseRoadTest, TheCardsFilesShowInTheBrowser)
{
    const int threads = ThreadsOf(worker.Id());
    HWND page = nullptr;
    ASSERT_FALSE(ScanTheCard(page).empty()) << "no OnScanResult line in the worker's log";
    ASSERT_NE(nullptr, page) << "the browser page did not replace the drive page";
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(drivePage); }, 5000));
    // Six tools, "Save >", the grid shown and the list hidden.
    const std::pair<int, const wchar_t*> tools[] = {{164, L"Search Files"}, {165, L"Find File"}, {163, L"Thumbnail"},
                                                    {167, L"Up"}, {168, L"Select All"}, {169, L"Deselect All"}};
    for (const auto& tool : tools) {
        HWND button = FindChild(page, tool.first);
        ASSERT_NE(nullptr, button) << tool.first;
        EXPECT_EQ(tool.second, TextOf(button));
        EXPECT_TRUE(IsWindowVisible(button));
    }
    EXPECT_EQ(L"Save >", TextOf(FindChild(page, 7003)));
    HWND grid = FindChild(page, 6874), list = FindChild(page, 6873);
    ASSERT_TRUE(grid && list);
    EXPECT_TRUE(IsWindowVisible(grid));
    EXPECT_FALSE(IsWindowVisible(list));

    // The tree: the card's partition, named with its volume label,
    // expanded, DCIM under it.
    ProgramTree tree(worker.Id(), FindChild(page, 1));
    ASSERT_TRUE(tree.Ready());
    HTREEITEM card = tree.Child(nullptr, L"1 FAT32 (CARD)");
    ASSERT_NE(nullptr, card);
    EXPECT_TRUE(tree.Expanded(card));
    ASSERT_NE(nullptr, tree.Child(card, L"DCIM"));
    WaitPainted(main);
    SaveScreenshot(L"browse-opened.png");

    // DCIM opened, then 100CANON clicked: its three photos in the grid,
    // each the picture of one of the card's source photos.
    HTREEITEM dcim = nullptr, canon = nullptr;
    OpenCanonFolder(tree, card, dcim, canon);
    if (HasFatalFailure()) return;
    std::vector<Decoded> photos;
    const std::wstring fixtures = PathFromEnv("ORVELA_FIXTURES");
    for (int i = 1; i <= 3; ++i) photos.push_back(ThumbnailOf(fixtures + L"\\photos\\IMG_000" + std::to_wstring(i) + L".JPG"));
    for (const Decoded& t : photos) ASSERT_FALSE(t.pixels.empty());
    std::vector<int> matched;  // the photo of each cell
    auto matchCells = [&] {
        HBITMAP shot = testshots::CaptureScreen();
        testshots::ScreenPixels pixels(shot);
        DeleteObject(shot);
        matched.assign(4, -1);
        for (int cell = 0; cell < 4; ++cell)
            for (size_t p = 0; p < photos.size(); ++p)
                if (PictureDistance(pixels, grid, cell, photos[p]) < 6) matched[cell] = static_cast<int>(p);
        std::vector<int> seen(matched.begin(), matched.begin() + 3);
        std::sort(seen.begin(), seen.end());
        return seen == std::vector<int>{0, 1, 2} && matched[3] == -1;
    };
    EXPECT_TRUE(WaitUntil(matchCells, 15000)) << "cells show photos " << matched[0] << " " << matched[1] << " "
                                               << matched[2] << " " << matched[3];
    SaveScreenshot(L"browse-100canon.png");

    // A cell's box: the folder and its ancestors partly checked.
    const RECT first = GridCell(0);
    MovePointer(grid, first.right - 15, first.bottom - 15);
    Click();
    EXPECT_TRUE(WaitUntil([&] { return GridBox(grid, 0) == 1; }, 3000)) << GridBox(grid, 0);
    for (HTREEITEM item : {canon, dcim, card})
        EXPECT_TRUE(WaitUntil([&] { return tree.Box(item) == 2; }, 3000)) << tree.Text(item) << " " << tree.Box(item);
    SaveScreenshot(L"browse-one-checked.png");
    // Select All checks every cell and the folder; Deselect All clears them.
    ClickButton(page, 168);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(WaitUntil([&] { return GridBox(grid, i) == 1; }, 3000)) << i;
    EXPECT_TRUE(WaitUntil([&] { return tree.Box(canon) == 1; }, 3000)) << tree.Box(canon);
    SaveScreenshot(L"browse-select-all.png");
    ClickButton(page, 169);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(WaitUntil([&] { return GridBox(grid, i) == 0; }, 3000)) << i;
    for (HTREEITEM item : {canon, dcim, card})
        EXPECT_TRUE(WaitUntil([&] { return tree.Box(item) == 0; }, 3000)) << tree.Text(item) << " " << tree.Box(item);
    // Up: DCIM.
    ClickButton(page, 167);
    EXPECT_TRUE(WaitUntil([&] { return tree.Caret() == dcim; }, 3000));

    // Closing the window asks first; No keeps it and the page (once the
    // question's loop has ended and no box of the program is left).
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_FALSE(AnswerQuestion(worker.Id(), kLeaveQuestion, L"&No").empty()) << "no question on WM_CLOSE";
    EXPECT_TRUE(WaitUntil([&] { return !FindTopLevel(L"#32770", worker.Id(), 0, 0) && IsWindowEnabled(main); }, 5000));
    EXPECT_TRUE(IsWindow(main) && IsWindowVisible(main));
    EXPECT_EQ(page, TopPage(main));

    LeaveTheBrowserPage();
    EXPECT_TRUE(ThreadsComeBackTo(worker.Id(), threads, 5000)) << ThreadsOf(worker.Id()) << " threads";
    CloseTheProgram();
}

}  // namespace
