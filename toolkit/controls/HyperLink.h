// A static text control as a web link: drawn underlined in the link
// colour, in the hover colour while the pointer is over its text (or while
// it has the keyboard focus), in the visited colour once opened; a hand
// cursor over the text; a click, Space or Enter opens its address with the
// shell's "open" verb, and shell failures are reported in words. A tooltip
// shows the link's tooltip text (its address unless set).
//
// Hover, cursor and colours apply only to text statics (SS_LEFT, SS_CENTER,
// SS_RIGHT), and only over the text itself, not over the empty margins.
#pragma once
#include "platform/mfc/Afx.h"

class CTKHyperLink : public CStatic {
    DECLARE_DYNAMIC(CTKHyperLink)
public:
    // The shell call (ShellExecuteW unless replaced, for tests).
    typedef HINSTANCE(WINAPI* ShellExecuteProc)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    static void SetShellExecute(ShellExecuteProc proc);
    // Calls it (the links of command bars open through it too).
    static HINSTANCE CallShellExecute(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                      LPCWSTR directory, INT show);

    // The string ids of the shell errors.
    enum { ErrorTextFirst = 9357, ErrorTextUnknown = 9370 };

    CTKHyperLink();
    ~CTKHyperLink() override;

    virtual void SetURL(LPCWSTR url);
    virtual CString GetURL() const { return m_strURL; }
    virtual void SetColors(COLORREF link, COLORREF visited, COLORREF hover);
    virtual COLORREF GetLinkColor() const { return m_clrLink; }
    virtual COLORREF GetVisitedColor() const { return m_clrVisited; }
    virtual COLORREF GetHoverColor() const { return m_clrHover; }
    virtual void SetVisited(BOOL visited = TRUE);
    virtual BOOL GetVisited() const { return m_bVisited; }
    virtual void SetLinkCursor(HCURSOR cursor) { m_hLinkCursor = cursor; }
    virtual HCURSOR GetLinkCursor() const { return m_hLinkCursor; }
    virtual void SetUnderline(BOOL underline = TRUE);
    virtual BOOL GetUnderline() const { return m_bUnderline; }
    // -1: the parent's static background shows through.
    virtual void SetBackColor(COLORREF color);
    virtual COLORREF GetBackColor() const;
    // Opens the file (null: the address) with the verb "open"; FALSE and a
    // message after a failure.
    virtual BOOL GotoURL(LPCWSTR file = nullptr, int show = SW_SHOW, LPCWSTR parameters = nullptr,
                         LPCWSTR directory = nullptr);
    virtual BOOL IsTextStatic() const;
    virtual BOOL IsMouseOverText() const;
    virtual void ReportError(int code);
    virtual void InitLink();
    virtual BOOL UpdateFont();
    virtual BOOL CreateLinkFont(CFont& font, BOOL underline);

    // The message text of a shell result.
    static CString ErrorText(int code);

    void SetTooltipText(LPCWSTR text) { m_strTooltip = text ? text : L""; }
    void SetOpenOnClick(BOOL open) { m_bOpenOnClick = open; }
    void SetShowTooltip(BOOL show) { m_bShowTooltip = show; }
    BOOL IsHot() const { return m_bHot; }
    CToolTipCtrl& GetToolTipCtrl() { return m_tooltip; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void Open(BOOL checkPointer);

    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    afx_msg BOOL OnClicked();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    afx_msg UINT OnGetDlgCode();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    DECLARE_MESSAGE_MAP()

    BOOL m_bOpenOnClick;
    BOOL m_bNeedsInit;
    BOOL m_bUnderline;
    BOOL m_bHot;
    BOOL m_bVisited;
    BOOL m_bShowTooltip;
    CFont m_font;
    CString m_strURL;
    CString m_strTooltip;
    HCURSOR m_hLinkCursor;
    COLORREF m_clrLink;
    COLORREF m_clrHover;
    COLORREF m_clrVisited;
    COLORREF m_clrBack;
    CToolTipCtrl m_tooltip;
};
