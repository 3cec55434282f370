// The menu bar: the tool bar that stands for the frame's Windows menu. It
// loads its controls from a menu resource and takes the frame's own menu off
// (giving it back when it goes). In a frame of several documents (MDI) it
// follows the active child: while the child is maximised it shows the
// child's system-menu icon and its minimise, restore and close buttons, and
// it keeps one set of controls per kind of document, switching between them
// when the MDI client is asked for another menu. It watches the frame, the
// MDI client and the active child through the hook manager; every change of
// the children reaches it as a posted timer message, so that the buttons are
// brought up to date once the change is done.
#pragma once
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/ToolBar.h"

class CTKMenuBar;

// One kind of document's menu: its control set and the names of its
// document template.
class CTKMenuBarMDIMenuInfo : public CCmdTarget {
public:
    // Empty names, a new control set of the manager, the icon of the menu's
    // id; the names come from the first document template of that id.
    CTKMenuBarMDIMenuInfo(CTKCommandBarManager* manager, UINT menuId);
    ~CTKMenuBarMDIMenuInfo() override;

    CTKControls* m_pControls;  // one reference
    CString m_strTitle;        // the document name
    CString m_strDescription;  // the file-type name
    HICON m_hIcon;
    UINT m_nMenuId;
    BOOL m_bChanged;  // the last change check found the set changed
};

// The document menus of a menu bar by menu resource id; holds one reference
// on each entry.
class CTKMenuBarMDIMenus : public CCmdTarget {
public:
    explicit CTKMenuBarMDIMenus(CTKMenuBar* menuBar);
    ~CTKMenuBarMDIMenus() override;

    CTKMenuBarMDIMenuInfo* Lookup(UINT menuId) const;
    // Takes over the caller's reference; an entry stored under the id
    // before is released.
    void SetAt(UINT menuId, CTKMenuBarMDIMenuInfo* info);
    void Remove(UINT menuId);
    void RemoveAll();
    INT_PTR GetCount() const { return m_map.GetCount(); }
    POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
    void GetNextAssoc(POSITION& pos, UINT& menuId, CTKMenuBarMDIMenuInfo*& info) const
    {
        m_map.GetNextAssoc(pos, menuId, info);
    }

    CTKMenuBar* m_pMenuBar;

private:
    CMap<UINT, UINT, CTKMenuBarMDIMenuInfo*, CTKMenuBarMDIMenuInfo*> m_map;
};

class CTKMenuBar : public CTKToolBar {
    DECLARE_SERIAL(CTKMenuBar)
public:
    // The minimise, restore and close buttons of the maximised child.
    class CControlMDIButton : public CTKControlButton {
        DECLARE_DYNCREATE(CControlMDIButton)
    public:
        CControlMDIButton();
        CSize GetSize(CDC* dc) override;
        void Draw(CDC* dc) override;
        // WM_SYSCOMMAND to the active child: close, restore or minimise.
        void OnExecute() override;
    };

    // The maximised child's system-menu icon; its popup lists the child's
    // system menu.
    class CControlMDISysMenuPopup : public CTKControlPopup {
        DECLARE_DYNCREATE(CControlMDISysMenuPopup)
    public:
        // The system menu's popup bar: its shortcut texts stay as the menu
        // gave them, and it cannot be customised.
        class CTKSysMenuPopupBar : public CTKPopupBar {
            DECLARE_DYNCREATE(CTKSysMenuPopupBar)
        public:
            void UpdateShortcuts() override {}
            BOOL IsCustomizable() const override { return FALSE; }
        };

        CControlMDISysMenuPopup();
        CControlMDISysMenuPopup(HWND child, HMENU systemMenu);
        ~CControlMDISysMenuPopup() override;

        CSize GetSize(CDC* dc) override;
        void Draw(CDC* dc) override;
        void PlacePopupRect(CRect& rect, BOOL vertical) override;
        void UpdateShadow() override {}

        // Fills the popup bar from the child's system menu and takes the
        // child's icon.
        void Build(HWND child, HMENU systemMenu);

        HMENU m_hSystemMenu;  // the menu the popup was built from
        HICON m_hIcon;        // owned 16-pixel copy of the child's icon
    };

    // Control ids of the MDI controls.
    enum { CloseButtonId = 9151, RestoreButtonId = 9152, MinimizeButtonId = 9153, SysMenuPopupId = 9154 };
    // The bitmap of the system-command images (restore, minimise, maximise,
    // close; 16 pixels).
    enum { SysCommandBitmapId = 9102 };
    // The timer posted on every change of the MDI children.
    enum { MdiTimerId = 12223 };
    // Flag bits of the menu bar.
    enum : DWORD {
        NoMinimizeButton = 0x100,
        NoRestoreButton = 0x200,
        IgnoreMdiSetMenu = 0x400,
        NoCloseButton = 0x1000,
        ShowSysMenuPopup = 0x2000
    };

    CTKMenuBar();
    ~CTKMenuBar() override;

    void Copy(CTKCommandBar* source, BOOL recursive = FALSE) override;
    CTKCommandBar* Clone(BOOL recursive = FALSE) override;
    BOOL Reset(BOOL prompt) override { return ResetToResource(prompt); }
    BOOL IsResettable() const override { return const_cast<CTKMenuBar*>(this)->HasChangedControls(); }

    // Loads the menu resource (0: none) and takes the frame's place; FALSE
    // when the menu cannot be loaded (the bar stays as it was).
    virtual BOOL LoadMenuResource(UINT menuId);
    // Shows the control set of the document menu of the id (made from
    // `menu` the first time it is needed).
    virtual void SelectDocumentMenu(UINT menuId, HMENU menu);
    // Adds, refreshes or removes the MDI controls.
    virtual void SyncMdiButtons();

    void DoPropExchange(CTKPropExchange* exchange) override;
    void GenerateCommandBarIds(DWORD& counter, CTKCommandBarList* bars, TKPROPEXCHANGEOPTIONS* options) override;
    void RestoreCommandBarList(CTKCommandBarList* bars) override;

    // The frame, the MDI client and the active child send their messages
    // here first.
    int OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result) override;

    // Hooks the frame, takes its menu off and registers the MDI images.
    void AttachToFrame();
    void HookFrameWindows();
    // The active MDI child (null outside an MDI frame) and whether it is
    // maximised.
    HWND GetActiveMdiChild(BOOL* maximized = nullptr) const;
    // Follows the active child, then brings the buttons up to date.
    void SyncMdiState();
    void SyncActiveChild();
    // The document menu of the active template (or the default for the
    // frame's own menu) for a frame menu handle.
    void SelectMenuForFrameMenu(HMENU menu);
    virtual BOOL ResetToResource(BOOL prompt);
    // Any document menu or the shown controls differ from their originals.
    virtual BOOL HasChangedControls();

    UINT GetDefaultMenuId() const { return m_nDefaultMenuId; }
    UINT GetCurrentMenuId() const { return m_nCurrentMenuId; }
    HMENU GetSavedFrameMenu() const { return m_hSavedFrameMenu; }
    CTKMenuBarMDIMenus* GetMdiMenus() const { return m_pMdiMenus; }

    BOOL m_bIsMdiFrame;
    HWND m_hActiveMdiChild;
    HMENU m_hSavedFrameMenu;
    UINT m_nDefaultMenuId;
    UINT m_nCurrentMenuId;
    CTKMenuBarMDIMenus* m_pMdiMenus;  // owned, one reference
    BOOL m_bMdiMenusLoaded;

protected:
    // Gives the frame its own menu back.
    void RestoreFrameMenu();
    // Removes the frame's Windows menu (through the frame's own SetMenu).
    void RemoveFrameMenu();
    // Loads the menu into the control set given, not the bar's.
    void LoadMenuInto(CTKControls* controls, HMENU menu);
    // Makes `controls` the bar's (reference taken, parent set).
    void AttachControls(CTKControls* controls);
    // One MDI button: kept when wanted, added (last) when wanted and
    // missing, removed when not wanted.
    void SyncMdiButton(int id, LPCWSTR parameter, BOOL wanted);

    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
