#include <windows.h>

#include <ctime>

#include "engine/core/WorkerPump.h"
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

    // Waiting on the worker itself (not only on messages) lets the scan end
    // also when nobody posts anything, as with no window at all.
    PumpMessagesUntilSignalled(worker);

    const time_t end = time(nullptr);
    LogLevel2A("scan time: %f second", difftime(end, start));
    CloseHandle(worker);
    return 1;
}
