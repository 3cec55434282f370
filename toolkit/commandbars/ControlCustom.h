// A control that hosts an ordinary child window (an edit field, a progress
// bar ...) in a command bar: it reserves the window's size plus borders in
// the bar's layout, makes the window a child of the bar over the control's
// rectangle, shows and hides it with the control, passes the enabled state
// on and forwards mouse moves over the window to the bar so that the bar's
// hot tracking goes on. Without a window (or with it hidden) it is a plain
// button. The hosted window is never destroyed by the control.
#pragma once
#include "toolkit/commandbars/ControlButton.h"
#include "toolkit/commandbars/HookManager.h"

class CTKControlCustom : public CTKControlButton, public CTKHookManagerHookAble {
    DECLARE_SERIAL(CTKControlCustom)
public:
    // What happens in a bar docked at the left or right.
    enum { VerticalHide = 0, VerticalKeep = 1, VerticalButton = 2 };

    CTKControlCustom();
    ~CTKControlCustom() override;

    // Hosts `window` (null: none) and watches its mouse moves; remembers its
    // control id so that a loaded layout finds it again.
    void SetHostedWindow(HWND window);
    HWND GetHostedWindow() const { return m_hwndHosted; }
    // The window exists and is not a stale handle.
    BOOL HasWindow() const;

    // Shows or hides the window with the control.
    void UpdateWindowVisibility();
    // The child of the manager's site, else of one of its bars, with the
    // control id; never a bar, a dock bar or one of the frame's own windows
    // (ids from 0xE800). Null when none.
    static HWND FindControlWindow(CTKCommandBarManager* manager, int id);

    void OnEnabledChanged() override;
    void SetRect(CRect rect) override;
    void SetHideFlags(DWORD hideFlags) override;
    CSize GetSize(CDC* dc) override;
    void Draw(CDC* dc) override;
    void OnCalcDynamicSize(DWORD layoutFlags) override;
    void DoPropExchange(CTKPropExchange* exchange) override;
    void Copy(CTKControl* source, BOOL recursive = FALSE) override;
    void OnClick(BOOL keyboard = FALSE, CPoint point = CPoint(0, 0)) override;
    void OnRemoved() override;
    void OnActionChanged(int property) override;
    BOOL IsCustomizeDragOverAvail(CTKCommandBar* bar, CPoint point, DROPEFFECT& effect) override;

    // Mouse moves over the hosted window reach the bar as well.
    int OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result) override;

    HWND m_hwndHosted;
    CRect m_rcBorders;       // free space around the window inside the control
    BOOL m_bShowWindow;      // the window takes part in the layout
    CSize m_szControl;       // the window's size
    int m_nVerticalOptions;  // VerticalHide, VerticalKeep or VerticalButton
    int m_nControlId;        // the window's control id

protected:
    // The window is there and shown.
    BOOL IsWindowShown() const;
};
