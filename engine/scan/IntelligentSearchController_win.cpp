#include <windows.h>

#include <ctime>

#include "engine/log/Log.h"
#include "engine/scan/IntelligentSearchController.h"

namespace {
DWORD WINAPI ScanThread(void* self)
{
    return static_cast<CIntelligentSearchController*>(self)->IntelligentScanThreadBody();
}
}  // namespace

int CIntelligentSearchController::Run(IIntelligentSearchCallback* cb)
{
    const time_t start = time(nullptr);
    callback = cb;
    HANDLE worker = CreateThread(nullptr, 0, ScanThread, this, 0, nullptr);
    if (!worker) return 0;

    // Dispatch the calling thread's messages until the worker has ended.
    // Waiting on the worker itself (not only on messages) lets the scan end
    // also when nobody posts anything, as with no window at all.
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        DWORD r = MsgWaitForMultipleObjects(1, &worker, FALSE, INFINITE, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) break;
        // Should the wait itself fail, poll: the worker may be waiting for
        // this thread to serve a message it sent.
        if (r == WAIT_FAILED && WaitForSingleObject(worker, 10) == WAIT_OBJECT_0) break;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Keep it for the caller's own loop once the scan is over.
                quit = true;
                quitCode = msg.wParam;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    WaitForSingleObject(worker, INFINITE);
    if (quit) PostQuitMessage(static_cast<int>(quitCode));

    const time_t end = time(nullptr);
    LogLevel2A("scan time: %f second", difftime(end, start));
    CloseHandle(worker);
    return 1;
}
