/*
 * Implements MDI frames and their child frames on top of the system's MDI client window. The frame
 * records its menu while it is created and then builds the client. From then on the client owns
 * the children: activation, maximising, restoring, destruction and menu changes are all sent to it
 * as WM_MDI messages. A child is created by WM_MDICREATE with the window-creation hook set, so its
 * handle reaches this C++ object during the send. Each time a child is activated, or the last one
 * is deactivated, the child asks the client to show either its shared menu or the frame's default
 * menu.
 */
#include "platform/mfc/MDI.h"

#include "platform/mfc/AfxResources.h"
#include "platform/mfc/CMenu.h"
#include "platform/mfc/CWinApp.h"

// ---------------------------------------------------------------------------
// CMDIFrameWnd

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(nullptr), m_hMenuDefault(nullptr) {}

int CMDIFrameWnd::OnCreate(LPCREATESTRUCTW cs)
{
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    // The menu is read after the base OnCreate and before the client exists, so m_hMenuDefault is
    // the menu the frame has at this point; OnUpdateFrameMenu shows it again when no child is
    // active.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    return OnCreateClient(cs) ? 0 : -1;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCTW cs)
{
    return CreateClient(cs, nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCTW, CMenu* windowMenu, DWORD extraStyle)
{
    // ccs is the creation parameter of MDICLIENT; with a null windowMenu the client lists its
    // children in no menu, and children are numbered from FirstChildId, so the first gets 0xFF00
    // and the second 0xFF01.
    CLIENTCREATESTRUCT ccs = {};
    ccs.hWindowMenu = windowMenu ? windowMenu->GetSafeHmenu() : nullptr;
    ccs.idFirstChild = FirstChildId;
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    m_hWndMDIClient = ::CreateWindowExW(
        WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr,
        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL | extraStyle, 0, 0,
        client.Width(), client.Height(), m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
        AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const
{
    BOOL max = FALSE;
    // WM_MDIGETACTIVE writes the maximised flag through lParam, and max stays FALSE when there is
    // no client.
    HWND child = m_hWndMDIClient ? reinterpret_cast<HWND>(::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                                                         reinterpret_cast<LPARAM>(&max)))
                                 : nullptr;
    if (maximized) *maximized = child ? max : FALSE;
    // DYNAMIC_DOWNCAST gives null when the window's object is not a CMDIChildWnd.
    return child ? DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(child)) : nullptr;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

void CMDIFrameWnd::MDIActivate(CWnd* child)
{
    if (child) ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

void CMDIFrameWnd::MDIMaximize(CWnd* child)
{
    if (child) ::SendMessageW(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* child)
{
    if (child) ::SendMessageW(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

HMENU CMDIFrameWnd::MDISetMenu(HMENU frameMenu, HMENU windowMenu)
{
    return reinterpret_cast<HMENU>(::SendMessageW(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(frameMenu),
                                                  reinterpret_cast<LPARAM>(windowMenu)));
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The client is passed so that the system's frame procedure can resize it on WM_SIZE and route
    // its window-list commands to it.
    return ::DefFrameProcW(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// CMDIChildWnd

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_MESSAGE(WM_MDIACTIVATE, &CMDIChildWnd::OnMDIActivate)
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() : m_hMenuShared(nullptr) {}

BOOL CMDIChildWnd::Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CMDIFrameWnd* parent)
{
    // The frame's client must already exist, so CreateClient has to have succeeded before any
    // child is made.
    if (!parent || !parent->m_hWndMDIClient) return FALSE;
    CREATESTRUCTW cs = {};
    cs.lpszClass = className;
    cs.style = style;
    // PreCreateWindow may change the class and style, which is why mcs copies them from cs and not
    // from the arguments.
    if (!PreCreateWindow(cs)) return FALSE;
    MDICREATESTRUCTW mcs = {};
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = title ? title : L"";
    mcs.hOwner = AfxGetInstanceHandle();
    mcs.x = rect.left;
    mcs.y = rect.top;
    mcs.cx = rect.right - rect.left;
    mcs.cy = rect.bottom - rect.top;
    mcs.style = cs.style;
    // The hook stays set for the whole send, because the child's first messages arrive inside
    // WM_MDICREATE; success needs both a new window and m_hWnd naming that same window afterwards.
    HookWindowCreate(this);
    HWND hWnd = reinterpret_cast<HWND>(
        ::SendMessageW(parent->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    UnhookWindowCreate();
    return hWnd != nullptr && m_hWnd == hWnd;
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    HWND client = ::GetParent(m_hWnd);
    // A window with no parent is destroyed directly; otherwise the client destroys it, and TRUE is
    // returned whatever the client does.
    if (!client) return CFrameWnd::DestroyWindow();
    ::SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
    return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    HWND client = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    // The chain is child, then client, then frame, so GetParent is applied twice; the result is
    // null when either step fails or when the frame is not a CMDIFrameWnd.
    return client ? DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(::GetParent(client))) : nullptr;
}

void CMDIChildWnd::MDIDestroy()
{
    if (m_hWnd) ::SendMessageW(::GetParent(m_hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize()
{
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore()
{
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->MDIRestore(this);
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL active)
{
    CMDIFrameWnd* frame = GetMDIFrame();
    if (!frame) return;
    // For example, active with a shared menu gives the shared menu, while inactive or no shared
    // menu gives the frame's default; when both are null the menu is left alone, and a null window
    // menu keeps the client's window-list menu.
    HMENU menu = active && m_hMenuShared ? m_hMenuShared : frame->GetDefaultMenu();
    if (menu) frame->MDISetMenu(menu, nullptr);
}

LRESULT CMDIChildWnd::OnMDIActivate(WPARAM, LPARAM lParam)
{
    LRESULT result = Default();
    // Activated: this child's menu; deactivated with no child after it:
    // the frame's own.
    HWND activated = reinterpret_cast<HWND>(lParam);
    // lParam is the window being activated; when another child takes over, that child's handler
    // sets the menu, so this one does nothing.
    if (activated == m_hWnd) OnUpdateFrameMenu(TRUE);
    else if (!activated) OnUpdateFrameMenu(FALSE);
    return result;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The MDI child procedure, not the plain one, lets the system handle maximising, restoring,
    // closing and activating inside the client.
    return ::DefMDIChildProcW(m_hWnd, message, wParam, lParam);
}
