#include <windows.h>
#include <process.h>

#include "engine/search/WorkerPump.h"
#include "engine/search/WorkerRun.h"

namespace {

struct WorkerStart {
    void (*body)(void*);
    void* context;
    HANDLE finished;
};

void __cdecl Worker(void* arg)
{
    // The start block lives on the waiting thread's stack until `finished`
    // is set: take what is needed first and touch nothing after setting it.
    WorkerStart* start = static_cast<WorkerStart*>(arg);
    HANDLE finished = start->finished;
    start->body(start->context);
    SetEvent(finished);
}

}  // namespace

bool RunOnWorker(void (*body)(void* context), void* context)
{
    HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!finished) return false;
    WorkerStart start = {body, context, finished};
    if (_beginthread(Worker, 0, &start) == static_cast<uintptr_t>(-1)) {
        CloseHandle(finished);
        return false;
    }
    PumpMessagesUntilSignalled(finished);
    CloseHandle(finished);
    return true;
}
