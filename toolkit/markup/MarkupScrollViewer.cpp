#include "toolkit/markup/MarkupScrollViewer.h"

#include <algorithm>

#include "toolkit/markup/MarkupPlatform.h"

namespace {

// Indexes passed to MarkupGetSystemMetric: by their use here, the bar thickness for each
// orientation and the arrow length along each axis.
enum { kCxVScroll = 2, kCyHScroll = 3, kCyVScroll = 20, kCxHScroll = 21 };

// a x b / c in 64 bits, rounded as the system's MulDiv, 0 for c = 0 (the
// system answers -1 there; no caller divides by zero).
int32_t MulDiv64(int64_t a, int64_t b, int64_t c)
{
    if (c == 0) return 0;
    int64_t p = a * b;
    // Rounds half away from zero. For example 7 × 3 / 2 gives (21 + 1) / 2 = 11, and -7 × 3 / 2
    // gives (-21 - 1) / 2 = -11.
    int64_t q = (p >= 0) == (c > 0) ? (p + (c > 0 ? c : -c) / 2) / c : (p - (c > 0 ? c : -c) / 2) / c;
    return MarkupSaturate(q);
}

}  // namespace

// ------------------------------------------------------------------ viewer

CTKMarkupScrollViewer::CTKMarkupScrollViewer() { SetValue(ClipToBoundsProperty, CTKMarkupBool::CreateTrueValue()); }

// The bars and the gripper are detached from this viewer before their references are dropped.
CTKMarkupScrollViewer::~CTKMarkupScrollViewer()
{
    ReleaseBar(m_vertical);
    ReleaseBar(m_horizontal);
    if (m_gripper) {
        m_gripper->ClearParentIf(this);
        m_gripper->Release();
    }
}

int CTKMarkupScrollViewer::GetVisualChildrenCount()
{
    // Counts in the same order GetVisualChild uses: content, vertical bar, horizontal bar,
    // gripper.
    return (GetContent() ? 1 : 0) + (m_vertical ? 1 : 0) + (m_horizontal ? 1 : 0) + (m_gripper ? 1 : 0);
}

CTKMarkupVisual* CTKMarkupScrollViewer::GetVisualChild(int index)
{
    CTKMarkupVisual* children[4];
    int n = 0;
    if (CTKMarkupUIElement* content = GetContent()) children[n++] = content;
    if (m_vertical) children[n++] = m_vertical;
    if (m_horizontal) children[n++] = m_horizontal;
    if (m_gripper) children[n++] = m_gripper;
    // Any index outside the children that exist gives nullptr.
    return index >= 0 && index < n ? children[index] : nullptr;
}

CTKMarkupScrollBar* CTKMarkupScrollViewer::CreateScrollBar(bool vertical)
{
    CTKMarkupScrollBar* bar =
        static_cast<CTKMarkupScrollBar*>(MarkupCreateObjectForContext(GetContext(), &CTKMarkupScrollBar::type));
    bar->SetOrientation(vertical);
    bar->SetParent(this);
    return bar;
}

// Takes the member by reference so it is nulled after release. A null bar is left alone.
void CTKMarkupScrollViewer::ReleaseBar(CTKMarkupScrollBar*& bar)
{
    if (!bar) return;
    bar->ClearParentIf(this);
    bar->Release();
    bar = nullptr;
}

MarkupSize CTKMarkupScrollViewer::MeasureOverride(CTKMarkupDrawingContext* dc, int32_t aw, int32_t ah)
{
    CTKMarkupUIElement* content = GetContent();
    if (!content) return {0, 0};
    // kVisible and kDisabled are the fallbacks when the properties give no value. A disabled
    // horizontal bar bounds the content width to aw, and any other setting leaves it unbounded.
    int32_t v = MarkupEnumValue(this, VerticalScrollBarVisibilityProperty, kVisible);
    int32_t h = MarkupEnumValue(this, HorizontalScrollBarVisibilityProperty, kDisabled);
    int32_t cw = h != kDisabled ? kMarkupUnbounded : aw, ch = ah, bw = 0, bh = 0;
    if (v == kAuto) {
        content->Measure(dc, cw, kMarkupUnbounded);
        // Auto measures with unbounded height and shows the bar only when the content is taller
        // than ah. The value -1 marks an auto bar that is not needed, which still lets the content
        // height go unbounded below, while kDisabled bounds it to ah.
        v = content->GetDesiredSize().cy > ah ? kVisible : -1;
    }
    if (v == kVisible) {
        if (!m_vertical) m_vertical = CreateScrollBar(true);
        m_vertical->Measure(dc, aw, ah);
        bw = m_vertical->GetDesiredSize().cx;
        // A shown vertical bar takes its thickness out of a bounded width and frees the height,
        // since the content can now scroll.
        if (cw != kMarkupUnbounded) cw = std::max(0, cw - bw);
        ch = kMarkupUnbounded;
    } else {
        if (v == -1) ch = kMarkupUnbounded;
        ReleaseBar(m_vertical);
        // Removing a bar resets its offset, so content that no longer scrolls is shown from its
        // start.
        m_verticalOffset = 0;
    }
    if (h == kAuto) {
        content->Measure(dc, cw, ch);
        // The width is compared against the space left beside any vertical bar. The vertical
        // decision above is not revisited after the horizontal bar appears.
        h = content->GetDesiredSize().cx > (int64_t)aw - bw ? kVisible : kDisabled;
    }
    if (h == kVisible) {
        if (!m_horizontal) m_horizontal = CreateScrollBar(false);
        m_horizontal->Measure(dc, aw, ah);
        bh = m_horizontal->GetDesiredSize().cy;
        if (ch != kMarkupUnbounded) ch = std::max(0, ch - bh);
    } else {
        ReleaseBar(m_horizontal);
        m_horizontalOffset = 0;
    }
    // The gripper exists only while both bars do and is created or released here to match.
    if (m_vertical && m_horizontal) {
        if (!m_gripper) {
            m_gripper = static_cast<CTKMarkupScrollBarGripper*>(
                MarkupCreateObjectForContext(GetContext(), &CTKMarkupScrollBarGripper::type));
            m_gripper->SetParent(this);
        }
    } else if (m_gripper) {
        m_gripper->ClearParentIf(this);
        m_gripper->Release();
        m_gripper = nullptr;
    }
    content->Measure(dc, cw, ch);
    MarkupSize s = content->GetDesiredSize();
    // The desired size is bar thickness plus content, capped at the available size and added in 64
    // bits so it cannot overflow.
    return {(int32_t)std::min<int64_t>(aw, (int64_t)bw + s.cx), (int32_t)std::min<int64_t>(ah, (int64_t)bh + s.cy)};
}

MarkupSize CTKMarkupScrollViewer::ArrangeOverride(int32_t w, int32_t h)
{
    CTKMarkupUIElement* content = GetContent();
    if (!content) return {w, h};
    int32_t bw = m_vertical ? m_vertical->GetDesiredSize().cx : 0;
    int32_t bh = m_horizontal ? m_horizontal->GetDesiredSize().cy : 0;
    // Viewport size: the arranged size less each bar's thickness.
    int32_t vw = MarkupSaturate((int64_t)w - bw), vh = MarkupSaturate((int64_t)h - bh);
    MarkupSize s = content->GetDesiredSize();
    if (m_vertical) {
        // Clamps an offset that now overshoots the content. With content height 300, viewport 200
        // and offset 150, 300 < 350, so the offset drops to 100.
        if (m_verticalOffset > 0 && s.cy < (int64_t)vh + m_verticalOffset)
            m_verticalOffset = MarkupSaturate(std::max<int64_t>(0, (int64_t)s.cy - vh));
        // Scroll record: minimum 0, maximum content height minus 1, page equal to the viewport
        // height, position equal to the offset.
        MarkupScrollInfo info = {sizeof info, 0, 0, MarkupSaturate((int64_t)s.cy - 1), (uint32_t)std::max(vh, 0),
                                 m_verticalOffset, 0};
        m_vertical->SetScrollInfo(info);
        // The vertical bar runs down the right edge only as far as the viewport height, leaving
        // the corner to the gripper.
        m_vertical->Arrange({MarkupSaturate((int64_t)w - bw), 0, w, vh});
    }
    if (m_horizontal) {
        if (m_horizontalOffset > 0 && s.cx < (int64_t)vw + m_horizontalOffset)
            m_horizontalOffset = MarkupSaturate(std::max<int64_t>(0, (int64_t)s.cx - vw));
        MarkupScrollInfo info = {sizeof info, 0, 0, MarkupSaturate((int64_t)s.cx - 1), (uint32_t)std::max(vw, 0),
                                 m_horizontalOffset, 0};
        m_horizontal->SetScrollInfo(info);
        m_horizontal->Arrange({0, MarkupSaturate((int64_t)h - bh), vw, h});
    }
    if (m_gripper) m_gripper->Arrange({MarkupSaturate((int64_t)w - bw), MarkupSaturate((int64_t)h - bh), w, h});
    int64_t x = -(int64_t)m_horizontalOffset, y = -(int64_t)m_verticalOffset;
    // Content sits at the negated offsets and is never arranged smaller than the viewport.
    content->Arrange({MarkupSaturate(x), MarkupSaturate(y), MarkupSaturate(x + std::max(vw, s.cx)),
                      MarkupSaturate(y + std::max(vh, s.cy))});
    return {w, h};
}

int32_t CTKMarkupScrollViewer::MaxOffset(bool vertical) const
{
    CTKMarkupScrollBar* bar = GetScrollBar(vertical);
    if (!bar) return 0;
    MarkupScrollInfo info = bar->GetScrollInfo();
    int64_t g = info.nPage;
    // The largest position leaves a full page visible. For nMax 299 and page 200 it is 299 - 199 =
    // 100. A page of 0 or 1 allows nMax itself.
    return MarkupSaturate(std::max<int64_t>(0, (int64_t)info.nMax - (g >= 2 ? g - 1 : 0)));
}

void CTKMarkupScrollViewer::Scroll(bool vertical, int32_t command, int32_t position)
{
    CTKMarkupScrollBar* bar = GetScrollBar(vertical);
    if (!bar) return;
    MarkupScrollInfo info = bar->GetScrollInfo();
    // Line steps are 16 pixels and page steps one page. Thumb commands use the given position, and
    // any other command, such as EndScroll, keeps the position, which SetScrollOffset then
    // ignores.
    int64_t p = info.nPos, g = info.nPage, m = MaxOffset(vertical), next = p;
    switch (command) {
    case kMarkupLineUp: next = std::max<int64_t>(0, p - 16); break;
    case kMarkupLineDown: next = std::min(p + 16, m); break;
    case kMarkupPageUp: next = std::max<int64_t>(0, p - g); break;
    case kMarkupPageDown: next = std::min(p + g, m); break;
    case kMarkupThumbPosition:
    case kMarkupThumbTrack: next = position; break;
    case kMarkupTop: next = 0; break;
    case kMarkupBottom: next = m; break;
    default: break;
    }
    SetScrollOffset(vertical, MarkupSaturate(next));
}

void CTKMarkupScrollViewer::SetScrollOffset(bool vertical, int32_t offset)
{
    // The upper clamp reads the bar's scroll info, which ArrangeOverride refreshes. It is skipped
    // before the first arrange or while an arrange is pending, and ArrangeOverride clamps in its
    // place.
    if (!m_neverArranged && !m_arrangeDirty) offset = std::min(offset, MaxOffset(vertical));
    offset = std::max(offset, 0);
    int32_t& current = vertical ? m_verticalOffset : m_horizontalOffset;
    // An unchanged offset does not invalidate arrange.
    if (offset == current) return;
    current = offset;
    InvalidateArrange();
}

void CTKMarkupScrollViewer::OnMouseWheel(CTKMarkupMouseWheelEventArgs* args)
{
    // Each wheel event moves 48 pixels regardless of the delta's size: a negative delta scrolls
    // down, anything else up. The sum is formed in 64 bits before saturation.
    int64_t step = args && args->delta < 0 ? 48 : -48;
    SetScrollOffset(true, MarkupSaturate(m_verticalOffset + step));
    if (args) args->handled = 1;
}

// ------------------------------------------------------------------ bar

CTKMarkupScrollBar::CTKMarkupScrollBar() { m_info.vertical = 1; }

CTKMarkupScrollBar::~CTKMarkupScrollBar() { delete m_tracking; }

MarkupSize CTKMarkupScrollBar::MeasureOverride(CTKMarkupDrawingContext*, int32_t, int32_t)
{
    // Only the thickness comes from the system. Zero along the axis leaves the length to the
    // viewer's arrange rectangle.
    return IsVertical() ? MarkupSize{MarkupGetSystemMetric(kCxVScroll), 0}
                        : MarkupSize{0, MarkupGetSystemMetric(kCyHScroll)};
}

MarkupSize CTKMarkupScrollBar::ArrangeOverride(int32_t w, int32_t h)
{
    // Geometry is computed in the bar's own coordinates, origin at 0, 0.
    CalcScrollBarInfo({0, 0, w, h});
    return {w, h};
}

void CTKMarkupScrollBar::SetScrollInfo(const MarkupScrollInfo& info)
{
    // Only maximum, page and position are compared, so a record differing only in other fields is
    // ignored.
    if (info.nMax == m_scrollInfo.nMax && info.nPage == m_scrollInfo.nPage && info.nPos == m_scrollInfo.nPos) return;
    m_scrollInfo = info;
    m_arrangeDirty = true;
}

bool CTKMarkupScrollBar::IsScrollable() const
{
    // Scrollable when maximum minus page minus minimum lies in 0..2147483646. For example max 299,
    // page 200, min 0 gives 99, which is scrollable, while a page of 300 gives -1, which is not.
    int64_t span = (int64_t)m_info.maximum - m_info.page - m_info.minimum;
    return span >= 0 && span <= 2147483646;
}

void CTKMarkupScrollBar::SendScroll(int32_t command, int32_t position)
{
    // Scroll commands reach the viewer only when the bar's parent is one. Otherwise they are
    // dropped.
    if (CTKMarkupScrollViewer* viewer = MarkupCast<CTKMarkupScrollViewer>(GetParent()))
        viewer->Scroll(m_info.vertical != 0, command, position);
}

void CTKMarkupScrollBar::CalcScrollBarInfo(const MarkupRect& r)
{
    Position& p = m_info;
    bool vertical = p.vertical != 0;
    p.bar = r;
    p.barStart = vertical ? r.top : r.left;
    p.barEnd = vertical ? r.bottom : r.right;
    p.crossStart = vertical ? r.left : r.top;
    p.crossEnd = vertical ? r.right : r.bottom;
    int32_t system = MarkupGetSystemMetric(vertical ? kCyVScroll : kCxHScroll);
    int64_t arrow = system;
    p.thumbLength = system;
    p.minimum = m_scrollInfo.nMin;
    p.maximum = m_scrollInfo.nMax;
    p.page = (int32_t)std::min<uint32_t>(m_scrollInfo.nPage, INT32_MAX);
    p.position = m_scrollInfo.nPos;
    int64_t length = (int64_t)p.barEnd - p.barStart;
    // Each arrow is at most half the bar, so the two never overlap.
    arrow = std::min<int64_t>(arrow, length / 2);
    p.firstArrowEnd = MarkupSaturate(p.barStart + arrow);
    p.secondArrowStart = MarkupSaturate(p.barEnd - arrow);
    int64_t range = (int64_t)p.maximum - p.minimum + 1;
    // The thumb is scaled to page over range, but is never shorter than 16 or half the system
    // arrow length. Example: bar length 200 with arrows of 20 leaves 160; page 200 over range 300
    // gives 107. Without a page or a range it stays at the arrow length.
    if (p.page != 0 && range != 0)
        p.thumbLength = std::max(MulDiv64(length - 2 * arrow, p.page, range), std::max(16, system / 2));
    p.trackStart = p.firstArrowEnd;
    // The track length is the distance the thumb can travel: 160 - 107 = 53 in the example.
    p.trackLength = MarkupSaturate(length - 2 * arrow - p.thumbLength);
    int64_t pages = p.page ? p.page : 1;
    // When one page covers the whole range, the thumb sits at the track start, which also keeps
    // the divisor below from being zero.
    if (range == pages)
        p.thumbStart = p.trackStart;
    else
        p.thumbStart = MarkupSaturate(p.trackStart + (int64_t)MulDiv64((int64_t)p.position - p.minimum, p.trackLength,
                                                                       range - pages));
    p.thumbEnd = MarkupSaturate((int64_t)p.thumbStart + p.thumbLength);
}

int32_t CTKMarkupScrollBar::GetPositionFromPixel(int32_t x) const
{
    const Position& p = m_info;
    // Inverse of the thumb placement. Pixels before the track give the minimum, and pixels at or
    // past its end give the last full-page position.
    if (x < p.trackStart) return p.minimum;
    // A zero track length never takes this branch, so it cannot divide by zero. Example: pixel 47
    // gives 100 × 27 / 53 = 50.9, rounded to 51, not exactly the 50 that placed it.
    if (x < (int64_t)p.trackStart + p.trackLength)
        return MarkupSaturate(p.minimum + (int64_t)MulDiv64((int64_t)p.maximum - p.minimum - (p.page ? p.page - 1 : 0),
                                                            (int64_t)x - p.trackStart, p.trackLength));
    return p.page ? MarkupSaturate((int64_t)p.maximum - p.page + 1) : p.maximum;
}

int32_t CTKMarkupScrollBar::HitTestScrollBar(int32_t x, int32_t y) const
{
    const Position& p = m_info;
    // Returns 0 for no part when the bar cannot scroll or the point is outside the bar.
    if (!IsScrollable()) return 0;
    if (x < p.bar.left || x >= p.bar.right || y < p.bar.top || y >= p.bar.bottom) return 0;
    int32_t a = p.vertical ? y : x;
    if (a < p.firstArrowEnd) return kFirstArrow;
    // The second arrow is tested before the track parts, so it wins wherever the thumb would
    // overlap it.
    if (a >= p.secondArrowStart) return kSecondArrow;
    if (a < p.thumbStart) return kTrackBefore;
    if (a < p.thumbEnd) return kThumb;
    return kTrackAfter;
}

void CTKMarkupScrollBar::OnMouseMove(CTKMarkupMouseEventArgs* args)
{
    if (!args) return;
    int32_t x, y;
    args->GetPosition(this, x, y);
    int32_t part = HitTestScrollBar(x, y);
    args->handled = 1;
    // A repaint is requested only when the hovered part changes, but the event is marked handled
    // either way.
    if (part == m_info.hotPart) return;
    m_info.hotPart = part;
    InvalidateVisual();
}

void CTKMarkupScrollBar::OnMouseLeave(CTKMarkupMouseEventArgs* args)
{
    CTKMarkupControl::OnMouseLeave(args);
    m_info.hotPart = 0;
    InvalidateVisual();
}

void CTKMarkupScrollBar::OnMouseLeftButtonDown(CTKMarkupMouseButtonEventArgs* args)
{
    // Presses on a bar that cannot scroll are left unhandled.
    if (!args || !IsScrollable()) return;
    args->handled = 1;
    int32_t x, y;
    args->GetPosition(this, x, y);
    PerformTrack(x, y, false);
}

MarkupRect ScrollBarTrackDragRect(bool vertical, int32_t barStart, int32_t barEnd, int32_t crossStart, int32_t crossEnd)
{
    int64_t across = 8 * ((int64_t)crossEnd - crossStart);
    int64_t along = 2 * (int64_t)MarkupGetSystemMetric(vertical ? 9 : 10);  // SM_CYVTHUMB, SM_CXHTHUMB
    // Example: a vertical bar spanning 0..200 along its axis and 0..17 across it, with a system
    // thumb size of 17, gives across 136 and along 34, so the area is {-136, -34, 153, 234}.
    int32_t a0 = MarkupSaturate(barStart - along), a1 = MarkupSaturate(barEnd + along);
    int32_t c0 = MarkupSaturate(crossStart - across), c1 = MarkupSaturate(crossEnd + across);
    return vertical ? MarkupRect{c0, a0, c1, a1} : MarkupRect{a0, c0, a1, c1};
}

void ScrollBarCalcTrackDragRect(CTKMarkupScrollBar::Tracking* t)
{
    // Does nothing without a record or geometry. The area is built from the bar's extent at call
    // time.
    if (!t || !t->info) return;
    const CTKMarkupScrollBar::Position& p = *t->info;
    t->rect = ScrollBarTrackDragRect(p.vertical != 0, p.barStart, p.barEnd, p.crossStart, p.crossEnd);
}
