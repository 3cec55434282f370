/*
 * Attaches the shell's auto-completion to command-bar edit windows and uses a thread message hook
 * to watch for the shell's suggestion drop-down while one object owns the watch. When the hook
 * finds the drop-down, SetDropDown stores it and registers it as a trusted window with the
 * thread's mouse manager. HandleKey then forwards navigation keys to the drop-down's list. The
 * rich-edit library is loaded lazily into one function-local record, which the test hook can
 * reload through a replaceable loader, and ReadEditText picks how to read text from that record.
 */
#include "toolkit/commandbars/EditWindowServices.h"
#include "toolkit/commandbars/KeyboardManager.h"
#include "toolkit/commandbars/MouseManager.h"

#include <richedit.h>

namespace {

HMODULE LoadWithSystem(LPCSTR name)
{
    return ::LoadLibraryA(name);
}

// Every library load here goes through g_loader, so replacing it affects both the rich-edit load
// and the shlwapi load in Init.
TKEditLibraryLoader g_loader = &LoadWithSystem;

// The watch of the shell's drop-down: one hook for the thread that has the
// focused edit window, and the object it serves.
HHOOK g_watchHook = nullptr;
CTKControlComboBoxAutoCompleteWnd* g_watchOwner = nullptr;

// Tries the 2.0 library first and falls back to the older one. The fallback sets the class name
// and flag even when that load also fails, so a null m_hModule with RICHEDIT and FALSE means no
// library.
RichEditLibrary LoadRichEditLibrary()
{
    RichEditLibrary library;
    library.m_hModule = g_loader("RICHED20.DLL");
    if (library.m_hModule) {
        library.m_strClassName = L"RichEdit20W";
        library.m_bRichEdit20 = TRUE;
    } else {
        library.m_hModule = g_loader("RICHED32.DLL");
        library.m_strClassName = L"RICHEDIT";
        library.m_bRichEdit20 = FALSE;
    }
    return library;
}

RichEditLibrary& RichEditRecord()
{
    // A function-local static, loaded on first use. Returning a reference lets
    // SetEditLibraryLoaderForTesting overwrite the same record in place.
    static RichEditLibrary library = LoadRichEditLibrary();
    return library;
}

}  // namespace

// ---------------------------------------------------------------------------
// Auto-completion

CTKControlComboBoxAutoCompleteWnd::CTKControlComboBoxAutoCompleteWnd() : m_hwndDropDown(nullptr), m_hwndEdit(nullptr)
{
}

CTKControlComboBoxAutoCompleteWnd::~CTKControlComboBoxAutoCompleteWnd()
{
    // Releases the hook if this object owns it and leaves the keyboard manager's clients.
    EnableWatch(FALSE);
    SetDropDown(nullptr);
}

int CTKControlComboBoxAutoCompleteWnd::OnHookMessage(HWND, UINT message, WPARAM&, LPARAM&, LRESULT&)
{
    // StopAsking applies only to the wheel, and only while a drop-down is remembered.
    return message == WM_MOUSEWHEEL && m_hwndDropDown ? StopAsking : NotHandled;
}

HRESULT CTKControlComboBoxAutoCompleteWnd::Init(HWND editWindow, DWORD flags)
{
    // Stored before any failure return, so the watch hook can still post to the edit window even
    // if auto-completion failed.
    m_hwndEdit = editWindow;
    // shlwapi is loaded for this call only and freed once SHAutoComplete has returned. A missing
    // export yields E_FAIL just as a failed load does.
    HMODULE shell = g_loader("shlwapi.dll");
    if (!shell) return E_FAIL;
    using AutoCompleteFn = HRESULT(WINAPI*)(HWND, DWORD);
    auto autoComplete = reinterpret_cast<AutoCompleteFn>(
        reinterpret_cast<void*>(::GetProcAddress(shell, "SHAutoComplete")));
    HRESULT result = autoComplete ? autoComplete(editWindow, flags) : E_FAIL;
    ::FreeLibrary(shell);
    return result;
}

void CTKControlComboBoxAutoCompleteWnd::EnableWatch(BOOL on)
{
    // The flag is passed to the manager lookup. On the off path a null result is tolerated.
    CTKKeyboardManager* keys = CTKKeyboardManager::GetThreadInstance(on);
    if (on) {
        // A box that gets the focus before the previous one let go of the
        // watch takes it over: there is one watch, for the focused box.
        if (g_watchOwner && g_watchOwner != this) g_watchOwner->EnableWatch(FALSE);
        // If a hook still exists at this point, this object already owns it, so neither the hook
        // nor the keyboard registration is installed twice.
        if (!g_watchHook) {
            // WH_CALLWNDPROC on the current thread, so WatchProc sees only messages sent to
            // windows of this thread.
            g_watchHook = ::SetWindowsHookExW(WH_CALLWNDPROC, &WatchProc, ::GetModuleHandleW(nullptr),
                                              ::GetCurrentThreadId());
            // On failure nothing is registered and g_watchOwner keeps its value.
            if (!g_watchHook) return;
            keys->HookKeyboard(this);
            g_watchOwner = this;
        }
        return;
    }
    // Only the owner removes the hook. An object that never held the watch still leaves the
    // keyboard manager and forgets its drop-down below.
    if (g_watchHook && g_watchOwner == this) {
        ::UnhookWindowsHookEx(g_watchHook);
        g_watchHook = nullptr;
        g_watchOwner = nullptr;
    }
    // Out of the keyboard manager's clients in every case.
    if (keys) keys->UnhookKeyboard(this);
    SetDropDown(nullptr);
}

CTKControlComboBoxAutoCompleteWnd* CTKControlComboBoxAutoCompleteWnd::GetWatchOwner()
{
    return g_watchHook ? g_watchOwner : nullptr;
}

LRESULT CALLBACK CTKControlComboBoxAutoCompleteWnd::WatchProc(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // Being a static callback, the hook serves the global owner. With no owner, every message
    // passes through untouched.
    CTKControlComboBoxAutoCompleteWnd* owner = g_watchOwner;
    if (code == HC_ACTION && owner && message && message->message == WM_WINDOWPOSCHANGED && message->lParam) {
        const WINDOWPOS* position = reinterpret_cast<const WINDOWPOS*>(message->lParam);
        // With a drop-down remembered, only its hiding matters. Without one, any window of the
        // thread that is being shown is checked by class name.
        if (owner->m_hwndDropDown) {
            if (message->hwnd == owner->m_hwndDropDown && (position->flags & SWP_HIDEWINDOW))
                owner->SetDropDown(nullptr);
        } else if (position->flags & SWP_SHOWWINDOW) {
            WCHAR className[64] = {};
            ::GetClassNameW(message->hwnd, className, 64);
            if (lstrcmpW(className, L"Auto-Suggest Dropdown") == 0) {
                // Posted rather than sent, so the edit window handles it later from its queue
                // instead of inside the hook.
                owner->SetDropDown(message->hwnd);
                ::PostMessageW(owner->m_hwndEdit, TKWM_AUTOCOMPLETEDROPDOWN, 0, 0);
            }
        }
    }
    // Chained on every path, so other hooks still see each message.
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CTKControlComboBoxAutoCompleteWnd::HandleKey(UINT key, LPARAM keyData)
{
    if (key != VK_PRIOR && key != VK_NEXT && key != VK_UP && key != VK_DOWN) return FALSE;
    // Bit 29 of the key data is the context code, which is set when Alt is down. Such keys are
    // left alone, as are all keys when no drop-down is remembered.
    if ((keyData & 0x20000000) || !m_hwndDropDown) return FALSE;
    // The list is taken as the next sibling of the drop-down's first child. If either GetWindow
    // call fails, list ends up null.
    HWND list = ::GetWindow(::GetWindow(m_hwndDropDown, GW_CHILD), GW_HWNDNEXT);
    if (!list) return FALSE;
    // The message is addressed to the list, so IsDialogMessageW on the drop-down routes it there.
    // Its answer becomes HandleKey's result.
    MSG msg = {list, WM_KEYDOWN, key, keyData, 0, {0, 0}};
    return ::IsDialogMessageW(m_hwndDropDown, &msg);
}

void CTKControlComboBoxAutoCompleteWnd::HideDropDown()
{
    if (m_hwndDropDown) ::ShowWindow(m_hwndDropDown, SW_HIDE);
}

void CTKControlComboBoxAutoCompleteWnd::SetDropDown(HWND dropDown)
{
    if (dropDown == m_hwndDropDown) return;
    // The lookup is asked to create only when a drop-down is being set. With no manager, the
    // handle is still stored, just without being trusted.
    if (CTKMouseManager* mouse = CTKMouseManager::GetThreadInstance(dropDown != nullptr)) {
        if (m_hwndDropDown) mouse->RemoveTrustedWindow(m_hwndDropDown);
        if (dropDown) mouse->AddTrustedWindow(dropDown);
    }
    m_hwndDropDown = dropDown;
}

// ---------------------------------------------------------------------------
// Rich edit

const RichEditLibrary& GetRichEditLibrary()
{
    return RichEditRecord();
}

void SetEditLibraryLoaderForTesting(TKEditLibraryLoader loader)
{
    // The record is reloaded at once, so a loader that fails leaves a null module, the RICHEDIT
    // class and the 2.0 flag off.
    g_loader = loader ? loader : &LoadWithSystem;
    RichEditRecord() = LoadRichEditLibrary();
}

void ReadEditText(HWND hWnd, CString& text)
{
    text.Empty();
    // Without the 2.0 flag, including when no library loaded at all, plain window text is read.
    if (!GetRichEditLibrary().m_bRichEdit20) {
        const int length = ::GetWindowTextLengthW(hWnd);
        if (length <= 0) return;
        ::GetWindowTextW(hWnd, text.GetBuffer(length + 1), length + 1);
        text.ReleaseBuffer();
        return;
    }
    // Code page 1200 is UTF-16. The answer is a count of characters.
    GETTEXTLENGTHEX lengthRequest = {GTL_DEFAULT, 1200};
    const LRESULT length = ::SendMessageW(hWnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthRequest), 0);
    if (length <= 0) return;
    GETTEXTEX request = {};
    // Size in bytes for the characters plus a terminator; for example, 10 characters give cb 22.
    request.cb = static_cast<DWORD>(2 * length + 2);
    request.flags = GT_DEFAULT;
    request.codepage = 1200;
    LPWSTR buffer = text.GetBuffer(static_cast<int>(length) + 1);
    // Pre-terminated so that a failed EM_GETTEXTEX leaves an empty string for ReleaseBuffer, which
    // measures up to the first NUL.
    buffer[0] = 0;
    ::SendMessageW(hWnd, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request), reinterpret_cast<LPARAM>(buffer));
    text.ReleaseBuffer();
}
