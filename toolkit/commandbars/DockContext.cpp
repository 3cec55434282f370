/*
 * Runs the mouse-driven moves of one tool bar. StartDrag and StartResize set m_nMode and hand over
 * to Track, which captures the mouse and pumps messages. Track sends each new point to Move,
 * ResizeToolBar or ResizeFree until the button goes up or Escape is pressed. m_ptLast holds the
 * previous screen point, so each step applies only the delta. Move docks the bar into the dock bar
 * under the cursor when its side flag allows, or else floats it if its flags permit; ToggleDocking
 * swaps between the remembered docked place and m_ptFloat.
 */
#include "toolkit/commandbars/DockContext.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/DialogBar.h"
#include "toolkit/commandbars/DockBar.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/common/SystemServices.h"

#include <algorithm>

namespace {

// The rectangle moved the least so that it contains the point.
CRect ContainPoint(CRect rect, CPoint point)
{
    // Right and bottom are exclusive, hence the +1: rect 0..100 and x 150 give an offset of 51, so
    // the rect becomes 51..151 and holds 150.
    if (rect.right <= point.x) rect.OffsetRect(point.x - rect.right + 1, 0);
    else if (rect.left > point.x) rect.OffsetRect(point.x - rect.left, 0);
    if (rect.bottom <= point.y) rect.OffsetRect(0, point.y - rect.bottom + 1);
    else if (rect.top > point.y) rect.OffsetRect(0, point.y - rect.top);
    return rect;
}

// The docking flag of a dock bar's side (0 top, 1 bottom, 2 left, 3 right).
DWORD SideFlag(int position)
{
    // Positions 0..3 give 1, 2, 4 and 8, so the mask 0x0F in ToggleDocking means any side.
    return 1u << position;
}

const int kOnScreen = 10;  // pixels of a dragged bar that stay on the screen

}  // namespace

void CTKDockContext::StartDrag(CPoint point)
{
    // Docking into dock bars during the drag may rewrite the docked place, so it is kept here and
    // restored below if this drag floated the bar.
    const CRect keptDock = m_rcDock;
    const int keptPosition = m_nDockPosition;
    m_nMode = 1;
    const BOOL wasFloating = m_pBar->IsFloating();
    CRect window;
    m_pBar->GetWindowRect(&window);
    m_rcDrag = m_rcTrack = ContainPoint(window, point);
    m_ptLast = point;
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
    CTKCommandBarManager* manager = m_pBar->GetCommandBarManager();
    CTKMouseManager* mouse = manager ? manager->GetMouseManager() : CTKMouseManager::GetThreadInstance();
    // Raised only for the span of Track; the decrement below must stay paired with it.
    ++mouse->m_nLock;
    Track();
    --mouse->m_nLock;
    m_nMode = 0;
    // A bar that ends docked records no floating corner.
    if (!m_pBar->IsFloating()) return;
    m_ptFloat = m_rcTrack.TopLeft();
    if (wasFloating) return;
    // Floated by this drag: a double click docks it where it was.
    m_rcDock = keptDock;
    m_nDockPosition = keptPosition;
}

void CTKDockContext::StartResize(int hitTest, CPoint point)
{
    m_nMode = hitTest;
    m_ptLast = point;
    m_pBar->GetWindowRect(&m_rcTrack);
    Track();
    m_nMode = 0;
    m_pBar->GetWindowRect(&m_rcTrack);
    if (m_pBar->IsFloating()) m_ptFloat = m_rcTrack.TopLeft();
    // Remembered width, later read through LM_MRUWIDTH when the bar floats again.
    m_pBar->m_nMRUWidth = m_rcTrack.Width();
}

int CTKDockContext::ToggleDocking()
{
    CTKCommandBarManager* manager = m_pBar->GetCommandBarManager();
    if (!manager) return 0;
    if (m_pBar->IsFloating()) {
        // A floating bar with none of the four side flags cannot dock.
        if (!(m_pBar->GetFlags() & 0x0F)) return 0;
        CTKDockBar* dock = manager->GetDockBar(m_nDockPosition);
        CRect rect = m_rcDock;
        // m_rcDock is stored in the dock bar's client coordinates, so it is converted to screen
        // coordinates before docking.
        if (dock && dock->m_hWnd) dock->ClientToScreen(&rect);
        if (!manager->DockBar(m_pBar, &rect, dock)) return 0;
        manager->RecalcFrameLayout();
    } else {
        if (!(m_pBar->GetFlags() & 0x10) || !manager->m_options.bDblClickFloat) return 0;
        CPoint corner = m_ptFloat;
        // A corner with any non-positive coordinate counts as never floated, so the bar floats
        // over its docked spot instead.
        if (corner.x <= 0 || corner.y <= 0) {
            CRect rect = m_rcDock;
            if (CWnd* parent = m_pBar->GetParent()) parent->ClientToScreen(&rect);
            corner = rect.TopLeft();
        }
        if (!manager->FloatBar(m_pBar)) return 0;
        CSize size = m_pBar->CalcDynamicLayout(0, LM_COMMIT | LM_MRUWIDTH | LM_HORZ);
        m_pBar->SetWindowPos(nullptr, corner.x, corner.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        m_pBar->Redraw(nullptr, FALSE);
    }
    manager->m_options.bDirty = TRUE;
    return 1;
}

void CTKDockContext::Track()
{
    CTKCommandBarManager* manager = m_pBar->GetCommandBarManager();
    // Returns at once if another window holds the capture, or if the bar has no manager or window.
    if (::GetCapture() || !manager || !m_pBar->m_hWnd) return;
    TKHoldReference hold(m_pBar);
    m_pBar->SetCapture();
    // m_hWnd is checked on every pass because dispatched messages may destroy the window.
    while (m_pBar->m_hWnd && ::GetCapture() == m_pBar->m_hWnd) {
        MSG msg;
        // WM_QUIT is posted again so that the outer message loop also ends.
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONUP) break;
        if (msg.message == WM_KEYDOWN) {
            // Escape leaves the bar where the last move put it.
            if (msg.wParam == VK_ESCAPE) break;
        } else if (msg.message == WM_MOUSEMOVE && CPoint(msg.pt) != m_ptLast) {
            // Mode 1 drags; any other mode is a hit code, and dialog bars resize freely while tool
            // bars resize through their layout.
            if (m_nMode == 1) Move(msg.pt);
            else if (m_pBar->IsDialogBar()) ResizeFree(msg.pt);
            else ResizeToolBar(msg.pt);
        } else {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // Layouts requested by the steps above are run on each pass, not left until the loop ends.
        manager->RecalcFrameLayoutIfPending();
    }
    // The capture is released only if this bar still holds it.
    if (m_pBar->m_hWnd && ::GetCapture() == m_pBar->m_hWnd) ::ReleaseCapture();
    manager->m_options.bDirty = TRUE;
}

void CTKDockContext::Move(CPoint point)
{
    const CSize delta = point - m_ptLast;
    m_rcTrack.OffsetRect(delta.cx, delta.cy);
    m_rcDrag.OffsetRect(delta.cx, delta.cy);
    CTKCommandBarManager* manager = m_pBar->GetCommandBarManager();
    CTKDockBar* current = m_pBar->GetDockBar();
    CTKDockBar* dock = manager->FindDockBarAt(point.x, point.y, current);
    if (dock && (m_pBar->GetFlags() & SideFlag(dock->GetDockPosition()))) {
        // Taken before DockBar, since docking changes IsFloating.
        const BOOL changed = dock != current || m_pBar->IsFloating();
        if (manager->DockBar(m_pBar, &m_rcDrag, dock) && changed) {
            manager->RecalcFrameLayout();
            // After a new dock bar or a move out of floating, m_rcDrag is synced to where the
            // layout actually put the bar.
            m_pBar->GetWindowRect(&m_rcDrag);
        }
        m_ptLast = point;
        return;
    }
    if (m_pBar->GetFlags() & 0x10) {
        if (!m_pBar->IsFloating() && manager->FloatBar(m_pBar)) {
            manager->RecalcFrameLayout();
            CSize size = m_pBar->CalcDynamicLayout(0, LM_COMMIT | LM_MRUWIDTH | LM_HORZ);
            // Sized by the remembered width at the track corner, then shifted so the cursor stays
            // on the bar.
            m_rcTrack = ContainPoint(CRect(m_rcTrack.TopLeft(), size), point);
        }
        if (m_pBar->IsFloating()) {
            // At least 10 pixels stay inside the work area on every side.
            const CRect work = GetMultiMonitorApi()->GetWorkAreaFromPoint(point);
            // For a work area bottom of 1000 and a top of 1200, the offset is -210, so the top
            // becomes 990.
            if (m_rcTrack.top > work.bottom - kOnScreen) m_rcTrack.OffsetRect(0, work.bottom - kOnScreen - m_rcTrack.top);
            if (m_rcTrack.bottom < work.top + kOnScreen) m_rcTrack.OffsetRect(0, work.top + kOnScreen - m_rcTrack.bottom);
            if (m_rcTrack.left > work.right - kOnScreen) m_rcTrack.OffsetRect(work.right - kOnScreen - m_rcTrack.left, 0);
            if (m_rcTrack.right < work.left + kOnScreen) m_rcTrack.OffsetRect(work.left + kOnScreen - m_rcTrack.right, 0);
            m_pBar->SetWindowPos(nullptr, m_rcTrack.left, m_rcTrack.top, m_rcTrack.Width(), m_rcTrack.Height(),
                                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
    }
    m_ptLast = point;
}

void CTKDockContext::ResizeToolBar(CPoint point)
{
    // Left and right edges change the width; top and bottom edges change the length along y
    // (LM_LENGTHY).
    const BOOL horizontal = m_nMode == HTLEFT || m_nMode == HTRIGHT;
    switch (m_nMode) {
    case HTLEFT: m_rcTrack.left += point.x - m_ptLast.x; break;
    case HTRIGHT: m_rcTrack.right += point.x - m_ptLast.x; break;
    case HTTOP: m_rcTrack.top += point.y - m_ptLast.y; break;
    // Covers HTBOTTOM and any other code.
    default: m_rcTrack.bottom += point.y - m_ptLast.y; break;
    }
    m_ptLast = point;
    const int length = std::max(0, horizontal ? m_rcTrack.Width() : m_rcTrack.Height());
    const CSize size = m_pBar->CalcDynamicLayout(length, horizontal ? LM_COMMIT | LM_HORZ : LM_COMMIT | LM_LENGTHY | LM_HORZ);
    CRect window;
    m_pBar->GetWindowRect(&window);
    // When the layout settles on the same size, the window is not moved.
    if (size == window.Size()) return;
    // Anchored at the edge opposite the dragged one.
    CRect rect(window.TopLeft(), size);
    // A window at 100..300 laid out 150 wide becomes 100..250, shifted by 50 to 150..300.
    if (m_nMode == HTLEFT) rect.OffsetRect(window.right - rect.right, 0);
    if (m_nMode == HTTOP) rect.OffsetRect(0, window.bottom - rect.bottom);
    const CRect work = GetMultiMonitorApi()->GetWorkAreaFromWnd(m_pBar);
    CRect common;
    // A rect wholly off the work area is pushed back until it touches the nearest edge.
    if (!common.IntersectRect(rect, work)) {
        if (rect.right <= work.left) rect.OffsetRect(work.left - rect.left, 0);
        else if (rect.left >= work.right) rect.OffsetRect(work.right - rect.right, 0);
        if (rect.bottom <= work.top) rect.OffsetRect(0, work.top - rect.top);
        else if (rect.top >= work.bottom) rect.OffsetRect(0, work.bottom - rect.bottom);
    }
    m_pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    m_pBar->Redraw(nullptr, FALSE);
}

void CTKDockContext::ResizeFree(CPoint point)
{
    const CSize delta = point - m_ptLast;
    m_ptLast = point;
    if (m_nMode == HTLEFT || m_nMode == HTTOPLEFT || m_nMode == HTBOTTOMLEFT) m_rcTrack.left += delta.cx;
    if (m_nMode == HTRIGHT || m_nMode == HTTOPRIGHT || m_nMode == HTBOTTOMRIGHT) m_rcTrack.right += delta.cx;
    // Relies on the hit codes HTTOP, HTTOPLEFT, HTTOPRIGHT and HTBOTTOM, HTBOTTOMLEFT,
    // HTBOTTOMRIGHT being consecutive.
    if (m_nMode >= HTTOP && m_nMode <= HTTOPRIGHT) m_rcTrack.top += delta.cy;
    if (m_nMode >= HTBOTTOM && m_nMode <= HTBOTTOMRIGHT) m_rcTrack.bottom += delta.cy;
    CRect window;
    m_pBar->GetWindowRect(&window);
    CRect common;
    // m_rcTrack keeps the drag either way; the bar is only asked to resize on a real size change
    // that still overlaps the work area.
    if (m_rcTrack.Size() == window.Size() ||
        !common.IntersectRect(m_rcTrack, GetMultiMonitorApi()->GetWorkAreaFromWnd(m_pBar)))
        return;
    // The dialog bar decides what the rectangle makes of it.
    if (auto* dialogBar = DYNAMIC_DOWNCAST(CTKDialogBar, m_pBar)) dialogBar->ResizeToRect(m_rcTrack, m_nMode);
}
