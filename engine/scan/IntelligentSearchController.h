// The full scan: reads the picked disk or partition once, block by block
// through the read-ahead cache, and shows every block to the search
// controllers in the order they were added.
#pragma once
#include <atomic>

#include "engine/core/ProgressCallbacks.h"
#include "engine/core/SearchController.h"

constexpr uint32_t kScanBlockSectors = 6144;

class CIntelligentSearchController : public IContainerofFileSystemSearchController {
public:
    CIntelligentSearchController();
    // Over the device to scan (not owned).
    explicit CIntelligentSearchController(IStorageDev* device);
    ~CIntelligentSearchController() override;

    void AddController(IFileSystemSearchController* controller) override;
    void SetDisk(IStorageDev* device) { disk = device; }

    // Runs the scan on a worker while the calling thread keeps dispatching
    // its messages; returns when the worker has ended: 1, or 0 when the
    // worker could not be started.
    int Run(IIntelligentSearchCallback* callback);

    // The worker's body, also used directly where no message pump is wanted.
    int IntelligentScanThreadBody();

    const SearchStatistics& Statistics() const { return *stats; }
    bool IsDone() const { return done != 0; }

private:
    void Scan();

    ControllerList controllers;  // not owned
    IStorageDev* disk = nullptr;  // not owned
    SearchStatistics* stats;
    IIntelligentSearchCallback* callback = nullptr;
    std::atomic<int> done{0};
};
