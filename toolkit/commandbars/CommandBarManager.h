// The owner of the command bars of one frame window (the site): it gives
// its bars the site, the shared paint manager, image manager, tooltip
// context and options, keeps the actions of the command ids and the state of
// customising and keyboard cues.
//
// This declares what the bars read of the manager; docking, tracking, key
// tips and the saved layout build on it.
#pragma once
#include "platform/mfc/Afx.h"
#include "platform/mfc/COleDropTarget.h"

#include <memory>
#include <vector>

class CTKCommandBar;
class CTKCommandBarKeyboardTip;
class CTKControl;
class CTKControlAction;
class CTKControlActions;
class CTKControls;
class CTKDockBar;
class CTKImageManager;
class CTKKeyboardManager;
class CTKMouseManager;
class CTKPaintManager;
class CTKPropExchange;
class CTKPopupBar;
class CTKToolBar;
class CTKToolTipContext;
class ControlDragTracker;

// The options of a manager that its bars read.
struct CTKCommandBarsOptions {
    BOOL bAlwaysShowFullMenus = TRUE;
    BOOL bShowFullAfterDelay = TRUE;
    BOOL bAltDragCustomization = TRUE;
    BOOL bDirty = FALSE;                   // the user changed the layout
    BOOL bShowContextMenuAccelerators = FALSE;  // shortcut texts in context menus
    int nAnimationType = 0;
    BOOL bAutoUpdateShortcuts = TRUE;      // shortcut texts are filled at all
    int nKeyboardCuesUse = 0;              // accelerator mode
    BOOL bShowStatusBarDescriptions = TRUE;  // the hot control's description goes to the status bar
    BOOL bUseNumericKeypadAccelerators = FALSE;
    BOOL bDisableCommandIfNoHandler = TRUE;
    BOOL bShowKeyboardTips = TRUE;
    BOOL bPopupSaveBits = FALSE;
    BOOL bPopupColumns = FALSE;
    BOOL bToolBarScreenTips = TRUE;        // tooltips on bars
    BOOL bShowPopupBarToolTips = FALSE;    // tooltips inside popup bars
    BOOL bToolBarAccelTips = FALSE;        // shortcuts in tooltips
    BOOL bLargeIcons = FALSE;
    BOOL bShowTextBelowIcons = FALSE;
    CSize szIcons = CSize(0, 0);           // 0, 0: the paint manager's
    CSize szLargeIcons = CSize(0, 0);
    CSize szPopupIcons = CSize(0, 0);
    CMap<UINT, UINT, BOOL, BOOL> mapUsedCommands;
    BOOL bDblClickFloat = TRUE;            // a double click floats a docked tool bar
    BOOL bSyncFloatingBars = TRUE;         // floating bars hide while the frame is inactive
};

class CTKCommandBarManager : public CCmdTarget {
    DECLARE_DYNAMIC(CTKCommandBarManager)
public:
    CTKCommandBarManager();
    ~CTKCommandBarManager() override;

    // The frame window that owns the bars.
    void SetSite(CWnd* site) { m_pSite = site; }
    CWnd* GetSite() const { return m_pSite; }
    CTKCommandBarsOptions* GetOptions() { return &m_options; }

    // The bars (each holds one reference).
    void AddCommandBar(CTKCommandBar* bar);
    INT_PTR GetCount() const { return m_arrBars.GetSize(); }
    CTKCommandBar* GetBarAt(INT_PTR index) const;
    INT_PTR FindBarIndex(const CTKCommandBar* bar) const;
    CTKCommandBar* FindBarById(UINT id) const;
    // The next shown bar from `index` in `direction` (+1 or -1), wrapping
    // once; `index` itself when the search comes back to it, -1 for none.
    INT_PTR GetNextVisibleBar(INT_PTR index, int direction) const;

    // Own, else the global instance.
    CTKPaintManager* GetPaintManager() const;
    // Own, else the toolkit's.
    CTKImageManager* GetImageManager() const;
    // Each takes a reference on the object (null: none of its own).
    void SetPaintManager(CTKPaintManager* paintManager);
    void SetImageManager(CTKImageManager* imageManager);
    void SetToolTipContext(CTKToolTipContext* context);
    CTKToolTipContext* GetToolTipContext() const { return m_pToolTipContext; }

    // Actions: when enabled the manager keeps one per command id.
    void EnableActions(BOOL enable = TRUE);
    BOOL IsActionsEnabled() const { return m_pActions != nullptr; }
    CTKControlAction* FindAction(int id) const;
    CTKControlAction* CreateAction(int id);
    CTKControlActions* GetActions() const { return m_pActions; }

    // Customising: a non-null context while the user customises.
    void SetCustomizeMode(CObject* context);
    CObject* GetCustomizeContext() const { return m_pCustomizeContext; }
    BOOL IsCustomizeMode() const { return m_pCustomizeContext != nullptr; }
    CTKControl* GetDragControl() const { return m_pDragControl; }
    void SetDragControl(CTKControl* control);
    // A group of controls (a ribbon's) selected while customising, in place
    // of a drag control: each replaces the other. Held; the old and the new
    // are asked to repaint (command 1, code -2).
    CCmdTarget* GetCustomizeGroup() const { return m_pCustomizeGroup; }
    void SetCustomizeGroup(CCmdTarget* group);

    BOOL IsKeyboardCuesVisible() const { return m_bKeyboardCuesVisible; }
    // Mnemonic underlines shown or not (always while customising); only
    // with m_bHideKeyboardCues, else they never change.
    void SetKeyboardCuesVisible(BOOL visible);
    // The level of the key tips shown (1 once a bar is activated from the
    // keyboard).
    int GetKeyboardTipLevel() const { return m_nKeyboardTipLevel; }
    // A bar that goes a level down by itself (a ribbon's quick-access
    // command run by its digit) says so.
    void SetKeyboardTipLevel(int level) { m_nKeyboardTipLevel = level; }
    // Key tips (KeyboardTip.cpp): the letters of the bar's controls (and, for
    // a bar that is no popup, of the other shown bars) at the level; a
    // second call replaces them. The level is 0 for bars not showing them.
    void ShowKeyboardTips(CTKCommandBar* bar, int level = 1);
    void HideKeyboardTips();
    int GetKeyboardTipLevel(const CTKCommandBar* bar) const
    {
        return bar && bar == m_pKeyboardTipBar ? m_nKeyboardTipLevel : 0;
    }
    CTKCommandBar* GetKeyboardTipBar() const { return m_pKeyboardTipBar; }
    // The tips shown, in order, and the letters typed so far.
    std::vector<CTKCommandBarKeyboardTip*> m_arrKeyboardTips;
    int m_nKeyboardTipsTyped = 0;
    // Shows or hides the bar of the index; the layout counts as changed.
    void ToggleBarVisible(INT_PTR index);
    // Repaints every shown bar.
    void RedrawVisibleBars();
    BOOL IsLayoutRTL() const;
    void SetHelpId(UINT id) { m_nHelpId = id; }
    UINT GetHelpId() const { return m_nHelpId; }

    // --- Overridable operations the bars call. ---
    // The resource id of the document template of the site's active
    // document (the active MDI child's in an MDI frame), 0 when there is
    // none.
    virtual UINT GetActiveDocTemplate();
    // The key text of a command's shortcut; FALSE when it has none.
    virtual BOOL FindShortcutText(int id, CString& text) const;
    // A command the user ran (popup menus show it from then on), when it
    // is one that menus hide until used.
    virtual void MarkCommandUsed(int id);
    // TRUE for the commands that menus hide until they are used.
    virtual BOOL IsHiddenCommand(int id) const;
    // TRUE when a popup bar hides the control until the menu is expanded:
    // a hidden command that was never run.
    virtual BOOL IsControlRarelyUsed(CTKControl* control);
    // A new tool bar of the manager with the caption and bar id, floating
    // or docked at the top (null when it cannot be made).
    virtual CTKToolBar* AddToolBar(LPCWSTR caption, UINT id, BOOL floating);
    // Ends every tracked popup bar.
    virtual void CloseTrackedPopups();
    // A bar entered (mode 1 or 2) or left (0) tracking.
    virtual void OnTrackingModeChanged(CTKCommandBar* bar, int mode);
    // The frame's menu bar, null when it has none.
    virtual CTKCommandBar* GetMenuBar() const;
    // Lets the bar add its key tips to m_arrKeyboardTips.
    virtual void CreateKeyboardTips(CTKCommandBar* bar);

    // Moves keyboard tracking to the bar (direction 0) or to the next shown
    // bar before or after it (-1, +1): its first control becomes hot.
    // FALSE when no other bar takes it.
    BOOL ActivateBar(CTKCommandBar* bar, int direction);

    // The application lets the user customise its bars (the menu bar then
    // keeps a control set per document menu).
    BOOL m_bCustomizationSupported = FALSE;

    // Alt+key for the frame: the control whose mnemonic the key is, on the
    // tracking bar or the menu bar, becomes hot and runs unless another
    // matches too. FALSE when nothing takes the key.
    BOOL OnFrameAccelerator(UINT key);
    // The next navigable control after `index` in `controls`; with
    // accelerator-mode bit 1 a wrap goes on to the following shown bars
    // (`controls` follows).
    int FindNextControlAcrossBars(CTKControls*& controls, int index) const;
    // The control after the bar's hot one whose mnemonic (or, on a menu bar
    // or a tracking bar, first letter) is the key, once around; ambiguous
    // when a second one matches.
    CTKControl* FindAcceleratorAcrossBars(CTKCommandBar* bar, UINT key, BOOL& ambiguous) const;

    // Shows the popup bar like a context menu at (x, y) and runs its modal
    // loop until it closes. TPM_RETURNCMD returns the chosen command id (0
    // for none) and runs nothing; TPM_RECURSE keeps the open menus (locked)
    // under it, else they close first. FALSE when the popup did not open.
    static BOOL TrackPopupBar(CTKPopupBar* bar, UINT flags, int x, int y, CWnd* site = nullptr,
                              LPCRECT exclude = nullptr, CWnd* owner = nullptr);

    // --- Docking. ---
    // Makes the four dock bars along the site's sides; FALSE without a
    // site window.
    BOOL EnableDocking();
    // The dock bar of a side (0 top, 1 bottom, 2 left, 3 right); null for
    // other sides and before EnableDocking.
    CTKDockBar* GetDockBar(int side) const;
    // Docks the tool bar in the dock bar at the screen rectangle (null: a
    // new last row); FALSE without a dock bar or when the bar cannot become
    // a child of the site.
    BOOL DockBar(CTKToolBar* bar, LPCRECT rect, CTKDockBar* dockBar);
    BOOL DockBarToSide(CTKToolBar* bar, int side);
    // The tool bar in a window of its own, out of its dock bar.
    BOOL FloatBar(CTKToolBar* bar);
    // The dock bar whose window, grown by 20 pixels, holds the screen point:
    // the preferred one first, then top, bottom, left, right.
    CTKDockBar* FindDockBarAt(int x, int y, CTKDockBar* preferred) const;
    // A layout of the site frame that waits for idle time runs now.
    void RecalcFrameLayoutIfPending();
    // Hides the tool bar, takes it out of its dock bar and off the manager
    // (the manager's reference goes).
    void RemoveToolBar(CTKToolBar* bar);
    // Lays the site frame and its dock bars out, now or at idle time.
    virtual void RecalcFrameLayout(BOOL delay = FALSE);
    // A tool bar was removed: the application forgets it.
    virtual void OnToolBarRemoved(CTKToolBar* bar);

    // The mouse and keyboard managers of the thread that made the bars.
    CTKMouseManager* GetMouseManager();
    CTKKeyboardManager* GetKeyboardManager();
    // Runs the customise drag of a control from bar to bar: DROPEFFECT_NONE
    // when dropped outside every bar (the control goes), DROPEFFECT_COPY,
    // DROPEFFECT_MOVE, or 5 when nothing happened.
    virtual DROPEFFECT TrackCustomizeDrag(CTKControl* control, BOOL copyCursorAlways);
    // The drop targets of that drag (every bar window but combo-box lists)
    // and the customise window; made with the toolkit's drag cursors on
    // first use.
    ControlDragTracker* GetDragTracker();

    // --- The bars' saved state (CommandBarState.cpp). ---
    // Stores every bar of the manager and the popup bars their controls
    // reach (original control sets too when asked).
    BOOL SaveCommandBars(CTKPropExchange* exchange, BOOL saveOriginalControls = TRUE);
    // Loads saved bars into fresh objects; only when all of it loaded, the
    // built-in bars take their saved state by bar id (MergeSavedBar) and the
    // user's own bars are made again. A damaged or foreign state changes no
    // bar: FALSE, the reason in GetLoadError (and the debug output), and no
    // exception leaves.
    BOOL LoadCommandBars(CTKPropExchange* exchange, BOOL silent = FALSE);
    // The same as an XML document (UTF-8) and as a binary archive.
    CStringA SaveCommandBarsToXML(BOOL saveOriginalControls = TRUE);
    BOOL LoadCommandBarsFromXML(const char* bytes, size_t length, BOOL silent = FALSE);
    BOOL SaveCommandBars(CArchive& archive, BOOL saveOriginalControls = TRUE);
    BOOL LoadCommandBars(CArchive& archive, BOOL silent = FALSE);
    CString GetLoadError() const { return m_strLoadError; }

    CTKCommandBarsOptions m_options;
    BOOL m_bRightToLeft;
    BOOL m_bHideKeyboardCues;  // underlines only after Alt

private:
    BOOL FailLoad(LPCWSTR reason);
    // TKWM_DRAGCONTROLCHANGED to the customise window, else the site.
    void NotifyDragControlChanged();
    CString m_strLoadError;
    CWnd* m_pSite;
    CTKPaintManager* m_pPaintManager;
    CTKImageManager* m_pImageManager;
    CTKToolTipContext* m_pToolTipContext;
    CTKControlActions* m_pActions;
    CObject* m_pCustomizeContext;
    CTKControl* m_pDragControl;
    CCmdTarget* m_pCustomizeGroup = nullptr;
    BOOL m_bKeyboardCuesVisible;
    int m_nKeyboardTipLevel;
    CTKCommandBar* m_pKeyboardTipBar = nullptr;  // holds a reference while tips show
    UINT m_nHelpId;
    CArray<CTKCommandBar*, CTKCommandBar*> m_arrBars;
    CTKMouseManager* m_pMouseManager;
    CTKKeyboardManager* m_pKeyboardManager;
    CTKDockBar* m_pDockBars[4] = {};  // top, bottom, left, right
    std::unique_ptr<ControlDragTracker> m_pDragTracker;
};
