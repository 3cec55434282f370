// The command bar of a menu: a sub-menu, the drop-down of a popup control
// or a context menu. Its controls form a column (or, with bar flag
// 0x200000, a row). It opens next to the control that opened it (or at a
// point) within the work area of the monitor, flips and clips where there is
// no room, scrolls its controls when it is too tall, animates when it shows
// and casts a drop shadow. Its window exists only while it is open; the
// object lives on in its control.
#pragma once
#include "toolkit/commandbars/CommandBar.h"

class CTKControlPopup;

class CTKPopupBar : public CTKCommandBar {
    DECLARE_DYNCREATE(CTKPopupBar)
public:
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
        ScrollAreaHeight = 16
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

protected:
    // The borders of the menu layout with the tear-off caption, the resize
    // gripper and the expand button added.
    CRect GetLayoutBorders(CDC* dc, int* gripperHeight, int* expandHeight);
    // The monitor areas that hold the popup: the work area, or the whole
    // monitor when the popup opens over a task bar.
    CRect GetPopupWorkArea(const CRect& exclude, CPoint point) const;

    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnNcActivateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcCreateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
