/*
 * Shapes take their natural size from their own geometry: line endpoints, point-collection bounds
 * or path bounds. With Stretch set, they take the available size in each bounded dimension
 * instead. Lines and polylines add half the stroke where their geometry has no extent, so a
 * straight stroke still gets room. Point collections are parsed from text into a flat x, y list
 * with cached bounds, and stretched copies of the list map those bounds onto a target size.
 * Ellipse and line hit tests work in floating point against the rendered size or the stretched
 * endpoints.
 */
#include "toolkit/markup/MarkupShapes.h"

#include <algorithm>
#include <cmath>

#include "toolkit/markup/MarkupBrushes.h"

CTKMarkupObject* CTKMarkupPointCollection::Convert(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    CTKMarkupString* text = MarkupCast<CTKMarkupString>(value);
    // Only strings convert. A parse failure also yields nullptr, and Detach hands the filled
    // collection to the caller.
    if (!text) return nullptr;
    MarkupRef<CTKMarkupPointCollection> points(new CTKMarkupPointCollection);
    if (!MarkupParsePointList(text->GetText(), (size_t)text->GetLength(), points->points)) return nullptr;
    points->UpdateBounds();
    return points.Detach();
}

void CTKMarkupPointCollection::UpdateBounds()
{
    // The points are stored as flat x, y pairs. With fewer than two values the bounds are empty,
    // and an odd trailing value is never read.
    if (points.size() < 2) {
        bounds = {0, 0, 0, 0};
        return;
    }
    // Bounds are seeded from the first pair, so they need not include the origin.
    bounds = {points[0], points[1], points[0], points[1]};
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        bounds.left = std::min(bounds.left, points[i]);
        bounds.right = std::max(bounds.right, points[i]);
        bounds.top = std::min(bounds.top, points[i + 1]);
        bounds.bottom = std::max(bounds.bottom, points[i + 1]);
    }
}

std::vector<int32_t> CTKMarkupPointCollection::GetStretchedPoints(int32_t width, int32_t height) const
{
    std::vector<int32_t> result(points);
    // 64-bit products: (x - left) and the size both fit 32 bits.
    int64_t w = (int64_t)bounds.right - bounds.left, h = (int64_t)bounds.bottom - bounds.top;
    for (size_t i = 0; i + 1 < result.size(); i += 2) {
        // Each coordinate is mapped from the bounds onto the size, truncating. With bounds 10..30
        // and width 100, x = 20 becomes 10 × 100 / 20 = 50. An axis with zero extent keeps its
        // original coordinates.
        if (w != 0) result[i] = (int32_t)(((int64_t)points[i] - bounds.left) * width / w);
        if (h != 0) result[i + 1] = (int32_t)(((int64_t)points[i + 1] - bounds.top) * height / h);
    }
    return result;
}

// ------------------------------------------------------------------ shapes

CTKMarkupBrush* CTKMarkupShape::GetFill() { return MarkupCast<CTKMarkupBrush>(GetValue(FillProperty)); }

CTKMarkupBrush* CTKMarkupShape::GetStroke() { return MarkupCast<CTKMarkupBrush>(GetValue(StrokeProperty)); }

// Without a stroke brush the thickness is 0. With one, it falls back to 1 when unset.
int32_t CTKMarkupShape::GetStrokeThickness() { return GetStroke() ? MarkupIntValue(this, StrokeThicknessProperty, 1) : 0; }

bool CTKMarkupShape::IsStretched() { return MarkupEnumValue(this, StretchProperty, 0) != 0; }

MarkupSize CTKMarkupShape::ApplyStretch(MarkupSize size, int32_t aw, int32_t ah)
{
    if (!IsStretched()) return size;
    // Stretch replaces only the bounded dimensions. An unbounded one keeps the natural size.
    if (aw != kMarkupUnbounded) size.cx = aw;
    if (ah != kMarkupUnbounded) size.cy = ah;
    return size;
}

namespace {

// (thickness + 1) / 2 without overflow.
int32_t HalfStroke(int32_t thickness) { return (int32_t)(((int64_t)thickness + 1) / 2); }

MarkupSize SizeOfBounds(const MarkupRect& b)
{
    // Each dimension is the larger of the far edge and the extent. Bounds 5..10 give 10, measured
    // from the origin, while bounds -5..10 give 15.
    return {std::max(b.right, MarkupSaturate((int64_t)b.right - b.left)),
            std::max(b.bottom, MarkupSaturate((int64_t)b.bottom - b.top))};
}

}  // namespace

MarkupSize CTKMarkupRectangle::MeasureOverride(CTKMarkupDrawingContext*, int32_t aw, int32_t ah)
{
    // A rectangle has no natural size, so it gets area only through stretching.
    return ApplyStretch({0, 0}, aw, ah);
}

MarkupSize CTKMarkupEllipse::MeasureOverride(CTKMarkupDrawingContext*, int32_t aw, int32_t ah)
{
    return ApplyStretch({0, 0}, aw, ah);
}

CTKMarkupInputElement* CTKMarkupEllipse::HitTestCore(int32_t x, int32_t y)
{
    // Floating point: the half axes of a one-pixel ellipse are 0, which
    // no point hits.
    MarkupSize s = GetRenderSize();
    // Integer halves, so a rendered width of 1 gives a semi-axis of 0.
    double a = s.cx / 2, b = s.cy / 2;
    if (a <= 0 || b <= 0) return nullptr;
    double dx = x - a, dy = y - b;
    // Normalised ellipse equation. For a 10 × 20 ellipse, the point (5, 0) gives 0 + 1 = 1, which
    // is a hit.
    return dy * dy / (b * b) + dx * dx / (a * a) <= 1 ? this : nullptr;
}

MarkupSize CTKMarkupLine::MeasureOverride(CTKMarkupDrawingContext*, int32_t aw, int32_t ah)
{
    int32_t x1 = MarkupIntValue(this, X1Property, 0), x2 = MarkupIntValue(this, X2Property, 0);
    int32_t y1 = MarkupIntValue(this, Y1Property, 0), y2 = MarkupIntValue(this, Y2Property, 0);
    MarkupSize size = {std::max(x1, x2), std::max(y1, y2)};
    if (GetStroke()) {
        int32_t half = HalfStroke(MarkupIntValue(this, StrokeThicknessProperty, 1));
        // Half the stroke is added only on an axis where the line has no extent. A vertical line
        // at x = 10 with thickness 3 is 12 wide.
        if (x1 == x2) size.cx = MarkupSaturate((int64_t)size.cx + half);
        if (y1 == y2) size.cy = MarkupSaturate((int64_t)size.cy + half);
    }
    return ApplyStretch(size, aw, ah);
}

void CTKMarkupLine::GetLinePoints(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2)
{
    x1 = MarkupIntValue(this, X1Property, 0), x2 = MarkupIntValue(this, X2Property, 0);
    y1 = MarkupIntValue(this, Y1Property, 0), y2 = MarkupIntValue(this, Y2Property, 0);
    if (!IsStretched()) return;
    MarkupSize s = GetRenderSize();
    // With Stretch set, equal coordinates move to the centre, and unequal ones span 0..size
    // keeping their direction. For example x1 = 50, x2 = 10 at width 200 become 200 and 0.
    auto stretch = [](int32_t& a, int32_t& b, int32_t size) {
        if (a == b) {
            a = b = size / 2;
        } else if (a > b) {
            a = size, b = 0;
        } else {
            a = 0, b = size;
        }
    };
    stretch(x1, x2, s.cx);
    stretch(y1, y2, s.cy);
}

CTKMarkupInputElement* CTKMarkupLine::HitTestCore(int32_t x, int32_t y)
{
    int32_t thickness = GetStrokeThickness();
    if (thickness <= 0) return nullptr;
    int32_t x1, y1, x2, y2;
    GetLinePoints(x1, y1, x2, y2);
    double half = thickness * 0.5, px = (double)x - x1, py = (double)y - y1, dx = (double)x2 - x1,
           dy = (double)y2 - y1;
    // The endpoints' bounding box, widened by half the stroke on each side, rejects distant points
    // cheaply.
    if (px + half < std::min(dx, 0.0) || px - half > std::max(dx, 0.0)) return nullptr;
    if (py + half < std::min(dy, 0.0) || py - half > std::max(dy, 0.0)) return nullptr;
    // This compares the vertical distance from the line with half the stroke measured vertically,
    // half divided by the cosine of the slope angle. A horizontal line reduces to |py| ≤ half.
    if (dx != 0) return std::fabs(half / std::cos(std::atan(dy / dx))) >= std::fabs(dy * px / dx - py) ? this : nullptr;
    // A vertical line is hit within half the stroke of x1.
    return std::fabs(px) <= half ? this : nullptr;
}

MarkupSize CTKMarkupPolygon::MeasureOverride(CTKMarkupDrawingContext*, int32_t aw, int32_t ah)
{
    CTKMarkupPointCollection* points = MarkupCast<CTKMarkupPointCollection>(GetValue(PointsProperty));
    // Polygons measure their bounds without any stroke allowance.
    MarkupSize size = points && !points->points.empty() ? SizeOfBounds(points->GetBounds()) : MarkupSize{0, 0};
    return ApplyStretch(size, aw, ah);
}

MarkupSize CTKMarkupPolyline::MeasureOverride(CTKMarkupDrawingContext*, int32_t aw, int32_t ah)
{
    CTKMarkupPointCollection* points = MarkupCast<CTKMarkupPointCollection>(GetValue(PointsProperty));
    MarkupSize size = points && !points->points.empty() ? SizeOfBounds(points->GetBounds()) : MarkupSize{0, 0};
    if (GetStroke()) {
        int32_t half = HalfStroke(MarkupIntValue(this, StrokeThicknessProperty, 1));
        // A flat polyline gets half the stroke in its empty dimension.
        if (size.cx == 0) size.cx = half;
        if (size.cy == 0) size.cy = half;
    }
    return ApplyStretch(size, aw, ah);
}

MarkupSize CTKMarkupPath::MeasureOverride(CTKMarkupDrawingContext*, int32_t aw, int32_t ah)
{
    CTKMarkupPathGeometry* data = MarkupCast<CTKMarkupPathGeometry>(GetValue(DataProperty));
    // A path with no geometry, or an empty one, measures 0 × 0 before stretching.
    MarkupSize size = data && data->GetCount() > 0 ? SizeOfBounds(data->GetBounds()) : MarkupSize{0, 0};
    return ApplyStretch(size, aw, ah);
}
