/*
 * Keeps one sink per subclassed window in a map and routes the window's messages through
 * HookWndProc: the sink asks its hook-able objects, newest first, and either returns an object's
 * result or calls the procedure it replaced. Each sink records that replaced procedure both in
 * itself and in a window property, so a hook left in a window's chain after its sink or the
 * manager is gone still forwards messages. Removal first asks a subclasser above the hook to take
 * over through WM_HOOKMANAGER_SINKREMOVED; failing that, a sink with another procedure above it
 * stays as a pass-through. Sinks are freed only after the outermost message dispatched through
 * them returns.
 */
#include "toolkit/commandbars/HookManager.h"

#include <vector>

namespace {

// The procedure a hook replaced is kept on the window as well: a hook left
// under another party's subclassing when the manager goes at exit still
// passes the window's messages on.
const wchar_t kReplacedProcProperty[] = L"TKHookManagerReplacedProc";
// Set once the function-local static manager has been destroyed, so HookWndProc stops calling
// GetInstance and forwards through the window property instead.
bool g_managerGone = false;

void SetReplacedProc(HWND hWnd, WNDPROC proc)
{
    ::SetPropW(hWnd, kReplacedProcProperty, reinterpret_cast<HANDLE>(proc));
}

// Reads with the same A or W variant that SetWndProc writes with, chosen from the window's
// character set recorded in the sink.
WNDPROC GetWndProc(HWND hWnd, BOOL unicode)
{
    LONG_PTR proc = unicode ? ::GetWindowLongPtrW(hWnd, GWLP_WNDPROC) : ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
    return reinterpret_cast<WNDPROC>(proc);
}

void SetWndProc(HWND hWnd, BOOL unicode, WNDPROC proc)
{
    LONG_PTR value = reinterpret_cast<LONG_PTR>(proc);
    if (unicode) ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, value);
    else ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, value);
}

}  // namespace

CTKHookManager::CHookSink::CHookSink(HWND hWnd)
    : m_pOldWndProc(nullptr), m_hWnd(hWnd), m_bUnicode(::IsWindowUnicode(hWnd)), m_bWindowDestroyed(FALSE),
      m_nDispatchDepth(0), m_bDeletePending(FALSE)
{
    m_pOldWndProc = GetWndProc(hWnd, m_bUnicode);
    // The property is written before HookWndProc is installed, so the pass-through path of
    // HookWndProc already finds the predecessor while the sink is not yet in the map.
    SetReplacedProc(hWnd, m_pOldWndProc);
    SetWndProc(hWnd, m_bUnicode, &CTKHookManager::HookWndProc);
}

CTKHookManager::CHookSink::~CHookSink()
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CTKHookManagerHookAble* hookable = GetAt(i);
        if (hookable && hookable->m_bAutoDestroy) delete hookable;
    }
}

INT_PTR CTKHookManager::CHookSink::Find(CTKHookManagerHookAble* hookable) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i) == hookable) return i;
    return -1;
}

BOOL CTKHookManager::CHookSink::OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam,
                                              LRESULT& result)
{
    // The subclasser under this hook leaves: its predecessor becomes ours.
    if (message == WM_HOOKMANAGER_SINKREMOVED && wParam == reinterpret_cast<WPARAM>(m_pOldWndProc)) {
        // lParam is the procedure the leaving subclasser had replaced; the property is updated
        // too, and the non-zero result tells the leaver it may go.
        m_pOldWndProc = reinterpret_cast<WNDPROC>(lParam);
        SetReplacedProc(hWnd, m_pOldWndProc);
        result = 1;
        return TRUE;
    }
    // Objects may remove themselves (or others) while they are asked.
    for (INT_PTR i = GetSize() - 1; i >= 0; --i) {
        // Example: with three objects, the one at index 2 removes itself and index 1; the size
        // drops to 1, so index 1 is skipped and index 0 is asked next.
        if (i >= GetSize()) continue;
        int answer = GetAt(i)->OnHookMessage(hWnd, message, wParam, lParam, result);
        // Any answer other than Handled or StopAsking counts as NotHandled and the next object is
        // asked.
        if (answer == CTKHookManagerHookAble::Handled) return TRUE;
        if (answer == CTKHookManagerHookAble::StopAsking) return FALSE;
    }
    return FALSE;
}

BOOL CTKHookManager::CHookSink::Unhook()
{
    if (!::IsWindow(m_hWnd)) return TRUE;
    // m_bWindowDestroyed suppresses the message: during WM_NCDESTROY, or for a window of another
    // thread at teardown, the hook restores its predecessor only if it is still on top.
    if (!m_bWindowDestroyed &&
        ::SendMessageW(m_hWnd, WM_HOOKMANAGER_SINKREMOVED, reinterpret_cast<WPARAM>(&CTKHookManager::HookWndProc),
                       reinterpret_cast<LPARAM>(m_pOldWndProc)) != 0) {
        ::RemovePropW(m_hWnd, kReplacedProcProperty);
        return TRUE;
    }
    // Putting our predecessor back while another procedure sits over ours
    // would cut that one out of the chain.
    if (GetWndProc(m_hWnd, m_bUnicode) != &CTKHookManager::HookWndProc) return m_bWindowDestroyed;
    SetWndProc(m_hWnd, m_bUnicode, m_pOldWndProc);
    ::RemovePropW(m_hWnd, kReplacedProcProperty);
    return TRUE;
}

CTKHookManager::CTKHookManager()
{
    m_mapSinks.InitHashTable(17);
}

CTKHookManager::~CTKHookManager()
{
    RemoveAll();
    g_managerGone = true;
    TraceTeardown("hook manager");
}

CTKHookManager* CTKHookManager::GetInstance()
{
    // Made on first use and destroyed at process exit, after which g_managerGone stays set.
    static CTKHookManager instance;
    return &instance;
}

CTKHookManager::CHookSink* CTKHookManager::Lookup(HWND hWnd) const
{
    CHookSink* sink = nullptr;
    return m_mapSinks.Lookup(hWnd, sink) ? sink : nullptr;
}

void CTKHookManager::DeleteSink(CHookSink* sink)
{
    // The key goes first so HookWndProc no longer finds the sink; a sink still dispatching is only
    // flagged, and HookWndProc frees it when its outermost dispatch returns.
    m_mapSinks.RemoveKey(sink->m_hWnd);
    if (sink->m_nDispatchDepth > 0) sink->m_bDeletePending = TRUE;
    else delete sink;
}

void CTKHookManager::DropDeadSinks()
{
    std::vector<CHookSink*> dead;
    POSITION pos = m_mapSinks.GetStartPosition();
    while (pos) {
        HWND hWnd = nullptr;
        CHookSink* sink = nullptr;
        m_mapSinks.GetNextAssoc(pos, hWnd, sink);
        if (!::IsWindow(hWnd)) dead.push_back(sink);
    }
    for (CHookSink* sink : dead) {
        sink->m_bWindowDestroyed = TRUE;
        DeleteSink(sink);
    }
}

void CTKHookManager::SetHook(HWND hWnd, CTKHookManagerHookAble* hookable)
{
    if (!hWnd || !hookable || !::IsWindow(hWnd)) return;
    // Done before the lookup so a new window that got a recycled handle is subclassed afresh
    // instead of joining a stale sink.
    DropDeadSinks();
    CHookSink* sink = Lookup(hWnd);
    if (!sink) {
        sink = new CHookSink(hWnd);
        m_mapSinks.SetAt(hWnd, sink);
    }
    // Adding an object twice is ignored; a new object goes to the end of the array and is
    // therefore asked first.
    if (sink->Find(hookable) < 0) sink->Add(hookable);
}

void CTKHookManager::RemoveHook(HWND hWnd, CTKHookManagerHookAble* hookable)
{
    CHookSink* sink = Lookup(hWnd);
    if (!sink) return;
    INT_PTR index = sink->Find(hookable);
    if (index < 0) return;
    sink->RemoveAt(index);
    if (hookable->m_bAutoDestroy) delete hookable;
    // A sink that cannot unhook stays, empty, passing messages on.
    if (sink->GetSize() == 0 && sink->Unhook()) DeleteSink(sink);
}

void CTKHookManager::RemoveHookAll(CTKHookManagerHookAble* hookable)
{
    // Windows are gathered first because RemoveHook may delete sinks and so change the map being
    // walked.
    std::vector<HWND> windows;
    POSITION pos = m_mapSinks.GetStartPosition();
    while (pos) {
        HWND hWnd = nullptr;
        CHookSink* sink = nullptr;
        m_mapSinks.GetNextAssoc(pos, hWnd, sink);
        if (sink->Find(hookable) >= 0) windows.push_back(hWnd);
    }
    for (HWND hWnd : windows) RemoveHook(hWnd, hookable);
}

void CTKHookManager::RemoveSink(HWND hWnd, BOOL destroyed)
{
    CHookSink* sink = Lookup(hWnd);
    if (!sink) return;
    if (destroyed) sink->m_bWindowDestroyed = TRUE;
    // A destroyed window's sink is deleted even when Unhook fails, since WM_NCDESTROY is the
    // window's last message.
    if (sink->Unhook() || destroyed) {
        DeleteSink(sink);
    } else {
        // Keep it as a pass-through; its objects go now.
        for (INT_PTR i = 0; i < sink->GetSize(); ++i)
            if (sink->GetAt(i)->m_bAutoDestroy) delete sink->GetAt(i);
        sink->RemoveAll();
    }
}

void CTKHookManager::RemoveAll()
{
    std::vector<CHookSink*> sinks;
    POSITION pos = m_mapSinks.GetStartPosition();
    while (pos) {
        HWND hWnd = nullptr;
        CHookSink* sink = nullptr;
        m_mapSinks.GetNextAssoc(pos, hWnd, sink);
        sinks.push_back(sink);
    }
    for (CHookSink* sink : sinks) {
        // Windows of other threads are not ours to message now.
        if (!::IsWindow(sink->m_hWnd) || ::GetWindowThreadProcessId(sink->m_hWnd, nullptr) != ::GetCurrentThreadId())
            sink->m_bWindowDestroyed = TRUE;
        // Unhook's answer is ignored: every sink leaves the map, and a hook that stays in a
        // window's chain falls back to the window property in HookWndProc.
        sink->Unhook();
        DeleteSink(sink);
    }
    m_mapSinks.RemoveAll();
}

LRESULT CALLBACK CTKHookManager::HookWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // MFC code inside the handlers sees this message as the current one.
    AfxCurrentMessageScope current(hWnd, message, wParam, lParam);
    CTKHookManager* manager = g_managerGone ? nullptr : GetInstance();
    CHookSink* sink = manager ? manager->Lookup(hWnd) : nullptr;
    if (!sink) {
        // A hook that could not leave: it only passes messages on.
        WNDPROC replaced = reinterpret_cast<WNDPROC>(::GetPropW(hWnd, kReplacedProcProperty));
        // Without a recorded predecessor there is nothing to forward to, so the default procedure
        // answers.
        if (!replaced) return ::DefWindowProcW(hWnd, message, wParam, lParam);
        // The pass-through answers the removal message like a live sink, so a subclasser below it
        // can still leave.
        if (message == WM_HOOKMANAGER_SINKREMOVED && wParam == reinterpret_cast<WPARAM>(replaced)) {
            SetReplacedProc(hWnd, reinterpret_cast<WNDPROC>(lParam));
            return 1;
        }
        if (message == WM_NCDESTROY) ::RemovePropW(hWnd, kReplacedProcProperty);
        return ::CallWindowProcW(replaced, hWnd, message, wParam, lParam);
    }
    // Read before RemoveSink, which may free the sink; WM_NCDESTROY still reaches the predecessor
    // afterwards.
    WNDPROC previous = sink->m_pOldWndProc;
    if (message == WM_NCDESTROY) {
        manager->RemoveSink(hWnd, TRUE);
        ::RemovePropW(hWnd, kReplacedProcProperty);
        return ::CallWindowProcW(previous, hWnd, message, wParam, lParam);
    }
    LRESULT result = 0;
    // The depth keeps DeleteSink from freeing the sink while its objects are asked; nested
    // messages raise it further.
    ++sink->m_nDispatchDepth;
    BOOL handled = sink->OnHookMessage(hWnd, message, wParam, lParam, result);
    --sink->m_nDispatchDepth;
    // Read again because a removal message handled during dispatch may have replaced the
    // predecessor, and read before a pending delete frees the sink.
    previous = sink->m_pOldWndProc;
    if (sink->m_bDeletePending && sink->m_nDispatchDepth == 0) delete sink;
    if (handled) return result;
    return ::CallWindowProcW(previous, hWnd, message, wParam, lParam);
}
