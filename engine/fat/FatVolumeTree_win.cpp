#include <windows.h>
#include <process.h>

#include "engine/fat/FatVolumeTree.h"
#include "engine/scan/WorkerPump.h"

namespace {

struct WorkerStart {
    FatTreeBuildJob* job;
    HANDLE finished;
};

void __cdecl FatVolumeWorker(void* arg)
{
    // The start block lives on the waiting thread's stack until `finished`
    // is set: take the handle first and touch nothing after setting it.
    WorkerStart* start = static_cast<WorkerStart*>(arg);
    HANDLE finished = start->finished;
    BuildFatVolumeTreeWorker(start->job);
    SetEvent(finished);
}

}  // namespace

bool RunFatVolumeTreeWorker(FatTreeBuildJob& job)
{
    HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!finished) return false;
    WorkerStart start = {&job, finished};
    if (_beginthread(FatVolumeWorker, 0, &start) == static_cast<uintptr_t>(-1)) {
        CloseHandle(finished);
        return false;
    }
    PumpMessagesUntilSignalled(finished);
    CloseHandle(finished);
    return true;
}
