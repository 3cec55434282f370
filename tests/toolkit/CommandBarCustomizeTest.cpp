// Customising: where a control dragged over a bar would go (and the marker
// that shows it) in horizontal, vertical, wrapped, multi-column and empty
// bars, and what a drop does, onto another place or onto the control itself.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"

namespace {

using namespace commandbartest;

class CustomizeTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        manager->SetSite(&frame);
        bar->SetCommandBarManager(manager);
        bar->SetPaintManager(holder.pm);
        AddButtons(bar, 4);
    }
    void TearDown() override
    {
        if (bar->m_hWnd) bar->DestroyWindow();
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }
    // Controls side by side from x = 2 (23 x 22, 2 apart), or stacked.
    void Place(BOOL vertical)
    {
        for (int i = 0; i < bar->GetControlCount(); ++i)
            bar->GetControl(i)->SetRect(vertical ? CRect(2, 2 + 25 * i, 24, 25 + 25 * i)
                                                 : CRect(2 + 25 * i, 2, 25 + 25 * i, 24));
    }

    PaintManagerHolder holder;
    TestFrame frame;
    Owned<CTKCommandBarManager> manager;
    Owned<TestBar> bar;
};

TEST_F(CustomizeTest, FindInsertPositionTable)
{
    struct Case {
        const char* name;
        int position, type;
        BOOL multiColumn;
        int groupAt, rowAt;  // the control that starts a group / a row (-1 none)
        CPoint point;
        int index;
        BOOL after;
        CRect marker;
    } cases[] = {
        {"left half: before", tkbpTop, tkbtNormal, FALSE, -1, -1, {30, 10}, 1, FALSE, {27, 2, 33, 24}},
        {"right half: after, outside", tkbpTop, tkbtNormal, FALSE, -1, -1, {45, 10}, 1, TRUE, {50, 2, 56, 24}},
        {"after, the next starts a group: inside", tkbpTop, tkbtNormal, FALSE, 2, -1, {45, 10}, 1, TRUE, {44, 2, 50, 24}},
        {"after the last: inside", tkbpTop, tkbtNormal, FALSE, -1, -1, {95, 10}, 3, TRUE, {94, 2, 100, 24}},
        {"a row start takes the point below its top", tkbpTop, tkbtNormal, FALSE, -1, 3, {10, 30}, 3, FALSE, {2, 26, 8, 48}},
        {"a point above a row start ends the search", tkbpTop, tkbtNormal, FALSE, -1, 3, {10, 10}, 0, FALSE, {2, 2, 8, 24}},
        {"after, the next starts a row: inside", tkbpTop, tkbtNormal, FALSE, -1, 3, {70, 10}, 2, TRUE, {69, 2, 75, 24}},
        {"vertical: after, below", tkbpLeft, tkbtNormal, FALSE, -1, -1, {10, 40}, 1, TRUE, {2, 50, 24, 56}},
        {"vertical: after, the next starts a group", tkbpLeft, tkbtNormal, FALSE, 2, -1, {10, 40}, 1, TRUE, {2, 44, 24, 50}},
        {"vertical: before, top", tkbpLeft, tkbtNormal, FALSE, -1, -1, {10, 28}, 1, FALSE, {2, 27, 24, 33}},
        {"multi-column popup: only the column under the point", tkbpPopup, tkbtPopup, TRUE, -1, -1, {150, 10}, 2, FALSE,
         {104, 2, 204, 8}},
    };
    for (const Case& c : cases) {
        bar->SetBarPosition(c.position);
        bar->SetType(c.type);
        bar->m_bMultiColumn = c.multiColumn;
        Place(c.position == tkbpLeft || c.type == tkbtPopup);
        if (c.multiColumn)
            for (int i = 0; i < 4; ++i)
                bar->GetControl(i)->SetRect(CRect(2 + 102 * (i / 2), 2 + 22 * (i % 2), 102 + 102 * (i / 2), 24 + 22 * (i % 2)));
        if (c.rowAt >= 0) {
            bar->GetControl(c.rowAt)->SetRect(CRect(2, 26, 25, 48));
            bar->GetControl(c.rowAt)->m_bRowStart = TRUE;
        }
        if (c.groupAt >= 0) bar->GetControl(c.groupAt)->m_bBeginGroup = TRUE;
        CRect marker;
        int index = -2;
        BOOL after = -1;
        bar->FindInsertPosition(nullptr, c.point, marker, index, after);
        EXPECT_EQ(c.index, index) << c.name;
        EXPECT_EQ(c.after, after) << c.name;
        EXPECT_EQ(c.marker, marker) << c.name;
        EXPECT_EQ(c.position == tkbpLeft || c.type == tkbtPopup, bar->m_bMarkerHorizontal) << c.name;
        // Over the dragged control itself there is no marker.
        bar->FindInsertPosition(bar->GetControl(index), c.point, marker, index, after);
        EXPECT_TRUE(marker.IsRectEmpty()) << c.name;
        for (int i = 0; i < 4; ++i) bar->GetControl(i)->m_bRowStart = bar->GetControl(i)->m_bBeginGroup = FALSE;
    }
}

TEST_F(CustomizeTest, DropsInsertCopiesOrToggleTheSeparator)
{
    bar->SetBarPosition(tkbpTop);
    ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, 200, 28)));
    Place(FALSE);
    CTKControl* second = bar->GetControl(1);
    // Onto itself: right half more than 4 pixels away adds the separator,
    // left half removes it, within 4 pixels nothing changes; always 5.
    struct Self {
        CPoint point, start;
        BOOL group;
    } selfCases[] = {{{45, 10}, {38, 10}, TRUE}, {{44, 10}, {42, 12}, TRUE}, {{30, 10}, {38, 10}, FALSE},
                     {{46, 10}, {44, 14}, FALSE}};
    for (const Self& s : selfCases) {
        Place(FALSE);
        DROPEFFECT effect = DROPEFFECT_MOVE;
        bar->OnCustomizeDrop(second, effect, s.point, s.start);
        EXPECT_EQ(5u, effect);
        EXPECT_EQ(s.group, second->m_bBeginGroup) << s.point.x;
        EXPECT_EQ(4, bar->GetControlCount());
    }
    // Before a group's first control: the separator moves in front of the copy.
    Owned<TestBar> other;
    AddButtons(other, 1, 7000);
    Place(FALSE);
    bar->GetControl(2)->SetBeginGroup(TRUE);
    Place(FALSE);
    DROPEFFECT effect = DROPEFFECT_MOVE;
    bar->OnCustomizeDrop(other->GetControl(0), effect, CPoint(54, 10), CPoint(500, 500));
    ASSERT_EQ(5, bar->GetControlCount());
    EXPECT_EQ(7000, bar->GetControl(2)->m_nId);
    EXPECT_TRUE(bar->GetControl(2)->m_bBeginGroup);
    EXPECT_FALSE(bar->GetControl(3)->m_bBeginGroup);
    EXPECT_EQ(bar->GetControl(2), manager->GetDragControl());
    EXPECT_TRUE(bar->m_rcMarker.IsRectEmpty());
    manager->SetDragControl(nullptr);

    // An empty bar: the marker 2 pixels inside, the drop first.
    bar->GetControls()->RemoveAll();
    CRect marker;
    int index = 0;
    BOOL after = FALSE;
    bar->FindInsertPosition(other->GetControl(0), CPoint(50, 10), marker, index, after);
    EXPECT_EQ(-1, index);
    EXPECT_TRUE(after);
    EXPECT_EQ(CRect(2, 2, 8, 26), marker);
    EXPECT_FALSE(bar->m_bMarkerHorizontal);
    bar->OnCustomizeDrop(other->GetControl(0), effect, CPoint(50, 10), CPoint(500, 500));
    ASSERT_EQ(1, bar->GetControlCount());
    EXPECT_EQ(7000, bar->GetControl(0)->m_nId);
    manager->SetDragControl(nullptr);
}

// Dragging over shows the marker while customising; leaving clears it.
TEST_F(CustomizeTest, DragOverShowsTheMarkerAndLeaveClearsIt)
{
    bar->SetBarPosition(tkbpTop);
    ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, 200, 28)));
    Place(FALSE);
    Owned<TestBar> other;
    AddButtons(other, 1, 7000);
    EXPECT_EQ(static_cast<DROPEFFECT>(-1), bar->OnCustomizeDragEnter(other->GetControl(0), CPoint(45, 10)));
    EXPECT_EQ(CRect(50, 2, 56, 24), bar->m_rcMarker);
    bar->OnCustomizeDragLeave();
    EXPECT_TRUE(bar->m_rcMarker.IsRectEmpty());
    bar->m_bCustomizable = FALSE;
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE), bar->OnCustomizeDragOver(other->GetControl(0), CPoint(45, 10)));
    EXPECT_TRUE(bar->m_rcMarker.IsRectEmpty());
}

}  // namespace
