// On the host there is no message loop: the scan runs on a worker that the
// caller simply waits for.
#include <thread>

#include "engine/scan/IntelligentSearchController.h"

int CIntelligentSearchController::Run(IIntelligentSearchCallback* cb)
{
    callback = cb;
    std::thread worker([this] { IntelligentScanThreadBody(); });
    worker.join();
    return 1;
}
