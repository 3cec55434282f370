// Fuzz target: UTF-16 text (little-endian code units) through the path
// language, the point-list grammar and the grid-length conversion.
//
// Checks: point and type counts agree, Bezier points come in threes, the
// bounds hold every point, stretched copies stay in their box, and the
// figures grow at most linearly with the text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "toolkit/markup/MarkupGrid.h"
#include "toolkit/markup/MarkupPathGeometry.h"
#include "toolkit/markup/MarkupShapes.h"

namespace {

// Aborts if the geometry's own bounds reach outside the box, or if a point lies outside those
// bounds; an empty geometry passes without any check.
void CheckInside(const CTKMarkupPathGeometry& g, const MarkupRect& box)
{
    const MarkupRect& b = g.GetBounds();
    if (g.GetCount() == 0) return;
    if (b.left < box.left || b.top < box.top || b.right > box.right || b.bottom > box.bottom) abort();
    for (int32_t i = 0; i < g.GetCount(); ++i) {
        double x = g.GetPoints()[i].x, y = g.GetPoints()[i].y;
        if (!(x >= b.left && x <= b.right && y >= b.top && y <= b.bottom)) {
            // Saturated bounds hold only what 32 bits can hold.
            if (std::fabs(x) < 2147483520.0 && std::fabs(y) < 2147483520.0) abort();
        }
    }
}

// The point count may be at most one more than the text's code units. The first type must be a
// start. Every run of consecutive Bezier points must have a length that is a multiple of three. A
// run is checked when a start or line point ends it, and again after the last point. For example,
// types start, Bezier, Bezier, Bezier, line pass, while start, Bezier, Bezier, line aborts at the
// line.
void CheckGeometry(const CTKMarkupPathGeometry& g, size_t units)
{
    if ((size_t)g.GetCount() > units + 1) abort();
    int32_t bezierRun = 0;
    for (int32_t i = 0; i < g.GetCount(); ++i) {
        // The top bit is masked off, so only the low seven bits decide the point's kind.
        uint8_t t = g.GetTypes()[i] & 0x7F;
        if (t != kMarkupPathStart && t != kMarkupPathLine && t != kMarkupPathBezier) abort();
        if (t == kMarkupPathBezier) {
            ++bezierRun;
        } else {
            if (bezierRun % 3) abort();
            bezierRun = 0;
        }
        if (i == 0 && t != kMarkupPathStart) abort();
    }
    if (bezierRun % 3) abort();
    // The box here is the geometry's own bounds, so only the per-point test can fail.
    CheckInside(g, g.GetBounds());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MarkupRegisterAllTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each code unit is built from two bytes, low byte first; an odd trailing byte is dropped, so
    // 5 bytes give 2 units.
    std::vector<wchar_t> text(size / 2);
    for (size_t i = 0; i < text.size(); ++i) text[i] = (wchar_t)(data[2 * i] | (data[2 * i + 1] << 8));

    CTKMarkupPathGeometryBuilder builder;
    if (MarkupParsePathData(nullptr, builder, text.data(), text.size())) {
        if (builder.GetPoints().size() != builder.GetTypes().size()) abort();
        MarkupRef<CTKMarkupPathGeometry> g(builder.CreateGeometry());
        CheckGeometry(*g.Get(), text.size());
        // The sizes run from an empty box up to the largest int32 in each direction.
        const int32_t sizes[][2] = {{0, 0}, {1, 7}, {46, 45}, {800, 600}, {2147483647, 2147483647}};
        for (const auto& s : sizes) {
            MarkupRef<CTKMarkupPathGeometry> stretched(g->CreateStretched(s[0], s[1]));
            if (stretched->GetCount() != g->GetCount()) abort();
            const MarkupRect& b = g->GetBounds();
            // An axis with extent must land in 0 to the requested size. A flat axis must keep its
            // coordinate: bounds with left and right both 5 give an x range of 5 to 5.
            MarkupRect box = {b.right != b.left ? 0 : b.left, b.bottom != b.top ? 0 : b.top,
                              b.right != b.left ? s[0] : b.right, b.bottom != b.top ? s[1] : b.bottom};
            CheckInside(*stretched.Get(), box);
        }
    }

    std::vector<int32_t> points;
    if (MarkupParsePointList(text.data(), text.size(), points)) {
        if (points.size() % 2 || points.size() > text.size() + 1) abort();
        CTKMarkupPointCollection list;
        list.points = points;
        list.UpdateBounds();
        const MarkupRect& b = list.GetBounds();
        std::vector<int32_t> stretched = list.GetStretchedPoints(800, 600);
        for (size_t i = 0; i + 1 < points.size(); i += 2) {
            if (points[i] < b.left || points[i] > b.right || points[i + 1] < b.top || points[i + 1] > b.bottom)
                abort();
            // Only axes whose bounds have extent are expected to fill 0..800 and 0..600.
            if (b.right != b.left && (stretched[i] < 0 || stretched[i] > 800)) abort();
            if (b.bottom != b.top && (stretched[i + 1] < 0 || stretched[i + 1] > 600)) abort();
        }
    }

    // The terminator is appended, but the length passed to the string excludes it.
    text.push_back(0);
    MarkupRef<CTKMarkupString> value(new CTKMarkupString(text.data(), (int32_t)(text.size() - 1)));
    MarkupRef<> length(CTKMarkupGridLength::Convert(nullptr, value.Get()));
    // Only a result that casts to a grid length is checked; its value must be finite and not
    // negative.
    if (CTKMarkupGridLength* g = MarkupCast<CTKMarkupGridLength>(length.Get()))
        if (!std::isfinite(g->value) || g->value < 0) abort();
    return 0;
}
