#include "engine/core/WorkerPump.h"

void PumpMessagesUntilSignalled(HANDLE waitable)
{
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = msg.wParam;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        DWORD r = MsgWaitForMultipleObjects(1, &waitable, FALSE, INFINITE, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) break;
        // Should the wait itself fail, poll: the worker may be waiting for
        // this thread to serve a message it sent.
        if (r == WAIT_FAILED && WaitForSingleObject(waitable, 10) == WAIT_OBJECT_0) break;
    }
    WaitForSingleObject(waitable, INFINITE);
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
}
