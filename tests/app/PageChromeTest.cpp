// The page chrome in a test window under real input: the prompt bar's close
// button and link, the bitmap button's four pictures, the hover button's
// notifications, the flat button's gradient, the header's one-line texts;
// and the fonts the wizard buttons and captions are drawn with.
#include <gtest/gtest.h>

#include "app/pages/PageChrome.h"
#include "resources/resource.h"
#include "tests/app/PageTestSupport.h"
#include "tests/common/PictureMarkers.h"
#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/images/ImageManagerIcon.h"
#include "ui/ResourceImage.h"
#include "ui/controls/FlatButton.h"

#include <vector>

namespace {

using namespace pagetest;
using drawtest::Hex;
using drawtest::Near;

// The close button's pictures at their marker: normal, hover, pressed.
using picturemarkers::kCloseButton;
// Indices 0 to 2 of the close button's marker table hold its normal, hover and pressed colours;
// the bitmap test reads index 3 for the disabled picture.
const COLORREF kCloseNormal = kCloseButton[0].colour, kCloseHover = kCloseButton[1].colour,
               kClosePressed = kCloseButton[2].colour;
// All four pictures are probed at the first marker's point, so each state is told apart by the
// colour found at that one pixel.
const int kCloseX = kCloseButton[0].x, kCloseY = kCloseButton[0].y;

// A top-level window that records what its children tell it.
class ChromeHost : public CWnd {
public:
    // One message the host received: its number, the WM_NOTIFY code (0 for WM_PROMPT_CLOSED), and
    // whether the sender still existed when it arrived.
    struct Notice {
        UINT message;
        UINT code;
        BOOL senderAlive;
    };
    std::vector<Notice> notices;
    // WM_PROMPT_CLOSED is recorded without reading its parameters, so the test stores the bar's
    // handle here for the liveness check.
    HWND watched = nullptr;

    // Brings the new popup to the foreground so synthesised mouse input lands on it; returns FALSE
    // without activating if creation fails.
    BOOL CreateAt(const CRect& rect)
    {
        if (!CreateEx(WS_EX_TOPMOST, nullptr, L"Page chrome", WS_POPUP | WS_VISIBLE | WS_CAPTION, rect, nullptr, 0))
            return FALSE;
        SetForegroundWindow();
        return TRUE;
    }
    // Counts notices matching both message and code; the default 0 matches prompt-closed records.
    // With two enter notices and one leave, Count(WM_NOTIFY, HOVERBTN_ENTER) gives 2.
    size_t Count(UINT message, UINT code = 0) const
    {
        size_t n = 0;
        for (const Notice& c : notices) n += c.message == message && c.code == code;
        return n;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PROMPT_CLOSED) {
            // IsWindow is evaluated while the message is handled, so a bar destroyed before
            // telling its parent records FALSE.
            notices.push_back({message, 0, ::IsWindow(watched)});
            return 0;
        }
        if (message == WM_NOTIFY) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            notices.push_back({message, header->code, ::IsWindow(header->hwndFrom)});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(PageChromeTest, PromptBarClosesWithItsButton)
{
    // Parks the pointer away from the host so no hover begins before the test moves it.
    MoveTo(900, 700);
    ChromeHost host;
    ASSERT_TRUE(host.CreateAt(CRect(60, 60, 700, 300)));
    CBottomPromptWnd bar;
    ASSERT_TRUE(bar.Create(nullptr, L"The news of the day.", WS_CHILD | WS_VISIBLE, CRect(0, 100, 600, 132), &host, 0));
    host.watched = bar.m_hWnd;
    Pump(150);
    Screenshot(L"prompt-bar");

    CRect close = RectInParent(bar.GetCloseButton().m_hWnd);
    // The close button is 16 pixels square, 12 from the bar's right edge and about its middle:
    // with width 600 and height 32 this is (572, 9, 588, 25).
    EXPECT_EQ(CRect(600 - 28, 32 / 2 - 7, 600 - 12, 32 / 2 + 9), close);
    CRect link = RectInParent(bar.GetLink().m_hWnd);
    // The link ends 14 pixels left of the close button on the same top line; a width above 20
    // shows it was sized to its text.
    EXPECT_EQ(close.left - 14, link.right);
    EXPECT_EQ(close.top, link.top);
    EXPECT_GT(link.Width(), 20);
    // The bar's gradient and its top row.
    EXPECT_EQ(Hex(RGB(170, 170, 171)), Hex(WindowPixel(bar.m_hWnd, 300, 0)));
    // Row 0 is the border colour exactly; rows 1 and 31 are the gradient's ends, each channel
    // allowed to differ by 2.
    EXPECT_TRUE(Near(RGB(254, 239, 174), WindowPixel(bar.m_hWnd, 300, 1), 2)) << Hex(WindowPixel(bar.m_hWnd, 300, 1));
    EXPECT_TRUE(Near(RGB(250, 230, 146), WindowPixel(bar.m_hWnd, 300, 31), 2));

    Click(CentreOf(bar.GetCloseButton().m_hWnd), 150);
    // ASSERT rather than EXPECT because notices[0] is read next.
    ASSERT_EQ(1u, host.Count(WM_PROMPT_CLOSED));
    // With the next check: the parent was told while the bar existed, and the bar was gone once
    // the click returned.
    EXPECT_TRUE(host.notices[0].senderAlive) << "the parent heard of it after the bar was gone";
    EXPECT_FALSE(::IsWindow(host.watched));
    host.DestroyWindow();
}

TEST(PageChromeTest, BitmapButtonShowsHoverOnlyAfterThePointerMovedOverIt)
{
    MoveTo(900, 700);
    ChromeHost host;
    ASSERT_TRUE(host.CreateAt(CRect(60, 60, 400, 260)));
    HBITMAP strip = static_cast<HBITMAP>(::LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_CLOSE_BUTTON),
                                                      IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_TRUE(strip);
    CBitmapBtn button;
    // A 16 by 16 button; the strip is deleted right after Create, so the pixel checks below rely
    // on the button not needing that handle.
    ASSERT_TRUE(button.Create(strip, CRect(40, 40, 56, 56), &host));
    ::DeleteObject(strip);
    Pump(100);
    EXPECT_EQ(Hex(kCloseNormal), Hex(WindowPixel(button.m_hWnd, kCloseX, kCloseY)));
    // Magenta is left out: the host shows through the corner.
    EXPECT_NE(Hex(RGB(255, 0, 255)), Hex(WindowPixel(button.m_hWnd, 0, 0)));

    // The hover picture may appear only after later messages, so PumpUntil polls for up to 1000
    // ms.
    Glide(ScreenPoint(button.m_hWnd, 8, 8));
    EXPECT_TRUE(PumpUntil([&] { return WindowPixel(button.m_hWnd, kCloseX, kCloseY) == kCloseHover; }, 1000))
        << Hex(WindowPixel(button.m_hWnd, kCloseX, kCloseY));
    // Held without release so the pressed picture can be seen.
    LeftDown();
    EXPECT_TRUE(PumpUntil([&] { return WindowPixel(button.m_hWnd, kCloseX, kCloseY) == kClosePressed; }, 1000))
        << Hex(WindowPixel(button.m_hWnd, kCloseX, kCloseY));
    LeftUp();
    // Releases, then moves to a host point clear of the button, after which the picture is normal
    // and IsHover is false.
    Glide(ScreenPoint(host.m_hWnd, 200, 150));
    EXPECT_TRUE(PumpUntil([&] { return WindowPixel(button.m_hWnd, kCloseX, kCloseY) == kCloseNormal; }, 1000))
        << Hex(WindowPixel(button.m_hWnd, kCloseX, kCloseY));
    EXPECT_FALSE(button.IsHover());
    // Disabled.
    button.EnableWindow(FALSE);
    Pump(50);
    EXPECT_EQ(Hex(kCloseButton[3].colour), Hex(WindowPixel(button.m_hWnd, kCloseX, kCloseY)));
    host.DestroyWindow();
}

TEST(PageChromeTest, HoverButtonTellsItsParentOnEnteringAndLeaving)
{
    MoveTo(900, 700);
    ChromeHost host;
    ASSERT_TRUE(host.CreateAt(CRect(60, 60, 400, 260)));
    CHoverBtn button;
    ASSERT_TRUE(button.Create(L"Hover", WS_CHILD | WS_VISIBLE, CRect(40, 40, 140, 70), &host, 31));
    Pump(100);
    // Two moves inside the button must give a single enter notice.
    Glide(ScreenPoint(button.m_hWnd, 20, 10));
    Glide(ScreenPoint(button.m_hWnd, 60, 20));
    EXPECT_EQ(1u, host.Count(WM_NOTIFY, HOVERBTN_ENTER));
    EXPECT_EQ(0u, host.Count(WM_NOTIFY, HOVERBTN_LEAVE));
    Glide(ScreenPoint(host.m_hWnd, 250, 150));
    EXPECT_TRUE(PumpUntil([&] { return host.Count(WM_NOTIFY, HOVERBTN_LEAVE) == 1; }, 1000));
    EXPECT_EQ(1u, host.Count(WM_NOTIFY, HOVERBTN_ENTER));
    ASSERT_FALSE(host.notices.empty());
    // First notice enter, last leave: no leave came before the enter.
    EXPECT_EQ(HOVERBTN_ENTER, host.notices.front().code);
    EXPECT_EQ(HOVERBTN_LEAVE, host.notices.back().code);
    host.DestroyWindow();
}

TEST(PageChromeTest, FlatButtonPaintsItsGradient)
{
    MoveTo(900, 700);
    ChromeHost host;
    ASSERT_TRUE(host.CreateAt(CRect(60, 60, 400, 260)));
    CDRFlatButton button;
    // Set before Create so the first paint uses them.
    button.m_topColor = RGB(250, 250, 250);
    button.m_bottomColor = RGB(0, 80, 160);
    // Height 101 gives rows 0 to 100; row 50 is halfway, so each channel is the mean of the two
    // colours: (250+0)/2 = 125, (250+80)/2 = 165, (250+160)/2 = 205.
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE, CRect(40, 40, 140, 141), &host, 32));
    Pump(100);
    EXPECT_EQ(button.m_topColor, button.GetBackColor());
    EXPECT_TRUE(Near(RGB(250, 250, 250), WindowPixel(button.m_hWnd, 50, 0), 3)) << Hex(WindowPixel(button.m_hWnd, 50, 0));
    EXPECT_TRUE(Near(RGB(125, 165, 205), WindowPixel(button.m_hWnd, 50, 50), 4)) << Hex(WindowPixel(button.m_hWnd, 50, 50));
    EXPECT_TRUE(Near(RGB(0, 80, 160), WindowPixel(button.m_hWnd, 50, 100), 3)) << Hex(WindowPixel(button.m_hWnd, 50, 100));
    host.DestroyWindow();
}

// White text pixels of a header in a rectangle.
int WhitePixels(HWND header, const CRect& r)
{
    // Counts pixels within 60 of white over the half-open rectangle, right and bottom edges
    // excluded.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += Near(WindowPixel(header, x, y), RGB(255, 255, 255), 60);
    return n;
}

TEST(PageChromeTest, HeaderDrawsItsTextsOnOneLineCutAtTheRightEdge)
{
    MoveTo(900, 700);
    ChromeHost host;
    ASSERT_TRUE(host.CreateAt(CRect(60, 60, 420, 200)));
    CDlgHeader header;
    const wchar_t* title = L"Recover every picture of the memory card and then some more of them";
    ASSERT_TRUE(header.Create(50, &host, title, nullptr, L"MediaRecoverySmall.png"));
    // Keeps the position and makes the header 300 by 50, too narrow for the title.
    header.SetWindowPos(nullptr, 0, 0, 300, 50, SWP_NOMOVE | SWP_NOZORDER);
    Pump(100);
    // The stored title stays whole though only part of it is drawn.
    EXPECT_STREQ(title, header.GetTitle().GetString());
    EXPECT_TRUE(header.GetSubtitle().IsEmpty());
    Screenshot(L"header-cut");
    // The title runs up to the right edge and does not wrap.
    EXPECT_GT(WhitePixels(header.m_hWnd, CRect(280, 6, 300, 24)), 0);
    EXPECT_EQ(0, WhitePixels(header.m_hWnd, CRect(54, 26, 300, 49)));
    // Gradient, bottom line, the picture at x 12 centred.
    EXPECT_TRUE(Near(RGB(54, 54, 54), WindowPixel(header.m_hWnd, 5, 0)));
    EXPECT_EQ(Hex(RGB(182, 186, 191)), Hex(WindowPixel(header.m_hWnd, 150, 49)));
    const picturemarkers::ModePicture& media = picturemarkers::kMediaPicture;
    for (const picturemarkers::Marker& m : {media.background, media.glyph})
        EXPECT_EQ(Hex(m.colour), Hex(WindowPixel(header.m_hWnd, 12 + m.x, 9 + m.y)));
    // At x 11, one column left, the background colour must not appear, so the picture does not
    // begin before x 12.
    EXPECT_FALSE(Near(media.background.colour, WindowPixel(header.m_hWnd, 11, 9 + 16), 40));
    host.DestroyWindow();
}

// A pixel of a 32-bit bitmap as stored: 0xAARRGGBB.
DWORD RawPixel(HBITMAP bitmap, int x, int y)
{
    // Returns 0 when GetObject fails or the point lies past the width or height.
    BITMAP bm = {};
    if (!::GetObjectW(bitmap, sizeof bm, &bm) || x >= bm.bmWidth || y >= bm.bmHeight) return 0;
    std::vector<DWORD> row(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    BITMAPINFO bi = {};
    // A negative height asks for top-down rows, so row y is counted from the top; 32-bit BI_RGB
    // stores blue, green, red, alpha bytes, read as 0xAARRGGBB.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), row.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    // Row-major index: in a 32-wide bitmap, point (3, 2) is element 2 * 32 + 3 = 67.
    return row[static_cast<size_t>(y) * bm.bmWidth + x];
}

TEST(PageChromeTest, ResourceImageHoldsThePicture)
{
    ResourceImage media(L"MediaRecoverySmall.png");
    ASSERT_TRUE(media.GetImage());
    EXPECT_EQ(32, media.GetWidth());
    EXPECT_EQ(32, media.GetHeight());
    HBITMAP bitmap = nullptr;
    CRect source;
    // Gives a bitmap and the rectangle within it where this picture lies; pixels below are read
    // through that rectangle.
    EXPECT_TRUE(media.GetBitmap(&bitmap, &source));
    EXPECT_EQ(32, source.Width());
    // Its pixels keep their alpha (premultiplied for blending).
    IconHandle& handle = media.GetImage()->GetIcon();
    EXPECT_TRUE(handle.IsAlpha());
    BOOL alpha = FALSE;
    // Loaded again only for the alpha flag; the bitmap is deleted at once.
    HBITMAP loaded = LoadBitmapOrPngResource(GetModuleHandleW(nullptr), L"MediaRecoverySmall.png", &alpha);
    EXPECT_TRUE(alpha);
    ::DeleteObject(loaded);
    // An opaque pixel is kept as it is: its own colour, alpha 255.
    const picturemarkers::Marker& glyph = picturemarkers::kMediaPicture.glyph;
    DWORD opaque = RawPixel(bitmap, source.left + glyph.x, source.top + glyph.y);
    // Premultiplying by alpha 255 leaves each channel unchanged, so the stored value is 0xFF on
    // top and the marker's red, green and blue below.
    EXPECT_EQ(0xFF000000u | (GetRValue(glyph.colour) << 16) | (GetGValue(glyph.colour) << 8) | GetBValue(glyph.colour),
              opaque)
        << std::hex << opaque;
    // A missing resource gives no image, a failing GetBitmap and zero size.
    ResourceImage missing(L"NoSuchPicture.png");
    EXPECT_EQ(nullptr, missing.GetImage());
    EXPECT_FALSE(missing.GetBitmap(&bitmap, &source));
    EXPECT_EQ(0, missing.GetWidth());
}

// The face Wine selects for a font and the width of a text in it.
struct Selected {
    std::wstring face;
    int width;
};
// A negative lfHeight asks for character height in pixels rather than cell height.
Selected Select(const wchar_t* face, int height, const wchar_t* text, BYTE charset = DEFAULT_CHARSET)
{
    LOGFONTW lf = {};
    lf.lfHeight = -height;
    lf.lfCharSet = charset;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    HFONT font = ::CreateFontIndirectW(&lf);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    wchar_t name[LF_FACESIZE] = {};
    ::GetTextFaceW(dc, LF_FACESIZE, name);
    SIZE size = {};
    ::GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(font);
    return {name, size.cx};
}

TEST(PageChromeTest, TahomaAndMarlettAreInstalled)
{
    // Same text and size in both faces; differing widths show Tahoma was not replaced by the
    // fallback.
    Selected tahoma = Select(L"Tahoma", 11, L"Next > Weiter > Help Update");
    Selected fallback = Select(L"Liberation Sans", 11, L"Next > Weiter > Help Update");
    EXPECT_EQ(L"Tahoma", tahoma.face);
    EXPECT_NE(tahoma.width, fallback.width);
    // Marlett is a symbol font, so it is requested with SYMBOL_CHARSET.
    EXPECT_EQ(L"Marlett", Select(L"Marlett", 16, L"r", SYMBOL_CHARSET).face);
}

}  // namespace
