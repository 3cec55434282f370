/*
 * Implements the tree view wrapper's members that do more than send one message. Each builds a
 * zeroed TVITEMW or TVINSERTSTRUCTW, sets only the mask bits and fields it needs, and passes it to
 * the control through the private Send, GetItem or SetItem. The short InsertItem overloads feed
 * the full one, which feeds the structure form, so every insertion ends in a single
 * TVM_INSERTITEMW. The item getters and setters always set TVIF_HANDLE and hItem, so the control
 * reads or writes only the named item and only the fields the mask names.
 */
#include "platform/mfc/CTreeCtrl.h"

#include <vector>

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // CWnd::Create ORs in WS_CHILD, so the tree is always created as a child of parent, with id as
    // its control id.
    return CWnd::Create(WC_TREEVIEWW, nullptr, style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCTW insert)
{
    // The reply is the new item's handle, or null when the control refuses the insertion.
    return reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(insert)));
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCWSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM data, HTREEITEM parent, HTREEITEM after)
{
    // Zeroed so that every field the mask does not name holds zero rather than stack contents.
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = mask;
    insert.item.pszText = const_cast<LPWSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = data;
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, HTREEITEM parent, HTREEITEM after)
{
    // Only TVIF_TEXT is set, so the control ignores the zero image, state and data passed along.
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    // The image fields count only because their mask bits are set; state and data stay zero and
    // are ignored.
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

CWnd* CTreeCtrl::EditLabel(HTREEITEM item)
{
    // A null reply, when no editor could be started, gives a null pointer, because FromHandle
    // returns null for a null handle.
    return FromHandle(reinterpret_cast<HWND>(Send(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item))));
}

CWnd* CTreeCtrl::GetEditControl() const
{
    return FromHandle(reinterpret_cast<HWND>(Send(TVM_GETEDITCONTROL, 0, 0)));
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    TVITEMW tvi = {};
    tvi.mask = TVIF_HANDLE | TVIF_CHILDREN;
    tvi.hItem = item;
    // A failed GetItem, for example a stale handle, gives FALSE, just like an item whose child
    // count is zero.
    return GetItem(&tvi) && tvi.cChildren != 0;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    // The label in growing buffers until it fits.
    for (int size = 256;; size *= 2) {
        std::vector<wchar_t> buffer(static_cast<size_t>(size), L'\0');
        TVITEMW tvi = {};
        tvi.mask = TVIF_HANDLE | TVIF_TEXT;
        tvi.hItem = item;
        tvi.pszText = buffer.data();
        tvi.cchTextMax = size;
        // An item the control cannot read gives an empty string, never a partial one.
        if (!GetItem(&tvi)) return CString();
        // The control may answer with its own buffer.
        if (tvi.pszText != buffer.data()) return CString(tvi.pszText);
        // The last slot is forced to zero so that wcslen stays inside the buffer even when the
        // control filled every slot.
        buffer[static_cast<size_t>(size) - 1] = 0;
        // A length below size - 1 proves the whole label fit. At 65536 the loop stops growing and
        // returns whatever fit in that buffer.
        if (static_cast<int>(wcslen(buffer.data())) < size - 1 || size >= 65536) return CString(buffer.data());
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCWSTR text)
{
    TVITEMW tvi = {};
    tvi.mask = TVIF_HANDLE | TVIF_TEXT;
    tvi.hItem = item;
    tvi.pszText = const_cast<LPWSTR>(text);
    return SetItem(&tvi);
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT stateMask) const
{
    // The reply is masked again, so bits outside stateMask never reach the caller.
    return static_cast<UINT>(Send(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), stateMask)) & stateMask;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT stateMask)
{
    TVITEMW tvi = {};
    tvi.mask = TVIF_HANDLE | TVIF_STATE;
    tvi.hItem = item;
    tvi.state = state;
    tvi.stateMask = stateMask;
    return SetItem(&tvi);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TVITEMW tvi = {};
    tvi.mask = TVIF_HANDLE | TVIF_PARAM;
    tvi.hItem = item;
    // A failed lookup also returns 0, so the caller cannot tell it apart from an item whose data
    // is 0.
    return GetItem(&tvi) ? static_cast<DWORD_PTR>(tvi.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    TVITEMW tvi = {};
    tvi.mask = TVIF_HANDLE | TVIF_PARAM;
    tvi.hItem = item;
    tvi.lParam = static_cast<LPARAM>(data);
    return SetItem(&tvi);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    TVITEMW tvi = {};
    tvi.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tvi.hItem = item;
    // On failure image and selectedImage keep whatever values the caller passed in.
    if (!GetItem(&tvi)) return FALSE;
    image = tvi.iImage;
    selectedImage = tvi.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    TVITEMW tvi = {};
    tvi.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tvi.hItem = item;
    tvi.iImage = image;
    tvi.iSelectedImage = selectedImage;
    return SetItem(&tvi);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const
{
    // The message takes the item in the rectangle's first field.
    *reinterpret_cast<HTREEITEM*>(rect) = item;
    // wParam TRUE asks for the label's rectangle only, FALSE for the whole row.
    return Send(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)) != 0;
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const
{
    TVHITTESTINFO info = {};
    info.pt = point;
    // info.pt must be in client coordinates. The control fills info.flags with where the point
    // fell, even when no item is hit.
    HTREEITEM item = HitTest(&info);
    // The flags are optional; a null pointer just drops them.
    if (flags) *flags = info.flags;
    return item;
}
