// MDI children shown as tabs: the tab client subclasses an MDI frame's client
// window and shows one or more tab groups, each a row of tabs with one tab
// per child, placed beside or below one another by their sizes. A tab can be
// dragged within its row, into another group's row, or off to split a new
// group below or to the right of one; the close button closes its child.
#pragma once
#include "platform/mfc/Afx.h"
#include "platform/mfc/MDI.h"
#include "toolkit/commandbars/HookManager.h"
#include "toolkit/tabs/TabManager.h"
#include "toolkit/tabs/TabPaintManager.h"

#include <memory>

class CTKCommandBarManager;

class CTKTabClientWnd : public CWnd, public CTKHookManagerHookAble {
public:
    // One tab group.
    class CWorkspace : public CTKTabManager {
    public:
        CWorkspace();
        ~CWorkspace() override;

        // --- The tab manager's slots. ---
        // The client lays its groups out again (a pending mark while it is
        // locked).
        void Reposition() override;
        COLORREF GetItemColor(const CTKTabManagerItem* item) const override;
        CString GetItemTooltip(const CTKTabManagerItem* item) const override;
        // The new-document tab is never selected: the tab before it is.
        void SetSelectedItem(CTKTabManagerItem* item) override;
        CTKTabPaintManager* GetPaintManager() const override;
        void RedrawControl(LPCRECT rect, BOOL animate) override { RepaintArea(rect); }
        BOOL DrawIcon(CDC* dc, CPoint pt, CTKTabManagerItem* item, BOOL draw, CSize& size) const override;
        void OnItemClick(CTKTabManagerItem* item) override;
        void TrackDragItem(HWND hWnd, CPoint point, CTKTabManagerItem* item) override;
        void OnNavigateButtonClick(CTKTabManagerNavigateButton* button) override;
        // Hovering waits while popup bars are tracked.
        BOOL IsMouseLocked() const override;

        // --- The group's own operations. ---
        virtual void RepaintArea(LPCRECT rect);
        virtual CWnd* GetHost() const;
        virtual void RelayoutHost() {}
        // Appends the new-document tab when the client shows one.
        void AddNewTabItem();
        // The child window of an item.
        HWND GetItemWindow(const CTKTabManagerItem* item) const { return item ? item->GetHandle() : nullptr; }
        // Tabs other than the new-document one.
        int GetDocumentCount() const { return GetItemCount() - (m_pNewTabItem ? 1 : 0); }

        CTKTabClientWnd* m_pClient;
        double m_dSize;
        CTKTabManagerItem* m_pNewTabItem;
    };

    enum {
        MovePreviousId = 9155,
        MoveNextId = 9156,
        NewHorizontalGroupId = 9157,
        NewVerticalGroupId = 9158,
        CancelId = 9159,
        NewDocumentId = 0xE100  // the frame's "new document" command
    };
    // Kinds of drop.
    enum { DropNone = 0, DropMenu = 1, DropIntoRow = 2, DropBelow = 3, DropRight = 4 };
    enum { DropZone = 30 };

    CTKTabClientWnd();
    ~CTKTabClientWnd() override;

    // Subclasses the frame's MDI client and shows its children as tabs; the
    // frame's tab-group commands (9155-9158) come to the client.
    BOOL Attach(CMDIFrameWnd* frame, BOOL enableGroups = TRUE);
    void Detach();
    // The tab client showing the frame's children, else null.
    static CTKTabClientWnd* FromFrame(CMDIFrameWnd* frame);
    // The frame's tab-group commands.
    int OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result) override;

    // Brings the tabs in line with the client's children (new children get
    // a tab in the active group, gone ones lose theirs, captions follow).
    void UpdateContents();
    // Places the groups, their tabs and the children.
    void Reposition();

    void ActivateChild(HWND child);
    CTKTabManagerItem* FindItemByWindow(HWND hWnd) const;
    // Whether a tab-group command (9155-9158) can run for the active child.
    BOOL GetActionAvailability(int id, CTKTabManagerItem** item = nullptr) const;
    // Carries a tab-group command out; FALSE when it is not possible.
    BOOL ExecuteAction(int id);
    void SetActiveGroup(CWorkspace* group);
    void MoveItemToGroup(CTKTabManagerItem* item, CWorkspace* target, int kind);

    // --- Per item: colour (-1: the tab manager's rule), icon, tooltip. ---
    virtual COLORREF GetItemColor(const CTKTabManagerItem* item) const;
    virtual HICON GetItemIcon(const CTKTabManagerItem* item) const;
    virtual CString GetItemTooltip(const CTKTabManagerItem* item) const;
    virtual BOOL CanTakeItem(const CTKTabManagerItem* item) const { return item != nullptr; }
    virtual CWorkspace* CreateWorkspace() { return new CWorkspace; }
    virtual CTKCommandBarManager* GetCommandBarManager() const { return m_pCommandBarManager; }

    // A group that lives elsewhere (a tab workspace control in a tool bar)
    // becomes the only group; null forgets it and leaves no group.
    void SetTabWorkspace(CWorkspace* group);
    // A new group at the index of the group list.
    CWorkspace* AddWorkspace(int index);
    int GetWorkspaceCount() const { return static_cast<int>(m_arrWorkspaces.GetSize()); }
    CWorkspace* GetWorkspace(int index) const { return m_arrWorkspaces[index]; }
    int FindWorkspace(const CWorkspace* group) const;
    CWorkspace* GetActiveWorkspace() const { return m_pActiveWorkspace; }
    CTKTabPaintManager* GetTabPaintManager() const { return m_pTabPaintManager; }
    CMDIFrameWnd* GetFrame() const { return m_pFrame; }
    BOOL IsDragging() const { return m_nDragDepth > 0; }

    // The frame and its bars.
    CMDIFrameWnd* m_pFrame;
    CTKCommandBarManager* m_pCommandBarManager;
    CTKTabPaintManager* m_pTabPaintManager;  // owned
    CArray<CWorkspace*, CWorkspace*> m_arrWorkspaces;
    CWorkspace* m_pActiveWorkspace;
    CWorkspace* m_pTabWorkspace;  // a workspace control serving as the group, or null
    BOOL m_bLockReposition;
    BOOL m_bRepositionPending;
    BOOL m_bLockUpdate;  // a move runs: the contents wait
    BOOL m_bHorizSplitting;  // groups stacked top to bottom
    BOOL m_bEnableGroups;
    int m_nSplitterSize;
    BOOL m_bShowNewTab;
    UINT m_nNewTabCommand;
    void* m_pMarkupContext;
    DWORD_PTR m_dwSharedValue;
    HCURSOR m_hDragCursor;
    HCURSOR m_hNoDropCursor;

    // Drag state.
    CRect m_rcDragFrame;
    CWorkspace* m_pDropTarget;
    int m_nDropKind;
    CRect m_rcLastFrame;
    CSize m_szLastFrame;
    HDC m_hDragDC;  // of the desktop window while a group drag shows
    BOOL m_bDesktopLocked;
    int m_nDragDepth;

    // Group drag visuals (the drag loop's).
    void BeginGroupDrag();
    void DrawDragFrame(BOOL erase);
    void EndGroupDrag();
    void UpdateDropTarget(CPoint point, CTKTabManagerItem* item);
    void ShowDropMenu(CPoint point);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(CDC* dc);
    CWorkspace* GroupAt(CPoint point, BOOL headerOnly) const;
    void ClearWorkspaces();
    // Removes a group; while a drag runs it is kept until the drag ends.
    void RemoveWorkspace(int index);

    CArray<CRect, CRect> m_arrSplitters;
    CArray<CWorkspace*, CWorkspace*> m_arrRetired;
};
