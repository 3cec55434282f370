/*
 * Implements the list view wrappers that need more than one message or a filled-in structure. Each
 * builds an LVITEMW, LVCOLUMNW, rectangle or hit-test record with just the fields its message
 * reads, sends it to the control and turns the answer into a plain value. The header's owner-draw
 * hook is reached by reflection and does nothing here. GetHeaderCtrl returns either the
 * CHeaderCtrl already attached to the header window or a wrapper held in a per-thread map, so
 * callers must not delete what it returns.
 */
#include "platform/mfc/CListCtrl.h"
#include "platform/mfc/ThreadLocal.h"

#include <memory>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

BEGIN_MESSAGE_MAP(CHeaderCtrl, CWnd)
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_HEADERW, nullptr, style, rect, parent, id);
}

// Left empty, so owner-drawn header items paint nothing unless a derived class overrides this.
void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_LISTVIEWW, nullptr, style, rect, parent, id);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
    if (!header) return nullptr;
    // A header already attached to a CHeaderCtrl, or to a class derived from it, is returned as it
    // is.
    if (auto* attached = dynamic_cast<CHeaderCtrl*>(FromHandlePermanent(header))) return attached;
    // A header nobody subclassed: an unattached object that only wraps the
    // handle, one per header window of the thread.
    struct Wrappers : CNoTrackObject {
        std::unordered_map<HWND, std::unique_ptr<CHeaderCtrl>> map;
    };
    static CThreadLocal<Wrappers> wrappers;
    // operator[] creates an empty slot for a new handle, so the wrapper is made once and reused on
    // later calls for the same header.
    auto& wrapper = wrappers->map[header];
    if (!wrapper) wrapper = std::make_unique<CHeaderCtrl>();
    // Only the handle is set; the wrapper is never attached, so it does not take the window over.
    wrapper->m_hWnd = header;
    return wrapper.get();
}

int CListCtrl::InsertColumn(int column, LPCWSTR heading, int format, int width, int subItem)
{
    LVCOLUMNW info = {};
    info.mask = LVCF_TEXT | LVCF_FMT;
    info.fmt = format;
    info.pszText = const_cast<LPWSTR>(heading);
    // -1 leaves the width to the control; any other value, even 0, is sent.
    if (width != -1) {
        info.mask |= LVCF_WIDTH;
        info.cx = width;
    }
    // -1 leaves the sub-item out of the mask.
    if (subItem != -1) {
        info.mask |= LVCF_SUBITEM;
        info.iSubItem = subItem;
    }
    return InsertColumn(column, &info);
}

int CListCtrl::InsertItem(int item, LPCWSTR text)
{
    LVITEMW info = {};
    // Only the text is set; iSubItem stays 0, as inserting an item requires.
    info.mask = LVIF_TEXT;
    info.iItem = item;
    info.pszText = const_cast<LPWSTR>(text);
    return InsertItem(&info);
}

CString CListCtrl::GetItemText(int item, int subItem) const
{
    // Grow the buffer until the text fits.
    CString text;
    // Starts at 256 characters and doubles. The message returns the characters copied without the
    // terminator, at most size-1, so a result below size-1 proves the text is whole. For example,
    // 300 characters give 255 at size 256, then 300 at 512, which stops the loop. Growth stops
    // past 1<<20, where a longer text is cut.
    for (int size = 256;; size *= 2) {
        LVITEMW info = {};
        info.iSubItem = subItem;
        info.cchTextMax = size;
        info.pszText = text.GetBufferSetLength(size);
        // The item index goes in wParam; the structure only names the sub-item and the buffer.
        int length = static_cast<int>(Send(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info)));
        text.ReleaseBuffer(length);
        if (length < size - 1 || size >= (1 << 20)) break;
    }
    return text;
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCWSTR text)
{
    LVITEMW info = {};
    info.iSubItem = subItem;
    info.pszText = const_cast<LPWSTR>(text);
    return Send(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info)) != 0;
}

DWORD_PTR CListCtrl::GetItemData(int item) const
{
    LVITEMW info = {};
    info.mask = LVIF_PARAM;
    info.iItem = item;
    return GetItem(&info) ? static_cast<DWORD_PTR>(info.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    LVITEMW info = {};
    info.mask = LVIF_PARAM;
    info.iItem = item;
    info.lParam = static_cast<LPARAM>(data);
    return SetItem(&info);
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    LVITEMW info = {};
    // The index goes in wParam; the list view treats item -1 as every item.
    info.state = state;
    info.stateMask = mask;
    return Send(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info)) != 0;
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const
{
    // LVM_GETITEMRECT reads the LVIR_ code from the rectangle's left field, so it is stored there
    // before the send and overwritten by the answer.
    rect->left = static_cast<LONG>(code);
    return Send(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)) != 0;
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int code, CRect& rect) const
{
    // LVM_GETSUBITEMRECT likewise reads the sub-item from top and the code from left.
    rect.top = subItem;
    rect.left = code;
    return Send(LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(static_cast<LPRECT>(rect))) != 0;
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const
{
    LVHITTESTINFO info = {};
    info.pt = point;
    int item = static_cast<int>(Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    // flags is filled even when nothing is hit and -1 comes back.
    if (flags) *flags = info.flags;
    return item;
}
