// What the toolkit sets up while the program starts, before the application
// object runs, and the order in which its process-wide objects go at exit.
//
// Every process-wide object of the toolkit (drawing helpers, colour manager,
// menu sounds, monitors, image manager, theme images, ...) is a
// function-local static made by the first call of its accessor, and so is
// destroyed at exit in the reverse order of creation. The resource-manager
// holder below is made during static initialisation, before any of them, and
// is therefore destroyed after all of them: the resource manager stays usable
// while the others go.
#pragma once
#include <windows.h>

#include <atomic>
#include <mutex>

class CTKResourceManager;

// Owns the installed resource manager until process exit. Strings are asked
// for from worker threads too, so making the default manager, and installing
// another, happen under the lock.
struct ResourceManagerHolder {
    std::atomic<CTKResourceManager*> manager{nullptr};
    std::atomic<bool> destroyed{false};
    std::mutex lock;
    ~ResourceManagerHolder();
};
extern ResourceManagerHolder g_resourceManagerHolder;

// Registered at start-up: the clipboard formats "Toolkit ToolBar Image" and
// "Alpha Bitmap Image" and the window message "TKNotificationSinkMTOnEvent".
extern const CLIPFORMAT g_cfToolBarImage;
extern const CLIPFORMAT g_cfAlphaBitmapImage;
extern const UINT g_nNotificationSinkMessage;

// Each process-wide object of the command bars says here that it went at
// exit, once it has gone: "paint manager", "thread managers", "hook
// manager". Null (the default): nothing is told. Tests set it to watch the
// order of the clean-up.
using TeardownTrace = void (*)(const char* step);
extern TeardownTrace g_pfnTeardownTrace;
inline void TraceTeardown(const char* step)
{
    if (g_pfnTeardownTrace) g_pfnTeardownTrace(step);
}
