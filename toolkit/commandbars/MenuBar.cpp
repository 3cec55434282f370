/*
 * Puts a command bar in place of the frame's own menu and keeps it in step with the active MDI
 * child. AttachToFrame saves and removes the frame's HMENU and hooks the frame and MDI client;
 * OnHookMessage then turns child size, activation and WM_MDISETMENU messages into a posted
 * MdiTimerId timer message, which SyncMdiState answers. It tracks the active child and adds or
 * removes the minimize, restore and close buttons and a system-menu popup while that child is
 * maximized. Control sets for each document menu id live as reference-counted entries in
 * CTKMenuBarMDIMenus, swapped in by SelectDocumentMenu. RestoreFrameMenu gives the saved menu back
 * when the frame or bar is destroyed.
 */
#include "toolkit/commandbars/MenuBar.h"

#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/HookManager.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/images/AlphaDrawing.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/themes/PaintManager.h"

namespace {

// The framework's status prompts of the system commands start here: the
// prompt of command 0xF000 + 16 * n is string 0xEF00 + n.
const UINT kSysCommandPromptBase = 0xEF00;
// The MDI frame's menu messages (WM_MDICREATE, WM_MDIDESTROY, WM_MDIACTIVATE).
bool IsMdiChildChange(UINT message)
{
    // The three message numbers are consecutive, so this range test takes exactly them.
    return message >= WM_MDICREATE && message <= WM_MDIACTIVATE;
}

BOOL IsMenuWithItems(HMENU menu)
{
    // Guards against switching to a null, destroyed or empty menu, any of which gives FALSE.
    return menu && ::IsMenu(menu) && ::GetMenuItemCount(menu) > 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The document menus

CTKMenuBarMDIMenuInfo::CTKMenuBarMDIMenuInfo(CTKCommandBarManager* manager, UINT menuId)
    : m_pControls(new CTKControls), m_hIcon(nullptr), m_nMenuId(menuId), m_bChanged(FALSE)
{
    m_pControls->SetCommandBarManager(manager);
    // The icon is the resource sharing the menu's id; without one the handle stays null.
    m_hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(menuId));
    if (CWinApp* app = AfxGetApp()) {
        for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;) {
            CDocTemplate* docTemplate = app->GetNextDocTemplate(pos);
            // The first template whose resource id matches supplies the title and description;
            // with no application or no match both strings stay empty.
            if (!docTemplate || docTemplate->m_nIDResource != menuId) continue;
            docTemplate->GetDocString(m_strTitle, CDocTemplate::docName);
            docTemplate->GetDocString(m_strDescription, CDocTemplate::regFileTypeName);
            break;
        }
    }
}

CTKMenuBarMDIMenuInfo::~CTKMenuBarMDIMenuInfo()
{
    // The entry holds one reference to its control set and gives it up here.
    if (m_pControls) m_pControls->InternalRelease();
}

CTKMenuBarMDIMenus::CTKMenuBarMDIMenus(CTKMenuBar* menuBar) : m_pMenuBar(menuBar), m_map(10) {}

CTKMenuBarMDIMenus::~CTKMenuBarMDIMenus()
{
    RemoveAll();
}

CTKMenuBarMDIMenuInfo* CTKMenuBarMDIMenus::Lookup(UINT menuId) const
{
    CTKMenuBarMDIMenuInfo* info = nullptr;
    return m_map.Lookup(menuId, info) ? info : nullptr;
}

void CTKMenuBarMDIMenus::SetAt(UINT menuId, CTKMenuBarMDIMenuInfo* info)
{
    // SetAt takes over the caller's reference; the entry it replaces is released only after the
    // map no longer points at it, and storing the same pointer again releases nothing.
    CTKMenuBarMDIMenuInfo* old = Lookup(menuId);
    m_map.SetAt(menuId, info);
    if (old && old != info) old->InternalRelease();
}

void CTKMenuBarMDIMenus::Remove(UINT menuId)
{
    CTKMenuBarMDIMenuInfo* info = Lookup(menuId);
    if (!info) return;
    // The key is removed first so no lookup can return an entry whose release has run.
    m_map.RemoveKey(menuId);
    info->InternalRelease();
}

void CTKMenuBarMDIMenus::RemoveAll()
{
    // Entries are gathered and the map emptied before any release, so no release runs while the
    // map is being walked or still holds the entry.
    std::vector<CTKMenuBarMDIMenuInfo*> entries;
    for (POSITION pos = m_map.GetStartPosition(); pos;) {
        UINT id = 0;
        CTKMenuBarMDIMenuInfo* info = nullptr;
        m_map.GetNextAssoc(pos, id, info);
        entries.push_back(info);
    }
    m_map.RemoveAll();
    for (CTKMenuBarMDIMenuInfo* info : entries) info->InternalRelease();
}

// ---------------------------------------------------------------------------
// The MDI buttons

IMPLEMENT_SERIAL(CTKMenuBar, CTKToolBar, VERSIONABLE_SCHEMA | 38)
IMPLEMENT_DYNCREATE_NESTED(CTKMenuBar, CControlMDIButton, CTKControlButton)
IMPLEMENT_DYNCREATE_NESTED(CTKMenuBar, CControlMDISysMenuPopup, CTKControlPopup)
IMPLEMENT_DYNCREATE_NESTED(CTKMenuBar::CControlMDISysMenuPopup, CTKSysMenuPopupBar, CTKPopupBar)
using CTKSysMenuPopupBar = CTKMenuBar::CControlMDISysMenuPopup::CTKSysMenuPopupBar;

CTKMenuBar::CControlMDIButton::CControlMDIButton()
{
    m_dwFlags |= tkcfRightAlign | tkcfSkipFocus | tkcfManualUpdate | tkcfNoMovable;
}

CSize CTKMenuBar::CControlMDIButton::GetSize(CDC*)
{
    // Fixed 16 by 16, whatever the DC.
    return CSize(16, 16);
}

void CTKMenuBar::CControlMDIButton::Draw(CDC* dc)
{
    GetPaintManager()->DrawControlMDIButton(dc, this);
}

void CTKMenuBar::CControlMDIButton::OnExecute()
{
    auto* menuBar = DYNAMIC_DOWNCAST(CTKMenuBar, m_pParent);
    HWND child = menuBar ? menuBar->GetActiveMdiChild() : nullptr;
    if (!child) return;
    // CloseButtonId posts SC_CLOSE, RestoreButtonId SC_RESTORE, and any other id, the minimize
    // button, SC_MINIMIZE. Posting lets the child act after this click has been handled.
    const WPARAM command = m_nId == CloseButtonId ? SC_CLOSE : m_nId == RestoreButtonId ? SC_RESTORE : SC_MINIMIZE;
    ::PostMessageW(child, WM_SYSCOMMAND, command, 0);
}

// Dynamic creation uses this form; with both handles null no Build runs and the popup starts empty
// and without an icon.
CTKMenuBar::CControlMDISysMenuPopup::CControlMDISysMenuPopup() : CControlMDISysMenuPopup(nullptr, nullptr) {}

CTKMenuBar::CControlMDISysMenuPopup::CControlMDISysMenuPopup(HWND child, HMENU systemMenu)
    : m_hSystemMenu(nullptr), m_hIcon(nullptr)
{
    m_nType = tkctPopup;
    m_dwFlags |= tkcfManualUpdate | tkcfNoMovable;
    SetCaption(L"-");
    auto* popup = new CTKSysMenuPopupBar;
    SetCommandBar(popup);
    popup->InternalRelease();
    // Either handle is enough to build; a child alone gives the icon with no menu items.
    if (child || systemMenu) Build(child, systemMenu);
}

CTKMenuBar::CControlMDISysMenuPopup::~CControlMDISysMenuPopup()
{
    // m_hIcon holds what ScaleIconToWidth returned and is destroyed only here and in Build.
    if (m_hIcon) ::DestroyIcon(m_hIcon);
}

CSize CTKMenuBar::CControlMDISysMenuPopup::GetSize(CDC*)
{
    return CSize(16, 16);
}

void CTKMenuBar::CControlMDISysMenuPopup::Draw(CDC* dc)
{
    if (!m_hIcon) return;
    // Without an icon nothing is drawn; the icon is always drawn at 16 by 16 from the control's
    // top-left corner.
    CRect rect = GetRect();
    ::DrawStateW(dc->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(m_hIcon), 0, rect.left, rect.top, 16,
                 16, DST_ICON | DSS_NORMAL);
}

void CTKMenuBar::CControlMDISysMenuPopup::PlacePopupRect(CRect& rect, BOOL)
{
    // The popup is grown by one pixel on every side.
    rect.InflateRect(1, 1);
}

void CTKMenuBar::CControlMDISysMenuPopup::Build(HWND child, HMENU systemMenu)
{
    m_hSystemMenu = systemMenu;
    // The child's icon: its own answer, its small or big icon, its class's
    // small icon, else the system's.
    HICON icon = nullptr;
    if (child) {
        icon = reinterpret_cast<HICON>(::SendMessageW(child, TKWM_GETMDICHILDICON, 0, 0));
        if (!icon) icon = reinterpret_cast<HICON>(::SendMessageW(child, WM_GETICON, ICON_SMALL, 0));
        if (!icon) icon = reinterpret_cast<HICON>(::SendMessageW(child, WM_GETICON, ICON_BIG, 0));
        if (!icon) icon = reinterpret_cast<HICON>(::GetClassLongPtrW(child, GCLP_HICONSM));
    }
    if (!icon) icon = ::LoadIconW(nullptr, IDI_WINLOGO);
    // The previous icon is destroyed before a rebuild so repeated Build calls do not pile up
    // icons.
    if (m_hIcon) ::DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
    if (icon) {
        CSize size = ::GetIconSize(icon);
        m_hIcon = ScaleIconToWidth(icon, size.cx, size.cy, 16);
    }

    CTKCommandBar* popup = m_pCommandBar;
    if (!popup) return;
    CTKControls* controls = popup->GetControls();
    // Items are rebuilt from scratch on every call; a null or destroyed menu leaves the popup with
    // no items.
    controls->RemoveAll();
    if (!systemMenu || !::IsMenu(systemMenu)) return;
    CMenu* menu = CMenu::FromHandle(systemMenu);
    // By position and including disabled items, so the default item is found even when greyed and
    // compares against the index i below.
    const UINT defaultItem = ::GetMenuDefaultItem(systemMenu, TRUE, GMDI_USEDISABLED);
    BOOL beginGroup = FALSE;
    const int count = ::GetMenuItemCount(systemMenu);
    for (int i = 0; i < count; ++i) {
        const UINT id = ::GetMenuItemID(systemMenu, i);
        // Separators have id 0: they mark the next item as a group start, several in a row give
        // one start, and a trailing one is dropped.
        if (id == 0) {
            beginGroup = TRUE;
            continue;
        }
        CTKControl* control = nullptr;
        // System command ids become plain buttons built from the menu's text, prompt and state;
        // anything else, such as a submenu whose id reads as (UINT)-1, goes through AddMenuItem.
        if (id >= 0xF000 && id <= 0xF1EF) {
            control = controls->Add(tkctButton, static_cast<int>(id));
            if (!control) continue;
            // Assignment, not OR: these buttons keep only the manual-update flag.
            control->m_dwFlags = tkcfManualUpdate;
            wchar_t text[1025] = {};
            ::GetMenuStringW(systemMenu, static_cast<UINT>(i), text, 1024, MF_BYPOSITION);
            control->SetCaption(text);
            CString prompt;
            // For SC_CLOSE (0xF060), (0x60 >> 4) is 6, so the prompt is string 0xEF06; with no
            // such string the button has no description.
            if (prompt.LoadString(kSysCommandPromptBase + ((id - 0xF000) >> 4))) control->SetDescription(prompt);
            control->SetDefaultItem(static_cast<UINT>(i) == defaultItem);
            const UINT state = ::GetMenuState(systemMenu, static_cast<UINT>(i), MF_BYPOSITION);
            control->SetEnabled((state & MF_DISABLED) == 0);
        } else {
            control = controls->AddMenuItem(menu, i);
            if (!control) continue;
        }
        if (beginGroup) control->SetBeginGroup(TRUE);
        beginGroup = FALSE;
    }
}

// ---------------------------------------------------------------------------
// Construction

BEGIN_MESSAGE_MAP(CTKMenuBar, CTKToolBar)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTKMenuBar::CTKMenuBar()
    : m_bIsMdiFrame(FALSE), m_hActiveMdiChild(nullptr), m_hSavedFrameMenu(nullptr), m_nDefaultMenuId(0),
      m_nCurrentMenuId(0), m_pMdiMenus(nullptr), m_bMdiMenusLoaded(FALSE)
{
    EnableAutomation();
    m_pMdiMenus = new CTKMenuBarMDIMenus(this);
    m_barType = tkbtMenuBar;
    m_nBarID = 1;
    m_dwFlags = 0x5F;
    m_bCloseable = FALSE;
    m_bShowExpandButton = FALSE;
}

CTKMenuBar::~CTKMenuBar()
{
    // Hooks on the frame, the MDI client and the tracked child are removed together, before the
    // bar goes, so no hook reaches it afterwards.
    CTKHookManager::GetInstance()->RemoveHookAll(this);
    if (m_pMdiMenus) {
        m_pMdiMenus->RemoveAll();
        m_pMdiMenus->InternalRelease();
    }
}

CTKCommandBar* CTKMenuBar::Clone(BOOL recursive)
{
    auto* clone = new CTKMenuBar;
    clone->Copy(this, recursive);
    return clone;
}

void CTKMenuBar::Copy(CTKCommandBar* source, BOOL recursive)
{
    // A null source or a copy onto itself does nothing.
    if (!source || source == this) return;
    CTKToolBar::Copy(source, recursive);
    auto* other = DYNAMIC_DOWNCAST(CTKMenuBar, source);
    if (!other) return;
    m_nDefaultMenuId = other->m_nDefaultMenuId;
    // Ids in both bars end up sharing the source's control set; ids found only in the source share
    // the source's whole entry.
    for (POSITION pos = other->m_pMdiMenus->GetStartPosition(); pos;) {
        UINT id = 0;
        CTKMenuBarMDIMenuInfo* theirs = nullptr;
        other->m_pMdiMenus->GetNextAssoc(pos, id, theirs);
        if (CTKMenuBarMDIMenuInfo* mine = m_pMdiMenus->Lookup(id)) {
            if (mine == theirs) continue;
            CTKControls* own = mine->m_pControls;
            // The source's controls take over this entry's original set
            // when they have none of their own.
            if (own->m_pOriginalControls && !theirs->m_pControls->m_pOriginalControls) {
                // The original set is moved, not shared, so exactly one control set holds the
                // pointer.
                theirs->m_pControls->m_pOriginalControls = own->m_pOriginalControls;
                own->m_pOriginalControls = nullptr;
            }
            // The reference is added before the old set is released, so the shared set stays alive
            // throughout.
            theirs->m_pControls->InternalAddRef();
            mine->m_pControls = theirs->m_pControls;
            own->InternalRelease();
        } else {
            // This added reference is the one SetAt takes over.
            theirs->InternalAddRef();
            m_pMdiMenus->SetAt(id, theirs);
        }
    }
}

// ---------------------------------------------------------------------------
// The frame

BOOL CTKMenuBar::LoadMenuResource(UINT menuId)
{
    // Id 0 attaches to the frame without loading anything and keeps the present controls.
    if (menuId == 0) {
        AttachToFrame();
        return TRUE;
    }
    CMenu menu;
    // On failure the default and current ids are unchanged and the frame is not attached.
    if (!menu.LoadMenu(menuId)) return FALSE;
    if (!LoadMenu(&menu, TRUE)) return FALSE;
    m_nDefaultMenuId = menuId;
    m_nCurrentMenuId = menuId;
    menu.DestroyMenu();
    AttachToFrame();
    return TRUE;
}

void CTKMenuBar::AttachToFrame()
{
    HookFrameWindows();
    if (CTKImageManager* images = GetImageManager()) {
        static const UINT ids[] = {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};
        // The four system command images come from one bitmap, in 16 by 16 cells, in this order.
        images->SetIconsFromResource(SysCommandBitmapId, ids, 4, CSize(16, 16));
    }
    // Only the first attach saves the frame's menu; a later call would otherwise save null, since
    // the menu has already been removed.
    if (!m_hSavedFrameMenu) {
        CWnd* site = GetSite();
        if (site && site->m_hWnd) {
            m_hSavedFrameMenu = ::GetMenu(site->m_hWnd);
            RemoveFrameMenu();
        }
    }
}

void CTKMenuBar::HookFrameWindows()
{
    CWnd* site = GetSite();
    auto* mdiFrame = DYNAMIC_DOWNCAST(CMDIFrameWnd, site);
    // Set before the window check, so GetActiveMdiChild knows the frame type even before the frame
    // has a window.
    m_bIsMdiFrame = mdiFrame != nullptr;
    if (!site || !site->m_hWnd) return;
    CTKHookManager* hooks = CTKHookManager::GetInstance();
    hooks->SetHook(site->m_hWnd, this);
    if (mdiFrame && mdiFrame->m_hWndMDIClient) hooks->SetHook(mdiFrame->m_hWndMDIClient, this);
}

void CTKMenuBar::RemoveFrameMenu()
{
    CWnd* site = GetSite();
    if (!site || !site->m_hWnd || !::GetMenu(site->m_hWnd)) return;
    if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, site)) frame->SetMenu(nullptr);
    else site->SetMenu(nullptr);
}

void CTKMenuBar::RestoreFrameMenu()
{
    // The handle is cleared before SetMenu, so the restore happens once though both OnDestroy and
    // the frame's hooked WM_DESTROY call it.
    if (!m_hSavedFrameMenu) return;
    HMENU menu = m_hSavedFrameMenu;
    m_hSavedFrameMenu = nullptr;
    CWnd* site = GetSite();
    if (site && site->m_hWnd && ::IsWindow(site->m_hWnd)) ::SetMenu(site->m_hWnd, menu);
}

void CTKMenuBar::OnDestroy()
{
    RestoreFrameMenu();
    CTKToolBar::OnDestroy();
}

HWND CTKMenuBar::GetActiveMdiChild(BOOL* maximized) const
{
    if (maximized) *maximized = FALSE;
    if (!m_bIsMdiFrame) return nullptr;
    auto* frame = DYNAMIC_DOWNCAST(CMDIFrameWnd, GetSite());
    if (!frame || !frame->m_hWndMDIClient) return nullptr;
    BOOL max = FALSE;
    // WM_MDIGETACTIVE also writes the active child's maximized state through lParam.
    HWND child = reinterpret_cast<HWND>(
        ::SendMessageW(frame->m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&max)));
    if (maximized) *maximized = child ? max : FALSE;
    return child;
}

// ---------------------------------------------------------------------------
// Following the children

void CTKMenuBar::OnTimer(UINT_PTR id)
{
    // OnHookMessage posts this id as a WM_TIMER message, so the sync runs after the hooked message
    // has finished.
    if (id == MdiTimerId) SyncMdiState();
    CTKToolBar::OnTimer(id);
}

void CTKMenuBar::SyncMdiState()
{
    SyncActiveChild();
    // The MDI buttons are only added or removed while the bar is visible.
    if (IsVisible()) SyncMdiButtons();
}

namespace {

// A child whose active view shows an OLE document with a document object
// active in place keeps its server's menus.
BOOL KeepsServerMenus(HWND child)
{
    auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(child));
    CView* view = frame ? frame->GetActiveView() : nullptr;
    auto* document = view ? DYNAMIC_DOWNCAST(COleDocument, view->GetDocument()) : nullptr;
    COleClientItem* item = document ? document->GetInPlaceActiveItem(frame) : nullptr;
    return item && item->IsKindOf(RUNTIME_CLASS(COleDocObjectItem));
}

}  // namespace

void CTKMenuBar::SyncActiveChild()
{
    HWND child = GetActiveMdiChild();
    // An unchanged child, or one that keeps an in-place server's menus, leaves the hook where it
    // is.
    if (child == m_hActiveMdiChild || (child && KeepsServerMenus(child))) return;
    CTKHookManager* hooks = CTKHookManager::GetInstance();
    if (m_hActiveMdiChild) hooks->RemoveHook(m_hActiveMdiChild, this);
    m_hActiveMdiChild = child;
    if (child) hooks->SetHook(child, this);
}

void CTKMenuBar::SyncMdiButton(int id, LPCWSTR parameter, BOOL wanted)
{
    CTKControl* existing = m_pControls->FindControl(id);
    if (!wanted) {
        if (existing) m_pControls->Remove(existing);
        return;
    }
    if (existing) return;
    m_pControls->AddWithId(new CControlMDIButton, id, parameter, -1, TRUE);
}

void CTKMenuBar::SyncMdiButtons()
{
    BOOL maximized = FALSE;
    HWND child = GetActiveMdiChild(&maximized);
    const DWORD style = child ? static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE)) : 0;

    auto* popup = DYNAMIC_DOWNCAST(CControlMDISysMenuPopup, m_pControls->FindControl(SysMenuPopupId));
    // Example: a maximized child with ShowSysMenuPopup set gets its own system menu from
    // GetSystemMenu(child, FALSE); a restored child, or a cleared flag, removes the popup.
    HMENU systemMenu = maximized && (m_dwFlags & ShowSysMenuPopup) ? ::GetSystemMenu(child, FALSE) : nullptr;
    if (systemMenu && ::IsMenu(systemMenu)) {
        if (!popup) {
            m_pControls->AddWithId(new CControlMDISysMenuPopup(child, systemMenu), SysMenuPopupId, L"", 0, TRUE);
        } else if (popup->m_hSystemMenu != systemMenu) {
            popup->Build(child, systemMenu);
            DelayRedraw();
        }
    } else if (popup) {
        m_pControls->Remove(popup);
    }

    // Example: a maximized child with WS_SYSMENU and WS_MAXIMIZEBOX but no WS_MINIMIZEBOX gets
    // restore and close buttons only; once it is not maximized all three are removed.
    const BOOL sysMenu = maximized && (style & WS_SYSMENU);
    SyncMdiButton(MinimizeButtonId, L"0", sysMenu && (style & WS_MINIMIZEBOX) && !(m_dwFlags & NoMinimizeButton));
    SyncMdiButton(RestoreButtonId, L"2", sysMenu && (style & WS_MAXIMIZEBOX) && !(m_dwFlags & NoRestoreButton));
    SyncMdiButton(CloseButtonId, L"r", sysMenu && !(m_dwFlags & NoCloseButton));
}

int CTKMenuBar::OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result)
{
    CWnd* site = GetSite();
    HWND siteWnd = site ? site->m_hWnd : nullptr;
    if (message == WM_DESTROY && hWnd && hWnd == siteWnd) {
        RestoreFrameMenu();
    } else if ((message == WM_SIZE || message == WM_WINDOWPOSCHANGED) && hWnd && hWnd == m_hActiveMdiChild) {
        // The posted timer message defers the sync until the child has settled its size.
        if (m_hWnd) ::PostMessageW(m_hWnd, WM_TIMER, MdiTimerId, 0);
    } else if (IsMdiChildChange(message) && hWnd) {
        if (m_hWnd) ::PostMessageW(m_hWnd, WM_TIMER, MdiTimerId, 0);
    } else if (message == WM_SYSCOMMAND && hWnd) {
        CTKCommandBarManager* manager = GetCommandBarManager();
        CTKMouseManager* mouse = CTKMouseManager::GetThreadInstance(FALSE);
        // The key menu alone reaches the bar only when the bar is shown, the mouse manager holds
        // no lock, Shift is up (GetKeyState is negative while held) and the bar is not being
        // customized; lParam 0 means no character came with SC_KEYMENU.
        if (IsBarShown(this) && !(mouse && mouse->m_nLock > 0) && ::GetKeyState(VK_SHIFT) >= 0 &&
            !IsCustomizeMode() && (wParam & 0xFFF0) == SC_KEYMENU && lParam == 0) {
            // The menu key alone: the keyboard moves to the bar, its first
            // menu selected.
            if (manager) manager->ActivateBar(this, 0);
            result = 0;
            return Handled;
        }
    } else if (message == WM_MDISETMENU && hWnd) {
        // A hidden bar lets the message through while the frame still has a menu of its own;
        // otherwise it swallows it.
        if (!IsVisible()) {
            if (siteWnd && ::GetMenu(siteWnd)) return NotHandled;
            wParam = 0;
            result = 0;
            return Handled;
        }
        // While customizing, the document menu is not switched and the frame stays without a menu.
        if (IsCustomizeMode()) {
            RemoveFrameMenu();
        } else {
            if (!(m_dwFlags & IgnoreMdiSetMenu)) {
                // A null wParam falls back to the saved frame menu.
                HMENU menu = wParam ? reinterpret_cast<HMENU>(wParam) : m_hSavedFrameMenu;
                if (menu) SelectMenuForFrameMenu(menu);
            }
            RemoveFrameMenu();
            SyncMdiState();
        }
        // wParam is cleared as well as the result set, so no menu is passed on toward the frame.
        wParam = 0;
        result = 0;
        return Handled;
    }
    return CTKToolBar::OnHookMessage(hWnd, message, wParam, lParam, result);
}

// ---------------------------------------------------------------------------
// Document menus

void CTKMenuBar::AttachControls(CTKControls* controls)
{
    // The bar takes its own reference and does not release the set it held; callers detach the old
    // set first, as SelectDocumentMenu does.
    controls->InternalAddRef();
    m_pControls = controls;
    controls->SetParent(this);
}

void CTKMenuBar::LoadMenuInto(CTKControls* controls, HMENU menu)
{
    // LoadMenu fills m_pControls, so the target set is swapped in for the load and the bar's own
    // set put back afterwards, even if loading fails.
    CTKControls* own = m_pControls;
    m_pControls = controls;
    CMenu* wrapper = CMenu::FromHandle(menu);
    LoadMenu(wrapper, TRUE);
    m_pControls = own;
}

void CTKMenuBar::SelectDocumentMenu(UINT menuId, HMENU menu)
{
    // A zero id on either side, or the menu already shown, changes nothing.
    if (menuId == 0 || m_nCurrentMenuId == 0 || menuId == m_nCurrentMenuId) return;
    CTKCommandBarManager* manager = GetCommandBarManager();
    CTKMenuBarMDIMenuInfo* stored = m_pMdiMenus->Lookup(menuId);
    // Sets are swapped only with customization support or a stored set; otherwise the present set
    // is reloaded in place from the menu.
    if ((manager && manager->m_bCustomizationSupported) || stored) {
        // Without a menu or a stored set there is nothing to switch to, and the current id stays.
        if (!menu && !stored) return;
        TKHoldReference hold(this);
        // The present set is saved under the current id before it leaves, sharing it in place of
        // the fresh set the new entry made.
        if (!m_pMdiMenus->Lookup(m_nCurrentMenuId)) {
            auto* current = new CTKMenuBarMDIMenuInfo(manager, m_nCurrentMenuId);
            current->m_pControls->InternalRelease();
            m_pControls->InternalAddRef();
            current->m_pControls = m_pControls;
            m_pMdiMenus->SetAt(m_nCurrentMenuId, current);
        }
        // The present set leaves the bar (its entry keeps it).
        ClearSelection();
        CTKControls* present = m_pControls;
        present->SetParent(nullptr);
        m_pControls = nullptr;
        // The bar's reference is dropped; the entry's reference keeps the set alive.
        present->InternalRelease();

        if (stored) {
            AttachControls(stored->m_pControls);
            // A stored set without originals gets them from a scratch set loaded from this menu;
            // the pointer is moved so only the stored set releases it.
            if (!m_pControls->m_pOriginalControls && menu) {
                auto* loaded = new CTKControls;
                loaded->SetCommandBarManager(manager);
                LoadMenuInto(loaded, menu);
                loaded->CreateOriginalControls();
                m_pControls->m_pOriginalControls = loaded->m_pOriginalControls;
                loaded->m_pOriginalControls = nullptr;
                loaded->InternalRelease();
            }
            // Going back to the default menu drops its entry; the bar's own reference keeps the
            // set, and leaving it again saves it anew.
            if (menuId == m_nDefaultMenuId) m_pMdiMenus->Remove(menuId);
        } else {
            auto* entry = new CTKMenuBarMDIMenuInfo(manager, menuId);
            AttachControls(entry->m_pControls);
            if (menu) LoadMenu(CMenu::FromHandle(menu), TRUE);
            // The originals are a snapshot of the freshly loaded set, against which IsChanged and
            // reset compare.
            m_pControls->CreateOriginalControls();
            m_pMdiMenus->SetAt(menuId, entry);
        }
    } else if (menu) {
        LoadMenu(CMenu::FromHandle(menu), TRUE);
    }
    OnRecalcLayout();
    // The id is updated only once the layout has been redone with the new set.
    m_nCurrentMenuId = menuId;
}

void CTKMenuBar::SelectMenuForFrameMenu(HMENU menu)
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    // Example: the saved frame menu maps to the default id; any other menu maps to the manager's
    // active document template, or 0 without a manager, and 0 switches nothing.
    UINT id = menu == m_hSavedFrameMenu ? m_nDefaultMenuId : manager ? manager->GetActiveDocTemplate() : 0;
    if (id != 0 && m_nCurrentMenuId != 0 && id != m_nCurrentMenuId && IsMenuWithItems(menu))
        SelectDocumentMenu(id, menu);
}

// ---------------------------------------------------------------------------
// Reset and change check

BOOL CTKMenuBar::ResetToResource(BOOL prompt)
{
    TKHoldReference hold(this);
    BOOL reset = FALSE;
    // With originals the toolbar's reset is used; otherwise the current menu's resource is
    // reloaded after an optional confirmation.
    if (m_pControls->m_pOriginalControls) {
        reset = CTKToolBar::Reset(prompt);
    } else if (m_nCurrentMenuId) {
        BOOL confirmed = TRUE;
        if (prompt) {
            CString format;
            format.LoadString(ResetPromptId);
            CString text;
            // The prompt's format string receives the bar's title.
            text.Format(format, static_cast<LPCWSTR>(m_strTitle));
            confirmed = AskReset(text) == IDOK;
        }
        CMenu menu;
        if (confirmed && menu.LoadMenu(m_nCurrentMenuId)) {
            LoadMenu(&menu, TRUE);
            if (CWnd* site = GetSite(); site && site->m_hWnd)
                site->SendMessage(TKWM_BARRESET, 0, reinterpret_cast<LPARAM>(this));
            menu.DestroyMenu();
            reset = TRUE;
        }
    }
    // These steps run whether or not a reset took place.
    SyncMdiState();
    OnIdleUpdateCmdUI(TRUE, 0);
    OnRecalcLayout();
    return reset;
}

BOOL CTKMenuBar::HasChangedControls()
{
    if (!IsCustomizable()) return FALSE;
    BOOL changed = FALSE;
    m_bMdiMenusLoaded = FALSE;
    if (m_pMdiMenus->GetCount() > 0) {
        // The bar is switched back to the default menu first, which drops the default's entry, so
        // only the other document menus are checked below; the bar stays on the default menu
        // afterwards.
        SelectDocumentMenu(m_nDefaultMenuId, nullptr);
        // Set only when there were stored menus, and cleared otherwise.
        m_bMdiMenusLoaded = TRUE;
        for (POSITION pos = m_pMdiMenus->GetStartPosition(); pos;) {
            UINT id = 0;
            CTKMenuBarMDIMenuInfo* info = nullptr;
            m_pMdiMenus->GetNextAssoc(pos, id, info);
            // Each entry records its own result, and every entry is checked even after a change is
            // found.
            info->m_bChanged = info->m_pControls->IsChanged();
            changed = changed || info->m_bChanged;
        }
    }
    // The set shown on the bar counts as well.
    return changed || m_pControls->IsChanged();
}
