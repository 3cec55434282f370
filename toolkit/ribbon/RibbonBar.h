// The ribbon: a menu bar docked at the top of a frame that stacks an
// optional caption row, the tab row, the groups row of the selected tab and
// an optional quick-access row below the groups. This holds its state and
// the heights and switches the ribbon paint manager reads.
#pragma once
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/MenuBar.h"
#include "toolkit/ribbon/RibbonScrollableBar.h"
#include "toolkit/ribbon/RibbonTabContextHeader.h"

class CTKControl;
class CTKControls;
class CTKPopupBar;
class CTKFrameSkinHook;
class CTKPopupBar;
class CTKRibbonControlTab;
class CTKRibbonGroup;
class CTKRibbonQuickAccessControls;
class CTKRibbonTab;
class CTKTabManager;
class CTKTabManagerItem;
class CTKRibbonPaintManager;

// The button at the end of the quick-access bar whose menu customises it
// (id 9603). Its menu is built by the ribbon's context menu.
class CTKRibbonBarControlQuickAccessPopup : public CTKControlPopup {
    DECLARE_SERIAL(CTKRibbonBarControlQuickAccessPopup)
public:
    CTKRibbonBarControlQuickAccessPopup();
    // A row high (the ribbon's row height R), R * 13 / 22 wide.
    CSize GetSize(CDC* dc) override;
    void Draw(CDC* dc) override;
    // Opening builds the menu afresh.
    BOOL OnSetPopup(BOOL open) override;
};

// The record of the tab notifications (TCN_SELCHANGING, TCN_SELCHANGE)
// the tab control sends to the site.
struct NMTKRIBBONTAB : NMTKCONTROL {
    CTKRibbonTab* pTab;
};

class CTKRibbonBar : public CTKMenuBar, public CTKRibbonScrollableBar {
    DECLARE_SERIAL(CTKRibbonBar)
public:
    // One caption button of the frame (minimise, maximise, restore, close)
    // drawn by the ribbon in its caption row; its id is the system command.
    class CTKRibbonBarControlCaptionButton : public CTKControlButton {
        DECLARE_DYNCREATE(CTKRibbonBarControlCaptionButton)
    public:
        CTKRibbonBarControlCaptionButton();
        // Posts WM_SYSCOMMAND with the id to the site window.
        void OnExecute() override;
        void Draw(CDC* dc) override;

        CTKFrameSkinHook* m_pFrameHook;
    };

    // The button shown after the quick-access commands when some did not
    // fit (id 9611); its popup lists the hidden ones.
    class CControlQuickAccessMorePopup : public CTKControlPopup {
        DECLARE_DYNCREATE(CControlQuickAccessMorePopup)
    public:
        CControlQuickAccessMorePopup();
        CSize GetSize(CDC* dc) override;
        void Draw(CDC* dc) override;
        // Opening builds the popup of the hidden commands afresh.
        BOOL OnSetPopup(BOOL open) override;
    };

    // One default command in the customise menu: executing it adds a copy
    // of the command to the quick-access bar, or takes the command off the
    // bar when it is there (then the entry is checked).
    class CControlQuickAccessCommand : public CTKControlButton {
        DECLARE_DYNCREATE(CControlQuickAccessCommand)
    public:
        CControlQuickAccessCommand();
        ~CControlQuickAccessCommand() override;
        void OnExecute() override;
        // The quick-access control that shows the command (checks the entry).
        void SetLinkedControl(CTKControl* control);

        CTKControl* m_pDefaultControl;  // one reference
        CTKControl* m_pLinkedControl;   // one reference; null when not on the bar
        CTKControls* m_pQuickAccessControls;  // one reference
    };

    enum {
        IdQuickAccessCustomize = 9603,
        IdTabControl = 9604,
        IdQuickAccessMore = 9611
    };

    CTKRibbonBar();
    ~CTKRibbonBar() override;

    BOOL IsRibbonBar() const override { return TRUE; }
    CSize GetIconSize() const override;
    CSize GetButtonSize() const override;
    void SetVisible(BOOL visible) override;
    void OnRemoved() override;
    CSize CalcDockingLayout(int length, DWORD mode, int thickness = 0) override;

    // --- Saved state, copy and reset (RibbonBarState.cpp). ---
    // "ShowQuickAccessBelow", "Minimized", "Customizable"; a customizable
    // ribbon then its menu-bar keys, "SystemButton" and "Tabs"; always
    // "QuickAccessControls". Any other ribbon, loaded by a manager, takes
    // the bar id of the manager's ribbon.
    void DoPropExchange(CTKPropExchange* exchange) override;
    // Quick access below and minimised (a minimised copy selects no tab);
    // from a customizable source also the menu-bar part, the tabs and a
    // clone of its system button; then clones of its quick-access commands.
    void Copy(CTKCommandBar* source, BOOL recursive = FALSE) override;
    CTKCommandBar* Clone(BOOL recursive = FALSE) override;
    // The ribbon takes its saved copy as it stands.
    void MergeSavedBar(CTKCommandBar* saved, BOOL silent) override;
    // Tells the site (10340), refreshes the caption buttons and brings the
    // controls and the layout up to date.
    BOOL ResetToResource(BOOL prompt) override;
    // The application builds its ribbon again on a reset: there is always
    // something to reset.
    BOOL HasChangedControls() override { return TRUE; }
    // A customizable ribbon walks like a menu bar; otherwise only its
    // quick-access commands are walked.
    void GenerateCommandBarIds(DWORD& counter, CTKCommandBarList* bars, TKPROPEXCHANGEOPTIONS* options) override;
    void RestoreCommandBarList(CTKCommandBarList* bars) override;
    // --- Scrolling, keyboard moves and the tab popup (RibbonBarScrolling.cpp). ---
    // A control of a group on another tab selects that tab; the groups
    // scroll to show it.
    void EnsureVisible(CTKControl* control) override;
    // Unless Escape, key tips hide; arrows, Enter and Space move by place
    // first, then as any bar.
    BOOL HandleNavigationKey(UINT code) override;
    // Only with a selected tab: open popups close, key tips hide, the
    // selected tab's groups move 40 pixels and the bar lays itself out.
    void OnScroll(BOOL scrollLeft) override;
    // The selected tab's group under the point, in the groups row and off
    // the scroll buttons.
    CTKRibbonGroup* HitTestGroup(CPoint point) const override;
    // The popup that shows the tab's groups while the ribbon is minimised.
    virtual CTKPopupBar* CreateTabPopupToolBar(CTKRibbonTab* tab);
    // Opens the selected tab's popup while minimised (from the keyboard:
    // its first control selected).
    void ShowTabPopup(BOOL keyboard);
    // Lays the rows out again at the bar's width and redraws it.
    void RelayoutGroups() override;

    // --- Added operations, in slot order. ---
    virtual void SetMinimized(BOOL minimized);
    // TCN_SELCHANGING to the site with the tab; TRUE when the site vetoes.
    virtual BOOL OnTabChanging(CTKRibbonTab* tab);
    // TCN_SELCHANGE to the site with the tab.
    virtual void OnTabChanged(CTKRibbonTab* tab);

    // Lays the rows out for a bar of that size (client coordinates).
    void RepositionControls(CDC* dc, int width, int height);
    // The frame's caption buttons and the title (frame theming only).
    void RepositionCaptionButtons(CDC* dc, int width);
    // Gathers adjacent contextual tabs under headers and fits them into the
    // caption row.
    void RepositionContextHeaders();
    // Hide bit 0x80 on every group control not on the shown tab.
    void UpdateTabControlsVisibility();

    // The tabs: a new tab at the index (appended outside 0..count-1).
    CTKRibbonTab* InsertTab(int index, LPCWSTR caption, int id = 0);
    int GetTabCount() const;
    CTKRibbonTab* GetTab(int index) const;
    void SetCurSel(int index);
    CTKRibbonControlTab* GetControlTab() const;
    // Makes the control the ribbon's system button: the bar's first control.
    CTKControl* AddSystemButton(CTKControl* button);
    // Frame theming: the ribbon draws the frame's caption through a frame
    // skin hook attached to the site frame. FALSE when there is no frame.
    BOOL EnableFrameTheme(BOOL enable = TRUE);
    void ShowQuickAccessBelowRibbon(BOOL below);
    void ShowQuickAccess(BOOL show);
    void SetTabsVisible(BOOL visible);
    void SetGroupsVisible(BOOL visible);
    void ShowCaptionAlways(BOOL show);
    // A quick-access command or one of its two buttons.
    BOOL IsQuickAccessControl(CTKControl* control) const;

    // --- The quick-access bar's menus (RibbonQuickAccessMenus.cpp). ---
    // The control may go onto the quick-access bar.
    virtual BOOL IsAllowQuickAccessControl(CTKControl* control);
    // The context menu of a control (the customise menu for the customise
    // button); null when there is none. The caller owns the reference.
    virtual CTKPopupBar* CreateContextMenu(CTKControl* control);
    // The popup of the more button: copies of the commands that found no
    // room, then of the customise button. The caller owns the reference.
    virtual CTKPopupBar* CreateMoreQuickAccessPopup();
    // Shows the control's context menu at the point (client coordinates of
    // the control's bar) and tracks it until it closes.
    void ShowContextMenuAt(CPoint point, CTKControl* control);
    // A right click in one of the ribbon's bars at the screen point.
    void OnContextMenuRequest(CTKCommandBar* bar, int x, int y) override;
    // The menus' commands (notification 10338 of their items, and
    // WM_COMMAND 9608-9610).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    BOOL IsShownBySize() const { return m_bRibbonBarVisible; }
    CRect GetTitleRect() const { return m_rcHeader; }
    CRect GetCaptionContentRect() const { return m_rcCaptionText; }
    int GetCaptionHeight() const;
    // The hook's top border while the frame is composited, else 0.
    int GetCaptionTopOffset() const;

    // The ribbon paint manager of the bar's paint manager (null when the
    // theme has none).
    CTKRibbonPaintManager* GetRibbonPaintManager() const;
    // The tab-row height when the tabs are shown, else 2.
    int GetTabsHeight() const;
    // The fixed height when set, else three rows of controls.
    int GetGroupContentHeight() const;
    // The fixed height when set, else the content, the caption band and 10.
    int GetGroupsHeight() const;
    // GetGroupsHeight while the groups row is shown, else 0.
    int GetVisibleGroupsHeight() const;

    BOOL IsFrameThemeEnabled() const { return m_pFrameHook != nullptr; }
    // The frame is composited by the desktop window manager.
    BOOL IsDwmEnabled() const;
    BOOL IsCaptionVisible() const { return IsFrameThemeEnabled() || m_bShowCaptionAlways; }
    BOOL IsTabsVisible() const { return m_bTabsVisible; }
    // Groups switched on, a tab selected and the ribbon not minimised.
    BOOL IsGroupsVisible() const;
    BOOL IsRibbonMinimized() const { return m_bMinimized; }
    BOOL IsQuickAccessBelowRibbon() const { return m_bShowQuickAccessBelow; }
    BOOL IsQuickAccessVisible() const { return m_bShowQuickAccess; }
    // The system button's backstage view is open (RibbonBackstageView.cpp).
    BOOL IsBackstageVisible() const;
    // The tab selected in the tab strip, null for none.
    CTKTabManagerItem* GetSelectedTab() const;

    CRect GetTabControlRect() const { return m_rcTabControl; }
    CRect GetGroupsRect() const override { return m_rcGroups; }
    CRect GetCaptionRect() const { return m_rcCaption; }
    CRect GetQuickAccessRect() const { return m_rcQuickAccess; }
    int GetQuickAccessHeight() const { return m_nQuickAccessHeight; }
    CTKControl* GetSystemButton() const { return m_pControlSystemButton; }
    CTKFrameSkinHook* GetFrameHook() const { return m_pFrameHook; }
    CTKRibbonTabContextHeaders* GetContextHeaders() { return &m_arrContextHeaders; }

    CRect m_rcTabControl;
    CRect m_rcGroups;
    CRect m_rcCaption;
    CRect m_rcCaptionText;
    CRect m_rcHeader;
    CRect m_rcQuickAccess;
    BOOL m_bRibbonBarVisible;
    BOOL m_bGroupsVisible;
    BOOL m_bTabsVisible;
    BOOL m_bShowQuickAccessBelow;
    BOOL m_bShowQuickAccess;
    BOOL m_bAllowQuickAccessDuplicates;
    BOOL m_bAllowQuickAccessCustomization;
    BOOL m_bGroupReducedChanged;
    int m_nQuickAccessHeight;
    BOOL m_bAllowMinimize;
    // The quick-access commands (owned), the tab strip, the quick-access
    // customise and more buttons (held by the bar's controls) and the
    // system button.
    CTKControls* m_pQuickAccessControls;  // a CTKRibbonQuickAccessControls
    CTKTabManager* m_pTabManager;
    CTKControl* m_pControlTab;
    CTKControl* m_pControlQuickAccess;
    CTKControl* m_pControlQuickAccessMore;
    CTKControl* m_pControlSystemButton;
    // Width the caption buttons took off the caption content (the title is
    // centred on the bar past them).
    int m_nCaptionButtonsWidth;
    BOOL m_bTabsSelectedClick;
    int m_nMinVisibleWidth;
    int m_nMinVisibleHeight;
    CTKFrameSkinHook* m_pFrameHook;
    CTKRibbonTabContextHeaders m_arrContextHeaders;
    int m_nGroupsHeight;
    int m_nGroupContentHeight;
    BOOL m_bMinimized;
    BOOL m_bShowCaptionAlways;
    CString m_strCaptionText;
    int m_nQuickAccessEmptyIconId;
    // The control whose context menu was built last (held): the menu's Add
    // and Remove act on it.
    CTKControl* m_pContextMenuControl;

    // --- Mouse, keyboard, key tips and drawing (RibbonBarInput.cpp,
    // RibbonBarKeyTips.cpp, RibbonBarDrawing.cpp). ---
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // The tab strip answers first; a control of a group shows its tip over
    // the whole groups row.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const override;
    // Entering or leaving tracking clears the hot tab and the highlighted
    // group; leaving closes the system button's popup.
    BOOL SetTrackingMode(int mode, BOOL selectFirst = TRUE, BOOL keyboard = FALSE) override;
    void DrawCommandBar(CDC* dc, CRect clip) override;
    // Level 1: quick-access commands "1".."9", "01".."09", tabs and the
    // system button (loose controls when there are no tabs); level 2: the
    // controls of the selected tab's groups ("Z" before a collapsed group's).
    void CreateKeyboardTips() override;
    void OnKeyboardTip(CTKCommandBarKeyboardTip* tip) override;
    // While the backstage view shows only the system button, the caption
    // buttons and controls of Flags 0x08 keep their own state.
    int IsControlEnabled(const CTKControl* control) const override;
    // Alt, '1'..'9' (quick-access commands) and tab mnemonics.
    BOOL PreviewAccelerator(UINT key) override;
    int OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result) override;
    // Customising: no drop among the system button and the quick-access
    // commands; over a group's empty space at the group's end; a drop into
    // a group inserts into it (RibbonBarCustomize.cpp).
    void FindInsertPosition(CTKControl* control, CPoint point, CRect& marker, int& index, BOOL& after) override;
    void OnCustomizeDrop(CTKControl* control, DROPEFFECT& effect, CPoint point, CPoint start) override;
    // Then notes a changed frame title (redrawn with the next layout).
    void SyncMdiButtons() override;
    // The WM_NCHITTEST code a point of the drawn caption or of empty
    // tab-row space stands for (client coordinates); 0 when none applies.
    int HitTestCaption(CPoint point) const;
    // Selects the tab and gives the strip the keyboard, with the tab's
    // key tips unless minimised.
    void ActivateTabFromKeyboard(CTKRibbonTab* tab);

    enum : DWORD { StateCaptionChanged = 0x01 };
    DWORD m_dwRibbonState = 0;

private:
    void MeasureQuickAccessHeight(CDC* dc);
    void RepositionQuickAccess(CDC* dc, int width, int systemOffset, int border, int& cursor);
    void RepositionSystemButton(CDC* dc, int systemOffset, int border, int& cursor);
    // The quick-access area extended by its customise button, the system
    // button's when the bar is below or hidden.
    CRect GetQuickAccessExtent() const;
    CTKRibbonBarControlCaptionButton* FindCaptionButton(UINT id) const;
    void PlaceCaptionButton(UINT id, BOOL wanted, BOOL enabled, CRect& content);
    void RemoveContextHeaders();
    // A menu item of the quick-access menus sent notification 10338;
    // TRUE when it was handled here.
    BOOL OnQuickAccessNotify(UINT id, NMTKCONTROL* record);
    void AddToQuickAccess(CTKControl* control);
    // Lets go of what the quick-access menus keep of the ribbon.
    void ReleaseQuickAccessPopups();
    // Input (RibbonBarInput.cpp): TRUE when the message was taken.
    BOOL OnRibbonLButtonDown(CPoint point);
    BOOL OnRibbonLButtonDblClk(CPoint point);
    BOOL OnRibbonRButtonDown(CPoint point);
    BOOL OnRibbonRButtonUp(CPoint point);
    void OnRibbonMouseMove(CPoint point);
    void OnRibbonMouseLeave();
    // A popup other than this bar is tracked by the mouse manager.
    BOOL IsPopupTracked() const;
    // Closes the tracked popups through the manager (the thread's mouse
    // manager without one).
    void CloseTrackedPopups();
    // The frame's window and the point in screen coordinates as an lParam.
    HWND GetFrameWindow() const;
    LPARAM ScreenLParam(CPoint point) const;
    void CreateGroupKeyboardTips(CTKRibbonTab* tab);
};
