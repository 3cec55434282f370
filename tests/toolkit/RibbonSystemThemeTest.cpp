// The ribbon in system colours: a hand-set ribbon drawn into a DIB by the
// default theme's ribbon painter (kept as a picture in the test output), its
// groups without separators, the glyphs of the option and quick-access
// buttons pixel by pixel, the quick-access outline from its numbers, and the
// picture caption of a composited frame.
#include <gtest/gtest.h>

#include "tests/common/Screenshot.h"
#include "tests/toolkit/RibbonSupport.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonMarkupTemplates.h"
#include "toolkit/ribbon/RibbonSystemTheme.h"
#include "toolkit/ribbon/RibbonTab.h"

namespace {

using namespace painttest;
using namespace ribbontest;

const COLORREF kCanvasPaper = RGB(200, 120, 40);
const int kWidth = 400, kCaption = 26, kTabRow = 23;

class SystemRibbonTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        theme->RefreshMetrics();
        ribbon = dynamic_cast<CTKRibbonSystemTheme*>(theme->GetRibbonPaintManager());
        ASSERT_NE(nullptr, ribbon);
        bar->SetPaintManager(theme);
        tabs.paint = ribbon->GetTabPaintManager();
        // A window gives the bar its client rectangle; nothing shows it.
        window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, kWidth, Height(), nullptr, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(nullptr, window);
        bar->Attach(window);
        Build();
    }
    void TearDown() override
    {
        bar->m_pHighlightedGroup = nullptr;
        bar->m_pQuickAccessControls = nullptr;
        bar->m_pControlSystemButton = nullptr;
        bar->m_pTabManager = nullptr;
        bar->m_pFrameHook = nullptr;
        tabs.m_pSelected = tabs.m_pHighlighted = nullptr;
        tabs.DeleteAllItems();
        bar->GetControls()->RemoveAll();
        if (bar->m_hWnd) bar->Detach();
        if (window) ::DestroyWindow(window);
        CommandBarTest::TearDown();
    }
    int Height() const { return kCaption + kTabRow + bar->GetGroupsHeight(); }

    // Caption with two quick-access commands, two tabs (the first selected,
    // the second hot), two groups (the second highlighted with its option
    // button), the round button and the group-row scroll buttons.
    void Build()
    {
        const int groupsTop = kCaption + kTabRow, groupsBottom = Height();
        bar->m_rcCaption.SetRect(0, 0, kWidth, kCaption);
        bar->m_rcTabControl.SetRect(0, kCaption, kWidth, groupsTop);
        bar->m_rcGroups.SetRect(0, groupsTop, kWidth, groupsBottom);
        bar->m_rcQuickAccess.SetRect(60, 2, 110, 24);
        bar->m_nQuickAccessHeight = 22;
        bar->m_pTabManager = &tabs;
        quick->Add(tkctButton, 700);
        quick->Add(tkctButton, 701);
        bar->m_pQuickAccessControls = quick;

        CTKControls* controls = bar->GetControls();
        orb = controls->Add(tkctButtonPopup, 702);
        orb->SetRect(CRect(3, 3, 49, 48));
        bar->m_pControlSystemButton = orb;
        customize = controls->Add(tkctButton, 703);
        customize->SetRect(CRect(110, 2, 123, 24));
        more = controls->Add(tkctButton, 704);
        more->SetRect(CRect(123, 2, 136, 24));
        scrollLeft = controls->Add(tkctButton, 705);
        scrollLeft->SetRect(CRect(0, groupsTop + 1, 13, groupsBottom - 1));
        scrollRight = controls->Add(tkctButton, 706);
        scrollRight->SetRect(CRect(kWidth - 13, groupsTop + 1, kWidth, groupsBottom - 1));

        const wchar_t* captions[] = {L"Home", L"Insert"};
        for (int i = 0; i < 2; ++i) {
            CTKRibbonTab* tab = new CTKRibbonTab();
            tabs.AddItem(i, tab);
            tab->SetCaption(captions[i]);
            tab->m_pRibbonBar = bar;
            tab->SetRect(CRect(60 + 60 * i, kCaption + 1, 116 + 60 * i, groupsTop + 1));
        }
        home = static_cast<CTKRibbonTab*>(tabs.GetItem(0));
        tabs.m_pSelected = home;
        tabs.m_pHighlighted = tabs.GetItem(1);

        const wchar_t* groupCaptions[] = {L"Clipboard", L"Font"};
        int x = 16;
        for (int i = 0; i < 2; ++i) {
            CTKRibbonGroup* group = home->GetGroups()->InsertAt(i, new CTKRibbonGroup());
            group->m_pRibbonBar = bar;
            group->m_pParent = bar;
            group->SetCaption(groupCaptions[i]);
            group->SetRect(CRect(x, groupsTop + 3, x + 110, groupsBottom - 3));
            x += 110 + ribbon->m_nGroupSpacing;
        }
        CTKRibbonGroup* font = home->GetGroups()->GetAt(1);
        font->m_bShowOptionButton = TRUE;
        bar->m_pHighlightedGroup = font;
        option = controls->Add(tkctButton, 707);
        option->m_pRibbonGroup = font;
        const int k = ribbon->m_nGroupCaptionHeight;
        const CRect fr = font->GetRect();
        option->SetRect(CRect(fr.right - k - 1, fr.bottom - k, fr.right - 3, fr.bottom - 3));
    }

    void Paint(CDC* dc)
    {
        ribbon->FillRibbonBar(dc, bar);
        ribbon->DrawRibbonCaptionBar(dc, bar);
        ribbon->DrawQuickAccessButton(dc, customize);
        ribbon->DrawQuickAccessMoreButton(dc, more);
        dc->SetBkMode(TRANSPARENT);
        for (int i = 0; i < tabs.GetItemCount(); ++i) {
            auto* tab = static_cast<CTKRibbonTab*>(tabs.GetItem(i));
            ribbon->DrawRibbonTab(dc, tab);
            ribbon->GetTabPaintManager()->GetColorSet()->SetTextColor(dc, tab);
            CRect text = tab->GetRect();
            dc->DrawText(tab->GetCaption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        ribbon->FillGroupsArea(dc, home, bar->GetGroupsRect());
        for (int i = 0; i < home->GetGroups()->GetCount(); ++i) ribbon->DrawGroup(dc, home->GetGroups()->GetAt(i));
        ribbon->DrawGroupOptionButton(dc, option, TRUE);
        ribbon->DrawGroupsScrollButton(dc, scrollLeft, TRUE);
        ribbon->DrawGroupsScrollButton(dc, scrollRight, FALSE);
        ribbon->DrawSystemButton(dc, orb, orb->GetRect());
    }

    Owned<CTKDefaultTheme> theme;
    Owned<CTKRibbonBar> bar;
    Owned<CTKControls> quick;
    RibbonTabs tabs;
    CTKRibbonSystemTheme* ribbon = nullptr;
    HWND window = nullptr;
    CTKRibbonTab* home = nullptr;
    CTKControl* orb = nullptr;
    CTKControl* customize = nullptr;
    CTKControl* more = nullptr;
    CTKControl* scrollLeft = nullptr;
    CTKControl* scrollRight = nullptr;
    CTKControl* option = nullptr;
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
    Paint(&canvas.dc);
    GdiFlush();
    testshots::SaveBitmapPng(canvas.bitmap, testshots::PathFromEnv("ORVELA_TEST_OUTPUT") + L"\\" +
                                                drawtest::ShotName(L"ribbon-system"));
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), text = ::GetSysColor(COLOR_BTNTEXT),
                   light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(Hex(face), Hex(canvas.Pixel(kWidth - 20, kCaption + 10)));  // tab row beside the tabs

    // No separator: the gap between the groups shows the group area as it
    // is beyond the last group at the same height.
    const CRect first = home->GetGroups()->GetAt(0)->GetRect();
    const int y = (first.top + first.bottom) / 2;
    EXPECT_EQ(Hex(canvas.Pixel(kWidth - 30, y)), Hex(canvas.Pixel(first.right + 1, y)));
    // The group's left edge (within the renderer's rounding) in the shadow
    // colour.
    bool edge = false;
    for (int x = first.left; x < first.left + 3; ++x)
        edge = edge || Near(canvas.Pixel(x, y), ::GetSysColor(COLOR_BTNSHADOW), 40);
    EXPECT_TRUE(edge);

    // The option button's corner and arrow, black lit in white.
    const CRect o = option->GetRect();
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
    const CPoint c = customize->GetRect().CenterPoint();
    EXPECT_EQ(Hex(text), Hex(canvas.Pixel(c.x, c.y - 3)));
    EXPECT_EQ(Hex(light), Hex(canvas.Pixel(c.x, c.y - 2)));
    EXPECT_EQ(Hex(text), Hex(canvas.Pixel(c.x, c.y + 1)));
    EXPECT_EQ(Hex(light), Hex(canvas.Pixel(c.x, c.y + 3)));
    const CPoint m = more->GetRect().CenterPoint();
    EXPECT_EQ(Hex(text), Hex(canvas.Pixel(m.x - 2, m.y)));
    EXPECT_EQ(Hex(light), Hex(canvas.Pixel(m.x - 1, m.y)));
    EXPECT_EQ(Hex(text), Hex(canvas.Pixel(m.x + 2, m.y)));
    EXPECT_EQ(Hex(light), Hex(canvas.Pixel(m.x + 3, m.y)));
    // The scroll buttons' arrows.
    for (CTKControl* scroll : {scrollLeft, scrollRight}) {
        const CPoint s = scroll->GetRect().CenterPoint();
        EXPECT_EQ(Hex(text), Hex(canvas.Pixel(s.x, s.y)));
    }
    // The round button is rendered over the face.
    const CPoint centre = orb->GetRect().CenterPoint();
    EXPECT_NE(Hex(face), Hex(canvas.Pixel(centre.x, centre.y)));
    EXPECT_NE(Hex(kCanvasPaper), Hex(canvas.Pixel(centre.x, centre.y)));
}

// The outline's fourteen numbers come from the quick-access rectangle and
// height; drawn, it changes only its own rectangle of the caption.
TEST_F(SystemRibbonTest, QuickAccessOutlineFromItsNumbers)
{
    int values[14];
    CTKRibbonSystemTheme::GetQuickAccessOutline(CRect(60, 2, 110, 24), 22, values);
    const int expected[14] = {9, 0, 9, 18, 52, 18, 61, 18, 61, 9, 61, 0, 52, 0};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(expected[i], values[i]) << i;
    EXPECT_EQ(0u, FormatQuickAccessOutline(values).find(
                      L"<Path Data='M0 0 S 9 0 9 18 L 52 18 S 61 18 61 9 l 0 0 S  61 0 52 0 Z'"));

    Canvas with(kWidth, kCaption, kCanvasPaper), without(kWidth, kCaption, kCanvasPaper);
    ribbon->DrawRibbonCaptionBar(&with.dc, bar);
    bar->m_bShowQuickAccess = FALSE;
    ribbon->DrawRibbonCaptionBar(&without.dc, bar);
    GdiFlush();
    // The outline's rectangle, and around it the stroke's width and the
    // overshoot of its curves.
    CRect outline(60 - 14, 2, 110 - 3, 22 - 2);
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
