// A static control that behaves as a link: link, visited and hover colours,
// underlined while the pointer is over it, a hand cursor, a URL it can open,
// and WM_LINKLABEL_CLICKED_MSG to its parent after a click when asked to.
#pragma once
#include "platform/mfc/Afx.h"

#include <shellapi.h>

class CLinkLabel : public CStatic {
    DECLARE_DYNAMIC(CLinkLabel)
public:
    CLinkLabel();
    ~CLinkLabel() override;

    // The shell calls that open a URL (tests put their own in place).
    struct Shell {
        HINSTANCE(WINAPI* execute)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) = ::ShellExecuteW;
        UINT(WINAPI* winExec)(LPCSTR, UINT) = ::WinExec;
    };
    static Shell& Calls();

    // Opens the URL: the shell, else the browser command of ".htm" files.
    // A result above 32 is success (36 for an empty URL).
    static INT_PTR OpenLinkTarget(LPCWSTR url, BOOL newWindow);
    // The window's size (and, by its alignment, position) made to fit its
    // text in the underlined font.
    void FitWindowToText();
    void LoadLinkCursor();
    void NotifyParentOfClick();

    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    COLORREF m_linkColor, m_visitedColor, m_hoverColor;
    COLORREF m_backColor;  // (COLORREF)-1: none
    CBrush m_backBrush;    // none unless the owner makes one
    int m_hovering, m_visited;
    int m_underlineMode;  // -1: underlined while hovering; 1: stays underlined
    int m_fitToText;
    CString m_url;
    CFont m_underlineFont, m_normalFont;
    HCURSOR m_linkCursor;
    CToolTipCtrl m_tooltip;
    UINT_PTR m_timerId;
    int m_openUrl, m_notifyParent, m_tooltips, m_newWindow;

protected:
    void PreSubclassWindow() override;

    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnClicked();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);

    DECLARE_MESSAGE_MAP()
};

// The system's hand cursor; where there is none, cursor 106 of the Windows
// folder's winhlp32.exe (a copy); else null.
HCURSOR LoadHandCursor();
// Frees a cursor of LoadHandCursor (the system's own is not freed).
void FreeHandCursor(HCURSOR cursor);
