// The framework objects of the system's combo box and of the common
// controls' extended combo box (items with images, texts given on demand
// through CBEN_GETDISPINFO): CWnds of those classes with thin wrappers of
// their messages.
#pragma once
#include "platform/mfc/CString.h"
#include "platform/mfc/CWnd.h"

// The members wrap combo box messages sent to m_hWnd and cast the LRESULT to their return types;
// the object keeps no item state of its own, so the window must exist before they are called.
class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox() {}

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        // Uses the system's COMBOBOX window class, with no window text.
        return CWnd::Create(L"COMBOBOX", nullptr, style, rect, parent, id);
    }
    int GetCount() const { return static_cast<int>(::SendMessageW(m_hWnd, CB_GETCOUNT, 0, 0)); }
    // CB_ERR when no item is selected.
    int GetCurSel() const { return static_cast<int>(::SendMessageW(m_hWnd, CB_GETCURSEL, 0, 0)); }
    // Passing -1 clears the selection; that call, like an out-of-range index, returns CB_ERR.
    int SetCurSel(int index) { return static_cast<int>(::SendMessageW(m_hWnd, CB_SETCURSEL, index, 0)); }
    // The new item's index; CB_ERR or CB_ERRSPACE on failure.
    int AddString(LPCWSTR text)
    {
        return static_cast<int>(::SendMessageW(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    int InsertString(int index, LPCWSTR text)
    {
        return static_cast<int>(::SendMessageW(m_hWnd, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text)));
    }
    // Returns the number of items left, or CB_ERR for an index past the end.
    int DeleteString(UINT index) { return static_cast<int>(::SendMessageW(m_hWnd, CB_DELETESTRING, index, 0)); }
    void ResetContent() { ::SendMessageW(m_hWnd, CB_RESETCONTENT, 0, 0); }
    // The per-item value stored with SetItemData; CB_ERR for an invalid index, which cannot be
    // told apart from stored data equal to that value.
    DWORD_PTR GetItemData(int index) const
    {
        return static_cast<DWORD_PTR>(::SendMessageW(m_hWnd, CB_GETITEMDATA, index, 0));
    }
    int SetItemData(int index, DWORD_PTR data)
    {
        return static_cast<int>(::SendMessageW(m_hWnd, CB_SETITEMDATA, index, static_cast<LPARAM>(data)));
    }
    // The pointer variants only reinterpret the stored DWORD_PTR; the combo box neither owns nor
    // frees what it points to.
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
    // Length in characters without the terminating NUL, or CB_ERR (negative) for a bad index;
    // GetLBText relies on this to size its buffer.
    int GetLBTextLen(int index) const { return static_cast<int>(::SendMessageW(m_hWnd, CB_GETLBTEXTLEN, index, 0)); }
    void GetLBText(int index, CString& text) const;
    BOOL LimitText(int max) { return static_cast<BOOL>(::SendMessageW(m_hWnd, CB_LIMITTEXT, max, 0)); }
    // FALSE hides the list; a simple combo box, whose list is always shown, does not respond.
    void ShowDropDown(BOOL show = TRUE) { ::SendMessageW(m_hWnd, CB_SHOWDROPDOWN, show, 0); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(::SendMessageW(m_hWnd, CB_GETDROPPEDSTATE, 0, 0)); }
};

class CImageList;

// Items are COMBOBOXEXITEMW records whose mask selects which fields are read or written; the
// control hosts an inner combo box reachable through GetComboBoxCtrl.
class CComboBoxEx : public CComboBox {
    DECLARE_DYNAMIC(CComboBoxEx)
public:
    CComboBoxEx() {}

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override
    {
        // Overrides the virtual Create so code holding a CComboBox pointer still creates the
        // extended class.
        return CWnd::Create(WC_COMBOBOXEXW, nullptr, style, rect, parent, id);
    }
    // The new item's index, or -1.
    int InsertItem(const COMBOBOXEXITEMW* item)
    {
        return static_cast<int>(::SendMessageW(m_hWnd, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(const COMBOBOXEXITEMW* item)
    {
        return static_cast<BOOL>(::SendMessageW(m_hWnd, CBEM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)));
    }
    // The caller fills iItem and mask, plus a text buffer and its size when asking for text,
    // before the call; the control writes the requested fields back.
    BOOL GetItem(COMBOBOXEXITEMW* item) const
    {
        return static_cast<BOOL>(::SendMessageW(m_hWnd, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
    }
    int DeleteItem(int index) { return static_cast<int>(::SendMessageW(m_hWnd, CBEM_DELETEITEM, index, 0)); }
    // The previous list's handle.
    HIMAGELIST SetImageList(HIMAGELIST images)
    {
        return reinterpret_cast<HIMAGELIST>(
            ::SendMessageW(m_hWnd, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images)));
    }
    HIMAGELIST GetImageList() const
    {
        return reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, CBEM_GETIMAGELIST, 0, 0));
    }
    // The inner combo box's handle, as a raw HWND rather than a CComboBox object.
    HWND GetComboBoxCtrl() const { return reinterpret_cast<HWND>(::SendMessageW(m_hWnd, CBEM_GETCOMBOCONTROL, 0, 0)); }
};
