/*
 * In builds with the test hooks, StartCrashTrigger reads the kind and delay from the environment
 * and prepares what that kind needs. For "window" that is a message-only window on the calling
 * thread; for "threads" it is two threads blocked on one event. It then starts a tick thread that
 * logs a numbered line each second and fires the chosen crash. The settings live in one static
 * Trigger, so the tick thread can read them after StartCrashTrigger has returned. In other builds
 * StartCrashTrigger is empty.
 */
#include "report/CrashTrigger.h"

#ifdef ORVELA_TEST_HOOKS

#include "engine/log/Log.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

enum class CrashKind { Log, Thread, Window, Memory, Threads, Throw };

struct Trigger {
    CrashKind kind = CrashKind::Log;
    int seconds = 3;
    HWND window = nullptr;
    DWORD windowThread = 0;
    HANDLE go = nullptr;  // releases the two faulting threads
};

constexpr UINT kCrashMessage = WM_APP + 37;

// A write to address 0 that the compiler can neither see through nor drop.
void Fault()
{
    volatile int* volatile target = nullptr;
    *target = 37;
}

LRESULT CALLBACK TriggerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The fault runs inside the window procedure, on the thread that created the window, which is
    // the thread that called StartCrashTrigger.
    if (message == kCrashMessage) Fault();
    return DefWindowProcW(window, message, wParam, lParam);
}

DWORD WINAPI FaultingThread(void* go)
{
    // Both faulting threads block on the same manual-reset event, so one SetEvent releases them
    // together.
    WaitForSingleObject(static_cast<HANDLE>(go), INFINITE);
    Fault();
    return 0;
}

DWORD WINAPI ThrowingThread(void*)
{
    // Nothing on this thread catches the exception.
    throw std::runtime_error("Crash test throws on a thread");
}

DWORD WINAPI TickThread(void* p)
{
    Trigger* t = static_cast<Trigger*>(p);
    for (int line = 1; t->kind == CrashKind::Log || line <= t->seconds; ++line) {
        Sleep(1000);
        LogLevel3A("Crash test line %d", line);
    }
    // For "window" the log names the UI thread, because the crash happens there and not on this
    // tick thread.
    DWORD crashing = t->kind == CrashKind::Window ? t->windowThread : GetCurrentThreadId();
    LogLevel3A("Crash test fires on thread %lu", static_cast<unsigned long>(crashing));
    switch (t->kind) {
    case CrashKind::Thread:
        Fault();
        break;
    case CrashKind::Window:
        PostMessageW(t->window, kCrashMessage, 0, 0);
        break;
    case CrashKind::Memory:
        RaiseException(0xE0000001, 0, 0, nullptr);
        break;
    case CrashKind::Threads:
        SetEvent(t->go);
        break;
    case CrashKind::Throw:
        CloseHandle(CreateThread(nullptr, 0, ThrowingThread, nullptr, 0, nullptr));
        break;
    case CrashKind::Log:
        break;
    }
    return 0;
}

}  // namespace

void StartCrashTrigger()
{
    char value[64] = {};
    DWORD n = GetEnvironmentVariableA("ORVELA_CRASH_TEST", value, sizeof value);
    // Zero means the variable is unset or empty. A result at least the buffer's size is the length
    // a larger buffer would need, so a value that did not fit also leaves the trigger off.
    if (n == 0 || n >= sizeof value) return;
    // Static, so the pointer handed to the tick thread stays valid after this function returns.
    static Trigger trigger;
    const char* comma = strchr(value, ',');
    size_t kindLength = comma ? static_cast<size_t>(comma - value) : strlen(value);
    struct {
        const char* name;
        CrashKind kind;
    } const kinds[] = {{"log", CrashKind::Log},       {"thread", CrashKind::Thread},   {"window", CrashKind::Window},
                       {"memory", CrashKind::Memory}, {"threads", CrashKind::Threads},
                       {"throw", CrashKind::Throw}};
    // Lengths are compared first, so "thread" does not match the prefix of "threads". For example,
    // "threads,5" has a kind length of 7 and matches only "threads".
    bool known = false;
    for (const auto& k : kinds)
        if (strlen(k.name) == kindLength && strncmp(k.name, value, kindLength) == 0) {
            trigger.kind = k.kind;
            known = true;
        }
    if (!known) return;
    if (comma) trigger.seconds = atoi(comma + 1);

    if (trigger.kind == CrashKind::Window) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = TriggerWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"OrvelaCrashTrigger";
        RegisterClassW(&wc);
        trigger.windowThread = GetCurrentThreadId();
        trigger.window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         wc.hInstance, nullptr);
    }
    // The event is manual-reset, so a single SetEvent releases both waiting threads instead of
    // one.
    if (trigger.kind == CrashKind::Threads) {
        trigger.go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        for (int i = 0; i < 2; ++i) CloseHandle(CreateThread(nullptr, 0, FaultingThread, trigger.go, 0, nullptr));
    }
    CloseHandle(CreateThread(nullptr, 0, TickThread, &trigger, 0, nullptr));
}

#else

void StartCrashTrigger() {}

#endif
