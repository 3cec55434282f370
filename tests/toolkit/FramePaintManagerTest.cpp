// The frame paint manager and the skinned frame's state: caption-button
// glyph sizes and faces, the window region (rounded, square, maximised,
// tiny), the caption runs of FWS_PREFIXTITLE, the icon rule, border columns
// and rows drawn into a DIB, and the hook's region, composition and
// status-bar answers on a real frame window.
#include <gtest/gtest.h>

#include "tests/toolkit/PaintManagerSupport.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/themes/FramePaintManager.h"

namespace {

using namespace painttest;

const COLORREF kPaper = RGB(200, 120, 40);

// A frame with an active document of the test's title.
class DocumentFrame : public CFrameWnd {
public:
    CDocument document;
    BOOL hasDocument = TRUE;
    CDocument* GetActiveDocument() override { return hasDocument ? &document : nullptr; }
};

class FramePaintTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        GetResourceImages()->SetHandle(AfxGetInstanceHandle(), L"OFFICE2007AQUA_INI", FALSE);
        theme->RefreshMetrics();
        fpm().RefreshMetrics();
    }
    void TearDown() override
    {
        if (window.m_hWnd) window.DestroyWindow();
        GetResourceImages()->SetHandle(AfxGetInstanceHandle(), nullptr, FALSE);
        CommandBarTest::TearDown();
    }
    CTKFramePaintManager& fpm() { return theme->frame; }
    void CreateFrame(DWORD style, CRect rect = CRect(50, 50, 650, 450), DWORD exStyle = 0)
    {
        ASSERT_TRUE(window.CreateEx(exStyle, nullptr, L"Recovery - Photo.jpg", style, rect, nullptr, 0));
    }
    static int Count(const Canvas& canvas, CRect r, COLORREF color)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += canvas.Pixel(x, y) == color;
        return n;
    }
    static CRect Ink(const Canvas& canvas, CRect r, COLORREF color)
    {
        CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (canvas.Pixel(x, y) == color) {
                    box.left = std::min<int>(box.left, x), box.top = std::min<int>(box.top, y);
                    box.right = std::max<int>(box.right, x + 1), box.bottom = std::max<int>(box.bottom, y + 1);
                }
        return box;
    }

    Owned<FrameTheme> theme;
    DocumentFrame window;
};

TEST_F(FramePaintTest, ColoursComeFromTheThemeIni)
{
    EXPECT_EQ(Hex(RGB(59, 90, 130)), Hex(fpm().m_clrBorderActive[0]));
    EXPECT_EQ(Hex(RGB(195, 200, 210)), Hex(fpm().m_clrBorderInactive[3]));
    EXPECT_EQ(Hex(RGB(0, 21, 110)), Hex(fpm().m_clrCaptionTitleActive));
    EXPECT_EQ(0, fpm().m_nFlatFrame);
    EXPECT_EQ(std::max(GetSystemMetrics(SM_CYCAPTION), 17), fpm().GetCaptionHeight());
    GetResourceImages()->SetHandle(AfxGetInstanceHandle(), L"FRAME_FLAT_INI", FALSE);
    fpm().RefreshMetrics();
    EXPECT_EQ(1, fpm().m_nFlatFrame);
}

// Glyphs of 13, 17 and 23 pixels for buttons 14, 26 and 27 wide; the face
// only when hot or pressed, the close button's own, the others the common
// one; the glyph's frame by state.
TEST_F(FramePaintTest, CaptionButtonsPickGlyphSizeFaceAndFrame)
{
    // The close glyph's ink is 8, 11 and 15 pixels wide at the three sizes.
    struct Size {
        int width, glyph, ink;
    } sizes[] = {{14, 13, 8}, {26, 17, 11}, {27, 23, 15}};
    const COLORREF normal = RGB(40, 60, 90);
    for (const Size& s : sizes) {
        EXPECT_EQ(s.glyph, CTKFramePaintManager::GetCaptionGlyphSize(s.width));
        Canvas canvas(40, 30, kPaper);
        fpm().DrawFrameCaptionButton(&canvas.dc, CRect(0, 0, s.width, 25), SC_CLOSE, FALSE, FALSE, TRUE);
        EXPECT_EQ(s.ink, Ink(canvas, CRect(0, 0, 40, 30), normal).Width()) << s.width;
        EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(1, 12)));  // no face at rest
    }
    struct State {
        int id;
        BOOL hot, pressed, enabled;
        COLORREF glyph;
        bool redFace;
    } states[] = {
        {SC_CLOSE, TRUE, FALSE, TRUE, RGB(20, 40, 120), true},
        {SC_CLOSE, TRUE, TRUE, TRUE, RGB(10, 20, 60), true},
        {SC_MINIMIZE, FALSE, TRUE, TRUE, RGB(20, 40, 120), false},
        {SC_MAXIMIZE, TRUE, FALSE, FALSE, RGB(160, 165, 175), false},
        {SC_RESTORE, FALSE, FALSE, TRUE, RGB(40, 60, 90), false},
    };
    for (const State& s : states) {
        Canvas canvas(25, 21, kPaper);
        fpm().DrawFrameCaptionButton(&canvas.dc, CRect(0, 0, 25, 21), s.id, s.hot, s.pressed, s.enabled);
        EXPECT_GT(Count(canvas, CRect(0, 0, 25, 21), s.glyph), 4) << s.id;
        const COLORREF face = canvas.Pixel(2, 18);
        if (s.hot || s.pressed) {
            EXPECT_NE(Hex(kPaper), Hex(face)) << s.id;
            EXPECT_EQ(s.redFace, GetRValue(face) > 2 * GetGValue(face)) << Hex(face);
        } else {
            EXPECT_EQ(Hex(kPaper), Hex(face));
        }
    }
}

// The region: rounded top corners, the bottom rounded only with a frame
// status bar or the option and a border over 3 pixels; none maximised; a
// frame under 8 pixels stays inside its size.
TEST_F(FramePaintTest, FrameRegionByBorderAndSize)
{
    CreateFrame(WS_OVERLAPPEDWINDOW);
    CTKFrameSkinHook hook(window.m_hWnd, theme);
    struct Case {
        int border;
        BOOL round;
        bool roundBottom;
    } cases[] = {{4, FALSE, false}, {4, TRUE, true}, {3, TRUE, false}};
    for (const Case& c : cases) {
        hook.m_nBorderWidth = c.border;
        fpm().m_bRoundBottomCorners = c.round;
        HRGN region = fpm().CreateFrameRegion(&hook, 100, 60);
        ASSERT_NE(nullptr, region);
        for (CPoint p : {CPoint(4, 0), CPoint(2, 1), CPoint(1, 2), CPoint(0, 4), CPoint(99, 30), CPoint(4, 59)})
            EXPECT_TRUE(PtInRegion(region, p.x, p.y)) << p.x << "," << p.y;
        for (CPoint p : {CPoint(3, 0), CPoint(96, 0), CPoint(1, 1), CPoint(0, 3), CPoint(99, 3), CPoint(100, 30)})
            EXPECT_FALSE(PtInRegion(region, p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(!c.roundBottom, PtInRegion(region, 0, 59) != FALSE) << c.border << c.round;
        EXPECT_EQ(!c.roundBottom, PtInRegion(region, 0, 57) != FALSE) << c.border << c.round;
        EXPECT_EQ(!c.roundBottom, PtInRegion(region, 1, 59) != FALSE) << c.border << c.round;
        DeleteObject(region);
    }
    // Tiny frames: every rectangle keeps an empty extent, never an
    // inverted one, so the region lies within the frame.
    for (int size : {7, 5, 2}) {
        HRGN region = fpm().CreateFrameRegion(&hook, size, size);
        ASSERT_NE(nullptr, region) << size;
        RECT box;
        GetRgnBox(region, &box);
        EXPECT_GE(box.left, 0);
        EXPECT_GE(box.top, 0);
        EXPECT_LE(box.right, size) << size;
        EXPECT_LE(box.bottom, size) << size;
        for (int y = -2; y < size + 2; ++y)
            for (int x = -2; x < size + 2; ++x)
                if (x < 0 || y < 0 || x >= size || y >= size) {
                    EXPECT_FALSE(PtInRegion(region, x, y)) << size;
                }
        DeleteObject(region);
    }
    window.ModifyStyle(0, WS_MAXIMIZE);
    EXPECT_EQ(nullptr, fpm().CreateFrameRegion(&hook, 100, 60));
}

// FWS_PREFIXTITLE: the leading part in the caption colour, the document's
// title 2 pixels after it in the title colour; one run when inactive,
// without the style, with another title or close to the right edge.
TEST_F(FramePaintTest, PrefixTitleIsDrawnInTwoRuns)
{
    CreateFrame(WS_OVERLAPPEDWINDOW | FWS_PREFIXTITLE);
    window.document.SetTitle(L"Photo.jpg");
    const COLORREF text = fpm().m_clrCaptionTextActive, title = fpm().m_clrCaptionTitleActive,
                   inactive = fpm().m_clrCaptionTextInactive;
    Canvas probe(300, 20, kPaper);
    CFont* old = probe.dc.SelectObject(&fpm().m_fontCaption);
    const int lead = probe.dc.GetTextExtent(CString(L"Recovery - ")).cx;
    const int full = probe.dc.GetTextExtent(CString(L"Recovery - Photo.jpg")).cx;
    probe.dc.SelectObject(old);

    struct Case {
        const wchar_t* documentTitle;
        BOOL style, active;
        int right;
        bool textInk, titleInk, inactiveInk;
    } cases[] = {
        {L"Photo.jpg", TRUE, TRUE, 300, true, true, false},
        {L"Photo.jpg", TRUE, FALSE, 300, false, false, true},
        {L"Photo.jpg", FALSE, TRUE, 300, true, false, false},
        {L"Other.jpg", TRUE, TRUE, 300, true, false, false},
        {L"Photo.jpg", TRUE, TRUE, 0, true, false, false},  // right edge within 5 of the title's start
    };
    for (const Case& c : cases) {
        window.document.SetTitle(c.documentTitle);
        if (c.style) window.ModifyStyle(0, FWS_PREFIXTITLE);
        else window.ModifyStyle(FWS_PREFIXTITLE, 0);
        const int right = c.right ? c.right : lead + 2 + 5;
        Canvas canvas(300, 20, kPaper);
        fpm().DrawCaptionText(&canvas.dc, CRect(0, 0, right, 20), &window, c.active);
        const CRect all(0, 0, 300, 20);
        EXPECT_EQ(c.textInk, Count(canvas, all, text) > 0) << c.documentTitle << c.style << c.active << c.right;
        EXPECT_EQ(c.titleInk, Count(canvas, all, title) > 0) << c.documentTitle << c.style << c.active << c.right;
        EXPECT_EQ(c.inactiveInk, Count(canvas, all, inactive) > 0);
        if (c.titleInk) {
            EXPECT_LE(Ink(canvas, all, text).right, lead);
            EXPECT_GE(Ink(canvas, all, title).left, lead + 2);
            EXPECT_LE(Ink(canvas, all, title).right, full + 3);
        }
    }
}

// The icon: none without WS_SYSMENU or for a tool window; WM_GETICON's
// small icon first.
TEST_F(FramePaintTest, SmallIconRules)
{
    CreateFrame(WS_OVERLAPPEDWINDOW);
    HICON icon = LoadIcon(nullptr, IDI_INFORMATION);
    window.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    EXPECT_EQ(icon, fpm().GetFrameSmallIcon(&window));
    window.ModifyStyle(WS_SYSMENU, 0);
    EXPECT_EQ(nullptr, fpm().GetFrameSmallIcon(&window));
    window.ModifyStyle(0, WS_SYSMENU);
    window.ModifyStyleEx(0, WS_EX_TOOLWINDOW);
    EXPECT_EQ(nullptr, fpm().GetFrameSmallIcon(&window));
    EXPECT_EQ(nullptr, fpm().GetFrameSmallIcon(nullptr));
}

// The frame drawn into a DIB of the window's size: border columns and rows
// by the INI's colours, active and inactive, the caption band from its
// pictures with the icon at x 7, and a maximised frame's bottom row.
TEST_F(FramePaintTest, FrameColumnsRowsAndCaption)
{
    CreateFrame(WS_OVERLAPPEDWINDOW);
    window.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadIcon(nullptr, IDI_ERROR)));
    CTKFrameSkinHook hook(window.m_hWnd, theme);
    hook.UpdateFrameRegion(600, 400, TRUE);
    const int B = hook.m_nBorderWidth;
    ASSERT_EQ(4, B);
    hook.LayoutCaptionButtons();
    ASSERT_EQ(3u, hook.m_arrCaptionButtons.size());
    EXPECT_EQ(static_cast<UINT>(SC_CLOSE), hook.m_arrCaptionButtons[0].nId);
    EXPECT_EQ(static_cast<UINT>(SC_MINIMIZE), hook.m_arrCaptionButtons[2].nId);
    for (BOOL active : {TRUE, FALSE}) {
        hook.SetActive(active);
        const COLORREF* c = active ? fpm().m_clrBorderActive : fpm().m_clrBorderInactive;
        Canvas canvas(600, 400, kPaper);
        fpm().DrawFrame(&canvas.dc, &hook);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(Hex(c[x]), Hex(canvas.Pixel(x, 200))) << x << active;
            EXPECT_EQ(Hex(c[x]), Hex(canvas.Pixel(599 - x, 200))) << x << active;
        }
        EXPECT_EQ(Hex(c[0]), Hex(canvas.Pixel(300, 399)));
        EXPECT_EQ(Hex(c[3]), Hex(canvas.Pixel(300, 397)));
        // The caption's centre picture, frame 0 or 1.
        const COLORREF top = active ? RGB(227, 236, 248) : RGB(235, 237, 240);
        EXPECT_TRUE(Near(canvas.Pixel(300, 2), top, 12)) << Hex(canvas.Pixel(300, 2));
        EXPECT_EQ(Hex(active ? RGB(59, 90, 130) : RGB(150, 160, 175)), Hex(canvas.Pixel(300, 0)));
        // The icon from x 7: IDI_ERROR's red.
        int red = 0;
        for (int y = 0; y < hook.GetCaptionHeight(); ++y)
            for (int x = 7; x < 7 + GetSystemMetrics(SM_CXSMICON); ++x) {
                const COLORREF p = canvas.Pixel(x, y);
                red += GetRValue(p) > 180 && GetGValue(p) < 90 && GetBValue(p) < 90;
            }
        EXPECT_GT(red, 10);
        EXPECT_EQ(0, [&] {
            int n = 0;
            for (int y = 0; y < hook.GetCaptionHeight(); ++y)
                for (int x = 0; x < 7; ++x) {
                    const COLORREF p = canvas.Pixel(x, y);
                    n += GetRValue(p) > 180 && GetGValue(p) < 90 && GetBValue(p) < 90;
                }
            return n;
        }());
    }
    window.ModifyStyle(0, WS_MAXIMIZE);
    hook.SetActive(TRUE);
    Canvas maximized(600, 400, kPaper);
    fpm().DrawFrame(&maximized.dc, &hook);
    EXPECT_EQ(Hex(fpm().m_clrBorderActive[3]), Hex(maximized.Pixel(300, 399)));
}

// The hook's region: rounded while restored, (d, d, w - d, h - d) while
// maximised, nothing new for the same size unless forced; with
// composition the frame is extended (top 0 while the system caption
// shows) and no region is set.
TEST_F(FramePaintTest, HookSetsRegionOrExtendsTheFrame)
{
    CreateFrame(WS_OVERLAPPEDWINDOW);
    CTKFrameSkinHook hook(window.m_hWnd, theme);
    ASSERT_FALSE(hook.m_bComposition);  // Wine's desktop does not compose
    auto box = [&](RECT* r) {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        const int kind = GetWindowRgn(window.m_hWnd, region);
        GetRgnBox(region, r);
        DeleteObject(region);
        return kind;
    };
    RECT r;
    hook.UpdateFrameRegion(600, 400);
    ASSERT_NE(ERROR, box(&r));
    EXPECT_EQ(CRect(0, 0, 600, 400), CRect(r));
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    GetWindowRgn(window.m_hWnd, probe);
    EXPECT_FALSE(PtInRegion(probe, 0, 0));
    DeleteObject(probe);

    window.SetWindowRgn(nullptr, FALSE);
    hook.UpdateFrameRegion(600, 400);
    EXPECT_EQ(ERROR, box(&r));
    hook.UpdateFrameRegion(600, 400, TRUE);
    EXPECT_NE(ERROR, box(&r));

    window.ModifyStyle(0, WS_MAXIMIZE);
    hook.UpdateFrameRegion(600, 400, TRUE);
    ASSERT_NE(ERROR, box(&r));
    EXPECT_EQ(CRect(4, 4, 596, 396), CRect(r));
    window.ModifyStyle(WS_MAXIMIZE, 0);

    window.SetWindowRgn(nullptr, FALSE);
    CTKWinThemeWrapper::SetCompositionForTesting(1);
    CTKFrameSkinHook glass(window.m_hWnd, theme);
    CTKWinThemeWrapper::SetCompositionForTesting(-1);
    EXPECT_TRUE(glass.m_bComposition);
    glass.UpdateFrameRegion(600, 400);
    EXPECT_EQ(0, glass.m_nExtendedTop);
    EXPECT_EQ(4, glass.m_nBorderWidth);
    EXPECT_EQ(ERROR, box(&r));
}

// A visible MFC status bar (0xE801) with the frame-status-bar option and
// the paint manager's status-bar style: reported with its height.
TEST_F(FramePaintTest, FrameStatusBarIsReportedWithItsHeight)
{
    CreateFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    CWnd status;
    ASSERT_TRUE(status.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(0, 300, 200, 322), &window, 0xE801));
    CTKFrameSkinHook hook(window.m_hWnd, theme);
    int height = 0;
    EXPECT_FALSE(hook.HasFrameStatusBar(&height));
    fpm().m_bFrameStatusBar = TRUE;
    theme->m_bStatusBarVisualStyle = TRUE;
    EXPECT_TRUE(hook.HasFrameStatusBar(&height));
    EXPECT_EQ(22, height);
    status.ShowWindow(SW_HIDE);
    EXPECT_FALSE(hook.HasFrameStatusBar());
    status.DestroyWindow();
}

// A frame without a border beside its status bar: the flat frame's status-bar
// columns have no width, and nothing is drawn for them (a negative extent
// would paint the outermost columns).
TEST_F(FramePaintTest, BorderlessStatusBarDrawsNoColumns)
{
    GetResourceImages()->SetHandle(AfxGetInstanceHandle(), L"FRAME_FLAT_INI", FALSE);
    fpm().RefreshMetrics();
    fpm().m_bFrameStatusBar = TRUE;
    theme->m_bStatusBarVisualStyle = TRUE;
    CreateFrame(WS_POPUP | WS_SYSMENU | WS_VISIBLE, CRect(50, 50, 350, 250));
    CWnd status;
    ASSERT_TRUE(status.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(0, 170, 300, 200), &window, 0xE801));
    CTKFrameSkinHook hook(window.m_hWnd, theme);
    ASSERT_TRUE(hook.HasFrameStatusBar());
    Canvas canvas(300, 200, kPaper);
    fpm().DrawFrame(&canvas.dc, &hook);
    for (int y = 170; y < 199; ++y) {
        EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(0, y))) << y;
        EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(299, y))) << y;
    }
    status.DestroyWindow();
}

}  // namespace
