// The keys of a UI thread while command bars are navigated from the keyboard
// or key tips show: a thread keyboard hook passes every key-down to the hook
// clients (bars, key-tip windows, edit controls), newest first, and a window
// procedure hook closes the open popups when the program loses activation.
// Also the matching of typed characters to mnemonic letters.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/commandbars/HookManager.h"

class CTKKeyboardManager : public CNoTrackObject {
public:
    CTKKeyboardManager();
    ~CTKKeyboardManager() override;

    // This thread's keyboard manager (made on first use, gone with the thread);
    // null when `create` is FALSE and the thread has none.
    static CTKKeyboardManager* GetThreadInstance(BOOL create = TRUE);
    // Deletes this thread's manager (at exit).
    static void DestroyThreadInstance();
    // The keyboard managers alive in the process (leak checks).
    static LONG GetInstanceCount();

    // Adds a client (once); the hooks go in with the first.
    void HookKeyboard(CTKHookManagerHookAble* client);
    // Removes a client; the hooks go with the last.
    void UnhookKeyboard(CTKHookManagerHookAble* client);
    // Asks the clients, newest first, about a key message: 0 lets it pass,
    // 1 eats it. A client answering 2 lets it pass, any other non-zero
    // answer eats it; a key no client answers is eaten.
    LRESULT ProcessKeyboardHooks(UINT message, WPARAM wParam, LPARAM lParam = 0);
    BOOL IsKeyboardHooked() const { return m_hHookKeyboard != nullptr; }

    HHOOK m_hHookKeyboard;
    HHOOK m_hHookCallWndProc;
    CList<CTKHookManagerHookAble*, CTKHookManagerHookAble*> m_lstHookClients;

private:
    void RemoveHooks();
    static LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK CallWndProc(int code, WPARAM wParam, LPARAM lParam);
};

// Whether a typed character is the one of a virtual key: digits for the
// number pad, the key's own letter, or what any installed layout gives for
// the key with or without Shift.
BOOL CompareAccelKey(WCHAR ch, UINT key);
// The index of a caption's mnemonic marker: the first '&' not doubled, or -1.
int FindMnemonicIndex(LPCWSTR text);
