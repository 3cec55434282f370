// The toolkit's tab control over the common-controls tab control: the tab
// control keeps the tabs, the toolkit adds one page window per tab (exactly
// one shown, enabled and sized to the page area), draws the control through
// an exchangeable theme, shortens captions that do not fit, and switches
// pages with Ctrl+Tab and F6. CTKTabBase and CTKTabExBase drive the tab
// control only through its messages.
#pragma once
#include "platform/mfc/Afx.h"
#include "platform/mfc/CTabCtrl.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/WinThemeWrapper.h"
#include "toolkit/controls/ButtonTheme.h"
#include "toolkit/tabs/TabCtrlButtons.h"

class CTKTabBase;

// One page.
struct CTKTcbItem {
    UINT uiToolTipId = 0;
    CWnd* pWnd = nullptr;
    CString szTabLabel;
    CString szToolTipLabel;
    CString szCondensedLabel;
    DWORD dwStyle = 0;
    DWORD dwExStyle = 0;
};

// Drawing of the whole control: 0 the default (visual styles when ready,
// else the classic look), 4 flat, 5 gradients.
class CTKTabBaseTheme : public CTKControlTheme {
public:
    CTKTabBaseTheme();
    virtual void RefreshMetrics(CTabCtrl* tabCtrl);
    virtual void DrawTabCtrl(CDC* dc, CTKTabBase* tabBase);
    virtual COLORREF GetBackColor();
    virtual void AdjustPageStyle(CTKTabBase* tabBase, CTKTcbItem* item);
    virtual void DrawClientBorder(CDC* dc, LPRECT rc);
    virtual void DrawTabStrip(CDC* dc, CTKTabBase* tabBase, CRect strip);
    virtual void DrawThemedTab(CDC* dc, CTabCtrl* tabCtrl, CRect rc, BOOL selected);
    virtual void DrawTab(CDC* dc, CTabCtrl* tabCtrl, CRect rc, BOOL selected);
    virtual void DrawTabItem(CDC* dc, CTKTabBase* tabBase, int index);
    virtual void DrawTabImage(CDC* dc, CTabCtrl* tabCtrl, CRect& rc, int index);
    virtual void DrawTabText(CDC* dc, CTabCtrl* tabCtrl, CRect rc, int index, BOOL selected, BOOL boldSelected);
    virtual CRect GetTabsRect(CTKTabBase* tabBase);
    virtual void DrawPageFrame(CDC* dc, LPRECT rc) {}
    virtual void DrawButton(CDC* dc, CTKTabCtrlButton* button, COLORREF glyph) {}
    // The glyph colour.
    virtual COLORREF FillButtonsBack(CDC* dc, CTKTabCtrlButtons* buttons) { return 0; }
    virtual void UpdateButtons(CTKTabBase* tabBase);

    // Visual styles in use.
    BOOL IsThemed();
    // Top 0, bottom 2, left 1, right 3 from the control's style.
    static int Position(CTabCtrl* tabCtrl);

    BOOL m_bSystemDraw;
    BOOL m_bUseVisualStyles;
    int m_nEdge;
    CTKWinThemeWrapper m_themeTab;
    CTKPaintManagerColor m_clrText;
    CTKPaintManagerColor m_clrSelectedText;
};

class CTKTabBaseThemeOfficeXP : public CTKTabBaseTheme {
public:
    CTKTabBaseThemeOfficeXP();
    void RefreshMetrics(CTabCtrl* tabCtrl) override;
    void AdjustPageStyle(CTKTabBase* tabBase, CTKTcbItem* item) override;
    void DrawClientBorder(CDC* dc, LPRECT rc) override {}
    void DrawTabStrip(CDC* dc, CTKTabBase* tabBase, CRect strip) override;
    void DrawTab(CDC* dc, CTabCtrl* tabCtrl, CRect rc, BOOL selected) override;
    void DrawTabImage(CDC* dc, CTabCtrl* tabCtrl, CRect& rc, int index) override;
    void DrawPageFrame(CDC* dc, LPRECT rc) override;
    void DrawButton(CDC* dc, CTKTabCtrlButton* button, COLORREF glyph) override;
    COLORREF FillButtonsBack(CDC* dc, CTKTabCtrlButtons* buttons) override;
};

class CTKTabBaseThemeOffice2003 : public CTKTabBaseThemeOfficeXP {
public:
    CTKTabBaseThemeOffice2003();
    void RefreshMetrics(CTabCtrl* tabCtrl) override;
    COLORREF GetBackColor() override;
    void DrawTabStrip(CDC* dc, CTKTabBase* tabBase, CRect strip) override;
    void DrawTab(CDC* dc, CTabCtrl* tabCtrl, CRect rc, BOOL selected) override;
    void DrawPageFrame(CDC* dc, LPRECT rc) override;
    COLORREF FillButtonsBack(CDC* dc, CTKTabCtrlButtons* buttons) override;
    virtual COLORREF FillTabGradient(CDC* dc, CTabCtrl* tabCtrl, CRect rc, BOOL selected);

    CTKPaintManagerColorGradient m_clrStrip;
    CTKPaintManagerColor m_clrShadow;
    CTKPaintManagerColor m_clrHighlight;
    CTKPaintManagerColor m_clrBorder;
    CTKPaintManagerColor m_clrSelectedTab;
    CTKPaintManagerColor m_clrTab;
};

class CTKTabBase {
public:
    CTKTabBase();
    virtual ~CTKTabBase();
    virtual void GetChildRect(RECT* rc) const;
    virtual void RefreshMetrics();
    virtual BOOL Init();
    virtual void PadCaptionForBoldFont(CString& caption);

    BOOL SetTheme(int id);
    CTKTabBaseTheme* GetTheme() const { return m_pTheme; }
    CTabCtrl* GetTabCtrl() const { return m_pTabCtrl; }

    BYTE m_bBoldSelected;
    BYTE m_bPageBorders;
    BOOL m_bAutoCondense;
    CTabCtrl* m_pTabCtrl;
    CTKTabCtrlButtons* m_pButtons;
    CTKTabBaseTheme* m_pTheme;
    BOOL m_bInitOnSubclass;
};

class CTKTabExBase : public CTKTabBase {
public:
    CTKTabExBase();
    ~CTKTabExBase() override;
    BOOL Init() override;

    virtual void UpdateFont();
    virtual BOOL AddToolTip(UINT id, LPCWSTR text);
    virtual void SetTabTooltip(CRuntimeClass* viewClass, LPCWSTR text);
    virtual void SetTabTooltip(int index, LPCWSTR text);
    virtual void ResetToolTips();
    virtual BOOL EnableToolTips(BOOL enable);
    // FALSE for a null page or when the tab control refuses the tab (the
    // page record is dropped then); the index is clamped to [0, count],
    // -1 appends.
    virtual BOOL AddControl(LPCWSTR caption, CWnd* page, int index = -1, int image = -1, LPARAM lParam = 0);
    // A page made by run-time class (CreateTabView), then added as
    // AddControl does; FALSE when none could be made.
    virtual BOOL AddView(LPCWSTR caption, CRuntimeClass* viewClass, CDocument* doc = nullptr,
                         CCreateContext* context = nullptr, int index = -1, int image = -1, LPARAM lParam = 0);
    virtual CWnd* GetView(CRuntimeClass* viewClass) const;
    virtual CWnd* GetView(int index) const;
    virtual CWnd* GetActiveView() const;
    virtual void ActivateView(CWnd* page);
    virtual void SetActiveView(CRuntimeClass* viewClass);
    virtual void SetActiveView(int index);
    virtual void SetActiveView(CWnd* page);
    virtual void DeleteView(CRuntimeClass* viewClass, BOOL destroy = TRUE);
    virtual void DeleteView(int index, BOOL destroy = TRUE);
    virtual void DeleteView(CWnd* page, BOOL destroy = TRUE);
    virtual CString GetViewName(CRuntimeClass* viewClass) const;
    virtual CString GetViewName(int index) const;
    virtual void RepositionTabs();
    virtual void ResizeTabView(CWnd* page);
    virtual BOOL RemoveAllTabs(BOOL destroy);
    virtual int HitTest(int x, int y) const;
    virtual BOOL IsPage(CWnd* wnd) const;
    virtual void SetMenu(UINT menuId, int popupIndex) { m_nMenuId = menuId, m_nPopupIndex = popupIndex; }
    virtual UINT GetMenu() const { return m_nMenuId; }
    virtual void SetSendInitialUpdate(BOOL send) { m_bSendInitialUpdate = send; }
    virtual void AdjustPageStyles();
    virtual void OnSelChanging();
    virtual int OnSelChange();
    virtual BOOL PreTranslateTabMessage(MSG* msg);
    // A child window of the tab control made by run-time class, with the
    // document and context given (one is built from the class and document
    // without a context); null when it cannot be made or created.
    virtual CWnd* CreateTabView(CRuntimeClass* viewClass, CDocument* doc, CCreateContext* context);

    void EnableAutoCondense(BOOL enable);
    void Condense();
    int GetPageCount() const { return static_cast<int>(m_arPages.GetSize()); }
    CTKTcbItem* GetPage(int index) const { return index >= 0 && index < GetPageCount() ? m_arPages[index] : nullptr; }
    void ShowContextMenu(CPoint point);

    CArray<CTKTcbItem*, CTKTcbItem*> m_arPages;
    int m_nPopupIndex;
    UINT m_nMenuId;
    BOOL m_bSendInitialUpdate;
    CWnd* m_pParentWnd;
    // The frame's active view from before a page took its place.
    CView* m_pLastActiveView;
    HWND m_hwndLastActiveView;  // its window, to tell whether it still lives
    CFrameWnd* m_pParentFrame;
    int m_nPrevSelection;

protected:
    void RemoveListItem(int index, BOOL destroy);
    // The index of the first page of the class, or -1.
    int FindView(CRuntimeClass* viewClass) const;
    // Whether the page is the parent frame's active view.
    BOOL IsFrameActiveView(CWnd* page) const;
    // Gives the frame back the active view it had before a page took over
    // (none when that view is gone).
    void RestoreFrameView();
};

class CTKTabCtrlBase : public CTabCtrl, public CTKTabExBase {
public:
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Commands and their user-interface updates go to the current page first.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
};

class CTKTabCtrl : public CTKTabCtrlBase {
    DECLARE_DYNAMIC(CTKTabCtrl)
public:
    // Messages numbered like the notifications, sent to the owner's window
    // procedure (in this process) before the default page switching; a
    // non-zero reply skips it.
    static const UINT MsgSelChanging = static_cast<UINT>(TCN_SELCHANGING);
    static const UINT MsgSelChange = static_cast<UINT>(TCN_SELCHANGE);

    CTKTabCtrl();
    ~CTKTabCtrl() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
    afx_msg BOOL OnSelChangingReflect(NMHDR* hdr, LRESULT* result);
    afx_msg BOOL OnSelChangeReflect(NMHDR* hdr, LRESULT* result);
    afx_msg LRESULT OnSetTheme(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSettingChange(UINT flags, LPCWSTR section);
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

private:
    // The owner's reply to a message numbered like the notification.
    LRESULT AskOwner(UINT message, WPARAM id);
};
