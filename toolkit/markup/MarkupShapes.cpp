#include "toolkit/markup/MarkupShapes.h"

#include <algorithm>

CTKMarkupObject* CTKMarkupPointCollection::Convert(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    CTKMarkupString* text = MarkupCast<CTKMarkupString>(value);
    if (!text) return nullptr;
    MarkupRef<CTKMarkupPointCollection> points(new CTKMarkupPointCollection);
    if (!MarkupParsePointList(text->GetText(), (size_t)text->GetLength(), points->points)) return nullptr;
    points->UpdateBounds();
    return points.Detach();
}

void CTKMarkupPointCollection::UpdateBounds()
{
    if (points.size() < 2) {
        bounds = {0, 0, 0, 0};
        return;
    }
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
        if (w != 0) result[i] = (int32_t)(((int64_t)points[i] - bounds.left) * width / w);
        if (h != 0) result[i + 1] = (int32_t)(((int64_t)points[i + 1] - bounds.top) * height / h);
    }
    return result;
}
