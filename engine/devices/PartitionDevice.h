// A bounded window of a parent device, optionally served by a replacement
// device (an unlocked encrypted volume on the same partition).
#pragma once
#include "engine/devices/StorageDev.h"

class CPartitionDevice : public IStorageDev {
public:
    CPartitionDevice(IStorageDev* parent, uint64_t firstSector, uint64_t sectorCount)
        : parent(parent), firstSector(firstSector), sectorCount(sectorCount), overrideDevice(nullptr)
    {
    }
    ~CPartitionDevice() override { delete overrideDevice; }

    // A request that reaches past the window's end, or past the parent's
    // end, fails as a whole.
    bool Read(void* buffer, uint64_t first, uint64_t count) override;
    uint64_t GetSectorCount() override
    {
        return overrideDevice ? overrideDevice->GetSectorCount() : sectorCount;
    }
    int GetKind() override { return kDevKindPartition; }

    uint64_t GetFirstSector() const { return firstSector; }
    IStorageDev* GetParent() const { return parent; }
    // Takes ownership; replaces (and deletes) an earlier override device.
    void SetOverrideDevice(IStorageDev* device);

private:
    IStorageDev* parent;  // not owned
    uint64_t firstSector;
    uint64_t sectorCount;
    IStorageDev* overrideDevice;  // owned
};
