// The skinned frame with a ribbon that draws its caption row: the frame
// hook hides the system caption only while the ribbon can show its own,
// gives the caption row to the client area, mirrors the ribbon's caption
// buttons in its records, extends a composited frame by the ribbon's
// caption (and a flat frame's tab row) and takes that extension back when
// it lets the frame go. Screenshots test-output/ribbon-frame*.png.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/toolkit/RibbonSupport.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/common/WinThemeWrapper.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/themes/FramePaintManager.h"

namespace {

using namespace ribbontest;

const DWORD kCommit = LM_HORZ | LM_HORZDOCK | LM_COMMIT;

// The ribbon without a window, its hook on a plain window of the test's
// styles: what the hook decides from the ribbon's state.
class RibbonFrameStateTest : public RibbonThemeTest {
protected:
    void SetUp() override
    {
        RibbonThemeTest::SetUp();
        bar->InsertTab(0, L"Home");
        bar->SetCurSel(0);
        bar->m_bVisible = TRUE;
        bar->m_bShowCaptionAlways = TRUE;
        bar->m_barPosition = tkbpTop;  // where a manager docks it
    }
    void TearDown() override
    {
        DropHook();
        RibbonThemeTest::TearDown();
    }
    // A hook for a window of that style (a child of a hidden parent when
    // WS_CHILD is in it), with the ribbon attached and a 4-pixel border.
    void MakeHook(DWORD style)
    {
        if (style & WS_CHILD) parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 700, 500, nullptr, nullptr, nullptr, nullptr);
        window = CreateWindowExW(0, L"STATIC", L"Frame", style, 0, 0, 600, 400, parent, nullptr, nullptr, nullptr);
        hook = new CTKFrameSkinHook(window, theme);
        hook->m_pRibbonBar = bar;
        hook->m_nBorderWidth = 4;
        bar->CalcDockingLayout(600, kCommit);
    }
    void DropHook()
    {
        delete hook;
        hook = nullptr;
        if (window) DestroyWindow(window);
        if (parent) DestroyWindow(parent);
        window = parent = nullptr;
    }

    HWND parent = nullptr;
    HWND window = nullptr;
    CTKFrameSkinHook* hook = nullptr;
};

// The system caption hides only for a shown ribbon in its caption mode at
// the top; a minimised child frame keeps it. The caption height is then the
// ribbon's caption plus the border, else the frame paint manager's.
TEST_F(RibbonFrameStateTest, SystemCaptionHidesOnlyForAShownRibbonAtTheTop)
{
    struct Case {
        const char* name;
        bool attached, visible, shownBySize, captionMode;
        int position;
        DWORD style;
        bool captionVisible;
    };
    const DWORD frame = WS_OVERLAPPEDWINDOW;
    const Case cases[] = {
        {"no ribbon", false, true, true, true, tkbpTop, frame, true},
        {"ribbon draws the caption", true, true, true, true, tkbpTop, frame, false},
        {"ribbon hidden", true, false, true, true, tkbpTop, frame, true},
        {"ribbon too small", true, true, false, true, tkbpTop, frame, true},
        {"no caption row", true, true, true, false, tkbpTop, frame, true},
        {"docked at the bottom", true, true, true, true, tkbpBottom, frame, true},
        {"minimised frame", true, true, true, true, tkbpTop, frame | WS_MINIMIZE, false},
        {"minimised child", true, true, true, true, tkbpTop, WS_CHILD | WS_MINIMIZE | WS_CAPTION | WS_SYSMENU, true},
        {"child", true, true, true, true, tkbpTop, WS_CHILD | WS_CAPTION | WS_SYSMENU, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeHook(c.style);
        if (!c.attached) hook->m_pRibbonBar = nullptr;
        bar->m_bVisible = c.visible;
        bar->m_bRibbonBarVisible = c.shownBySize;
        bar->m_bShowCaptionAlways = c.captionMode;
        bar->m_barPosition = c.position;
        EXPECT_EQ(c.captionVisible, hook->IsCaptionVisible() != FALSE);
        const int caption = c.captionVisible ? theme->GetFramePaintManager()->GetCaptionHeight() : bar->GetCaptionHeight();
        EXPECT_EQ(caption + 4, hook->GetCaptionHeight());
        DropHook();
    }
}

// With desktop composition the frame is extended by the ribbon's caption
// plus the border, a flat frame's tab row too (plus 1), nothing while the
// system caption shows; no region is set. Letting the frame go takes a
// non-zero extension back.
TEST_F(RibbonFrameStateTest, CompositionExtendsTheFrameByTheRibbonsRows)
{
    CTKFramePaintManager* framePaint = theme->GetFramePaintManager();
    struct Case {
        const char* name;
        bool shown;
        int flat;
        int extension;
    };
    const int caption = [&] {
        bar->CalcDockingLayout(600, kCommit);
        return bar->GetCaptionHeight() + 4;
    }();
    const Case cases[] = {
        {"ribbon caption", true, 0, caption},
        {"flat frame adds the tab row", true, 1, caption + bar->GetTabsHeight() + 1},
        {"system caption", false, 1, 0},
    };
    const int savedFlat = framePaint->m_nFlatFrame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTKWinThemeWrapper::SetCompositionForTesting(1);
        MakeHook(WS_OVERLAPPEDWINDOW);
        CTKWinThemeWrapper::SetCompositionForTesting(-1);
        ASSERT_TRUE(hook->m_bComposition);
        framePaint->m_nFlatFrame = c.flat;
        bar->m_bVisible = c.shown;
        ASSERT_TRUE(hook->Attach());
        EXPECT_EQ(c.extension, hook->m_nExtendedTop);
        EXPECT_EQ(4, hook->m_nBorderWidth);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(ERROR, GetWindowRgn(window, region));
        DeleteObject(region);
        hook->Detach();
        EXPECT_EQ(0, hook->m_nExtendedTop);
        DropHook();
    }
    framePaint->m_nFlatFrame = savedFlat;
}

// The ribbon in a themed frame on the screen.
class RibbonFrameTest : public RibbonThemeTest {
protected:
    void SetUp() override
    {
        RibbonThemeTest::SetUp();
        frame = std::make_unique<TestFrame>();
        frame->SetWindowText(L"Recovery - Photo.jpg");
        ASSERT_TRUE(bar->CreateToolBar(frame.get(), FALSE));
        for (const wchar_t* caption : {L"Home", L"Insert", L"View"}) bar->InsertTab(-1, caption);
        for (int i = 0; i < 3; ++i) bar->m_pQuickAccessControls->Add(tkctButton, 800 + i);
        bar->SetCurSel(0);
        // Laid out by hand across the top, as a manager would dock it.
        bar->m_barPosition = tkbpTop;
        ASSERT_TRUE(bar->EnableFrameTheme(TRUE));
        hook = bar->GetFrameHook();
        frame->SetForegroundWindow();
        Resize(600);
    }
    void TearDown() override
    {
        bar->EnableFrameTheme(FALSE);
        bar->DestroyWindow();
        frame.reset();
        RibbonThemeTest::TearDown();
    }
    void Resize(int width)
    {
        frame->SetWindowPos(nullptr, 60, 40, width, 400, SWP_NOZORDER | SWP_NOACTIVATE);
        Relayout();
    }
    // The ribbon laid out across the client area at its top.
    void Relayout()
    {
        CRect client;
        frame->GetClientRect(&client);
        const CSize size = bar->CalcDockingLayout(client.Width(), kCommit);
        bar->SetWindowPos(nullptr, 0, 0, size.cx, std::max<int>(size.cy, 1), SWP_NOZORDER | SWP_NOACTIVATE);
        bar->Invalidate();
        Pump(30);
    }
    CRect WindowRect() const
    {
        CRect r;
        frame->GetWindowRect(&r);
        return r;
    }
    // The client area's top in window coordinates.
    int ClientTop() const
    {
        CPoint origin(0, 0);
        frame->ClientToScreen(&origin);
        return origin.y - WindowRect().top;
    }
    static std::unique_ptr<testshots::ScreenPixels> Capture()
    {
        HBITMAP bitmap = testshots::CaptureScreen();
        auto pixels = std::make_unique<testshots::ScreenPixels>(bitmap);
        DeleteObject(bitmap);
        return pixels;
    }
    COLORREF At(const testshots::ScreenPixels& shot, int x, int y) const
    {
        return shot.At(WindowRect().left + x, WindowRect().top + y);
    }
    // A control's rectangle in the frame's window coordinates (the bar
    // sits at the client area's top left, `border` inside the window).
    static CRect InWindow(CTKControl* control, int border)
    {
        CRect r = control->GetRect();
        r.OffsetRect(border, border);
        return r;
    }
    std::vector<UINT> RecordIds() const
    {
        std::vector<UINT> ids;
        for (const TKFRAMECAPTIONBUTTON& b : hook->m_arrCaptionButtons) ids.push_back(b.nId);
        return ids;
    }

    std::unique_ptr<TestFrame> frame;
    CTKFrameSkinHook* hook = nullptr;
};

// The ribbon's caption row replaces the system caption: the client area
// starts below the top border, the caption height is the ribbon's plus
// the border, the frame draws only its border parts there, and the hook's
// caption-button records are the ribbon's buttons in window coordinates;
// a new title changes none of it.
TEST_F(RibbonFrameTest, RibbonCaptionReplacesTheSystemCaption)
{
    const int B = hook->m_nBorderWidth;
    ASSERT_EQ(4, B);
    EXPECT_FALSE(hook->IsCaptionVisible());
    EXPECT_TRUE(PumpUntil([&] { return ClientTop() == B; }, 2000)) << ClientTop();
    EXPECT_EQ(bar->GetCaptionHeight() + B, hook->GetCaptionHeight());

    const std::vector<UINT> ids = {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE};
    ASSERT_EQ(ids, RecordIds());
    for (const TKFRAMECAPTIONBUTTON& record : hook->m_arrCaptionButtons) {
        CTKControl* control = bar->GetControls()->FindControl(static_cast<int>(record.nId));
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(InWindow(control, B), record.rcButton) << record.nId;
        EXPECT_TRUE(record.bEnabled);
    }
    // Clicks on them are the ribbon's: the hook hit-tests none of its own.
    const CRect close = hook->m_arrCaptionButtons[0].rcButton;
    EXPECT_EQ(nullptr, hook->CaptionButtonFromPoint(close.CenterPoint()));

    // The top border comes from the caption picture's top rows.
    const COLORREF captionTop = RGB(227, 236, 248);
    EXPECT_TRUE(PumpUntil([&] { return Near(At(*Capture(), 300, 2), captionTop, 12); }, 2000))
        << Hex(At(*Capture(), 300, 2));
    Screenshot(L"ribbon-frame");

    // A new title keeps the caption row the ribbon's.
    frame->SetWindowText(L"Recovery - Another.jpg");
    EXPECT_TRUE(PumpUntil([&] { return Near(At(*Capture(), 300, 2), captionTop, 12); }, 2000));
    EXPECT_EQ(B, ClientTop());
    EXPECT_FALSE(hook->IsCaptionVisible());
}

// Too narrow for the ribbon, the frame gets its system caption back after
// the delayed refresh, with the hook's own caption buttons; wide again, the
// ribbon takes the caption row back.
TEST_F(RibbonFrameTest, NarrowRibbonGivesTheCaptionBack)
{
    const int B = hook->m_nBorderWidth;
    Resize(220);
    ASSERT_FALSE(bar->IsShownBySize());
    const int systemCaption = theme->GetFramePaintManager()->GetCaptionHeight() + B;
    EXPECT_TRUE(PumpUntil([&] { return ClientTop() == systemCaption; }, 2000)) << ClientTop();
    EXPECT_TRUE(hook->IsCaptionVisible());
    EXPECT_FALSE(hook->m_bDelayedRefresh);
    const std::vector<UINT> ids = {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE};
    EXPECT_EQ(ids, RecordIds());
    ASSERT_FALSE(hook->m_arrCaptionButtons.empty());
    EXPECT_EQ(WindowRect().Width() - B, hook->m_arrCaptionButtons[0].rcButton.right);
    EXPECT_EQ(B + 1, hook->m_arrCaptionButtons[0].rcButton.top);
    Screenshot(L"ribbon-frame-narrow");

    Resize(600);
    ASSERT_TRUE(bar->IsShownBySize());
    EXPECT_TRUE(PumpUntil([&] { return ClientTop() == B; }, 2000)) << ClientTop();
    Relayout();
    EXPECT_FALSE(hook->IsCaptionVisible());
    ASSERT_EQ(ids, RecordIds());
    CTKControl* close = bar->GetControls()->FindControl(SC_CLOSE);
    EXPECT_EQ(InWindow(close, B), hook->m_arrCaptionButtons[0].rcButton);
}

// A flat frame: the ribbon painter's edges beside the tab row land in the
// frame's border columns just outside the client area, in border colour 2;
// below the tab row the border keeps colour 3.
TEST_F(RibbonFrameTest, FlatFrameEdgesBesideTheTabRow)
{
    CTKFramePaintManager* framePaint = theme->GetFramePaintManager();
    framePaint->m_nFlatFrame = 1;
    ribbon->m_nFlatFrame = 1;
    Relayout();
    frame->RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    const int B = hook->m_nBorderWidth;
    const int tabTop = B + bar->GetTabControlRect().top;
    const int w = WindowRect().Width();
    const COLORREF c2 = framePaint->m_clrBorderActive[2], c3 = framePaint->m_clrBorderActive[3];
    ASSERT_NE(c2, c3);
    const int rows[] = {tabTop + 2, tabTop + bar->GetTabControlRect().Height() - 3};
    // The drawing reaches the screen a little later.
    EXPECT_TRUE(PumpUntil([&] { return At(*Capture(), B - 1, rows[0]) == c2; }, 2000));
    auto shot = Screenshot(L"ribbon-frame-flat");
    for (int y : rows) {
        EXPECT_EQ(Hex(c2), Hex(At(*shot, B - 1, y))) << y;
        EXPECT_EQ(Hex(c2), Hex(At(*shot, w - B, y))) << y;
    }
    EXPECT_EQ(Hex(c3), Hex(At(*shot, B - 1, tabTop + bar->GetTabControlRect().Height() + 20)));
    framePaint->m_nFlatFrame = 0;
    ribbon->m_nFlatFrame = 0;
}

}  // namespace
