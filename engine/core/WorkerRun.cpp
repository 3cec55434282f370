/*
 * Calls a worker's body and turns an exception that leaves it into a logged failure; the result is
 * true only when the body returns normally.
 */
#include "engine/core/WorkerRun.h"

#include <exception>

#include "engine/log/Log.h"

bool RunWorkerBody(void (*body)(void* context), void* context)
{
    try {
        body(context);
        return true;
    } catch (const std::exception& e) {
        LogLevel2A("worker: the job ended by an exception: %s", e.what());
    } catch (...) {
        LogLevel2A("worker: the job ended by an exception");
    }
    return false;
}
