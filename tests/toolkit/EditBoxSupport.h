// What the edit-box and combo-box tests share: waiting through idle passes
// for a state, and the text of an edit window.
#pragma once
#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/EditWindowServices.h"

#include <string>

namespace commandbartest {

template <class Condition>
bool PumpIdleUntil(Condition condition, DWORD ms = 3000)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start >= ms) return false;
        PumpIdle(10);
    }
    return true;
}

inline std::wstring WindowText(HWND hWnd)
{
    CString text;
    ReadEditText(hWnd, text);
    return static_cast<LPCWSTR>(text);
}

}  // namespace commandbartest
