// The program started the way a user starts it: the worker ("-run") opens
// its 800 by 600 main window of class "KEXOWnd" titled from the
// configuration and ends with exit code 0 when it is closed; a second worker
// is refused; other arguments end without a window; started without
// arguments the program starts its worker. The main window shows the drive
// page (its header, language label and wizard buttons, drawn in Wine's own
// fonts), Next answers the real pointer and shows its tooltip, and the frame
// cannot be dragged smaller than 610 x 480. Next on the memory card, as a
// partition and as a disk, scans it under the "Full Scan" and "Building
// directory tree" dialogs and hands the card's tree over (the worker's log,
// held here as the supervisor holds it, tells what arrived). The browser
// page then shows the card's files: its tools, the card's tree, the three
// photos of 100CANON as thumbnails (compared with this test's own GDI+
// thumbnails of the source photos), check marks through a cell's box,
// Select All and Deselect All, Up, and the question asked before the found
// files go (on closing: No; on Back: Yes, the drive page again); Cancel on a
// large empty drive asks first, then ends with "No files found". The
// "Advanced Settings" button's dialog decides what the card's scan shows:
// JPEG unticked leaves only the PNGs, "Recover RAW files only" only the
// carved files. A photo is previewed from its cell's menu (the picture
// compared with this test's own GDI+ decode of the source), the card's cut
// photo in the text and hex pages (compared with this test's own drawing
// of them) and with the picture page's message, and one photo saved alone
// (refused on the card).
// The framework's own program opens its home page first: banner, mode
// buttons and the news line with the text of the feed a local web server
// serves; with a news server that never answers, the page answers the
// pointer at once and the program closes at once; the lost-partition road
// from the home page over the lost-partition disk image, to the browser.
// Screenshots of the main window and the dialogs are saved into the build
// tree's test-output folder; the first is read back: it shows the window's
// header and the first disk's drawn icon.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>
#include <gdiplus.h>

#include <tlhelp32.h>

#include "engine/log/LogSinks.h"
#include "resources/resource.h"
#include "tests/app/ProgramProcess.h"
#include "tests/common/HostTools.h"
#include "tests/common/ImageDrives.h"
#include "tests/common/OnCi.h"
#include "tests/common/PictureMarkers.h"
#include "tests/common/PreviewDrawing.h"
#include "tests/common/Screenshot.h"
#include "tests/common/WaitUntil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using programtest::ClassOf;
using programtest::FindTopLevel;
using programtest::MatchWindow;
using programtest::Program;
using programtest::TextOf;
using programtest::WindowSearch;
using testshots::PathFromEnv;
using testshots::SaveScreenshot;

std::wstring ExpectedTitle()
{
    return L"Orvela Photo Recovery " + std::to_wstring(ORVELA_VERSION_MAJOR) + L"." +
           std::to_wstring(ORVELA_VERSION_MINOR);
}

// Children of a window (deep), by control id and class.
struct ChildSearch {
    int id;
    const wchar_t* cls;
    HWND found;
};

BOOL CALLBACK MatchChild(HWND h, LPARAM p)
{
    auto* s = reinterpret_cast<ChildSearch*>(p);
    if (GetDlgCtrlID(h) != s->id || (s->cls && ClassOf(h) != s->cls)) return TRUE;
    s->found = h;
    return FALSE;
}

HWND FindChild(HWND parent, int id, const wchar_t* cls = nullptr)
{
    ChildSearch s = {id, cls, nullptr};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

BOOL CALLBACK MatchVisibleChild(HWND h, LPARAM p)
{
    auto* s = reinterpret_cast<ChildSearch*>(p);
    if (GetDlgCtrlID(h) != s->id || !IsWindowVisible(h)) return TRUE;
    s->found = h;
    return FALSE;
}

// A visible child (deep) with the control id, waited for up to `ms`.
HWND WaitForVisibleChild(HWND parent, int id, DWORD ms)
{
    ChildSearch s = {id, nullptr, nullptr};
    WaitUntil([&] {
        EnumChildWindows(parent, MatchVisibleChild, reinterpret_cast<LPARAM>(&s));
        return s.found != nullptr;
    }, static_cast<int>(ms));
    return s.found;
}

RECT RectInParent(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT ClientOf(HWND h)
{
    RECT r;
    GetClientRect(h, &r);
    return r;
}

// The screen's colour at a client point of a window.
COLORREF PixelAt(HWND h, int x, int y)
{
    POINT p = {x, y};
    ClientToScreen(h, &p);
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return c;
}

bool Near(COLORREF a, COLORREF b, int tolerance = 1)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

std::string Hex(COLORREF c)
{
    char text[16];
    snprintf(text, sizeof text, "0x%06lX", static_cast<unsigned long>(c));
    return text;
}

// Waits until the pixel shows the colour (the screen follows the window).
bool WaitForPixel(HWND h, int x, int y, COLORREF c, DWORD ms = 2000, int tolerance = 1)
{
    return WaitUntil([&] { return Near(PixelAt(h, x, y), c, tolerance); }, static_cast<int>(ms));
}

void MovePointer(HWND h, int x, int y, DWORD flags = 0)
{
    POINT p = {x, y};
    ClientToScreen(h, &p);
    int w = GetSystemMetrics(SM_CXSCREEN), hgt = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = (p.x * 65535 + (w - 1) / 2) / (w - 1);
    input.mi.dy = (p.y * 65535 + (hgt - 1) / 2) / (hgt - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    SendInput(1, &input, sizeof input);
    Sleep(40);
}

void MouseButton(DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
    Sleep(60);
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

// The rows window of the list of a page (the list at (6, 100)), or null.
HWND ListRows(HWND page)
{
    HWND list = nullptr;
    for (HWND c = page ? GetWindow(page, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r = RectInParent(c);
        if (r.left == 6 && r.top == 100) list = c;
    }
    for (HWND c = list ? GetWindow(list, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT))
        if (RectInParent(c).top != 0) return c;
    return nullptr;
}

// The drive list's rows window of the program's main window, or null.
HWND DriveRows(HWND main)
{
    return ListRows(GetWindow(main, GW_CHILD));
}

// Waits until the drive list shows the external drive's icon (frame 1) in
// its first row, the image drive M:; its rows window, or null.
HWND WaitForFirstDiskIcon(HWND main)
{
    const picturemarkers::Marker& usb = picturemarkers::kDiskIcon[1];
    HWND rows = nullptr;
    WaitUntil([&] {
        rows = DriveRows(main);
        return rows && PixelAt(rows, 6 + usb.x, usb.y) == usb.colour;
    }, 10000);
    return rows && PixelAt(rows, 6 + usb.x, usb.y) == usb.colour ? rows : nullptr;
}

// The colours of a saved PNG file.
class SavedPicture {
public:
    explicit SavedPicture(const std::wstring& path)
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
        m_bitmap = Gdiplus::Bitmap::FromFile(path.c_str());
    }
    ~SavedPicture()
    {
        delete m_bitmap;
        Gdiplus::GdiplusShutdown(m_token);
    }
    bool Loaded() const { return m_bitmap && m_bitmap->GetLastStatus() == Gdiplus::Ok; }
    // The colour at a client point of a window, as it was when saved.
    COLORREF At(HWND h, int x, int y) const
    {
        POINT p = {x, y};
        ClientToScreen(h, &p);
        Gdiplus::Color c;
        if (!Loaded() || m_bitmap->GetPixel(p.x, p.y, &c) != Gdiplus::Ok) return CLR_INVALID;
        return RGB(c.GetR(), c.GetG(), c.GetB());
    }

private:
    ULONG_PTR m_token = 0;
    Gdiplus::Bitmap* m_bitmap = nullptr;
};

// Starts the worker (of the program, or of the program at `path`) and
// waits for its main window, brought to the front and settled; null when
// none opened.
HWND StartWorker(Program& worker, const std::wstring& path = L"")
{
    if (!worker.Start(L"-run", nullptr, path)) return nullptr;
    HWND main = FindTopLevel(L"KEXOWnd", worker.Id(), 0, 30000);
    if (!main) return nullptr;
    SetForegroundWindow(main);
    Sleep(1000);
    return main;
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
    HWND rows = WaitForFirstDiskIcon(main);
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
    ASSERT_NE(nullptr, WaitForFirstDiskIcon(main)) << "the first disk's icon is not drawn";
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
            if (SendMessageW(main, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                if (!closeBox.right) closeBox = {x, y, x + 1, y + 1};
                closeBox.left = x;
            }
    ASSERT_TRUE(closeBox.right) << "no close box";
    while (SendMessageW(main, WM_NCHITTEST, 0, MAKELPARAM(closeBox.left, closeBox.bottom)) == HTCLOSE)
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
    ASSERT_EQ(HTBOTTOMRIGHT, SendMessageW(main, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)));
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

// The worker's log, held as the supervisor holds it: the shared section is
// made here, so the worker ("-run") writes into it; its text is drained into
// a file and read from there.
class WorkerLog {
public:
    WorkerLog() : m_log(0)
    {
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        m_path = std::wstring(dir) + L"orvela-worker-log.txt";
        m_file = CreateFileW(m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    }
    ~WorkerLog()
    {
        CloseHandle(m_file);
        DeleteFileW(m_path.c_str());
    }
    bool Ready() const { return m_log.HasView() && m_file != INVALID_HANDLE_VALUE; }
    // Everything written since the log was made.
    std::string Text()
    {
        m_log.SaveAsFile(m_file);
        std::ifstream in(m_path.c_str(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The first line that starts with `prefix` after `from` characters,
    // waited for up to `ms`; empty when none came.
    std::string WaitForLine(const std::string& prefix, size_t from, DWORD ms)
    {
        const DWORD start = GetTickCount();
        do {
            const std::string text = Text();
            size_t at = text.find(prefix, from);
            if (at != std::string::npos) {
                size_t end = text.find_first_of("\r\n", at);
                if (end != std::string::npos) return text.substr(at, end - at);
            }
            Sleep(100);
        } while (GetTickCount() - start < ms);
        return std::string();
    }

private:
    CFMappingLog m_log;
    std::wstring m_path;
    HANDLE m_file;
};

int ThreadsOf(DWORD pid)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == pid) ++count;
    CloseHandle(snapshot);
    return count;
}

// The worker's thread count comes back to `expected` within `ms`.
bool ThreadsComeBackTo(DWORD pid, int expected, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (ThreadsOf(pid) != expected) {
        if (GetTickCount() - start > ms) return false;
        Sleep(50);
    }
    return true;
}

// Dialog boxes of the worker while they show, looked for every millisecond
// by a thread of this test: the first sight of each records the main
// window's state; for a photograph the program's threads but its
// interface's are held a moment (SuspendThread) while it paints. A dialog of
// a few milliseconds (a small card's tree build) may show between two
// looks; an out-of-context event hook counts the dialogs made all the same.
struct ShownDialog {
    std::wstring title;
    bool mainEnabled;
};

class DialogWatch {
public:
    DialogWatch(DWORD pid, HWND main, std::vector<std::pair<std::wstring, std::wstring>> shots)
        : m_pid(pid), m_main(main), m_shots(std::move(shots)), m_thread([this] { Run(); })
    {
        s_current = this;
        m_hook = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr, &DialogWatch::OnCreate, pid, 0,
                                 WINEVENT_OUTOFCONTEXT);
    }
    ~DialogWatch()
    {
        Stop();
        UnhookWinEvent(m_hook);
        s_current = nullptr;
    }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    // Dialogs the program made (this thread must pump for the count).
    int Made() const { return m_made; }
    // After Stop.
    const std::vector<ShownDialog>& Shown() const { return m_shown; }
    bool Saw(const std::wstring& title) const
    {
        for (const ShownDialog& d : m_shown)
            if (d.title == title) return true;
        return false;
    }
    // Every dialog with the title that was seen showed over a disabled main
    // window.
    bool NeverOverEnabledMain(const std::wstring& title) const
    {
        for (const ShownDialog& d : m_shown)
            if (d.title == title && d.mainEnabled) return false;
        return true;
    }

private:
    static void CALLBACK OnCreate(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG, DWORD, DWORD)
    {
        if (s_current && object == OBJID_WINDOW && ClassOf(hwnd) == L"#32770") ++s_current->m_made;
    }
    void Run()
    {
        // A new dialog may get the handle of one gone before it.
        std::vector<std::pair<HWND, std::wstring>> known;
        while (!m_stop) {
            WindowSearch s = {L"#32770", m_pid, 0, nullptr};
            EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
            const std::pair<HWND, std::wstring> seen(s.found, s.found ? TextOf(s.found) : std::wstring());
            if (s.found && std::find(known.begin(), known.end(), seen) == known.end()) {
                known.push_back(seen);
                // The main window's state counts only while the dialog still
                // shows after it was read: a dialog seen in its last instant
                // may be gone, and the main window enabled again, by then.
                const bool mainEnabled = IsWindowEnabled(m_main) != FALSE;
                if (!IsWindowVisible(s.found)) continue;
                m_shown.push_back({seen.second, mainEnabled});
                for (const auto& shot : m_shots)
                    if (shot.first == seen.second) Photograph(shot.second.c_str());
            }
            Sleep(1);
        }
    }
    void Photograph(const wchar_t* name)
    {
        const DWORD ui = GetWindowThreadProcessId(m_main, nullptr);
        std::vector<HANDLE> held;
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        THREADENTRY32 entry = {};
        entry.dwSize = sizeof entry;
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
            if (entry.th32OwnerProcessID != m_pid || entry.th32ThreadID == ui) continue;
            HANDLE t = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
            if (t && SuspendThread(t) != static_cast<DWORD>(-1))
                held.push_back(t);
            else if (t)
                CloseHandle(t);
        }
        CloseHandle(snapshot);
        Sleep(300);
        std::wcout << L"screenshot: " << SaveScreenshot(name) << std::endl;
        for (HANDLE t : held) {
            ResumeThread(t);
            CloseHandle(t);
        }
    }

    static DialogWatch* s_current;
    DWORD m_pid;
    HWND m_main;
    std::vector<std::pair<std::wstring, std::wstring>> m_shots;
    std::vector<ShownDialog> m_shown;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    HWINEVENTHOOK m_hook;
    int m_made = 0;
};
DialogWatch* DialogWatch::s_current = nullptr;

// The files= of the FOUND lines of scan_image.exe over a fixture image.
uint64_t FilesFoundByTheBench(const std::string& image)
{
    const std::wstring exe = PathFromEnv("ORVELA_SCAN_IMAGE");
    const char* fixtures = getenv("ORVELA_FIXTURES");
    if (exe.empty() || !fixtures) return 0;
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring out = std::wstring(dir) + L"orvela-scan-image.txt";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    const std::string path = std::string(fixtures) + "/" + image;
    std::wstring line = L"\"" + exe + L"\" " + std::wstring(path.begin(), path.end());
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = file;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi = {};
    uint64_t files = 0;
    if (CreateProcessW(exe.c_str(), buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        WaitForSingleObject(pi.hProcess, 120000);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    CloseHandle(file);
    std::ifstream in(out.c_str());
    std::string text;
    while (std::getline(in, text)) {
        if (text.rfind("FOUND ", 0) != 0) continue;
        const size_t at = text.find(" files=");
        if (at != std::string::npos) files += std::stoull(text.substr(at + 7));
    }
    DeleteFileW(out.c_str());
    return files;
}

// Clicks the drive list's first row, then moves the selection with the
// arrow keys: `down` rows down (the last row when it is more than the list
// has), then `up` rows up.
void SelectRow(HWND page, int down, int up)
{
    MovePointer(page, 300, 100 + 24 + 24);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    MouseButton(MOUSEEVENTF_LEFTUP);
    Sleep(200);
    auto press = [](WORD vk) {
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = vk;
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof keys[0]);
        Sleep(30);
    };
    for (int i = 0; i < down; ++i) press(VK_DOWN);
    for (int i = 0; i < up; ++i) press(VK_UP);
    Sleep(200);
}

void ClickCentre(HWND h)
{
    RECT r = ClientOf(h);
    MovePointer(h, r.right / 2, r.bottom / 2);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    MouseButton(MOUSEEVENTF_LEFTUP);
}

// A question box of the worker saying `text`, answered by a click on the
// button; its caption.
std::wstring AnswerQuestion(DWORD pid, const wchar_t* text, const wchar_t* button, DWORD timeoutMs = 10000)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        WindowSearch s = {L"#32770", pid, 0, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
        for (HWND h = s.found; h; h = nullptr) {
            std::wstring said;
            HWND answer = nullptr;
            for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                if (ClassOf(c) == L"Static") said += TextOf(c);
                if (TextOf(c) == button) answer = c;
            }
            if (said == text && answer) {
                const std::wstring caption = TextOf(h);
                ClickCentre(answer);
                return caption;
            }
        }
        Sleep(50);
    }
    return std::wstring();
}

// The folder tree of the browser page, seen from this process: items are
// walked with messages that carry no pointer; texts and rectangles travel
// through a buffer in the program's memory.
class ProgramTree {
public:
    ProgramTree(DWORD pid, HWND tree) : m_tree(tree)
    {
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_process)
            m_buffer = static_cast<char*>(
                VirtualAllocEx(m_process, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
    ~ProgramTree()
    {
        if (m_buffer) VirtualFreeEx(m_process, m_buffer, 0, MEM_RELEASE);
        if (m_process) CloseHandle(m_process);
    }
    bool Ready() const { return m_buffer != nullptr; }
    HWND Window() const { return m_tree; }

    HTREEITEM Next(HTREEITEM item, UINT how) const
    {
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(m_tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM Caret() const { return Next(nullptr, TVGN_CARET); }
    std::wstring Text(HTREEITEM item) const
    {
        TVITEMW tv = {};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = item;
        tv.pszText = reinterpret_cast<LPWSTR>(m_buffer + 512);
        tv.cchTextMax = 256;
        wchar_t text[257] = {};
        if (!WriteProcessMemory(m_process, m_buffer, &tv, sizeof tv, nullptr) ||
            !SendMessageW(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(m_buffer)) ||
            !ReadProcessMemory(m_process, m_buffer + 512, text, 256 * sizeof(wchar_t), nullptr))
            return std::wstring();
        return text;
    }
    // The children's texts of an item (null: the top level).
    std::vector<std::wstring> Children(HTREEITEM parent) const
    {
        std::vector<std::wstring> texts;
        for (HTREEITEM c = parent ? Next(parent, TVGN_CHILD) : Next(nullptr, TVGN_ROOT); c; c = Next(c, TVGN_NEXT))
            texts.push_back(Text(c));
        return texts;
    }
    HTREEITEM Child(HTREEITEM parent, const std::wstring& text) const
    {
        for (HTREEITEM c = parent ? Next(parent, TVGN_CHILD) : Next(nullptr, TVGN_ROOT); c; c = Next(c, TVGN_NEXT))
            if (Text(c) == text) return c;
        return nullptr;
    }
    bool Expanded(HTREEITEM item) const
    {
        return (SendMessageW(m_tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) &
                TVIS_EXPANDED) != 0;
    }
    // The item's label (tree client coordinates).
    RECT Label(HTREEITEM item) const
    {
        RECT r = {};
        memcpy(&r, &item, sizeof item);
        if (!WriteProcessMemory(m_process, m_buffer, &r, sizeof r, nullptr) ||
            !SendMessageW(m_tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(m_buffer)) ||
            !ReadProcessMemory(m_process, m_buffer, &r, sizeof r, nullptr))
            return RECT{};
        return r;
    }
    // A click on the label (the tree holds a press there until the release).
    void ClickLabel(HTREEITEM item) const
    {
        const RECT label = Label(item);
        MovePointer(m_tree, label.left + 8, (label.top + label.bottom) / 2);
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        MouseButton(MOUSEEVENTF_LEFTUP);
    }
    // The item's check box as the screen shows it (its 16 x 13 frame lies
    // 35 pixels left of the label): 0 unchecked, 1 checked, 2 partly
    // checked, hot or not; -1 none of them. A checked box is blue to its
    // edge, a partly checked one only in its middle.
    int Box(HTREEITEM item) const
    {
        const RECT label = Label(item);
        const int x = label.left - 35, y = (label.top + label.bottom) / 2 - 6;
        const COLORREF edge = PixelAt(m_tree, x + 2, y + 2), middle = PixelAt(m_tree, x + 5, y + 5);
        auto blue = [](COLORREF c) { return GetBValue(c) > GetRValue(c) + 80; };
        auto paper = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200; };
        if (blue(edge) && blue(middle)) return 1;
        if (paper(edge) && blue(middle)) return 2;
        if (paper(edge) && paper(middle)) return 0;
        return -1;
    }

private:
    HWND m_tree;
    HANDLE m_process = nullptr;
    char* m_buffer = nullptr;
};

// The thumbnail grid's cell i, in grid client coordinates: 103-pixel cells
// 133 apart from (3, 3); the grid of the browser is wide enough for four
// in a row.
RECT GridCell(int i)
{
    const int left = 3 + 133 * i, top = 3;
    return RECT{left, top, left + 103, top + 103};
}

// A cell's check box on the screen ("LISTCTRLCHKBOX.PNG"'s box, 13 x 13 at
// 21 pixels from the cell's bottom-right corner): 0 unchecked, 1 checked,
// 2 partly checked, hot or not; -1 none of them.
int GridBox(HWND grid, int i)
{
    const RECT cell = GridCell(i);
    const int left = cell.right - 21, top = cell.bottom - 21;
    for (int frame = 0; frame < 6; ++frame) {
        const picturemarkers::Marker& m = picturemarkers::kCheckBox[frame];
        if (Near(PixelAt(grid, left + m.x - 1, top + m.y - 1), m.colour, 3)) return frame % 3;
    }
    return -1;
}

// This test's own thumbnail of a source photo, as the grid's worker makes
// it: GDI+ decodes the file and gives its thumbnail of the size that fits
// 88 x 64 with the photo's shape.
struct Thumbnail {
    int w = 0, h = 0;
    std::vector<COLORREF> pixels;
};

Thumbnail ThumbnailOf(const std::wstring& path)
{
    Thumbnail t;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return t;
    {
        Gdiplus::Bitmap photo(path.c_str());
        const int w = static_cast<int>(photo.GetWidth()), h = static_cast<int>(photo.GetHeight());
        if (photo.GetLastStatus() == Gdiplus::Ok && w > 0 && h > 0) {
            t.w = w;
            t.h = h;
            if (w >= 88 || h >= 64) {
                const float aspect = static_cast<float>(w) / static_cast<float>(h);
                if (aspect > 88.0f / 64.0f) {
                    t.w = 88;
                    t.h = static_cast<int>(88.0f / aspect + 0.5f);
                } else {
                    t.w = static_cast<int>(64.0f * aspect + 0.5f);
                    t.h = 64;
                }
            }
            Gdiplus::Image* small =
                photo.GetThumbnailImage(static_cast<UINT>(t.w), static_cast<UINT>(t.h), nullptr, nullptr);
            Gdiplus::Bitmap canvas(t.w, t.h, PixelFormat32bppARGB);
            {
                Gdiplus::Graphics g(&canvas);
                g.DrawImage(small, 0, 0);
            }
            delete small;
            for (int y = 0; y < t.h; ++y)
                for (int x = 0; x < t.w; ++x) {
                    Gdiplus::Color c;
                    canvas.GetPixel(x, y, &c);
                    t.pixels.push_back(RGB(c.GetR(), c.GetG(), c.GetB()));
                }
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return t;
}

// How far the cell's picture lies from the thumbnail: the mean difference
// of a colour channel, over the thumbnail centred in the cell's 88 x 64
// picture area (6 pixels in from its top-left corner).
double PictureDistance(const testshots::ScreenPixels& shot, HWND grid, int i, const Thumbnail& t)
{
    if (t.pixels.empty()) return 255;
    const RECT cell = GridCell(i);
    POINT origin = {cell.left + 6 + (88 - t.w) / 2, cell.top + 6 + (64 - t.h) / 2};
    ClientToScreen(grid, &origin);
    double sum = 0;
    for (int y = 0; y < t.h; ++y)
        for (int x = 0; x < t.w; ++x) {
            const COLORREF s = shot.At(origin.x + x, origin.y + y), e = t.pixels[static_cast<size_t>(y) * t.w + x];
            sum += std::abs(GetRValue(s) - GetRValue(e)) + std::abs(GetGValue(s) - GetGValue(e)) +
                   std::abs(GetBValue(s) - GetBValue(e));
        }
    return sum / (3.0 * t.w * t.h);
}

// The page on top of the main window: its visible child.
HWND TopPage(HWND main)
{
    for (HWND c = GetWindow(main, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsWindowVisible(c)) return c;
    return nullptr;
}

void ClickButton(HWND page, int id)
{
    HWND button = FindChild(page, id);
    ASSERT_NE(nullptr, button) << id;
    ClickCentre(button);
}

// What the browser page asks before it lets the found files go.
const wchar_t kLeaveQuestion[] = L"Are you sure you want to leave this interface? You'll need to do the scan again. ";

// The browse step after the scan of the card: the browser page in place of
// the drive page, the card's photos in the grid, check marks through the
// grid, the tree and the tools, Up, and the close question.
void BrowseTheCard(const Program& worker, HWND main, HWND drivePage)
{
    HWND page = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (page = TopPage(main)) != drivePage && page && FindChild(page, 6874); }, 10000))
        << "the browser page did not replace the drive page";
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

    // The tree: "1 FAT32" expanded, DCIM under it.
    ProgramTree tree(worker.Id(), FindChild(page, 1));
    ASSERT_TRUE(tree.Ready());
    // The card's partition, named with its volume label.
    HTREEITEM card = tree.Child(nullptr, L"1 FAT32 (CARD)");
    const std::vector<std::wstring> top = tree.Children(nullptr);
    ASSERT_NE(nullptr, card) << "top level: " << top.size() << " items, the first \"" << (top.empty() ? L"" : top[0])
                             << "\"";
    EXPECT_TRUE(tree.Expanded(card));
    HTREEITEM dcim = tree.Child(card, L"DCIM");
    ASSERT_NE(nullptr, dcim);
    SaveScreenshot(L"browse-opened.png");

    // DCIM opened (a click selects it, the right arrow expands it), then
    // 100CANON clicked: its three photos in the grid, each the picture of
    // one of the card's source photos.
    tree.ClickLabel(dcim);
    ASSERT_TRUE(WaitUntil([&] { return tree.Caret() == dcim; }, 3000));
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_RIGHT;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof keys[0]);
    ASSERT_TRUE(WaitUntil([&] { return tree.Expanded(dcim); }, 3000));
    HTREEITEM canon = tree.Child(dcim, L"100CANON");
    ASSERT_NE(nullptr, canon);
    tree.ClickLabel(canon);
    ASSERT_TRUE(WaitUntil([&] { return tree.Caret() == canon; }, 3000));
    std::vector<Thumbnail> photos;
    const std::wstring fixtures = PathFromEnv("ORVELA_FIXTURES");
    for (int i = 1; i <= 3; ++i) photos.push_back(ThumbnailOf(fixtures + L"\\photos\\IMG_000" + std::to_wstring(i) + L".JPG"));
    for (const Thumbnail& t : photos) ASSERT_FALSE(t.pixels.empty());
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
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    MouseButton(MOUSEEVENTF_LEFTUP);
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

    // Closing the window asks first; No keeps it and the page.
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_FALSE(AnswerQuestion(worker.Id(), kLeaveQuestion, L"&No").empty()) << "no question on WM_CLOSE";
    Sleep(300);
    EXPECT_TRUE(IsWindow(main) && IsWindowVisible(main));
    EXPECT_EQ(page, TopPage(main));
}

// Keys typed into the focused window of the program.
void TypeText(const std::wstring& text)
{
    for (wchar_t c : text) {
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wScan = keys[1].ki.wScan = c;
        keys[0].ki.dwFlags = KEYEVENTF_UNICODE;
        keys[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof keys[0]);
        Sleep(30);
    }
}

void PressKey(WORD vk, bool shift = false)
{
    INPUT keys[4] = {};
    int n = 0;
    auto add = [&](WORD key, DWORD flags) {
        keys[n].type = INPUT_KEYBOARD;
        keys[n].ki.wVk = key;
        keys[n].ki.dwFlags = flags;
        ++n;
    };
    if (shift) add(VK_SHIFT, 0);
    add(vk, 0);
    add(vk, KEYEVENTF_KEYUP);
    if (shift) add(VK_SHIFT, KEYEVENTF_KEYUP);
    SendInput(n, keys, sizeof keys[0]);
    Sleep(50);
}

// A visible dialog of the process with the caption.
struct CaptionedDialog {
    DWORD pid;
    const wchar_t* caption;
    HWND hit;
};
BOOL CALLBACK MatchCaptionedDialog(HWND h, LPARAM p)
{
    auto* look = reinterpret_cast<CaptionedDialog*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if (owner == look->pid && ClassOf(h) == L"#32770" && TextOf(h) == look->caption && IsWindowVisible(h)) {
        look->hit = h;
        return FALSE;
    }
    return TRUE;
}

// A dialog of the worker with the caption, waited for.
HWND WaitForDialog(DWORD pid, const wchar_t* caption, DWORD ms)
{
    CaptionedDialog look = {pid, caption, nullptr};
    WaitUntil(
        [&] {
            EnumWindows(MatchCaptionedDialog, reinterpret_cast<LPARAM>(&look));
            return look.hit != nullptr;
        },
        ms);
    return look.hit;
}

// The files below a folder (Windows path), as paths relative to it.
void ListFiles(const std::wstring& folder, const std::wstring& relative, std::vector<std::wstring>& out)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring rel = relative.empty() ? name : relative + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListFiles(folder + L"\\" + name, rel, out);
        else
            out.push_back(rel);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

std::string FileBytesOf(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A file's last-write time (0 when it cannot be read).
uint64_t LastWriteOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

// An edit control's text (another process's: WM_GETTEXT, which the system
// carries across).
std::wstring EditText(HWND edit)
{
    wchar_t text[512] = {};
    DWORD_PTR got = 0;
    SendMessageTimeoutW(edit, WM_GETTEXT, 511, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &got);
    return text;
}

// The path edit of the save-target dialog cleared and given a text.
void TypeTargetPath(HWND dialog, const std::wstring& path)
{
    HWND edit = FindChild(dialog, 1001);
    ASSERT_NE(nullptr, edit);
    ClickCentre(edit);
    PressKey(VK_END);
    PressKey(VK_HOME, true);
    PressKey(VK_BACK);
    TypeText(path);
    ASSERT_TRUE(WaitUntil([&] { return EditText(edit) == path; }, 3000)) << "the edit holds \"" << EditText(edit) << "\"";
}

// The save step after browsing the card: "1 FAT32" checked, "Save >", the
// drive "SAVED (O:)" (a folder of this test, named by its .windows-label)
// chosen by typing in the shell tree, OK: the files are saved under "Saving
// files" and reported under "Saving result", each equal to the card's own,
// with the card's last-write time (the fixture copies each photo onto the
// card with a time of its own).
// A target on the scanned card asks first (No is the default) and No
// writes nothing. Then the card again, to the small drive T: that fills
// up (SaveTheCardToAFullDrive).
// The save target "SAVED (O:)": an empty folder of the fixtures linked as
// drive O: while the object lives.
class TargetDrive {
public:
    TargetDrive()
    {
        const char* fixturesA = getenv("ORVELA_FIXTURES");
        if (!fixturesA) return;
        const std::string folderA = std::string(fixturesA) + "/save-target-o";
        folder = L"Z:";
        for (char c : folderA) folder += c == '/' ? L'\\' : static_cast<wchar_t>(c);
        RemoveTree(folder);
        if (!CreateDirectoryW(folder.c_str(), nullptr)) return;
        {
            std::ofstream label((folder + L"\\.windows-label").c_str(), std::ios::binary);
            label << "SAVED";
        }
        linked = DefineImageDrive(L'O', folderA, folderA + "/no-device");
    }
    ~TargetDrive()
    {
        if (linked) DefineImageDrive(L'O', "", "");
    }
    // What was saved, as paths relative to the folder.
    std::vector<std::wstring> Saved() const
    {
        std::vector<std::wstring> saved;
        ListFiles(folder, L"", saved);
        saved.erase(std::remove(saved.begin(), saved.end(), std::wstring(L".windows-label")), saved.end());
        std::sort(saved.begin(), saved.end());
        return saved;
    }
    std::wstring folder;
    bool linked = false;
};

// The whole card saved again, to T: (scripts/small-target.sh, a tmpfs whose
// files take whole 4 KiB pages), filled first so that its free pages hold
// the checked bytes but not the files' pages: the free-space check lets the
// save run, the drive fills up on the way, the report adds string 383 with
// the files that did not fit, and those it counts as saved are whole. When
// all the files together leave less than a page unused (no such fill
// exists), T: is filled to exactly their pages instead, and all of them are
// saved whole. The sizes are those of the card's files as saved to O:
// before (`saved`, below `folder`), whatever the card holds. Leaves T: empty.
void SaveTheCardToAFullDrive(const Program& worker, HWND page, WorkerLog& log, const std::wstring& folder,
                             const std::vector<std::wstring>& saved)
{
    const std::wstring small = L"T:";
    ULARGE_INTEGER available, total, free;
    if (!GetDiskFreeSpaceExW(L"T:\\", &available, &total, &free) || total.QuadPart > (4u << 20)) {
        if (testenv::OnCi()) ADD_FAILURE() << "no small target drive T: (scripts/small-target.sh)";
        std::cout << "no small target drive T: (scripts/small-target.sh): the full drive is not tried" << std::endl;
        return;
    }
    const uint64_t kPage = 4096;
    uint64_t bytes = 0, pages = 0;
    for (const std::wstring& rel : saved) {
        const uint64_t size = FileBytesOf(folder + L"\\" + rel).size();
        bytes += size;
        pages += (size + kPage - 1) / kPage;
    }
    const bool fillsUp = (bytes + kPage - 1) / kPage < pages;
    const uint64_t freePages = fillsUp ? (bytes + kPage - 1) / kPage : pages;
    std::cout << "T: with " << freePages << " free pages for " << bytes << " bytes in " << pages << " pages"
              << (fillsUp ? "" : " (the card's files leave less than a page unused: all of them fit)") << std::endl;
    RemoveTree(small);
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"T:\\", &available, &total, &free));
    ASSERT_GE(free.QuadPart, freePages * kPage) << "T: is too small for the card";
    {
        std::ofstream fill(L"T:\\fill.bin", std::ios::binary);
        fill << std::string(size_t(free.QuadPart - freePages * kPage), 'f');
    }
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"T:\\", &available, &total, &free));
    ASSERT_EQ(freePages * kPage, free.QuadPart);

    const size_t logged = log.Text().size();
    ClickButton(page, 7003);
    HWND dialog = WaitForDialog(worker.Id(), L"Select path to save files", 10000);
    ASSERT_NE(nullptr, dialog);
    TypeTargetPath(dialog, L"T:\\");
    ClickButton(dialog, IDOK);
    HWND result = WaitForDialog(worker.Id(), L"Saving result", 60000);
    ASSERT_NE(nullptr, result) << "no \"Saving result\" for T:";
    const std::string said = log.WaitForLine("Saving result:", logged, 5000);
    std::cout << said << std::endl;
    SaveScreenshot(L"save-result-full-drive.png");
    ClickButton(result, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(result) && !IsWindow(dialog); }, 5000));

    int whole = 0;
    for (const std::wstring& rel : saved)
        whole += FileBytesOf(small + L"\\" + rel) == FileBytesOf(folder + L"\\" + rel);
    EXPECT_NE(std::string::npos, said.find(" " + std::to_string(whole) + " files have already been recovered."))
        << said;
    if (fillsUp) {
        EXPECT_GT(whole, 0);
        EXPECT_LT(whole, int(saved.size()));
        EXPECT_NE(std::string::npos,
                  said.find(" " + std::to_string(saved.size() - whole) + " files could not be saved."))
            << said;
    } else {
        EXPECT_EQ(int(saved.size()), whole);
        EXPECT_EQ(std::string::npos, said.find("could not be saved")) << said;
    }
    RemoveTree(small);
}

void SaveTheCard(const Program& worker, HWND main, WorkerLog& log)
{
    HWND page = TopPage(main);
    ASSERT_TRUE(page && FindChild(page, 6874));
    TargetDrive target;
    ASSERT_FALSE(target.folder.empty());
    if (!target.linked) GTEST_SKIP() << "the mount manager links no drive";
    const std::wstring& folder = target.folder;

    // "1 FAT32" checked through its box.
    ProgramTree tree(worker.Id(), FindChild(page, 1));
    ASSERT_TRUE(tree.Ready());
    HTREEITEM card = tree.Child(nullptr, L"1 FAT32 (CARD)");
    ASSERT_NE(nullptr, card);
    const RECT label = tree.Label(card);
    MovePointer(tree.Window(), label.left - 35 + 8, (label.top + label.bottom) / 2);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    MouseButton(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(WaitUntil([&] { return tree.Box(card) == 1; }, 3000)) << tree.Box(card);

    // A target on the scanned card: the question, its default No.
    ClickButton(page, 7003);
    HWND dialog = WaitForDialog(worker.Id(), L"Select path to save files", 10000);
    ASSERT_NE(nullptr, dialog);
    TypeTargetPath(dialog, L"S:\\saved");
    ClickButton(dialog, IDOK);
    const wchar_t kOnCard[] = L"The destination path you have selected is on the source partition/disk. We stronngly "
                              L"suggest you use another drive.\n Do you want to continue?";
    HWND question = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            question = FindTopLevel(L"#32770", worker.Id(), 0, 0);
            if (!question || question == dialog) return false;
            for (HWND c = GetWindow(question, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if (ClassOf(c) == L"Static" && TextOf(c) == kOnCard) return true;
            return false;
        },
        10000))
        << "no question for a target on the card";
    SaveScreenshot(L"save-on-card.png");
    PressKey(VK_RETURN);  // the default button: No
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog) && !IsWindow(question); }, 5000));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"S:\\saved")) << "No wrote to the card";
    EXPECT_EQ(page, TopPage(main));

    // The drive typed into the shell tree: its path in the edit, OK.
    const size_t logged = log.Text().size();
    ClickButton(page, 7003);
    dialog = WaitForDialog(worker.Id(), L"Select path to save files", 10000);
    ASSERT_NE(nullptr, dialog);
    HWND shell = FindChild(dialog, 1005);
    ASSERT_NE(nullptr, shell);
    ProgramTree shellTree(worker.Id(), shell);
    ASSERT_TRUE(shellTree.Ready());
    HTREEITEM desktop = shellTree.Next(nullptr, TVGN_ROOT);
    ASSERT_NE(nullptr, desktop);
    shellTree.ClickLabel(desktop);
    TypeText(L"SAV");
    ASSERT_TRUE(WaitUntil([&] { return EditText(FindChild(dialog, 1001)) == L"O:\\"; }, 5000))
        << "the edit holds \"" << EditText(FindChild(dialog, 1001)) << "\", the tree's caret \""
        << shellTree.Text(shellTree.Caret()) << "\"";
    EXPECT_EQ(L"SAVED (O:)", shellTree.Text(shellTree.Caret()));
    SaveScreenshot(L"save-target.png");
    DialogWatch watch(worker.Id(), main, {{L"Saving files", L"save-saving.png"}});
    ClickButton(dialog, IDOK);
    HWND result = WaitForDialog(worker.Id(), L"Saving result", 60000);
    ASSERT_NE(nullptr, result) << "no \"Saving result\"";
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    watch.Stop();
    EXPECT_GE(watch.Made(), 2) << "the progress dialog was never made";
    const std::string said = log.WaitForLine("Saving result:", logged, 5000);
    std::cout << said << std::endl;
    SaveScreenshot(L"save-result.png");
    ClickButton(result, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(result) && !IsWindow(dialog); }, 5000));

    // Every photo of the card, byte for byte, under the partition's folder.
    const std::vector<std::wstring> saved = target.Saved();
    const std::wstring photos = PathFromEnv("ORVELA_FIXTURES") + L"\\photos\\";
    int equal = 0;
    for (const std::wstring& rel : saved) {
        const size_t slash = rel.rfind(L'\\');
        const std::wstring name = rel.substr(slash + 1);
        if (rel.find(L"\\DCIM\\100CANON\\IMG_000") == std::wstring::npos) continue;
        const std::string original = FileBytesOf(photos + name);
        ASSERT_FALSE(original.empty()) << "no source photo " << std::string(name.begin(), name.end());
        EXPECT_TRUE(original == FileBytesOf(folder + L"\\" + rel)) << std::string(rel.begin(), rel.end());
        EXPECT_EQ(LastWriteOf(photos + name), LastWriteOf(folder + L"\\" + rel))
            << "last-write time of " << std::string(rel.begin(), rel.end());
        ++equal;
    }
    EXPECT_EQ(3, equal) << saved.size() << " files saved";
    EXPECT_NE(std::string::npos, said.find("Saving is completed.")) << said;
    EXPECT_NE(std::string::npos, said.find(std::to_string(saved.size()) + " files have already been recovered."))
        << said;
    EXPECT_EQ(std::string::npos, said.find("could not be saved")) << said;
    EXPECT_EQ(page, TopPage(main));

    SaveTheCardToAFullDrive(worker, page, log, folder, saved);
    EXPECT_EQ(page, TopPage(main));
}

// Back on the browser page, answered Yes: the drive page again.
void LeaveTheBrowserPage(const Program& worker, HWND main, HWND drivePage)
{
    HWND page = nullptr;
    // The page may come a moment after the scan's result on a busy machine.
    ASSERT_TRUE(WaitUntil([&] { return (page = TopPage(main)) != drivePage && page && FindChild(page, 7002); }, 10000))
        << "no browser page";
    // The main window takes input again once the last dialog's loop has
    // ended; a click that still gets lost on a loaded machine (no question,
    // the page still there) is given once more, as a user would.
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, 10000));
    bool asked = false;
    for (int attempt = 0; attempt < 2 && !asked; ++attempt) {
        if (attempt) {
            SaveScreenshot(L"leave-click-lost.png");
            std::cout << "Back click lost; clicked again" << std::endl;
        }
        ClickButton(page, 7002);
        asked = !AnswerQuestion(worker.Id(), kLeaveQuestion, L"&Yes", attempt ? 10000 : 5000).empty();
    }
    if (!asked) SaveScreenshot(L"leave-not-asked.png");
    EXPECT_TRUE(asked) << "no question on Back";
    EXPECT_TRUE(WaitUntil([&] { return TopPage(main) == drivePage && !IsWindow(page); }, 5000));
}

TEST(MainWindowTest, NextScansTheChosenDriveAndHandsOverTheFoundFiles)
{
    // The bench counts every file; the product lists pictures, audio and
    // video only, not the card's NOTES.TXT.
    const uint64_t benchFiles = FilesFoundByTheBench("fat32.img");
    ASSERT_GT(benchFiles, 1u) << "scan_image.exe found no files on fat32.img";
    const uint64_t expectedFiles = benchFiles - 1;
    WorkerLog log;
    ASSERT_TRUE(log.Ready());
    Program worker;
    HWND main = StartWorker(worker);
    ASSERT_NE(nullptr, main);
    HWND page = GetWindow(main, GW_CHILD);
    HWND next = FindChild(page, 7003);
    ASSERT_TRUE(page && next);

    // The card's partition row is the list's last; its disk the row above.
    struct Step {
        const char* row;
        int up;
        const wchar_t* fullScanShot;
        const wchar_t* buildShot;
    } steps[] = {{"CARD(S:\\, FAT32)", 0, L"next-full-scan.png", L"next-building-tree.png"},
                 {"Disk image S: USB Device", 1, L"next-full-scan-disk.png", L"next-building-tree-disk.png"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.row);
        const size_t logged = log.Text().size();
        const int threads = ThreadsOf(worker.Id());
        SelectRow(page, 60, step.up);
        DialogWatch watch(worker.Id(), main,
                          {{L"Full Scan", step.fullScanShot}, {L"Building directory tree", step.buildShot}});
        ClickCentre(next);
        std::string result;
        const DWORD start = GetTickCount();
        while (result.empty() && GetTickCount() - start < 60000) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            result = log.WaitForLine("OnScanResult:", logged, 0);
            Sleep(20);
        }
        Sleep(200);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        watch.Stop();
        ASSERT_FALSE(result.empty()) << "no OnScanResult line in the worker's log";
        std::cout << result << std::endl;
        for (const ShownDialog& d : watch.Shown())
            std::wcout << L"shown: " << d.title << (d.mainEnabled ? L" (main enabled)" : L"") << std::endl;
        // The full scan and the tree build, each under its dialog over the
        // disabled main window (the tree build of the card may be too quick
        // to be seen; the scan tests in the test program hold one).
        EXPECT_GE(watch.Made(), 1);
        EXPECT_TRUE(watch.Saw(L"Full Scan"));
        EXPECT_TRUE(watch.NeverOverEnabledMain(L"Full Scan"));
        EXPECT_TRUE(watch.NeverOverEnabledMain(L"Building directory tree"));
        EXPECT_NE(std::string::npos, result.find("trees=1 "));
        EXPECT_NE(std::string::npos, result.find(" first=1 FAT32"));
        EXPECT_NE(std::string::npos, result.find(" files=" + std::to_string(expectedFiles) + " "))
            << "scan_image.exe found " << expectedFiles;
        EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, 10000));
        EXPECT_EQ(nullptr, FindTopLevel(L"#32770", worker.Id(), 0, 0)) << "a dialog stayed";
        // The found files on the browser page; Back (asked first) leaves it.
        if (&step == &steps[0]) {
            BrowseTheCard(worker, main, page);
            SaveTheCard(worker, main, log);
        }
        LeaveTheBrowserPage(worker, main, page);
        EXPECT_TRUE(ThreadsComeBackTo(worker.Id(), threads, 5000)) << ThreadsOf(worker.Id()) << " threads";
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, worker.WaitForExit(20000));
}

// The search road: the card scanned, Search Files with "*.JPG" and "Auto
// select files" typed and clicked in the search dialog; the search tab
// comes up with the card's JPEGs, the summary counts them as checked, and
// Save saves exactly those, byte for byte, none of the card's PNGs.
TEST(MainWindowTest, SearchingTheCardForJpegsSavesExactlyThose)
{
    WorkerLog log;
    ASSERT_TRUE(log.Ready());
    Program worker;
    HWND main = StartWorker(worker);
    ASSERT_NE(nullptr, main);
    HWND drivePage = GetWindow(main, GW_CHILD);
    HWND next = FindChild(drivePage, 7003);
    ASSERT_TRUE(drivePage && next);
    // The card holds PNGs for the search to leave.
    ASSERT_NE(INVALID_FILE_ATTRIBUTES,
              GetFileAttributesW((PathFromEnv("ORVELA_FIXTURES") + L"\\card-pictures\\SHOT_0001.PNG").c_str()));

    // The card's partition (the list's last row) scanned.
    SelectRow(drivePage, 60, 0);
    ClickCentre(next);
    ASSERT_FALSE(log.WaitForLine("OnScanResult:", 0, 60000).empty()) << "no OnScanResult line in the worker's log";
    HWND page = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (page = TopPage(main)) != drivePage && page && FindChild(page, 6874); }, 10000))
        << "the browser page did not replace the drive page";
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
    TypeText(L"*.JPG");
    ASSERT_TRUE(WaitUntil([&] { return EditText(name) == L"*.JPG"; }, 3000)) << "the name reads \"" << EditText(name)
                                                                              << "\"";
    ClickCentre(autoSelect);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(autoSelect, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 3000));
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
    Sleep(1000);  // the new list painted
    SaveScreenshot(L"search-jpg-tab.png");

    // Save: to O:, typed into the path edit.
    TargetDrive target;
    ASSERT_FALSE(target.folder.empty());
    if (!target.linked) GTEST_SKIP() << "the mount manager links no drive";
    ClickButton(page, 7003);
    HWND saveDialog = WaitForDialog(worker.Id(), L"Select path to save files", 10000);
    ASSERT_NE(nullptr, saveDialog);
    TypeTargetPath(saveDialog, L"O:\\");
    ClickButton(saveDialog, IDOK);
    HWND result = WaitForDialog(worker.Id(), L"Saving result", 60000);
    ASSERT_NE(nullptr, result) << "no \"Saving result\"";
    SaveScreenshot(L"search-jpg-saved.png");
    ClickButton(result, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(result) && !IsWindow(saveDialog); }, 5000));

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

    LeaveTheBrowserPage(worker, main, drivePage);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, worker.WaitForExit(20000));
}

// The settings dialog of the drive page, opened with its toolbar button.
HWND OpenAdvancedSettings(const Program& worker, HWND drivePage)
{
    HWND button = FindChild(drivePage, 159);
    if (!button) return nullptr;
    ClickCentre(button);
    HWND dialog = WaitForDialog(worker.Id(), L"Advanced Settings", 10000);
    if (dialog) Sleep(300);  // its tree painted
    return dialog;
}

// A type tree item's mark: 1 unchecked, 2 checked, 3 partly checked.
int TreeMark(HWND tree, HTREEITEM item)
{
    return static_cast<int>(
        (SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK) & 0xF000) >> 12);
}

// The JPEG item of the settings' type tree, its group opened (a click on
// the group's label, then the right arrow).
HTREEITEM JpegItemOf(const ProgramTree& tree, HTREEITEM& graphics)
{
    graphics = tree.Child(nullptr, L"Graphics");
    if (!graphics) return nullptr;
    if (!tree.Expanded(graphics)) {
        tree.ClickLabel(graphics);
        WaitUntil([&] { return tree.Caret() == graphics; }, 3000);
        PressKey(VK_RIGHT);
        WaitUntil([&] { return tree.Expanded(graphics); }, 3000);
    }
    HTREEITEM jpeg = tree.Child(graphics, L"JPEG Graphics file(.jpg.jpeg)");
    if (jpeg) SendMessageW(tree.Window(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(jpeg));
    Sleep(100);
    return jpeg;
}

// Next on the card's partition (the list's last row): the scan's result
// line and the browser page that follows it.
std::string ScanTheCard(WorkerLog& log, HWND main, HWND drivePage, HWND& browser)
{
    const size_t logged = log.Text().size();
    SelectRow(drivePage, 60, 0);
    ClickCentre(FindChild(drivePage, 7003));
    const std::string result = log.WaitForLine("OnScanResult:", logged, 60000);
    browser = nullptr;
    if (!result.empty())
        WaitUntil([&] { return (browser = TopPage(main)) != drivePage && browser && FindChild(browser, 6874); },
                  10000);
    std::cout << result << std::endl;
    return result;
}

// The road of the settings: JPEG unticked before Next, the card scanned,
// the browser shows its two PNGs and nothing of a JPEG (its folders of
// photos gone; everything saved from the card is PNG, the screenshots byte
// for byte); reopened, the dialog still has JPEG unticked; with "Recover
// RAW files only" the scan gives the carved files alone.
TEST(MainWindowTest, AdvancedSettingsDecideWhatTheCardsScanShows)
{
    WorkerLog log;
    ASSERT_TRUE(log.Ready());
    Program worker;
    HWND main = StartWorker(worker);
    ASSERT_NE(nullptr, main);
    HWND drivePage = GetWindow(main, GW_CHILD);
    ASSERT_TRUE(drivePage && FindChild(drivePage, 7003));

    // "Advanced Settings": JPEG unticked with a click on its box, OK.
    HWND dialog = OpenAdvancedSettings(worker, drivePage);
    ASSERT_NE(nullptr, dialog) << "no \"Advanced Settings\"";
    {
        ProgramTree tree(worker.Id(), FindChild(dialog, 1223));
        ASSERT_TRUE(tree.Ready());
        HTREEITEM graphics = nullptr;
        HTREEITEM jpeg = JpegItemOf(tree, graphics);
        ASSERT_NE(nullptr, jpeg) << "no JPEG under Graphics";
        ASSERT_EQ(2, TreeMark(tree.Window(), jpeg)) << "JPEG is not ticked at first";
        const RECT label = tree.Label(jpeg);
        MovePointer(tree.Window(), label.left - 27, (label.top + label.bottom) / 2 + 2);
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        MouseButton(MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(WaitUntil([&] { return TreeMark(tree.Window(), jpeg) == 1; }, 3000)) << TreeMark(tree.Window(), jpeg);
        EXPECT_EQ(3, TreeMark(tree.Window(), graphics));
        SaveScreenshot(L"road-settings-no-jpeg.png");
    }
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 5000));

    // Next on the card: the PNGs' folder, no folder of photos.
    HWND browser = nullptr;
    std::string result = ScanTheCard(log, main, drivePage, browser);
    ASSERT_FALSE(result.empty()) << "no OnScanResult line in the worker's log";
    ASSERT_NE(nullptr, browser) << "no browser page";
    EXPECT_NE(std::string::npos, result.find("trees=1 ")) << result;
    EXPECT_NE(std::string::npos, result.find(" first=1 FAT32")) << result;
    {
        ProgramTree tree(worker.Id(), FindChild(browser, 1));
        ASSERT_TRUE(tree.Ready());
        HTREEITEM card = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (card = tree.Child(nullptr, L"1 FAT32 (CARD)")) != nullptr; }, 5000));
        const std::vector<std::wstring> folders = tree.Children(card);
        EXPECT_NE(folders.end(), std::find(folders.begin(), folders.end(), L"PICTURES"));
        EXPECT_EQ(folders.end(), std::find(folders.begin(), folders.end(), L"DCIM")) << "the photos' folder stayed";
        // PICTURES opened: its two screenshots in the grid.
        if (HTREEITEM pictures = tree.Child(card, L"PICTURES")) {
            tree.ClickLabel(pictures);
            EXPECT_TRUE(WaitUntil([&] { return tree.Caret() == pictures; }, 3000));
        }
        Sleep(1000);
        SaveScreenshot(L"road-browser-no-jpeg.png");

        // Everything the browser holds, saved to O:.
        TargetDrive target;
        ASSERT_FALSE(target.folder.empty());
        if (target.linked) {
            const RECT label = tree.Label(card);
            MovePointer(tree.Window(), label.left - 35 + 8, (label.top + label.bottom) / 2);
            MouseButton(MOUSEEVENTF_LEFTDOWN);
            MouseButton(MOUSEEVENTF_LEFTUP);
            ASSERT_TRUE(WaitUntil([&] { return tree.Box(card) == 1; }, 3000)) << tree.Box(card);
            ClickButton(browser, 7003);
            HWND saveDialog = WaitForDialog(worker.Id(), L"Select path to save files", 10000);
            ASSERT_NE(nullptr, saveDialog);
            TypeTargetPath(saveDialog, L"O:\\");
            ClickButton(saveDialog, IDOK);
            HWND saved = WaitForDialog(worker.Id(), L"Saving result", 60000);
            ASSERT_NE(nullptr, saved) << "no \"Saving result\"";
            ClickButton(saved, IDOK);
            EXPECT_TRUE(WaitUntil([&] { return !IsWindow(saved) && !IsWindow(saveDialog); }, 5000));
            const std::wstring pictures = PathFromEnv("ORVELA_FIXTURES") + L"\\card-pictures\\";
            int shots = 0;
            for (const std::wstring& rel : target.Saved()) {
                const std::string narrow(rel.begin(), rel.end());
                std::wstring upper = rel;
                for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
                EXPECT_EQ(std::wstring::npos, upper.find(L".JPG")) << narrow;
                EXPECT_EQ(std::wstring::npos, upper.find(L".JPEG")) << narrow;
                const std::wstring name = rel.substr(rel.rfind(L'\\') + 1);
                if (rel.find(L"\\PICTURES\\SHOT_000") == std::wstring::npos) continue;
                EXPECT_TRUE(FileBytesOf(pictures + name) == FileBytesOf(target.folder + L"\\" + rel)) << narrow;
                ++shots;
            }
            EXPECT_EQ(2, shots) << target.Saved().size() << " files saved";
        } else {
            std::cout << "the mount manager links no drive: nothing saved" << std::endl;
        }
    }
    LeaveTheBrowserPage(worker, main, drivePage);

    // Reopened: JPEG still unticked. "Recover RAW files only" ticked, OK.
    dialog = OpenAdvancedSettings(worker, drivePage);
    ASSERT_NE(nullptr, dialog) << "no \"Advanced Settings\" the second time";
    {
        ProgramTree tree(worker.Id(), FindChild(dialog, 1223));
        ASSERT_TRUE(tree.Ready());
        HTREEITEM graphics = nullptr;
        HTREEITEM jpeg = JpegItemOf(tree, graphics);
        ASSERT_NE(nullptr, jpeg);
        EXPECT_EQ(1, TreeMark(tree.Window(), jpeg)) << "JPEG ticked again";
        EXPECT_EQ(3, TreeMark(tree.Window(), graphics));
    }
    HWND rawOnly = FindChild(dialog, 1025, L"Button");
    ASSERT_NE(nullptr, rawOnly);
    ClickCentre(rawOnly);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(rawOnly, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 3000));
    SaveScreenshot(L"road-settings-raw-only.png");
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 5000));

    // Next on the card: "Raw Files" alone.
    result = ScanTheCard(log, main, drivePage, browser);
    ASSERT_FALSE(result.empty()) << "no OnScanResult line after the raw-only scan";
    ASSERT_NE(nullptr, browser) << "no browser page after the raw-only scan";
    EXPECT_NE(std::string::npos, result.find("trees=1 ")) << result;
    EXPECT_NE(std::string::npos, result.find(" first=Raw Files")) << result;
    {
        ProgramTree tree(worker.Id(), FindChild(browser, 1));
        ASSERT_TRUE(tree.Ready());
        EXPECT_TRUE(WaitUntil([&] { return tree.Children(nullptr) == std::vector<std::wstring>{L"Raw Files"}; }, 5000))
            << tree.Children(nullptr).size() << " top-level items";
        // The carved files' folders: PNG, no JPEG.
        const std::vector<std::wstring> kinds = tree.Children(tree.Child(nullptr, L"Raw Files"));
        EXPECT_FALSE(kinds.empty());
        for (const std::wstring& kind : kinds)
            EXPECT_NE(0u, kind.find(L"JPEG")) << std::string(kind.begin(), kind.end());
        Sleep(500);
        SaveScreenshot(L"road-browser-raw-only.png");
    }
    LeaveTheBrowserPage(worker, main, drivePage);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, worker.WaitForExit(20000));
}

TEST(MainWindowTest, CancelOnALargeEmptyDriveAsksFirstThenFindsNothing)
{
    const char* fixtures = getenv("ORVELA_FIXTURES");
    ASSERT_NE(nullptr, fixtures);
    const std::string dir(fixtures);
    // 1 GiB of nothing, linked as drive W: while the program runs.
    const std::wstring image = PathFromEnv("ORVELA_FIXTURES") + L"\\cancel-sparse.img";
    HANDLE file = CreateFileW(image.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER size;
    size.QuadPart = 1ll << 30;
    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);

    Program worker;
    HWND main = StartWorker(worker);
    ASSERT_NE(nullptr, main);
    HWND page = GetWindow(main, GW_CHILD);
    HWND next = FindChild(page, 7003);
    HWND refresh = FindChild(page, 158);
    ASSERT_TRUE(page && next && refresh);
    const bool linked = DefineImageDrive(L'W', dir + "/mnt", dir + "/cancel-sparse.img");
    if (!linked) {
        PostMessageW(main, WM_CLOSE, 0, 0);
        worker.WaitForExit(20000);
        DeleteFileW(image.c_str());
        GTEST_SKIP() << "the mount manager links no drive here";
    }
    ClickCentre(refresh);
    Sleep(1000);
    // W: is the last disk: its rows are the list's last.
    SelectRow(page, 60, 0);
    const int threads = ThreadsOf(worker.Id());
    ClickCentre(next);
    HWND scan = FindTopLevel(L"#32770", worker.Id(), 0, 10000);
    ASSERT_NE(nullptr, scan);
    EXPECT_EQ(L"Full Scan", TextOf(scan));
    EXPECT_FALSE(IsWindowEnabled(main));
    SaveScreenshot(L"cancel-full-scan.png");
    HWND cancel = FindChild(scan, IDCANCEL);
    ASSERT_NE(nullptr, cancel);

    // No: the scan goes on as it was.
    ClickCentre(cancel);
    EXPECT_EQ(L"Searching", AnswerQuestion(worker.Id(), L"Do you want to stop searching?", L"&No"));
    Sleep(200);
    EXPECT_EQ(L"Full Scan", TextOf(scan));
    EXPECT_TRUE(IsWindowEnabled(cancel));
    // Yes: "Cancelling...", Cancel disabled, and then nothing found.
    ClickCentre(cancel);
    HWND box = nullptr;
    {
        const DWORD start = GetTickCount();
        while (!box && GetTickCount() - start < 10000) {
            WindowSearch s = {L"#32770", worker.Id(), 0, nullptr};
            EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
            if (s.found && TextOf(s.found) == L"Searching") box = s.found;
            Sleep(30);
        }
    }
    ASSERT_NE(nullptr, box);
    HWND yes = FindChild(box, IDYES);
    ASSERT_NE(nullptr, yes);
    ClickCentre(yes);
    // The caption changes once the box's loop has ended (a moment later on a
    // busy machine), unless the scan has returned and the dialog gone first.
    bool cancelling = false;
    WaitUntil([&] {
        cancelling = IsWindow(scan) && TextOf(scan) == L"Cancelling...";
        return cancelling || !IsWindow(scan);
    }, 10000);
    if (cancelling && IsWindow(scan)) {
        EXPECT_FALSE(IsWindowEnabled(cancel));
    }
    EXPECT_EQ(L"OrvelaPhotoRecovery", AnswerQuestion(worker.Id(), L"No files found", L"OK"));
    // The frame is enabled again once the box's loop has ended (a moment
    // later on a busy machine).
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, 10000));
    EXPECT_TRUE(ThreadsComeBackTo(worker.Id(), threads, 5000)) << ThreadsOf(worker.Id()) << " threads";

    PostMessageW(main, WM_CLOSE, 0, 0);
    const DWORD exitCode = worker.WaitForExit(30000);
    if (exitCode != 0) SaveScreenshot(L"cancel-full-scan-not-closed.png");
    EXPECT_EQ(0u, exitCode);
    DefineImageDrive(L'W', dir + "/mnt", dir + "/no-such-image.img");
    DefineImageDrive(L'W', "", "");
    DeleteFileW(image.c_str());
}

// ---------------------------------------------------------------------------
// The preview road: after the card's scan, a photo of 100CANON previewed
// through its cell's menu, the card's cut BROKEN.JPG opened by a double
// click in the text, hex and picture pages, and one photo saved alone
// through the single-file dialog.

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

// Clicks along the tab row until `page` shows.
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
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        MouseButton(MOUSEEVENTF_LEFTUP);
        WaitUntil([&] { return IsWindowVisible(page) != FALSE; }, 150);
    }
    Sleep(300);  // painted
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
    if (!FindTopLevel(L"#32768", pid, 0, 5000)) return false;
    Sleep(200);
    SaveScreenshot(shot);
    for (int i = 0; i < item; ++i) PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    return true;
}

void DoubleClickCell(HWND grid, int cell)
{
    const RECT r = GridCell(cell);
    MovePointer(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2 - 10);
    for (int i = 0; i < 2; ++i) {
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, input, sizeof input[0]);
        Sleep(30);
    }
}

// A source file's pixels as GDI+ decodes them.
struct Decoded {
    int w = 0, h = 0;
    std::vector<COLORREF> pixels;
};

Decoded DecodeFile(const std::wstring& path)
{
    Decoded d;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return d;
    {
        Gdiplus::Bitmap photo(path.c_str());
        if (photo.GetLastStatus() == Gdiplus::Ok) {
            d.w = static_cast<int>(photo.GetWidth());
            d.h = static_cast<int>(photo.GetHeight());
            for (int y = 0; y < d.h; ++y)
                for (int x = 0; x < d.w; ++x) {
                    Gdiplus::Color c;
                    photo.GetPixel(x, y, &c);
                    d.pixels.push_back(RGB(c.GetR(), c.GetG(), c.GetB()));
                }
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return d;
}

// The mean channel difference of the screen at (left, top) of a window's
// client area from the picture.
double DistanceFrom(const testshots::ScreenPixels& shot, HWND h, int left, int top, const Decoded& d)
{
    POINT origin = {left, top};
    ClientToScreen(h, &origin);
    double sum = 0;
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
            const COLORREF s = shot.At(origin.x + x, origin.y + y), e = d.pixels[static_cast<size_t>(y) * d.w + x];
            sum += std::abs(GetRValue(s) - GetRValue(e)) + std::abs(GetGValue(s) - GetGValue(e)) +
                   std::abs(GetBValue(s) - GetBValue(e));
        }
    return d.pixels.empty() ? 255 : sum / (3.0 * d.w * d.h);
}

// The dark pixels of a window's client area on the screen: those within 10
// rows of its middle and those elsewhere.
std::pair<int, int> DarkPixels(HWND h)
{
    const RECT client = ClientOf(h);
    HBITMAP bitmap = testshots::CaptureScreen();
    testshots::ScreenPixels shot(bitmap);
    DeleteObject(bitmap);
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

// The save dialog's name edit given a path, then Save.
void SaveAs(HWND dialog, const std::wstring& path)
{
    HWND edit = FindChild(dialog, 1152);
    ASSERT_NE(nullptr, edit);
    // Keys go to the window in front: on a loaded machine the dialog may
    // come up a moment after it exists, and typing then is lost. The name
    // is typed again, as a user would, until it reads as typed.
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    const auto focused = [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) && info.hwndFocus == edit;
    };
    bool typed = false;
    for (int attempt = 0; attempt < 3 && !typed; ++attempt) {
        WaitUntil([&] { return GetForegroundWindow() == dialog; }, 3000);
        ClickCentre(edit);
        WaitUntil(focused, 3000);
        PressKey(VK_END);
        PressKey(VK_HOME, true);
        PressKey(VK_BACK);
        TypeText(path);
        typed = WaitUntil([&] { return EditText(edit) == path; }, 3000);
        if (!typed) std::cout << "the name was lost; typed again" << std::endl;
    }
    ASSERT_TRUE(typed) << "the name reads \"" << EditText(edit) << "\"";
    PressKey(VK_RETURN);
}

TEST(MainWindowTest, PreviewShowsAPhotoATextAndABrokenPhotoAndOneFileIsSavedAlone)
{
    WorkerLog log;
    ASSERT_TRUE(log.Ready());
    Program worker;
    ASSERT_TRUE(worker.Start(L"-run"));
    const DWORD pid = worker.Id();
    HWND main = FindTopLevel(L"KEXOWnd", pid, 0, 30000);
    ASSERT_NE(nullptr, main);
    SetForegroundWindow(main);
    Sleep(1000);
    HWND drivePage = GetWindow(main, GW_CHILD);
    HWND next = FindChild(drivePage, 7003);
    ASSERT_TRUE(drivePage && next);
    const std::wstring fixtures = PathFromEnv("ORVELA_FIXTURES");

    // The card's partition (the list's last row) scanned; 100CANON opened.
    SelectRow(drivePage, 60, 0);
    ClickCentre(next);
    ASSERT_FALSE(log.WaitForLine("OnScanResult:", 0, 60000).empty()) << "no OnScanResult line in the worker's log";
    HWND page = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (page = TopPage(main)) != drivePage && page && FindChild(page, 6874); }, 10000))
        << "the browser page did not replace the drive page";
    HWND grid = FindChild(page, 6874);
    ProgramTree tree(pid, FindChild(page, 1));
    ASSERT_TRUE(tree.Ready());
    HTREEITEM card = tree.Child(nullptr, L"1 FAT32 (CARD)");
    ASSERT_NE(nullptr, card);
    HTREEITEM dcim = tree.Child(card, L"DCIM");
    ASSERT_NE(nullptr, dcim);
    tree.ClickLabel(dcim);
    ASSERT_TRUE(WaitUntil([&] { return tree.Caret() == dcim; }, 3000));
    PressKey(VK_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return tree.Expanded(dcim); }, 3000));
    HTREEITEM canon = tree.Child(dcim, L"100CANON");
    ASSERT_NE(nullptr, canon);
    tree.ClickLabel(canon);
    ASSERT_TRUE(WaitUntil([&] { return tree.Caret() == canon; }, 3000));
    // The cells of IMG_0001 and IMG_0002, known by their thumbnails.
    std::vector<Thumbnail> thumbs;
    for (int i = 1; i <= 2; ++i) thumbs.push_back(ThumbnailOf(fixtures + L"\\photos\\IMG_000" + std::to_wstring(i) + L".JPG"));
    int cellOf[2] = {-1, -1};
    ASSERT_TRUE(WaitUntil(
        [&] {
            HBITMAP bitmap = testshots::CaptureScreen();
            testshots::ScreenPixels shot(bitmap);
            DeleteObject(bitmap);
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
    Sleep(500);
    {
        const Decoded photo = DecodeFile(fixtures + L"\\photos\\IMG_0001.JPG");
        ASSERT_EQ(320, photo.w);
        const RECT client = ClientOf(pages[2]);
        ASSERT_GT(client.right, photo.w);
        ASSERT_GT(client.bottom, photo.h);
        const int left = client.right / 2 - photo.w / 2, top = client.bottom / 2 - photo.h / 2;
        HBITMAP bitmap = testshots::CaptureScreen();
        testshots::ScreenPixels shot(bitmap);
        DeleteObject(bitmap);
        std::wcout << L"screenshot: " << SaveScreenshot(L"preview-photo.png") << std::endl;
        EXPECT_LT(DistanceFrom(shot, pages[2], left, top, photo), 3.0);
        POINT corner = {0, 0};
        ClientToScreen(pages[2], &corner);
        EXPECT_EQ(RGB(255, 255, 255), shot.At(corner.x + left - 3, corner.y + top + 10)) << "white left of it";
        EXPECT_EQ(RGB(255, 255, 255), shot.At(corner.x + left + 10, corner.y + top + photo.h + 2)) << "white below it";
    }
    ClosePreview(preview);

    // The card's root: DCIM, PICTURES and BROKEN.JPG (the product lists
    // pictures, audio and video only: not the card's NOTES.TXT).
    tree.ClickLabel(card);
    ASSERT_TRUE(WaitUntil([&] { return tree.Caret() == card; }, 3000));
    Sleep(1000);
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
    Sleep(500);
    {
        using namespace previewdrawing;
        const RECT client = ClientOf(pages[0]);
        const int rows = 5;
        auto shown = Pixels::OfScreen(pages[0], client.right, rows * kRow);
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
        std::wcout << L"screenshot: " << SaveScreenshot(L"preview-text.png") << std::endl;
        EXPECT_EQ("", DifferentRows(*shown, expected, 0, rows));
        ASSERT_TRUE(ClickTabOf(preview, pages[1])) << "no hex page";
        const RECT hexClient = ClientOf(pages[1]);
        auto hexShown = Pixels::OfScreen(pages[1], hexClient.right, rows * kRow);
        Pixels hexExpected(hexClient.right, rows * kRow);
        HexDrawing draw;
        draw.Header(hexExpected);
        for (int line = 0; line + 1 < rows; ++line) {
            const auto* at = reinterpret_cast<const uint8_t*>(broken.data()) + line * 16;
            draw.Line(hexExpected, line + 1, static_cast<uint32_t>(line * 16), std::vector<uint8_t>(at, at + 16));
        }
        std::wcout << L"screenshot: " << SaveScreenshot(L"preview-hex.png") << std::endl;
        EXPECT_EQ("", DifferentRows(*hexShown, hexExpected, 0, rows));
    }
    ASSERT_TRUE(ClickTabOf(preview, pages[2])) << "no picture page";
    const std::pair<int, int> dark = DarkPixels(pages[2]);
    std::wcout << L"screenshot: " << SaveScreenshot(L"preview-broken.png") << std::endl;
    EXPECT_GT(dark.first, 20) << "no message in the middle";
    EXPECT_EQ(0, dark.second) << "more than white around the message";
    ClosePreview(preview);
    EXPECT_TRUE(worker.Running());

    // IMG_0002.JPG saved alone: on S: (the card) the question, No; on a
    // drive of this test the file, byte for byte, with the card's time.
    tree.ClickLabel(canon);
    ASSERT_TRUE(WaitUntil([&] { return tree.Caret() == canon; }, 3000));
    Sleep(1000);
    TargetDrive target;
    ASSERT_FALSE(target.folder.empty());
    if (!target.linked) GTEST_SKIP() << "the mount manager links no drive";
    const wchar_t kOnCard[] = L"The destination path you have selected is on the source partition/disk. We stronngly "
                              L"suggest you use another drive.\n Do you want to continue?";
    // The menu's first item (Recover file).
    ASSERT_TRUE(ChooseFromCellMenu(pid, grid, cellOf[1], 1, L"recover-one-menu.png")) << "no menu";
    HWND save = WaitForDialog(pid, L"Save", 10000);
    ASSERT_NE(nullptr, save) << "no save dialog";
    SaveAs(save, L"S:\\IMG_0002.JPG");
    EXPECT_FALSE(AnswerQuestion(pid, kOnCard, L"&No").empty()) << "no question for a file on the card";
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(save); }, 5000));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"S:\\IMG_0002.JPG"));

    ASSERT_TRUE(ChooseFromCellMenu(pid, grid, cellOf[1], 1, L"recover-one-menu.png")) << "no menu";
    save = WaitForDialog(pid, L"Save", 10000);
    ASSERT_NE(nullptr, save) << "no save dialog";
    DialogWatch watch(pid, main, {});
    SaveAs(save, L"O:\\IMG_0002.JPG");
    // This thread pumps for the count of dialogs made until the last box.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 30000) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        HWND box = FindTopLevel(L"#32770", pid, 0, 0);
        if (box && programtest::ChildTexts(box).find(L"Recover completed!") != std::wstring::npos) break;
        Sleep(10);
    }
    const std::wstring said = AnswerQuestion(pid, L"Recover completed!", L"OK");
    watch.Stop();
    EXPECT_FALSE(said.empty()) << "no \"Recover completed!\"";
    EXPECT_GE(watch.Made(), 2) << "no single-file dialog";
    const std::wstring original = fixtures + L"\\photos\\IMG_0002.JPG";
    EXPECT_EQ((std::vector<std::wstring>{L"IMG_0002.JPG"}), target.Saved());
    EXPECT_TRUE(FileBytesOf(original) == FileBytesOf(target.folder + L"\\IMG_0002.JPG"));
    EXPECT_EQ(LastWriteOf(original), LastWriteOf(target.folder + L"\\IMG_0002.JPG"));

    LeaveTheBrowserPage(worker, main, drivePage);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, worker.WaitForExit(20000));
}

// ---------------------------------------------------------------------------
// The framework's program: the home page, its news line and the
// lost-partition road.

std::wstring FrameworkProgram()
{
    return PathFromEnv("ORVELA_FRAMEWORK_PROGRAM");
}

int FreePort()
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    closesocket(s);
    WSACleanup();
    return ntohs(addr.sin_port);
}

bool PortAnswers(int port)
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<u_short>(port));
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    closesocket(s);
    WSACleanup();
    return ok;
}

// A python3 server of the host on a free loopback port while the object
// lives, ended by its process id: `arguments` follow "python3", with PORT
// standing for the port.
class HostServer {
public:
    explicit HostServer(std::string arguments) : m_port(FreePort())
    {
        const size_t at = arguments.find("PORT");
        if (at != std::string::npos) arguments.replace(at, 4, std::to_string(m_port));
        std::string pid;
        hosttools::RunHostTool("python3 " + arguments + " >/dev/null 2>&1 & echo $!", &pid, 20000);
        m_pid = atoi(pid.c_str());
        m_ready = m_pid > 0 && WaitUntil([&] { return PortAnswers(m_port); }, 10000);
    }
    ~HostServer()
    {
        if (m_pid > 0) hosttools::RunHostTool("kill " + std::to_string(m_pid), nullptr, 10000);
    }
    bool Ready() const { return m_ready; }
    std::wstring Url(const wchar_t* path) const { return L"http://127.0.0.1:" + std::to_wstring(m_port) + path; }

private:
    int m_port;
    int m_pid = 0;
    bool m_ready = false;
};

// A file of the test-output folder with the bytes given; its Unix path.
std::string WriteOutputFile(const std::wstring& name, const std::string& bytes)
{
    const std::wstring dir = PathFromEnv("ORVELA_TEST_OUTPUT") + L"\\home";
    CreateDirectoryW(PathFromEnv("ORVELA_TEST_OUTPUT").c_str(), nullptr);
    CreateDirectoryW(dir.c_str(), nullptr);
    std::ofstream out((dir + L"\\" + name).c_str(), std::ios::binary);
    out << bytes;
    out.close();
    return hosttools::UnixPath(dir + L"\\" + name);
}

struct TextSearch {
    std::wstring text;
    HWND found;
};

BOOL CALLBACK MatchText(HWND h, LPARAM p)
{
    auto* s = reinterpret_cast<TextSearch*>(p);
    if (TextOf(h) != s->text || !IsWindowVisible(h)) return TRUE;
    s->found = h;
    return FALSE;
}

// A visible child (deep) whose text is `text`, waited for up to `ms`.
HWND WaitForChildText(HWND parent, const std::wstring& text, DWORD ms)
{
    TextSearch s = {text, nullptr};
    WaitUntil([&] {
        EnumChildWindows(parent, MatchText, reinterpret_cast<LPARAM>(&s));
        return s.found != nullptr;
    }, static_cast<int>(ms));
    return s.found;
}

// The news address of the framework's program, for the programs started
// while the object lives.
struct ProgramNewsAddress {
    explicit ProgramNewsAddress(const std::wstring& url) { SetEnvironmentVariableW(L"ORVELA_NEWS_URL", url.c_str()); }
    ~ProgramNewsAddress() { SetEnvironmentVariableW(L"ORVELA_NEWS_URL", nullptr); }
};

TEST(FrameworkProgramTest, TheHomePageComesFirstWithTheServersNews)
{
    const std::string folder = WriteOutputFile(
        L"feed.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<feed><News>Neu: caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC</News>"
                     "<Url>http://news.example/today</Url></feed>\n");
    HostServer server("-m http.server PORT --bind 127.0.0.1 --directory '" +
                      folder.substr(0, folder.rfind('/')) + "'");
    if (!server.Ready()) GTEST_SKIP() << "no python3 web server here";
    ProgramNewsAddress address(server.Url(L"/feed.xml"));
    Program worker;
    HWND main = StartWorker(worker, FrameworkProgram());
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(L"Orvela Recovery Suite " + std::to_wstring(ORVELA_VERSION_MAJOR) + L"." +
                  std::to_wstring(ORVELA_VERSION_MINOR),
              TextOf(main));

    // The five mode buttons of the home page, the news line with the feed's
    // text in the bottom 26 pixels.
    for (int id = 137; id <= 141; ++id) EXPECT_NE(nullptr, FindChild(main, id)) << id;
    HWND home = GetParent(FindChild(main, 137));
    ASSERT_NE(nullptr, home);
    EXPECT_EQ(L"Complete Recovery", TextOf(FindChild(main, 138)).substr(0, 17));
    HWND news = WaitForChildText(home, L"Neu: caf\u00E9 \u65E5\u672C", 15000);
    ASSERT_NE(nullptr, news) << "no news line";
    const RECT client = ClientOf(home);
    EXPECT_EQ(client.bottom - 26, RectInParent(news).top);
    EXPECT_EQ(client.right, RectInParent(news).right);
    Sleep(300);
    const std::wstring shot = SaveScreenshot(L"framework-home-page.png");
    SavedPicture saved(shot);
    ASSERT_TRUE(saved.Loaded());
    // The banner's ends.
    EXPECT_TRUE(Near(RGB(54, 54, 54), saved.At(home, client.right - 5, 0))) << Hex(saved.At(home, client.right - 5, 0));
    EXPECT_TRUE(Near(RGB(31, 31, 31), saved.At(home, client.right - 5, 105), 2))
        << Hex(saved.At(home, client.right - 5, 105));

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, worker.WaitForExit(20000));
}

TEST(FrameworkProgramTest, ANewsServerThatNeverAnswersHoldsNothingUp)
{
    // Accepts every connection and never says a word.
    const std::string script = WriteOutputFile(
        L"silent-server.py",
        "import socket, sys, time\n"
        "s = socket.socket()\n"
        "s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
        "s.bind(('127.0.0.1', int(sys.argv[1])))\n"
        "s.listen(8)\n"
        "held = []\n"
        "while True:\n"
        "    held.append(s.accept())\n");
    HostServer server("'" + script + "' PORT");
    if (!server.Ready()) GTEST_SKIP() << "no python3 here";
    ProgramNewsAddress address(server.Url(L"/feed.xml"));
    Program worker;
    HWND main = StartWorker(worker, FrameworkProgram());
    ASSERT_NE(nullptr, main);
    HWND media = FindChild(main, 140);
    ASSERT_NE(nullptr, media);
    // The page answers the pointer at once: Digital Media Recovery opens
    // the drive page.
    const DWORD start = GetTickCount();
    ClickCentre(media);
    EXPECT_NE(nullptr, WaitForVisibleChild(main, 7003, 5000));
    EXPECT_LT(GetTickCount() - start, 5000u);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(media); }, 5000));
    // And the program closes at once, the news thread still waiting.
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, worker.WaitForExit(5000));
}

TEST(FrameworkProgramTest, LostPartitionsFromTheHomePageToTheBrowser)
{
    const char* fixtures = getenv("ORVELA_FIXTURES");
    ASSERT_NE(nullptr, fixtures);
    const std::string dir(fixtures);
    // The lost-partition disk as drive Y:, after every image drive: the
    // last disk of the list.
    if (!DefineImageDrive(L'Y', dir + "/mnt", dir + "/lost-mbr.img")) GTEST_SKIP() << "the mount manager links no drive";
    Program worker;
    HWND main = StartWorker(worker, FrameworkProgram());
    ASSERT_NE(nullptr, main);
    HWND lost = FindChild(main, 139);
    ASSERT_NE(nullptr, lost);
    EXPECT_EQ(L"Lost Partition Recovery\n", TextOf(lost).substr(0, 24));
    ClickCentre(lost);
    HWND next = WaitForVisibleChild(main, 7003, 10000);
    ASSERT_NE(nullptr, next);
    HWND drives = GetParent(next);
    Sleep(500);
    SelectRow(drives, 60, 0);

    // Next: the search under its dialog, then the page of what it found.
    std::atomic<bool> searching{false};
    std::thread watcher([&] {
        const DWORD start = GetTickCount();
        while (!searching && GetTickCount() - start < 15000) {
            WindowSearch s = {L"#32770", worker.Id(), 0, nullptr};
            EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
            searching = s.found && TextOf(s.found) == L"Quick scan lost partitons";
            Sleep(2);
        }
    });
    ClickCentre(next);
    HWND fullScan = WaitForVisibleChild(main, 171, 30000);
    watcher.join();
    EXPECT_TRUE(searching) << "no search dialog";
    ASSERT_NE(nullptr, fullScan) << "no lost-partition page";
    HWND page = GetParent(GetParent(fullScan));
    EXPECT_NE(drives, page);
    // The drive page is hidden once the new page is in place.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(drives); }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, 10000));
    Sleep(300);
    SaveScreenshot(L"framework-lost-partitions.png");

    // Next without a row asks for one.
    ClickCentre(FindChild(page, 7003));
    EXPECT_FALSE(AnswerQuestion(worker.Id(), L"Please select a partition to recover.", L"OK").empty());

    // A double click on the first row, LOSTB: its tree in the browser, DIR
    // in its volume.
    HWND rows = ListRows(page);
    ASSERT_NE(nullptr, rows);
    MovePointer(rows, 200, 24);
    for (int i = 0; i < 2; ++i) {
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        MouseButton(MOUSEEVENTF_LEFTUP);
    }
    HWND tree = WaitForVisibleChild(main, 1, 30000);
    ASSERT_NE(nullptr, tree) << "no browser";
    ProgramTree browserTree(worker.Id(), tree);
    ASSERT_TRUE(browserTree.Ready());
    HTREEITEM volume = browserTree.Next(nullptr, TVGN_ROOT);
    ASSERT_NE(nullptr, volume);
    EXPECT_NE(nullptr, browserTree.Child(volume, L"DIR")) << "the volume holds " << browserTree.Children(volume).size();
    Sleep(800);
    SaveScreenshot(L"framework-lost-browser.png");

    PostMessageW(main, WM_CLOSE, 0, 0);
    AnswerQuestion(worker.Id(), kLeaveQuestion, L"&Yes");
    EXPECT_EQ(0u, worker.WaitForExit(20000));
    DefineImageDrive(L'Y', dir + "/mnt", dir + "/no-such-image.img");
    DefineImageDrive(L'Y', "", "");
}

}  // namespace
