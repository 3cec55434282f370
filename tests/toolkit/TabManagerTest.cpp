// The tab model without a window of its own: items, selection, removal,
// keys, the layouts of the paint manager (shrink, rows, scroll pull-back,
// the header buttons' rules) and the caption ellipsis.
#include <gtest/gtest.h>

#include "toolkit/images/ResourceImages.h"
#include "toolkit/tabs/TabPaintManager.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A manager laid out in a fixed rectangle on a screen DC; it counts its
// layouts and can refuse selection changes like a vetoing owner.
class TestManager : public CTKTabManager {
public:
    // The paint manager is held through InternalRelease rather than delete, and area is the 400 by
    // 200 rectangle every Reposition lays the tabs out in unless a test replaces it first.
    TestManager() : paint(new CTKTabPaintManager()), area(0, 0, 400, 200) {}
    ~TestManager() override
    {
        // The items are deleted while paint still points at a live manager; only then is the
        // manager's reference dropped.
        DeleteAllItems();
        paint->InternalRelease();
    }

    CTKTabPaintManager* GetPaintManager() const override { return paint; }
    void RedrawControl(LPCRECT, BOOL) override {}
    BOOL DrawIcon(CDC*, CPoint, CTKTabManagerItem* item, BOOL, CSize&) const override
    {
        // With an item, icons follow withIcons, which stays FALSE unless a test sets it; with no
        // item, the answer falls back to the paint manager's m_bShowIcons.
        return item ? withIcons : paint->m_bShowIcons;
    }
    void Reposition() override
    {
        // Tests can read layouts to see how often the manager laid itself out.
        ++layouts;
        HDC screen = ::GetDC(nullptr);
        CDC dc;
        // Attach and Detach lend the screen DC to CDC without CDC deleting it on destruction;
        // ReleaseDC then returns it.
        dc.Attach(screen);
        paint->RepositionTabControl(this, &dc, area);
        dc.Detach();
        ::ReleaseDC(nullptr, screen);
    }
    void SetSelectedItem(CTKTabManagerItem* item) override
    {
        // Under veto only a call that reselects the current item goes through; any real change is
        // dropped silently, as a refusing owner would.
        if (veto && item != m_pSelected) return;
        CTKTabManager::SetSelectedItem(item);
    }

    CTKTabManagerItem* Add(LPCWSTR caption, int index = -1)
    {
        CTKTabManagerItem* item = AddItem(index);
        item->SetCaption(caption);
        return item;
    }
    std::vector<int> Lengths() const
    {
        std::vector<int> out;
        // m_nLength in index order, so whole expected vectors can be compared.
        for (int i = 0; i < GetItemCount(); ++i) out.push_back(GetItem(i)->m_nLength);
        return out;
    }

    CTKTabPaintManager* paint;
    CRect area;
    int layouts = 0;
    bool veto = false;
    BOOL withIcons = FALSE;
};

TEST(TabManager, AddItemClampsTheIndexAndCyclesTheEightColourTokens)
{
    TestManager m;
    CTKTabManagerItem* first = m.Add(L"one");
    // Traced: "one" sits at 0, index 99 clamps to the end (1), "zero" at 0 pushes both on, and -5
    // leaves "three" in the only free slot, index 3, so a negative index appends.
    CTKTabManagerItem* appended = m.Add(L"two", 99);
    CTKTabManagerItem* front = m.Add(L"zero", 0);
    m.Add(L"three", -5);
    EXPECT_EQ(m.GetItem(0), front);
    EXPECT_EQ(m.GetItem(1), first);
    EXPECT_EQ(m.GetItem(2), appended);
    for (int i = 0; i < m.GetItemCount(); ++i) EXPECT_EQ(m.GetItem(i)->GetIndex(), i);
    while (m.GetItemCount() < 9) m.Add(L"more");
    // The first tab added, now at index 1, and the ninth added, at index 8, share a token, so
    // tokens follow the order of adding, not the index, and repeat after eight.
    EXPECT_EQ(first->m_clrItem, 0x1000000u);
    EXPECT_EQ(m.GetItem(8)->m_clrItem, 0x1000000u);  // the ninth tab added
    // GetItemColor turns a tab's token into its RGB; two tokens are pinned here without the others
    // being checked.
    EXPECT_EQ(m.GetItemColor(m.GetItem(8)), RGB(138, 168, 228));
    EXPECT_EQ(m.GetItemColor(appended), RGB(255, 219, 117));
}

TEST(TabManager, SelectionIsClampedAndFollowsRemovals)
{
    TestManager m;
    m.SetCurSel(0);
    // With no items SetCurSel(0) leaves nothing selected.
    EXPECT_EQ(m.GetCurSel(), -1);
    for (LPCWSTR c : {L"a", L"b", L"c"}) m.Add(c);
    // Three tabs: 5 clamps to the last index, 2.
    m.SetCurSel(5);
    EXPECT_EQ(m.GetCurSel(), 2);
    ASSERT_TRUE(m.DeleteItem(2));  // the selected last tab: the new last one
    EXPECT_EQ(m.GetCurSel(), 1);
    // Index 2 no longer exists after the delete, and -1 is never valid, so both fail.
    EXPECT_FALSE(m.DeleteItem(2));
    EXPECT_FALSE(m.DeleteItem(-1));
    m.DeleteItem(0);
    m.DeleteItem(0);
    // Deleting the two remaining tabs from the front empties both the list and the selection.
    EXPECT_EQ(m.GetSelectedItem(), nullptr);
    EXPECT_EQ(m.GetItemCount(), 0);
}

// A removed tab that someone still holds belongs to no manager: its Remove
// used to delete whichever tab had taken its index.
TEST(TabManager, ARemovedHeldTabNoLongerActsOnItsOldManager)
{
    TestManager m;
    CTKTabManagerItem* held = m.Add(L"held");
    m.Add(L"other");
    // The extra reference keeps the item alive after DeleteItem drops the manager's hold on it.
    held->InternalAddRef();
    ASSERT_TRUE(m.DeleteItem(0));
    EXPECT_EQ(held->GetTabManager(), nullptr);
    EXPECT_EQ(held->GetIndex(), -1);
    // Detached, Remove and Select must not touch m, which keeps exactly its one other tab.
    held->Remove();
    held->Select();
    EXPECT_EQ(m.GetItemCount(), 1);
    EXPECT_EQ(std::wstring(m.GetItem(0)->GetCaption()), std::wstring(L"other"));
    // Balances the InternalAddRef above.
    held->InternalRelease();
}

// Deleting the selected tab asks for a neighbour; an owner that refuses must
// not leave the selection on the freed tab.
TEST(TabManager, DeletingTheSelectedTabUnderAVetoLeavesNoSelection)
{
    TestManager m;
    m.Add(L"a");
    m.Add(L"b");
    m.SetCurSel(0);
    // The veto is switched on only after tab 0 is selected, so the refusal hits the neighbour
    // chosen during deletion.
    m.veto = true;
    ASSERT_TRUE(m.DeleteItem(0));
    EXPECT_EQ(m.GetSelectedItem(), nullptr);
    EXPECT_EQ(m.GetCurSel(), -1);
}

TEST(TabManager, KeysSkipHiddenAndDisabledTabsAndFollowTheRowDirection)
{
    TestManager m;
    for (LPCWSTR c : {L"a", L"b", L"c", L"d"}) m.Add(c);
    // Tab 0 hidden and tab 1 disabled leave 2 and 3 as the only selectable tabs.
    m.GetItem(0)->SetVisible(FALSE);
    m.GetItem(1)->SetEnabled(FALSE);
    m.SetCurSel(3);
    // HOME lands on the first selectable tab, 2, not on index 0.
    EXPECT_TRUE(m.PerformKeyDown(nullptr, VK_HOME));
    EXPECT_EQ(m.GetCurSel(), 2);
    EXPECT_TRUE(m.PerformKeyDown(nullptr, VK_LEFT));  // nothing before it: handled all the same
    EXPECT_EQ(m.GetCurSel(), 2);
    EXPECT_TRUE(m.PerformKeyDown(nullptr, VK_END));
    EXPECT_EQ(m.GetCurSel(), 3);
    // DOWN crosses the row, so it is still reported as handled but moves nothing.
    EXPECT_TRUE(m.PerformKeyDown(nullptr, VK_DOWN));  // across a horizontal row: nothing
    EXPECT_EQ(m.GetCurSel(), 3);
    // SPACE is not a navigation key, so PerformKeyDown returns FALSE.
    EXPECT_FALSE(m.PerformKeyDown(nullptr, VK_SPACE));
    // Position 1 turns the row direction: now UP moves from 3 to 2 and LEFT no longer moves.
    m.paint->SetPosition(1);
    m.PerformKeyDown(nullptr, VK_UP);
    EXPECT_EQ(m.GetCurSel(), 2);
    m.PerformKeyDown(nullptr, VK_LEFT);
    EXPECT_EQ(m.GetCurSel(), 2);
}

TEST(TabManager, HitTestMissesHiddenDisabledTabsAndPointsOutsideTheTabs)
{
    TestManager m;
    m.Add(L"first");
    m.Add(L"second");
    m.Add(L"third");
    // Tab rects exist only after a layout, so HitTest needs this Reposition.
    m.Reposition();
    CRect second = m.GetItem(1)->GetRect();
    ASSERT_FALSE(second.IsRectEmpty());
    EXPECT_EQ(m.HitTest(second.CenterPoint()), m.GetItem(1));
    m.GetItem(1)->SetEnabled(FALSE);
    // The same point now misses: a disabled tab is not hit.
    EXPECT_EQ(m.HitTest(second.CenterPoint()), nullptr);
    EXPECT_EQ(m.HitTest(CPoint(5, 150)), nullptr);  // the page
}

struct ShrinkCase {
    // Room handed to ShrinkItems and the lengths the three tabs must end with.
    int available;
    std::vector<int> expected;
};

// Layout 1 shares the room: short tabs keep their length, long ones share
// what remains; no room leaves every tab empty, never negative.
TEST(TabManager, ShrinkItemsSharesTheRoomAndStopsAtZero)
{
    // Lengths start at 40, 100 and 200 (340 in all). At 240, 40 stays and 200 remains for two
    // tabs, 100 each; at 120, 120 / 3 = 40 each; at 400 all fit; 0 and -30 give zero, not
    // negatives.
    const ShrinkCase cases[] = {
        {240, {40, 100, 100}}, {120, {40, 40, 40}}, {400, {40, 100, 200}}, {0, {0, 0, 0}}, {-30, {0, 0, 0}}};
    for (const ShrinkCase& c : cases) {
        TestManager m;
        for (int i = 0; i < 3; ++i) m.Add(L"x");
        const int lengths[] = {40, 100, 200};
        for (int i = 0; i < 3; ++i) m.GetItem(i)->m_nLength = lengths[i];
        m.paint->ShrinkItems(&m, c.available);
        EXPECT_EQ(m.Lengths(), c.expected) << "available " << c.available;
    }
}

TEST(TabManager, HeaderGeometryFollowsTheFontAndIcons)
{
    TestManager m;
    // Appearance 2 has the header margin (2, 2, 4, 0), as a later test pins, which the
    // expectations below rely on.
    m.paint->SetAppearance(2);
    m.Add(L"Text");
    m.Reposition();
    CTKTabPaintManager::CAppearanceSet* set = m.paint->GetAppearanceSet();
    HDC screen = ::GetDC(nullptr);
    // Text is measured with the paint manager's own normal font, so widths match the layout.
    HGDIOBJ old = ::SelectObject(screen, m.paint->m_fntNormal);
    SIZE space;
    ::GetTextExtentPoint32W(screen, L" ", 1, &space);
    SIZE text;
    ::GetTextExtentPoint32W(screen, L"Text", 4, &text);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    // A tab holds a line of its font and a 16-pixel icon with room around
    // it; the header adds its margin.
    const int tab = set->GetButtonHeight(&m);
    EXPECT_GT(tab, space.cy);
    EXPECT_GE(tab, 16 + 4);
    // Margin top 2 plus bottom 0, plus one tab height.
    EXPECT_EQ(set->GetHeaderHeight(&m), 2 + tab);
    EXPECT_EQ(m.GetItem(0)->GetRect().Height(), tab);
    // Caption width plus 12 pixels; the tab starts at the left margin, 2.
    EXPECT_EQ(m.GetItem(0)->m_nLength, text.cx + 12);
    EXPECT_EQ(m.GetItem(0)->GetRect().left, 2);
    // With tabs hidden the header has no height, and the page is the area deflated by 2 on every
    // side: (2, 2, 398, 198).
    m.paint->m_bShowTabs = FALSE;
    m.Reposition();
    EXPECT_EQ(set->GetHeaderHeight(&m), 0);
    EXPECT_EQ(m.GetClientRect(), CRect(2, 2, 398, 198));
}

TEST(TabManager, StateButtonRowsDoNotOverlapOtherSetsDo)
{
    // Appearance 4 stacks its rows without overlap; appearance 0 lets the two rows share 2 pixels,
    // which the expected height takes off.
    for (int appearance : {4, 0}) {
        TestManager m;
        m.area = CRect(0, 0, 160, 200);
        m.paint->SetAppearance(appearance);
        // Layout 4 is the multi-row layout: four "Caption" tabs in 160 pixels must split into two
        // rows.
        m.paint->SetLayout(4);
        for (int i = 0; i < 4; ++i) m.Add(L"Caption");
        m.Reposition();
        CTKTabPaintManager::CAppearanceSet* set = m.paint->GetAppearanceSet();
        ASSERT_EQ(m.GetRowIndexer()->GetRowCount(), 2) << appearance;
        CRect margin = set->GetHeaderMargin();
        int tab = set->GetButtonHeight(&m);
        EXPECT_EQ(set->GetHeaderHeight(&m), margin.top + margin.bottom + 2 * tab + (appearance == 4 ? 0 : -2));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(m.GetItem(i)->GetRect().IsRectEmpty(), FALSE);
    }
}

TEST(TabManager, MultiRowPutsTheSelectedRowNextToThePageUnlessOrderIsKept)
{
    for (BOOL keep : {FALSE, TRUE}) {
        TestManager m;
        m.area = CRect(0, 0, 160, 200);
        m.paint->SetLayout(4);
        // When FALSE the selected row is moved beside the page; when TRUE rows stay in order.
        m.paint->m_bMultiRowFixedSelection = keep;
        for (int i = 0; i < 4; ++i) m.Add(L"Caption");
        // Tab 3 lies in the second row before any reordering.
        m.SetCurSel(3);
        m.Reposition();
        CTKTabManagerItem* selected = m.GetItem(3);
        CTKTabManagerItem* first = m.GetItem(0);
        if (keep) {
            // Kept order: row 1 is drawn above row 0, so rows further from the page have higher
            // numbers.
            EXPECT_LT(selected->GetRect().top, first->GetRect().top);
        } else {
            EXPECT_GT(selected->GetRect().top, first->GetRect().top);
        }
        // Without keeping order the selected row becomes row 0, the one next to the page.
        EXPECT_EQ(selected->m_nItemRow, keep ? 1 : 0);
    }
}

TEST(TabManager, ArrowsShowOnlyWhenTabsOverflowAndScrollingPullsBack)
{
    TestManager m;
    m.area = CRect(0, 0, 200, 100);
    m.paint->SetAppearance(2);
    // Three short tabs fit in 200 pixels, so both arrow rects are empty.
    for (int i = 0; i < 3; ++i) m.Add(L"A");
    m.Reposition();
    CTKTabManagerNavigateButton* left = m.FindNavigateButton(0);
    CTKTabManagerNavigateButton* right = m.FindNavigateButton(1);
    EXPECT_TRUE(left->GetRect().IsRectEmpty());
    EXPECT_TRUE(right->GetRect().IsRectEmpty());
    // No Reposition follows: adding a tab lays the control out again, and now the tabs overflow.
    for (int i = 0; i < 6; ++i) m.Add(L"Long caption");
    EXPECT_EQ(left->GetRect().Size(), CSize(14, 15));
    // At offset 0 there is nothing to the left to scroll to, so only the right arrow is enabled.
    EXPECT_FALSE(left->IsEnabled());
    EXPECT_TRUE(right->IsEnabled());
    EXPECT_EQ(right->GetRect().right, 199);  // at the header end, less one pixel
    EXPECT_EQ(m.HitTestNavigateButton(left->GetRect().CenterPoint(), FALSE), nullptr);  // disabled: no hit
    // Points over a header button hit no tab.
    EXPECT_EQ(m.HitTest(right->GetRect().CenterPoint()), nullptr);
    m.Scroll(1);
    // One step scrolls the tabs 20 pixels to the left.
    EXPECT_EQ(m.GetScrollOffset(), -20);
    EXPECT_TRUE(left->IsEnabled());
    // An offset far past the end is pulled back so no empty space follows the last tab.
    m.SetScrollOffset(-10000);
    int offset = m.GetScrollOffset();
    EXPECT_GT(offset, -10000);  // pulled back: no empty space after the last tab
    while (m.GetItemCount() > 4) m.DeleteItem(m.GetItemCount() - 1);
    EXPECT_GT(m.GetScrollOffset(), offset);
    // Layouts 1 and 4 shrink or wrap tabs to fit, and neither shows the arrows.
    for (int layout : {1, 4}) {
        m.paint->SetLayout(layout);
        m.Reposition();
        EXPECT_TRUE(left->GetRect().IsRectEmpty()) << layout;
        EXPECT_TRUE(right->GetRect().IsRectEmpty()) << layout;
    }
}

TEST(TabManager, CloseButtonsFollowTheirModes)
{
    TestManager m;
    // Button 2 of the header is the close button; in its default mode it stays hidden.
    CTKTabManagerNavigateButton* close = m.FindNavigateButton(2);
    m.Add(L"a");
    m.SetCurSel(0);
    EXPECT_FALSE(m.IsNavigateButtonVisible(close));
    // Mode 1 shows it for the selected tab, unless that tab is not closable.
    close->SetMode(1);
    EXPECT_TRUE(m.IsNavigateButtonVisible(close));
    m.GetItem(0)->SetClosable(FALSE);
    EXPECT_FALSE(m.IsNavigateButtonVisible(close));
    // With mode 1 each new tab gets one close button of its own, shown only while that tab is
    // selected.
    m.SetCloseButtonMode(1);
    CTKTabManagerItem* b = m.Add(L"b");
    ASSERT_EQ(b->GetNavigateButtons().GetSize(), 1);
    EXPECT_FALSE(m.IsNavigateButtonVisible(b->GetNavigateButtons()[0]));
    m.SetCurSel(1);
    EXPECT_TRUE(m.IsNavigateButtonVisible(b->GetNavigateButtons()[0]));
}

TEST(TabManager, ChangingTheSetsKeepsAnObjectPassedAgain)
{
    TestManager m;
    m.paint->SetAppearance(2);
    CTKTabPaintManager::CAppearanceSet* set = m.paint->GetAppearanceSet();
    // Passing the current set again must keep that same object in place.
    m.paint->SetAppearanceSet(set);
    EXPECT_EQ(m.paint->GetAppearanceSet(), set);
    EXPECT_EQ(set->GetHeaderMargin(), CRect(2, 2, 4, 0));
    CTKTabPaintManager::CColorSet* colors = m.paint->GetColorSet();
    m.paint->SetColorSet(colors);
    EXPECT_EQ(m.paint->GetColorSet(), colors);
    EXPECT_EQ(colors->m_clrFrameBorder.GetColor(), GetSysColor(COLOR_BTNSHADOW));
    // A null set is ignored and the current one stays.
    m.paint->SetAppearanceSet(nullptr);
    EXPECT_EQ(m.paint->GetAppearanceSet(), set);
}

// An appearance that records what it is asked to draw.
class RecordingSet : public CTKTabPaintManager::CAppearanceSetPropertyPageFlat {
public:
    // Records the final string in place of drawing it, so the ellipsis result can be read back.
    void DrawText(CDC*, CTKTabManager*, const CString& text, LPRECT, UINT) override { drawn.push_back(text); }
    std::vector<CString> drawn;
};

TEST(TabManager, PathEllipsisKeepsBothEndsAndStaysInsideTheCaption)
{
    TestManager m;
    RecordingSet* set = new RecordingSet();
    m.paint->SetAppearanceSet(set);
    HDC screen = ::GetDC(nullptr);
    CDC dc;
    dc.Attach(screen);
    HGDIOBJ old = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    // Widths measured in the default GUI font give rects that fit exact pieces of the caption.
    int letter = dc.GetTextExtent(L"W", 1).cx, dots = dc.GetTextExtent(L"...", 3).cx;
    int ends = dc.GetTextExtent(L"ABC", 3).cx + dc.GetTextExtent(L"HIJ", 3).cx;
    // Room for "ABC", "HIJ" and the dots: expected "ABC...HIJ".
    m.paint->DrawTextPathEllipsis(&dc, &m, L"ABCDEFGHIJ", CRect(0, 0, ends + dots, 20), DT_SINGLELINE);
    // Less room than the dots alone still draws "...".
    m.paint->DrawTextPathEllipsis(&dc, &m, L"ABCDEFGHIJ", CRect(0, 0, dots - 1, 20), DT_SINGLELINE);
    // A short caption in a wide rect is drawn unchanged.
    m.paint->DrawTextPathEllipsis(&dc, &m, L"ABC", CRect(0, 0, 100 * letter, 20), DT_SINGLELINE);
    // Mnemonic markers measure narrower in parts than as a whole.
    m.paint->DrawTextPathEllipsis(&dc, &m, L"W&&W&&W&&W&&W", CRect(0, 0, 4 * letter + dots, 20), DT_SINGLELINE);
    dc.SelectObject(old);
    dc.Detach();
    ::ReleaseDC(nullptr, screen);
    // Exactly one DrawText per call.
    ASSERT_EQ(set->drawn.size(), 4u);
    EXPECT_EQ(std::wstring(set->drawn[0]), std::wstring(L"ABC...HIJ"));
    EXPECT_EQ(std::wstring(set->drawn[1]), std::wstring(L"..."));
    EXPECT_EQ(std::wstring(set->drawn[2]), std::wstring(L"ABC"));
    // The doubled-ampersand caption may come out clipped, but never longer than its 13 characters
    // plus the three dots.
    EXPECT_LE(set->drawn[3].GetLength(), 13 + 3);
}

// The control drawn into a bitmap of the manager's area.
class Rendering {
public:
    // Draws the whole control after a fresh layout into a top-down DIB the size of area, which At
    // reads pixel by pixel.
    explicit Rendering(TestManager& m) : m_dc(::CreateCompatibleDC(nullptr))
    {
        DWORD* bits = nullptr;
        m_bitmap = CreateTopDownDIB(m.area.Width(), m.area.Height(), &bits);
        m_old = ::SelectObject(m_dc, m_bitmap);
        m.Reposition();
        CDC dc;
        dc.Attach(m_dc);
        m.paint->DrawControl(&m, &dc, m.area);
        dc.Detach();
    }
    // The old bitmap is put back first, since GDI will not delete a bitmap still selected into a
    // DC.
    ~Rendering()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    COLORREF At(int x, int y) const { return ::GetPixel(m_dc, x, y); }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

// True when every channel differs by at most tolerance; with the default 2, RGB(10, 10, 10) is
// near RGB(12, 8, 10).
bool Near(COLORREF a, COLORREF b, int tolerance = 2)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

TEST(TabManager, VisioStacksTheTabsAroundThePageOfTheSelectedOne)
{
    TestManager m;
    // Appearance 8 stacks full-width tabs: those up to the selected one at the top, the rest at
    // the bottom.
    m.paint->SetAppearance(8);
    for (int i = 0; i < 4; ++i) m.Add(L"Tab");
    m.SetCurSel(1);
    m.Reposition();
    int h = m.paint->GetAppearanceSet()->GetButtonHeight(&m);
    // Tabs 0 and 1 take rows from y = 1; tabs 2 and 3 fill the last two rows up to 200; the page
    // lies between, from 1 + 2h to 200 - 2h.
    EXPECT_EQ(m.GetItem(0)->GetRect(), CRect(1, 1, 400, 1 + h));
    EXPECT_EQ(m.GetItem(1)->GetRect(), CRect(1, 1 + h, 400, 1 + 2 * h));
    EXPECT_EQ(m.GetItem(2)->GetRect(), CRect(1, 200 - 2 * h, 400, 200 - h));
    EXPECT_EQ(m.GetItem(3)->GetRect(), CRect(1, 200 - h, 400, 200));
    EXPECT_EQ(m.GetClientRect(), CRect(1, 1 + 2 * h, 399, 200 - 2 * h));
}

// Header gradients run from the outer edge: mirrored for tabs at the
// bottom; the invert option turns them back.
TEST(TabManager, BottomGradientsAreMirroredAndInvertTurnsThemBack)
{
    struct Case {
        int position;
        BOOL invert;
        bool lightOutside;
    };
    // Position 0 puts tabs at the top and 2 at the bottom; lightOutside says the header edge away
    // from the page is light.
    const Case cases[] = {{0, FALSE, true}, {2, FALSE, true}, {2, TRUE, false}, {0, TRUE, false}};
    for (const Case& c : cases) {
        TestManager m;
        // Luna colours are off, so header face colours come from the colour set rather than the
        // theme.
        m.paint->DisableLunaColors(TRUE);
        m.paint->SetAppearance(6);
        m.paint->SetColor(4);
        m.paint->SetPosition(c.position);
        m.paint->m_bInvertGradient = c.invert;
        m.Add(L"Tab");
        Rendering r(m);
        CTKTabPaintManager::CColorSet* colors = m.paint->GetColorSet();
        COLORREF light = colors->m_clrHeaderFace.clrLight, dark = colors->m_clrHeaderFace.clrDark;
        // The two ends must differ clearly, or the test could not tell the direction.
        ASSERT_FALSE(Near(light, dark, 4));
        CRect header = m.paint->GetAppearanceSet()->GetHeaderRect(m.area, &m);
        // The outer row is the header edge away from the page, the inner row one or two pixels
        // inside the page side; x = 390 is read near the right end.
        int outer = c.position == 0 ? header.top : header.bottom - 1;
        int inner = c.position == 0 ? header.bottom - 2 : header.top + 1;
        COLORREF out = r.At(390, outer), in = r.At(390, inner);
        EXPECT_TRUE(Near(out, c.lightOutside ? light : dark, 6)) << c.position << c.invert << " " << std::hex << out;
        EXPECT_TRUE(Near(in, c.lightOutside ? dark : light, 6)) << c.position << c.invert << " " << std::hex << in;
    }
}

TEST(TabManager, ItemColoursRepeatAfterEightTabs)
{
    TestManager m;
    m.area = CRect(0, 0, 900, 100);
    m.paint->SetAppearance(6);
    m.paint->SetColor(1);
    // OneNote colours fill each tab with its automatic colour, so the ninth tab repeats the first.
    m.paint->m_bOneNoteColors = TRUE;
    for (int i = 0; i < 9; ++i) m.Add(L"T");
    m.SetCurSel(4);
    Rendering r(m);
    for (int i : {0, 8, 1}) {
        CRect rc = m.GetItem(i)->GetRect();
        // Tab 8 is compared with GetAutoTabColor(0).
        EXPECT_TRUE(Near(r.At(rc.left + 2, rc.top + 2), GetAutoTabColor(i % 8))) << i;
    }
}

TEST(TabManager, ExcelInColourSetOneHasNoInnerLinesOnOtherTabs)
{
    TestManager m;
    m.paint->SetAppearance(7);
    m.paint->SetColor(1);
    CTKTabPaintManager::CColorSet* colors = m.paint->GetColorSet();
    for (int i = 3; i < 6; ++i) EXPECT_EQ(colors->m_csExcelNormal[i].GetColor(), static_cast<COLORREF>(-1)) << i;
    EXPECT_EQ(colors->m_csExcelSelected[3].GetColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(colors->m_clrFrameBorder.GetColor(), GetSysColor(COLOR_BTNTEXT));
    m.Add(L"First");
    m.Add(L"Second");
    m.SetCurSel(0);
    // Passes if drawing with the unset entries completes.
    Rendering r(m);  // draws without the unset lines
}

// Office 2003 colours under the blue visual style, unless the paint
// manager keeps to plain system colours (as the tab control window does).
TEST(TabManager, Office2003TakesTheLunaPaletteOnlyWhenAllowed)
{
    // The theme is global, so it is set blue for this test and put back to automatic at the end.
    GetColorManager()->SetLunaTheme(CTKColorManager::ThemeBlue);
    for (BOOL disabled : {FALSE, TRUE}) {
        TestManager m;
        m.paint->DisableLunaColors(disabled);
        m.paint->SetAppearance(3);
        m.paint->SetColor(4);
        m.Add(L"Tab");
        m.Add(L"Other");
        m.SetCurSel(0);
        CTKTabPaintManager::CColorSet* colors = m.paint->GetColorSet();
        COLORREF selected = colors->GetItemColor(m.GetItem(0));
        if (disabled) {
            EXPECT_EQ(selected, GetSysColor(COLOR_BTNFACE));
            EXPECT_EQ(colors->GetItemColor(m.GetItem(1)), GetSysColor(COLOR_BTNFACE));
        } else {
            // Under the blue theme the selected tab takes this palette colour instead of the
            // button face.
            EXPECT_EQ(selected, RGB(255, 194, 115));
            Rendering r(m);
            CRect rc = m.GetItem(0)->GetRect();
            // The face runs from a 30 % tint down to the colour itself.
            EXPECT_TRUE(Near(r.At(rc.right - 4, rc.bottom - 2), selected, 8));
            EXPECT_TRUE(Near(r.At(rc.right - 4, rc.top + 3), BlendColorsPercent(selected, RGB(255, 255, 255), 300), 12));
        }
    }
    GetColorManager()->SetLunaTheme(CTKColorManager::ThemeAuto);
}

TEST(TabManager, LayoutThreeGivesTheSelectedTabTheLongestCaption)
{
    TestManager m;
    // Layout 3 gives the selected tab the width of the longest caption plus 12, and every other
    // tab 24.
    m.paint->SetLayout(3);
    m.Add(L"A");
    m.Add(L"Much longer caption");
    m.Add(L"Mid");
    m.SetCurSel(0);
    m.Reposition();
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, m.paint->m_fntNormal);
    RECT calc = {0, 0, 0, 0};
    ::DrawTextW(screen, L"Much longer caption", -1, &calc, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(m.GetItem(0)->m_nLength, calc.right + 12);
    EXPECT_EQ(m.GetItem(1)->m_nLength, 24);
    EXPECT_EQ(m.GetItem(2)->m_nLength, 24);
    // Layout 2 gives all three tabs the same 70 pixels.
    m.paint->SetLayout(2);
    m.Reposition();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.GetItem(i)->m_nLength, 70);
}

TEST(TabManager, HeaderButtonsGiveTheirTooltips)
{
    TestManager m;
    m.area = CRect(0, 0, 150, 100);
    // Five long captions in 150 pixels overflow, so the scroll arrows appear.
    for (int i = 0; i < 5; ++i) m.Add(L"Long caption");
    m.Reposition();
    CTKTabManagerNavigateButton* right = m.FindNavigateButton(1);
    ASSERT_FALSE(right->GetRect().IsRectEmpty());
    TOOLINFOW info = {};
    info.cbSize = sizeof info;
    INT_PTR id = m.PerformToolHitTest(nullptr, right->GetRect().CenterPoint(), &info);
    // The tool id is 1 for the right arrow, and the text is allocated for the caller, which frees
    // it with free.
    EXPECT_EQ(id, 1);
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_EQ(std::wstring(info.lpszText), L"Scroll Right");
    free(info.lpszText);
    // With position 1 and a taller area the same button scrolls down, and its tooltip says so.
    m.paint->SetPosition(1);
    m.area = CRect(0, 0, 100, 120);
    m.Reposition();
    EXPECT_EQ(std::wstring(right->GetTooltip()), L"Scroll Down");
}

TEST(TabManager, ThePageAreaFollowsTheClientFrame)
{
    for (int frame : {0, 1, 2}) {
        TestManager m;
        m.paint->SetAppearance(2);
        // Frame 0 deflates the page by 2 on every side, frame 1 moves only its top down by 2,
        // frame 2 keeps it as is.
        m.paint->m_nClientFrame = frame;
        m.Add(L"Tab");
        m.Reposition();
        int header = m.paint->GetAppearanceSet()->GetHeaderHeight(&m);
        // The page starts one pixel above the header's end, sharing its last line.
        CRect expected(0, header - 1, 400, 200);
        if (frame == 0) expected.DeflateRect(2, 2);
        if (frame == 1) expected.top += 2;
        EXPECT_EQ(m.GetClientRect(), expected) << frame;
    }
}

// The 2007 looks paint the selected and the hot tab from the theme's
// pictures, a frame for each state; without theme pictures they draw
// nothing at all.
TEST(TabManager, PictureLooksPaintStateFramesAndNothingWithoutPictures)
{
    struct Case {
        int appearance;
        COLORREF selected, hot;
    };
    // Exact pixel colours each look's pictures give the selected and the hot tab.
    const Case cases[] = {{10, RGB(250, 250, 252), RGB(214, 228, 246)}, {11, RGB(255, 255, 255), RGB(210, 220, 240)}};
    // The pictures come from the resource INI, which must be loaded first.
    ASSERT_TRUE(GetResourceImages()->IsIniLoaded());
    for (const Case& c : cases) {
        TestManager m;
        m.paint->SetAppearance(c.appearance);
        for (LPCWSTR caption : {L"Selected", L"Hot", L"Normal"}) m.Add(caption);
        m.SetCurSel(0);
        // Setting the highlighted item directly marks tab 1 hot without mouse input.
        m.m_pHighlighted = m.GetItem(1);
        {
            Rendering r(m);
            CRect sel = m.GetItem(0)->GetRect(), hot = m.GetItem(1)->GetRect(), normal = m.GetItem(2)->GetRect();
            EXPECT_EQ(r.At(sel.left + 3, sel.top + 3), c.selected) << c.appearance;
            EXPECT_EQ(r.At(hot.left + 3, hot.top + 3), c.hot) << c.appearance;
            // A tab neither selected nor hot must not look hot.
            EXPECT_NE(r.At(normal.left + 3, normal.top + 3), c.hot) << c.appearance;
        }
        // Pointing the images at an INI that does not exist leaves the looks with no pictures.
        GetResourceImages()->SetHandle(::GetModuleHandleW(nullptr), L"NO_SUCH_INI");
        {
            Rendering r(m);
            CRect row;
            row.UnionRect(m.GetItem(0)->GetRect(), m.GetItem(2)->GetRect());
            COLORREF face = r.At(row.left, row.top);
            int other = 0;
            for (int y = row.top; y < row.bottom; ++y)
                for (int x = row.left; x < row.right; ++x) other += r.At(x, y) != face;
            EXPECT_EQ(other, 0) << c.appearance;
        }
        // A null name restores the default INI for the next case, checked by the assert that
        // follows.
        GetResourceImages()->SetHandle(::GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(GetResourceImages()->IsIniLoaded());
    }
}

}  // namespace
