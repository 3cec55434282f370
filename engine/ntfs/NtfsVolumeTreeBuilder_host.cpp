// On the host there is no message loop: the build runs on a worker that the
// caller simply waits for.
#include <system_error>
#include <thread>

#include "engine/ntfs/NtfsVolumeTreeBuilder.h"

bool NtfsVolumeTreeBuilder::RunBodyOnWorker()
{
    try {
        std::thread worker([this] { RunWorkerBody(); });
        worker.join();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
