/*
 * Gives CMenu its handle bookkeeping: Attach and Detach move the HMENU in and out without touching
 * the menu, DestroyMenu frees it, and the creators and loaders pass their new handle through
 * Attach. Handles that no object owns get temporary CMenu wrappers from a per-thread map, which
 * AfxDeleteTempMenuMap empties.
 */
#include "platform/mfc/CMenu.h"
#include "platform/mfc/AfxResources.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/TempMaps.h"
#include "platform/mfc/ThreadLocal.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {
// The thread's temporary menus, freed when the thread ends.
struct TempMenuMap : CNoTrackObject {
    CTempHandleMap<CMenu, HMENU> menus{&CMenu::m_hMenu};
};
CThreadLocal<TempMenuMap> t_tempMenus;
}

void AfxDeleteTempMenuMap()
{
    t_tempMenus->menus.DeleteAll();
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    return t_tempMenus->menus.FromHandle(menu);
}

BOOL CMenu::Attach(HMENU menu)
{
    // A null handle, e.g. from a failed load, leaves the object as it was and returns FALSE; a
    // handle already held is replaced without being destroyed.
    if (!menu) return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu) return FALSE;
    BOOL ok = ::DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
    return ok;
}

BOOL CMenu::LoadMenu(UINT id)
{
    return LoadMenu(MAKEINTRESOURCEW(id));
}

BOOL CMenu::LoadMenu(LPCWSTR name)
{
    // A module found holding a menu resource of that name is used; when none is found, the default
    // resource module is used.
    HINSTANCE inst = AfxFindResourceHandle(name, MAKEINTRESOURCEW(4) /* RT_MENU */);
    return Attach(::LoadMenuW(inst ? inst : AfxGetResourceHandle(), name));
}

int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const
{
    // With no buffer this returns the length in characters without the terminator; 0 means no such
    // item or empty text.
    int n = ::GetMenuStringW(m_hMenu, id, nullptr, 0, flags);
    if (n <= 0) {
        text.Empty();
        return 0;
    }
    // One extra character for the terminator.
    wchar_t* buf = text.GetBufferSetLength(n + 1);
    n = ::GetMenuStringW(m_hMenu, id, buf, n + 1, flags);
    text.ReleaseBuffer(n > 0 ? n : 0);
    return n;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect)
{
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, wnd ? wnd->m_hWnd : nullptr, rect);
}
