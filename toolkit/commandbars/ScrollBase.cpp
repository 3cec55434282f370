/*
 * Lays out and tracks scroll-bar-like controls. CalcLayout turns a bar rectangle and a SCROLLINFO
 * range into a ScrollBarLayout of arrow, track and thumb pixels, which HitTestBar and the painters
 * read. TrackMouse starts a modal drag from a button-down: it stores a ScrollBarTracking in
 * m_pTracking and routes mouse messages either to TrackPart for arrows and page regions, repeated
 * by a timer, or to TrackThumb and MoveThumbTo for the thumb. It issues scroll commands through
 * DoScrollCommand until EndTracking runs or the capture is lost. Every way out of a drag goes
 * through a TrackingScope that frees the record, timer, capture and lock.
 */
#include "toolkit/commandbars/ScrollBase.h"

#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/ScrollBarPaintManager.h"
#include "toolkit/markup/MarkupScrollViewer.h"
#include "toolkit/themes/PaintManager.h"

#include <algorithm>

CTKScrollBase::CTKScrollBase()
    : m_layout(), m_pTracking(nullptr), m_nBarStyle(0), m_bAnimating(FALSE), m_nRepeatInterval(0),
      m_pTicks(nullptr), m_nTicks(0)
{
    // A new bar is vertical until its layout says otherwise.
    m_layout.vertical = 1;
}

CTKScrollBase::~CTKScrollBase()
{
    delete[] m_pTicks;
}

void CTKScrollBase::SetTicks(const double* ticks, int count)
{
    // The ticks are copied, so the caller keeps its array. Null or a non-positive count just
    // clears them.
    delete[] m_pTicks;
    m_pTicks = nullptr;
    m_nTicks = 0;
    if (!ticks || count <= 0) return;
    m_pTicks = new double[count];
    std::copy(ticks, ticks + count, m_pTicks);
    m_nTicks = count;
}

void CTKScrollBase::CalcLayout(const CRect& rect, ScrollBarLayout* layout, const SCROLLINFO& info) const
{
    ScrollBarLayout& l = *layout;
    CTKScrollBarPaintManager* painter = GetBarPaintManager();
    l.barRect = rect;
    l.popupStart = 0;
    int arrow;
    if (l.vertical) {
        l.axisStart = rect.top;
        l.axisEnd = rect.bottom;
        l.crossStart = rect.left;
        l.crossEnd = rect.right;
        arrow = painter ? painter->m_cyVScroll : 0;
    } else {
        l.axisStart = rect.left;
        l.axisEnd = rect.right;
        l.crossStart = rect.top;
        l.crossEnd = rect.bottom;
        arrow = painter ? painter->m_cxHScroll : 0;
    }
    l.minPos = info.nMin;
    l.maxPos = info.nMax;
    l.pageSize = static_cast<int>(info.nPage);
    // The position is clamped into min..max.
    l.position = std::max(std::min(info.nPos, l.maxPos), l.minPos);

    // Each arrow gets at most half the axis. For example, a bar 30 px long with 17 px arrows gives
    // each arrow 15 px.
    int h = std::min(arrow, (l.axisEnd - l.axisStart) / 2);
    l.upArrowEnd = l.axisStart + h;
    l.downArrowStart = l.axisEnd - h;
    int range = l.maxPos - l.minPos + 1;
    l.thumbLength = arrow;
    // The thumb is proportional to page/range but at least half an arrow. For example, a 100 px
    // gap with page 10 and range 0..99 gives max(8,10) = 10.
    if (l.pageSize && range) l.thumbLength = std::max(arrow / 2, MulDiv(l.downArrowStart - l.upArrowEnd, l.pageSize, range));
    // A fixed thumb length from the painter replaces the proportional one.
    if (painter && painter->m_nThumbLength > 0) l.thumbLength = painter->m_nThumbLength;
    l.trackStart = l.axisStart + h;
    // trackSpan is how far the thumb's start can travel, from trackStart to trackStart +
    // trackSpan.
    l.trackSpan = l.axisEnd - (l.thumbLength + l.trackStart + h);
    int page = l.pageSize ? l.pageSize : 1;
    // When the page covers the whole range, the thumb sits 1 px before the track. Otherwise, for
    // example, trackStart 17, span 90, range 0..99, page 10 and position 45 give 17 + 45*90/90 =
    // 62.
    l.thumbStart = range == page ? l.trackStart - 1
                                 : l.trackStart + MulDiv(l.position - l.minPos, l.trackSpan, range - page);
    l.thumbEnd = l.thumbStart + l.thumbLength;
}

void CTKScrollBase::RecalcBarLayout()
{
    CRect rect = GetBarRect();
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    GetScrollRange(&info);
    CalcLayout(rect, &m_layout, info);
}

int CTKScrollBase::HitTestBar(CPoint point) const
{
    const ScrollBarLayout& l = m_layout;
    // Parts are tested from the start of the axis. A popup region exists only when popupStart is
    // positive, and it takes precedence over the lower arrow.
    if (!::PtInRect(&l.barRect, point)) return HitNone;
    int c = l.vertical ? point.y : point.x;
    if (c < l.upArrowEnd) return HitUpArrow;
    if (l.popupStart > 0 && c > l.popupStart) return HitPopup;
    if (c >= l.downArrowStart) return HitDownArrow;
    if (c < l.thumbStart) return HitPageUp;
    if (c < l.thumbEnd) return HitThumb;
    return HitPageDown;
}

int CTKScrollBase::GetBarStyle() const
{
    // An explicit style wins. Otherwise theme 0 gives flat, themes 5 and 6 the resource style, and
    // any other theme the visual style.
    if (m_nBarStyle) return m_nBarStyle;
    CTKScrollBarPaintManager* painter = GetBarPaintManager();
    CTKPaintManager* pm = painter ? painter->GetPaintManager() : nullptr;
    int theme = pm ? pm->GetCurrentTheme() : 0;
    if (theme == 0) return StyleFlat;
    if (theme == 5 || theme == 6) return StyleResource;
    return StyleThemed;
}

int CTKScrollBase::PositionFromPixel(const ScrollBarLayout* layout, int pixel) const
{
    const ScrollBarLayout& l = *layout;
    // The inverse of the thumb placement in CalcLayout. With the numbers there, pixel 62 gives 0 +
    // 90*45/90 = 45, and pixels past the track give max - (page - 1).
    if (pixel < l.trackStart) return l.minPos;
    if (pixel >= l.trackStart + l.trackSpan) return l.pageSize ? l.maxPos - (l.pageSize - 1) : l.maxPos;
    return l.minPos + MulDiv(l.maxPos - l.minPos - (l.pageSize ? l.pageSize - 1 : 0), pixel - l.trackStart, l.trackSpan);
}

BOOL CTKScrollBase::IsHostAlive(HWND window) const
{
    // Both the window and a host object must still exist.
    return ::IsWindow(window) && GetHostWindow() != nullptr;
}

namespace {

// A rectangle of the bar from `from` to `to` along its axis, across its
// whole thickness.
RECT AxisRect(const ScrollBarLayout& l, int from, int to)
{
    return l.vertical ? RECT{l.crossStart, from, l.crossEnd, to} : RECT{from, l.crossStart, to, l.crossEnd};
}

// What a tracking loop holds while it runs and gives back on every way out:
// the owner's reference, the mouse manager's lock, the capture, the repeat
// timer and the tracking record.
class TrackingScope {
public:
    TrackingScope(CTKScrollBase* bar, CCmdTarget* owner) : m_bar(bar), m_owner(owner)
    {
        if (m_owner) m_owner->InternalAddRef();
    }
    ~TrackingScope()
    {
        // EndLoop runs first; the owner's reference is released last.
        EndLoop();
        // Last: the owner (and the scroll base with it) may go here.
        if (m_owner) m_owner->InternalRelease();
    }
    void Lock(CTKMouseManager* manager)
    {
        m_manager = manager;
        ++m_manager->m_nLock;
    }
    // Lowers the lock, kills the repeat timer, releases a capture the loop
    // still holds and frees the record.
    void EndLoop()
    {
        if (m_manager) {
            --m_manager->m_nLock;
            m_manager = nullptr;
        }
        // Freeing the record here also clears m_pTracking, which ends TrackPart, TrackThumb and
        // the loops.
        ScrollBarTracking* t = m_bar->m_pTracking;
        if (!t) return;
        if (::IsWindow(t->window)) {
            ::KillTimer(t->window, CTKScrollBase::TimerRepeat);
            if (::GetCapture() == t->window) ::ReleaseCapture();
        }
        m_bar->m_pTracking = nullptr;
        delete t;
    }

private:
    CTKScrollBase* m_bar;
    CCmdTarget* m_owner;
    CTKMouseManager* m_manager = nullptr;
};

}  // namespace

void CTKScrollBase::TrackMouse(HWND window, CPoint point, ScrollBarLayout* layout, BOOL direct)
{
    // Ignored while a drag is already tracked or with no layout to track against.
    if (m_pTracking || !layout) return;
    CTKMouseManager* manager = CTKMouseManager::GetThreadInstance();
    if (!manager) AfxThrowInvalidArgException();
    // The scope exists before the record, so every return below frees it.
    TrackingScope scope(this, GetScrollOwner());

    ScrollBarTracking* t = new ScrollBarTracking();
    t->command = -1;
    t->window = window;
    t->layout = layout;
    m_pTracking = t;

    ScrollBarLayout& l = *layout;
    int c = l.vertical ? point.y : point.x;
    BOOL thumb = FALSE;
    if (c < l.upArrowEnd) {
        l.hotPart = HitUpArrow;
        t->command = SB_LINEUP;
        t->partRect = AxisRect(l, l.axisStart, l.upArrowEnd);
    } else if (c >= l.downArrowStart) {
        l.hotPart = HitDownArrow;
        t->command = SB_LINEDOWN;
        t->partRect = AxisRect(l, l.downArrowStart, l.axisEnd);
    } else if (c < l.thumbStart) {
        l.hotPart = HitPageUp;
        t->command = SB_PAGEUP;
        t->partRect = AxisRect(l, l.upArrowEnd, l.thumbStart);
        // With `direct`, a click in a page region drags the thumb instead of paging.
        thumb = direct;
    } else if (c >= l.thumbEnd) {
        l.hotPart = HitPageDown;
        t->command = SB_PAGEDOWN;
        t->partRect = AxisRect(l, l.thumbEnd, l.downArrowStart);
        thumb = direct;
    } else {
        l.hotPart = HitThumb;
        thumb = TRUE;
    }

    if (thumb) {
        // A thumb that fills the track does not move.
        if (l.downArrowStart - l.upArrowEnd <= l.thumbLength) return;
        t->command = SB_THUMBPOSITION;
        // The drag rectangle is where the pointer may be while the thumb follows it; TrackThumb
        // puts the thumb back at dragStartPixel outside it.
        MarkupRect drag = ScrollBarTrackDragRect(l.vertical != 0, l.axisStart, l.axisEnd, l.crossStart, l.crossEnd);
        t->partRect = RECT{drag.left, drag.top, drag.right, drag.bottom};
        l.dragStartPixel = t->lastThumbPixel = l.thumbStart;
        t->lastPosition = t->newPosition = l.position;
        // thumbOffset keeps the grab point's distance from the thumb's start. With `direct`, it is
        // replaced so the thumb centres on the pointer.
        t->thumbOffset = l.dragStartPixel - c;
        t->draggingThumb = TRUE;
        ::SetCapture(window);
        DoScrollCommand(SB_THUMBTRACK, t->lastPosition);
        if (direct) t->thumbOffset = -(l.thumbLength / 2);
    }

    // DoScrollCommand may end tracking or close the host, so both are checked before entering the
    // loop.
    if (IsHostAlive(window) && m_pTracking) {
        ::SetCapture(window);
        if (m_pTracking->draggingThumb) {
            TrackThumb(WM_LBUTTONDOWN, point);
            RedrawBar();
        } else {
            TrackPart(WM_LBUTTONDOWN, point);
        }
        // The mouse manager is locked only while the loop runs.
        scope.Lock(manager);
        RunTrackingLoop(window);
    }
    // Cleanup is done explicitly so capture and the timer are gone before the hot part is
    // recomputed from the cursor.
    scope.EndLoop();

    if (!IsHostAlive(window)) return;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ::ScreenToClient(window, &cursor);
    m_layout.hotPart = HitTestBar(cursor);
    RedrawBar();
    RunAnimationPump(window);
}

void CTKScrollBase::RunTrackingLoop(HWND window)
{
    // The loop ends when capture moves elsewhere or tracking is cleared. A WM_QUIT is posted again
    // so the outer loop still sees it.
    while (::GetCapture() == window && m_pTracking) {
        MSG msg;
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (!IsHostAlive(window)) return;
        if (msg.message == WM_TIMER && msg.hwnd == window && msg.wParam == TimerRepeat) {
            OnRepeatTimer();
        } else if (msg.message == WM_TIMER && msg.hwnd == window && msg.wParam == TimerAnimation) {
            OnAnimationTimer();
        } else if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MOUSEWHEEL) {
            CPoint client = msg.pt;
            ::ScreenToClient(window, &client);
            if (m_pTracking->draggingThumb)
                TrackThumb(msg.message, client);
            else
                TrackPart(msg.message, client);
        } else {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (!IsHostAlive(window)) return;
    }
}

void CTKScrollBase::RunAnimationPump(HWND window)
{
    // Keeps pumping messages only while an animation runs and the host exists.
    while (m_bAnimating && IsHostAlive(window)) {
        MSG msg;
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (msg.message == WM_TIMER && msg.hwnd == window && msg.wParam == TimerAnimation) {
            OnAnimationTimer();
        } else {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

void CTKScrollBase::TrackPart(UINT message, CPoint point)
{
    ScrollBarTracking* t = m_pTracking;
    if (!t) return;
    // Message 0 comes from OnRepeatTimer; other non-mouse messages are ignored.
    if (message != 0 && (message < WM_MOUSEMOVE || message > WM_MOUSEWHEEL)) return;
    ScrollBarLayout& l = *t->layout;
    // The page regions shrink as the thumb comes nearer.
    if (t->command == SB_PAGEUP) (l.vertical ? t->partRect.bottom : t->partRect.right) = l.thumbStart;
    if (t->command == SB_PAGEDOWN) (l.vertical ? t->partRect.top : t->partRect.left) = l.thumbEnd;

    BOOL inside = ::PtInRect(&t->partRect, point);
    BOOL entered = FALSE;
    if (inside != t->pointerInside) {
        t->pointerInside = inside;
        entered = inside;
        RedrawBar();
        // Redrawing may end tracking, so stop if the record changed.
        if (m_pTracking != t) return;
    }
    UINT interval;
    switch (message) {
    case WM_MOUSEMOVE:
        // The first repeat waits 4/5 of the double-click time, and re-entering waits 1/10. For
        // example, 500 ms gives 400 ms and then 50 ms.
        interval = ::GetDoubleClickTime() / 10;
        break;
    case WM_LBUTTONDOWN:
        t->timerId = 0;
        interval = ::GetDoubleClickTime() * 4 / 5;
        break;
    case WM_LBUTTONUP:
        EndTracking(FALSE);
        return;
    default:
        return;
    }
    // A command and a timer start only on entering the part. A button-down inside counts, since
    // pointerInside starts FALSE.
    if (!entered) return;
    m_nRepeatInterval = interval;
    t->timerId = ::SetTimer(t->window, TimerRepeat, interval, nullptr);
    DoScrollCommand(t->command, 0);
}

void CTKScrollBase::OnRepeatTimer()
{
    ScrollBarTracking* t = m_pTracking;
    if (!t) return;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ::ScreenToClient(t->window, &cursor);
    TrackPart(0, cursor);
    // Repeats only while the pointer is inside, from then on at the fast interval.
    if (m_pTracking != t || !t->pointerInside) return;
    m_nRepeatInterval = ::GetDoubleClickTime() / 10;
    t->timerId = ::SetTimer(t->window, TimerRepeat, m_nRepeatInterval, nullptr);
    DoScrollCommand(t->command, 0);
}

void CTKScrollBase::TrackThumb(UINT message, CPoint point)
{
    ScrollBarTracking* t = m_pTracking;
    if (!t || message < WM_MOUSEMOVE || message > WM_MOUSEWHEEL) return;
    const ScrollBarLayout& l = *t->layout;
    CTKScrollBarPaintManager* painter = GetBarPaintManager();
    int pixel = l.dragStartPixel;
    // Outside the drag rectangle the thumb goes back to where the drag began, unless the painter
    // sets a fixed thumb length. The pixel is clamped to the track.
    if (::PtInRect(&t->partRect, point) || (painter && painter->m_nThumbLength > 0)) {
        int c = (l.vertical ? point.y : point.x) + t->thumbOffset;
        pixel = std::max(l.trackStart, std::min(c, l.trackStart + l.trackSpan));
    }
    MoveThumbTo(pixel);
    if (m_pTracking != t) return;
    // Ends on button-up, or when GetKeyState shows the left button already released.
    if (message == WM_LBUTTONUP || ::GetKeyState(VK_LBUTTON) >= 0) EndTracking(FALSE);
}

void CTKScrollBase::MoveThumbTo(int pixel)
{
    ScrollBarTracking* t = m_pTracking;
    // An unchanged pixel sends no command.
    if (!t || pixel == t->lastThumbPixel) return;
    ScrollBarLayout& l = *t->layout;
    t->newPosition = PositionFromPixel(&l, pixel);
    // At most twice: once for the pixel, once more for the track's end.
    for (int pass = 0; pass < 2 && t->newPosition != t->lastPosition; ++pass) {
        DoScrollCommand(SB_THUMBTRACK, t->newPosition);
        if (m_pTracking != t) return;
        t->lastPosition = t->newPosition;
        // At the end of the track, the pixel snaps to the end and the position is recomputed, so
        // the second pass sends the final position.
        if (pixel >= l.trackStart + l.trackSpan) {
            pixel = l.trackStart + l.trackSpan;
            t->newPosition = PositionFromPixel(&l, pixel);
        }
    }
    l.thumbStart = pixel;
    l.thumbEnd = pixel + l.thumbLength;
    t->lastThumbPixel = pixel;
    RedrawBar();
}

void CTKScrollBase::EndTracking(BOOL cancel)
{
    ScrollBarTracking* t = m_pTracking;
    if (!t) return;
    t->command = 0;
    if (::GetCapture() == t->window) ::ReleaseCapture();
    if (t->draggingThumb) {
        // Cancelling sends the position the layout held before the drag.
        if (cancel) t->lastPosition = t->layout->position;
        DoScrollCommand(SB_THUMBPOSITION, t->lastPosition);
        RedrawBar();
    } else if (::IsWindow(t->window)) {
        ::KillTimer(t->window, TimerRepeat);
    }
    // SB_ENDSCROLL is sent after every drag, thumb or part.
    DoScrollCommand(SB_ENDSCROLL, 0);
}
