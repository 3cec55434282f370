// On the host there is no message loop: the build runs on a worker that the
// caller simply waits for.
#include <system_error>
#include <thread>

#include "engine/scan/RawResultTreeBuilder.h"

bool CRawResultTreeBuilder::RunBodyOnWorker()
{
    try {
        std::thread worker([this] { BuildBody(); });
        worker.join();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
