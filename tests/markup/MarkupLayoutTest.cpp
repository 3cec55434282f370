// Layout: measure and arrange of the framework layer, panels, grid, border,
// page, image and shapes, checked by the client rectangles of tagged
// elements; hit testing; adversarial sizes.
#include <gtest/gtest.h>

#include <string>

#include "tests/markup/MarkupTestSupport.h"
#include "toolkit/markup/MarkupDecorators.h"
#include "toolkit/markup/MarkupGrid.h"
#include "toolkit/markup/MarkupPanels.h"
#include "toolkit/markup/MarkupShapes.h"

namespace {

class MarkupLayout : public ::testing::Test {
protected:
    // Registers every markup type once for the suite, before any test builds markup.
    static void SetUpTestSuite() { MarkupRegisterAllTypes(); }
};

// The element's rectangle in the root's coordinates.
MarkupRect ClientRect(CTKMarkupVisual* v)
{
    int32_t x = 0, y = 0;
    // Adds up the visual offsets of the element and of each parent, the root's own included, since
    // each offset is relative to its parent.
    for (CTKMarkupVisual* p = v; p; p = p->GetVisualParent()) x += p->GetVisualOffsetX(), y += p->GetVisualOffsetY();
    return {x, y, x + v->GetRenderSize().cx, y + v->GetRenderSize().cy};
}

std::string Describe(const MarkupRect& r)
{
    // Formats left, top, right and bottom as one comma-separated string, so a mismatch shows all
    // four.
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

MarkupRef<CTKMarkupUIElement> LayOut(const std::wstring& text, int32_t w, int32_t h)
{
    // Builds the text, keeps the root only when it is a UIElement, then measures and arranges it
    // at exactly w by h; a null reference comes back on failure, with the build error reported.
    BuildResult r = BuildMarkup(text);
    EXPECT_TRUE(r.root) << r.error;
    MarkupRef<CTKMarkupUIElement> root(MarkupCast<CTKMarkupUIElement>(r.root.Detach()));
    if (!root) return root;
    root->Measure(nullptr, w, h);
    root->Arrange({0, 0, w, h});
    return root;
}

}  // namespace

TEST_F(MarkupLayout, ClientRectangles)
{
    // Each case lays out one document and checks the rectangles of its tagged elements in root
    // coordinates; for example the UniformGrid with five children in 90 by 90 makes three by three
    // cells of 30, so the fifth child, e, lands in row 1, column 1 at 30,30,60,60.
    const struct {
        const wchar_t* text;
        // The size passed to both measure and arrange.
        int32_t w, h;
        // Pairs of a Tag value and its expected "left,top,right,bottom".
        std::vector<std::pair<const wchar_t*, const char*>> rects;
    } cases[] = {
        // Grid: pixel and star, weights, a star's maximum, Auto and a span, clamped cells.
        {L"<Grid><Grid.ColumnDefinitions><ColumnDefinition Width='100'/><ColumnDefinition Width='*'/>"
         L"</Grid.ColumnDefinitions><Border Tag='a'/><Border Tag='b' Grid.Column='1'/></Grid>",
         300, 50, {{L"a", "0,0,100,50"}, {L"b", "100,0,300,50"}}},
        {L"<Grid><Grid.ColumnDefinitions><ColumnDefinition Width='*'/><ColumnDefinition Width='2*'/>"
         L"</Grid.ColumnDefinitions><Border Tag='a'/><Border Tag='b' Grid.Column='1'/></Grid>",
         300, 50, {{L"a", "0,0,100,50"}, {L"b", "100,0,300,50"}}},
        {L"<Grid><Grid.ColumnDefinitions><ColumnDefinition Width='*' MaxWidth='50'/><ColumnDefinition Width='2*'/>"
         L"</Grid.ColumnDefinitions><Border Tag='a'/><Border Tag='b' Grid.Column='1'/></Grid>",
         300, 50, {{L"a", "0,0,50,50"}, {L"b", "50,0,250,50"}}},
        {L"<Grid><Grid.ColumnDefinitions><ColumnDefinition Width='Auto'/><ColumnDefinition Width='50'/>"
         L"</Grid.ColumnDefinitions><Border Tag='s' Grid.ColumnSpan='2' Width='120' Height='10'/>"
         L"<Border Tag='p' Grid.Column='1'/></Grid>",
         300, 50, {{L"s", "0,20,120,30"}, {L"p", "60,0,120,50"}}},
        {L"<Grid><Grid.RowDefinitions><RowDefinition Height='Auto'/><RowDefinition/></Grid.RowDefinitions>"
         L"<Border Tag='t' Height='15'/><Border Tag='r' Grid.Row='5' Grid.Column='-3'/></Grid>",
         40, 100, {{L"t", "0,0,40,15"}, {L"r", "0,15,40,100"}}},
        {L"<Grid><Border Tag='a' Width='10' Height='10' HorizontalAlignment='Left' VerticalAlignment='Top'/>"
         L"<Border Tag='b'/></Grid>",
         60, 40, {{L"a", "0,0,10,10"}, {L"b", "0,0,60,40"}}},
        // Stack panels both ways: narrower children are centred in the full width.
        {L"<StackPanel><Border Tag='a' Height='10'/><Border Tag='b' Height='20' Width='30'/></StackPanel>", 100, 100,
         {{L"a", "0,0,100,10"}, {L"b", "35,10,65,30"}}},
        {L"<StackPanel Orientation='Horizontal'><Border Tag='a' Width='10'/><Border Tag='b' Width='20' Height='30'/>"
         L"</StackPanel>",
         100, 100, {{L"a", "0,0,10,100"}, {L"b", "10,35,30,65"}}},
        // Canvas: Left over Right, Top over Bottom.
        {L"<Canvas><Border Tag='a' Canvas.Left='5' Canvas.Top='6' Width='10' Height='10'/>"
         L"<Border Tag='b' Canvas.Right='5' Canvas.Bottom='5' Width='10' Height='10'/>"
         L"<Border Tag='c' Canvas.Left='1' Canvas.Right='50' Width='10' Height='10'/></Canvas>",
         100, 100, {{L"a", "5,6,15,16"}, {L"b", "85,85,95,95"}, {L"c", "1,0,11,10"}}},
        {L"<DockPanel><Border Tag='l' DockPanel.Dock='Left' Width='10'/><Border Tag='t' DockPanel.Dock='Top' "
         L"Height='20'/><Border Tag='r' DockPanel.Dock='Right' Width='5'/><Border Tag='f'/></DockPanel>",
         100, 100, {{L"l", "0,0,10,100"}, {L"t", "10,0,100,20"}, {L"r", "95,20,100,100"}, {L"f", "10,20,95,100"}}},
        {L"<DockPanel LastChildFill='False'><Border Tag='l' Width='10'/></DockPanel>", 100, 100,
         {{L"l", "0,0,10,100"}}},
        {L"<WrapPanel Width='50' HorizontalAlignment='Left' VerticalAlignment='Top'><Border Tag='a' Width='30' "
         L"Height='10'/><Border Tag='b' Width='30' Height='5'/><Border Tag='c' Width='10' Height='5'/></WrapPanel>",
         100, 100, {{L"a", "0,0,30,10"}, {L"b", "0,10,30,15"}, {L"c", "30,10,40,15"}}},
        {L"<UniformGrid><Border Tag='a'/><Border/><Border/><Border/><Border Tag='e'/></UniformGrid>", 90, 90,
         {{L"a", "0,0,30,30"}, {L"e", "30,30,60,60"}}},
        {L"<UniformGrid Columns='3' FirstColumn='2'><Border Tag='a'/><Border Tag='b'/></UniformGrid>", 90, 90,
         {{L"a", "60,0,90,45"}, {L"b", "0,45,30,90"}}},
        {L"<UniformGrid Rows='-2' Columns='0' FirstColumn='-1'><Border Tag='a'/><Border Tag='b'/></UniformGrid>", 90,
         90, {{L"a", "0,0,45,90"}, {L"b", "45,0,90,90"}}},
        // Border: thickness and padding; a final size below them gives an empty child.
        {L"<Border BorderThickness='1' Padding='2' HorizontalAlignment='Left' VerticalAlignment='Top'>"
         L"<Border Tag='c' Width='10' Height='10'/></Border>",
         100, 100, {{L"c", "3,3,13,13"}}},
        {L"<Border BorderThickness='10' Padding='10'><Border Tag='c'/></Border>", 15, 30, {{L"c", "20,20,20,20"}}},
        // Framework layer: margin, alignment, limits.
        {L"<Page><Border Tag='a' Margin='5' HorizontalAlignment='Left' Width='10' Height='10'/></Page>", 100, 100,
         {{L"a", "5,45,15,55"}}},
        {L"<Page><Border Tag='a' Width='50' MinWidth='80' Height='5'/></Page>", 100, 100, {{L"a", "10,47,90,52"}}},
        {L"<Page><Border Tag='a' Width='50' MaxWidth='30' Height='5'/></Page>", 100, 100, {{L"a", "35,47,65,52"}}},
        {L"<Page><Border Tag='a' Width='105' Height='5'/></Page>", 100, 100, {{L"a", "0,47,105,52"}}},
        {L"<Canvas><Line Tag='l' X1='5' X2='5' Y2='10' Stroke='Red' StrokeThickness='3'/>"
         L"<Polyline Tag='p' Points='0,5 10,5' Stroke='Red'/><Polygon Tag='g' Points='0,0 10,20 20,0'/></Canvas>",
         100, 100, {{L"l", "0,0,7,10"}, {L"p", "0,0,10,5"}, {L"g", "0,0,20,20"}}},
        {L"<Grid><Rectangle Tag='r' Stretch='Fill'/><Path Tag='p' Data='M 10 10 L 30 40' HorizontalAlignment='Left' "
         L"VerticalAlignment='Top'/></Grid>",
         80, 60, {{L"r", "0,0,80,60"}, {L"p", "0,0,30,40"}}},
    };
    // Worked case: FirstColumn='2' with three columns puts a in column 2 of row 0 and wraps b to
    // row 1, column 0; two rows share 90, so cells are 45 tall, while Rows='-2', Columns='0',
    // FirstColumn='-1' give two cells side by side of 45 by 90.
    for (const auto& c : cases) {
        MarkupRef<CTKMarkupUIElement> root = LayOut(c.text, c.w, c.h);
        ASSERT_TRUE(root) << c.text;
        // Worked case for the framework layer: Width 50 under MinWidth 80 gives 80 wide, centred
        // as 10 to 90; Height 5 in 100 centres at (100 - 5) / 2 = 47.5, truncated to 47 and ending
        // at 52; a width of 105 is placed at 0 instead of -2.
        for (const auto& expected : c.rects) {
            CTKMarkupVisual* v = FindByTag(root.Get(), expected.first);
            ASSERT_TRUE(v) << c.text << " " << expected.first;
            // Worked case for the border: thickness 10 and padding 10 on each side need 40 across,
            // more than the final width of 15, so the child gets an empty rectangle at 20,20.
            EXPECT_EQ(Describe(ClientRect(v)), expected.second) << c.text << " " << expected.first;
        }
    }
}

TEST_F(MarkupLayout, MarginsLimitsAndClipping)
{
    MarkupRef<CTKMarkupUIElement> root = LayOut(L"<Canvas Margin='10' Width='200' Height='20' VerticalAlignment='Center'/>", 100, 100);
    auto* canvas = static_cast<CTKMarkupFrameworkElement*>(root.Get());
    // Width 200 and margins of 10 on each side exceed the 100 available, so the desired width is
    // clamped to 100; the height is 20 plus the 10 above and below, 40.
    EXPECT_EQ(canvas->GetDesiredSize().cx, 100);
    EXPECT_EQ(canvas->GetDesiredSize().cy, 40);
    EXPECT_TRUE(canvas->NeedsClipBounds());
    // The unclipped size keeps the element's own Width of 200, margins excluded.
    EXPECT_EQ(canvas->GetUnclippedDesiredSize().cx, 200);
    MarkupRect clip;
    ASSERT_TRUE(canvas->GetClipRect(clip));
    // The clip is the margin-reduced slot in the canvas's own coordinates: 100 - 20 = 80 wide, and
    // since the 20-tall canvas is centred in an 80-tall slot at (80 - 20) / 2 = 30, the slot spans
    // -30 to 50.
    EXPECT_EQ(Describe(clip), "0,-30,80,50");

    // Alignment offsets truncate toward zero both ways.
    int32_t x, y;
    // The expected values match halving the differences 15 - 10 = 5 and 5 - 10 = -5 to 2.5 and
    // -2.5, then truncating to 2 and -2.
    canvas->ComputeAlignmentOffset(15, 5, 10, 10, x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, -2);
}

#ifndef _WIN32
// The host has no image loader: the image's own size is given directly.
TEST_F(MarkupLayout, Images)
{
    const struct {
        const wchar_t* stretch;
        int32_t w, h;
        const char* size;
    } cases[] = {{L"Uniform", 64, 64, "64,32"},           {L"UniformToFill", 64, 64, "128,64"},
                 {L"Fill", 64, 64, "64,64"},              {L"None", 64, 64, "32,16"},
                 {L"Uniform", 2147483647, 32, "64,32"}, {L"Uniform", 2147483647, 2147483647, "32,16"}};
    // Worked cases for a 32 by 16 image: Uniform in 64 by 64 scales by 2 to 64,32; UniformToFill
    // fills the height to 128,64; None keeps 32,16; an unbounded width with height 32 is limited
    // by the height to 64,32, and unbounded both ways keeps the natural size.
    for (const auto& c : cases) {
        BuildResult r = BuildMarkup(std::wstring(L"<Image Stretch='") + c.stretch + L"'/>");
        ASSERT_TRUE(r.root) << r.error;
        auto* image = MarkupCast<CTKMarkupImage>(r.root.Get());
        image->SetImageSizeForLayout(32, 16);
        MarkupSize s = image->ComputeSize(c.w, c.h);
        // Describe fills the unused right and bottom with 0, so only the prefix holding cx,cy is
        // compared.
        EXPECT_EQ(Describe({s.cx, s.cy, 0, 0}).substr(0, strlen(c.size)), c.size) << c.stretch;
    }
}

#endif

TEST_F(MarkupLayout, HitTesting)
{
    MarkupRef<CTKMarkupUIElement> root = LayOut(
        L"<Grid><Border Tag='under' Background='Red'/><Border Tag='over' Background='Blue' Width='20' Height='20'/>"
        L"<Canvas Tag='clipped' ClipToBounds='True' Width='10' Height='10' HorizontalAlignment='Left' "
        L"VerticalAlignment='Top'><Border Tag='outside' Canvas.Left='20' Width='10' Height='10' Background='Red'/>"
        L"</Canvas><Ellipse Tag='dot' Width='1' Height='1' Fill='Red' HorizontalAlignment='Right' "
        L"VerticalAlignment='Bottom'/><Ellipse Tag='e' Width='20' Height='10' Fill='Red' HorizontalAlignment='Right' "
        L"VerticalAlignment='Top'/></Grid>",
        100, 100);
    // Answers the hit element's Tag text, or "none" when nothing is hit.
    auto tagOf = [&](int32_t x, int32_t y) {
        CTKMarkupInputElement* hit = root->InputHitTest(x, y);
        return hit ? TextOf(hit->GetValue(CTKMarkupFrameworkElement::TagProperty)) : std::wstring(L"none");
    };
    // The 20 by 20 border is centred at 40 to 60 and lies over the full-size one.
    EXPECT_EQ(tagOf(50, 50), L"over");
    EXPECT_EQ(tagOf(5, 50), L"under");
    // Outside the canvas's clip the child is not found; the border below is.
    EXPECT_EQ(tagOf(25, 5), L"under");
    // The 1 by 1 ellipse at the bottom-right corner is not the answer at 99,99.
    EXPECT_EQ(tagOf(99, 99), L"under");
    // Ellipse e spans x 80 to 100 and y 0 to 10, so a point near its centre hits it.
    EXPECT_EQ(tagOf(90, 5), L"e");
    // This point lies in the corner of e's box but outside the ellipse itself.
    EXPECT_EQ(tagOf(81, 0), L"under");
    // A point beyond the 100 by 100 root hits nothing.
    EXPECT_EQ(tagOf(200, 5), L"none");
}

TEST_F(MarkupLayout, HugeValuesSaturate)
{
    // Each document pushes sizes, margins, offsets, counts or thicknesses toward the int32 limits;
    // the test only requires the build to succeed and measure, arrange and hit test to return at
    // every size.
    const wchar_t* docs[] = {
        L"<StackPanel><Border Height='2147483646'/><Border Height='2147483646'/><Border Margin='2147483647'/>"
        L"</StackPanel>",
        L"<StackPanel Orientation='Horizontal' Margin='-2147483647'><Border Width='2147483646' "
        L"Margin='2147483647,0,2147483647,0'/><Border Width='2147483646'/></StackPanel>",
        L"<Grid><Grid.ColumnDefinitions><ColumnDefinition Width='2147483646'/><ColumnDefinition Width='99999999999999999999999'/>"
        L"<ColumnDefinition Width='99999999999*'/></Grid.ColumnDefinitions><Border Grid.ColumnSpan='3' "
        L"Width='2147483646'/><Border Grid.Column='2' MinWidth='2147483646'/></Grid>",
        L"<Canvas><Border Canvas.Left='2147483647' Canvas.Top='-2147483647' Width='2147483646' Height='5'/>"
        L"<Border Canvas.Right='-2147483647' Canvas.Bottom='2147483647' Width='2147483646'/></Canvas>",
        L"<UniformGrid Columns='2147483647' FirstColumn='2147483646' Rows='2147483647'><Border/></UniformGrid>",
        L"<UniformGrid Columns='2147483647' FirstColumn='2147483646'><Border/><Border/></UniformGrid>",
        L"<WrapPanel ItemWidth='2147483647' ItemHeight='2147483647'><Border/><Border/></WrapPanel>",
        L"<DockPanel><Border DockPanel.Dock='Right' Width='2147483646'/><Border DockPanel.Dock='Bottom' "
        L"Height='2147483646'/><Border DockPanel.Dock='Right' Width='2147483646'/></DockPanel>",
        L"<Border BorderThickness='2147483647' Padding='2147483647'><Border/></Border>",
        L"<Canvas><Line X1='2147483647' Y1='-2147483647' StrokeThickness='2147483647' Stroke='Red'/>"
        L"<Polyline Points='-2147483648,0 2147483647,0' Stroke='Red' StrokeThickness='2147483647' Stretch='Fill'/>"
        L"</Canvas>",
    };
    for (const wchar_t* doc : docs) {
        // Sizes from zero to INT32_MAX, passed as both width and height.
        for (int32_t size : {0, 1, 800, 2147483647}) {
            MarkupRef<CTKMarkupUIElement> root = LayOut(doc, size, size);
            ASSERT_TRUE(root) << doc;
            // The result is not checked; the call only has to return.
            root->InputHitTest(size / 2, size / 2);
        }
    }
}
