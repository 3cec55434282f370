// The drag of a control from bar to bar while the user customises the bars:
// the manager owns one tracker, every bar window registers with it as a drop
// target, and a control pressed in customise mode runs the drag through it.
// The drag captures the mouse and pumps the thread's messages itself until
// the button goes up; the bar under the pointer gets the drag-enter, -over,
// -leave and the drop.
#pragma once
#include "platform/mfc/Afx.h"
#include "platform/mfc/COleDropTarget.h"

class CTKCommandBar;
class CTKCommandBarManager;
class CTKControl;
class CTKPopupBar;

class ControlDragTracker {
public:
    // The cursors are the manager's to give (null: the system's arrow and
    // no-drop cursors).
    ControlDragTracker(CTKCommandBarManager* manager, HCURSOR noDrop, HCURSOR move, HCURSOR copy);
    ~ControlDragTracker();
    ControlDragTracker(const ControlDragTracker&) = delete;
    ControlDragTracker& operator=(const ControlDragTracker&) = delete;

    // A bar window came or went. A bar that goes while it is the target of
    // a running drag is forgotten: it gets no leave and no drop.
    void RegisterBar(CTKCommandBar* bar);
    void UnregisterBar(CTKCommandBar* bar);
    INT_PTR GetBarCount() const { return m_bars.GetSize(); }

    // The customise window captures the mouse during a drag and hears of
    // the drag control's changes; without one the manager's site does.
    CWnd* GetCustomizeWindow() const { return m_pCustomizeWindow; }
    void SetCustomizeWindow(CWnd* window) { m_pCustomizeWindow = window; }
    // The customise window's context menu (held; null: none), shown for a
    // control pressed with the right button while customising. Its
    // commands go to the customise window. It belongs to no manager: a
    // popup of the customising manager would be customised itself.
    CTKPopupBar* GetContextMenu() const { return m_pContextMenu; }
    void SetContextMenu(CTKPopupBar* menu);
    // Shows it at the screen point over the open menus, owned by the
    // manager's site, until it closes; FALSE without a menu or a window.
    BOOL ShowContextMenu(CPoint point);

    // Runs a drag of the control: DROPEFFECT_NONE when it was dropped off
    // every bar, DROPEFFECT_COPY or DROPEFFECT_MOVE when a bar took it, 5
    // when nothing happened (no move, Escape, the right button, the capture
    // lost, WM_QUIT, no customise window and no site). With `copyCursorAlways` a target shows the copy
    // cursor in move mode too.
    DROPEFFECT TrackDrag(CTKControl* control, BOOL copyCursorAlways);

    // While a drag runs: the bar under the pointer that took it (null for
    // none) and whether Ctrl is up (move) or down (copy).
    CTKCommandBar* GetTarget() const { return m_pTarget; }
    BOOL IsMoveMode() const { return m_bMoveMode; }
    HCURSOR GetCursor(int kind) const { return kind == 0 ? m_hcurNoDrop : kind == 1 ? m_hcurMove : m_hcurCopy; }

private:
    DROPEFFECT RunLoop();
    // Finds the bar under the screen point and moves the drag to it.
    void HitTest(CPoint point);
    void UpdateCursor();
    void LeaveTarget();

    HWND m_hwndCapture = nullptr;
    CTKControl* m_pControl = nullptr;
    BOOL m_bMoveMode = FALSE;
    BOOL m_bCopyCursorAlways = FALSE;
    CTKCommandBar* m_pTarget = nullptr;
    CWnd* m_pCustomizeWindow = nullptr;
    CTKPopupBar* m_pContextMenu = nullptr;
    CPoint m_ptStart = CPoint(0, 0);
    CArray<CTKCommandBar*, CTKCommandBar*> m_bars;
    CTKCommandBarManager* m_pManager;
    HCURSOR m_hcurNoDrop;
    HCURSOR m_hcurMove;
    HCURSOR m_hcurCopy;
};
