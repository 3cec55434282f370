// Dock bars: rows of tool bars kept with null ends, a bar dropped at a point
// (below, within, on a boundary, before the first row), overlapping bars
// pushed apart, shrinkable bars shortened and the last one moved to a new
// line, full-row bars alone, bars that fill the row only when committed,
// re-attaching at the same place, removing a row's only bar, BarAt outside,
// and a tool bar that leaves its dock bar when it goes.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/DockBar.h"
#include "toolkit/commandbars/DockContext.h"
#include "toolkit/commandbars/ToolBar.h"

namespace {

using namespace commandbartest;

// A tool bar of a fixed size that shrinks to `minimum` when it may.
class FixedBar : public CTKToolBar {
public:
    int width = 100;
    int minimum = 40;
    int calls = 0;
    DWORD lastMode = 0;
    CSize CalcDockingLayout(int length, DWORD mode, int thickness) override
    {
        ++calls;
        lastMode = mode;
        int w = width;
        if (mode & LM_STRETCH) w = std::max(w, length);
        else if ((mode & LM_HIDEWRAP) && length < w) w = std::max(minimum, length);
        return CSize(w, std::max(22, thickness));
    }
};

class DockBarTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        dock->m_dwStyle = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
        ASSERT_TRUE(dock->Create(L"TKDockBar", L"", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 500, 200), &frame,
                                 0xE81B));
    }
    void TearDown() override
    {
        for (auto& bar : bars) {
            if (bar->m_pDockBar) bar->m_pDockBar->DetachBar(bar, -1);
            if (bar->m_hWnd) bar->DestroyWindow();
            bar->InternalRelease();
        }
        bars.clear();
        dock->DestroyWindow();
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }
    // A bar in the dock bar at a client rectangle, in a row by itself or
    // appended to the last row.
    FixedBar* Bar(CRect rect, int width = 100)
    {
        auto* bar = new FixedBar;
        bar->width = width;
        bars.push_back(bar);
        bar->CreateToolBar(&dock.object, FALSE);
        bar->MoveWindow(rect);
        return bar;
    }
    void SetRows(std::vector<std::vector<FixedBar*>> rows)
    {
        dock->m_arrBars.RemoveAll();
        dock->m_arrBars.Add(nullptr);
        for (auto& row : rows) {
            for (FixedBar* bar : row) {
                dock->m_arrBars.Add(bar);
                bar->m_pDockBar = &dock.object;
            }
            dock->m_arrBars.Add(nullptr);
        }
    }
    std::vector<CTKToolBar*> Elements()
    {
        std::vector<CTKToolBar*> all;
        for (INT_PTR i = 0; i < dock->GetCount(); ++i) all.push_back(dock->BarAt(i));
        return all;
    }
    CRect Placed(CTKToolBar* bar)
    {
        CRect rect;
        bar->GetWindowRect(&rect);
        dock->ScreenToClient(&rect);
        return rect;
    }
    void Commit(int length)
    {
        AFX_SIZEPARENTPARAMS layout = {};
        layout.hDWP = reinterpret_cast<HDWP>(1);
        dock->CalcLayout(length, LM_HORZ | LM_HORZDOCK, &layout);
    }

    TestFrame frame;
    struct Holder {
        CTKDockBar object;
        CTKDockBar* operator->() { return &object; }
    } dock;
    std::vector<FixedBar*> bars;
};

TEST_F(DockBarTest, InsertAtPointBelowWithinOnABoundaryAndBeforeTheFirstRow)
{
    FixedBar* a = Bar(CRect(0, 0, 100, 22));
    FixedBar* b = Bar(CRect(100, 0, 200, 22));
    FixedBar* c = Bar(CRect(0, 22, 100, 44));
    struct Case {
        const char* name;
        CPoint point;
        std::vector<int> layout;  // indexes into {a, b, c, d}, -1 a null
    } cases[] = {
        {"below the last row", {50, 60}, {-1, 0, 1, -1, 2, -1, 3, -1}},
        {"within the second row", {50, 30}, {-1, 0, 1, -1, 3, 2, -1}},
        {"within the first row", {50, 10}, {-1, 3, 0, 1, -1, 2, -1}},
        {"on the boundary", {50, 22}, {-1, 0, 1, -1, 3, -1, 2, -1}},
        {"before the first row", {50, -3}, {-1, 3, -1, 0, 1, -1, 2, -1}},
    };
    for (const Case& k : cases) {
        SetRows({{a, b}, {c}});
        FixedBar* d = Bar(CRect(0, 0, 0, 0));
        dock->InsertBarAtPoint(d, CRect(), k.point);
        FixedBar* all[] = {a, b, c, d};
        std::vector<CTKToolBar*> expected;
        for (int i : k.layout) expected.push_back(i < 0 ? nullptr : all[i]);
        EXPECT_EQ(expected, Elements()) << k.name;
    }
    EXPECT_THROW(dock->BarAt(dock->GetCount()), CInvalidArgException*);
    try {
        dock->BarAt(-1);
    } catch (CException* e) {
        e->Delete();
    }
}

TEST_F(DockBarTest, RowLayouts)
{
    FixedBar* a = Bar(CRect(0, 0, 100, 22));
    FixedBar* b = Bar(CRect(0, 0, 100, 22));
    a->m_pDockContext->m_rcDock = CRect(50, 0, 150, 22);
    b->m_pDockContext->m_rcDock = CRect(100, 0, 200, 22);
    // Overlapping remembered places: the later one is pushed right.
    SetRows({{a, b}});
    Commit(500);
    EXPECT_EQ(CRect(50, 0, 150, 22), Placed(a));
    EXPECT_EQ(CRect(150, 0, 250, 22), Placed(b));
    EXPECT_EQ(tkbpTop, b->m_pDockContext->m_nDockPosition);

    // Too long a row: shrinkable bars give up length from the right.
    a->SetFlags(0x20);
    b->SetFlags(0x20);
    Commit(150);
    EXPECT_EQ(150, Placed(b).right);
    EXPECT_EQ(Placed(a).right, Placed(b).left);
    EXPECT_EQ(0, Placed(a).top);
    EXPECT_EQ(0, Placed(b).top);
    // Not shrinkable: the last one goes to a new line.
    a->SetFlags(0, 0x20);
    b->SetFlags(0, 0x20);
    Commit(150);
    EXPECT_EQ(0, Placed(a).top);
    EXPECT_EQ(22, Placed(b).top);
    EXPECT_EQ(44, dock->CalcLayout(150, LM_HORZ | LM_HORZDOCK, nullptr).cy);

    // A bar that fills: only when committed.
    b->SetFlags(0x100000);
    a->m_pDockContext->m_rcDock = CRect(0, 0, 100, 22);
    b->m_pDockContext->m_rcDock = CRect(100, 0, 200, 22);
    dock->CalcLayout(500, LM_HORZ | LM_HORZDOCK, nullptr);
    EXPECT_FALSE(b->lastMode & LM_STRETCH);
    Commit(500);
    EXPECT_EQ(CRect(100, 0, 500, 22), Placed(b));
}

TEST_F(DockBarTest, FullRowBarsAttachingAndRemoving)
{
    FixedBar* a = Bar(CRect(0, 0, 100, 22));
    FixedBar* b = Bar(CRect(100, 0, 200, 22));
    FixedBar* full = Bar(CRect(0, 0, 100, 22));
    full->SetFlags(0x40);
    SetRows({{a, full, b}});
    dock->SeparateFullRowBars();
    EXPECT_EQ((std::vector<CTKToolBar*>{nullptr, a, nullptr, full, nullptr, b, nullptr}), Elements());

    // Removing a row's only bar removes its null too.
    EXPECT_TRUE(dock->DetachBar(full));
    EXPECT_EQ((std::vector<CTKToolBar*>{nullptr, a, nullptr, b, nullptr}), Elements());
    EXPECT_EQ(nullptr, full->m_pDockBar);
    EXPECT_FALSE(dock->DetachBar(full));
    EXPECT_FALSE(dock->DetachBar(nullptr));

    // Attaching at its own rectangle changes nothing; at a new one of the
    // same dock bar it moves there.
    CRect screen;
    a->GetWindowRect(&screen);
    dock->AttachBar(a, &screen);
    EXPECT_EQ((std::vector<CTKToolBar*>{nullptr, a, nullptr, b, nullptr}), Elements());
    CRect below = screen;
    below.OffsetRect(0, 60);
    dock->AttachBar(a, &below);
    EXPECT_EQ((std::vector<CTKToolBar*>{nullptr, b, nullptr, a, nullptr}), Elements());
    EXPECT_EQ(&dock.object, a->m_pDockBar);

    // A bar that goes leaves its dock bar: no layout reaches it.
    auto* gone = new FixedBar;
    gone->CreateToolBar(&dock.object, FALSE);
    dock->AttachBar(gone, nullptr);
    ASSERT_GE(dock->FindBarIndex(gone), 0);
    gone->DestroyWindow();
    gone->InternalRelease();
    EXPECT_EQ((std::vector<CTKToolBar*>{nullptr, b, nullptr, a, nullptr}), Elements());
    dock->CalcLayout(500, LM_HORZ | LM_HORZDOCK, nullptr);
}

}  // namespace
