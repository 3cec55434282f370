// The framework object of the common-controls tab control: a CWnd of the
// system's tab class with thin wrappers of its messages.
#pragma once
#include "platform/mfc/CWnd.h"

// Each wrapper sends one tab-control message to m_hWnd and casts the reply.
class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    CTabCtrl() {}

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::Create(WC_TABCONTROLW, nullptr, style, rect, parent, id);
    }
    int GetItemCount() const { return static_cast<int>(::SendMessageW(m_hWnd, TCM_GETITEMCOUNT, 0, 0)); }
    // Returns -1 when no tab is selected; SetCurSel returns the previous selection, or -1.
    int GetCurSel() const { return static_cast<int>(::SendMessageW(m_hWnd, TCM_GETCURSEL, 0, 0)); }
    int SetCurSel(int index) { return static_cast<int>(::SendMessageW(m_hWnd, TCM_SETCURSEL, index, 0)); }
    // The rectangle is in the tab control's client coordinates.
    BOOL GetItemRect(int index, LPRECT rect) const
    {
        return static_cast<BOOL>(::SendMessageW(m_hWnd, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect)));
    }
    // item->mask chooses which fields are read or filled; to get text, the caller supplies pszText
    // and cchTextMax.
    BOOL GetItem(int index, TCITEMW* item) const
    {
        return static_cast<BOOL>(::SendMessageW(m_hWnd, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(int index, TCITEMW* item)
    {
        return static_cast<BOOL>(::SendMessageW(m_hWnd, TCM_SETITEMW, index, reinterpret_cast<LPARAM>(item)));
    }
    // The new item's index, or -1.
    int InsertItem(int index, TCITEMW* item)
    {
        return static_cast<int>(::SendMessageW(m_hWnd, TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(item)));
    }
    BOOL DeleteItem(int index) { return static_cast<BOOL>(::SendMessageW(m_hWnd, TCM_DELETEITEM, index, 0)); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(::SendMessageW(m_hWnd, TCM_DELETEALLITEMS, 0, 0)); }
    int GetRowCount() const { return static_cast<int>(::SendMessageW(m_hWnd, TCM_GETROWCOUNT, 0, 0)); }
    // Returns the index of the tab at info->pt, or -1, and sets info->flags to where the point
    // fell.
    int HitTest(TCHITTESTINFO* info) const
    {
        return static_cast<int>(::SendMessageW(m_hWnd, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    HIMAGELIST GetImageList() const
    {
        return reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, TCM_GETIMAGELIST, 0, 0));
    }
    HWND GetToolTips() const { return reinterpret_cast<HWND>(::SendMessageW(m_hWnd, TCM_GETTOOLTIPS, 0, 0)); }
    // With larger TRUE, a display rectangle becomes the window rectangle that holds it; with
    // FALSE, a window rectangle becomes its display area. The result is written back into rect.
    void AdjustRect(BOOL larger, LPRECT rect)
    {
        ::SendMessageW(m_hWnd, TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(rect));
    }
};
