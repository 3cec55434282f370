/*
 * Runs the program's one application object and its message loop. Constructing a CWinApp stores it
 * in a process-wide pointer that AfxGetApp, AfxGetThread and AfxGetMainWnd read, so AfxWinMain can
 * find it, fill its instance fields, call InitApplication and InitInstance, and then call Run. Run
 * alternates between an idle phase, which calls OnIdle with rising counts while the queue is
 * empty, and a pump phase, in which each message passes the tooltip filter and the
 * PreTranslateMessage walk before being translated and dispatched. Profile calls read and write
 * HKEY_CURRENT_USER once SetRegistryKey has set a key, and otherwise go to the private profile
 * file named by m_pszProfileName.
 */
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/mfc/AfxResources.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/TempMaps.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/DocView.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
// Set by the most recently constructed CWinApp and cleared only by that object's destructor.
CWinApp* g_app = nullptr;

// Only the framework's own windows take part in the update pass; the
// system's controls never hear of it.
void SendIdleUpdateToDescendants(HWND parent)
{
    // Walks the children in Z order; the recursion below covers grandchildren and deeper.
    for (HWND child = ::GetTopWindow(parent); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        // Only windows that have a permanent object receive the message.
        if (CWnd::FromHandlePermanent(child)) ::SendMessageW(child, WM_IDLEUPDATECMDUI, TRUE, 0);
        // IsWindow is checked again because the handler just called may have destroyed the child.
        if (::IsWindow(child) && ::GetTopWindow(child)) SendIdleUpdateToDescendants(child);
    }
}

// The shown popups the main window owns (floating bars) and what they hold.
void SendIdleUpdateToOwned(HWND owner)
{
    // Owned windows are not children, so the descendant walk from the main window never reaches
    // them.
    for (HWND hWnd : AfxGetOwnedWindows(owner)) {
        // Hidden popups, and any destroyed since they were listed, get no update pass.
        if (!::IsWindow(hWnd) || !::IsWindowVisible(hWnd)) continue;
        if (CWnd::FromHandlePermanent(hWnd)) ::SendMessageW(hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        if (::IsWindow(hWnd) && ::GetTopWindow(hWnd)) SendIdleUpdateToDescendants(hWnd);
    }
}
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWinThread* AfxGetThread()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    // Null when there is no application object or no main window.
    return g_app ? g_app->GetMainWnd() : nullptr;
}

LPCWSTR AfxGetAppName()
{
    // A null name is turned into an empty string, so callers may pass the result straight to the
    // system.
    return g_app && g_app->m_pszAppName ? g_app->m_pszAppName : L"";
}

// m_nThreadID records the thread that constructed the object; for the static application object
// that is the thread that starts the program.
CWinThread::CWinThread() : m_pMainWnd(nullptr), m_nThreadID(GetCurrentThreadId()), m_msgCur() {}

CWinThread::~CWinThread() {}

BOOL CWinThread::InitInstance()
{
    // The base thread has nothing to start, so it reports failure.
    return FALSE;
}

CWnd* AfxFindToolTipOwner(HWND hWnd)
{
    // Climbs from the window to its parents, checking each attached object. For a button in a
    // dialog the button is checked, then the dialog; the dialog has no WS_CHILD, so the walk stops
    // after it.
    for (HWND h = hWnd; h; h = ::GetParent(h)) {
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        if (wnd && wnd->IsToolTipsEnabled()) return wnd;
        // GetParent of a top-level window returns its owner, so this break keeps the search from
        // climbing into the owner.
        if (!(::GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) break;
    }
    return nullptr;
}

namespace {
// Lets the thread's tooltip follow the mouse and keyboard messages of the
// loop.
void FilterToolTips(MSG* msg)
{
    // Mouse messages, non-client mouse moves and the whole keyboard range reach the filter; all
    // other messages skip it.
    if ((msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) || msg->message == WM_NCMOUSEMOVE ||
        (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)) {
        if (CWnd* owner = AfxFindToolTipOwner(msg->hwnd)) owner->FilterToolTipMessage(msg);
    }
}
}  // namespace

BOOL CWinThread::PreTranslateMessage(MSG* msg)
{
    FilterToolTips(msg);
    // The target window and its ancestors, then the main window.
    CWnd* main = GetMainWnd();
    // The walk ends after the main window. With no main window the stop is null and the walk runs
    // to the top of the parent chain.
    HWND stop = main ? main->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(stop, msg)) return TRUE;
    // Messages for windows outside the main window, such as owned popups, still get the main
    // window's filter, once, after their own chain.
    if (main && main->m_hWnd && msg->hwnd != main->m_hWnd && !::IsChild(main->m_hWnd, msg->hwnd))
        return main->PreTranslateMessage(msg);
    return FALSE;
}

BOOL CWinThread::PumpMessage()
{
    // GetMessageW returns 0 for WM_QUIT, which ends the loop; m_msgCur then holds the quit message
    // for ExitInstance.
    if (!::GetMessageW(&m_msgCur, nullptr, 0, 0)) return FALSE;
    // A TRUE from the filter means the message was consumed, so it is neither translated nor
    // dispatched.
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::OnIdle(LONG count)
{
    // Run calls this with count 0, then 1. Count 0 runs the update pass and returns TRUE; count 1
    // frees the temporary objects and returns FALSE, which ends the idle phase.
    if (count <= 0) {
        CWnd* main = GetMainWnd();
        // A hidden or minimized main window skips the update pass, but TRUE is still returned so
        // the next call frees the temporary objects.
        if (main && main->m_hWnd && ::IsWindowVisible(main->m_hWnd) && !::IsIconic(main->m_hWnd)) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            SendIdleUpdateToDescendants(main->m_hWnd);
            SendIdleUpdateToOwned(main->m_hWnd);
        }
        return TRUE;
    }
    // Temporary CWnd, GDI and menu objects from FromHandle calls are deleted here, so pointers to
    // them must not be kept past the message that produced them.
    AfxDeleteTempMaps();
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* msg)
{
    // Repeated mouse moves at the same place and the caret's blink do not
    // restart idle processing.
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        // A mouse move to the point and message kind already seen leaves idle processing off, so a
        // still mouse does not repeat the update pass.
        if (m_ptCursorLast.x == msg->pt.x && m_ptCursorLast.y == msg->pt.y && msg->message == m_nMsgLast)
            return FALSE;
        // Any other position or kind becomes the new reference and restarts idle processing.
        m_ptCursorLast = msg->pt;
        m_nMsgLast = msg->message;
        return TRUE;
    }
    // Paint messages and the timer numbered here also leave idle processing off; every other
    // message restarts it.
    return msg->message != WM_PAINT && msg->message != 0x0118 /* WM_SYSTIMER */;
}

int CWinThread::Run()
{
    // idle starts TRUE so the first empty queue runs the update pass.
    BOOL idle = TRUE;
    LONG idleCount = 0;
    MSG peek;
    for (;;) {
        // PM_NOREMOVE only looks; the idle phase ends when a message arrives or when OnIdle
        // returns FALSE.
        while (idle && !::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = FALSE;
        }
        // Pumps until the queue is empty. Any message IsIdleMessage accepts resets the count to 0,
        // so the next empty queue runs the update pass again.
        do {
            // WM_QUIT ends Run with ExitInstance's result.
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

int CWinThread::ExitInstance()
{
    // The quit message's wParam is the code passed to PostQuitMessage; CWnd cleanup posts 0 when
    // the main window goes.
    return static_cast<int>(m_msgCur.wParam);
}

BOOL AfxPreTranslateMessage(MSG* msg)
{
    CWinThread* thread = AfxGetThread();
    // With an application object the filter is that thread's PreTranslateMessage, which may be
    // overridden.
    if (thread) return thread->PreTranslateMessage(msg);
    // No application object (a tool or a test): the same filter and walk.
    FilterToolTips(msg);
    // With no main window to stop at, the walk goes up the parent chain to its end.
    return CWnd::WalkPreTranslateTree(nullptr, msg);
}

CWinApp::CWinApp(LPCWSTR appName)
    : m_hInstance(nullptr), m_lpCmdLine(nullptr), m_nCmdShow(SW_SHOWNORMAL), m_pszAppName(nullptr),
      m_pszExeName(nullptr), m_pszRegistryKey(nullptr), m_pszProfileName(nullptr),
      m_pRecentFileList(nullptr)
{
    // The name is copied into m_appName, so m_pszAppName stays valid whatever becomes of the
    // caller's string.
    if (appName) {
        m_appName = appName;
        m_pszAppName = m_appName;
    }
    // Registers this object as the process's application; constructing a second CWinApp replaces
    // the first in g_app.
    g_app = this;
}

CWinApp::~CWinApp()
{
    while (!m_templateList.IsEmpty()) delete m_templateList.RemoveHead();
    delete m_pRecentFileList;
    // Clears g_app only if this object is still the registered one.
    if (g_app == this) g_app = nullptr;
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    // A null template is ignored.
    if (docTemplate) m_templateList.AddTail(docTemplate);
}

void CWinApp::InitFromModule(HINSTANCE instance, LPWSTR cmdLine, int cmdShow)
{
    m_hInstance = instance;
    // The instance handle is also handed to the framework, which uses it for class registration
    // and resources.
    AfxSetInstanceHandle(instance);
    m_lpCmdLine = cmdLine;
    m_nCmdShow = cmdShow;
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(instance, path, MAX_PATH);
    // The base name starts after the last backslash. For C:\Tools\viewer.exe the file part is
    // viewer.exe, and the extension cut below leaves viewer.
    const wchar_t* base = wcsrchr(path, L'\\');
    base = base ? base + 1 : path;
    CString exe(base);
    int dot = exe.ReverseFind(L'.');
    // dot > 0 keeps a name whose only dot is its first character: ".hidden" stays as it is.
    if (dot > 0) exe = exe.Left(dot);
    m_exeName = exe;
    m_pszExeName = m_exeName;
    // The file's base name becomes the application name only when the constructor was given none.
    if (!m_pszAppName) {
        m_appName = exe;
        m_pszAppName = m_appName;
    }
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return CWinThread::ExitInstance();
}

int CWinApp::DoMessageBox(LPCWSTR prompt, UINT type, UINT)
{
    // Owned by the main window when it can take the box.
    HWND owner = nullptr;
    if (CWnd* main = GetMainWnd()) {
        // A disabled or hidden main window cannot own the box, so the box is shown without an
        // owner.
        if (main->m_hWnd && ::IsWindowEnabled(main->m_hWnd) && ::IsWindowVisible(main->m_hWnd))
            owner = main->m_hWnd;
    }
    if (owner) {
        // If a popup such as a modal dialog is active over the main window, it owns the box
        // instead, so the box appears above it.
        HWND popup = ::GetLastActivePopup(owner);
        if (popup && ::IsWindowEnabled(popup)) owner = popup;
    }
    // The caption is the application name; helpId is not used.
    return ::MessageBoxW(owner, prompt, m_pszAppName ? m_pszAppName : L"", type);
}

void CWinApp::OnHelp()
{
    // The program installs no help file: the command is taken and nothing
    // is shown.
}

void CWinApp::SetRegistryKey(LPCWSTR key)
{
    m_registryKey = key;
    m_pszRegistryKey = m_registryKey;
    // The profile name is copied from the application name at this moment, so a later name change
    // does not move the settings.
    m_profileName = m_pszAppName ? m_pszAppName : L"";
    m_pszProfileName = m_profileName;
}

void CWinApp::SetRegistryKey(UINT id)
{
    CString key;
    // The key text comes from the string resource with this id.
    key.LoadString(id);
    SetRegistryKey(key);
}

HKEY CWinApp::GetAppRegistryKey()
{
    // Null until SetRegistryKey has run.
    if (!m_pszRegistryKey || !m_pszProfileName) return nullptr;
    CString path;
    // With key MyKey and profile viewer the path is Software\MyKey\viewer under HKEY_CURRENT_USER.
    path.Format(L"Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName);
    HKEY key = nullptr;
    DWORD disposition;
    // The key is created if it does not exist; the disposition saying which happened is not used.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                        &key, &disposition) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY CWinApp::GetSectionKey(LPCWSTR section)
{
    HKEY app = GetAppRegistryKey();
    // A null or empty section returns the application key itself, which the caller then closes.
    if (!app || !section || !*section) return app;
    HKEY key = nullptr;
    DWORD disposition;
    LONG rc = RegCreateKeyExW(app, section, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key,
                              &disposition);
    // The application key is closed once the section key is open; the section key stays usable on
    // its own.
    RegCloseKey(app);
    return rc == ERROR_SUCCESS ? key : nullptr;
}

UINT CWinApp::GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue)
{
    if (m_pszRegistryKey) {
        HKEY key = GetSectionKey(section);
        if (!key) return static_cast<UINT>(defaultValue);
        // size starts at four bytes, so only a value of exactly DWORD size can be read.
        DWORD value = 0, type = 0, size = sizeof value;
        LONG rc = RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
        RegCloseKey(key);
        // A value stored as text, or with any other type or size, gives the default, not a parsed
        // number.
        if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return static_cast<UINT>(defaultValue);
        return value;
    }
    // Without a registry key the value comes from the private profile file named by
    // m_pszProfileName.
    return ::GetPrivateProfileIntW(section, entry, defaultValue, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value)
{
    if (m_pszRegistryKey) {
        HKEY key = GetSectionKey(section);
        if (!key) return FALSE;
        // A negative int is stored as its 32-bit pattern: -1 becomes 0xFFFFFFFF, which
        // GetProfileInt returns as a UINT; casting that back to int gives -1.
        DWORD v = static_cast<DWORD>(value);
        LONG rc = RegSetValueExW(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
        RegCloseKey(key);
        return rc == ERROR_SUCCESS;
    }
    wchar_t text[16];
    // Sixteen characters hold any int; -2147483648 needs eleven plus the terminator.
    _snwprintf(text, 16, L"%d", value);
    return ::WritePrivateProfileStringW(section, entry, text, m_pszProfileName);
}

CString CWinApp::GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue)
{
    if (m_pszRegistryKey) {
        HKEY key = GetSectionKey(section);
        if (!key) return CString(defaultValue);
        DWORD type = 0, size = 0;
        // The first query asks only for the type and the size in bytes, with no buffer.
        LONG rc = RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size);
        CString value;
        if (rc == ERROR_SUCCESS && type == REG_SZ) {
            // size / 2 characters plus one spare slot, so a value stored without a terminator
            // still gets one. A value "abc" stored with its terminator is 8 bytes, giving a buffer
            // of 5 characters.
            wchar_t* buf = value.GetBufferSetLength(static_cast<int>(size / sizeof(wchar_t)) + 1);
            rc = RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
            // The terminator goes right after the bytes actually read.
            buf[size / sizeof(wchar_t)] = 0;
            value.ReleaseBuffer();
        }
        RegCloseKey(key);
        // Types other than REG_SZ, including REG_EXPAND_SZ, give the default.
        if (rc != ERROR_SUCCESS || type != REG_SZ) return CString(defaultValue);
        return value;
    }
    wchar_t buf[4096];
    ::GetPrivateProfileStringW(section, entry, defaultValue ? defaultValue : L"", buf, 4096, m_pszProfileName);
    return CString(buf);
}

BOOL CWinApp::WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value)
{
    if (m_pszRegistryKey) {
        HKEY key = GetSectionKey(section);
        if (!key) return FALSE;
        LONG rc;
        // A null value removes the entry from the registry; in the file branch, passing null to
        // WritePrivateProfileStringW removes it there too.
        if (!value) {
            rc = RegDeleteValueW(key, entry);
        } else {
            rc = RegSetValueExW(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
        }
        RegCloseKey(key);
        return rc == ERROR_SUCCESS;
    }
    return ::WritePrivateProfileStringW(section, entry, value, m_pszProfileName);
}

BOOL CWinApp::GetProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE* data, UINT* bytes)
{
    *data = nullptr;
    *bytes = 0;
    // Binary values exist only in the registry; in file mode the call fails with *data null and
    // *bytes 0.
    if (!m_pszRegistryKey) return FALSE;
    HKEY key = GetSectionKey(section);
    if (!key) return FALSE;
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size);
    if (rc == ERROR_SUCCESS && type == REG_BINARY) {
        *data = new BYTE[size ? size : 1];
        rc = RegQueryValueExW(key, entry, nullptr, &type, *data, &size);
        if (rc == ERROR_SUCCESS) {
            *bytes = size;
        } else {
            delete[] *data;
            *data = nullptr;
        }
    }
    RegCloseKey(key);
    // Success is decided by whether a block was kept: any read failure or any type other than
    // REG_BINARY leaves *data null.
    return *data != nullptr;
}

BOOL CWinApp::WriteProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE data, UINT bytes)
{
    if (!m_pszRegistryKey) return FALSE;
    HKEY key = GetSectionKey(section);
    if (!key) return FALSE;
    LONG rc = RegSetValueExW(key, entry, 0, REG_BINARY, data, bytes);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdLine, int cmdShow)
{
    CWinApp* app = AfxGetApp();
    // -1 when no CWinApp object was constructed before the program started.
    if (!app) return -1;
    app->InitFromModule(instance, cmdLine, cmdShow);
    // If InitApplication fails, ExitInstance runs without InitInstance ever being called.
    if (!app->InitApplication()) return app->ExitInstance();
    if (!app->InitInstance()) {
        // A main window created before InitInstance failed is destroyed, so it does not outlive
        // the exit.
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    // Run returns only after WM_QUIT, with ExitInstance's result.
    return app->Run();
}
