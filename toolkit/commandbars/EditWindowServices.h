// What the edit windows of edit and combo boxes in command bars stand on:
// - the shell's auto-completion (file-system and URL suggestions) attached to
//   an edit window, with a watch for the shell's suggestion drop-down while
//   the edit window has the focus: clicks into the drop-down do not close the
//   command bars, and the arrow and page keys reach it while a bar holds the
//   keyboard;
// - the rich-edit library, loaded once for the process, which tells the edit
//   windows their window class; without it they are plain edit windows;
// - reading an edit window's text (rich edit 2.0 through EM_GETTEXTEX).
//
// The libraries are loaded through a loader that tests can replace with one
// that fails.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/commandbars/HookManager.h"

// Posted to the served edit window when the shell's drop-down appears.
const UINT TKWM_AUTOCOMPLETEDROPDOWN = WM_USER + 9330;

class CTKControlComboBoxAutoCompleteWnd : public CTKHookManagerHookAble {
public:
    CTKControlComboBoxAutoCompleteWnd();
    // Stops the watch and forgets the drop-down.
    ~CTKControlComboBoxAutoCompleteWnd() override;

    // WM_MOUSEWHEEL while the drop-down shows lets the wheel through
    // (StopAsking); nothing else is handled.
    int OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result) override;

    // Attaches the shell's auto-completion with the flags to the edit
    // window: its answer, E_FAIL when shlwapi or its entry point is missing.
    HRESULT Init(HWND editWindow, DWORD flags);
    // On while the edit window has the focus: the thread's watch hook and a
    // place among the keyboard manager's clients. Only one object watches at
    // a time; one that turns on takes the watch over. Off forgets the
    // drop-down in every case.
    void EnableWatch(BOOL on);
    // Up, Down, Page Up and Page Down (Alt up) go to the shown drop-down's
    // list through the dialog manager; TRUE when it took the key.
    BOOL HandleKey(UINT key, LPARAM keyData);
    // Hides the drop-down when one shows.
    void HideDropDown();
    // The remembered drop-down becomes a trusted window of the thread's
    // mouse manager; the one forgotten stops being one.
    void SetDropDown(HWND dropDown);

    HWND GetDropDown() const { return m_hwndDropDown; }
    HWND GetEditWindow() const { return m_hwndEdit; }

    // The object that owns the watch hook now (null when none is installed).
    static CTKControlComboBoxAutoCompleteWnd* GetWatchOwner();

private:
    static LRESULT CALLBACK WatchProc(int code, WPARAM wParam, LPARAM lParam);

    HWND m_hwndDropDown;
    HWND m_hwndEdit;
};

// The process's rich-edit library: loaded on the first GetRichEditLibrary
// and never unloaded.
struct RichEditLibrary {
    HMODULE m_hModule;      // null when none could be loaded
    CString m_strClassName;  // the window class of the edit windows
    BOOL m_bRichEdit20;      // the rich edit 2.0 messages apply
};
const RichEditLibrary& GetRichEditLibrary();

// The text of an edit window (rich edit 2.0: EM_GETTEXTEX in UTF-16, cut at
// the first NUL).
void ReadEditText(HWND hWnd, CString& text);

// The loader of the edit windows' libraries (LoadLibraryA unless replaced).
using TKEditLibraryLoader = HMODULE (*)(LPCSTR name);
// Replaces the loader (null: the system's) and loads the rich-edit library
// again through it; for tests.
void SetEditLibraryLoaderForTesting(TKEditLibraryLoader loader);
