// The scroll bar's mouse tracking (a nested message loop while the button
// is held) and its drawing, themed or classic.
#include <windows.h>

#include <algorithm>

#include "toolkit/common/WinThemeWrapper.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/markup/MarkupDrawingContext.h"
#include "toolkit/markup/MarkupScrollViewer.h"

namespace {

const UINT_PTR kRepeatTimer = 63345;

bool Inside(const MarkupRect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// A host-window client point in the bar's coordinates.
POINT ToBar(CTKMarkupVisual* bar, POINT p)
{
    for (CTKMarkupVisual* v = bar; v; v = v->GetVisualParent()) p.x -= v->GetVisualOffsetX(), p.y -= v->GetVisualOffsetY();
    return p;
}

}  // namespace

void CTKMarkupScrollBar::PerformTrack(int32_t x, int32_t y, bool shift)
{
    if (m_tracking) return;
    shift = shift || (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    Position& p = m_info;
    HWND host = GetContext() ? GetContext()->GetHostWindow() : nullptr;
    Tracking* t = m_tracking = new Tracking;
    t->info = &p;
    t->hostWindow = host;
    int32_t a = p.vertical ? y : x;
    auto alongRect = [&](int32_t from, int32_t to) {
        // The viewer sizes its content, creates and releases the two bars and the corner gripper
        // as their visibility settings require, and places the content shifted by the current
        // offsets. During arrange it pushes each bar its range (content size), page (viewport
        // size) and position (offset), and then arranges the bar, whose own ArrangeOverride turns
        // that into pixel geometry. A press on a bar travels back through SendScroll, Scroll and
        // SetScrollOffset, which only stores the new offset and invalidates arrange. The content
        // therefore moves on the next arrange pass, and that pass also clamps offsets left too
        // large by a shrunken content.
        return p.vertical ? MarkupRect{p.crossStart, from, p.crossEnd, to} : MarkupRect{from, p.crossStart, to, p.crossEnd};
    };
    bool drag = false;
    if (a < p.firstArrowEnd) {
        p.hotPart = kFirstArrow, t->command = kMarkupLineUp, t->rect = alongRect(p.barStart, p.firstArrowEnd);
    } else if (a < p.thumbStart && a < p.secondArrowStart) {
        p.hotPart = kTrackBefore, t->command = kMarkupPageUp, t->rect = alongRect(p.firstArrowEnd, p.thumbStart);
        drag = shift;
    } else if (a < p.thumbEnd && a < p.secondArrowStart) {
        p.hotPart = kThumb, drag = true;
    } else if (a < p.secondArrowStart) {
        p.hotPart = kTrackAfter, t->command = kMarkupPageDown, t->rect = alongRect(p.thumbEnd, p.secondArrowStart);
        drag = shift;
    } else {
        p.hotPart = kSecondArrow, t->command = kMarkupLineDown, t->rect = alongRect(p.secondArrowStart, p.barEnd);
    }
    if (drag) {
        if (p.thumbLength >= (int64_t)p.secondArrowStart - p.firstArrowEnd) {
            delete m_tracking;
            m_tracking = nullptr;
            return;
        }
        ScrollBarCalcTrackDragRect(t);
        p.dragThumbStart = p.thumbStart;
        t->mouseOffset = shift ? -p.thumbLength / 2 : MarkupSaturate((int64_t)p.thumbStart - a);
        t->dragging = 1;
        t->thumbPixel = p.thumbStart;
        t->lastPosition = t->position = p.position;
        p.hotPart = kThumb;
        SendScroll(kMarkupThumbTrack, p.position);
    }
    CaptureMouse();
    AddRef();  // the element stays alive through the loop
    bool ended = false;
    auto step = [&](UINT message, int32_t bx, int32_t by) {
        if (!m_tracking) return;
        Tracking& tr = *m_tracking;
        if (tr.dragging) {
            if (message == WM_LBUTTONUP || !(GetKeyState(VK_LBUTTON) & 0x8000)) {
                ended = true;
                return;
            }
            int32_t along = p.vertical ? by : bx;
            int32_t pixel = p.dragThumbStart;
            if (Inside(tr.rect, bx, by))
                pixel = (int32_t)std::min<int64_t>(std::max<int64_t>((int64_t)along + tr.mouseOffset, p.trackStart),
                                                   (int64_t)p.trackStart + p.trackLength);
            int32_t position = GetPositionFromPixel(pixel);
            tr.position = position;
            if (position != tr.lastPosition) {
                tr.lastPosition = position;
                SendScroll(kMarkupThumbTrack, position);
            }
            p.thumbStart = pixel;
            p.thumbEnd = MarkupSaturate((int64_t)pixel + p.thumbLength);
            InvalidateVisual();
            return;
        }
        if (tr.command == kMarkupPageUp) (p.vertical ? tr.rect.bottom : tr.rect.right) = p.thumbStart;
        if (tr.command == kMarkupPageDown) (p.vertical ? tr.rect.top : tr.rect.left) = p.thumbEnd;
        bool inside = Inside(tr.rect, bx, by);
        bool cameIn = inside && (!tr.pressedInside || message == WM_LBUTTONDOWN);
        if (inside != (tr.pressedInside != 0)) {
            tr.pressedInside = inside;
            InvalidateVisual();
        }
        if (message == WM_LBUTTONUP) {
            ended = true;
            return;
        }
        if ((message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE) && cameIn) {
            UINT delay = message == WM_LBUTTONDOWN ? GetDoubleClickTime() * 4 / 5 : GetDoubleClickTime() / 10;
            if (host) SetTimer(host, kRepeatTimer, delay, nullptr);
            SendScroll(tr.command, 0);
        }
    };
    step(WM_LBUTTONDOWN, x, y);
    while (!ended && host && GetCapture() == host) {
        MSG msg;
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (got < 0 || !IsWindow(host)) break;
        if (msg.message == WM_TIMER && msg.wParam == kRepeatTimer && msg.hwnd == host) {
            POINT c;
            GetCursorPos(&c);
            ScreenToClient(host, &c);
            c = ToBar(this, c);
            bool inside = Inside(m_tracking->rect, c.x, c.y);
            if (inside != (m_tracking->pressedInside != 0)) {
                m_tracking->pressedInside = inside;
                InvalidateVisual();
            }
            if (inside) {
                SetTimer(host, kRepeatTimer, GetDoubleClickTime() / 10, nullptr);
                SendScroll(m_tracking->command, 0);
            }
            continue;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
            POINT c = {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
            if (msg.hwnd != host) MapWindowPoints(msg.hwnd, host, &c, 1);
            c = ToBar(this, c);
            step(msg.message, c.x, c.y);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // End of the press.
    ReleaseMouseCapture();
    if (m_tracking->dragging) {
        SendScroll(kMarkupThumbPosition, m_tracking->lastPosition);
        InvalidateVisual();
    } else if (host) {
        KillTimer(host, kRepeatTimer);
    }
    SendScroll(kMarkupEndScroll, 0);
    delete m_tracking;
    m_tracking = nullptr;
    if (host && IsWindow(host)) {
        POINT c;
        GetCursorPos(&c);
        ScreenToClient(host, &c);
        c = ToBar(this, c);
        m_info.hotPart = HitTestScrollBar(c.x, c.y);
        InvalidateVisual();
    }
    Release();
}

void CTKMarkupScrollBar::OnRender(CTKMarkupDrawingContext* dc)
{
    const Position& p = m_info;
    if (p.crossEnd <= p.crossStart) return;
    int32_t pressed = 0, hover = 0;
    if (m_tracking && (m_tracking->pressedInside || m_tracking->dragging)) pressed = p.hotPart;
    if (!m_tracking) hover = p.hotPart;
    bool scrollable = IsScrollable();
    bool thumb = scrollable && p.secondArrowStart >= p.thumbEnd;
    bool vertical = p.vertical != 0;
    auto piece = [&](int32_t from, int32_t to) {
        return vertical ? RECT{p.crossStart, from, p.crossEnd, to} : RECT{from, p.crossStart, to, p.crossEnd};
    };
    RECT first = piece(p.barStart, p.firstArrowEnd), second = piece(p.secondArrowStart, p.barEnd);
    RECT track = piece(p.firstArrowEnd, p.secondArrowStart);
    RECT before = piece(p.firstArrowEnd, thumb ? p.thumbStart : p.secondArrowStart);
    RECT after = piece(thumb ? p.thumbEnd : p.secondArrowStart, p.secondArrowStart);
    RECT thumbRect = piece(p.thumbStart, p.thumbEnd);
    HDC hdc = dc->GetDC();
    CTKWinThemeWrapper theme;
    theme.OpenThemeData(GetContext() ? GetContext()->GetHostWindow() : nullptr, L"SCROLLBAR");
    auto state = [&](int32_t part) { return !scrollable ? 4 : pressed == part ? 3 : hover == part ? 2 : 1; };
    if (theme.IsAppThemed()) {
        int base1 = vertical ? 0 : 8, base2 = vertical ? 4 : 12;
        theme.DrawThemeBackground(hdc, 1, base1 + state(kFirstArrow), &first, nullptr);
        theme.DrawThemeBackground(hdc, 1, base2 + state(kSecondArrow), &second, nullptr);
        if (track.bottom > track.top && track.right > track.left) {
            theme.DrawThemeBackground(hdc, vertical ? 6 : 4, state(kTrackBefore), &before, nullptr);
            theme.DrawThemeBackground(hdc, vertical ? 7 : 5, state(kTrackAfter), &after, nullptr);
            if (thumb) {
                theme.DrawThemeBackground(hdc, vertical ? 3 : 2, state(kThumb), &thumbRect, nullptr);
                if (p.thumbLength > 13) theme.DrawThemeBackground(hdc, vertical ? 9 : 8, state(kThumb), &thumbRect, nullptr);
            }
        }
    } else {
        UINT inactive = scrollable ? 0 : DFCS_INACTIVE;
        DrawFrameControl(hdc, &first, DFC_SCROLL,
                         (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive | (pressed == kFirstArrow ? DFCS_PUSHED : 0));
        DrawFrameControl(hdc, &second, DFC_SCROLL,
                         (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive |
                             (pressed == kSecondArrow ? DFCS_PUSHED : 0));
        COLORREF back = SetBkColor(hdc, GetSysColor(COLOR_BTNHIGHLIGHT));
        COLORREF text = SetTextColor(hdc, GetSysColor(COLOR_BTNFACE));
        HBRUSH brush = (HBRUSH)DefWindowProcW(GetDesktopWindow(), WM_CTLCOLORSCROLLBAR, (WPARAM)hdc,
                                              (LPARAM)GetDesktopWindow());
        FillRect(hdc, &track, brush ? brush : GetSysColorBrush(COLOR_SCROLLBAR));
        SetBkColor(hdc, back);
        SetTextColor(hdc, text);
        if (pressed == kTrackBefore) InvertRect(hdc, &before);
        if (pressed == kTrackAfter) InvertRect(hdc, &after);
        if (thumb && thumbRect.bottom > thumbRect.top && thumbRect.right > thumbRect.left) {
            COLORREF old = SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
            ExtTextOutW(hdc, 0, 0, ETO_OPAQUE, &thumbRect, nullptr, 0, nullptr);
            SetBkColor(hdc, old);
            DrawEdge(hdc, &thumbRect, EDGE_RAISED, BF_RECT | BF_ADJUST);
        }
    }
    theme.CloseThemeData();
    dc->ReleaseDC(hdc);
}

void CTKMarkupScrollBarGripper::OnRender(CTKMarkupDrawingContext* dc)
{
    MarkupSize s = GetRenderSize();
    dc->FillSolidRect({0, 0, s.cx, s.cy}, GetSysColor(COLOR_BTNFACE));
}
