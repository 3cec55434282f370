// Host stand-ins for the text metrics of runs: every character 7 pixels
// wide, lines 13 pixels high with a descent of 3, so that text layout can be
// tested without fonts.
#include "toolkit/markup/MarkupTextElements.h"

CTKMarkupRun::~CTKMarkupRun() {}

void CTKMarkupRun::GetLogFont(void*) {}

void CTKMarkupRun::PrepareFont(CTKMarkupDrawingContext*) { m_descent = 3; }

MarkupSize CTKMarkupRun::MeasureRange(CTKMarkupDrawingContext*, int32_t from, int32_t to)
{
    if (from == kEnd || to == kEnd) return {0, 0};
    return {MarkupSaturate((int64_t)(to - from) * 7), 13};
}

void CTKMarkupRun::RenderRange(CTKMarkupDrawingContext*, const MarkupRect&, int32_t, int32_t) {}
