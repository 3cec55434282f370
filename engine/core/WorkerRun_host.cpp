// On the host there is no message loop: the caller simply waits.
#include <system_error>
#include <thread>

#include "engine/core/WorkerRun.h"

bool RunOnWorker(void (*body)(void* context), void* context)
{
    bool failed = false;
    try {
        std::thread worker([body, context, &failed] { failed = !RunWorkerBody(body, context); });
        worker.join();
    } catch (const std::system_error&) {
        return false;
    }
    return !failed;
}
