/*
 * Replaces the global operator new and delete, so that each block handed out or taken back through
 * them moves one atomic counter. Tests read that counter before and after an action and compare
 * the two values. An optional hook, swapped atomically, sees each pointer just before it is freed.
 * ProcessThreadCount counts this process's threads from a Toolhelp snapshot and returns -1 when no
 * snapshot can be taken.
 */
#include "tests/app/LiveAllocations.h"

#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> g_live{0};
std::atomic<void (*)(void*)> g_onDelete{nullptr};

void* Allocate(std::size_t size)
{
    // malloc(0) may return null, so a zero-byte request asks for one byte and a null result means
    // only that memory ran out.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    ++g_live;
    return p;
}

void* AllocateNoThrow(std::size_t size) noexcept
{
    void* p = std::malloc(size ? size : 1);
    if (p) ++g_live;
    return p;
}

void Release(void* p) noexcept
{
    // Deleting null leaves the counter alone, just as a failed nothrow allocation never raised it.
    if (!p) return;
    if (auto hook = g_onDelete.load()) hook(p);
    --g_live;
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

long long LiveAllocations() { return g_live.load(); }

void (*SetDeleteHook(void (*hook)(void*)))(void*) { return g_onDelete.exchange(hook); }

int ProcessThreadCount()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == self) ++count;
    CloseHandle(snapshot);
    return count;
}
