// The ribbon in system colours: a hand-set ribbon drawn into a DIB by the
// default theme's ribbon painter (kept as a picture in the test output), its
// groups without separators, the glyphs of the option and quick-access
// buttons pixel by pixel, the quick-access outline from its numbers, and the
// picture caption of a composited frame.
#include <gtest/gtest.h>

#include "tests/common/Screenshot.h"
#include "tests/toolkit/RibbonSupport.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/ribbon/RibbonMarkupTemplates.h"
#include "toolkit/ribbon/RibbonSystemTheme.h"

namespace {

using namespace painttest;
using namespace ribbontest;

const COLORREF kCanvasPaper = RGB(200, 120, 40);
const int kWidth = HandSetRibbon::kWidth, kCaption = 26;

// The hand-set ribbon with the default theme's ribbon painter, on a bar
// whose window (never shown) gives it its client rectangle.
class SystemRibbonTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        theme->RefreshMetrics();
        ribbon = dynamic_cast<CTKRibbonSystemTheme*>(theme->GetRibbonPaintManager());
        ASSERT_NE(nullptr, ribbon);
        bar->SetPaintManager(theme);
        tabs.paint = ribbon->GetTabPaintManager();
        parts.Build(bar, tabs, ribbon);
        window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, kWidth, Height(), nullptr, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(nullptr, window);
        bar->Attach(window);
    }
    void TearDown() override
    {
        bar->m_pFrameHook = nullptr;
        parts.Clear();
        if (bar->m_hWnd) bar->Detach();
        if (window) ::DestroyWindow(window);
        CommandBarTest::TearDown();
    }
    int Height() const { return bar->GetGroupsRect().bottom + 4; }

    Owned<CTKDefaultTheme> theme;
    Owned<CTKRibbonBar> bar;
    RibbonTabs tabs;
    HandSetRibbon parts;
    CTKRibbonSystemTheme* ribbon = nullptr;
    HWND window = nullptr;
};

TEST_F(SystemRibbonTest, MadeOnceInSystemColours)
{
    EXPECT_EQ(ribbon, theme->GetRibbonPaintManager());
    EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNFACE)), Hex(ribbon->m_clrRibbonFace));
    EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNTEXT)), Hex(ribbon->m_clrGroupCaptionText));
    EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNSHADOW)), Hex(ribbon->m_clrMinimizedFrameEdgeShadow));
    EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNHIGHLIGHT)), Hex(ribbon->m_clrRecentFileListEdgeHighLight));
    EXPECT_EQ(2, ribbon->m_nGroupSpacing);
    EXPECT_EQ(0, ribbon->m_nFlatFrame);
}

// The whole ribbon: the tab row in the button face, groups framed in the
// system's edge colours with nothing between them, the round button
// rendered, the glyphs where the numbers put them.
TEST_F(SystemRibbonTest, WholeRibbonInSystemColours)
{
    Canvas canvas(kWidth, Height(), kCanvasPaper);
    parts.Paint(&canvas.dc);
    GdiFlush();
    testshots::SaveBitmapPng(canvas.bitmap, testshots::PathFromEnv("ORVELA_TEST_OUTPUT") + L"\\" +
                                                drawtest::ShotName(L"ribbon-system"));
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), text = ::GetSysColor(COLOR_BTNTEXT),
                   light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(Hex(face), Hex(canvas.Pixel(450, kCaption + 10)));  // tab row beside the tabs

    // No separator: the gap between the groups shows the group area as it
    // is beyond the last group at the same height.
    const CRect first = parts.Home()->GetGroups()->GetAt(0)->GetRect();
    const int y = (first.top + first.bottom) / 2;
    EXPECT_EQ(Hex(canvas.Pixel(kWidth - 30, y)), Hex(canvas.Pixel(first.right + 1, y)));
    // The group's etched frame inside its rectangle: the shadow on its
    // first column and row, the highlight one pixel in, and on its last
    // column the highlight.
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(Hex(shadow), Hex(canvas.Pixel(first.left, y)));
    EXPECT_EQ(Hex(light), Hex(canvas.Pixel(first.left + 1, y)));
    EXPECT_EQ(Hex(shadow), Hex(canvas.Pixel(first.left + 20, first.top)));
    EXPECT_EQ(Hex(light), Hex(canvas.Pixel(first.left + 20, first.top + 1)));
    EXPECT_EQ(Hex(shadow), Hex(canvas.Pixel(first.right - 2, y)));
    EXPECT_EQ(Hex(light), Hex(canvas.Pixel(first.right - 1, y)));

    // The option button's corner and arrow, black lit in white.
    const CRect o = parts.option->GetRect();
    const int ox = (o.left + o.right - 6) / 2, oy = (o.top + o.bottom - 8) / 2;
    const struct {
        int dx, dy;
        COLORREF color;
    } glyph[] = {
        {0, 0, RGB(0, 0, 0)},         {0, 4, RGB(0, 0, 0)},         {5, 0, RGB(0, 0, 0)},
        {3, 3, RGB(0, 0, 0)},         {5, 5, RGB(0, 0, 0)},         {1, 3, RGB(255, 255, 255)},
        {3, 1, RGB(255, 255, 255)},   {7, 4, RGB(255, 255, 255)},   {5, 7, RGB(255, 255, 255)},
        {4, 3, RGB(255, 255, 255)},
    };
    for (const auto& g : glyph)
        EXPECT_EQ(Hex(g.color), Hex(canvas.Pixel(ox + g.dx, oy + g.dy))) << g.dx << "," << g.dy;

    // Customise: a bar over a triangle in the text colour, lit one pixel
    // below; more: two chevrons, lit ones behind.
    const CPoint c = parts.customize->GetRect().CenterPoint();
    EXPECT_EQ(Hex(text), Hex(canvas.Pixel(c.x, c.y - 3)));
    EXPECT_EQ(Hex(light), Hex(canvas.Pixel(c.x, c.y - 2)));
    EXPECT_EQ(Hex(text), Hex(canvas.Pixel(c.x, c.y + 1)));
    EXPECT_EQ(Hex(light), Hex(canvas.Pixel(c.x, c.y + 3)));
    const CPoint m = parts.more->GetRect().CenterPoint();
    EXPECT_EQ(Hex(text), Hex(canvas.Pixel(m.x - 2, m.y)));
    EXPECT_EQ(Hex(light), Hex(canvas.Pixel(m.x - 1, m.y)));
    EXPECT_EQ(Hex(text), Hex(canvas.Pixel(m.x + 2, m.y)));
    EXPECT_EQ(Hex(light), Hex(canvas.Pixel(m.x + 3, m.y)));
    // The scroll buttons' arrows.
    for (CTKControl* scroll : {parts.scrollLeft, parts.scrollRight}) {
        const CPoint s = scroll->GetRect().CenterPoint();
        EXPECT_EQ(Hex(text), Hex(canvas.Pixel(s.x, s.y)));
    }
    // The round button is rendered over the face.
    const CPoint centre = parts.orb->GetRect().CenterPoint();
    EXPECT_NE(Hex(face), Hex(canvas.Pixel(centre.x, centre.y)));
    EXPECT_NE(Hex(kCanvasPaper), Hex(canvas.Pixel(centre.x, centre.y)));
}

// The outline's fourteen numbers come from the quick-access rectangle and
// height; drawn, it changes only its own rectangle of the caption.
TEST_F(SystemRibbonTest, QuickAccessOutlineFromItsNumbers)
{
    int values[14];
    CTKRibbonSystemTheme::GetQuickAccessOutline(CRect(60, 2, 130, 24), 22, values);
    const int expected[14] = {9, 0, 9, 18, 72, 18, 81, 18, 81, 9, 81, 0, 72, 0};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(expected[i], values[i]) << i;
    EXPECT_EQ(0u, FormatQuickAccessOutline(values).find(
                      L"<Path Data='M0 0 S 9 0 9 18 L 72 18 S 81 18 81 9 l 0 0 S  81 0 72 0 Z'"));

    Canvas with(kWidth, kCaption, kCanvasPaper), without(kWidth, kCaption, kCanvasPaper);
    ribbon->DrawRibbonCaptionBar(&with.dc, bar);
    bar->m_bShowQuickAccess = FALSE;
    ribbon->DrawRibbonCaptionBar(&without.dc, bar);
    GdiFlush();
    // The outline's rectangle, and around it the stroke's width and the
    // overshoot of its curves.
    CRect outline(60 - 14, 2, 130 - 3, 22 - 2);
    outline.InflateRect(4, 2);
    CRect box(kWidth, kCaption, 0, 0);
    for (int y = 0; y < kCaption; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (with.Pixel(x, y) == without.Pixel(x, y)) continue;
            box.left = std::min<int>(box.left, x), box.top = std::min<int>(box.top, y);
            box.right = std::max<int>(box.right, x + 1), box.bottom = std::max<int>(box.bottom, y + 1);
        }
    EXPECT_GT(box.Width() * box.Height(), 200);
    EXPECT_TRUE(box.left >= outline.left && box.top >= outline.top && box.right <= outline.right &&
                box.bottom <= outline.bottom)
        << box.left << "," << box.top << "," << box.right << "," << box.bottom;
}

// A composited frame keeps the picture caption (its glass black); without
// composition the caption band is rendered.
TEST_F(SystemRibbonTest, CompositedFrameCaptionFallsBackToPictures)
{
    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"T", WS_OVERLAPPEDWINDOW, CRect(50, 50, 450, 350), nullptr, 0));
    {
        CTKFrameSkinHook hook(frame.m_hWnd, theme);
        bar->m_pFrameHook = &hook;
        const CPoint probe(kWidth - 10, 3);
        for (BOOL composited : {TRUE, FALSE}) {
            hook.m_bComposition = composited;
            Canvas canvas(kWidth, kCaption, kCanvasPaper);
            ribbon->DrawRibbonFrameCaption(&canvas.dc, bar, TRUE);
            GdiFlush();
            const COLORREF pixel = canvas.Pixel(probe.x, probe.y);
            if (composited) EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(pixel));
            else EXPECT_TRUE(pixel != RGB(0, 0, 0) && pixel != kCanvasPaper) << Hex(pixel);
        }
        bar->m_pFrameHook = nullptr;
    }
    frame.DestroyWindow();
}

}  // namespace
