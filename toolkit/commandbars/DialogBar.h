// A tool bar that hosts one child window (typically a dialog): a caption
// strip with the bar's title, a hide button and an optional caption menu,
// separate client sizes docked and floating, edges the user drags (the dock
// context tracks them) and the child kept filling the client area.
#pragma once
#include "toolkit/commandbars/ControlButton.h"
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/ToolBar.h"

class CTKDialogBar : public CTKToolBar {
    DECLARE_SERIAL(CTKDialogBar)
public:
    // The caption's close button: hides the bar.
    class CControlButtonHide : public CTKControlButton {
        DECLARE_DYNCREATE(CControlButtonHide)
    public:
        CControlButtonHide();
        void SetBeginGroup(BOOL) override {}
        void OnExecute() override;
        void Draw(CDC* dc) override;
    };

    // The caption text; opens the caption menu when that menu has controls.
    class CControlCaptionPopup : public CTKControlPopup {
        DECLARE_DYNCREATE(CControlCaptionPopup)
    public:
        CControlCaptionPopup();
        // Without a caption menu a click does nothing (the bar does not
        // enter menu mode for a menu that never opens).
        void OnClick(BOOL keyboard = FALSE, CPoint point = CPoint(0, 0)) override;
        BOOL OnSetPopup(BOOL open) override;
        void PlacePopupRect(CRect& rect, BOOL vertical) override;
        void Draw(CDC* dc) override;

        BOOL m_bHasPopup;
    };

    // The caption menu: drops down under the caption, aligned to its left.
    class CCaptionPopupBar : public CTKPopupBar {
        DECLARE_DYNCREATE(CCaptionPopupBar)
    public:
        void UpdateLocation() override;
    };

    enum { CaptionPopupId = 9147, MinimumFloatingLength = 32000 };

    CTKDialogBar();
    ~CTKDialogBar() override;

    BOOL IsDialogBar() const override { return TRUE; }
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    CSize CalcDockingLayout(int length, DWORD mode, int thickness = 0) override;
    BOOL IsPointInBar(CPoint screenPoint) const override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;
    CTKCommandBar* Clone(BOOL recursive = FALSE) override;

    // The client margins, the top one with the caption when it shows.
    CRect GetClientBorders();
    // The bar's size for a client size at a length (LM_ bits in `mode`).
    CSize CalcDialogBarLayout(int length, DWORD mode, CSize clientSize);
    // The dock context's edge drag: the window would become the rectangle.
    void ResizeToRect(CRect rect, int hitTest);
    // Moves the hosted window into the client area of a bar of that size.
    void PlaceChildWindow(int width, int height);

    void SetChildWindow(HWND child) { m_hwndChild = child; }
    HWND GetChildWindow() const { return m_hwndChild; }
    void SetCaption(LPCWSTR caption) { m_strCaption = caption ? caption : L""; }
    CTKPopupBar* GetCaptionPopupBar() const { return m_pCaptionPopupBar; }
    BOOL IsActive() const { return m_bActive; }

    CRect m_rcClientMargins;
    BOOL m_bResizable;
    CSize m_szMinTrackSize;
    BOOL m_bShowCaption;
    BOOL m_bShowCaptionPopup;
    int m_nCaptionHeight;
    CSize m_szDockedClient;
    CSize m_szFloatingClient;
    HWND m_hwndChild;
    CString m_strCaption;
    CCaptionPopupBar* m_pCaptionPopupBar;  // owned reference
    BOOL m_bActive;

protected:
    // The caption strip's indent and height, measured with the bar's font.
    CSize MeasureCaption();

    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
