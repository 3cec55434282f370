// On the host there is no message loop: the build runs on a worker that the
// caller simply waits for.
#include <system_error>
#include <thread>

#include "engine/fat/FatVolumeTree.h"

bool RunFatVolumeTreeWorker(FatTreeBuildJob& job)
{
    try {
        std::thread worker([&job] { BuildFatVolumeTreeWorker(&job); });
        worker.join();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
