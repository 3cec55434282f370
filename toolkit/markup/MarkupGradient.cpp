/*
 * Turns a linear gradient brush into drawable data: the constructor copies its start and end
 * points and its stops, and ColorAt blends the colours of the two stops around a position. Missing
 * points default to (0,0) and (1,1), and a non-finite stop offset counts as 0.
 */
#include "toolkit/markup/MarkupGradient.h"

#include <algorithm>
#include <cmath>

#include "toolkit/markup/MarkupBrushes.h"

MarkupGradient::MarkupGradient(CTKMarkupLinearGradientBrush* brush)
{
    CTKMarkupPoint* s = MarkupCast<CTKMarkupPoint>(brush->GetValue(CTKMarkupLinearGradientBrush::StartPointProperty));
    CTKMarkupPoint* e = MarkupCast<CTKMarkupPoint>(brush->GetValue(CTKMarkupLinearGradientBrush::EndPointProperty));
    start = {s ? s->x : 0.0, s ? s->y : 0.0};
    end = {e ? e->x : 1.0, e ? e->y : 1.0};
    if (CTKMarkupGradientStops* list = brush->GetGradientStops()) {
        for (int i = 0; i < list->GetCount(); ++i)
            if (CTKMarkupGradientStop* stop = MarkupCast<CTKMarkupGradientStop>(list->GetItem(i))) {
                double offset = stop->GetOffset();
                stops.push_back({stop->GetColor(), std::isfinite(offset) ? offset : 0.0});
            }
    }
    // A stable sort keeps stops with equal offsets in document order; ColorAt skips the zero-width
    // intervals between them.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.offset < b.offset; });
}

uint32_t MarkupGradient::ColorAt(double p) const
{
    if (stops.empty()) return 0;
    // Written as a negated comparison so that a NaN p also yields the first colour.
    if (!(p > stops.front().offset)) return stops.front().color;
    if (p >= stops.back().offset) return stops.back().color;
    for (size_t i = 1; i < stops.size(); ++i) {
        double difference = stops[i].offset - stops[i - 1].offset;
        if (difference == 0 || stops[i].offset <= p) continue;
        // k is the weight of the earlier stop. With stops at 0 and 1 and p = 0.25, k = 0.75, so
        // each byte is 0.75 of the earlier colour plus 0.25 of the later one, then clamped and
        // truncated.
        double k = (stops[i].offset - p) / difference;
        uint32_t a = stops[i - 1].color, b = stops[i].color, result = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            double channel = k * ((a >> shift) & 0xFF) + (1 - k) * ((b >> shift) & 0xFF);
            result |= (uint32_t)std::min(255.0, std::max(0.0, channel)) << shift;
        }
        return result;
    }
    return stops.back().color;
}
