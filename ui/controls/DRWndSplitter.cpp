/*
 * Lays out two child panes with a 5-pixel bar between them and lets the user drag the bar. Create
 * or OnSize records the layout rectangle and sizes the panes by the fixed-pane rule. Positioning
 * and sizing do nothing until both panes have windows. A drag runs from OnLButtonDown through
 * OnMouseMove to OnLButtonUp and shares m_tracking, m_tracker and m_grab. While it runs,
 * XOR-inverted outlines are drawn and erased in pairs. Only the button release resizes the panes;
 * a lost capture cancels the drag through CancelTracking.
 */
#include "ui/controls/DRWndSplitter.h"

#include <algorithm>

namespace {

const COLORREF kBarLine = RGB(165, 172, 181);

// The grip mark's nine pixels, row by row.
const BYTE kGrip[3][3] = {{163, 140, 115}, {182, 169, 134}, {184, 183, 159}};

// A window's rectangle in the parent's client coordinates.
CRect RectIn(CWnd* window, const CWnd* parent)
{
    CRect r;
    window->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
}

void SizeWindow(CWnd* window, int cx, int cy)
{
    // Negative sizes become 0; this happens, for example, when the layout is narrower than pane 0
    // plus the bar.
    window->SetWindowPos(nullptr, 0, 0, cx < 0 ? 0 : cx, cy < 0 ? 0 : cy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

BEGIN_MESSAGE_MAP(DRWndSplitter, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

DRWndSplitter::DRWndSplitter()
    : m_layout(0, 0, 0, 0), m_panes{nullptr, nullptr}, m_orientation(SideBySide), m_fixedPane(0), m_tracking(0),
      m_tracker(0, 0, 0, 0), m_grab(0, 0), m_focusWindow(nullptr)
{
}

DRWndSplitter::~DRWndSplitter()
{
    // Destroys the window only while its handle still maps permanently to this object, so a
    // detached handle is left alone.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

BOOL DRWndSplitter::Create(const RECT& rect, CWnd* parent, BYTE orientation)
{
    if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, 0)) return FALSE;
    m_orientation = orientation;
    // The layout rectangle starts at 0,0 in the splitter's own client coordinates, wherever `rect`
    // was placed.
    m_layout = CRect(0, 0, rect.right - rect.left, rect.bottom - rect.top);
    PositionPanes();
    SizePanes(m_layout.Width(), m_layout.Height());
    return TRUE;
}

void DRWndSplitter::SetPane(CWnd* window, int index)
{
    if (!window || (index != 0 && index != 1)) return;
    // Re-parents only when both windows exist; otherwise the pane is just recorded.
    if (window->m_hWnd && m_hWnd) ::SetParent(window->m_hWnd, m_hWnd);
    m_panes[index] = window;
    PositionPanes();
    SizePanes(m_layout.Width(), m_layout.Height());
}

CRect DRWndSplitter::GetBarRect() const
{
    if (!m_panes[0] || !m_panes[0]->m_hWnd) return CRect(0, 0, 0, 0);
    const CRect pane = RectIn(m_panes[0], this);
    // The bar follows pane 0's right edge side by side and its bottom edge when stacked. If pane 0
    // spans 0 to 200, the bar spans 200 to 205.
    if (m_orientation == SideBySide) return CRect(pane.right, m_layout.top, pane.right + BarSize, m_layout.bottom);
    return CRect(pane.left, pane.bottom, pane.right, pane.bottom + BarSize);
}

void DRWndSplitter::PositionPanes()
{
    if (!m_panes[0] || !m_panes[1] || !m_panes[0]->m_hWnd || !m_panes[1]->m_hWnd) return;
    const UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // Pane 0 is anchored at the layout's top-left corner with its size kept (SWP_NOSIZE).
    m_panes[0]->SetWindowPos(nullptr, m_layout.left, m_layout.top, 0, 0, flags);
    const CRect first = RectIn(m_panes[0], this);
    if (m_orientation == SideBySide) {
        // Side by side, pane 1 starts just past pane 0 and the bar.
        m_panes[1]->SetWindowPos(nullptr, m_layout.left + first.Width() + BarSize, m_layout.top, 0, 0, flags);
    } else {
        CRect client;
        GetClientRect(&client);
        const CRect second = RectIn(m_panes[1], this);
        // When stacked, pane 1 keeps its height and sits against the client area's bottom.
        m_panes[1]->SetWindowPos(nullptr, m_layout.left, client.bottom - second.Height(), 0, 0, flags);
    }
}

void DRWndSplitter::SizePanes(int cx, int cy)
{
    if (!m_panes[0] || !m_panes[1] || !m_panes[0]->m_hWnd || !m_panes[1]->m_hWnd) return;
    const CRect first = RectIn(m_panes[0], this);
    const CRect second = RectIn(m_panes[1], this);
    // Only these two combinations resize anything. Side by side with pane 0 fixed, cx 600 and pane
    // 0 200 wide, pane 1 becomes 600 - 200 - 5 = 395 wide.
    if (m_orientation == SideBySide && m_fixedPane == 0) {
        SizeWindow(m_panes[0], first.Width(), cy);
        SizeWindow(m_panes[1], cx - first.Width() - BarSize, cy);
    } else if (m_orientation == Stacked && m_fixedPane == 1) {
        SizeWindow(m_panes[0], cx, cy - second.Height() - BarSize);
        m_panes[1]->SetWindowPos(nullptr, 0, cy - second.Height(), cx, second.Height(),
                                 SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The other two arrangements keep both panes as they are.
    m_layout.right = m_layout.left + cx;
    // The layout follows the new size even when no pane was resized, so drags are clamped to the
    // current area.
    m_layout.bottom = m_layout.top + cy;
}

BOOL DRWndSplitter::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KILLFOCUS) m_focusWindow = msg->hwnd;
    return CWnd::PreTranslateMessage(msg);
}

void DRWndSplitter::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    SizePanes(cx, cy);
}

BOOL DRWndSplitter::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void DRWndSplitter::OnPaint()
{
    CPaintDC dc(this);
    const CRect bar = GetBarRect();
    // Nothing is drawn until pane 0 has a window.
    if (bar.IsRectEmpty()) return;
    dc.FillSolidRect(bar, RGB(255, 255, 255));
    CPen pen(PS_SOLID, 1, kBarLine);
    CPen* old = dc.SelectObject(&pen);
    if (m_orientation == SideBySide) {
        // A 1-pixel line is drawn on the bar's far edge: the right edge side by side, the bottom
        // edge when stacked.
        dc.MoveTo(bar.right - 1, bar.top);
        dc.LineTo(bar.right - 1, bar.bottom);
    } else {
        dc.MoveTo(bar.left, bar.bottom - 1);
        dc.LineTo(bar.right, bar.bottom - 1);
    }
    dc.SelectObject(old);
    // Draws three 3x3 grip marks 6 pixels apart near the bar's middle. For a side-by-side bar from
    // y 0 to 400, they start at y 192, 198 and 204.
    for (int mark = 0; mark < 3; ++mark) {
        const int x0 = m_orientation == SideBySide ? bar.right - 5 : (bar.left + bar.right) / 2 - 8 + 6 * mark;
        const int y0 = m_orientation == SideBySide ? (bar.top + bar.bottom) / 2 - 8 + 6 * mark : bar.bottom - 5;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                const BYTE g = kGrip[row][col];
                dc.SetPixel(x0 + col, y0 + row, RGB(g, g, g));
            }
    }
}

void DRWndSplitter::OnSetFocus(CWnd* oldWnd)
{
    CWnd::OnSetFocus(oldWnd);
    // Focus given to the splitter itself goes on to the recorded window when that window still
    // exists.
    if (m_focusWindow && ::IsWindow(m_focusWindow)) ::SetFocus(m_focusWindow);
}

void DRWndSplitter::InvertTracker()
{
    // DCX_PARENTCLIP uses the parent's clipping, so the outline is not clipped away by the child
    // panes.
    HDC dc = ::GetDCEx(m_hWnd, nullptr, DCX_CACHE | DCX_PARENTCLIP);
    if (!dc) return;
    // A halftone pattern, as dragged outlines are drawn.
    static const WORD kHalftone[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, kHalftone);
    HBRUSH brush = pattern ? ::CreatePatternBrush(pattern) : nullptr;
    HGDIOBJ old = brush ? ::SelectObject(dc, brush) : nullptr;
    ::PatBlt(dc, m_tracker.left, m_tracker.top, m_tracker.Width(), m_tracker.Height(), PATINVERT);
    if (old) ::SelectObject(dc, old);
    if (brush) ::DeleteObject(brush);
    if (pattern) ::DeleteObject(pattern);
    ::ReleaseDC(m_hWnd, dc);
}

void DRWndSplitter::SetDragCursor()
{
    const UINT id = m_orientation == SideBySide ? CursorSideBySide : CursorStacked;
    // Uses the program's cursor resource when present, else the system left-right or up-down
    // sizing cursor.
    HCURSOR cursor = ::LoadCursorW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
    ::SetCursor(cursor ? cursor : ::LoadCursorW(nullptr, m_orientation == SideBySide ? IDC_SIZEWE : IDC_SIZENS));
}

void DRWndSplitter::CancelTracking()
{
    // The outline is on screen while tracking, so inverting once more removes it.
    if (!m_tracking) return;
    m_tracking = 0;
    InvertTracker();
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void DRWndSplitter::OnLButtonDown(UINT, CPoint point)
{
    if (m_tracking) return;
    const CRect bar = GetBarRect();
    if (!bar.PtInRect(point)) return;
    m_tracker = bar;
    // m_grab holds the offset from the pointer to the bar's corner, so the outline moves with the
    // pointer without jumping to it.
    m_grab = CPoint(bar.left - point.x, bar.top - point.y);
    SetCapture();
    // Pending paints are done now, so none lands on the screen between the two inversions and
    // leaves outline pixels behind.
    for (CWnd* pane : m_panes)
        if (pane && pane->m_hWnd) pane->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Set only once the capture is ours: losing it now ends the drag.
    m_tracking = ::GetCapture() == m_hWnd ? 1 : 0;
    // Without the capture nothing was drawn, so nothing needs erasing.
    if (!m_tracking) return;
    InvertTracker();
    SetDragCursor();
}

void DRWndSplitter::OnMouseMove(UINT, CPoint point)
{
    // The capture went elsewhere without OnCaptureChanged ending the drag; the outline is erased
    // and the panes keep their sizes.
    if (m_tracking && ::GetCapture() != m_hWnd) {
        CancelTracking();
        return;
    }
    if (!m_tracking) {
        // Outside a drag, hovering the bar only shows the drag cursor.
        if (GetBarRect().PtInRect(point)) SetDragCursor();
        return;
    }
    if (m_orientation == SideBySide) {
        int left = point.x + m_grab.x;
        // The bar is kept inside the layout. For a layout from 0 to 600, left stays in 0 to 595.
        left = std::max<int>(m_layout.left, std::min<int>(left, m_layout.right - BarSize));
        // An unchanged position redraws nothing, keeping the inversions paired.
        if (left == m_tracker.left) return;
        // The old outline is erased, moved, then drawn at the new place.
        InvertTracker();
        m_tracker.OffsetRect(left - m_tracker.left, 0);
        InvertTracker();
    } else {
        int top = point.y + m_grab.y;
        top = std::max<int>(m_layout.top, std::min<int>(top, m_layout.bottom - BarSize));
        if (top == m_tracker.top) return;
        InvertTracker();
        m_tracker.OffsetRect(0, top - m_tracker.top);
        InvertTracker();
    }
}

void DRWndSplitter::OnLButtonUp(UINT, CPoint)
{
    if (!m_tracking) return;
    // The flag goes first: releasing the capture is not a lost capture.
    m_tracking = 0;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // Erases the last outline before the panes move.
    InvertTracker();
    if (!m_panes[0] || !m_panes[1]) return;
    const int layoutW = m_layout.Width(), layoutH = m_layout.Height();
    if (m_orientation == SideBySide) {
        // Pane 0 ends where the bar was dropped, and pane 1 takes the rest past the bar. A drop at
        // left 250 in a 600-wide layout gives pane 0 a width of 250 and pane 1 the span 255 to 600
        // (345 wide).
        SizeWindow(m_panes[0], m_tracker.left - m_layout.left, layoutH);
        m_panes[1]->SetWindowPos(nullptr, m_tracker.right, m_layout.top, m_layout.right - m_tracker.right, layoutH,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SizeWindow(m_panes[0], layoutW, m_tracker.top - m_layout.top);
        m_panes[1]->SetWindowPos(nullptr, m_layout.left, m_tracker.bottom, layoutW, m_layout.bottom - m_tracker.bottom,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const CRect bar = GetBarRect();
    // Repaints the bar at its new place without erasing.
    InvalidateRect(&bar, FALSE);
}

void DRWndSplitter::OnCaptureChanged(CWnd* wnd)
{
    // Another window took the mouse (a menu, a message box, a switch to
    // another program): the drag ends where it began.
    if (m_tracking) CancelTracking();
    CWnd::OnCaptureChanged(wnd);
}

BOOL DRWndSplitter::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    // Only the splitter's own client area is handled; cursors over the panes stay their own.
    if (hitTest == HTCLIENT && wnd == this) {
        CPoint p;
        ::GetCursorPos(&p);
        ScreenToClient(&p);
        if (m_tracking || GetBarRect().PtInRect(p)) {
            SetDragCursor();
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}
