// Pointer input as a user gives it, through the system's input queue
// (SendInput), for tests that drive windows of this process or another.
//
// Under Wine two things can take a click apart:
// - Wine moves only its own pointer for SendInput, not the X server's. A
//   window that maps or unmaps under the X pointer afterwards (a dialog that
//   opens or closes) makes X report the X pointer's place, and Wine's
//   pointer jumps back there. Warping the X pointer first keeps the two in
//   step.
// - Even so, the thread that owns a window reads its X events only when its
//   queue runs empty, and it turns every pointer event it reads into a move
//   of Wine's pointer. An event about an older place (the warp before, or a
//   dialog closed under the pointer) that it reads late moves the pointer
//   back there, at any moment: after the test's own move was taken, or
//   between a press and its release. Wine drops such old events only on the
//   thread that warped, and the test's input comes from another thread or
//   another program. Shown with a probe (a helper thread clicking a
//   dialog's buttons while boxes and dialogs open and close over it): a
//   press that went to the disabled window under the older place and never
//   reached the new dialog, and a release taken outside the button after
//   such a move, both with the pointer back where it should be a moment
//   later. So every press and release here carries the place where the
//   test put the pointer (the move and the button in one input, at one
//   place), and a click's press and release go as one input, so that
//   nothing comes between them on the test's side.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "tests/common/WaitUntil.h"

namespace realinput {

// Where the test last moved the pointer, as a point of the screen.
inline std::atomic<uint64_t>& AimStore()
{
    static std::atomic<uint64_t> aim{~uint64_t{0}};
    return aim;
}
inline void SetAim(POINT p)
{
    AimStore() = (uint64_t{static_cast<uint32_t>(p.x)} << 32) | static_cast<uint32_t>(p.y);
}
// Whether the test has moved the pointer; `p` takes the place.
inline bool Aim(POINT& p)
{
    const uint64_t aim = AimStore();
    if (aim == ~uint64_t{0}) return false;
    p.x = static_cast<int32_t>(aim >> 32);
    p.y = static_cast<int32_t>(aim & 0xFFFFFFFFu);
    return true;
}

// A mouse input with `flags` (buttons, or none); at the point of the screen
// when there is one: a move there in the same input.
inline INPUT MouseInput(DWORD flags, const POINT* at)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (at) {
        const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        input.mi.dx = (at->x * 65535 + (w - 1) / 2) / (w - 1);
        input.mi.dy = (at->y * 65535 + (h - 1) / 2) / (h - 1);
        input.mi.dwFlags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    return input;
}

// The pointer to a point of the screen, the X pointer first; `flags` may
// add buttons to the move. Does not wait.
inline void SendMove(POINT p, DWORD flags = 0)
{
    SetCursorPos(p.x, p.y);
    SetAim(p);
    INPUT input = MouseInput(flags, &p);
    SendInput(1, &input, sizeof input);
}

// The pointer to a point of the screen; waits until the system has taken it.
inline void MovePointerTo(POINT p, DWORD flags = 0)
{
    SendMove(p, flags);
    WaitUntil([&] {
        POINT now;
        return GetCursorPos(&now) && std::abs(now.x - p.x) <= 1 && std::abs(now.y - p.y) <= 1;
    }, 2000);
}

// Button input (MOUSEEVENTF_LEFTDOWN, ...) where the test put the pointer.
// Does not wait.
inline void SendButtons(DWORD flags)
{
    POINT at;
    const bool aimed = Aim(at);
    INPUT input = MouseInput(flags, aimed ? &at : nullptr);
    SendInput(1, &input, sizeof input);
}

// `count` clicks of the left button where the test put the pointer, all sent
// as one input (two come within the double-click time however slow the
// machine); waits until the system has taken the last release.
inline void Clicks(int count = 1)
{
    if (count < 1 || count > 2) count = 1;
    POINT at;
    const bool aimed = Aim(at);
    INPUT input[4] = {};
    for (int i = 0; i < 2 * count; ++i)
        input[i] = MouseInput(i % 2 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN, aimed ? &at : nullptr);
    SendInput(static_cast<UINT>(2 * count), input, sizeof input[0]);
    WaitUntil([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; }, 2000);
}

}  // namespace realinput
