// The command bar: the window that holds and shows a row, column or grid of
// controls kept in a CTKControls collection. Every bar of the toolkit
// derives from it (popup bars, tool bars, the menu bar, dialog bars, the
// ribbon). The base class owns the state all of them share, the painting,
// the command-update pass and the accessible object, and fixes the order of
// the virtual operations the derived bars fill in.
//
// A bar object exists before its window: it is configured, then a derived
// class creates the window. It is reference counted; its last release
// destroys a window that is still there and deletes it, and a destroyed
// window never deletes the object. Work asked for while the bar is busy
// (layout, redraw) waits in its pending-work word until the thread is idle
// (WM_IDLEUPDATECMDUI).
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/common/Accessible.h"
#include "toolkit/commandbars/CommandBarDefs.h"
#include "toolkit/commandbars/HookManager.h"

#include "platform/mfc/COleDropTarget.h"

#include <vector>

class CTKCommandBarAnimation;
class ControlDragTracker;
class CTKCommandBarList;
class CTKCommandBarManager;
class CTKControl;
class CTKControls;
class CTKImageManager;
class CTKMouseManager;
class CTKPaintManager;
class CTKPropExchange;
class CTKToolTipContext;
class CTKCommandBarKeyboardTip;
struct TKPROPEXCHANGEOPTIONS;

class CTKCommandBar : public CWnd, public CTKHookManagerHookAble, public CTKAccessible {
    DECLARE_SERIAL(CTKCommandBar)
public:
    // The command-update record of one control of the bar.
    class CCommandBarCmdUI : public CCmdUI {
    public:
        CCommandBarCmdUI() : m_pControl(nullptr), m_bCheckChanged(FALSE) {}
        // A control bound to an action follows it (-1) when enabled, else
        // takes the state; disabling a control clears its check unless the
        // same update set one.
        void Enable(BOOL on = TRUE) override;
        void SetCheck(int check = 1) override;
        void SetText(LPCWSTR text) override;

        CTKControl* m_pControl;
        BOOL m_bCheckChanged;
    };

    CTKCommandBar();
    ~CTKCommandBar() override;

    void OnFinalRelease() override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // --- The bar's own operations, in slot order. ---
    virtual void DelayRedraw();
    virtual BOOL SetTrackingMode(int mode, BOOL selectFirst = TRUE, BOOL keyboard = FALSE);
    virtual BOOL LoadMenu(CMenu* menu, BOOL removeControls = TRUE);
    // Makes the control of the index the hot one (-1 none).
    virtual BOOL SetSelected(int index, int method = 0);
    virtual BOOL LoadToolBar(UINT id, BOOL loadIcons = TRUE);
    virtual CSize GetIconSize() const;
    virtual CSize GetButtonSize() const;
    virtual BOOL Popup(CTKControl* control, BOOL selectFirst = FALSE);
    virtual void SetVisible(BOOL visible);
    virtual BOOL IsVisible() const;
    virtual BOOL SetPosition(int position);
    // Customising (CommandBarCustomize.cpp): a control dragged over the bar
    // (client coordinates) shows the insertion marker where it would go;
    // the drop inserts a copy there, or, dropped onto itself more than 4
    // pixels from where the drag started, adds or removes its separator.
    // The effects are DROPEFFECT values (5: nothing happened).
    virtual DROPEFFECT OnCustomizeDragEnter(CTKControl* control, CPoint point);
    virtual void OnCustomizeDragLeave();
    virtual DROPEFFECT OnCustomizeDragOver(CTKControl* control, CPoint point);
    virtual void OnCustomizeDrop(CTKControl* control, DROPEFFECT& effect, CPoint point, CPoint start);
    virtual BOOL IsCustomizable() const;
    // Lays the controls out and places the window (derived bars).
    virtual void OnRecalcLayout();
    virtual void OnTrackLost();
    virtual void ClearSelection();
    // The control became hot (or stopped being hot): the site hears it,
    // the manager keeps its help id and the status bar shows its
    // description.
    virtual void OnControlSelected(BOOL selected, CTKControl* control);
    virtual CTKCommandBar* GetParentCommandBar() const;
    virtual BOOL IsDialogBar() const;
    virtual BOOL IsRibbonBar() const;
    virtual BOOL IsPopupBar() const;
    virtual void DoPropExchange(CTKPropExchange* exchange);
    virtual BOOL IsKeyboardCuesVisible() const;
    // Repaints the rectangle (null: all) unless the redraw lock holds, when
    // the redraw waits.
    virtual void Redraw(LPCRECT rect = nullptr, BOOL animate = TRUE);
    virtual void DrawCommandBar(CDC* dc, CRect clip);
    virtual void EnsureVisible(CTKControl* control);
    virtual CRect GetBorders();
    virtual void FillCommandBarEntry(CDC* dc);
    virtual int GetResizeType() const;
    // Adds the key tips of the controls (and, unless the bar is a popup of
    // a control, of the manager's other shown bars) to the manager's list.
    virtual void CreateKeyboardTips();
    // Runs a chosen tip: a control activates from the keyboard, a bar
    // takes the keyboard.
    virtual void OnKeyboardTip(CTKCommandBarKeyboardTip* tip);
    // A key typed while this bar shows key tips: narrows them, runs the tip
    // it completes, or beeps.
    void OnKeyboardTipChar(UINT key);
    void HideKeyboardTips();
    // A key while the bar tracks: 0 not handled, 1 handled (eaten), 2 pass
    // it on to the window.
    virtual BOOL OnHookKeyDown(UINT key, LPARAM flags);
    virtual CSize CalcDynamicLayout(int length, DWORD mode);
    // One keyboard move (TKNavigationKey); FALSE when this bar cannot use
    // it, so that the bar that opened it may.
    virtual BOOL HandleNavigationKey(UINT code);
    // The controls changed: a layout waits, nothing stays hot or open.
    virtual int OnControlsChanged();
    virtual void Copy(CTKCommandBar* source, BOOL recursive = FALSE);
    virtual BOOL IsPointInBar(CPoint screenPoint) const;
    virtual void UpdateShortcuts();
    // Saved state (CommandBarState.cpp). Before storing: the bar, once, and
    // the popup bars its controls reach join the list; a bar that is not a
    // tool bar takes the counter's value as its id when it has none of its
    // own (0, or one given by an earlier save). After loading: the popup
    // controls take the bars of the list their stored ids name.
    virtual void GenerateCommandBarIds(DWORD& counter, CTKCommandBarList* bars, TKPROPEXCHANGEOPTIONS* options);
    virtual void RestoreCommandBarList(CTKCommandBarList* bars);
    virtual void OnRemoved();
    // The bar's own opinion of a control's enabled state; -1 none.
    virtual int IsControlEnabled(const CTKControl* control) const;
    // Where a control dropped at the point goes: before or after the
    // control of `index` (-1: the bar is empty of candidates), and the
    // marker that shows it (empty when it is the dragged control itself).
    virtual void FindInsertPosition(CTKControl* control, CPoint point, CRect& marker, int& index, BOOL& after);
    virtual LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    virtual BOOL PreviewAccelerator(UINT key);
    virtual void OnContextMenuRequest(CTKCommandBar* bar, int x, int y);
    virtual CTKCommandBar* Clone(BOOL recursive = FALSE);
    // The work area of the monitor that shows the bar (popup layouts keep
    // their items within it).
    virtual CRect GetWorkArea() const;

    // --- Tracking (the modal state of an open menu). ---
    // The keys the keyboard manager hands over while the bar tracks.
    int OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result) override;
    // Runs the thread's messages while the bar tracks; a press outside the
    // tracked bars ends tracking and stays in the queue for its window.
    void PumpTrackingMessages();
    // The mouse is locked for the thread's bars (and this one minds it).
    BOOL IsMouseLocked() const;
    // The control whose mnemonic (or first letter) is the key, searching
    // once around from the hot one; ambiguous when a second one matches.
    int FindAccelerator(UINT key, BOOL& ambiguous) const;

    // Window timers of the bar and their intervals.
    enum {
        HoverTimerId = 0x1B65F,
        ExpandTimerId = 0x1B660,
        KeyboardTipTimerId = 0xCCCA,
        HoverDelay = 300,
        ExpandDelay = 5000
    };

    // --- Accessibility: child ids are control index + 1, 0 the bar. ---
    HRESULT get_accParent(IDispatch** parent) override;
    HRESULT get_accChildCount(long* count) override;
    HRESULT get_accChild(VARIANT child, IDispatch** dispatch) override;
    HRESULT get_accName(VARIANT child, BSTR* name) override;
    HRESULT get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT get_accState(VARIANT child, VARIANT* state) override;
    HRESULT accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
    HRESULT accHitTest(long left, long top, VARIANT* child) override;
    CCmdTarget* GetAccessibleTarget() override { return this; }

    // --- Getters and small operations. ---
    int GetControlCount() const;
    CTKControl* GetControl(int index) const;
    CTKControls* GetControls() const { return m_pControls; }
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(LPCWSTR title);
    int GetType() const { return m_barType; }
    void SetType(int type) { m_barType = type; }
    int GetPosition() const { return m_barPosition; }
    DWORD GetFlags() const { return m_dwFlags; }
    void SetFlags(DWORD add, DWORD remove = 0) { m_dwFlags = (m_dwFlags | add) & ~remove; }
    // The bar style (tkbsGripper); the window style is GetStyle's.
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style) { m_dwStyle = style; }
    UINT GetBarID() const { return m_nBarID; }
    void SetBarID(UINT id) { m_nBarID = id; }
    int GetSelected() const { return m_nSelected; }
    int GetPopuped() const { return m_nPopuped; }
    int GetTrackingMode() const { return m_nTrackingMode; }
    CTKCommandBar* GetRootParent() const;
    // Own manager, else the first parent bar's.
    CTKCommandBarManager* GetCommandBarManager() const;
    // The mouse manager of the bar's manager, else of the thread.
    CTKMouseManager* GetThreadMouseManager() const;
    void SetCommandBarManager(CTKCommandBarManager* manager) { m_pCommandBarManager = manager; }
    CObject* GetCustomizeContext() const;
    BOOL IsCustomizeMode() const { return GetCustomizeContext() != nullptr; }
    BOOL IsLayoutRTL() const;
    BOOL HasGripperStyle() const { return (m_dwStyle & tkbsGripper) != 0; }
    BOOL IsVerticalPosition() const { return m_barPosition == tkbpLeft || m_barPosition == tkbpRight; }
    CSize GetLargeIconSize(BOOL defaultSize = TRUE) const;
    int GetShowTextBelowIcons() const;
    void SetIconSize(CSize size) { m_szIcons = size; }
    void SetButtonSize(CSize size) { m_szButtons = size; }
    int GetDefaultButtonStyle() const { return m_nDefaultButtonStyle; }
    void SetDefaultButtonStyle(int style) { m_nDefaultButtonStyle = style; }
    // The bar's spacing between controls that no separator parts (along a
    // row, between rows).
    CSize GetControlSpacing() const { return m_szControlSpacing; }
    // How captions stand: 0 by the position (vertical when docked left or
    // right), 1 vertical, 2 horizontal.
    int GetTextOrientation() const { return m_nTextOrientation; }
    void SetTextOrientation(int orientation) { m_nTextOrientation = orientation; }

    // Own, else the manager's, else the root bar's, else the global one.
    CTKPaintManager* GetPaintManager() const;
    CTKImageManager* GetImageManager() const;
    // Each takes a reference (null: none of its own).
    void SetPaintManager(CTKPaintManager* paintManager);
    void SetImageManager(CTKImageManager* imageManager);

    // The window the bar's commands go to, by its owners and parents.
    CWnd* GetSite() const;
    CWnd* GetOwnerSite() const;
    CFrameWnd* GetFrameSite() const;
    BOOL IsInHelpMode() const;
    // The explicit receiver of the bar's commands (before any owner window).
    void SetCommandOwner(CWnd* owner) { m_pOwner = owner; }

    void EnableAnimation(BOOL enable = TRUE);
    BOOL IsAnimationEnabled() const;
    void EnablePaintCache(BOOL enable = TRUE);
    CTKCommandBarAnimation* GetAnimation() const { return m_pAnimation; }

    // Redraws wait while the lock is above 0; the last unlock performs a
    // waiting one.
    void LockRedraw() { ++m_nLockRedraw; }
    void UnlockRedraw();
    UINT GetPendingWork() const { return m_nIdleFlags; }
    void DelayLayout() { m_nIdleFlags |= tkpwLayout; }

    // The command-update pass over the controls and the child windows.
    void UpdateCommandState();
    // Hide bit 0x40 from the active document template.
    void UpdateHiddenControls();
    void DrawInsertionMarker(CDC* dc);
    // Copies the controls hidden only by wrapping into the target bar.
    void CopyWrappedControls(CTKCommandBar* target);
    // The status-bar prompt: the text, or the idle prompt for an empty one.
    void PutControlStatusText(const CString& text);
    // The index of the control whose mouse press just ended.
    void SetClickedControl(int index) { m_nClickedControl = index; }
    // Replaces the controls by buttons of the ids; an id of 0 makes the next
    // button begin a group. The site may supply or change each control.
    BOOL SetButtons(const UINT* ids, int count);
    // Opens the popup of the control of the index (-1: closes the open one)
    // and tracks with it; FALSE when nothing opened.
    BOOL SetPopupedControl(int index, BOOL keyboard = FALSE);
    int GetClickedControl() const { return m_nClickedControl; }

    // The bar exists, has a window, is visible and not empty.
    static BOOL IsBarShown(const CTKCommandBar* bar);
    // The number of bars alive (leak checks).
    static LONG GetInstanceCount();

    // --- Fields. ---
    BOOL m_bIgnoreMouseLock;
    BOOL m_bHoverSelect;
    BOOL m_bHideCaret;
    int m_nMRUWidth;
    int m_nSelected;
    int m_nPopuped;
    HWND m_hwndCaret;
    UINT m_nBarID;
    BOOL m_bFloatActivation;
    int m_nTrackingMode;
    CWnd* m_pTrackingSite;
    UINT m_nIdleFlags;          // pending work (TKPendingWork)
    DWORD m_dwFlags;
    DWORD m_dwStyle;
    CString m_strTitle;
    int m_barType;
    CTKControls* m_pControls;
    int m_barPosition;
    CTKCommandBarManager* m_pCommandBarManager;
    CWnd* m_pOwner;
    CSize m_szIcons;
    CSize m_szButtons;
    int m_nShowTextBelowIcons;
    BOOL m_bRightButtonTracking;
    BOOL m_bNoNotify;
    BOOL m_bRecursePopup;
    int m_nLockTrack;
    int m_nSelectionMethod;
    BOOL m_bCloseable;
    BOOL m_bCustomizable;
    CRect m_rcMarker;
    BOOL m_bMarkerHorizontal;
    BOOL m_bMultiColumn = FALSE;  // the last popup layout made several columns
    ControlDragTracker* m_pDragTracker = nullptr;  // the customise drag this window is a drop target of
    int* m_pReturnCmd;
    BOOL m_bMouseTracking;
    int m_nLockRedraw;
    CTKPaintManager* m_pPaintManager;
    CTKImageManager* m_pImageManager;
    BOOL m_bMultiLine;
    int m_nDefaultButtonStyle;
    CTKToolTipContext* m_pToolTipContext;
    CTKCommandBarAnimation* m_pAnimation;
    CSize m_szControlSpacing;
    int m_nClickedControl;
    int m_nTextOrientation;

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnIdleUpdateCmdUIMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitialUpdate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
    afx_msg LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnNcMouseMove(UINT hitTest, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    // The press with Alt down on a tool bar of a manager that allows it:
    // the control's customise drag runs; FALSE when the press is no such.
    BOOL AltDragControl(CTKControl* control, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()
    DECLARE_INTERFACE_MAP()

private:
    // The next control the keyboard reaches from `start` in `direction`.
    int FindNavigable(int start, int direction) const;
    // Up or down to the nearest control of the adjacent row (grids and
    // floating bars).
    void SelectAdjacentRow(CTKControl* hot, int direction);
    // The hover left the bar: the hot control goes unless the bar holds it.
    void ReleaseHoverSelection();

    // The control of an accessible child id; null (E_INVALIDARG) outside.
    CTKControl* GetAccessibleChild(const VARIANT& child, HRESULT* error) const;
};

// The bars of one save or load, each held once (one reference each). While
// loaded popup controls find their bars in it, it keeps which bars are
// being restored (a control may not take one of them: that would make a
// popup its own ancestor) and which are done (restored once).
class CTKCommandBarList {
public:
    CTKCommandBarList() = default;
    CTKCommandBarList(const CTKCommandBarList&) = delete;
    CTKCommandBarList& operator=(const CTKCommandBarList&) = delete;
    ~CTKCommandBarList() { RemoveAll(); }

    // Generated popup ids start here; ids below it are the application's.
    enum : DWORD { FirstGeneratedId = 0x1000000 };

    BOOL Contains(const CTKCommandBar* bar) const;
    // Appends the bar with a reference (nothing when it is in the list).
    void Add(CTKCommandBar* bar);
    int GetCount() const { return static_cast<int>(m_bars.size()); }
    CTKCommandBar* GetAt(int index) const { return m_bars[static_cast<size_t>(index)]; }
    // The first bar of the id; null for id 0.
    CTKCommandBar* FindBar(UINT id) const;
    void RemoveAll();

    // Restoring: a bar enters before its controls are resolved and leaves
    // after; IsRestoring holds in between, IsRestored after.
    BOOL BeginRestore(CTKCommandBar* bar);
    void EndRestore(CTKCommandBar* bar);
    BOOL IsRestoring(const CTKCommandBar* bar) const;
    BOOL IsRestored(const CTKCommandBar* bar) const;

private:
    std::vector<CTKCommandBar*> m_bars;
    std::vector<const CTKCommandBar*> m_restoring;
    std::vector<const CTKCommandBar*> m_restored;
};
