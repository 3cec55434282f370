#include <windows.h>
#include <process.h>

#include "engine/core/WorkerPump.h"
#include "engine/ntfs/NtfsVolumeTreeBuilder.h"

namespace {

struct WorkerStart {
    NtfsVolumeTreeBuilder* builder;
    HANDLE finished;
};

void __cdecl NtfsVolumeWorker(void* arg)
{
    // The start block lives on the waiting thread's stack until `finished`
    // is set: take the handle first and touch nothing after setting it.
    WorkerStart* start = static_cast<WorkerStart*>(arg);
    HANDLE finished = start->finished;
    start->builder->RunWorkerBody();
    SetEvent(finished);
}

}  // namespace

bool NtfsVolumeTreeBuilder::RunBodyOnWorker()
{
    HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!finished) return false;
    WorkerStart start = {this, finished};
    if (_beginthread(NtfsVolumeWorker, 0, &start) == static_cast<uintptr_t>(-1)) {
        CloseHandle(finished);
        return false;
    }
    PumpMessagesUntilSignalled(finished);
    CloseHandle(finished);
    return true;
}
