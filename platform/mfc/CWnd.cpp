/*
 * Binds system windows to CWnd objects and routes their messages to C++ handlers. A process-wide
 * map from handle to object, guarded by a mutex, records permanent attachments; FromHandle falls
 * back to per-thread temporary objects, which AfxDeleteTempMaps frees at idle. CreateEx lets
 * PreCreateWindow fill in a default class, then arms a per-thread CBT hook that attaches the
 * object and swaps in AfxWndProc before the new window receives any message. AfxWndProc records
 * the current message and calls WindowProc; OnWndMsg reflects control notifications to the
 * control, then searches the message maps and calls the handler through a signature switch.
 * WM_NCDESTROY detaches the object and ends with PostNcDestroy. One tooltip per thread serves the
 * windows that called EnableToolTips.
 */
#include "platform/mfc/CWnd.h"
#include "platform/mfc/AfxResources.h"
#include "platform/mfc/CMenu.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CToolTipCtrl.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/OleControlSite.h"
#include "platform/mfc/TempMaps.h"
#include "platform/mfc/ThreadLocal.h"
#include "platform/mfc/WndProcExceptions.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <string>
#include <mutex>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace {

// Windows attached to an object, for every thread of the process. Never
// destroyed, so that windows destroyed during process exit still find it.
std::mutex& MapLock()
{
    // Allocated on the heap and never freed, together with the map below.
    static std::mutex* lock = new std::mutex;
    return *lock;
}
std::unordered_map<HWND, CWnd*>& PermanentMap()
{
    static auto* map = new std::unordered_map<HWND, CWnd*>;
    return *map;
}

// The thread's temporary window objects, freed when the thread ends (a
// compiler thread_local would be destroyed after its storage is gone).
struct TempWndMap : CNoTrackObject {
    // The pointer to member tells the map which field of each temporary CWnd holds its handle.
    CTempHandleMap<CWnd, HWND> wnds{&CWnd::m_hWnd};
};
CThreadLocal<TempWndMap> t_tempWnds;
// The object waiting for its window: set by HookWindowCreate, cleared by the hook at the first
// non-input-method creation, or by UnhookWindowCreate if no creation happened.
thread_local CWnd* t_pWndInit = nullptr;
// Installed once per thread and kept for the thread's life; the hook does nothing while t_pWndInit
// is null.
thread_local HHOOK t_hHookCbt = nullptr;
// The message currently being handled on this thread, which Default, GetCurrentMessage and
// reflection read.
thread_local MSG t_lastSentMsg = {};

// Used when PreCreateWindow finds no class name; registered the first time it is needed.
const wchar_t kDefaultClass[] = L"OrvelaWnd";

LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    // The hook acts only while an object is waiting, so each CreateEx claims exactly one window.
    if (code == HCBT_CREATEWND && t_pWndInit) {
        auto* cbt = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
        LPCWSTR cls = cbt && cbt->lpcs ? cbt->lpcs->lpszClass : nullptr;
        // The input-method windows that the system makes on the side are
        // not the window being created.
        bool ime = cls && !IS_INTRESOURCE(cls) && (_wcsicmp(cls, L"IME") == 0 || _wcsicmp(cls, L"MSCTFIME UI") == 0);
        if (!ime) {
            CWnd* wnd = t_pWndInit;
            // Cleared before attaching, so any window created inside Attach or PreSubclassWindow
            // is not claimed by this object.
            t_pWndInit = nullptr;
            HWND hWnd = reinterpret_cast<HWND>(wParam);
            wnd->Attach(hWnd);
            wnd->PreSubclassWindow();
            // The procedure is swapped before the window receives its first creation message, so
            // WM_NCCREATE and WM_CREATE already go through the message maps.
            WNDPROC old = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
            // When the class procedure is already AfxWndProc, m_pfnSuper stays null and
            // DefWindowProc uses DefWindowProcW instead of calling back into AfxWndProc.
            if (old != &CWnd::AfxWndProc) wnd->m_pfnSuper = old;
        }
    }
    return CallNextHookEx(t_hHookCbt, code, wParam, lParam);
}

// One stored handler pointer viewed with the type its entry's signature names; OnWndMsg calls only
// the member that matches nSig.
union MessageMapFunctions {
    AFX_PMSG pfn;
    void (CWnd::*pfn_v)();
    BOOL (CWnd::*pfn_b)();
    UINT (CWnd::*pfn_u)();
    int (CWnd::*pfn_is)(LPCREATESTRUCTW);
    BOOL (CWnd::*pfn_bD)(CDC*);
    void (CWnd::*pfn_vwii)(UINT, int, int);
    void (CWnd::*pfn_vw)(UINT_PTR);
    void (CWnd::*pfn_vwp)(UINT, CPoint);
    BOOL (CWnd::*pfn_bwsp)(UINT, short, CPoint);
    void (CWnd::*pfn_vwww)(UINT, UINT, UINT);
    void (CWnd::*pfn_vW)(CWnd*);
    BOOL (CWnd::*pfn_bWww)(CWnd*, UINT, UINT);
    HBRUSH (CWnd::*pfn_hDWw)(CDC*, CWnd*, UINT);
    HBRUSH (CWnd::*pfn_hDw)(CDC*, UINT);
    void (CWnd::*pfn_vwwW)(UINT, UINT, CScrollBar*);
    void (CWnd::*pfn_vs)(MINMAXINFO*);
    LRESULT (CWnd::*pfn_lp)(CPoint);
    void (CWnd::*pfn_vwl)(UINT, LPARAM);
    void (CWnd::*pfn_vbw)(BOOL, UINT);
    void (CWnd::*pfn_vwWb)(UINT, CWnd*, BOOL);
    void (CWnd::*pfn_vOWNER)(int, LPDRAWITEMSTRUCT);
    void (CWnd::*pfn_vMEASURE)(int, LPMEASUREITEMSTRUCT);
    void (CWnd::*pfn_vDRAWREFLECT)(LPDRAWITEMSTRUCT);
    void (CWnd::*pfn_vMEASREFLECT)(LPMEASUREITEMSTRUCT);
    void (CWnd::*pfn_vWp)(CWnd*, CPoint);
    void (CWnd::*pfn_vPOS)(WINDOWPOS*);
    void (CWnd::*pfn_vCALC)(BOOL, NCCALCSIZE_PARAMS*);
    void (CWnd::*pfn_vb)(BOOL);
    void (CWnd::*pfn_vws)(UINT, LPCWSTR);
    int (CWnd::*pfn_iWww)(CWnd*, UINT, UINT);
    LRESULT (CWnd::*pfn_lwl)(WPARAM, LPARAM);
};

bool IsCtlColor(UINT message)
{
    // Covers every WM_CTLCOLOR message from the message box to static controls.
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

}  // namespace

void AfxDeleteTempWndMap()
{
    // Deletes this thread's temporary window objects, so CWnd pointers from FromHandle are invalid
    // afterwards.
    t_tempWnds->wnds.DeleteAll();
}

void AfxDeleteTempMaps()
{
    AfxDeleteTempWndMap();
    AfxDeleteTempGdiMaps();
    AfxDeleteTempMenuMap();
}

CWnd::CWnd() : m_hWnd(nullptr), m_nFlags(0), m_pfnSuper(nullptr), m_hWndOwner(nullptr), m_pCtrlSite(nullptr) {}

CWnd::~CWnd()
{
    // Only an object that still owns its map entry destroys the window; a detached object leaves
    // it alive.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        // Destroyed with its window still alive: take the window down too.
        DestroyWindow();
    }
    delete m_pCtrlSite;
}

BOOL CWnd::CreateControl(REFCLSID clsid, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // One control site per object, and only when the control container is enabled.
    if (!AfxControlContainerEnabled() || m_pCtrlSite) return FALSE;
    // A plain framework window is created first to host the control.
    if (!CreateEx(0, nullptr, windowName, style | WS_CHILD, rect, parent, id)) return FALSE;
    m_pCtrlSite = new COleControlSite(this);
    // If the control cannot be created, the host window is destroyed and FALSE returned.
    if (FAILED(m_pCtrlSite->CreateControl(clsid))) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

LPUNKNOWN CWnd::GetControlUnknown() const
{
    return m_pCtrlSite ? m_pCtrlSite->GetControlUnknown() : nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    if (!hWnd) return nullptr;
    // The lock is held only for the lookup; the pointer is used after it is released.
    std::lock_guard<std::mutex> lock(MapLock());
    auto it = PermanentMap().find(hWnd);
    return it == PermanentMap().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd) return nullptr;
    // A permanent object always wins; otherwise a temporary one is made that lasts until the
    // thread's temporary maps are deleted.
    if (CWnd* w = FromHandlePermanent(hWnd)) return w;
    return t_tempWnds->wnds.FromHandle(hWnd);
}

BOOL CWnd::Attach(HWND hWnd)
{
    if (!hWnd) return FALSE;
    m_hWnd = hWnd;
    std::lock_guard<std::mutex> lock(MapLock());
    // Replaces any object already mapped to this handle; the earlier object keeps its m_hWnd but
    // is no longer found.
    PermanentMap()[hWnd] = this;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h) {
        std::lock_guard<std::mutex> lock(MapLock());
        auto it = PermanentMap().find(h);
        // The entry is erased only if it belongs to this object, so detaching a replaced object
        // leaves the current one mapped.
        if (it != PermanentMap().end() && it->second == this) PermanentMap().erase(it);
    }
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // A window that already has a permanent object cannot be subclassed a second time.
    if (!hWnd || !::IsWindow(hWnd) || FromHandlePermanent(hWnd)) return FALSE;
    Attach(hWnd);
    // PreSubclassWindow runs after the object is attached but before the window procedure is
    // replaced.
    PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
    // The previous procedure is kept so DefWindowProc can pass unhandled messages on to it.
    if (old != &CWnd::AfxWndProc) m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND child = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return child ? SubclassWindow(child) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    // Puts back the procedure saved when the window was subclassed, then detaches.
    if (m_pfnSuper) SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::HookWindowCreate(CWnd* wnd)
{
    if (!t_hHookCbt) t_hHookCbt = SetWindowsHookExW(WH_CBT, CbtFilterHook, nullptr, GetCurrentThreadId());
    t_pWndInit = wnd;
}

BOOL CWnd::UnhookWindowCreate()
{
    // A still-set t_pWndInit means the hook never saw the window, so nothing was attached; it is
    // cleared so the next unrelated creation is not claimed.
    if (t_pWndInit) {
        // Nothing was created.
        t_pWndInit = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    // With no class given, the default class is registered once per instance: double clicks, arrow
    // cursor, window-colour background and DefWindowProcW, which the hook replaces per window.
    if (!cs.lpszClass) {
        WNDCLASSW wc = {};
        if (!GetClassInfoW(AfxGetInstanceHandle(), kDefaultClass, &wc)) {
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = ::DefWindowProcW;
            wc.hInstance = AfxGetInstanceHandle();
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
            wc.lpszClassName = kDefaultClass;
            if (!RegisterClassW(&wc)) return FALSE;
        }
        cs.lpszClass = kDefaultClass;
    }
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param)
{
    CREATESTRUCTW cs = {};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = style;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    // PostNcDestroy runs even though no window existed, so classes that delete themselves there
    // are freed on this failure too.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    HookWindowCreate(this);
    HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // The error code is saved because the unhook and PostNcDestroy calls may change it before the
    // caller reads it.
    DWORD error = GetLastError();
    // The window was never attached, so PostNcDestroy is called here as if it had been destroyed.
    if (!UnhookWindowCreate()) PostNcDestroy();
    SetLastError(error);
    return hWnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param)
{
    // The rectangle becomes position and size; the id travels in the HMENU slot, where the system
    // reads it as a child's control id.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* createParam)
{
    // Create always adds WS_CHILD; popups and top-level windows go through CreateEx.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, createParam);
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    HWND h = m_hWnd;
    // Recorded before destroying, because WM_NCDESTROY normally detaches the object during
    // ::DestroyWindow.
    bool permanent = FromHandlePermanent(h) == this;
    BOOL ok = ::DestroyWindow(h);
    // A window that was attached without being subclassed never saw its
    // WM_NCDESTROY here.
    if (permanent && FromHandlePermanent(h) == this) Detach();
    // A temporary object, or one whose entry belongs to another object, only forgets the handle.
    if (!permanent) m_hWnd = nullptr;
    return ok;
}

namespace {

// Atomic so that any thread may install or read the sink.
std::atomic<AfxWndProcExceptionSink> g_wndProcExceptionSink{nullptr};

void ReportWndProcException(HWND hWnd, UINT message, const wchar_t* what)
{
    wchar_t windowClass[256] = {};
    // If the class name cannot be read, an empty name is reported.
    if (!::GetClassNameW(hWnd, windowClass, 256)) windowClass[0] = 0;
    // An installed sink gets the report instead of the debugger output.
    if (AfxWndProcExceptionSink sink = g_wndProcExceptionSink.load()) {
        sink(windowClass, message, what);
        return;
    }
    wchar_t line[640];
    _snwprintf(line, 640, L"Exception in the window procedure of %s, message 0x%04X: %s\r\n", windowClass, message,
               what);
    // The last slot is forced to zero because a truncated _snwprintf leaves no terminator.
    line[639] = 0;
    ::OutputDebugStringW(line);
}

std::wstring WideText(const char* text)
{
    std::wstring wide;
    if (!text) return wide;
    // The first call asks for the length, including the terminator, of the UTF-8 text.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (n <= 0) {
        while (*text) wide += static_cast<wchar_t>(static_cast<unsigned char>(*text++));
        return wide;
    }
    wide.resize(static_cast<size_t>(n));
    ::MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], n);
    // Drops the terminator that n counted.
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}

}  // namespace

void AfxSetWndProcExceptionSink(AfxWndProcExceptionSink sink)
{
    g_wndProcExceptionSink.store(sink);
}

LRESULT CALLBACK CWnd::AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = FromHandlePermanent(hWnd);
    // Messages for a window with no permanent object get plain default processing.
    if (!wnd) return ::DefWindowProcW(hWnd, message, wParam, lParam);
    // The scope restores the previous current message on return, so a message sent from inside a
    // handler does not disturb Default for the outer one.
    AfxCurrentMessageScope current(hWnd, message, wParam, lParam);
    LRESULT result = 0;
    // No exception may cross the system's window procedure frames; each one
    // stops here with a word.
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        wchar_t text[512] = {};
        // The exception's own message is used; failing that, its class name; failing that, the
        // word CException.
        if (!e->GetErrorMessage(text, 512) || !text[0]) {
            const CRuntimeClass* type = e->GetRuntimeClass();
            // Cut to 511 characters so the copy fits text with its terminator.
            wcscpy(text, type && type->m_lpszClassName ? WideText(type->m_lpszClassName).substr(0, 511).c_str() : L"CException");
        }
        // The exception object is deleted only after its text has been copied.
        e->Delete();
        ReportWndProcException(hWnd, message, text);
    } catch (const std::exception& e) {
        ReportWndProcException(hWnd, message, WideText(e.what()).c_str());
    } catch (...) {
        ReportWndProcException(hWnd, message, L"unknown exception");
    }
    // A still-mapped object means the cleanup never ran, so it runs here after the handler.
    if (message == WM_NCDESTROY && FromHandlePermanent(hWnd) == wnd) {
        // A class that replaced OnNcDestroy without calling ours.
        wnd->CleanUpAfterNcDestroy();
    }
    return result;
}

AfxCurrentMessageScope::AfxCurrentMessageScope(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    : m_saved(t_lastSentMsg)
{
    t_lastSentMsg.hwnd = hWnd;
    t_lastSentMsg.message = message;
    t_lastSentMsg.wParam = wParam;
    t_lastSentMsg.lParam = lParam;
}

AfxCurrentMessageScope::~AfxCurrentMessageScope()
{
    t_lastSentMsg = m_saved;
}

const MSG* CWnd::GetCurrentMessage()
{
    return &t_lastSentMsg;
}

LRESULT CWnd::Default()
{
    const MSG& m = t_lastSentMsg;
    // Re-sends the message being handled, with its original parameters, to the previous window
    // procedure.
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window passes messages to its saved procedure; others go to DefWindowProcW.
    if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pCtrlSite) {
        // A site window: its control follows the size and closes with it.
        if (message == WM_SIZE) m_pCtrlSite->SyncExtent();
        else if (message == WM_DESTROY) m_pCtrlSite->CloseControl();
    }
    LRESULT result = 0;
    // A message no map entry handles goes to the default procedure.
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    // Returns FALSE, letting the walk continue up the parent chain.
    return FALSE;
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOW* info) const
{
    // The default hit test finds the visible child control under the point; -1 means none, or the
    // point is on this window itself.
    HWND child = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
    if (!child || child == m_hWnd) return -1;
    // The structure is filled only when it is large enough for the version-1 fields.
    if (info && info->cbSize >= TTTOOLINFOW_V1_SIZE) {
        info->hwnd = m_hWnd;
        info->uId = reinterpret_cast<UINT_PTR>(child);
        info->uFlags |= TTF_IDISHWND;
        // The text is asked for later through TTN_GETDISPINFO.
        info->lpszText = LPSTR_TEXTCALLBACKW;
    }
    // A child with no control id returns 0, which still counts as a hit, unlike -1.
    return ::GetDlgCtrlID(child);
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // A scroll bar control, made a child by CWnd::Create.
    return CWnd::Create(L"SCROLLBAR", nullptr, style, rect, parent, id);
}

CScrollBar* CWnd::GetScrollBarCtrl(int) const
{
    return nullptr;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Goes from the message's window up through its parents. With a null stop the walk continues
    // into the owner of a top-level window, because GetParent returns the owner there.
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* w = FromHandlePermanent(h);
        if (w && w->PreTranslateMessage(pMsg)) return TRUE;
        if (h == hWndStop) break;
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The command id is in the low word of wParam and the notification code in the high word.
    UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (control) {
        // A notification from an attached control is offered to the control first; if it handles
        // it, the parent's maps never see it.
        if (ReflectLastMsg(control)) return TRUE;
    } else {
        // Menus put 0 and accelerators 1 in the high word; both are routed as plain commands.
        code = CN_COMMAND;  // menus and accelerators
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr) return FALSE;
    // Notifications are reflected to the sending control first, just like commands.
    if (hdr->hwndFrom && ReflectLastMsg(hdr->hwndFrom, pResult)) return TRUE;
    AFX_NOTIFY notify = {pResult, hdr};
    // The notification code goes in the low word and WM_NOTIFY in the high word: NM_CLICK from
    // control 1001 searches for id 1001 with code MAKELONG(NM_CLICK, WM_NOTIFY).
    return OnCmdMsg(static_cast<UINT>(hdr->idFrom), MAKELONG(static_cast<int>(hdr->code), WM_NOTIFY), &notify,
                    nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child) return FALSE;
    // The parent's current message is used, so the control receives the original parameters.
    const MSG& m = t_lastSentMsg;
    return child->OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT local = 0;
    // A local result lets handlers write to pResult even when the caller passed none.
    if (!pResult) pResult = &local;
    switch (message) {
        case WM_COMMAND: {
            int code = HIWORD(wParam);
            // Reflected entries carry no id; the notification code and the reflected command
            // number select them in the control's own maps.
            if (OnCmdMsg(0, MAKELONG(code, WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr)) {
                *pResult = 1;
                return TRUE;
            }
            return FALSE;
        }
        case WM_NOTIFY: {
            NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
            AFX_NOTIFY notify = {pResult, hdr};
            return OnCmdMsg(0, MAKELONG(static_cast<int>(hdr->code), WM_REFLECT_BASE + WM_NOTIFY), &notify,
                            nullptr);
        }
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
            // The same message, offset by WM_REFLECT_BASE, is dispatched through the control's own
            // map.
            return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORSCROLLBAR:
            // A control that answers no brush leaves the colours to the parent.
            return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult) && *pResult != 0;
        default: return FALSE;
    }
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        // A handled command reports 1 as its result.
        if (pResult) *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &result)) return FALSE;
        if (pResult) *pResult = result;
        return TRUE;
    }
    // Owner-drawn items and control colours go to the control first.
    HWND child = nullptr;
    if (message == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        // Menu items have no control window, so they stay with this window.
        if (dis && dis->CtlType != ODT_MENU) child = dis->hwndItem;
    } else if (message == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        // WM_MEASUREITEM carries no window handle, so the control is found by its id.
        if (mis && mis->CtlType != ODT_MENU) child = ::GetDlgItem(m_hWnd, static_cast<int>(mis->CtlID));
    } else if (IsCtlColor(message)) {
        child = reinterpret_cast<HWND>(lParam);
    }
    // A window is never reflected to itself.
    if (child && child != m_hWnd && ReflectLastMsg(child, &result)) {
        if (pResult) *pResult = result;
        return TRUE;
    }

    const AFX_MSGMAP_ENTRY* entry = nullptr;
    // Searches from the most derived class's map toward its bases, so the first match, the most
    // derived handler, wins.
    for (const AFX_MSGMAP* map = GetMessageMap(); map && !entry;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            // Plain message entries must carry no code and no id; command and notification entries
            // share the tables and are skipped here.
            if (e->nMessage == message && e->nCode == 0 && e->nID == 0 && message != 0xC000) {
                entry = e;
                break;
            }
            // An entry marked 0xC000 holds in nSig the address of a UINT with a registered message
            // number, read at dispatch time; such entries are always called with wParam and
            // lParam.
            if (e->nMessage == 0xC000 && message >= 0xC000 && *reinterpret_cast<const UINT*>(e->nSig) == message) {
                entry = e;
                break;
            }
        }
        // The search ends at CCmdTarget's map, so maps below it are never searched for window
        // messages.
        if (map == CCmdTarget::GetThisMessageMap()) break;
    }
    if (!entry) return FALSE;

    MessageMapFunctions f;
    f.pfn = entry->pfn;
    UINT_PTR sig = entry->nMessage == 0xC000 ? static_cast<UINT_PTR>(AfxSig_lwl) : entry->nSig;
    // Each signature unpacks wParam and lParam into its handler's arguments and decides what
    // result the message returns.
    switch (sig) {
        case AfxSig_v: (this->*f.pfn_v)(); break;
        case AfxSig_b: result = (this->*f.pfn_b)(); break;
        case AfxSig_u: result = (this->*f.pfn_u)(); break;
        case AfxSig_is: result = (this->*f.pfn_is)(reinterpret_cast<LPCREATESTRUCTW>(lParam)); break;
        case AfxSig_bD: result = (this->*f.pfn_bD)(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); break;
        case AfxSig_vwii:
            (this->*f.pfn_vwii)(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)),
                                static_cast<short>(HIWORD(lParam)));
            break;
        case AfxSig_vw: (this->*f.pfn_vw)(wParam); break;
        case AfxSig_vwp:
        case AfxSig_vwpN: (this->*f.pfn_vwp)(static_cast<UINT>(wParam), CPoint(lParam)); break;
        case AfxSig_bwsp:
            result = (this->*f.pfn_bwsp)(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), CPoint(lParam));
            break;
        case AfxSig_vwww: (this->*f.pfn_vwww)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
        case AfxSig_vW:
            // WM_CAPTURECHANGED names the window in lParam, the focus messages in wParam.
            (this->*f.pfn_vW)(FromHandle(reinterpret_cast<HWND>(message == WM_CAPTURECHANGED ? lParam
                                                                                              : static_cast<LPARAM>(wParam))));
            break;
        case AfxSig_bWww:
            result = (this->*f.pfn_bWww)(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
            break;
        case AfxSig_hDWw:
            result = reinterpret_cast<LRESULT>((this->*f.pfn_hDWw)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                                   FromHandle(reinterpret_cast<HWND>(lParam)),
                                                                   message - WM_CTLCOLORMSGBOX));
            break;
        case AfxSig_hDw:
            result = reinterpret_cast<LRESULT>((this->*f.pfn_hDw)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                                  message - WM_REFLECT_BASE - WM_CTLCOLORMSGBOX));
            break;
        case AfxSig_vwwW:
            (this->*f.pfn_vwwW)(LOWORD(wParam), HIWORD(wParam),
                                static_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
            break;
        case AfxSig_vs: (this->*f.pfn_vs)(reinterpret_cast<MINMAXINFO*>(lParam)); break;
        case AfxSig_lp: result = (this->*f.pfn_lp)(CPoint(lParam)); break;
        case AfxSig_vwl: (this->*f.pfn_vwl)(static_cast<UINT>(wParam), lParam); break;
        case AfxSig_vbw: (this->*f.pfn_vbw)(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); break;
        case AfxSig_vwWb:
            (this->*f.pfn_vwWb)(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
            break;
        case AfxSig_vOWNER:
            (this->*f.pfn_vOWNER)(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            // Owner-draw handlers report TRUE, telling the control the item was drawn.
            result = TRUE;
            break;
        case AfxSig_vMEASURE:
            (this->*f.pfn_vMEASURE)(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            result = TRUE;
            break;
        case AfxSig_vDRAWREFLECT:
            (this->*f.pfn_vDRAWREFLECT)(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            result = TRUE;
            break;
        case AfxSig_vMEASREFLECT:
            (this->*f.pfn_vMEASREFLECT)(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            result = TRUE;
            break;
        case AfxSig_vWp: (this->*f.pfn_vWp)(FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam)); break;
        case AfxSig_vPOS: (this->*f.pfn_vPOS)(reinterpret_cast<WINDOWPOS*>(lParam)); break;
        case AfxSig_vCALC:
            (this->*f.pfn_vCALC)(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
            break;
        case AfxSig_vb: (this->*f.pfn_vb)(static_cast<BOOL>(wParam)); break;
        case AfxSig_vws: (this->*f.pfn_vws)(static_cast<UINT>(wParam), reinterpret_cast<LPCWSTR>(lParam)); break;
        case AfxSig_iWww:
            result = (this->*f.pfn_iWww)(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
            break;
        case AfxSig_lwl: result = (this->*f.pfn_lwl)(wParam, lParam); break;
        // An unknown signature counts as unhandled, so the default procedure runs.
        default: return FALSE;
    }
    if (pResult) *pResult = result;
    return TRUE;
}

void CWnd::CleanUpAfterNcDestroy()
{
    HWND h = m_hWnd;
    // Removes the thread's tooltip if this window owns it.
    if (m_nFlags & WF_TOOLTIPS) EnableToolTips(FALSE);
    if (CWinThread* thread = AfxGetThread()) {
        if (thread->m_pMainWnd == this) {
            // The main window is gone: the message loop ends.
            ::PostQuitMessage(0);
            thread->m_pMainWnd = nullptr;
        }
    }
    // The saved procedure is restored only if AfxWndProc is still installed; a procedure installed
    // later on top is left alone.
    if (m_pfnSuper && h &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC)) == &CWnd::AfxWndProc)
        SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    delete m_pCtrlSite;
    m_pCtrlSite = nullptr;
    // Detached before PostNcDestroy, so a PostNcDestroy that deletes the object reaches a
    // destructor with a null m_hWnd that destroys nothing.
    Detach();
    PostNcDestroy();
}

// A RECT is two POINTs in a row, so its top-left and bottom-right corners are converted one after
// the other.
void CWnd::ClientToScreen(LPRECT r) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(r));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(r) + 1);
}

void CWnd::ScreenToClient(LPRECT r) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(r));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(r) + 1);
}

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags)
{
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    RECT self, area;
    ::GetWindowRect(m_hWnd, &self);
    // A child centres on its parent's client area; a popup centres on its owner when that is
    // visible and not minimized, and otherwise on the work area.
    HWND center = alternateOwner ? alternateOwner->m_hWnd
                                 : ((GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
    if (GetStyle() & WS_CHILD) {
        ::GetClientRect(center, &area);
    } else if (center && ::IsWindowVisible(center) && !::IsIconic(center)) {
        ::GetWindowRect(center, &area);
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    int w = self.right - self.left, h = self.bottom - self.top;
    // For an area running from 0 to 1000 and a 300-pixel-wide window, x = (0 + 1000 - 300) / 2 =
    // 350.
    int x = (area.left + area.right - w) / 2, y = (area.top + area.bottom - h) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    text.Empty();
    HWND item = ::GetDlgItem(m_hWnd, id);
    if (!item) return 0;
    const int n = ::GetWindowTextLengthW(item);
    // One extra slot for the terminator; ReleaseBuffer then sets the length from it.
    wchar_t* buffer = text.GetBuffer(n + 1);
    ::GetWindowTextW(item, buffer, n + 1);
    text.ReleaseBuffer();
    return text.GetLength();
}

void CWnd::GetWindowText(CString& text) const
{
    int n = ::GetWindowTextLengthW(m_hWnd);
    wchar_t* buf = text.GetBufferSetLength(n + 1);
    ::GetWindowTextW(m_hWnd, buf, n + 1);
    text.ReleaseBuffer();
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    DWORD style = GetStyle();
    DWORD next = (style & ~remove) | add;
    // FALSE when the style would not change, and no SetWindowPos is sent.
    if (style == next) return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(next));
    // Non-zero flags, such as SWP_FRAMECHANGED, make the new style take effect without moving,
    // resizing or activating the window.
    if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    DWORD style = GetExStyle();
    DWORD next = (style & ~remove) | add;
    if (style == next) return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(next));
    if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

CWnd* CWnd::GetTopLevelParent() const
{
    // Children go to their parents, owned windows (floating bars, popups)
    // to their owners, up to the window that has neither.
    HWND h = m_hWnd;
    // At most 256 steps, so a cycle of owners cannot make the walk endless.
    for (int depth = 0; h && depth < 256; ++depth) {
        const HWND next = (::GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) ? ::GetParent(h) : ::GetWindow(h, GW_OWNER);
        if (!next) break;
        h = next;
    }
    // The result may be a temporary object, valid only until the next idle time.
    return FromHandle(h);
}

CMenu* CWnd::GetMenu() const
{
    // A temporary or permanent menu object for the window's menu handle, or null when it has none.
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert));
}

BOOL CWnd::SetMenu(CMenu* menu)
{
    return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    // Sends to the direct children in Z order; with deep set it recurses into each child that has
    // children of its own.
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        ::SendMessageW(child, message, wParam, lParam);
        if (deep && ::GetTopWindow(child)) {
            // A stack CWnd is used only to borrow the recursion; its handle is cleared before it
            // goes out of scope, so its destructor leaves the child alone.
            CWnd tmp;
            tmp.m_hWnd = child;
            tmp.SendMessageToDescendants(message, wParam, lParam, deep);
            tmp.m_hWnd = nullptr;
        }
    }
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    return reinterpret_cast<HICON>(
        ::SendMessageW(m_hWnd, WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type)
{
    if (!caption) {
        CWinApp* app = AfxGetApp();
        caption = app && app->m_pszAppName ? app->m_pszAppName : L"";
    }
    return ::MessageBoxW(m_hWnd, text, caption, type);
}

// Default handlers: the message goes on to the original window procedure.
int CWnd::OnCreate(LPCREATESTRUCTW) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy()
{
    // Default processing runs first, while the object is still attached; cleanup follows.
    Default();
    CleanUpAfterNcDestroy();
}
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnSettingChange(UINT, LPCWSTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }

BOOL AfxRegisterClass(WNDCLASSW* wndClass)
{
    WNDCLASSW existing;
    // A class already registered under the same instance and name counts as success; its
    // attributes are not compared.
    if (::GetClassInfoW(wndClass->hInstance, wndClass->lpszClassName, &existing)) return TRUE;
    return ::RegisterClassW(wndClass) != 0;
}

LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    // The name lives in a per-thread static buffer, so the next call on the same thread overwrites
    // the returned string.
    static thread_local wchar_t name[96];
    HINSTANCE instance = AfxGetInstanceHandle();
    // The name encodes every attribute, so equal arguments reuse one class and different ones get
    // separate classes.
    _snwprintf(name, 95, L"Afx:%p:%x:%p:%p:%p", static_cast<void*>(instance), classStyle,
               static_cast<void*>(cursor), static_cast<void*>(background), static_cast<void*>(icon));
    name[95] = 0;
    WNDCLASSW wc = {};
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return AfxRegisterClass(&wc) ? name : nullptr;
}

namespace {
struct OwnedSearch {
    HWND owner;
    std::vector<HWND> owned;
};

BOOL CALLBACK CollectOwned(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<OwnedSearch*>(lParam);
    // Keeps only windows whose owner is exactly the given window, not windows owned by those
    // windows.
    if (::GetWindow(hWnd, GW_OWNER) == search->owner) search->owned.push_back(hWnd);
    return TRUE;
}
}  // namespace

std::vector<HWND> AfxGetOwnedWindows(HWND owner)
{
    OwnedSearch search{owner, {}};
    // Only the current thread's top-level windows are searched; a null owner gives an empty list.
    if (owner) ::EnumThreadWindows(::GetCurrentThreadId(), CollectOwned, reinterpret_cast<LPARAM>(&search));
    return search.owned;
}

HWND AfxGetParentOwner(HWND hWnd)
{
    if (!hWnd) return nullptr;
    // A child's parent, or a popup's owner; null for an unowned top-level window.
    if (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD) return ::GetParent(hWnd);
    return ::GetWindow(hWnd, GW_OWNER);
}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler)
{
    // One CCmdUI is reused for every child, with its id and window reset on each pass.
    CCmdUI state;
    CWnd temp;
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        // The borrowed CWnd lets the update code address the child; its handle is cleared after
        // the loop so its destructor leaves the child alone.
        temp.m_hWnd = child;
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
        state.m_pOther = &temp;
        // The child's own update handler, asked without any routing.
        CWnd* wnd = FromHandlePermanent(child);
        // The child's own update handler is asked first, through CCmdTarget::OnCmdMsg directly, so
        // the request is not routed to any other target.
        if (wnd && wnd->CCmdTarget::OnCmdMsg(0, MAKELONG(0xFFFF, WM_COMMAND + WM_REFLECT_BASE), &state, nullptr))
            continue;
        // Next, this window's own maps are searched for an update handler for the control's id.
        if (CCmdTarget::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr)) continue;
        // Only push buttons are disabled for want of a handler: check boxes,
        // radio buttons and other controls work on their own.
        BOOL disable = disableIfNoHandler;
        if (disable) {
            if (!(::SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) {
                disable = FALSE;
            } else {
                // The low four bits of a button's style give its type.
                UINT kind = static_cast<UINT>(::GetWindowLongPtrW(child, GWL_STYLE) & 0x0F);
                if (kind == BS_AUTOCHECKBOX || kind == BS_AUTO3STATE || kind == BS_GROUPBOX ||
                    kind == BS_AUTORADIOBUTTON)
                    disable = FALSE;
            }
        }
        // With no handler found, the button is enabled or disabled through target according to
        // disable.
        state.DoUpdate(target, disable);
    }
    temp.m_hWnd = nullptr;
}

namespace {

// The tooltip control of the thread's windows that enabled tooltips, and the
// one tool it holds.
struct ThreadToolTip : CNoTrackObject {
    // One tooltip per thread, rebuilt whenever a different window's messages arrive.
    CToolTipCtrl* tip = nullptr;
    HWND owner = nullptr;
    TOOLINFOW tool = {};
    // -1 means no tool is registered.
    INT_PTR hit = -1;
    ~ThreadToolTip() override { Destroy(); }
    void Destroy()
    {
        if (tip) {
            if (tip->m_hWnd) tip->DestroyWindow();
            delete tip;
        }
        tip = nullptr;
        owner = nullptr;
        hit = -1;
        // Resetting tool along with hit lets the next hit test register afresh.
        tool = TOOLINFOW();
    }
    void DropTool()
    {
        // The tool is deleted from the control only when one was registered.
        if (tip && tip->m_hWnd && hit != -1) ::SendMessageW(tip->m_hWnd, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        hit = -1;
        tool = TOOLINFOW();
    }
};
CThreadLocal<ThreadToolTip> t_toolTip;

bool IsToolTipMouseMessage(UINT message)
{
    return message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || message == WM_LBUTTONUP ||
           message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

}  // namespace

BOOL CWnd::EnableToolTips(BOOL enable)
{
    BOOL old = (m_nFlags & WF_TOOLTIPS) != 0;
    if (enable) {
        m_nFlags |= WF_TOOLTIPS;
    } else {
        m_nFlags &= ~static_cast<DWORD>(WF_TOOLTIPS);
        // The thread's tooltip is destroyed only if this window owns it.
        if (t_toolTip->owner == m_hWnd) t_toolTip->Destroy();
    }
    return old;
}

void CWnd::FilterToolTipMessage(MSG* msg)
{
    if (!m_hWnd || !(m_nFlags & WF_TOOLTIPS) || !msg) return;
    UINT message = msg->message;
    if ((message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_LBUTTONDOWN ||
        message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
        // A key press or button press hides a tip that is showing for this window.
        if (t_toolTip->tip && t_toolTip->owner == m_hWnd) t_toolTip->tip->Pop();
        return;
    }
    if (!IsToolTipMouseMessage(message)) return;
    // When another window owns the tooltip, it is destroyed and a new one is created for this
    // window.
    if (t_toolTip->owner != m_hWnd) {
        t_toolTip->Destroy();
        auto* tip = new CToolTipCtrl;
        // If creation fails, nothing is kept; the next mouse message tries again.
        if (!tip->Create(this, TTS_ALWAYSTIP)) {
            delete tip;
            return;
        }
        t_toolTip->tip = tip;
        t_toolTip->owner = m_hWnd;
    }
    CPoint point = msg->pt;
    // The hit test works in client coordinates.
    ScreenToClient(&point);
    TOOLINFOW info = {};
    info.cbSize = TTTOOLINFOW_V1_SIZE;
    INT_PTR hit = OnToolHitTest(point, &info);
    // Same hit value, window, id and rectangle means the registered tool still applies, so nothing
    // is re-registered. Two areas that share an id but differ in rectangle count as different
    // tools.
    bool same = hit != -1 && hit == t_toolTip->hit && info.hwnd == t_toolTip->tool.hwnd &&
                info.uId == t_toolTip->tool.uId && ::EqualRect(&info.rect, &t_toolTip->tool.rect);
    if (!same) {
        t_toolTip->DropTool();
        if (hit != -1) {
            // A hit test that leaves the window or text empty gets this window and text callback.
            if (!info.hwnd) info.hwnd = m_hWnd;
            if (!info.lpszText) info.lpszText = LPSTR_TEXTCALLBACKW;
            ::SendMessageW(t_toolTip->tip->m_hWnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
            t_toolTip->tool = info;
            // The saved copy drops the text pointer, because the hit test's buffer may be freed
            // below.
            t_toolTip->tool.lpszText = nullptr;
            t_toolTip->hit = hit;
            t_toolTip->tip->Activate(TRUE);
        }
    }
    // The tool's text was copied by the control; a heap copy made by the
    // hit test is freed here.
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(info.lpszText)) free(info.lpszText);
    // Mouse messages are passed to the tooltip only while a tool is registered.
    if (t_toolTip->hit != -1) t_toolTip->tip->RelayEvent(msg);
}
