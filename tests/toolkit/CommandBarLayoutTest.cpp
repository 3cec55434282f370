// The layouts of a controls collection with the test paint manager's fixed
// sizes (buttons 23 x 22, separators 6, 8 in popups, borders 2): floating
// bars fitted to a width, hiding instead of wrapping, stretched and
// right-aligned controls, groups that wrap together, columns of bars docked
// at a side, the near-square first shape, large buttons that shrink, and
// popup columns.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/images/ImageHandle.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/images/GraphicBitmapPng.h"

#include <algorithm>

namespace {

using namespace commandbartest;

class LayoutTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        bar->SetPaintManager(holder.pm);
        popup->SetPaintManager(holder.pm);
    }
    void TearDown() override
    {
        bar.Forget()->InternalRelease();
        popup.Forget()->InternalRelease();
        CommandBarTest::TearDown();
    }

    // The tool-bar layout of the bar for `length` (borders included).
    CSize Layout(int length, DWORD& flags)
    {
        ScreenDC dc;
        return bar->GetControls()->CalcLayout(dc, length, flags, CRect(2, 2, 2, 2));
    }
    std::vector<int> RowStarts()
    {
        std::vector<int> starts;
        for (int i = 0; i < bar->GetControlCount(); ++i)
            if (bar->GetControl(i)->m_bRowStart) starts.push_back(i);
        return starts;
    }
    CSize PopupLayout(int height, int width)
    {
        ScreenDC dc;
        return popup->GetControls()->CalcPopupLayout(dc, height, width, CRect(2, 2, 2, 2));
    }

    PaintManagerHolder holder;
    Owned<TestBar> bar;
    Owned<TestPopupBar> popup;
};

TEST_F(LayoutTest, AFloatingBarShrinksToTheNarrowestWidthWithTheSameRows)
{
    AddButtons(bar, 10);
    DWORD flags = LM_HORZ | LM_COMMIT;
    // Room for four and a bit: three rows, four wide.
    CSize size = Layout(4 * 23 + 10 + 4, flags);
    EXPECT_EQ(CSize(4 * 23 + 4, 3 * 22 + 4), size);
    EXPECT_EQ((std::vector<int>{0, 4, 8}), RowStarts());
    EXPECT_EQ(CRect(2, 24, 25, 46), bar->GetControl(4)->GetRect());
    EXPECT_EQ(CRect(25, 46, 48, 68), bar->GetControl(9)->GetRect());
    // A height to fit: the narrowest width that is no taller.
    flags = LM_HORZ | LM_LENGTHY | LM_COMMIT;
    size = Layout(2 * 22 + 4, flags);
    EXPECT_EQ(CSize(5 * 23 + 4, 2 * 22 + 4), size);
}

TEST_F(LayoutTest, HideModeHidesUpToTheNextControlThatStartsARow)
{
    AddButtons(bar, 6);
    bar->GetControl(4)->SetFlags(tkcfWrapRow);
    DWORD flags = LM_HORZ | LM_HORZDOCK | LM_HIDEWRAP | LM_COMMIT;
    CSize size = Layout(3 * 23 + 4, flags);
    EXPECT_TRUE(flags & LM_STRETCH);
    EXPECT_EQ(CSize(3 * 23 + 4, 2 * 22 + 4), size);
    EXPECT_EQ(static_cast<DWORD>(tkhfWrap), bar->GetControl(3)->m_dwHideFlags);
    for (int i : {0, 1, 2, 4, 5}) EXPECT_EQ(0u, bar->GetControl(i)->m_dwHideFlags) << i;
    EXPECT_EQ((std::vector<int>{0, 4}), RowStarts());
    EXPECT_EQ(CRect(2, 24, 25, 46), bar->GetControl(4)->GetRect());
    EXPECT_EQ(CRect(25, 24, 48, 46), bar->GetControl(5)->GetRect());
    // Without a later row start the rest stays hidden.
    bar->GetControl(4)->SetFlags(0);
    flags = LM_HORZ | LM_HORZDOCK | LM_HIDEWRAP | LM_COMMIT;
    Layout(3 * 23 + 4, flags);
    for (int i : {3, 4, 5}) EXPECT_EQ(static_cast<DWORD>(tkhfWrap), bar->GetControl(i)->m_dwHideFlags) << i;
    // Room again: the wrap bits go.
    flags = LM_HORZ | LM_HORZDOCK | LM_HIDEWRAP | LM_COMMIT;
    Layout(400, flags);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(0u, bar->GetControl(i)->m_dwHideFlags) << i;
}

TEST_F(LayoutTest, AStretchedControlGrowsUpToTheRightAlignedOne)
{
    AddButtons(bar, 3);
    bar->GetControl(1)->SetFlags(tkcfStretched);
    bar->GetControl(2)->SetFlags(tkcfRightAlign);
    DWORD flags = LM_HORZ | LM_HORZDOCK | LM_STRETCH | LM_COMMIT;
    CSize size = Layout(204, flags);
    EXPECT_EQ(CSize(204, 26), size);
    EXPECT_EQ(CRect(2, 2, 25, 24), bar->GetControl(0)->GetRect());
    EXPECT_EQ(CRect(25, 2, 179, 24), bar->GetControl(1)->GetRect());
    EXPECT_EQ(CRect(179, 2, 202, 24), bar->GetControl(2)->GetRect());
    EXPECT_EQ(CRect(2, 2, 202, 24), bar->GetControl(1)->GetRowRect());

    // Two stretched controls share the spare length, the first taking the
    // smaller half.
    bar->GetControl(0)->SetFlags(tkcfStretched);
    flags = LM_HORZ | LM_HORZDOCK | LM_STRETCH | LM_COMMIT;
    Layout(204, flags);
    EXPECT_EQ(CRect(2, 2, 90, 24), bar->GetControl(0)->GetRect());
    EXPECT_EQ(CRect(90, 2, 179, 24), bar->GetControl(1)->GetRect());
}

TEST_F(LayoutTest, AGroupWrapsTogetherAndRowsCentreTheirControls)
{
    AddButtons(bar, 5);
    bar->GetControl(2)->SetBeginGroup(TRUE);
    bar->GetControl(3)->SetHeight(30);
    DWORD flags = LM_HORZ | LM_HORZDOCK | LM_COMMIT;
    // Room for A B | C D, not E: the row breaks at the group's start, and a
    // docked bar that wraps takes the whole length.
    CSize size = Layout(23 * 4 + 6 + 4, flags);
    EXPECT_EQ((std::vector<int>{0, 2}), RowStarts());
    EXPECT_TRUE(flags & LM_STRETCH);
    EXPECT_EQ(CSize(98 + 4, 22 + 6 + 30 + 4), size);
    // The second row is 30 high: its 22-high controls stand in its middle.
    EXPECT_EQ(CRect(2, 2 + 22 + 6 + 4, 25, 2 + 22 + 6 + 4 + 22), bar->GetControl(2)->GetRect());
    EXPECT_EQ(CRect(25, 30, 48, 60), bar->GetControl(3)->GetRect());
    EXPECT_EQ(CRect(2, 30, 100, 60), bar->GetControl(4)->GetRowRect());
}

TEST_F(LayoutTest, ABarDockedAtASideFillsColumnsFromTheRight)
{
    AddButtons(bar, 5);
    DWORD flags = LM_VERTDOCK | LM_COMMIT;
    CSize size = Layout(3 * 22 + 4, flags);
    EXPECT_EQ(CSize(2 * 23 + 4, 3 * 22 + 4), size);
    EXPECT_EQ(CRect(25, 2, 48, 24), bar->GetControl(0)->GetRect());
    EXPECT_EQ(CRect(25, 46, 48, 68), bar->GetControl(2)->GetRect());
    EXPECT_EQ(CRect(2, 2, 25, 24), bar->GetControl(3)->GetRect());
    EXPECT_EQ(CRect(2, 24, 25, 46), bar->GetControl(4)->GetRect());
}

TEST_F(LayoutTest, ANewFloatingBarTakesANearSquareShape)
{
    // Nine buttons never give a square: the search still ends, at the
    // three-by-three shape.
    AddButtons(bar, 9);
    DWORD flags = LM_HORZ | LM_POPUP | LM_COMMIT;
    CSize size = Layout(0, flags);
    EXPECT_EQ(CSize(3 * 23 + 4, 3 * 22 + 4), size);
    EXPECT_EQ((std::vector<int>{0, 3, 6}), RowStarts());
    // With a width to keep it is kept.
    flags = LM_HORZ | LM_POPUP | LM_COMMIT;
    size = Layout(5 * 23, flags);
    EXPECT_EQ(CSize(5 * 23 + 4, 2 * 22 + 4), size);
}

TEST_F(LayoutTest, LargeButtonsShrinkUntilTheyFitOrNothingIsLeft)
{
    Owned<CTKImageManager> images;
    BYTE* bits = nullptr;
    HBITMAP color = CreateDIBSection32(nullptr, 32, 32, &bits);
    memset(bits, 0x80, 32 * 32 * 4);
    HBITMAP mask = CreateBitmap(32, 32, 1, 1, nullptr);
    ICONINFO info = {TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    AddButtons(bar, 6, 3001);
    for (int id = 3001; id <= 3006; ++id) ASSERT_TRUE(images->SetIcon(IconHandle(icon), id, CSize(32, 32)));
    bar->SetImageManager(images);
    bar->SetFlags(tkbfLargeButtons);

    // Large 42 x 66, icon and caption 60 x 22 (three to a column), icon 23 x 22.
    // The bar that had to shrink takes the whole length.
    struct Case {
        int length;
        DWORD extra;
        int styles[6];
        int used;  // the far edge of the last column
        int width;
    } cases[] = {
        {300, 0, {4, 4, 4, 4, 4, 4}, 252, 252},
        {250, 0, {4, 4, 4, 3, 3, 3}, 186, 250},
        {150, 0, {3, 3, 3, 3, 3, 3}, 120, 150},
        {100, 0, {3, 3, 3, 2, 2, 2}, 83, 100},
        {50, 0, {2, 2, 2, 2, 2, 2}, 46, 50},
        {40, 0, {2, 2, 2, 2, 2, 2}, 46, 46},            // nothing left to shrink
        {40, LM_HIDEWRAP, {2, 2, 2, 2, 2, 2}, 23, 40},  // the rest hidden
    };
    for (const Case& c : cases) {
        DWORD flags = LM_HORZ | LM_HORZDOCK | LM_COMMIT | c.extra;
        CSize size = Layout(c.length + 4, flags);
        int used = 0;
        for (int i = 0; i < 6; ++i)
            if (bar->GetControl(i)->IsVisible()) used = std::max(used, static_cast<int>(bar->GetControl(i)->GetRect().right));
        EXPECT_EQ(c.used + 2, used) << c.length;
        EXPECT_EQ(c.width + 4, size.cx) << c.length;
        EXPECT_EQ(66 + 4, size.cy) << c.length;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(c.styles[i], bar->GetControl(i)->m_nStyle) << c.length << " #" << i;
        EXPECT_EQ(c.length < 252, (flags & LM_STRETCH) != 0) << c.length;
    }
    for (int i : {3, 4, 5}) EXPECT_EQ(static_cast<DWORD>(tkhfWrap), bar->GetControl(i)->m_dwHideFlags);
    // An icon-and-caption column: the first of three starts it.
    DWORD flags = LM_HORZ | LM_HORZDOCK | LM_COMMIT;
    Layout(250 + 4, flags);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), RowStarts());
    EXPECT_EQ(CRect(128, 2 + 44, 188, 2 + 66), bar->GetControl(5)->GetRect());

    bar->SetImageManager(nullptr);
    DestroyIcon(icon);
    DeleteObject(color);
    DeleteObject(mask);
}

TEST_F(LayoutTest, PopupItemsFormColumns)
{
    AddButtons(popup, 4);
    // A requested width sets the last column's width less the borders.
    CSize size = PopupLayout(0, 150);
    EXPECT_EQ(CSize(150, 4 * 20 + 4), size);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(146, popup->GetControl(i)->GetRect().Width()) << i;
    EXPECT_FALSE(popup->m_bMultiLine);

    // A wrap flag starts a column; a group start in a column leaves room
    // for its separator, one at a column start a gap before the column.
    popup->GetControl(1)->SetBeginGroup(TRUE);
    popup->GetControl(2)->SetFlags(tkcfWrapRow);
    popup->GetControl(2)->SetBeginGroup(TRUE);
    size = PopupLayout(0, 0);
    EXPECT_TRUE(popup->m_bMultiLine);
    EXPECT_EQ(CRect(2, 2 + 20 + 8, 102, 50), popup->GetControl(1)->GetRect());
    EXPECT_EQ(CRect(110, 2, 210, 22), popup->GetControl(2)->GetRect());
    EXPECT_TRUE(popup->GetControl(2)->m_bRowStart);
    EXPECT_EQ(CSize(208 + 4, 48 + 4), size);
    EXPECT_EQ(CRect(110, 2, 210, 50), popup->GetControl(3)->GetRowRect());

    // Too tall for the height: a new column.
    for (int i = 0; i < 4; ++i) {
        popup->GetControl(i)->SetFlags(0);
        popup->GetControl(i)->SetBeginGroup(FALSE);
    }
    size = PopupLayout(50, 0);
    EXPECT_EQ(CRect(102, 2, 202, 22), popup->GetControl(2)->GetRect());
    EXPECT_EQ(CSize(200 + 4, 40 + 4), size);
    // Empty: 24 x 22 inside the borders.
    Owned<TestPopupBar> empty;
    empty->SetPaintManager(holder.pm);
    ScreenDC dc;
    EXPECT_EQ(CSize(28, 26), empty->GetControls()->CalcPopupLayout(dc, 0, 0, CRect(2, 2, 2, 2)));
}

TEST_F(LayoutTest, APopupItemIsAtMostAThirdOfItsMonitorsWidth)
{
    AddButtons(popup, 2);
    popup->GetControl(0)->SetWidth(600);
    // A monitor left of the primary one has negative coordinates.
    for (CRect work : {CRect(0, 0, 1280, 1024), CRect(-1280, 0, 0, 1024), CRect(1280, 0, 2560, 1024)}) {
        popup->workArea = work;
        PopupLayout(0, 0);
        EXPECT_EQ(426, popup->GetControl(0)->GetRect().Width()) << work.left;
        EXPECT_EQ(426, popup->GetControl(1)->GetRect().Width()) << work.left;
    }
    popup->m_bUnlimitedItemWidth = TRUE;
    PopupLayout(0, 0);
    EXPECT_EQ(600, popup->GetControl(0)->GetRect().Width());
}

}  // namespace
