// The command bar of a menu: a sub-menu, the drop-down of a popup control
// or a context menu. Its controls form a column (or, with bar flag
// 0x200000, a row). It opens next to the control that opened it (or at a
// point) within the work area of the monitor, flips and clips where there is
// no room, scrolls its controls when it is too tall, animates when it shows
// and casts a drop shadow. Its window exists only while it is open; the
// object lives on in its control.
#pragma once
#include "toolkit/commandbars/CommandBar.h"

#include "toolkit/commandbars/ControlButton.h"

class CTKControlPopup;
class CTKToolBar;

class CTKPopupBar : public CTKCommandBar {
    DECLARE_DYNCREATE(CTKPopupBar)
public:
    // The item at the bottom of a menu that hides rarely used controls: it
    // shows them.
    class CControlExpandButton : public CTKControlButton {
        DECLARE_DYNCREATE(CControlExpandButton)
    public:
        CControlExpandButton();
        CSize GetSize(CDC* dc) override;
        void Draw(CDC* dc) override;
        void OnExecute() override;
    };

    // One of the two strips at the top and bottom of a scrolling popup: the
    // mouse over it runs its timer.
    struct ScrollArea {
        CRect rect;
        UINT_PTR timer = 0;
        CTKPopupBar* bar = nullptr;
        UINT id = 0;
        // Starts the timer (80 ms) when the point lies inside and none runs;
        // TRUE inside. Outside the timer stops.
        BOOL OnMouseMove(CPoint point);
        void Stop();
    };
    enum {
        ScrollDownTimerId = 5001,
        ScrollUpTimerId = 5002,
        TearOffTimerId = 5003,
        ExpandHoverTimerId = 5004,
        ScrollInterval = 80,
        ScrollAreaHeight = 16,
        TearOffHoverInterval = 80,
        ExpandHoverDelay = 900,
        ExpandButtonId = 9150,
        TearOffDistance = 10  // how far outside the caption a drag tears the menu off
    };
    // Popup flags.
    enum { PopupLeft = 1, PopupDown = 2, PopupUp = 4 };

    CTKPopupBar();
    ~CTKPopupBar() override;

    BOOL DestroyWindow() override;
    void DelayRedraw() override;
    BOOL SetTrackingMode(int mode, BOOL selectFirst = TRUE, BOOL keyboard = FALSE) override;
    BOOL SetSelected(int index, int method = 0) override;
    BOOL Popup(CTKControl* control, BOOL selectFirst = FALSE) override;
    BOOL IsVisible() const override;
    void OnRecalcLayout() override;
    CTKCommandBar* GetParentCommandBar() const override;
    BOOL IsPopupBar() const override { return TRUE; }
    void DrawCommandBar(CDC* dc, CRect clip) override;
    CRect GetBorders() override;
    int GetResizeType() const override { return m_nResizeType; }
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    int OnControlsChanged() override;
    void Copy(CTKCommandBar* source, BOOL recursive = FALSE) override;
    CTKCommandBar* Clone(BOOL recursive = FALSE) override;
    BOOL OnHookKeyDown(UINT key, LPARAM flags) override;
    void DoPropExchange(CTKPropExchange* exchange) override;

    // --- Added operations, in slot order. ---
    virtual BOOL CreatePopupWindow();
    // The popup's screen rectangle for a size, placed against the exclude
    // rectangle (or the popup point) within the monitor's work area.
    virtual CRect CalcPopupRect(int x, int y, int cx, int cy);
    // The popup point, flags and exclude rectangle from the opening control.
    virtual void UpdateLocation();
    virtual void AdjustExcludeRect(CRect& rect, BOOL vertical);
    virtual void AnimatePopup();

    // Opens at a screen point, avoiding the exclude rectangle (screen).
    BOOL PopupAt(int x, int y, LPCRECT exclude = nullptr);
    void SetPopupPos(int cx, int cy);
    // 2, 3, 4 (animated kinds) or 5 (none).
    int GetAnimationType() const;
    // Places the controls that fit between the scroll areas, keeping the
    // first visible one (or, from the end, the last).
    void ScrollLayout(const CSize* size, BOOL fromEnd, BOOL redraw);
    void ReleaseRedrawLock();
    BOOL IsScrolling() const { return m_bScrolling; }
    int GetFirstVisible() const { return m_nFirstVisible; }
    int GetLastVisible() const { return m_nLastVisible; }
    void SetMaxHeight(int height) { m_nMaxHeight = height; }

    // Rarely used controls: hides those the manager calls rarely used
    // (hide flag 0x20) unless the menu is expanded, the manager shows full
    // menus or nothing else would show.
    void UpdateRarelyUsedControls();
    // Shows the hidden rarely used controls; popups opened while bars are
    // still tracked open expanded.
    void ExpandBar();

    // Tear-off: the menu shows a caption from which the user drags it out
    // as a floating tool bar with the caption and bar id (MRU width given).
    void SetTearOffPopup(LPCWSTR caption, UINT barId, int width);
    // The drag of the tear-off caption, until the release, Escape or a
    // lost capture.
    void TrackTearOff();
    // The menu shown (inside) or the torn-off tool bar shown under (x, y).
    void ShowTornOff(BOOL inside, int x, int y);
    CTKToolBar* GetTornOffBar() const { return m_pTearOffBar; }

    // Resize gripper (a resizable gallery gives the resize type).
    BOOL HitTestGripper(CPoint point) const;
    void TrackResize();
    // Sizes the window to the layout, keeping its top-left corner (top-right
    // right to left).
    void UpdatePopupSize();
    void ShowGripper(BOOL show);

    // A new popup bar of the process-wide popup-bar class for the manager.
    static CTKPopupBar* CreatePopupBar(CTKCommandBarManager* manager);
    // The class CreatePopupBar makes (a CTKPopupBar or a descendant).
    static CRuntimeClass* m_pPopupBarClass;

    CTKControlPopup* m_pControlPopup;  // the control whose popup this is (no reference)
    CPoint m_ptPopup;
    CRect m_rcExclude;
    UINT m_popupFlags;
    BOOL m_bDynamicLayout;   // guard while the layout runs
    BOOL m_bCollapsed;       // some controls are hidden as rarely used
    BOOL m_bExpanded;
    BOOL m_bExpanding;
    BOOL m_bTearOffPopup;
    CRect m_rcTearOffGripper;
    CRect m_rcResizeGripper;
    int m_nResizeType;
    BOOL m_bTearOffSelected;
    UINT_PTR m_nTearOffTimer;
    BOOL m_bTearOffDragging;
    BOOL m_bInDragLoop;  // a tear-off or gripper drag runs: its loop takes the keys
    CSize m_szTearOffBar;
    CTKToolBar* m_pTearOffBar;  // the tool bar being dragged out (holds a reference)
    CString m_strTearOffCaption;
    UINT m_nTearOffId;
    int m_nTearOffWidth;
    BOOL m_bShowShadow;
    CRect m_rcBorders;       // left, top, right, bottom of the popup tool-bar layout
    int m_nMaxHeight;
    BOOL m_bScrolling;
    int m_nFirstVisible;
    int m_nLastVisible;
    ScrollArea m_scrollDown;
    ScrollArea m_scrollUp;
    BOOL m_bUnlimitedItemWidth;  // items are not limited to a third of the work area
    BOOL m_bDoubleGripper;   // a double icon column
    BOOL m_bContextMenu = FALSE;  // the bar is a context menu (saved with it)

protected:
    // The borders of the menu layout with the tear-off caption, the resize
    // gripper and the expand button added.
    CRect GetLayoutBorders(CDC* dc, int* gripperHeight, int* expandHeight);
    // The monitor areas that hold the popup: the work area, or the whole
    // monitor when the popup opens over a task bar.
    CRect GetPopupWorkArea(const CRect& exclude, CPoint point) const;
    // The expand button (made when `create` and missing), null without one.
    CTKControl* FindExpandButton(BOOL create);
    // The first visible gallery asking for a resize gripper.
    CTKControl* FindResizableControl() const;
    void SetTornOffBar(CTKToolBar* bar);
    // Timer 5003: the tear-off caption follows the cursor while hovered.
    void OnTearOffTimer();
    // Runs a drag loop with the mouse manager locked; afterwards the
    // remembered cursor point is forgotten and the cursor set where it is.
    template <class Loop>
    void RunMouseLoop(Loop loop);

    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnNcActivateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcCreateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// A popup that lays its controls out like a tool bar (bar type 1) with its
// own borders (2, 4, 2, 4).
class CTKPopupToolBar : public CTKPopupBar {
    DECLARE_DYNCREATE(CTKPopupToolBar)
public:
    CTKPopupToolBar();
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    CTKCommandBar* Clone(BOOL recursive = FALSE) override;
};
