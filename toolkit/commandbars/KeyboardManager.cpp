/*
 * Gives each UI thread one keyboard manager in thread-local storage and counts the live ones
 * across the process. HookKeyboard installs a keyboard hook and a window-procedure hook on the
 * calling thread and records the client; both hooks stay until the last client leaves.
 * KeyboardProc passes key presses to ProcessKeyboardHooks and eats the ones it reports, while
 * CallWndProc closes popups when the application is deactivated. The free functions match typed
 * characters to virtual keys and locate mnemonic markers in captions.
 */
#include "toolkit/commandbars/KeyboardManager.h"
#include "platform/mfc/ThreadLocal.h"
#include "toolkit/commandbars/MouseManager.h"

#include <vector>

namespace {
CThreadLocal<CTKKeyboardManager> g_keyboardManager;
LONG g_liveKeyboardManagers = 0;
}

CTKKeyboardManager::CTKKeyboardManager() : m_hHookKeyboard(nullptr), m_hHookCallWndProc(nullptr)
{
    ::InterlockedIncrement(&g_liveKeyboardManagers);
}

CTKKeyboardManager::~CTKKeyboardManager()
{
    RemoveHooks();
    ::InterlockedDecrement(&g_liveKeyboardManagers);
}

LONG CTKKeyboardManager::GetInstanceCount()
{
    return g_liveKeyboardManagers;
}

CTKKeyboardManager* CTKKeyboardManager::GetThreadInstance(BOOL create)
{
    return create ? g_keyboardManager.GetData() : g_keyboardManager.GetDataNA();
}

void CTKKeyboardManager::DestroyThreadInstance()
{
    g_keyboardManager.DeleteData();
}

void CTKKeyboardManager::RemoveHooks()
{
    if (m_hHookKeyboard) ::UnhookWindowsHookEx(m_hHookKeyboard);
    if (m_hHookCallWndProc) ::UnhookWindowsHookEx(m_hHookCallWndProc);
    // Handles are cleared so IsKeyboardHooked turns FALSE and a later HookKeyboard installs fresh
    // hooks.
    m_hHookKeyboard = nullptr;
    m_hHookCallWndProc = nullptr;
}

void CTKKeyboardManager::HookKeyboard(CTKHookManagerHookAble* client)
{
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    if (!m_hHookKeyboard)
        m_hHookKeyboard = ::SetWindowsHookExW(WH_KEYBOARD, &KeyboardProc, instance, ::GetCurrentThreadId());
    if (!m_hHookCallWndProc)
        m_hHookCallWndProc = ::SetWindowsHookExW(WH_CALLWNDPROC, &CallWndProc, instance, ::GetCurrentThreadId());
    if (client && !m_lstHookClients.Find(client)) m_lstHookClients.AddTail(client);
}

void CTKKeyboardManager::UnhookKeyboard(CTKHookManagerHookAble* client)
{
    if (POSITION pos = m_lstHookClients.Find(client)) m_lstHookClients.RemoveAt(pos);
    // Removing a client that is not in the list still drops the hooks when the list is empty.
    if (m_lstHookClients.IsEmpty()) RemoveHooks();
}

LRESULT CTKKeyboardManager::ProcessKeyboardHooks(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A client may unhook itself, or others, while asked.
    std::vector<CTKHookManagerHookAble*> clients;
    // A snapshot taken tail to head; clients that have left the list by the time their turn comes
    // are skipped.
    for (POSITION pos = m_lstHookClients.GetTailPosition(); pos;) clients.push_back(m_lstHookClients.GetPrev(pos));
    for (CTKHookManagerHookAble* client : clients) {
        if (!m_lstHookClients.Find(client)) continue;
        // Each client gets its own copies of wParam and lParam, so one client's changes never
        // reach the next.
        WPARAM w = wParam;
        LPARAM l = lParam;
        LRESULT result = 0;
        int answer = client->OnHookMessage(nullptr, message, w, l, result);
        if (answer == CTKHookManagerHookAble::StopAsking) return 0;
        if (answer != 0) return 1;
    }
    return 1;
}

LRESULT CALLBACK CTKKeyboardManager::KeyboardProc(int code, WPARAM wParam, LPARAM lParam)
{
    CTKKeyboardManager* self = g_keyboardManager.GetDataNA();
    // Bit 31 of lParam is the transition state, clear for a press, so key releases never reach the
    // clients.
    bool keyDown = (lParam & 0x80000000) == 0;
    if (self && code == HC_ACTION && !self->m_lstHookClients.IsEmpty() && keyDown) {
        if (lParam & 0x20000000) {  // with Alt
            CTKMouseManager* mouse = CTKMouseManager::GetThreadInstance();
            // Alt itself is handled here only while the mouse manager is unlocked; under a lock it
            // goes to the clients like any other key.
            if (wParam == VK_MENU && mouse->m_nLock <= 0) {
                // Holding Alt closes the popups once; its repeats go on.
                if (!(lParam & 0x40000000)) {
                    mouse->SendTrackLostRecurse();
                    // The first Alt press is eaten; its repeats, with bit 30 set, go to the next
                    // hook without the clients being asked.
                    return 1;
                }
            } else if (self->ProcessKeyboardHooks(WM_KEYDOWN, wParam, lParam)) {
                return 1;
            }
        } else if (self->ProcessKeyboardHooks(WM_KEYDOWN, wParam, lParam)) {
            return 1;
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CTKKeyboardManager::CallWndProc(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // WM_ACTIVATEAPP with wParam 0 means the application is losing activation; the message itself
    // is always passed on.
    if (code == HC_ACTION && message && message->message == WM_ACTIVATEAPP && message->wParam == 0)
        CTKMouseManager::GetThreadInstance()->SendTrackLostRecurse();
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CompareAccelKey(WCHAR ch, UINT key)
{
    // Example: VK_NUMPAD7 matches only '7'.
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return ch == static_cast<WCHAR>(L'0' + (key - VK_NUMPAD0));
    if (::MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) == 0) return FALSE;
    WCHAR upper[2] = {ch, 0};
    ::CharUpperW(upper);
    // Virtual-key codes of letters and digits equal their upper-case characters, so 'a' matches
    // the A key here.
    if (ch == key || upper[0] == key) return TRUE;

    BYTE state[256] = {};
    if (!::GetKeyboardState(state)) return FALSE;
    int count = ::GetKeyboardLayoutList(0, nullptr);
    if (count <= 0) return FALSE;
    std::vector<HKL> layouts(count);
    count = ::GetKeyboardLayoutList(count, layouts.data());
    BYTE savedShift = state[VK_SHIFT];
    for (int i = 0; i < count; ++i) {
        UINT scan = ::MapVirtualKeyExW(key, MAPVK_VK_TO_VSC, layouts[i]);
        for (int shift = 0; shift < 2; ++shift) {
            // 0x81 sets Shift's down bit for the second try; the saved state is restored before
            // returning and after each layout.
            state[VK_SHIFT] = shift ? 0x81 : savedShift;
            WCHAR produced[4] = {};
            int n = ::ToUnicodeEx(key, scan, state, produced, 4, 0, layouts[i]);
            // Dead keys and keys giving several characters are skipped.
            if (n != 1) continue;
            WCHAR producedUpper[2] = {produced[0], 0};
            ::CharUpperW(producedUpper);
            if (produced[0] == ch || producedUpper[0] == upper[0]) {
                state[VK_SHIFT] = savedShift;
                return TRUE;
            }
        }
        state[VK_SHIFT] = savedShift;
    }
    return FALSE;
}

int FindMnemonicIndex(LPCWSTR text)
{
    if (!text) return -1;
    for (int i = 0; text[i]; ++i) {
        if (text[i] != L'&') continue;
        if (text[i + 1] == L'&') {
            ++i;  // "&&" is a plain ampersand
            continue;
        }
        // Example: in "Save && &Close" the doubled pair is skipped and 8, the index of the '&'
        // before 'C', is returned; a lone trailing '&' is returned as well.
        return i;
    }
    return -1;
}
