// The preview road: after the card's scan, a photo of 100CANON previewed
// through its cell's menu (the picture compared with this test's own GDI+
// decode of the source), the card's cut BROKEN.JPG opened by a double click
// in the text and hex pages (compared with this test's own drawing of
// them) and with the picture page's message, and one photo saved alone
// through the single-file dialog (refused on the card).
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/common/OnCi.h"
#include "tests/common/PreviewDrawing.h"
#include "tests/common/ProgramRoads.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace programroads;

class PreviewRoadTest : public ProgramRoad {};

// The preview dialog's pages: the tab control's windows in the order they
// were made (text, hex, picture).
std::vector<HWND> PreviewPages(HWND dialog)
{
    std::vector<HWND> pages;
    HWND tabs = FindChild(dialog, 0xC001);
    for (HWND c = tabs ? GetWindow(tabs, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT))
        if (ClassOf(c).rfind(L"Afx", 0) == 0) pages.push_back(c);
    return pages;
}

// Clicks along the tab row until `page` shows, then waits until it is
// painted.
bool ClickTabOf(HWND dialog, HWND page)
{
    HWND tabs = FindChild(dialog, 0xC001);
    if (!tabs) return false;
    // The tab row lies above the page shown (a hidden page keeps no place).
    RECT shown = {};
    for (HWND other : PreviewPages(dialog))
        if (IsWindowVisible(other)) shown = RectInParent(other);
    for (int x = 8; x < 300 && !IsWindowVisible(page); x += 12) {
        MovePointer(tabs, x, shown.top / 2);
        Click();
        WaitUntil([&] { return IsWindowVisible(page) != FALSE; }, 150);
    }
    WaitPainted(dialog);
    return IsWindowVisible(page) != FALSE;
}

// A right click on the grid's cell, then the menu's item `item` (from 1)
// chosen with the arrow keys; whether the menu showed.
bool ChooseFromCellMenu(DWORD pid, HWND grid, int cell, int item, const wchar_t* shot)
{
    const RECT r = GridCell(cell);
    MovePointer(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2 - 10);
    MouseButton(MOUSEEVENTF_RIGHTDOWN);
    MouseButton(MOUSEEVENTF_RIGHTUP);
    HWND menu = FindTopLevel(L"#32768", pid, 0, 5000);
    if (!menu) return false;
    WaitPainted(menu);
    SaveScreenshot(shot);
    for (int i = 0; i < item; ++i) PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    return true;
}

void DoubleClickCell(HWND grid, int cell)
{
    const RECT r = GridCell(cell);
    MovePointer(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2 - 10);
    DoubleClick();
}

testshots::ScreenPixels Screen()
{
    HBITMAP bitmap = testshots::CaptureScreen();
    testshots::ScreenPixels shot(bitmap);
    DeleteObject(bitmap);
    return shot;
}

// The dark pixels of a window's client area on the screen: those within 10
// rows of its middle and those elsewhere.
std::pair<int, int> DarkPixels(HWND h)
{
    const RECT client = ClientOf(h);
    const testshots::ScreenPixels shot = Screen();
    POINT origin = {0, 0};
    ClientToScreen(h, &origin);
    int middle = 0, off = 0;
    for (int y = 0; y < client.bottom; y += 2)
        for (int x = 0; x < client.right; x += 2)
            if (GetRValue(shot.At(origin.x + x, origin.y + y)) < 128)
                ++(std::abs(y - client.bottom / 2) < 10 ? middle : off);
    return {middle, off};
}

// The preview closed as its close box closes it.
void ClosePreview(HWND dialog)
{
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 5000));
}

// The save dialog's name edit given a path, then Save. The dialog proposes
// the file's own name: it is in the edit once the dialog is made, so that
// nothing of the dialog's start-up overwrites what is typed.
void SaveAs(HWND dialog, const std::wstring& proposed, const std::wstring& path)
{
    HWND edit = FindChild(dialog, 1152);
    ASSERT_NE(nullptr, edit);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog && EditText(edit) == proposed; }, 5000))
        << "the name reads \"" << EditText(edit) << "\"";
    ClickCentre(edit);
    EXPECT_TRUE(WaitForFocus(edit)) << "the name's edit has no focus";
    PressKey(VK_END);
    PressKey(VK_HOME, true);
    PressKey(VK_BACK);
    TypeText(path);
    ASSERT_TRUE(WaitUntil([&] { return EditText(edit) == path; }, 3000)) << "the name reads \"" << EditText(edit) << "\"";
    PressKey(VK_RETURN);
}

TEST_F(PreviewRoadTest, PreviewShowsAPhotoATextAndABrokenPhotoAndOneFileIsSavedAlone)
{
    const DWORD pid = worker.Id();
    const std::wstring fixtures = PathFromEnv("ORVELA_FIXTURES");

    // The card's partition (the list's last row) scanned; 100CANON opened.
    HWND page = nullptr;
    ASSERT_FALSE(ScanTheCard(page).empty()) << "no OnScanResult line in the worker's log";
    ASSERT_NE(nullptr, page) << "the browser page did not replace the drive page";
    HWND grid = FindChild(page, 6874);
    ProgramTree tree(pid, FindChild(page, 1));
    ASSERT_TRUE(tree.Ready());
    HTREEITEM card = nullptr, dcim = nullptr, canon = nullptr;
    OpenCanonFolder(tree, card, dcim, canon);
    if (HasFatalFailure()) return;
    // The cells of IMG_0001 and IMG_0002, known by their thumbnails.
    std::vector<Decoded> thumbs;
    for (int i = 1; i <= 2; ++i) thumbs.push_back(ThumbnailOf(fixtures + L"\\photos\\IMG_000" + std::to_wstring(i) + L".JPG"));
    int cellOf[2] = {-1, -1};
    ASSERT_TRUE(WaitUntil(
        [&] {
            const testshots::ScreenPixels shot = Screen();
            for (int p = 0; p < 2; ++p)
                for (int cell = 0; cell < 3; ++cell)
                    if (PictureDistance(shot, grid, cell, thumbs[p]) < 6) cellOf[p] = cell;
            return cellOf[0] >= 0 && cellOf[1] >= 0;
        },
        15000))
        << "no cells with the photos' thumbnails";

    // IMG_0001.JPG: its cell's menu, the second item (Preview file), opens
    // the preview on the picture, at its size and centred.
    ASSERT_TRUE(ChooseFromCellMenu(pid, grid, cellOf[0], 2, L"preview-menu.png")) << "no menu";
    HWND preview = WaitForDialog(pid, L"File Preview - IMG_0001.JPG", 10000);
    ASSERT_NE(nullptr, preview) << "no preview of IMG_0001.JPG";
    std::vector<HWND> pages = PreviewPages(preview);
    ASSERT_EQ(3u, pages.size());
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(pages[2]) != FALSE; }, 3000)) << "not on the picture";
    {
        const Decoded photo = DecodeFile(fixtures + L"\\photos\\IMG_0001.JPG");
        ASSERT_EQ(320, photo.w);
        const RECT client = ClientOf(pages[2]);
        ASSERT_GT(client.right, photo.w);
        ASSERT_GT(client.bottom, photo.h);
        const int left = client.right / 2 - photo.w / 2, top = client.bottom / 2 - photo.h / 2;
        double distance = 255;
        WaitUntil([&] { return (distance = DistanceFrom(Screen(), pages[2], left, top, photo)) < 3.0; }, 5000);
        const testshots::ScreenPixels shot = Screen();
        std::wcout << L"screenshot: " << SaveScreenshot(L"preview-photo.png") << std::endl;
        EXPECT_LT(distance, 3.0);
        POINT corner = {0, 0};
        ClientToScreen(pages[2], &corner);
        EXPECT_EQ(RGB(255, 255, 255), shot.At(corner.x + left - 3, corner.y + top + 10)) << "white left of it";
        EXPECT_EQ(RGB(255, 255, 255), shot.At(corner.x + left + 10, corner.y + top + photo.h + 2)) << "white below it";
    }
    ClosePreview(preview);

    // The card's root: DCIM, PICTURES and BROKEN.JPG (the product lists
    // pictures, audio and video only: not the card's NOTES.TXT); the grid
    // no longer shows 100CANON's photos.
    tree.ClickLabel(card);
    ASSERT_TRUE(WaitUntil([&] { return tree.Caret() == card; }, 3000));
    EXPECT_TRUE(WaitUntil([&] {
        const testshots::ScreenPixels shot = Screen();
        return PictureDistance(shot, grid, cellOf[0], thumbs[0]) >= 6 &&
               PictureDistance(shot, grid, cellOf[1], thumbs[1]) >= 6;
    }, 5000)) << "the grid still shows 100CANON";
    WaitPainted(grid);
    SaveScreenshot(L"preview-card-root.png");
    const std::string broken = FileBytesOf(fixtures + L"\\card-files\\BROKEN.JPG");
    ASSERT_EQ(2000u, broken.size());
    // BROKEN.JPG (a double click): the text page, its lines each up to its
    // line feed (at most 1,024 bytes drawn), then the hex page's header and
    // first lines, then the picture page, white with its message in the
    // middle.
    DoubleClickCell(grid, 2);
    preview = WaitForDialog(pid, L"File Preview - BROKEN.JPG", 10000);
    ASSERT_NE(nullptr, preview) << "no preview of BROKEN.JPG";
    pages = PreviewPages(preview);
    ASSERT_EQ(3u, pages.size());
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(pages[0]) != FALSE; }, 3000)) << "not on the text";
    {
        using namespace previewdrawing;
        const RECT client = ClientOf(pages[0]);
        const int rows = 5;
        Pixels expected(client.right, rows * kRow);
        HFONT font = MakeFont(L"Arial", DEFAULT_PITCH);
        size_t start = 0;
        for (int row = 0; row < rows && start < broken.size(); ++row) {
            size_t end = start;
            while (end < broken.size() && !(broken[end] == '\n' && (end == 0 || uint8_t(broken[end - 1]) <= 0x7F)))
                ++end;
            TextLine(expected, font, row, reinterpret_cast<const uint8_t*>(broken.data() + start),
                     static_cast<int>(end - start), client.right);
            start = end + 1;
        }
        DeleteObject(font);
        std::string differing;
        WaitUntil([&] {
            differing = DifferentRows(*Pixels::OfScreen(pages[0], client.right, rows * kRow), expected, 0, rows);
            return differing.empty();
        }, 5000);
        std::wcout << L"screenshot: " << SaveScreenshot(L"preview-text.png") << std::endl;
        EXPECT_EQ("", differing);
        ASSERT_TRUE(ClickTabOf(preview, pages[1])) << "no hex page";
        const RECT hexClient = ClientOf(pages[1]);
        Pixels hexExpected(hexClient.right, rows * kRow);
        HexDrawing draw;
        draw.Header(hexExpected);
        for (int line = 0; line + 1 < rows; ++line) {
            const auto* at = reinterpret_cast<const uint8_t*>(broken.data()) + line * 16;
            draw.Line(hexExpected, line + 1, static_cast<uint32_t>(line * 16), std::vector<uint8_t>(at, at + 16));
        }
        WaitUntil([&] {
            differing = DifferentRows(*Pixels::OfScreen(pages[1], hexClient.right, rows * kRow), hexExpected, 0, rows);
            return differing.empty();
        }, 5000);
        std::wcout << L"screenshot: " << SaveScreenshot(L"preview-hex.png") << std::endl;
        EXPECT_EQ("", differing);
    }
    ASSERT_TRUE(ClickTabOf(preview, pages[2])) << "no picture page";
    std::pair<int, int> dark;
    WaitUntil([&] {
        dark = DarkPixels(pages[2]);
        return dark.first > 20 && dark.second == 0;
    }, 5000);
    std::wcout << L"screenshot: " << SaveScreenshot(L"preview-broken.png") << std::endl;
    EXPECT_GT(dark.first, 20) << "no message in the middle";
    EXPECT_EQ(0, dark.second) << "more than white around the message";
    ClosePreview(preview);
    EXPECT_TRUE(worker.Running());

    // IMG_0002.JPG saved alone: on S: (the card) the question, No; on a
    // drive of this test the file, byte for byte, with the card's time.
    tree.ClickLabel(canon);
    ASSERT_TRUE(WaitUntil([&] { return tree.Caret() == canon; }, 3000));
    ASSERT_TRUE(WaitUntil([&] { return PictureDistance(Screen(), grid, cellOf[1], thumbs[1]) < 6; }, 15000))
        << "100CANON's photos are not back";
    TargetDrive target;
    ASSERT_FALSE(target.folder.empty());
    if (!target.linked) {
        ORVELA_SKIP_UNLESS_CI("the mount manager links no drive");
        return;
    }
    // The menu's first item (Recover file).
    ASSERT_TRUE(ChooseFromCellMenu(pid, grid, cellOf[1], 1, L"recover-one-menu.png")) << "no menu";
    HWND save = WaitForDialog(pid, L"Save", 10000);
    ASSERT_NE(nullptr, save) << "no save dialog";
    SaveAs(save, L"IMG_0002.JPG", L"S:\\IMG_0002.JPG");
    EXPECT_FALSE(AnswerQuestion(pid, kOnCardQuestion, L"&No").empty()) << "no question for a file on the card";
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(save); }, 5000));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"S:\\IMG_0002.JPG"));

    // Saved through the single-file dialog: what the user gets is the box
    // that says so and the file.
    ASSERT_TRUE(ChooseFromCellMenu(pid, grid, cellOf[1], 1, L"recover-one-menu.png")) << "no menu";
    save = WaitForDialog(pid, L"Save", 10000);
    ASSERT_NE(nullptr, save) << "no save dialog";
    SaveAs(save, L"IMG_0002.JPG", L"O:\\IMG_0002.JPG");
    EXPECT_FALSE(AnswerQuestion(pid, L"Recover completed!", L"OK", 30000).empty()) << "no \"Recover completed!\"";
    const std::wstring original = fixtures + L"\\photos\\IMG_0002.JPG";
    EXPECT_EQ((std::vector<std::wstring>{L"IMG_0002.JPG"}), target.Saved());
    EXPECT_TRUE(FileBytesOf(original) == FileBytesOf(target.folder + L"\\IMG_0002.JPG"));
    EXPECT_EQ(LastWriteOf(original), LastWriteOf(target.folder + L"\\IMG_0002.JPG"));

    LeaveTheBrowserPage();
    CloseTheProgram();
}

}  // namespace
