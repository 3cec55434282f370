/*
 * Runs the full scan. Scan wraps the device in a read-ahead cache and gives every controller the
 * cache and the block size, then prepares them. It walks the device block by block: each
 * controller processes the block, the callback gets statistics and progress, and the block is
 * released. The controllers are ended after the last block, a cancel or a failed wait.
 */
#include "engine/scan/IntelligentSearchController.h"

#include <algorithm>

#include "engine/devices/StorageDevCache.h"

CIntelligentSearchController::CIntelligentSearchController() : stats(new SearchStatistics()) {}

CIntelligentSearchController::CIntelligentSearchController(IStorageDev* device)
    : disk(device), stats(new SearchStatistics())
{
}

CIntelligentSearchController::~CIntelligentSearchController() { delete stats; }

void CIntelligentSearchController::AddController(IFileSystemSearchController* controller)
{
    controllers.push_back(controller);
}

int CIntelligentSearchController::IntelligentScanThreadBody()
{
    // Any exception from Scan is swallowed, and done is set after it either way, so IsDone turns
    // true whatever happened.
    try {
        Scan();
    } catch (...) {
        // Out of memory or threads: the scan ends with what it has.
    }
    done = 1;
    return 1;
}

void CIntelligentSearchController::Scan()
{
    {
        StorageDevCache cache(disk);
        SetDeviceOnControllers(controllers, &cache);
        SetBlockSectorsOnControllers(controllers, kScanBlockSectors);
        PrepareOnControllers(controllers);

        const uint64_t n = cache.GetSectorCount();
        // Rounds up: 10000 sectors give 2 blocks, the second starting at 6144 with min(6144, 10000
        // - 6144) = 3856 sectors.
        const uint64_t blocks = (n + kScanBlockSectors - 1) / kScanBlockSectors;
        if (callback) callback->SetRange(0, blocks);
        for (uint64_t i = 0; i < blocks; ++i) {
            if (callback && callback->IsCancelled()) break;
            if (!cache.WaitForBlock()) break;
            // Five of the statistics counters are zeroed before each block; the others are not
            // reset here.
            for (int c : {8, 9, 11, 14, 15}) stats->counters[c] = 0;
            const uint64_t first = i * kScanBlockSectors;
            const uint64_t count = std::min<uint64_t>(kScanBlockSectors, n - first);
            ProcessBlockOnControllers(controllers, first, count, stats);
            if (callback) {
                callback->SetStatistics(stats);
                callback->Progress(i);
                callback->PumpMessages();
            }
            cache.ReleaseBlock();
        }
        EndOnControllers(controllers);
        done = 1;
    }  // the cache (and its reader thread) ends here
}
