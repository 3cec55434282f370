#include <windows.h>
#include <process.h>

#include "engine/core/WorkerPump.h"
#include "engine/core/WorkerRun.h"

namespace {

struct WorkerStart {
    void (*body)(void*);
    void* context;
    bool failed;
};

unsigned __stdcall Worker(void* arg)
{
    // The start block lives on the waiting thread's stack, which waits for
    // this thread to end.
    WorkerStart* start = static_cast<WorkerStart*>(arg);
    start->failed = !RunWorkerBody(start->body, start->context);
    return 0;
}

}  // namespace

bool RunOnWorker(void (*body)(void* context), void* context)
{
    WorkerStart start = {body, context, false};
    const uintptr_t thread = _beginthreadex(nullptr, 0, Worker, &start, 0, nullptr);
    if (thread == 0) return false;
    HANDLE handle = reinterpret_cast<HANDLE>(thread);
    // Waiting on the thread itself: when this returns, the worker is gone.
    PumpMessagesUntilSignalled(handle);
    CloseHandle(handle);
    return !start.failed;
}
