// The preview's pages as windows under real input: the hex dump and the
// text lines compared with the test's own drawing of what they must show
// (same face, size and colours on white), their scroll bars dragged, keyed
// and wheeled; the picture's placement; and the preview dialog itself
// opening on the right tab, moving the focus and stretching its tabs.
#include "tests/common/PreviewDrawing.h"
#include "tests/common/WaitUntil.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/browser/FilePreviewDlg.h"

#include <gtest/gtest.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <cstdlib>
#include <cstring>
#include <atomic>
#include <functional>
#include <thread>
#include <string>
#include <vector>

using namespace uitest;
using namespace previewdrawing;

namespace {

// Owns a host window placed at (40, 40) with the given client-area size and keeps its client
// rectangle, which each test passes to the viewer's Create so that the page fills the host.
struct ViewHost {
    HostWindow host;
    CRect client;
    explicit ViewHost(int w = 700, int h = 200)
    {
        host.CreateAt(CRect(40, 40, 40 + w, 40 + h), L"Preview pages");
        host.GetClientRect(&client);
    }
};

// Sends one real wheel event at the pointer's current position, then pumps for 60 ms so the
// focused view handles it before the caller checks its position. A negative delta cast to DWORD,
// such as -120 becoming 0xFFFFFF88, is read back as a signed downward notch.
void Wheel(int delta)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_WHEEL;
    in.mi.mouseData = DWORD(delta);
    SendInput(1, &in, sizeof in);
    Pump(60);
}

// Reads the vertical bar's range, page, position and track position in one call, because SIF_ALL
// is requested.
SCROLLINFO BarOf(HWND window)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window, SB_VERT, &info);
    return info;
}

}  // namespace

TEST(HexViewer, RowsAreTheHeaderThenSixteenBytesEachInTheirColumns)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Holds every byte below 0x20, then '&', 0x7F and 0xE9: 35 bytes, so three lines, the last
    // holding only 3 bytes.
    std::vector<uint8_t> controls;
    for (int b = 0; b < 0x20; ++b) controls.push_back(uint8_t(b));
    controls.push_back('&');
    controls.push_back(0x7F);
    controls.push_back(0xE9);
    std::vector<uint8_t> seventeen;
    // Bytes 'A' to 'Q': the seventeenth byte spills onto a second line that holds a single byte.
    for (int b = 0; b < 17; ++b) seventeen.push_back(uint8_t(0x41 + b));
    const Case cases[] = {{"one byte", {0x41}}, {"seventeen bytes", seventeen}, {"control bytes", controls}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost h;
        std::vector<uint8_t> data = c.bytes;
        DRHexViewer view;
        ASSERT_TRUE(view.Create(uint32_t(data.size()), h.client, &h.host, data.data()));
        Pump(50);
        // The header and at most three lines fit in the 200-pixel host in each case, so no bar may
        // appear.
        EXPECT_FALSE(view.GetStyle() & WS_VSCROLL) << "all lines fit";
        CRect client;
        view.GetClientRect(&client);
        auto shown = Pixels::Of(view.m_hWnd, client.Width(), client.Height());
        Pixels expected(client.Width(), client.Height());
        HexDrawing draw;
        draw.Header(expected);
        // Rounds up to whole lines. For example, 17 bytes give (17 + 15) / 16 = 2 lines, 1 byte
        // gives 1 line and 35 bytes give 3 lines.
        const size_t lines = (data.size() + 15) / 16;
        for (size_t n = 0; n < lines; ++n) {
            // The slice is clamped to the data's end, so the last line carries only the bytes that
            // remain.
            std::vector<uint8_t> part(data.begin() + n * 16, data.begin() + std::min(data.size(), n * 16 + 16));
            // Line n goes in row n + 1 because row 0 is the header, and its offset is n * 16.
            draw.Line(expected, int(n + 1), uint32_t(n * 16), part);
        }
        EXPECT_EQ(DifferentRows(*shown, expected, 0, client.Height() / kRow), "");
        Screenshot(L"hex-viewer-rows");
    }
}

TEST(HexViewer, EightyMebibytesScrollToTheirLastLineByThumbKeysAndWheel)
{
    // 80 << 20 = 83,886,080 bytes, which is 5,242,880 lines of 16 bytes: far more positions than a
    // 16-bit scroll position can hold.
    const uint32_t size = 80u << 20;
    std::vector<uint8_t> data(size, 0);
    ViewHost h(700, 240);
    DRHexViewer view;
    ASSERT_TRUE(view.Create(size, h.client, &h.host, data.data()));
    Pump(50);
    ASSERT_TRUE(view.GetStyle() & WS_VSCROLL);
    EXPECT_EQ(view.GetLineCount(), 5242880u);
    SCROLLINFO bar = BarOf(view.m_hWnd);
    EXPECT_EQ(bar.nMax, 5242881);
    // This is the highest top position a bar allows, nMax - nPage + 1. The check at the end of the
    // block works out to nPage being the number of full rows.
    const int last = bar.nMax - int(bar.nPage) + 1;

    // The thumb dragged to the bottom with the mouse (kept within the bar:
    // far outside it the thumb goes back). The bar holds the press in a loop
    // of its own, so the moves and the release come from another thread.
    SCROLLBARINFO info = {};
    // The thumb's bounds are relative to the bar's top, so they are added to rcScrollBar.top to
    // give screen coordinates. The drag target stays 2 pixels inside the bar's bottom.
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetScrollBarInfo(view.m_hWnd, OBJID_VSCROLL, &info));
    const POINT thumb = {(info.rcScrollBar.left + info.rcScrollBar.right) / 2,
                         info.rcScrollBar.top + (info.xyThumbTop + info.xyThumbBottom) / 2};
    const LONG bottom = info.rcScrollBar.bottom - 2;
    MoveTo(thumb);
    std::atomic<bool> pressed{false}, released{false};
    // The helper thread asks about this thread's capture, so it needs this thread's id.
    const DWORD testThread = GetCurrentThreadId();
    std::thread hand([&] {
        // Moves only after the press: on a busy machine this thread may
        // otherwise run first and the press lands partway down the bar.
        while (!pressed) Sleep(5);
        // The bar's loop holds the mouse once the press arrived.
        WaitUntil([&] {
            GUITHREADINFO gui = {};
            gui.cbSize = sizeof gui;
            // A capture window shows that the bar's tracking loop has taken the press; the helper
            // waits up to 3 s for it.
            return GetGUIThreadInfo(testThread, &gui) && gui.hwndCapture;
        }, 3000);
        for (int i = 1; i <= 6; ++i) {
            // Six even steps from the thumb to the bottom; at i = 6 the pointer lands exactly on
            // `bottom`.
            SendMouse(MOUSEEVENTF_MOVE, thumb.x, thumb.y + (bottom - thumb.y) * i / 6);
            Sleep(40);  // a hand's pace
        }
        SendMouse(MOUSEEVENTF_LEFTUP);
        released = true;
    });
    // The press is handled when this thread pumps below. While the bar's loop runs inside that
    // pump, the helper's moves and release reach it.
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    pressed = true;
    PumpUntil([&] { return released.load(); }, 5000);
    // The lambda captures locals by reference, so the thread must be joined before they go out of
    // scope. A std::thread destroyed while still joinable terminates the program.
    JoinPumping(hand);
    Pump(100);
    // `last` is far above 65535, so only a 32-bit track position can land the drag exactly on it.
    EXPECT_EQ(view.GetPosition(), last) << "the track position has 32 bits";

    CRect client;
    view.GetClientRect(&client);
    auto shown = Pixels::Of(view.m_hWnd, client.Width(), client.Height());
    Pixels expected(client.Width(), client.Height());
    HexDrawing draw;
    draw.Header(expected);
    const int rows = client.Height() / kRow;
    for (int r = 1; r < rows; ++r) {
        // With the view at `last`, row r shows 1-based line r + last, whose offset is (n - 1) *
        // 16.
        const uint64_t n = uint64_t(r) + uint64_t(last);
        // Rows past the final line stay blank in the reference drawing.
        if (n <= 5242880u) draw.Line(expected, r, uint32_t((n - 1) * 16), std::vector<uint8_t>(16, 0));
    }
    EXPECT_EQ(DifferentRows(*shown, expected, 0, rows), "");
    // The final line, number 5,242,880, sits in row rows - 2, and its offset is 5,242,879 * 16 =
    // 0x04FFFFF0.
    EXPECT_EQ(uint64_t(last) + uint64_t(rows - 2), 5242880u) << "\"04FFFFF0\" is the last line, one empty row below";
    Screenshot(L"hex-viewer-bottom");

    // Keys and the wheel.
    view.SetFocus();
    // Home goes to 0, Down to 1, Page Down to 1 + nPage, Up to nPage and End to `last`. Each step
    // is checked before the next one builds on it.
    Press(VK_HOME);
    EXPECT_EQ(view.GetPosition(), 0);
    Press(VK_DOWN);
    EXPECT_EQ(view.GetPosition(), 1);
    Press(VK_NEXT);
    EXPECT_EQ(view.GetPosition(), 1 + int(bar.nPage));
    Press(VK_UP);
    EXPECT_EQ(view.GetPosition(), int(bar.nPage));
    Press(VK_END);
    EXPECT_EQ(view.GetPosition(), last);
    MoveTo(ScreenPoint(view.m_hWnd, 100, 100));
    // If the system query fails, 3 is kept; otherwise one notch moves by the user's own
    // lines-per-notch setting.
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // One notch up from `last` goes to last - lines, and one notch down comes back to `last`.
    Wheel(WHEEL_DELTA);
    EXPECT_EQ(view.GetPosition(), last - int(lines));
    Wheel(-WHEEL_DELTA);
    EXPECT_EQ(view.GetPosition(), last);
}

TEST(HexViewer, AStepThatDoesNotMovePaintsNothing)
{
    std::vector<uint8_t> data(4096, 0x55);
    ViewHost h;
    DRHexViewer view;
    ASSERT_TRUE(view.Create(uint32_t(data.size()), h.client, &h.host, data.data()));
    Pump(50);
    view.SetFocus();
    Press(VK_HOME);
    // A mark only a repaint would remove.
    HDC dc = GetDC(view.m_hWnd);
    // Drawn straight onto the window outside any paint, at x 5 in row 5. Only a repaint of that
    // row would replace it.
    SetPixel(dc, 5, 5 * kRow + 3, RGB(255, 0, 0));
    ReleaseDC(view.m_hWnd, dc);
    Press(VK_UP);
    Press(VK_PRIOR);
    Wheel(WHEEL_DELTA);
    EXPECT_EQ(view.GetPosition(), 0);
    // Up, Page Up and a wheel notch up, all at position 0, must leave the mark, so none of them
    // invalidated the window.
    EXPECT_EQ(WindowPixel(view.m_hWnd, 5, 5 * kRow + 3), RGB(255, 0, 0));
    Press(VK_DOWN);
    EXPECT_EQ(view.GetPosition(), 1);
    // A real step down repaints the rows, and the white background covers the mark.
    EXPECT_EQ(WindowPixel(view.m_hWnd, 5, 5 * kRow + 3), RGB(255, 255, 255));
}

TEST(TextViewer, LinesEndAtLineFeedsThatFollowNoHighByte)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<uint32_t> starts;
        std::vector<uint32_t> lengths;
    };
    std::string acrossChunks(DRTextViewer::ChunkBytes, 'a');
    acrossChunks[DRTextViewer::ChunkBytes - 1] = char(0x80);
    acrossChunks += "\nb\nc";
    const uint32_t chunk = DRTextViewer::ChunkBytes;
    const Case cases[] = {
        {"no line feed", "abc", {0}, {3}},
        {"a final line feed", "ab\n", {0, 3}, {2, 0}},
        {"CRLF keeps its 0x0D", "a\r\nbc", {0, 3}, {2, 2}},
        {"a line feed after 0x80 joins", "x\x80\ny\nz", {0, 5}, {4, 1}},
        {"only line feeds", "\n\n", {0, 1, 2}, {0, 0, 0}},
        {"0x80 ends the first chunk", acrossChunks, {0, chunk + 3}, {chunk + 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost h;
        std::vector<uint8_t> data(c.bytes.begin(), c.bytes.end());
        DRTextViewer view;
        ASSERT_TRUE(view.Create(uint32_t(data.size()), h.client, &h.host, data.data()));
        // The line count must match the number of expected starts before starts and lengths are
        // compared by index.
        ASSERT_EQ(view.GetLineCount(), c.starts.size());
        for (size_t k = 0; k < c.starts.size(); ++k) {
            EXPECT_EQ(view.GetLineStart(k), c.starts[k]) << k;
            EXPECT_EQ(view.GetLineLength(k), c.lengths[k]) << k;
        }
    }
}

TEST(TextViewer, DrawsTheLinesAndEndsWithTheLastLineAsTheBottomRow)
{
    std::string text = "Hello & welcome\r\n\xE9t\xE9\r\n";
    for (int n = 2; n < 100; ++n) text += "line " + std::to_string(n) + "\n";
    text += std::string(1500, 'w');
    std::vector<uint8_t> data(text.begin(), text.end());
    ViewHost h(500, 200);
    DRTextViewer view;
    ASSERT_TRUE(view.Create(uint32_t(data.size()), h.client, &h.host, data.data()));
    Pump(50);
    ASSERT_EQ(view.GetLineCount(), 101u);
    ASSERT_TRUE(view.GetStyle() & WS_VSCROLL);
    CRect client;
    view.GetClientRect(&client);
    HFONT font = MakeFont(L"Arial", DEFAULT_PITCH);
    auto drawLines = [&](Pixels& p, size_t first) {
        HGDIOBJ was = SelectObject(p.dc, font);
        SetTextColor(p.dc, RGB(0, 0, 0));
        // Draws one row past the full rows, so the partial bottom row is compared too. Only the
        // first 1024 bytes of any line are drawn.
        for (int r = 0; r <= client.Height() / kRow && first + r < view.GetLineCount(); ++r) {
            const uint32_t start = view.GetLineStart(first + r);
            const int count = int(std::min<uint32_t>(view.GetLineLength(first + r), 1024));
            RECT row = {0, r * kRow, client.right, (r + 1) * kRow};
            // DT_BOTTOM puts the text at the bottom of its row. DT_NOPREFIX keeps '&' literal
            // rather than turning it into an underline.
            DrawTextA(p.dc, reinterpret_cast<const char*>(data.data() + start), count, &row,
                      DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
        }
        SelectObject(p.dc, was);
    };
    {
        auto shown = Pixels::Of(view.m_hWnd, client.Width(), client.Height());
        Pixels expected(client.Width(), client.Height());
        drawLines(expected, 0);
        EXPECT_EQ(DifferentRows(*shown, expected, 0, client.Height() / kRow), "");
    }
    view.SetFocus();
    Press(VK_END);
    const int page = client.Height() / kRow;
    EXPECT_EQ(view.GetPosition(), 101 - page);
    {
        auto shown = Pixels::Of(view.m_hWnd, client.Width(), client.Height());
        Pixels expected(client.Width(), client.Height());
        drawLines(expected, size_t(101 - page));
        EXPECT_EQ(DifferentRows(*shown, expected, 0, page), "") << "the 1,500-byte line is the bottom row";
    }
    Screenshot(L"text-viewer-end");
    DeleteObject(font);
}

TEST(TextViewer, EightyMebibytesOpenAndScrollToTheirEnd)
{
    const uint32_t size = 80u << 20;
    std::vector<uint8_t> data(size, 'a');
    for (uint32_t i = 99; i < size; i += 100) data[i] = '\n';
    ViewHost h;
    DRTextViewer view;
    ASSERT_TRUE(view.Create(size, h.client, &h.host, data.data()));
    Pump(50);
    EXPECT_EQ(view.GetLineCount(), size_t(size / 100 + 1));
    view.SetFocus();
    Press(VK_END);
    const SCROLLINFO bar = BarOf(view.m_hWnd);
    EXPECT_EQ(view.GetPosition(), bar.nMax - int(bar.nPage) + 1);
    // The position passes 0xFFFF, so a 16-bit position could not reach it.
    EXPECT_GT(view.GetPosition(), 0xFFFF);
}

TEST(TextViewer, NoMemoryForTheIndexKeepsTheLinesFoundSoFar)
{
    std::string text = "one\ntwo\nthree\nfour\nfive\n";
    std::vector<uint8_t> data(text.begin(), text.end());
    ViewHost h;
    // A limit of 3 makes the index run out of room after three lines, while Create must still
    // succeed.
    DRTextViewer::SetIndexLimitForTest(3);
    DRTextViewer view;
    const BOOL made = view.Create(uint32_t(data.size()), h.client, &h.host, data.data());
    // The limit is reset before any assertion can return early, so it never carries over into
    // later tests.
    DRTextViewer::SetIndexLimitForTest(0);
    ASSERT_TRUE(made);
    ASSERT_EQ(view.GetLineCount(), 3u);
    EXPECT_EQ(view.GetLineStart(2), 8u);
    // The last indexed line runs to the end.
    EXPECT_EQ(view.GetLineLength(2), uint32_t(data.size() - 8));
    Pump(50);
}

TEST(ImageWindow, PicturesKeepTheirSizeWhenSmallerElseFitCentred)
{
    struct Case {
        CSize image;
        CRect placed;
    };
    const CRect client(0, 0, 400, 300);
    // 100 x 50 is centred unscaled. 2000 x 100 is scaled by 0.2 to 400 x 20 at y 140. 100 x 2000
    // is scaled by 0.15 to 15 x 300, with x = 192.5 rounded to 193. A zero size is an empty
    // rectangle at the centre.
    const Case cases[] = {
        {CSize(100, 50), CRect(150, 125, 250, 175)},
        {CSize(400, 100), CRect(0, 100, 400, 200)},   // as wide as the client
        {CSize(2000, 100), CRect(0, 140, 400, 160)},  // fitted to the width
        {CSize(100, 2000), CRect(193, 0, 208, 300)},  // fitted to the height
        {CSize(0, 0), CRect(200, 150, 200, 150)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CImageWindow::PlaceImage(c.image, client), c.placed) << c.image.cx << " x " << c.image.cy;
}

namespace {

// A PNG of w x h: red, with a blue square in its top left corner.
std::vector<uint8_t> MakePng(int w, int h)
{
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&bitmap);
        g.Clear(Gdiplus::Color(255, 255, 0, 0));
        Gdiplus::SolidBrush blue(Gdiplus::Color(255, 0, 0, 255));
        g.FillRectangle(&blue, 0, 0, 10, 10);
    }
    CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    IStream* stream = SHCreateMemStream(nullptr, 0);
    bitmap.Save(stream, &png, nullptr);
    STATSTG stat = {};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::vector<uint8_t> bytes(size_t(stat.cbSize.QuadPart));
    LARGE_INTEGER zero = {};
    // Save leaves the stream at its end, so it is rewound before the bytes are read back.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream->Read(bytes.data(), ULONG(bytes.size()), &read);
    stream->Release();
    return bytes;
}

// The dialog under test and what runs once it is up.
DRFilePreviewDlg* g_running;
// Points at the caller's function, which stays valid only while RunPreview is on the stack.
const std::function<void(DRFilePreviewDlg&)>* g_inside;
bool g_done;

// A thread timer with no window, fired through DoModal's own message loop. It does nothing until
// the dialog exists and is visible.
void CALLBACK WhenShown(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_done || !g_running->m_hWnd || !IsWindowVisible(g_running->m_hWnd)) return;
    // Set before `inside` runs, because `inside` pumps messages and the 200 ms timer could
    // otherwise re-enter this callback.
    g_done = true;
    (*g_inside)(*g_running);
    // Ends DoModal's loop, so RunPreview returns.
    g_running->EndDialog(IDCANCEL);
}

// Runs the dialog modally over `bytes`; `inside` runs once it is up, then
// the dialog is closed.
void RunPreview(const std::vector<uint8_t>& bytes, const wchar_t* name,
                const std::function<void(DRFilePreviewDlg&)>& inside, CWnd* owner = nullptr)
{
    std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
    memcpy(data.get(), bytes.data(), bytes.size());
    DRFilePreviewDlg dialog(std::move(data), uint32_t(bytes.size()), name, owner);
    g_running = &dialog;
    g_inside = &inside;
    g_done = false;
    // Has no window, so the timer messages go to this thread and are dispatched inside DoModal.
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, &WhenShown);
    dialog.DoModal();
    KillTimer(nullptr, timer);
    // Stays false if the dialog never became visible.
    EXPECT_TRUE(g_done);
}

}  // namespace

TEST(FilePreviewDlg, APictureOpensOnThePictureTabAtItsSizeCentred)
{
    RunPreview(MakePng(40, 30), L"red.png", [](DRFilePreviewDlg& d) {
        Pump(150);
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(std::wstring(caption.GetString()), L"File Preview - red.png");
        EXPECT_EQ(d.GetTabs().GetCurSel(), int(DRFilePreviewDlg::TabPicture));
        EXPECT_EQ(GetFocus(), d.GetPictureView().m_hWnd);
        CRect client;
        d.GetPictureView().GetClientRect(&client);
        // The 40 x 30 picture's top-left corner when centred unscaled. The blue square covers its
        // first 10 x 10 pixels, so (x + 2, y + 2) is blue, (x + 30, y + 20) is red, and x - 2 and
        // x + 42 fall outside it on white.
        const int x = client.Width() / 2 - 20, y = client.Height() / 2 - 15;
        auto shot = Screenshot(L"preview-picture");
        HWND view = d.GetPictureView().m_hWnd;
        EXPECT_EQ(ClientPixel(*shot, view, x + 2, y + 2), RGB(0, 0, 255));
        EXPECT_EQ(ClientPixel(*shot, view, x + 30, y + 20), RGB(255, 0, 0));
        EXPECT_EQ(ClientPixel(*shot, view, x - 2, y + 20), RGB(255, 255, 255));
        EXPECT_EQ(ClientPixel(*shot, view, x + 42, y + 20), RGB(255, 255, 255));

        // A click on the Hex tab moves the focus there.
        const CRect tab = d.GetTabs().GetItem(DRFilePreviewDlg::TabHex)->GetRect();
        Click(ScreenPoint(d.GetTabs().m_hWnd, tab.CenterPoint().x, tab.CenterPoint().y), 150);
        EXPECT_EQ(d.GetTabs().GetCurSel(), int(DRFilePreviewDlg::TabHex));
        EXPECT_EQ(GetFocus(), d.GetHexView().m_hWnd);

        // Resizing stretches the tabs over the whole client area.
        CRect window;
        d.GetWindowRect(&window);
        // Grows the dialog by 120 x 80 while keeping its position and z-order.
        d.SetWindowPos(nullptr, 0, 0, window.Width() + 120, window.Height() + 80, SWP_NOMOVE | SWP_NOZORDER);
        Pump(100);
        CRect dialogClient, tabs;
        d.GetClientRect(&dialogClient);
        tabs = RectIn(d.GetTabs(), d);
        EXPECT_EQ(tabs, dialogClient);
        CRect hex;
        ::GetWindowRect(d.GetHexView().m_hWnd, &hex);
        CRect tabsClient;
        ::GetClientRect(d.GetTabs().m_hWnd, &tabsClient);
        EXPECT_GT(hex.Width(), tabsClient.Width() - 20) << "the pages follow the tabs";
    });
}

// Text, and a picture whose copy finds no memory: the text tab, and the
// picture tab white with its message in the middle.
TEST(FilePreviewDlg, TextOrAPictureWithoutMemoryOpensOnTheTextTabAndThePictureTabSaysItIsNoPicture)
{
    const std::string text = "Just some text\r\nover two lines\r\n";
    struct Case {
        const wchar_t* name;
        std::vector<uint8_t> bytes;
        uint32_t copyLimit;
    };
    // The text file runs with no copy limit. The picture gets a limit of 16 so that its copy finds
    // no memory.
    const Case cases[] = {{L"NOTES.TXT", std::vector<uint8_t>(text.begin(), text.end()), 0},
                          {L"red.png", MakePng(40, 30), 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        CImageWindow::SetCopyLimitForTest(c.copyLimit);
        RunPreview(c.bytes, c.name, [](DRFilePreviewDlg& d) {
            Pump(150);
            EXPECT_EQ(d.GetTabs().GetCurSel(), int(DRFilePreviewDlg::TabText));
            EXPECT_EQ(GetFocus(), d.GetTextView().m_hWnd);
            EXPECT_FALSE(d.GetPictureView().HasImage());
            d.GetTabs().SetCurSel(DRFilePreviewDlg::TabPicture);
            Pump(150);
            CRect client;
            d.GetPictureView().GetClientRect(&client);
            auto shot = Screenshot(L"preview-no-picture");
            HWND view = d.GetPictureView().m_hWnd;
            // White, with the message's dark pixels on its middle line only.
            int dark = 0, darkOff = 0;
            // Samples every second pixel. A red value below 128 counts as dark: within 10 pixels
            // of the middle line it is the message, anywhere else it is a failure.
            for (int y = 0; y < client.Height(); y += 2)
                for (int x = 0; x < client.Width(); x += 2) {
                    const COLORREF c = ClientPixel(*shot, view, x, y);
                    if (GetRValue(c) < 128) (std::abs(y - client.Height() / 2) < 10 ? dark : darkOff)++;
                }
            EXPECT_GT(dark, 20);
            EXPECT_EQ(darkOff, 0);
        });
        // Reset after each case so the next case and later tests copy without a limit.
        CImageWindow::SetCopyLimitForTest(0);
    }
}

// The preview opens in the middle of the window it was asked from, as the
// program's other dialogs do.
TEST(FilePreviewDlg, OpensCentredOverItsOwner)
{
    CFrameWnd owner;
    ASSERT_TRUE(owner.Create(nullptr, L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(260, 140, 1060, 740)));
    CRect ownerRect;
    owner.GetWindowRect(&ownerRect);
    CRect shown;
    // The rectangle is read while the dialog is shown, since it is closed straight after.
    RunPreview(MakePng(40, 30), L"red.png", [&](DRFilePreviewDlg& d) { d.GetWindowRect(&shown); }, &owner);
    ASSERT_FALSE(shown.IsRectEmpty());
    // One pixel is allowed either way for halving odd sizes.
    EXPECT_NEAR(ownerRect.CenterPoint().x, shown.CenterPoint().x, 1) << shown.left << "," << shown.top;
    EXPECT_NEAR(ownerRect.CenterPoint().y, shown.CenterPoint().y, 1) << shown.left << "," << shown.top;
    owner.DestroyWindow();
}
