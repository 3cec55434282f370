/*
 * Replaces global new and delete with malloc and free, letting an atomically swapped hook see each
 * deleted pointer before it is freed.
 */
#include "tests/app/DeleteHook.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<void (*)(void*)> g_onDelete{nullptr};
}

void (*SetDeleteHook(void (*hook)(void*)))(void*)
{
    return g_onDelete.exchange(hook);
}

void* operator new(size_t size)
{
    // A zero-size request takes one byte, so each new still returns a distinct pointer.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    if (auto hook = g_onDelete.load()) hook(p);
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    if (auto hook = g_onDelete.load()) hook(p);
    std::free(p);
}
