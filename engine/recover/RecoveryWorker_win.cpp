// The writer's worker thread and the lock of a node's save on Windows.
#include <windows.h>
#include <process.h>

#include <string>

#include "engine/recover/RecoveryWriter.h"
#include "engine/scan/WorkerPump.h"

namespace {

struct WorkerStart {
    void (*body)(void*);
    void* arg;
    HANDLE finished;
};

void __cdecl RecoverWorker(void* start)
{
    // The start block lives on the waiting thread's stack until `finished`
    // is set: take what is needed first and touch nothing after setting it.
    WorkerStart* s = static_cast<WorkerStart*>(start);
    HANDLE finished = s->finished;
    s->body(s->arg);
    SetEvent(finished);
}

}  // namespace

bool RunRecoverWorker(void (*body)(void*), void* arg)
{
    HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!finished) return false;
    WorkerStart start = {body, arg, finished};
    if (_beginthread(RecoverWorker, 0, &start) == static_cast<uintptr_t>(-1)) {
        CloseHandle(finished);
        return false;
    }
    PumpMessagesUntilSignalled(finished);
    CloseHandle(finished);
    return true;
}

RecoverNodeLock::RecoverNodeLock(const void* node)
{
    // "File" and the node's address in hexadecimal, shared by every process.
    std::wstring name = L"File";
    uintptr_t address = reinterpret_cast<uintptr_t>(node);
    std::wstring digits;
    do {
        digits.insert(digits.begin(), L"0123456789abcdef"[address & 15]);
        address >>= 4;
    } while (address);
    name += digits;
    handle = CreateMutexW(nullptr, FALSE, name.c_str());
    if (handle) WaitForSingleObject(handle, INFINITE);
}

RecoverNodeLock::~RecoverNodeLock()
{
    if (handle) {
        ReleaseMutex(handle);
        CloseHandle(handle);
    }
}
