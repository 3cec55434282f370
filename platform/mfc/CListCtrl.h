// The common-controls list view and its column header: CWnds of the
// system's "SysListView32" and "SysHeader32" classes with wrappers of their
// LVM_ and HDM_ messages.
#pragma once
#include "platform/mfc/CWnd.h"

class CHeaderCtrl : public CWnd {
    DECLARE_DYNCREATE(CHeaderCtrl)
public:
    CHeaderCtrl() {}

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Paints one owner-drawn item (HDF_OWNERDRAW); the parent's WM_DRAWITEM
    // is reflected here.
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);

    int GetItemCount() const { return static_cast<int>(Send(HDM_GETITEMCOUNT)); }
    BOOL GetItem(int index, HDITEMW* item) const
    {
        return Send(HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)) != 0;
    }
    BOOL SetItem(int index, HDITEMW* item)
    {
        return Send(HDM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)) != 0;
    }
    int InsertItem(int index, HDITEMW* item)
    {
        return static_cast<int>(Send(HDM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL DeleteItem(int index) { return Send(HDM_DELETEITEM, static_cast<WPARAM>(index)) != 0; }
    // The item's rectangle in the header's client coordinates.
    BOOL GetItemRect(int index, LPRECT rect) const
    {
        return Send(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)) != 0;
    }
    // The index of the item shown at display position `order`.
    int OrderToIndex(int order) const { return static_cast<int>(Send(HDM_ORDERTOINDEX, static_cast<WPARAM>(order))); }
    BOOL GetOrderArray(int* order, int count) const
    {
        return Send(HDM_GETORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order)) != 0;
    }
    // The previous list, or null.
    HIMAGELIST SetImageList(HIMAGELIST list)
    {
        return reinterpret_cast<HIMAGELIST>(Send(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
    }
    HIMAGELIST GetImageList() const { return reinterpret_cast<HIMAGELIST>(Send(HDM_GETIMAGELIST)); }

protected:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }

    DECLARE_MESSAGE_MAP()
};

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() {}

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Extended style (LVS_EX_).
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    DWORD SetExtendedStyle(DWORD style)
    {
        return static_cast<DWORD>(Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
    }

    // The column header: the object that subclassed it, else a temporary one.
    CHeaderCtrl* GetHeaderCtrl() const;
    // The image list of the kind (LVSIL_SMALL ...), or null.
    HIMAGELIST GetImageList(int kind) const { return reinterpret_cast<HIMAGELIST>(Send(LVM_GETIMAGELIST, kind)); }
    HIMAGELIST SetImageList(HIMAGELIST list, int kind)
    {
        return reinterpret_cast<HIMAGELIST>(Send(LVM_SETIMAGELIST, kind, reinterpret_cast<LPARAM>(list)));
    }

    // Columns.
    int InsertColumn(int column, const LVCOLUMNW* info)
    {
        return static_cast<int>(Send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
    }
    int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL GetColumn(int column, LVCOLUMNW* info) const
    {
        return Send(LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)) != 0;
    }
    BOOL SetColumn(int column, const LVCOLUMNW* info)
    {
        return Send(LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)) != 0;
    }
    BOOL DeleteColumn(int column) { return Send(LVM_DELETECOLUMN, static_cast<WPARAM>(column)) != 0; }
    int GetColumnWidth(int column) const { return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column))); }
    BOOL SetColumnWidth(int column, int width)
    {
        return Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0)) != 0;
    }

    // Items: the index of the new item (it may differ from the one asked
    // for) or -1.
    int InsertItem(const LVITEMW* item)
    {
        return static_cast<int>(Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item)));
    }
    int InsertItem(int item, LPCWSTR text);
    BOOL DeleteItem(int item) { return Send(LVM_DELETEITEM, static_cast<WPARAM>(item)) != 0; }
    BOOL DeleteAllItems() { return Send(LVM_DELETEALLITEMS) != 0; }
    int GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }
    BOOL GetItem(LVITEMW* item) const { return Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    BOOL SetItem(const LVITEMW* item) { return Send(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    CString GetItemText(int item, int subItem) const;
    BOOL SetItemText(int item, int subItem, LPCWSTR text);
    DWORD_PTR GetItemData(int item) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    UINT GetItemState(int item, UINT mask) const
    {
        return static_cast<UINT>(Send(LVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
    }
    BOOL SetItemState(int item, UINT state, UINT mask);
    // The next item from `item` (-1: from the start) with the LVNI_ flags.
    int GetNextItem(int item, int flags) const
    {
        return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(item), MAKELPARAM(flags, 0)));
    }
    BOOL EnsureVisible(int item, BOOL partialOk)
    {
        return Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOk) != 0;
    }
    BOOL RedrawItems(int first, int last) { return Send(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last) != 0; }

    // Geometry and hit tests (client coordinates). `code` is LVIR_BOUNDS,
    // LVIR_ICON, LVIR_LABEL or LVIR_SELECTBOUNDS.
    BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
    BOOL GetSubItemRect(int item, int subItem, int code, CRect& rect) const;
    // The item under the point (LVHT_ flags in `flags`), or -1.
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    // The item and sub-item under info->pt, or -1.
    int SubItemHitTest(LPLVHITTESTINFO info) const
    {
        return static_cast<int>(Send(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }

protected:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
};
