// The program started the way a user starts it: the worker ("-run") opens
// its 800 by 600 main window of class "KEXOWnd" titled from the
// configuration and ends with exit code 0 when it is closed; a second worker
// is refused; other arguments end without a window; started without
// arguments the program starts its worker. The main window shows the drive
// page (its header, language label and wizard buttons, drawn in Wine's own
// fonts), Next answers the real pointer and shows its tooltip, and the frame
// cannot be dragged smaller than 610 x 480. Screenshots of the main window
// are saved into the build tree's test-output folder; the first is read
// back: it shows the window's header and the first disk's drawn icon.
// The roads that follow the drive page have files of their own (ScanRoadTest,
// BrowseRoadTest, SaveRoadTest, SearchRoadTest, SettingsRoadTest,
// PreviewRoadTest, FrameworkProgramTest).
#include <gtest/gtest.h>

#include <windows.h>

#include "resources/resource.h"
#include "tests/common/PictureMarkers.h"
#include "tests/common/ProgramRoads.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace programroads;

std::wstring ExpectedTitle()
{
    return L"Orvela Photo Recovery " + std::to_wstring(ORVELA_VERSION_MAJOR) + L"." +
           std::to_wstring(ORVELA_VERSION_MINOR);
}


// A visible tooltip window of the process (the system's or the toolkit's).
HWND FindTip(DWORD pid, DWORD ms)
{
    HWND tip = nullptr;
    WaitUntil([&] {
        tip = FindTopLevel(L"tooltips_class32", pid, 0, 0);
        if (!tip) tip = FindTopLevel(L"TKToolTip", pid, 0, 0);
        return tip != nullptr;
    }, static_cast<int>(ms));
    return tip;
}

// The glyph of a caption button: its dark pixels, each mirrored left to
// right and top to bottom, mostly land on dark pixels again for a cross,
// not for a letter.
double GlyphSymmetry(const testshots::ScreenPixels& shot, const RECT& r)
{
    std::vector<POINT> dark;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = shot.At(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) dark.push_back({x, y});
        }
    if (dark.size() < 6) return 0;
    long minX = dark[0].x, maxX = dark[0].x, minY = dark[0].y, maxY = dark[0].y;
    for (const POINT& p : dark) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    auto isDark = [&](long x, long y) {
        return std::any_of(dark.begin(), dark.end(), [&](const POINT& p) { return p.x == x && p.y == y; });
    };
    size_t matches = 0;
    for (const POINT& p : dark)
        matches += isDark(minX + maxX - p.x, p.y) && isDark(p.x, minY + maxY - p.y);
    return static_cast<double>(matches) / static_cast<double>(dark.size());
}

TEST(MainWindowTest, TheWorkerOpensItsWindowAndEndsCleanlyWhenClosed)
{
    Program worker;
    // Arguments after the first are ignored.
    ASSERT_TRUE(worker.Start(L"-run --ignored"));
    HWND main = FindTopLevel(L"KEXOWnd", worker.Id(), 0, 30000);
    ASSERT_NE(nullptr, main) << "no main window";
    RECT r;
    GetWindowRect(main, &r);
    EXPECT_EQ(800, r.right - r.left);
    EXPECT_EQ(600, r.bottom - r.top);
    EXPECT_EQ(ExpectedTitle(), TextOf(main));
    EXPECT_EQ(nullptr, GetParent(main));
    EXPECT_EQ(static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN),
              GetWindowLongPtrW(main, GWL_STYLE) & (WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN));

    // Painted once the first disk's icon shows; the saved screenshot shows
    // the window's dark header and that icon where the window has them.
    HWND rows = WaitForFirstDiskIcon(GetWindow(main, GW_CHILD));
    EXPECT_NE(nullptr, rows) << "the first disk's icon is not drawn";
    std::wstring shot = SaveScreenshot(L"main-window.png");
    std::wcout << L"screenshot: " << shot << std::endl;
    SavedPicture saved(shot);
    ASSERT_TRUE(saved.Loaded()) << "no screenshot saved";
    EXPECT_TRUE(Near(RGB(54, 54, 54), saved.At(main, 300, 0))) << Hex(saved.At(main, 300, 0));
    const picturemarkers::Marker& usb = picturemarkers::kDiskIcon[1];
    if (rows) {
        EXPECT_EQ(Hex(usb.colour), Hex(saved.At(rows, 6 + usb.x, usb.y)));
    }

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, worker.WaitForExit(20000));
    EXPECT_EQ(nullptr, FindTopLevel(L"KEXOWnd", worker.Id(), 0, 0));
}

TEST(MainWindowTest, TheMainWindowShowsTheDrivePage)
{
    Program worker;
    ASSERT_TRUE(worker.Start(L"-run"));
    HWND main = FindTopLevel(L"KEXOWnd", worker.Id(), 0, 30000);
    ASSERT_NE(nullptr, main) << "no main window";
    SetForegroundWindow(main);
    MovePointer(main, 400, 300);
    ASSERT_NE(nullptr, WaitForFirstDiskIcon(GetWindow(main, GW_CHILD))) << "the first disk's icon is not drawn";
    RECT client = ClientOf(main);
    const int w = client.right, h = client.bottom;

    // The page fills the client area; its header is the top 50 pixels.
    HWND page = GetWindow(main, GW_CHILD);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(0, GetDlgCtrlID(page));
    RECT pr = RectInParent(page);
    EXPECT_EQ(0, pr.left);
    EXPECT_EQ(0, pr.top);
    EXPECT_EQ(w, pr.right);
    EXPECT_EQ(h, pr.bottom);

    HWND next = FindChild(page, 7003), back = FindChild(page, 7002), home = FindChild(page, 7001);
    HWND help = FindChild(page, 7004), update = FindChild(page, 7006);
    ASSERT_TRUE(next && back && home && help && update);
    EXPECT_EQ(L"Next >", TextOf(next));
    EXPECT_EQ(L"< Back", TextOf(back));
    EXPECT_EQ(L"Help", TextOf(help));
    EXPECT_EQ(L"Update", TextOf(update));
    EXPECT_FALSE(IsWindowVisible(home));
    EXPECT_FALSE(IsWindowEnabled(back));
    EXPECT_TRUE(IsWindowEnabled(next));
    RECT rn = RectInParent(next), rb = RectInParent(back), rh = RectInParent(help), ru = RectInParent(update);
    EXPECT_EQ(w - 30, rn.right);
    EXPECT_EQ(rn.left - 2, rb.right);
    EXPECT_EQ(83, rh.left);
    EXPECT_EQ(6, ru.left);
    for (const RECT& r : {rn, rb, rh, ru}) {
        EXPECT_EQ(h - 36, r.top);
        EXPECT_EQ(75, r.right - r.left);
        EXPECT_EQ(24, r.bottom - r.top);
    }

    HWND label = FindChild(page, 4112, L"Static");
    ASSERT_NE(nullptr, label);
    HWND header = GetParent(label);
    RECT hr = RectInParent(header), lr = RectInParent(label);
    EXPECT_EQ(50, hr.bottom - hr.top);
    EXPECT_EQ(w, hr.right - hr.left);
    EXPECT_EQ(w - (lr.right - lr.left) - 34, lr.left);
    EXPECT_EQ(28, lr.top);

    // The tool strip at y 50 and the drive list at (6, 100) with its header.
    HWND strip = nullptr, list = nullptr;
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r = RectInParent(c);
        if (r.left == 0 && r.top == 50) strip = c;
        if (r.left == 6 && r.top == 100) list = c;
    }
    ASSERT_NE(nullptr, strip);
    ASSERT_NE(nullptr, list);
    RECT sr = RectInParent(strip), lsr = RectInParent(list);
    EXPECT_EQ(45, sr.bottom - sr.top);
    EXPECT_EQ(w, sr.right - sr.left);
    EXPECT_EQ(w - 12, lsr.right - lsr.left);
    EXPECT_EQ(h - 150, lsr.bottom - lsr.top);
    EXPECT_NE(nullptr, FindChild(strip, 158));
    EXPECT_NE(nullptr, FindChild(strip, 159));
    HWND listHeader = nullptr, rows = nullptr;
    for (HWND c = GetWindow(list, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        (RectInParent(c).top == 0 ? listHeader : rows) = c;
    ASSERT_TRUE(listHeader && rows);
    EXPECT_EQ(24, RectInParent(rows).top);

    std::wstring shot = SaveScreenshot(L"drive-page-program.png");
    std::wcout << L"screenshot: " << shot << std::endl;
    HBITMAP bitmap = testshots::CaptureScreen();
    testshots::ScreenPixels screen(bitmap);
    DeleteObject(bitmap);
    auto at = [&](HWND wnd, int x, int y) {
        POINT p = {x, y};
        ClientToScreen(wnd, &p);
        return screen.At(p.x, p.y);
    };
    // The list's shadow frame, its header's colours and the first rows:
    // disk M: with the external drive's icon (frame 1), its partition
    // indented 20 with a tree line.
    EXPECT_EQ(Hex(RGB(165, 172, 181)), Hex(at(page, 5, 200)));
    EXPECT_TRUE(Near(RGB(0xE8, 0xE8, 0xE8), at(listHeader, 500, 0), 3)) << Hex(at(listHeader, 500, 0));
    EXPECT_TRUE(Near(RGB(0xFA, 0xFA, 0xFA), at(listHeader, 500, 22), 3)) << Hex(at(listHeader, 500, 22));
    EXPECT_TRUE(Near(RGB(0xA5, 0xAC, 0xB5), at(listHeader, 500, 23), 3)) << Hex(at(listHeader, 500, 23));
    const picturemarkers::Marker& usb = picturemarkers::kDiskIcon[1];
    EXPECT_EQ(Hex(usb.colour), Hex(at(rows, 6 + usb.x, usb.y)));
    EXPECT_EQ(Hex(usb.colour), Hex(at(rows, 20 + usb.x, 48 + usb.y)));
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(at(rows, 12, 48 + 40)));
    int dots = 0;
    for (int y = 48; y < 72; ++y) dots += Near(at(rows, 10, y), RGB(0x80, 0x80, 0x80), 40) ? 1 : 0;
    EXPECT_GE(dots, 4);
    EXPECT_TRUE(Near(RGB(54, 54, 54), at(header, 300, 0))) << Hex(at(header, 300, 0));
    EXPECT_TRUE(Near(RGB(182, 186, 191), at(header, 300, 49))) << Hex(at(header, 300, 49));
    // The mode's picture (Digital Media Recovery): 32 pixels at x 12,
    // centred in the 50 rows.
    const picturemarkers::ModePicture& media = picturemarkers::kMediaPicture;
    for (const picturemarkers::Marker& m : {media.background, media.glyph})
        EXPECT_EQ(Hex(m.colour), Hex(at(header, 12 + m.x, 9 + m.y)));
    EXPECT_FALSE(Near(media.background.colour, at(header, 11, 9 + 16), 40));
    EXPECT_FALSE(Near(media.background.colour, at(header, 12 + 16, 7), 40));
    // The label "EN" in white on dark grey.
    EXPECT_EQ(Hex(RGB(38, 38, 38)), Hex(at(label, 1, 1)));
    bool whiteText = false;
    for (int x = 0; x < lr.right - lr.left; ++x)
        for (int y = 0; y < lr.bottom - lr.top; ++y) whiteText |= Near(at(label, x, y), RGB(255, 255, 255), 30);
    EXPECT_TRUE(whiteText);
    // Below the header the page's background.
    EXPECT_EQ(Hex(RGB(231, 235, 239)), Hex(at(page, w / 2, h - 40)));

    // The caption's close button is drawn in Marlett: a cross.
    RECT frame;
    GetWindowRect(main, &frame);
    RECT closeBox = {0, 0, 0, 0};
    for (int y = frame.top; y < frame.top + 40 && !closeBox.right; ++y)
        for (int x = frame.right - 1; x > frame.right - 80; --x)
            if (AskProgram(main, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                if (!closeBox.right) closeBox = {x, y, x + 1, y + 1};
                closeBox.left = x;
            }
    ASSERT_TRUE(closeBox.right) << "no close box";
    while (AskProgram(main, WM_NCHITTEST, 0, MAKELPARAM(closeBox.left, closeBox.bottom)) == HTCLOSE)
        ++closeBox.bottom;
    EXPECT_GT(GlyphSymmetry(screen, closeBox), 0.9);

    // Next: hot under the pointer, pressed under the button, a tooltip when
    // the pointer rests on it.
    const COLORREF kPushNormal = RGB(221, 221, 221), kPushHot = RGB(190, 230, 253), kPushPressed = RGB(150, 205, 240);
    EXPECT_TRUE(WaitForPixel(next, 5, 12, kPushNormal, 2000, 0)) << Hex(PixelAt(next, 5, 12));
    EXPECT_EQ(nullptr, FindTip(worker.Id(), 0));
    MovePointer(next, 30, 10);
    MovePointer(next, 37, 12);
    EXPECT_TRUE(WaitForPixel(next, 5, 12, kPushHot, 2000, 0)) << Hex(PixelAt(next, 5, 12));
    HWND tip = FindTip(worker.Id(), 3000);
    EXPECT_NE(nullptr, tip) << "no tooltip over Next";
    SaveScreenshot(L"drive-page-next-tooltip.png");
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(WaitForPixel(next, 5, 12, kPushPressed, 2000, 0)) << Hex(PixelAt(next, 5, 12));
    MouseButton(MOUSEEVENTF_LEFTUP);
    // Next without a selected drive asks for one.
    HWND ask = FindTopLevel(L"#32770", worker.Id(), 0, 5000);
    ASSERT_NE(nullptr, ask);
    std::wstring asked;
    for (HWND c = GetWindow(ask, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) asked += TextOf(c);
    EXPECT_NE(std::wstring::npos, asked.find(L"Please select the drive you want to recover."));
    PostMessageW(ask, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(ask); }));
    MovePointer(page, 300, 200);
    EXPECT_TRUE(WaitForPixel(next, 5, 12, kPushNormal, 2000, 0)) << Hex(PixelAt(next, 5, 12));

    // The frame cannot be dragged smaller than 610 x 480; the page and the
    // buttons follow the new size.
    MovePointer(main, 0, 0);
    POINT corner = {frame.right - 2, frame.bottom - 2};
    ASSERT_EQ(HTBOTTOMRIGHT, AskProgram(main, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)));
    ScreenToClient(main, &corner);
    MovePointer(main, corner.x, corner.y);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    for (int i = 1; i <= 6; ++i) MovePointer(main, corner.x - i * 80, corner.y - i * 60);
    MouseButton(MOUSEEVENTF_LEFTUP);
    // Until the frame has its smallest size and the page, Next and the
    // language label follow it.
    WaitUntil([&] {
        GetWindowRect(main, &frame);
        RECT c = ClientOf(main), p = RectInParent(page), n = RectInParent(next), l = RectInParent(label);
        return frame.right - frame.left == 610 && frame.bottom - frame.top == 480 && p.right == c.right &&
               p.bottom == c.bottom && n.right == c.right - 30 && n.top == c.bottom - 36 &&
               l.left == c.right - (l.right - l.left) - 34;
    });
    EXPECT_EQ(610, frame.right - frame.left);
    EXPECT_EQ(480, frame.bottom - frame.top);
    client = ClientOf(main);
    pr = RectInParent(page);
    EXPECT_EQ(client.right, pr.right);
    EXPECT_EQ(client.bottom, pr.bottom);
    rn = RectInParent(next);
    EXPECT_EQ(client.right - 30, rn.right);
    EXPECT_EQ(client.bottom - 36, rn.top);
    lr = RectInParent(label);
    EXPECT_EQ(client.right - (lr.right - lr.left) - 34, lr.left);
    SaveScreenshot(L"drive-page-smallest.png");

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, worker.WaitForExit(20000));
}

TEST(MainWindowTest, ASecondWorkerIsRefusedAndTheFirstGoesOn)
{
    Program first;
    ASSERT_TRUE(first.Start(L"-run"));
    HWND main = FindTopLevel(L"KEXOWnd", first.Id(), 0, 30000);
    ASSERT_NE(nullptr, main);

    Program second;
    ASSERT_TRUE(second.Start(L"-run"));
    HWND box = FindTopLevel(L"#32770", second.Id(), 0, 30000);
    ASSERT_NE(nullptr, box) << "no message box";
    EXPECT_EQ(L"Orvela Photo Recovery", TextOf(box));
    bool textFound = false;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (TextOf(c) == L"This program is already running!") textFound = true;
    EXPECT_TRUE(textFound);
    EXPECT_EQ(nullptr, FindTopLevel(L"KEXOWnd", second.Id(), 0, 0));

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(0u, second.WaitForExit(20000));
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(IsWindow(main));

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, first.WaitForExit(20000));
}

TEST(MainWindowTest, OtherArgumentsEndWithoutAWindow)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"orvela-args-test";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring log = folder + L"\\DefaultLog.log";

    // An unknown first argument leaves one line in the default log; the
    // error report shows its dialog, which "Don't Send" ends, and logs
    // nothing.
    struct Case {
        const wchar_t* args;
        const char* logged;
        bool report;
    } cases[] = {{L"-Run", "Invlidate command line param.\r\n", false},
                 {L"\"-run \"", "Invlidate command line param.\r\n", false},
                 {L"-report", "", true}};
    for (const Case& c : cases) {
        DeleteFileW(log.c_str());
        Program p;
        ASSERT_TRUE(p.Start(c.args, folder.c_str()));
        if (c.report) {
            HWND report = FindTopLevel(L"#32770", p.Id(), 0, 20000);
            ASSERT_NE(nullptr, report);
            EXPECT_EQ(L"Orvela Photo Recovery", TextOf(report));
            PostMessageW(GetDlgItem(report, 1010), BM_CLICK, 0, 0);
        }
        EXPECT_EQ(0u, p.WaitForExit(20000)) << c.args;
        EXPECT_EQ(nullptr, FindTopLevel(L"KEXOWnd", p.Id(), 0, 0));
        std::ifstream in(log.c_str(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(c.logged, text) << c.args;
    }
    DeleteFileW(log.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST(MainWindowTest, WithoutArgumentsTheProgramStartsItsWorker)
{
    Program supervisor;
    ASSERT_TRUE(supervisor.Start(L""));
    HWND main = FindTopLevel(L"KEXOWnd", 0, supervisor.Id(), 30000);
    ASSERT_NE(nullptr, main) << "the worker did not open its window";
    EXPECT_TRUE(supervisor.Running());
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, supervisor.WaitForExit(20000));
    EXPECT_EQ(nullptr, FindTopLevel(L"KEXOWnd", 0, 0, 0));
}

}  // namespace
