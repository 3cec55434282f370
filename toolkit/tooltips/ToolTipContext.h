// Tooltips for any window without help from its message loop: the window
// hands every message it receives to its tooltip context
// (FilterToolTipMessage); the context asks the window which tool lies under
// the cursor (OnToolHitTest), makes a tip window of its style on first use,
// keeps exactly one tool registered in it and relays the mouse messages to
// it.
//
// The tip window is the system's tooltip control (styles 0 and 1) or one of
// the toolkit's own, which speak the same TTM_ messages (a subset) and are
// drawn by the toolkit: CTKToolTipContextToolTip (styles 2 and 5) and the
// kinds of ToolTipKinds.h (rich text, Luna, HTML, markup).
//
// A tool record of the full TOOLINFO size (TTTOOLINFOW_V2_SIZE) carries in
// its lParam a TKTOOLINFOEX with the description, title, image manager and
// exclude rectangle; FillInToolInfoEx fills both.
#pragma once
#include "platform/mfc/Afx.h"
#include "platform/mfc/CToolTipCtrl.h"

class CTKImageManager;
class CTKImageManagerIcon;
class CTKToolTipContextToolTip;

// Asked of a child window by the tip window: 1 means "treat me as my parent".
const UINT WM_TKTOOLTIPPARENTQUERY = WM_USER + 9800;
// Hands the toolkit's tip window the image (CTKImageManagerIcon*, not owned)
// to show beside its text.
const UINT WM_TKTOOLTIPSETIMAGE = WM_USER + 9801;

// Flags of an owner's tool record that the tip window never sees: the tool
// is not a button, and the tip shows even while the owner is inactive.
const UINT TKTTF_NOTBUTTON = 0x80000000;
const UINT TKTTF_ALWAYSTIP = 0x40000000;

// The toolkit's part of a full-size tool record (its lParam).
struct TKTOOLINFOEX {
    LPWSTR lpszDescription;        // heap copy, or null
    LPWSTR lpszTitle;              // heap copy, or null
    CTKImageManager* pImageManager;
    RECT rcExclude;                // client coordinates of the tool window
    class CTKControl* pControl;    // the command-bar control of the tool, or null
};

class CTKToolTipContext : public CCmdTarget {
public:
    // The kinds of tip window (ToolTipKinds.h).
    class CStandardToolTip;
    class CLunaToolTip;
    class CRichEditToolTip;
    class CMarkupToolTip;
    class CHTMLToolTip;

    enum Style {
        StyleStandard = 0,
        StyleBalloon = 1,
        StyleToolkit = 2,      // toolkit-drawn, classic frame
        StyleRichText = 3,
        StyleLuna = 4,
        StyleThemed = 5,       // toolkit-drawn with theme pictures
        StyleHTML = 6,
        StyleMarkup = 7,
    };
    // Style bits of the tip window besides the TTS_ ones.
    enum { ClassicFrame = 0x1000, NoDropShadow = 0x2000, ThemedLook = 0x4000 };

    CTKToolTipContext();
    ~CTKToolTipContext() override;

    virtual CWnd* CreateToolTip(CWnd* owner);
    // The owner window's OnToolHitTest: the hit code, -1 for no tool.
    virtual INT_PTR OnToolHitTest(CWnd* owner, CPoint point, TOOLINFOW* info);
    virtual void DrawBackground(CDC* dc, CTKToolTipContextToolTip* tip, CRect rect);

    void SetStyle(int style);
    int GetStyle() const { return m_nStyle; }
    void ShowTitleAndDescription(BOOL show, int titleIcon = 1);
    // Icons beside the text: the record's image manager, id = base + hit code.
    void ShowImage(BOOL show, int imageBase = 0, int imageWidth = 1);
    void ModifyToolTipStyle(DWORD remove, DWORD add);
    DWORD GetToolTipStyle() const { return m_dwStyle; }
    void SetMaxTipWidth(int width) { m_nMaxTipWidth = width; }
    int GetMaxTipWidth() const;
    void SetMargin(LPCRECT margin) { m_rcMargin = *margin; }
    CRect GetMargin() const { return m_rcMargin; }
    // TTDT_RESHOW, TTDT_AUTOPOP or TTDT_INITIAL; -1 keeps the window's own.
    void SetDelayTime(DWORD kind, int ms);
    void SetTipBkColor(COLORREF color) { m_clrTipBack = color; }
    void SetTipTextColor(COLORREF color) { m_clrTipText = color; }
    COLORREF GetTipBkColor() const;
    COLORREF GetTipTextColor() const;
    void SetStripTrailingEllipsis(BOOL strip) { m_bStripEllipsis = strip; }
    CFont* GetFont() { return &m_fnt; }
    CFont* GetBoldFont() { return &m_fntBold; }
    DWORD GetComCtlVersionNumber() const { return m_nComCtlVersion; }

    void CancelToolTips();
    void FilterToolTipMessage(CWnd* owner, MSG* msg);
    void FilterToolTipMessageEx(CWnd* owner, UINT message, WPARAM wParam, LPARAM lParam);
    // The tip window, or null before it is needed.
    CWnd* GetToolTip() const { return m_pToolTip; }

    // Window, rectangle, id and a heap copy of the text; nothing for a
    // record below TTTOOLINFOW_V1_SIZE.
    static void FillInToolInfo(TOOLINFOW* info, HWND window, const RECT& rect, INT_PTR id, LPCWSTR text);
    // Also, in a full-size record with its extended part, heap copies of
    // the description and the title (only when both are given) and the
    // image manager.
    static void FillInToolInfoEx(TOOLINFOW* info, HWND window, const RECT& rect, INT_PTR id, LPCWSTR text,
                                 LPCWSTR title, LPCWSTR description, CTKImageManager* imageManager);

protected:
    void DestroyToolTip();
    void ConfigureToolTip();
    void Relay(MSG* msg);
    BOOL IsSameTool(const TOOLINFOW& tool, INT_PTR hit) const;

    BOOL m_bShowTitleAndDescription;
    BOOL m_bShowImage;
    int m_nImageWidth;
    int m_nImageBase;
    int m_nStyle;
    DWORD m_nComCtlVersion;
    int m_nTitleIcon;
    int m_nMaxTipWidth;
    DWORD m_dwStyle;
    CRect m_rcMargin;
    int m_nDelayInitial, m_nDelayReshow, m_nDelayAutoPop;
    CWnd* m_pToolTip;
    // The tool now registered in the tip window: window, id, rectangle and
    // flags only (cbSize 0: none).
    TOOLINFOW m_lastTool;
    COLORREF m_clrTipBack;
    COLORREF m_clrTipText;
    CFont m_fnt;
    CFont m_fntBold;
    BOOL m_bStripEllipsis;
};

// The toolkit's own tip window.
class CTKToolTipContextToolTip : public CWnd {
public:
    // One tool. Two records are the same tool when window and id are equal;
    // a record without a window is no tool.
    struct TOOLITEM {
        CString strText;
        BOOL bTextCallback = FALSE;
        UINT uFlags = 0;
        CRect rect;
        HINSTANCE hInst = nullptr;
        HWND hWnd = nullptr;
        UINT_PTR uId = 0;
        CRect rcExclude;

        bool IsNone() const { return hWnd == nullptr; }
        bool IsSameTool(const TOOLITEM& other) const { return hWnd == other.hWnd && uId == other.uId; }
        void Clear() { *this = TOOLITEM(); }
    };

    enum { TimerInitial = 1, TimerAutoPop = 3 };

    explicit CTKToolTipContextToolTip(CTKToolTipContext* context);
    ~CTKToolTipContextToolTip() override;

    // A popup owned by `owner` with the context's style bits.
    BOOL Create(CWnd* owner);

    virtual CSize CalcSize(TOOLITEM& tool);
    virtual void DrawContent(CDC* dc, TOOLITEM& tool, CRect rect);
    virtual void DrawBackground(CDC* dc, TOOLITEM& tool, CRect rect);
    virtual void OnVisibilityChanged(BOOL shown);

    CTKToolTipContext* GetContext() const { return m_pContext; }
    const TOOLITEM& GetCurrentTool() const { return m_toolCurrent; }
    const TOOLITEM& GetPressedTool() const { return m_toolPressed; }
    const CString& GetTitle() const { return m_strTitle; }
    int GetToolCount() const { return static_cast<int>(m_arrTools.GetSize()); }
    BOOL IsActive() const { return m_bActive; }
    // The window under the point; a child that answers
    // WM_TKTOOLTIPPARENTQUERY with 1 is replaced by its parent.
    static HWND WindowFromPoint(POINT point);

protected:
    // Measures and draws the text as the plain toolkit window does (the
    // kinds fall back to it).
    CSize CalcPlainSize(TOOLITEM& tool);
    void DrawPlainContent(CDC* dc, TOOLITEM& tool, CRect rect);

    void SetCurrentTool(const TOOLITEM& tool);
    void Hide();
    TOOLITEM ToolFromPoint(POINT point, BOOL ignoreButtons) const;
    TOOLITEM* FindTool(HWND hWnd, UINT_PTR id);
    // Fetches a callback text once from the tool's window.
    void FetchText(TOOLITEM& tool);
    void OnRelayEvent(const MSG* msg);
    void InstallHook();
    void RemoveHook();
    static LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam);

    afx_msg LRESULT OnActivate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAddTool(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDelTool(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUpdateTipText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTitle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetDelayTime(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRelayEventMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWindowFromPoint(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetImage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetToolCount(WPARAM wParam, LPARAM lParam);
    afx_msg int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CArray<TOOLITEM*, TOOLITEM*> m_arrTools;
    BOOL m_bActive;
    CTKToolTipContext* m_pContext;
    TOOLITEM m_toolCurrent;
    TOOLITEM m_toolPressed;
    TOOLITEM m_toolPending;
    UINT_PTR m_nTimerInitial;
    DWORD m_dwLastVisibilityChange;
    int m_nDelayInitial, m_nDelayReshow, m_nDelayAutoPop;
    UINT_PTR m_nTimerAutoPop;
    CString m_strTitle;
    CTKImageManagerIcon* m_pImage;
    BOOL m_bRegionSet;
};
