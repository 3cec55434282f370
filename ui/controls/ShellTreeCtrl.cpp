/*
 * Shows the shell namespace as a folder tree. Refresh puts the desktop at the root, and each
 * item's data is an absolute item identifier list allocated with the shell allocator and freed in
 * OnDeleteItem. An item's children are listed lazily on its first expansion, filtered by FillItem
 * and PassesFilter, and sorted in the parent folder's order. A selection becomes a file path or
 * display name, with network shortcuts resolved to target plus arguments, and goes to the owner
 * through the m_pOwner/m_handler member pointer. FolderOf always hands back a referenced folder
 * that the caller must release.
 */
#include "ui/controls/ShellTreeCtrl.h"

#include <shlwapi.h>

#include <cstring>

IMPLEMENT_DYNAMIC(CShellTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CShellTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGW, &CShellTreeCtrl::OnItemExpanding)
    ON_NOTIFY_REFLECT(TVN_SELCHANGEDW, &CShellTreeCtrl::OnSelChanged)
    ON_NOTIFY_REFLECT(TVN_DELETEITEMW, &CShellTreeCtrl::OnDeleteItem)
END_MESSAGE_MAP()

namespace {

// Sums each SHITEMID's cb up to the zero terminator, so the result excludes the two terminating
// bytes; a null or empty list gives 0.
UINT IdListSize(LPCITEMIDLIST list)
{
    if (!list) return 0;
    UINT size = 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(list);
    for (USHORT cb; (cb = reinterpret_cast<const SHITEMID*>(p + size)->cb) != 0;) size += cb;
    return size;
}

// Returns the start of the final SHITEMID; for an empty list this is the list itself.
LPCITEMIDLIST LastId(LPCITEMIDLIST list)
{
    if (!list) return nullptr;
    const BYTE* p = reinterpret_cast<const BYTE*>(list);
    const BYTE* last = p;
    for (USHORT cb; (cb = reinterpret_cast<const SHITEMID*>(p)->cb) != 0; p += cb) last = p;
    return reinterpret_cast<LPCITEMIDLIST>(last);
}

// The sibling order of the shell: the parent folder's comparison of the
// two items' last identifiers; a failed comparison counts as equal.
int CALLBACK CompareShellItems(LPARAM first, LPARAM second, LPARAM parentFolder)
{
    IShellFolder* folder = reinterpret_cast<IShellFolder*>(parentFolder);
    const HRESULT hr = folder->CompareIDs(0, LastId(reinterpret_cast<LPCITEMIDLIST>(first)),
                                          LastId(reinterpret_cast<LPCITEMIDLIST>(second)));
    if (FAILED(hr)) return 0;
    // CompareIDs returns its order in the low 16 bits, so the cast to short recovers a negative,
    // zero or positive result.
    return static_cast<short>(HRESULT_CODE(hr));
}

class WaitCursor {
public:
    WaitCursor() : m_old(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW)); }

private:
    HCURSOR m_old;
};

// The result is an index into the system image list; extra adds flags such as SHGFI_OPENICON.
int SmallIconIndex(LPCITEMIDLIST list, UINT extra)
{
    SHFILEINFOW info = {};
    ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(list), 0, &info, sizeof info,
                     SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | extra);
    return info.iIcon;
}

}  // namespace

CShellTreeCtrl::CShellTreeCtrl()
    : m_pOwner(nullptr), m_handler(nullptr), m_pMalloc(nullptr), m_pDesktop(nullptr), m_extraFlags(0)
{
    ::SHGetMalloc(&m_pMalloc);
    ::SHGetDesktopFolder(&m_pDesktop);
    wchar_t path[MAX_PATH + 1] = {};
    // Cached for OnSelChanged, which resolves selections that lie under this folder.
    if (::SHGetSpecialFolderPathW(nullptr, path, CSIDL_NETHOOD, FALSE)) m_netHoodPath = path;
    LPITEMIDLIST controls = nullptr;
    if (SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_CONTROLS, &controls)) && controls) {
        SHFILEINFOW info = {};
        // Cached so FillItem can hide the item whose display name matches this one.
        if (::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(controls), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_DISPLAYNAME))
            m_controlPanelName = info.szDisplayName;
        ::CoTaskMemFree(controls);
    }
}

CShellTreeCtrl::~CShellTreeCtrl()
{
    // The items' lists go with the window; one still alive frees them now.
    if (m_hWnd) DeleteAllItems();
    if (m_pMalloc) m_pMalloc->Release();
    if (m_pDesktop) m_pDesktop->Release();
}

LPITEMIDLIST CShellTreeCtrl::GetItemIdList(HTREEITEM item) const
{
    return item ? reinterpret_cast<LPITEMIDLIST>(GetItemData(item)) : nullptr;
}

LPITEMIDLIST CShellTreeCtrl::Concat(LPCITEMIDLIST first, LPCITEMIDLIST second)
{
    if (!m_pMalloc) return nullptr;
    const UINT a = IdListSize(first), b = IdListSize(second);
    // Adds room for the zero terminator. With a null second list this returns a copy of the first,
    // which Refresh uses.
    BYTE* list = static_cast<BYTE*>(m_pMalloc->Alloc(a + b + sizeof(USHORT)));
    if (!list) return nullptr;
    if (a) memcpy(list, first, a);
    if (b) memcpy(list + a, second, b);
    memset(list + a + b, 0, sizeof(USHORT));
    return reinterpret_cast<LPITEMIDLIST>(list);
}

CString CShellTreeCtrl::DisplayName(IShellFolder* folder, LPCITEMIDLIST relative)
{
    STRRET name = {};
    wchar_t text[MAX_PATH + 1] = {};
    if (folder && SUCCEEDED(folder->GetDisplayNameOf(relative, SHGDN_NORMAL, &name)))
        ::StrRetToBufW(&name, relative, text, MAX_PATH);
    // Stays empty when the folder is null or either call fails, since the buffer starts zeroed.
    return text;
}

void CShellTreeCtrl::Refresh()
{
    DeleteAllItems();
    // Clears any extra enumeration flags, so every listing after a refresh shows folders and
    // hidden items only.
    m_extraFlags = 0;
    LPITEMIDLIST desktop = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop)) || !desktop) return;
    SHFILEINFOW info = {};
    HIMAGELIST icons = reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(
        reinterpret_cast<LPCWSTR>(desktop), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    if (icons) SetImageList(icons, TVSIL_NORMAL);
    // The root keeps a copy made with the control's allocator.
    LPITEMIDLIST root = Concat(desktop, nullptr);
    ::CoTaskMemFree(desktop);
    if (!root) return;
    SHFILEINFOW named = {};
    ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(root), 0, &named, sizeof named, SHGFI_PIDL | SHGFI_DISPLAYNAME);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    insert.item.pszText = named.szDisplayName;
    insert.item.iImage = insert.item.iSelectedImage = info.iIcon;
    // Claiming a child gives the root an expand button. Expanding it then triggers
    // OnItemExpanding, which lists the desktop's contents.
    insert.item.cChildren = 1;
    insert.item.lParam = reinterpret_cast<LPARAM>(root);
    HTREEITEM item = InsertItem(&insert);
    if (!item) {
        m_pMalloc->Free(root);
        return;
    }
    Expand(item, TVE_EXPAND);
}

void CShellTreeCtrl::ExpandMyComputer()
{
    HTREEITEM root = GetRootItem();
    LPITEMIDLIST drives = nullptr;
    if (!root || FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives)) || !drives) return;
    for (HTREEITEM child = GetChildItem(root); child; child = GetNextSiblingItem(child)) {
        // Children of the root hold one-level lists, so their last identifiers can be compared
        // directly by the desktop folder.
        const HRESULT hr = m_pDesktop->CompareIDs(0, LastId(GetItemIdList(child)), LastId(drives));
        if (SUCCEEDED(hr) && HRESULT_CODE(hr) == 0) {
            Expand(child, TVE_EXPAND);
            break;
        }
    }
    ::CoTaskMemFree(drives);
}

IShellFolder* CShellTreeCtrl::FolderOf(HTREEITEM item)
{
    IShellFolder* folder = nullptr;
    // The root item, or a failed bind, falls back to the desktop with an added reference, so
    // callers can release either result the same way.
    if (item && GetParentItem(item) && m_pDesktop &&
        SUCCEEDED(m_pDesktop->BindToObject(GetItemIdList(item), nullptr, IID_IShellFolder,
                                           reinterpret_cast<void**>(&folder))) &&
        folder)
        return folder;
    if (m_pDesktop) m_pDesktop->AddRef();
    return m_pDesktop;
}

void CShellTreeCtrl::OnItemExpanding(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const NMTREEVIEWW* tree = reinterpret_cast<const NMTREEVIEWW*>(header);
    HTREEITEM item = tree->itemNew.hItem;
    WaitCursor wait;
    IShellFolder* folder = FolderOf(item);
    if (!folder) return;
    IEnumIDList* entries = nullptr;
    LPITEMIDLIST first = nullptr;
    ULONG fetched = 0;
    // Probes only for a first child, to learn whether the item can expand at all.
    const bool any = SUCCEEDED(folder->EnumObjects(m_hWnd, SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN | m_extraFlags,
                                                   &entries)) &&
                     entries && entries->Next(1, &first, &fetched) == S_OK && fetched == 1;
    if (first) ::CoTaskMemFree(first);
    if (entries) entries->Release();
    folder->Release();
    // An empty folder loses its expand button, and nothing is listed.
    if (!any) {
        TVITEMW tv = {};
        tv.mask = TVIF_HANDLE | TVIF_CHILDREN;
        tv.hItem = item;
        tv.cChildren = 0;
        SetItem(&tv);
        return;
    }
    // Listing happens only on the first expansion; later expansions reuse the items already in the
    // tree.
    if ((tree->action & TVE_EXPAND) && !GetChildItem(item)) ListChildren(item);
}

void CShellTreeCtrl::ListChildren(HTREEITEM item)
{
    IShellFolder* folder = FolderOf(item);
    if (!folder) return;
    IEnumIDList* entries = nullptr;
    if (FAILED(folder->EnumObjects(m_hWnd, SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN | m_extraFlags, &entries)) ||
        !entries) {
        folder->Release();
        return;
    }
    LPCITEMIDLIST parentList = GetItemIdList(item);
    LPITEMIDLIST entry = nullptr;
    ULONG fetched = 0;
    while (entries->Next(1, &entry, &fetched) == S_OK && fetched == 1 && entry) {
        // Each child stores the parent's absolute list followed by its own relative entry, so its
        // data stays absolute at every depth.
        LPITEMIDLIST absolute = Concat(parentList, entry);
        if (absolute) {
            TVINSERTSTRUCTW insert = {};
            insert.hParent = item;
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask =
                TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_STATE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
            insert.item.lParam = reinterpret_cast<LPARAM>(absolute);
            const bool shown = FillItem(insert.item, folder, entry, absolute);
            // The copy is freed here only if the item never reaches the tree; otherwise
            // OnDeleteItem frees it later.
            if (!shown || !InsertItem(&insert)) m_pMalloc->Free(absolute);
        }
        ::CoTaskMemFree(entry);
        entry = nullptr;
    }
    entries->Release();
    TVSORTCB sort = {};
    sort.hParent = item;
    sort.lpfnCompare = &CompareShellItems;
    sort.lParam = reinterpret_cast<LPARAM>(folder);
    // The callback reads the folder through lParam, so it is released only after the sort.
    SortChildrenCB(&sort);
    folder->Release();
}

bool CShellTreeCtrl::IsSpecialFolder(IShellFolder* parent, LPCITEMIDLIST relative, int csidl)
{
    LPITEMIDLIST special = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &special)) || !special) return false;
    const HRESULT hr = parent->CompareIDs(0, relative, LastId(special));
    ::CoTaskMemFree(special);
    // The special folder's last identifier is compared against the child, which matches only when
    // the child sits directly under the special folder's parent.
    return SUCCEEDED(hr) && HRESULT_CODE(hr) == 0;
}

bool CShellTreeCtrl::PassesFilter(IShellFolder* parent, LPCITEMIDLIST relative, const CString& path)
{
    // A file that the shell presents as a folder (an archive, say).
    if (!path.IsEmpty() && path[path.GetLength() - 1] != L'\\') {
        const int slash = path.ReverseFind(L'\\');
        const CString last = path.Mid(slash + 1);
        // Only a final path component that contains a dot is probed, and the item is dropped if it
        // opens as a file.
        if (!last.IsEmpty() && last.Find(L'.') >= 0) {
            HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                ::CloseHandle(file);
                return false;
            }
        }
    }
    SFGAOF attributes = SFGAO_FOLDER;
    if (FAILED(parent->GetAttributesOf(1, &relative, &attributes)) || !(attributes & SFGAO_FOLDER))
        return !path.IsEmpty();
    if (IsSpecialFolder(parent, relative, CSIDL_CONTROLS) || IsSpecialFolder(parent, relative, CSIDL_BITBUCKET) ||
        IsSpecialFolder(parent, relative, CSIDL_INTERNET))
        return false;
    // The drive root, e.g. "D:\" from "D:\Media", decides whether the item is on an optical drive.
    if (!path.IsEmpty() && ::GetDriveTypeW(path.Left(3)) == DRIVE_CDROM) return false;
    // Paths that still contain a class identifier in "::{" form are hidden.
    return path.Find(L"::{") < 0;
}

bool CShellTreeCtrl::FillItem(TVITEMW& tv, IShellFolder* parent, LPCITEMIDLIST relative, LPCITEMIDLIST absolute)
{
    // One buffer serves every call: the item points to it only until it
    // is inserted.
    static wchar_t text[MAX_PATH + 32];
    wchar_t pathBuffer[MAX_PATH + 1] = {};
    if (!::SHGetPathFromIDListW(absolute, pathBuffer)) pathBuffer[0] = 0;
    const CString path = pathBuffer;
    CString name = DisplayName(parent, relative);
    if (!path.IsEmpty()) {
        if (path[path.GetLength() - 1] == L'\\') {
            // A removable drive root such as "E:\" is shown as "Removable (E:)".
            if (::GetDriveTypeW(path) == DRIVE_REMOVABLE) name = L"Removable (" + path.Left(path.GetLength() - 1) + L")";
        } else if (path.Find(L'\\') >= 0) {
            // Other file-system items show their last path component, e.g. "Docs" for
            // "C:\Users\Docs".
            name = path.Mid(path.ReverseFind(L'\\') + 1);
        }
    }
    lstrcpynW(text, name, MAX_PATH + 32);
    tv.pszText = text;

    SFGAOF attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_SHARE | SFGAO_LINK;
    if (FAILED(parent->GetAttributesOf(1, &relative, &attributes))) attributes = 0;
    tv.cChildren = (attributes & SFGAO_HASSUBFOLDER) ? 1 : 0;
    tv.iImage = SmallIconIndex(absolute, 0);
    tv.iSelectedImage = (attributes & SFGAO_FOLDER) ? SmallIconIndex(absolute, SHGFI_OPENICON) : tv.iImage;
    tv.state = 0;
    tv.stateMask = TVIS_OVERLAYMASK;
    // Shared items get overlay 1 and links get overlay 2; stateMask limits the change to the
    // overlay bits.
    if (attributes & SFGAO_SHARE) tv.state |= INDEXTOOVERLAYMASK(1);
    if (attributes & SFGAO_LINK) tv.state |= INDEXTOOVERLAYMASK(2);

    // Checked before the filter, so Control Panel stays hidden whatever PassesFilter would decide.
    if (name == m_controlPanelName && !m_controlPanelName.IsEmpty()) return false;
    return PassesFilter(parent, relative, path);
}

CString CShellTreeCtrl::ResolveNetworkShortcut(const CString& chosen)
{
    // Any success, including an already initialised thread, must be matched by CoUninitialize.
    const bool uninit = SUCCEEDED(::CoInitialize(nullptr));
    CString result = chosen;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void**>(&link))) &&
        link) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) && file) {
            wchar_t target[1025] = {}, arguments[1025] = {};
            if (SUCCEEDED(file->Load(chosen, STGM_READ)) &&
                SUCCEEDED(link->GetPath(target, 1024, nullptr, SLGP_RAWPATH)) &&
                SUCCEEDED(link->GetArguments(arguments, 1024)))
                result = CString(target) + L" " + arguments;
            file->Release();
        }
        link->Release();
    }
    if (uninit) ::CoUninitialize();
    return result;
}

void CShellTreeCtrl::OnSelChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const NMTREEVIEWW* tree = reinterpret_cast<const NMTREEVIEWW*>(header);
    HTREEITEM item = tree->itemNew.hItem;
    LPCITEMIDLIST absolute = reinterpret_cast<LPCITEMIDLIST>(tree->itemNew.lParam);
    if (!item || !absolute) return;
    WaitCursor wait;
    wchar_t pathBuffer[MAX_PATH + 1] = {};
    if (!::SHGetPathFromIDListW(absolute, pathBuffer)) pathBuffer[0] = 0;
    CString chosen = pathBuffer;
    // Items without a file-system path fall back to their display name, from the parent folder
    // first and then from the desktop.
    if (chosen.IsEmpty()) {
        HTREEITEM parentItem = GetParentItem(item);
        if (parentItem) {
            IShellFolder* parent = FolderOf(parentItem);
            if (parent) {
                chosen = DisplayName(parent, LastId(absolute));
                parent->Release();
            }
        }
        if (chosen.IsEmpty()) chosen = DisplayName(m_pDesktop, LastId(absolute));
    }
    if (!m_pOwner || !m_handler) return;
    // Only selections whose path contains the cached network-shortcuts folder are resolved.
    if (!m_netHoodPath.IsEmpty() && chosen.Find(m_netHoodPath) >= 0) chosen = ResolveNetworkShortcut(chosen);
    (m_pOwner->*m_handler)(chosen);
}

void CShellTreeCtrl::OnDeleteItem(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const NMTREEVIEWW* tree = reinterpret_cast<const NMTREEVIEWW*>(header);
    LPITEMIDLIST list = reinterpret_cast<LPITEMIDLIST>(tree->itemOld.lParam);
    // This runs for every deleted item, including those removed by DeleteAllItems in Refresh and
    // the destructor, and pairs with the allocation made in Concat.
    if (list && m_pMalloc) m_pMalloc->Free(list);
}
