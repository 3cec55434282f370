// The backstage view: a full-window page that the ribbon's system button
// opens in place of a drop-down application menu. It covers the frame's
// client area below the ribbon's tab row, hides the frame's other child
// windows while it is open, and shows a column of items on the left:
// commands (run a command and close the view) and tabs (show a page window
// of the application right of the column). The view takes the keyboard
// while it is open; the ribbon shows its own controls disabled.
#pragma once
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"

class CTKRibbonControlSystemButton;

// An item of the view that runs its command and closes the view.
class CTKRibbonBackstageCommand : public CTKControl {
    DECLARE_SERIAL(CTKRibbonBackstageCommand)
public:
    CTKRibbonBackstageCommand() = default;
};

// An item of the view that shows a page window of the application beside
// the item column while it is the active tab.
class CTKRibbonBackstageTab : public CTKControl {
    DECLARE_SERIAL(CTKRibbonBackstageTab)
public:
    CTKRibbonBackstageTab();
    void Copy(CTKControl* source, BOOL recursive = FALSE) override;

    // The page window, null when none is set or it is no window any more.
    HWND GetControlPaneHwnd() const;
    void SetControlPaneHwnd(HWND page) { m_hwndControl = page; }
    // The page keeps at least this size (0: the room beside the column).
    void SetControlPaneMinSize(CSize size)
    {
        m_nMinPageWidth = size.cx;
        m_nMinPageHeight = size.cy;
    }

    HWND m_hwndControl;
    int m_nMinPageWidth;
    int m_nMinPageHeight;
};

class CTKRibbonBackstageView : public CTKCommandBar {
    DECLARE_SERIAL(CTKRibbonBackstageView)
public:
    // Where the item column starts and how items are stacked.
    enum {
        MinMenuWidth = 132,
        ItemsTop = 7,
        CommandInset = 6,
        CommandGap = 2,
        TabGap = 1,
        PageTop = 2
    };

    CTKRibbonBackstageView();
    ~CTKRibbonBackstageView() override;

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL SetTrackingMode(int mode, BOOL selectFirst = TRUE, BOOL keyboard = FALSE) override;
    // Opens the view for a ribbon system button (any other control: FALSE).
    BOOL Popup(CTKControl* control, BOOL selectFirst = FALSE) override;
    void OnTrackLost() override;
    CTKCommandBar* Clone(BOOL recursive = FALSE) override;
    // Leaves tracking, which closes the view.
    virtual void Close();

    // The messages of the frame while the view is open, and the keys the
    // thread's keyboard manager hands over (no window).
    int OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Places the view below the ribbon's tab row over the frame's client
    // area, measures and stacks the items and places the active page.
    void RecalcLayout();
    // The keyboard or click selection; a tab selected becomes the active one.
    void SetSelectedItem(CTKControl* item);
    CTKControl* GetSelectedItem() const { return m_pSelectedItem; }
    CTKControl* GetHotItem() const { return m_pHotItem; }
    // Shows the tab's page beside the column (null: none); the page of the
    // tab before goes back to the frame, hidden.
    void SetActiveTab(CTKControl* tab);
    CTKControl* GetActiveTab() const { return m_pActiveTab; }
    // Closes the view, then runs the command.
    void OnExecuteCommand(CTKControl* command);
    // The visible item whose rectangle holds the client point, null for none.
    CTKControl* HitTestItem(CPoint point) const;
    int GetMenuWidth() const { return m_nMenuWidth; }
    CFont* GetCommandFont() { return &m_fontCommand; }
    CFont* GetTabFont() { return &m_fontTab; }
    CTKRibbonControlSystemButton* GetOpener() const { return m_pSystemButton; }

    int m_nMenuWidth;
    CFont m_fontCommand;  // the icon-title font, 11 pixels high
    CFont m_fontTab;      // the icon-title font, 12 pixels high
    CTKControl* m_pHotItem;
    CTKControl* m_pSelectedItem;
    CTKControl* m_pActiveTab;
    CTKRibbonControlSystemButton* m_pSystemButton;  // the button that opened the view
    CArray<HWND, HWND> m_arrHiddenWindows;  // frame children hidden while the view is open

protected:
    // The frame the view covers (the manager's site).
    CWnd* GetFrame() const;
    // The ribbon of the manager (its menu bar when that is a ribbon), null
    // for none.
    CTKCommandBar* GetRibbon() const;
    // Lets every control of the ribbon show whether the view disables it.
    void RefreshRibbonControls();
    // The window is made, the frame hooked, the other frame children hidden,
    // the default tab shown.
    BOOL CreateBackstageWindow();
    // Hides every visible, enabled child of the frame but the top dock bar
    // (the ribbon's) and the view itself, and remembers it.
    void HideFrameChildren(HWND frame);
    // Shows again the remembered windows that are still children of the frame.
    void ShowHiddenFrameChildren(HWND frame);
    // The next visible item after (or before) the index, wrapping; -1 for none.
    int FindNextItem(int index, int direction) const;
    static BOOL IsCommand(const CTKControl* item);
    void DrawItem(CDC* dc, CTKControl* item, COLORREF textColor);

    afx_msg void OnPaint();
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
