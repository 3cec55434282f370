/*
 * Runs the customise-mode drag of a control between the registered bars. TrackDrag captures the
 * mouse on the customise window, or on the manager's site when there is none, and RunLoop pumps
 * the messages itself. RunLoop turns mouse moves into HitTest calls and the Ctrl key into move or
 * copy mode. HitTest keeps m_pTarget, the bar under the pointer that accepted the drag-enter, and
 * sends it drag-over; LeaveTarget sends the leave. When the loop ends with a target, that bar gets
 * the drop, with the current and start points in its client coordinates.
 */
#include "toolkit/commandbars/ControlDragTracker.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/TrackingLoop.h"

// A null cursor falls back to a system cursor: the no-drop cursor for noDrop, and the plain arrow
// for both move and copy.
ControlDragTracker::ControlDragTracker(CTKCommandBarManager* manager, HCURSOR noDrop, HCURSOR move, HCURSOR copy)
    : m_pManager(manager),
      m_hcurNoDrop(noDrop ? noDrop : ::LoadCursorW(nullptr, IDC_NO)),
      m_hcurMove(move ? move : ::LoadCursorW(nullptr, IDC_ARROW)),
      m_hcurCopy(copy ? copy : ::LoadCursorW(nullptr, IDC_ARROW))
{
}

ControlDragTracker::~ControlDragTracker()
{
    // Releases the held context menu.
    SetContextMenu(nullptr);
    // Bars that outlive the manager no longer know where to unregister.
    for (INT_PTR i = 0; i < m_bars.GetSize(); ++i)
        if (m_bars[i]->m_pDragTracker == this) m_bars[i]->m_pDragTracker = nullptr;
}

void ControlDragTracker::RegisterBar(CTKCommandBar* bar)
{
    if (!bar) return;
    // Duplicates are not checked: a bar registered twice appears twice in m_bars and is hit-tested
    // twice.
    m_bars.Add(bar);
    bar->m_pDragTracker = this;
}

void ControlDragTracker::UnregisterBar(CTKCommandBar* bar)
{
    // Walks backwards so that RemoveAt skips no entry, and removes every copy of the bar. Clearing
    // m_pTarget below is what leaves a departed target without a leave or a drop.
    for (INT_PTR i = m_bars.GetSize() - 1; i >= 0; --i)
        if (m_bars[i] == bar) m_bars.RemoveAt(i);
    if (bar && bar->m_pDragTracker == this) bar->m_pDragTracker = nullptr;
    if (m_pTarget == bar) m_pTarget = nullptr;
}

void ControlDragTracker::SetContextMenu(CTKPopupBar* menu)
{
    // The new menu gains its reference before the old one loses its own, so setting the menu that
    // is already held cannot drop it to zero.
    if (menu) menu->InternalAddRef();
    if (m_pContextMenu) m_pContextMenu->InternalRelease();
    m_pContextMenu = menu;
}

BOOL ControlDragTracker::ShowContextMenu(CPoint point)
{
    CWnd* site = m_pManager ? m_pManager->GetSite() : nullptr;
    if (!m_pContextMenu || !m_pCustomizeWindow || !m_pCustomizeWindow->m_hWnd || !site || !site->m_hWnd) return FALSE;
    // TPM_RECURSE lets the menu open while another popup is being tracked. A right-to-left manager
    // aligns the menu to the right of the point.
    UINT flags = TPM_RECURSE;
    if (m_pManager->IsLayoutRTL()) flags |= TPM_RIGHTALIGN;
    return CTKCommandBarManager::TrackPopupBar(m_pContextMenu, flags, point.x, point.y, site, nullptr,
                                               m_pCustomizeWindow);
}

DROPEFFECT ControlDragTracker::TrackDrag(CTKControl* control, BOOL copyCursorAlways)
{
    CWnd* site = m_pManager ? m_pManager->GetSite() : nullptr;
    CWnd* window = m_pCustomizeWindow && m_pCustomizeWindow->m_hWnd ? m_pCustomizeWindow : site;
    // No window to capture the mouse: no drag, and nothing may happen to
    // the control (a drop off every bar would delete it).
    if (!control || !window || !window->m_hWnd) return 5;

    // The control may leave its bar (and its last reference) while the
    // loop dispatches; it stays whole until the drag ends.
    TKHoldReference hold(control);
    m_pControl = control;
    m_hwndCapture = window->m_hWnd;
    ::SetCapture(m_hwndCapture);
    // The drag is in copy mode until the first mouse move, which sets the mode from MK_CONTROL.
    // The start point is kept in screen coordinates for the drop.
    m_bMoveMode = FALSE;
    m_pTarget = nullptr;
    m_bCopyCursorAlways = copyCursorAlways;
    ::GetCursorPos(&m_ptStart);

    const DROPEFFECT result = RunLoop();
    // A loop ended by Escape, the right button or a lost capture may still have a target, and it
    // gets its leave here. After a drop m_pTarget is already null, so no leave follows the drop.
    LeaveTarget();
    // The capture is released only if it is still ours, since another window may have taken it.
    if (::GetCapture() == m_hwndCapture) ::ReleaseCapture();
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    m_pControl = nullptr;
    m_hwndCapture = nullptr;
    return result;
}

DROPEFFECT ControlDragTracker::RunLoop()
{
    // The result stays 5 until the first mouse move, so a button release before any move reports
    // that nothing happened.
    DROPEFFECT result = 5;
    BOOL moved = FALSE;
    TKTrackingMessageLoop loop(m_hwndCapture);
    MSG msg;
    for (;;) {
        // The capture gone (another window took it, or it was released) or
        // a quit: the drag is cancelled, never dropped.
        if (!loop.Next(msg)) return 5;
        if (msg.message == WM_KEYDOWN) {
            if (msg.wParam == VK_ESCAPE) return 5;
            if (msg.wParam == VK_CONTROL && m_bMoveMode) {
                m_bMoveMode = FALSE;
                UpdateCursor();
            }
        } else if (msg.message == WM_KEYUP) {
            if (msg.wParam == VK_CONTROL && !m_bMoveMode) {
                m_bMoveMode = TRUE;
                UpdateCursor();
            }
        } else if (msg.message == WM_MOUSEMOVE) {
            if (!moved) {
                moved = TRUE;
                // The control's own bar lets go of its hot control and open
                // popup once the drag starts.
                CTKCommandBar* parent = m_pControl->m_pParent;
                if (parent && parent->m_hWnd) {
                    CPoint point = msg.pt;
                    parent->ScreenToClient(&point);
                    DROPEFFECT effect = 5;
                    m_pControl->OnCustomizeDragOver(m_pControl, point, effect);
                }
            }
            m_bMoveMode = !(msg.wParam & MK_CONTROL);
            HitTest(msg.pt);
            // Any move makes the result a drop off every bar, unless a target holds the drag when
            // the loop ends. A move that arrives without the left button ends the loop just like a
            // release.
            result = DROPEFFECT_NONE;
            if (!(msg.wParam & MK_LBUTTON)) break;
        } else if (msg.message == WM_LBUTTONUP) {
            break;
        } else if (msg.message == WM_RBUTTONDOWN) {
            return 5;
        } else {
            ::DispatchMessageW(&msg);
        }
    }

    if (m_pTarget) {
        CTKCommandBar* target = m_pTarget;
        TKHoldReference holdTarget(target);
        // m_pTarget is cleared before the drop so that TrackDrag's LeaveTarget sends no leave
        // after it. The hold keeps the bar alive while the drop changes the bars. Ctrl up gives
        // DROPEFFECT_MOVE and Ctrl down gives DROPEFFECT_COPY.
        m_pTarget = nullptr;
        result = m_bMoveMode ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
        CPoint point;
        ::GetCursorPos(&point);
        CPoint start = m_ptStart;
        target->ScreenToClient(&point);
        target->ScreenToClient(&start);
        target->OnCustomizeDrop(m_pControl, result, point, start);
    }
    return result;
}

void ControlDragTracker::HitTest(CPoint point)
{
    const HWND under = ::WindowFromPoint(point);
    CTKCommandBar* found = nullptr;
    // Bars registered later lie above the earlier ones.
    for (INT_PTR i = m_bars.GetSize() - 1; i >= 0 && !found; --i) {
        CTKCommandBar* bar = m_bars[i];
        if (!bar->m_hWnd || !bar->IsVisible()) continue;
        CRect rect;
        bar->GetWindowRect(&rect);
        if (!rect.PtInRect(point)) continue;
        // A bar counts only when the window actually under the point is the bar or one of its
        // children. A window covering the bar therefore blocks it, even inside the bar's
        // rectangle.
        if (under == bar->m_hWnd || ::IsChild(bar->m_hWnd, under)) found = bar;
    }
    if (found) {
        CPoint client = point;
        found->ScreenToClient(&client);
        if (found == m_pTarget) {
            m_pTarget->OnCustomizeDragOver(m_pControl, client);
        } else {
            LeaveTarget();
            // A bar that answers the enter with DROPEFFECT_NONE does not become the target, and
            // the pointer then shows the no-drop cursor.
            if (found->OnCustomizeDragEnter(m_pControl, client) != DROPEFFECT_NONE) m_pTarget = found;
        }
    } else {
        LeaveTarget();
    }
    UpdateCursor();
}

void ControlDragTracker::UpdateCursor()
{
    // The copy cursor shows when Ctrl is down or copyCursorAlways is set; otherwise the move
    // cursor shows.
    if (!m_pTarget) ::SetCursor(m_hcurNoDrop);
    else if (!m_bMoveMode || m_bCopyCursorAlways) ::SetCursor(m_hcurCopy);
    else ::SetCursor(m_hcurMove);
}

void ControlDragTracker::LeaveTarget()
{
    CTKCommandBar* target = m_pTarget;
    // m_pTarget is cleared before the call, so a leave handler that reaches LeaveTarget again
    // sends no second leave.
    m_pTarget = nullptr;
    if (target) target->OnCustomizeDragLeave();
}
