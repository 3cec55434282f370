// The splitter as the user drags it: two panes side by side or stacked,
// the bar dragged by the real mouse within the layout's bounds, a press
// outside the bar starting nothing, and a drag that loses the mouse
// capture ending at once with nothing moved.
#include <gtest/gtest.h>

#include "tests/ui/UiTestSupport.h"
#include "ui/controls/DRWndSplitter.h"

#include <memory>

namespace {

using namespace uitest;

struct SplitterFixture {
    HostWindow host;
    DRWndSplitter splitter;
    CWnd first, second;

    explicit SplitterFixture(BYTE orientation)
    {
        host.CreateAt(CRect(60, 60, 560, 460));
        splitter.Create(CRect(20, 20, 420, 320), &host, orientation);
        // Pane 0 keeps its width side by side; pane 1 its height stacked.
        splitter.SetFixedPane(orientation == DRWndSplitter::SideBySide ? 0 : 1);
        first.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &host, 11);
        second.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 90), &host, 12);
    }
    POINT BarCentre() const
    {
        const CRect bar = splitter.GetBarRect();
        return ScreenPoint(splitter.m_hWnd, bar.CenterPoint().x, bar.CenterPoint().y);
    }
};

TEST(SplitterTest, PanesAreLaidOutOnlyOnceBothAreSet)
{
    SplitterFixture f(DRWndSplitter::SideBySide);
    f.splitter.SetPane(&f.first, 0);
    // Re-parented, but neither moved nor sized while pane 1 is missing.
    EXPECT_EQ(f.splitter.m_hWnd, ::GetParent(f.first.m_hWnd));
    EXPECT_EQ(CRect(0, 0, 100, 80), RectIn(f.first, f.splitter));
    EXPECT_EQ(CRect(100, 0, 105, 300), f.splitter.GetBarRect());

    f.splitter.SetPane(&f.second, 1);
    EXPECT_EQ(CRect(0, 0, 100, 300), RectIn(f.first, f.splitter));
    EXPECT_EQ(CRect(105, 0, 400, 300), RectIn(f.second, f.splitter));
    // Resizing keeps pane 0's width.
    f.splitter.MoveWindow(20, 20, 300, 200);
    EXPECT_EQ(CRect(0, 0, 100, 200), RectIn(f.first, f.splitter));
    EXPECT_EQ(CRect(105, 0, 300, 200), RectIn(f.second, f.splitter));
    EXPECT_EQ(CRect(0, 0, 300, 200), f.splitter.GetLayoutRect());
}

// Dragging past either end stops at the layout's edge, and at five pixels
// before the far edge; each orientation.
struct DragCase {
    BYTE orientation;
    int dx, dy;        // how far past the splitter the pointer goes
    CRect pane0, pane1;  // afterwards, splitter client coordinates
};

class SplitterDragTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(SplitterDragTest, TheBarStaysWithinTheLayout)
{
    const DragCase& c = GetParam();
    SplitterFixture f(c.orientation);
    f.splitter.SetPane(&f.first, 0);
    f.splitter.SetPane(&f.second, 1);
    MoveTo(f.BarCentre());
    LeftDown();
    EXPECT_TRUE(f.splitter.IsTracking());
    const POINT start = f.BarCentre();
    Glide(POINT{start.x + c.dx, start.y + c.dy});
    LeftUp(80);
    EXPECT_FALSE(f.splitter.IsTracking());
    EXPECT_EQ(c.pane0, RectIn(f.first, f.splitter));
    EXPECT_EQ(c.pane1, RectIn(f.second, f.splitter));
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, SplitterDragTest,
    ::testing::Values(DragCase{DRWndSplitter::SideBySide, -300, 0, CRect(0, 0, 0, 300), CRect(5, 0, 400, 300)},
                      DragCase{DRWndSplitter::SideBySide, 400, 0, CRect(0, 0, 395, 300), CRect(400, 0, 400, 300)},
                      DragCase{DRWndSplitter::SideBySide, 50, 0, CRect(0, 0, 150, 300), CRect(155, 0, 400, 300)},
                      DragCase{DRWndSplitter::Stacked, 0, -300, CRect(0, 0, 400, 0), CRect(0, 5, 400, 300)},
                      DragCase{DRWndSplitter::Stacked, 0, 300, CRect(0, 0, 400, 295), CRect(0, 300, 400, 300)}));

TEST(SplitterTest, APressOutsideTheBarStartsNothing)
{
    SplitterFixture f(DRWndSplitter::SideBySide);
    // A splitter whose panes leave room: its own client area beside them.
    f.splitter.SetPane(&f.first, 0);
    f.splitter.SetPane(&f.second, 1);
    f.second.ShowWindow(SW_HIDE);
    MoveTo(ScreenPoint(f.splitter.m_hWnd, 300, 150));
    LeftDown();
    EXPECT_FALSE(f.splitter.IsTracking());
    EXPECT_NE(f.splitter.m_hWnd, ::GetCapture());
    LeftUp();
    EXPECT_EQ(CRect(0, 0, 100, 300), RectIn(f.first, f.splitter));
}

TEST(SplitterTest, ADragThatLosesTheCaptureEndsAtOnceWithNothingMoved)
{
    SplitterFixture f(DRWndSplitter::SideBySide);
    f.splitter.SetPane(&f.first, 0);
    f.splitter.SetPane(&f.second, 1);
    Pump(50);
    const COLORREF barBefore = ScreenPixel(f.splitter.m_hWnd, 101, 20);
    MoveTo(f.BarCentre());
    LeftDown();
    ASSERT_TRUE(f.splitter.IsTracking());
    const POINT start = f.BarCentre();
    Glide(POINT{start.x + 60, start.y});
    EXPECT_EQ(160, f.splitter.GetTrackerRect().left);
    // Another window takes the mouse (a message box, another program).
    CWnd thief;
    thief.CreateEx(WS_EX_TOPMOST, nullptr, L"thief", WS_POPUP | WS_VISIBLE, CRect(700, 60, 760, 120), nullptr, 0);
    thief.SetCapture();
    Pump(50);
    // Ended before any further mouse message reached the splitter: the
    // outline is gone and the bar where it was.
    EXPECT_FALSE(f.splitter.IsTracking());
    EXPECT_EQ(drawtest::Hex(barBefore), drawtest::Hex(ScreenPixel(f.splitter.m_hWnd, 101, 20)));
    EXPECT_EQ(drawtest::Hex(ScreenPixel(f.splitter.m_hWnd, 300, 20)),
              drawtest::Hex(ScreenPixel(f.splitter.m_hWnd, 161, 20)));
    ::ReleaseCapture();
    LeftUp();
    EXPECT_EQ(CRect(0, 0, 100, 300), RectIn(f.first, f.splitter));
    EXPECT_EQ(CRect(105, 0, 400, 300), RectIn(f.second, f.splitter));
    thief.DestroyWindow();
}

}  // namespace
