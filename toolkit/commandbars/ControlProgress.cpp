/*
 * Keeps a range and a position for a progress indicator and shows them as a command-bar control.
 * SetRange and SetPos store new values and call RedrawProgress only when something really changed,
 * and the control turns that into a repaint of its parent bar. Size, drawing and the bar height
 * come from the progress painter, reached through the paint manager, and the painter asks
 * GetFilledWidth for the filled pixels.
 */
#include "toolkit/commandbars/ControlProgress.h"

#include "toolkit/commandbars/ScrollBarPaintManager.h"
#include "toolkit/resources/PropExchange.h"
#include "toolkit/themes/PaintManager.h"

#include <algorithm>

void CTKProgressBase::SetRange(int minimum, int maximum)
{
    // The same range again causes no repaint.
    if (minimum == m_nMin && maximum == m_nMax) return;
    m_nMin = minimum;
    m_nMax = maximum;
    RedrawProgress();
}

void CTKProgressBase::SetPos(int position)
{
    // With an inverted range (minimum 10, maximum 5), a position of 7 becomes 10 and then 5, so
    // the maximum wins.
    position = std::max(position, m_nMin);
    position = std::min(position, m_nMax);
    if (position == m_nPos) return;
    m_nPos = position;
    RedrawProgress();
}

int CTKProgressBase::GetFilledWidth(int width) const
{
    if (width <= 0 || m_nMax <= m_nMin) return 0;
    // The position may lie outside a range set after it.
    long long filled = static_cast<long long>(width) * (static_cast<long long>(m_nPos) - m_nMin) /
                       (static_cast<long long>(m_nMax) - m_nMin);
    // The product is 64-bit, so width times span never overflows int. Example: width 200, range
    // 0..100, position 25 gives 200*25/100 = 50 pixels. A position of 150 left over from an older
    // range gives 300, which is cut to 200.
    return static_cast<int>(std::max(0LL, std::min<long long>(filled, width)));
}

IMPLEMENT_SERIAL(CTKControlProgress, CTKControl, VERSIONABLE_SCHEMA | 38)

CTKControlProgress::CTKControlProgress()
{
    m_nWidth = 100;
}

CTKProgressPaintManager* CTKControlProgress::GetProgressPaintManager()
{
    CTKPaintManager* pm = GetPaintManager();
    return pm ? pm->GetProgressPaintManager() : nullptr;
}

CSize CTKControlProgress::GetSize(CDC*)
{
    // A set height wins; otherwise the painter's bar height is used, and 16 when there is no
    // painter.
    if (m_nHeight > 0) return CSize(m_nWidth, m_nHeight);
    CTKProgressPaintManager* painter = GetProgressPaintManager();
    return CSize(m_nWidth, painter ? painter->m_nBarHeight : 16);
}

void CTKControlProgress::Draw(CDC* dc)
{
    if (CTKProgressPaintManager* painter = GetProgressPaintManager()) painter->DrawProgress(dc, this);
}

void CTKControlProgress::DoPropExchange(CTKPropExchange* exchange)
{
    CTKControl::DoPropExchange(exchange);
    // The values go through longs, with 0, 100 and 0 as the defaults. Loading writes the fields
    // directly, with no clamping and no repaint.
    long minimum = m_nMin, maximum = m_nMax, position = m_nPos;
    ExchangeLongDefault(exchange, L"Min", minimum, 0);
    ExchangeLongDefault(exchange, L"Max", maximum, 100);
    ExchangeLongDefault(exchange, L"Pos", position, 0);
    if (exchange->IsLoading()) {
        m_nMin = static_cast<int>(minimum);
        m_nMax = static_cast<int>(maximum);
        m_nPos = static_cast<int>(position);
    }
}

void CTKControlProgress::Copy(CTKControl* source, BOOL recursive)
{
    CTKControl::Copy(source, recursive);
    auto* other = dynamic_cast<CTKControlProgress*>(source);
    if (!other || other == this) return;
    // Copying goes through SetRange and SetPos, so the copy repaints and its position is clamped
    // to the copied range.
    SetRange(other->m_nMin, other->m_nMax);
    SetPos(other->m_nPos);
}

void CTKControlProgress::OnClick(BOOL, CPoint point)
{
    if (IsCustomizeMode()) CustomizeStartDrag(point);
}
