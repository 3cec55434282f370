// On the host there is no message loop: the caller simply waits.
#include <system_error>
#include <thread>

#include "engine/search/WorkerRun.h"

bool RunOnWorker(void (*body)(void* context), void* context)
{
    try {
        std::thread worker([body, context] { body(context); });
        worker.join();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
