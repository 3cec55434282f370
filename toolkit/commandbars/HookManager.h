// Objects that watch the messages of a window they did not create. The hook
// manager subclasses such a window once and asks its hook-able objects,
// most recently added first, about every message; command bars are hook-able
// so that they see the messages of the windows around them while they track.
#pragma once
#include "platform/mfc/Afx.h"

class CTKHookManagerHookAble {
public:
    // What OnHookMessage answers.
    enum { NotHandled = 0, Handled = 1, StopAsking = 2 };

    CTKHookManagerHookAble() : m_bAutoDestroy(FALSE) {}
    virtual ~CTKHookManagerHookAble() {}

    // NotHandled: ask the next one; Handled: `result` goes back to the
    // sender and the window procedure does not run; StopAsking: the window
    // procedure runs without asking the others.
    virtual int OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result)
    {
        (void)hWnd;
        (void)message;
        (void)wParam;
        (void)lParam;
        (void)result;
        return NotHandled;
    }

    BOOL m_bAutoDestroy;  // deleted by the window's hook when that goes away
};
