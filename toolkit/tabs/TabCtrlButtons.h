// The scroll and close buttons of a single-line toolkit tab control under
// the flat themes: the window takes over the tab control's own scroll
// arrows (its up-down child) or makes a child window of its own, and
// draws up to three buttons in the theme's style.
#pragma once
#include "platform/mfc/Afx.h"

class CTKTabBase;
class CTKTabCtrlButtons;

struct CTKTabCtrlButton {
    enum { KindLeft = 2, KindRight = 4, KindClose = 8, Disabled = 0x100, Pressed = 0x1000, Hot = 0x4000 };
    CRect rc;
    DWORD flags = 0;
    CWnd* pTabCtrl = nullptr;
    CTKTabCtrlButtons* pOwner = nullptr;
    BOOL Is(DWORD bit) const { return (flags & bit) != 0; }
    void Set(DWORD bit, BOOL on) { flags = on ? (flags | bit) : (flags & ~bit); }
};

class CTKTabCtrlButtons : public CWnd {
public:
    // Style bits.
    enum { StyleScroll = 1, StyleClose = 2 };
    // The command the close button sends to the tab control.
    enum { CommandClose = 106 };

    CTKTabCtrlButtons();
    ~CTKTabCtrlButtons() override;

    void BindTab(CTKTabBase* tabBase);
    void AttachScroller(CWnd* scroller);
    void ReleaseScroller();
    void ShowButtons(BOOL show);
    void RepositionButtons();
    CRect GetButtonsRect() const;
    int GetButtonsWidth() const;
    void SetButtonStyle(DWORD style) { m_dwStyle = style; }
    BOOL IsShown() const { return m_bShown; }

    CTKTabCtrlButton m_btnClose;
    CTKTabCtrlButton m_btnLeft;
    CTKTabCtrlButton m_btnRight;
    DWORD m_dwStyle;
    CWnd* m_pTabCtrl;
    CTKTabBase* m_pTabBase;
    BOOL m_bShown;
    HWND m_hwndAttached;
    HWND m_hwndOwn;
    // Set while a button is held: cleared when the object goes away.
    bool* m_pAlive;
    // A held arrow's next step is due.
    BOOL m_bStepDue;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    static BOOL IsUpDown(HWND hWnd);
    BOOL HasTabs() const;
    CRect ItemRect() const;
    void UpdateHot(CPoint point);
    void LayoutButtons();
    BOOL PressLoop(CTKTabCtrlButton& button, CPoint point, BOOL repeat);
};
