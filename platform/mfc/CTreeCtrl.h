// The common-controls tree view: a CWnd of the system's "SysTreeView32"
// class with wrappers of its TVM_ messages.
#pragma once
#include "platform/mfc/CWnd.h"

// Holds no data beyond CWnd's m_hWnd. Every member is one or a few SendMessageW calls to that
// handle, so the wrapper works on any tree control it is attached to, whether it created the
// control or subclassed one.
class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl() {}

    // The window class comes from Create itself; style should carry the TVS_ bits and WS_VISIBLE
    // as needed.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Items.
    HTREEITEM InsertItem(LPTVINSERTSTRUCTW insert);
    // mask chooses which of the item arguments the control reads. parent TVI_ROOT makes a
    // top-level item; after is TVI_FIRST, TVI_LAST, TVI_SORT or a sibling's handle.
    HTREEITEM InsertItem(UINT mask, LPCWSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                         LPARAM data, HTREEITEM parent, HTREEITEM after);
    // With the defaults the item is appended at the end of the top level.
    HTREEITEM InsertItem(LPCWSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    // The control removes the item together with all of its descendants.
    BOOL DeleteItem(HTREEITEM item) { return Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    // Passing TVI_ROOT to TVM_DELETEITEM empties the whole tree in one message.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    // code is one of the TVE_ values, such as TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE.
    BOOL Expand(HTREEITEM item, UINT code) { return Send(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)) != 0; }
    // Expands the item's ancestors and scrolls as needed so the item shows.
    BOOL EnsureVisible(HTREEITEM item) { return Send(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    // The label editor's window (a temporary object), or null.
    CWnd* EditLabel(HTREEITEM item);
    // Sorts only the direct children of item, alphabetically by their labels.
    BOOL SortChildren(HTREEITEM item) { return Send(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    // Sorts the children of sort->hParent with sort->lpfnCompare over their
    // item data.
    BOOL SortChildrenCB(LPTVSORTCB sort) { return Send(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(sort)) != 0; }

    // Navigation.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const
    {
        // Every navigation helper below goes through this one message; code picks the relation,
        // and the reply is null when no such item exists.
        return reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    // The root, first visible, selected and drop-highlight queries ignore the item argument, so
    // null is passed.
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
    // TVGN_CARET names the selected item, so this returns null when nothing is selected.
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    // The item highlighted as a drag-and-drop target, set through SelectDropTarget.
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    BOOL ItemHasChildren(HTREEITEM item) const;

    // Item data.
    BOOL GetItem(TVITEMW* item) const { return Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    // The caller must set TVIF_HANDLE and hItem in the structure; only the fields its mask names
    // are changed.
    BOOL SetItem(TVITEMW* item) { return Send(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCWSTR text);
    // The result is masked with stateMask, so only the asked-for bits come back.
    UINT GetItemState(HTREEITEM item, UINT stateMask) const;
    // Only the bits in stateMask change; state bits outside it are left as they were.
    BOOL SetItemState(HTREEITEM item, UINT state, UINT stateMask);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    // The data is the item's lParam, stored as given and never interpreted by the control.
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    // The item's row (textOnly FALSE) or label rectangle; FALSE when the
    // item is not visible.
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;

    // Selection and hit testing.
    BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
    // code chooses which selection to change: TVGN_CARET for the normal selection, TVGN_DROPHILITE
    // for the drop target, TVGN_FIRSTVISIBLE for scrolling.
    BOOL Select(HTREEITEM item, UINT code) { return Send(TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item)) != 0; }
    BOOL SelectDropTarget(HTREEITEM item) { return Select(item, TVGN_DROPHILITE); }
    // Scrolls the tree so that item becomes the top row, if possible.
    BOOL SelectSetFirstVisible(HTREEITEM item) { return Select(item, TVGN_FIRSTVISIBLE); }
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    // info->pt is in client coordinates; the reply is the item hit or null, and info->flags says
    // which part was hit.
    HTREEITEM HitTest(TVHITTESTINFO* info) const
    {
        return reinterpret_cast<HTREEITEM>(Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }

    // The control.
    UINT GetCount() const { return static_cast<UINT>(Send(TVM_GETCOUNT, 0, 0)); }
    // The number of rows that fit fully in the client area, whether or not that many items exist.
    UINT GetVisibleCount() const { return static_cast<UINT>(Send(TVM_GETVISIBLECOUNT, 0, 0)); }
    UINT GetIndent() const { return static_cast<UINT>(Send(TVM_GETINDENT, 0, 0)); }
    void SetIndent(UINT indent) { Send(TVM_SETINDENT, indent, 0); }
    // The height in pixels of every row.
    SHORT GetItemHeight() const { return static_cast<SHORT>(Send(TVM_GETITEMHEIGHT, 0, 0)); }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(Send(TVM_GETBKCOLOR, 0, 0)); }
    COLORREF SetBkColor(COLORREF color) { return static_cast<COLORREF>(Send(TVM_SETBKCOLOR, 0, color)); }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(Send(TVM_GETTEXTCOLOR, 0, 0)); }
    COLORREF SetTextColor(COLORREF color) { return static_cast<COLORREF>(Send(TVM_SETTEXTCOLOR, 0, color)); }
    // kind is TVSIL_NORMAL for item images or TVSIL_STATE for state images; the reply is the list
    // in use, or null.
    HIMAGELIST GetImageList(int kind) const { return reinterpret_cast<HIMAGELIST>(Send(TVM_GETIMAGELIST, kind, 0)); }
    HIMAGELIST SetImageList(HIMAGELIST list, int kind)
    {
        // The reply is the list that was in use before, which the caller still owns.
        return reinterpret_cast<HIMAGELIST>(Send(TVM_SETIMAGELIST, kind, reinterpret_cast<LPARAM>(list)));
    }
    CWnd* GetEditControl() const;
    // A raw handle, not wrapped in a CWnd object.
    HWND GetToolTips() const { return reinterpret_cast<HWND>(Send(TVM_GETTOOLTIPS, 0, 0)); }

private:
    // const so the getters can send; every member's message traffic goes through this helper to
    // m_hWnd.
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
};
