// Pointer input as a user gives it, through the system's input queue
// (SendInput), for tests that drive windows of this process or another.
//
// Under Wine two things can take a click apart:
// - Wine moves only its own pointer for SendInput, not the X server's. A
//   window that maps or unmaps under the X pointer afterwards (a dialog that
//   opens or closes) makes X report the X pointer's place, and Wine's
//   pointer jumps back there: the press that follows lands where the
//   pointer was before. Warping the X pointer first keeps the two in step.
// - Wine's X driver puts such moves into the program's queue when it reads
//   its X events, which may be between a press and a release sent apart: a
//   button released elsewhere does not click, and a tree takes a press and a
//   move for the start of a drag. A click's press and release go as one
//   input, so that nothing comes between them.
#pragma once
#include <windows.h>

#include <cstdlib>

#include "tests/common/WaitUntil.h"

namespace realinput {

// The pointer to a point of the screen, the X pointer first; waits until the
// system has taken it. `flags` may add buttons to the move.
inline void MovePointerTo(POINT p, DWORD flags = 0)
{
    SetCursorPos(p.x, p.y);
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = (p.x * 65535 + (w - 1) / 2) / (w - 1);
    input.mi.dy = (p.y * 65535 + (h - 1) / 2) / (h - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    SendInput(1, &input, sizeof input);
    WaitUntil([&] {
        POINT now;
        return GetCursorPos(&now) && std::abs(now.x - p.x) <= 1 && std::abs(now.y - p.y) <= 1;
    }, 2000);
}

// `count` clicks of the left button where the pointer is, all sent as one
// input (two come within the double-click time however slow the machine);
// waits until the system has taken the last release.
inline void Clicks(int count = 1)
{
    INPUT input[4] = {};
    if (count < 1 || count > 2) count = 1;
    for (int i = 0; i < 2 * count; ++i) {
        input[i].type = INPUT_MOUSE;
        input[i].mi.dwFlags = i % 2 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
    }
    SendInput(static_cast<UINT>(2 * count), input, sizeof input[0]);
    WaitUntil([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; }, 2000);
}

}  // namespace realinput
