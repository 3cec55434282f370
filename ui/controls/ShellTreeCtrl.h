// A tree of the shell's folders from the desktop down, from which the user
// picks the folder that found files are saved to. Children are listed when
// a node is first expanded; every item holds the absolute item identifier
// list of its folder (freed with the item); icons come from the system's
// small-icon list. CD-ROM drives, the recycle bin, the control panel and
// the internet folder are left out, and a removable drive reads
// "Removable (E:)". Each newly selected node is reported to the owner's
// handler as a path (or, for a node without one, its display name).
#pragma once
#include "platform/mfc/Afx.h"

#include <shlobj.h>

class CShellTreeCtrl;
// The owner's handler of a chosen folder.
typedef void (CWnd::*ShellTreeHandler)(LPCWSTR path);

class CShellTreeCtrl : public CTreeCtrl {
    DECLARE_DYNAMIC(CShellTreeCtrl)
public:
    CShellTreeCtrl();
    ~CShellTreeCtrl() override;

    // The handler is called only when both are set.
    void SetSelectionHandler(CWnd* owner, ShellTreeHandler handler)
    {
        m_pOwner = owner;
        m_handler = handler;
    }
    // All items go; the system's small icons, the desktop root, expanded.
    void Refresh();
    // Expands the computer folder below the root (after Refresh).
    void ExpandMyComputer();

    // The item's absolute identifier list (null for none).
    LPITEMIDLIST GetItemIdList(HTREEITEM item) const;

protected:
    afx_msg void OnItemExpanding(NMHDR* header, LRESULT* result);
    afx_msg void OnSelChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnDeleteItem(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    // The item's shell folder (the desktop for the root or when binding
    // fails); the caller releases it.
    IShellFolder* FolderOf(HTREEITEM item);
    void ListChildren(HTREEITEM item);
    // Fills the item's text, icons, overlay and child indicator; false when
    // the entry is to be left out.
    bool FillItem(TVITEMW& tv, IShellFolder* parent, LPCITEMIDLIST relative, LPCITEMIDLIST absolute);
    bool PassesFilter(IShellFolder* parent, LPCITEMIDLIST relative, const CString& path);
    // True when the parent folder compares the entry equal to the last
    // identifier of the special folder.
    bool IsSpecialFolder(IShellFolder* parent, LPCITEMIDLIST relative, int csidl);
    LPITEMIDLIST Concat(LPCITEMIDLIST first, LPCITEMIDLIST second);
    CString DisplayName(IShellFolder* folder, LPCITEMIDLIST relative);
    // A shortcut below the network-shortcuts folder as its target and
    // arguments; the string as it came when that fails.
    CString ResolveNetworkShortcut(const CString& chosen);

    CWnd* m_pOwner;
    ShellTreeHandler m_handler;
    IMalloc* m_pMalloc;
    IShellFolder* m_pDesktop;
    CString m_netHoodPath;
    DWORD m_extraFlags;
    CString m_controlPanelName;
};
