// Scroll viewers and scroll bars: which bars exist, the scroll information
// they get, scroll commands, the wheel, and the bar's geometry and parts.
#include <gtest/gtest.h>

#include "tests/markup/MarkupTestSupport.h"
#include "toolkit/markup/MarkupPlatform.h"
#include "toolkit/markup/MarkupScrollViewer.h"

namespace {

class MarkupScroll : public ::testing::Test {
protected:
    // Registers every markup type once before any test in this suite runs, so that BuildMarkup can
    // resolve the tag names used below.
    static void SetUpTestSuite() { MarkupRegisterAllTypes(); }
};

// Builds the markup, casts its detached root to a scroll viewer, then measures and arranges it at
// w by h. The test can then read bars and scroll information at once, because both come out of
// that layout pass.
MarkupRef<CTKMarkupScrollViewer> Viewer(const std::wstring& text, int32_t w, int32_t h)
{
    BuildResult r = BuildMarkup(text);
    EXPECT_TRUE(r.root) << r.error;
    MarkupRef<CTKMarkupScrollViewer> viewer(MarkupCast<CTKMarkupScrollViewer>(r.root.Detach()));
    viewer->Measure(nullptr, w, h);
    viewer->Arrange({0, 0, w, h});
    return viewer;
}

}  // namespace

TEST_F(MarkupScroll, BarsAndScrollInformation)
{
    MarkupRef<CTKMarkupScrollViewer> v = Viewer(L"<ScrollViewer><Border Height='100'/></ScrollViewer>", 80, 60);
    CTKMarkupScrollBar* bar = v->GetScrollBar(true);
    ASSERT_TRUE(bar);
    EXPECT_FALSE(v->GetScrollBar(false));
    // Content 100 high gives a range of 0 to 99 and a page of 60, so the largest offset is 100 -
    // 60 = 40.
    EXPECT_EQ(bar->GetScrollInfo().nMax, 99);
    EXPECT_EQ(bar->GetScrollInfo().nPage, 60u);
    EXPECT_EQ(v->GetContent()->GetRenderSize().cy, 100);
    // The vertical bar takes its width out of the content's width, so the content gets 80 minus
    // system metric 2.
    EXPECT_EQ(v->GetContent()->GetRenderSize().cx, 80 - MarkupGetSystemMetric(2));
    v->Scroll(true, kMarkupBottom, 0);
    EXPECT_EQ(v->GetScrollOffset(true), 40);
    // The content is shifted up by the scroll offset, so an offset of 40 becomes a visual offset
    // of -40.
    EXPECT_EQ(v->GetContent()->GetVisualOffsetY(), -40);
    v->Scroll(true, kMarkupLineUp, 0);
    // LineUp from 40 lands on 24, which shows a line step of 16.
    EXPECT_EQ(v->GetScrollOffset(true), 24);
    v->Scroll(true, kMarkupPageUp, 0);
    // PageUp from 24 would go below zero, so it stops at 0.
    EXPECT_EQ(v->GetScrollOffset(true), 0);
    v->Scroll(true, kMarkupThumbTrack, 30);
    v->Scroll(true, kMarkupLineDown, 0);
    // ThumbTrack sets 30, and LineDown would reach 46, so it is held at the largest offset, 40.
    EXPECT_EQ(v->GetScrollOffset(true), 40);
    // The wheel moves by 48 whatever its delta, within the range.
    CTKMarkupMouseWheelEventArgs wheel;
    wheel.delta = 120;
    v->OnMouseWheel(&wheel);
    // A delta of 120 scrolls up by 48, so 40 - 48 is held at 0.
    EXPECT_EQ(v->GetScrollOffset(true), 0);
    wheel.delta = -1;
    v->OnMouseWheel(&wheel);
    // Even a delta of -1 scrolls down a full 48, so 0 + 48 is held at 40.
    EXPECT_EQ(v->GetScrollOffset(true), 40);
    EXPECT_EQ(wheel.handled, 1);

    // A shrunk content pulls the offset back at the next arrange.
    auto* content = static_cast<CTKMarkupFrameworkElement*>(v->GetContent());
    content->SetValue(CTKMarkupFrameworkElement::HeightProperty, new CTKMarkupInt(70));
    v->Measure(nullptr, 80, 60);
    v->Arrange({0, 0, 80, 60});
    // With the content now 70 high, the largest offset is 70 - 60 = 10, so the old 40 comes back
    // to 10.
    EXPECT_EQ(v->GetScrollOffset(true), 10);

    MarkupRef<CTKMarkupScrollViewer> fits =
        Viewer(L"<ScrollViewer VerticalScrollBarVisibility='Auto'><Border Height='50'/></ScrollViewer>", 80, 60);
    // With Auto, content 50 high fits the 60 viewport, so no bar is made. At 61 the content
    // overflows by one pixel and a bar appears.
    EXPECT_FALSE(fits->GetScrollBar(true));
    MarkupRef<CTKMarkupScrollViewer> over =
        Viewer(L"<ScrollViewer VerticalScrollBarVisibility='Auto'><Border Height='61'/></ScrollViewer>", 80, 60);
    EXPECT_TRUE(over->GetScrollBar(true));
    MarkupRef<CTKMarkupScrollViewer> both = Viewer(
        L"<ScrollViewer HorizontalScrollBarVisibility='Visible'><Border Width='200' Height='100'/></ScrollViewer>",
        80, 60);
    EXPECT_TRUE(both->GetScrollBar(false));
    // With both bars visible, the viewer reports four visual children.
    EXPECT_EQ(both->GetVisualChildrenCount(), 4);
    MarkupRef<CTKMarkupScrollViewer> none = Viewer(
        L"<ScrollViewer VerticalScrollBarVisibility='Disabled'><Border Height='100'/></ScrollViewer>", 80, 60);
    EXPECT_FALSE(none->GetScrollBar(true));
    EXPECT_EQ(none->GetContent()->GetDesiredSize().cy, 60);  // measured within the viewer
}

TEST_F(MarkupScroll, BarGeometryAndParts)
{
    CTKMarkupScrollBar bar;
    // Sets a range of 0 to 99, a page of 60 and a position of 20, so positions run from 0 to 100 -
    // 60 = 40.
    MarkupScrollInfo info = {sizeof info, 0, 0, 99, 60, 20, 0};
    bar.SetScrollInfo(info);
    // The bar is 17 wide and 200 long. Each end holds an arrow whose length is system metric 20.
    bar.CalcScrollBarInfo({0, 0, 17, 200});
    const CTKMarkupScrollBar::Position& p = bar.GetPosition();
    int32_t arrow = MarkupGetSystemMetric(20);
    EXPECT_EQ(p.firstArrowEnd, arrow);
    EXPECT_EQ(p.secondArrowStart, 200 - arrow);
    int32_t room = 200 - 2 * arrow;
    // The thumb's share of the track is page over range, rounded to nearest by the +50. For
    // example, a room of 160 gives (160 * 60 + 50) / 100 = 96.
    EXPECT_EQ(p.thumbLength, (room * 60 + 50) / 100);
    EXPECT_EQ(bar.HitTestScrollBar(5, 1), CTKMarkupScrollBar::kFirstArrow);
    EXPECT_EQ(bar.HitTestScrollBar(5, 199), CTKMarkupScrollBar::kSecondArrow);
    // Parts are half open: thumbStart belongs to the thumb, while thumbEnd already belongs to the
    // track after it.
    EXPECT_EQ(bar.HitTestScrollBar(5, p.thumbStart), CTKMarkupScrollBar::kThumb);
    EXPECT_EQ(bar.HitTestScrollBar(5, p.thumbStart - 1), CTKMarkupScrollBar::kTrackBefore);
    EXPECT_EQ(bar.HitTestScrollBar(5, p.thumbEnd), CTKMarkupScrollBar::kTrackAfter);
    // An x of 40 lies outside the 17-wide bar, so no part is hit and the result is 0.
    EXPECT_EQ(bar.HitTestScrollBar(40, 100), 0);
    // Pixels map onto positions clamped to 0..40. A pixel before the track gives 0, and one far
    // past it gives 40.
    EXPECT_EQ(bar.GetPositionFromPixel(-5), 0);
    EXPECT_EQ(bar.GetPositionFromPixel(1000), 40);

    // A range that fits one page is not scrollable and shows no part.
    MarkupScrollInfo fits = {sizeof fits, 0, 0, 40, 60, 0, 0};
    bar.SetScrollInfo(fits);
    bar.CalcScrollBarInfo({0, 0, 17, 200});
    EXPECT_FALSE(bar.IsScrollable());
    EXPECT_EQ(bar.HitTestScrollBar(5, 1), 0);

    CTKMarkupScrollBar::Tracking t;
    t.info = const_cast<CTKMarkupScrollBar::Position*>(&bar.GetPosition());
    // The drag rectangle grows the bar by eight bar widths on each side across it, and by twice
    // system metric 9 at each end along it. Across, that gives -136 to 153.
    ScrollBarCalcTrackDragRect(&t);
    EXPECT_EQ(t.rect.left, -8 * 17);
    EXPECT_EQ(t.rect.right, 17 + 8 * 17);
    EXPECT_EQ(t.rect.top, -2 * MarkupGetSystemMetric(9));
    EXPECT_EQ(t.rect.bottom, 200 + 2 * MarkupGetSystemMetric(9));
}
