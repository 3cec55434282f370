// Kept drawings: a drawing met again over the same pixels is copied, and
// what it copies is what drawing it again would give, also where a clip
// shows only part of it; over other pixels it is drawn again.
#include <gtest/gtest.h>

#include "tests/toolkit/DrawingSupport.h"
#include "toolkit/common/KeptDrawings.h"

namespace {

using drawtest::Canvas;

const COLORREF kRed = RGB(200, 0, 0), kBlue = RGB(0, 0, 200);

// A drawing whose top and bottom halves differ, counting its calls.
struct Halves {
    int calls = 0;
    CTKKeptDrawings::DrawFunction Function()
    {
        return [this](HDC dc, const RECT& r) {
            ++calls;
            const int middle = (r.top + r.bottom) / 2;
            CDC* target = CDC::FromHandle(dc);
            target->FillSolidRect(r.left, r.top, r.right - r.left, middle - r.top, kRed);
            target->FillSolidRect(r.left, middle, r.right - r.left, r.bottom - middle, kBlue);
        };
    }
};

// Inverts its rectangle, counting its calls: what it draws depends on the
// pixels under it.
struct Inverter {
    int calls = 0;
    CTKKeptDrawings::DrawFunction Function()
    {
        return [this](HDC dc, const RECT& r) {
            ++calls;
            ::PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT);
        };
    }
};

// Every pixel of two canvases alike; the first that differs otherwise.
std::string FirstDifference(const Canvas& a, const Canvas& b)
{
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": " + drawtest::Hex(a.Pixel(x, y)) +
                       " instead of " + drawtest::Hex(b.Pixel(x, y));
    return "";
}

TEST(KeptDrawingsTest, AClippedCopyShowsWhatDrawingWouldShow)
{
    const CRect rect(10, 8, 70, 48);
    // Clips that show the top, the bottom, the left or a middle part.
    const CRect clips[] = {{0, 0, 80, 18}, {0, 40, 80, 56}, {0, 0, 30, 56}, {20, 20, 50, 30}};
    for (int narrowest : {0, 6}) {
        for (const CRect& clip : clips) {
            SCOPED_TRACE(std::to_string(clip.left) + "," + std::to_string(clip.top) + " side " +
                         std::to_string(narrowest));
            CTKKeptDrawings kept;
            Halves halves;
            Canvas first(80, 56);
            kept.Draw(&first.dc, rect, &halves, narrowest, halves.Function());
            const int calls = halves.calls;

            Canvas copied(80, 56), drawn(80, 56);
            for (Canvas* canvas : {&copied, &drawn})
                canvas->dc.IntersectClipRect(&clip);
            kept.Draw(&copied.dc, rect, &halves, narrowest, halves.Function());
            EXPECT_EQ(calls, halves.calls) << "copied, not drawn again";
            halves.Function()(drawn.dc.GetSafeHdc(), rect);
            EXPECT_EQ("", FirstDifference(copied, drawn));
        }
    }
}

TEST(KeptDrawingsTest, ANarrowedDrawingOverUnlikePixelsIsKeptWhole)
{
    // Inverting a rectangle whose middle columns are alike, over a canvas
    // with a stripe under its middle: kept whole, then copied.
    Inverter invert;
    CTKKeptDrawings kept;
    const CRect rect(4, 4, 76, 20);
    for (int round = 0; round < 2; ++round) {
        Canvas striped(80, 24), drawn(80, 24);
        for (Canvas* canvas : {&striped, &drawn}) canvas->dc.FillSolidRect(30, 0, 3, 24, RGB(10, 200, 30));
        kept.Draw(&striped.dc, rect, &invert, 6, invert.Function());
        drawn.dc.PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), DSTINVERT);
        EXPECT_EQ("", FirstDifference(striped, drawn)) << "round " << round;
    }
    EXPECT_EQ(1, invert.calls);
}

TEST(KeptDrawingsTest, OtherPixelsUnderneathAreDrawnAgain)
{
    // Over grey the inverse is not the drawing kept over white.
    Inverter invert;
    CTKKeptDrawings kept;
    const CRect rect(4, 4, 36, 20);
    Canvas white(40, 24);
    kept.Draw(&white.dc, rect, &invert, 0, invert.Function());
    EXPECT_EQ(RGB(0, 0, 0), white.Pixel(10, 10));

    Canvas grey(40, 24, RGB(100, 110, 120));
    const CRect left(0, 0, 20, 24);
    grey->IntersectClipRect(&left);
    kept.Draw(&grey.dc, rect, &invert, 0, invert.Function());
    EXPECT_EQ(2, invert.calls);
    EXPECT_EQ(RGB(155, 145, 135), grey.Pixel(10, 10));
    EXPECT_EQ(RGB(100, 110, 120), grey.Pixel(25, 10));  // outside the clip

    // After Clear nothing kept is copied.
    kept.Clear();
    Canvas again(40, 24);
    kept.Draw(&again.dc, rect, &invert, 0, invert.Function());
    EXPECT_EQ(3, invert.calls);
    EXPECT_EQ(RGB(0, 0, 0), again.Pixel(10, 10));
}

}  // namespace
