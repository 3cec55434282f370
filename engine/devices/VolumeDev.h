// A window that shows another device from a base sector on, as a device that
// starts at sector 0. Requests are passed on unchecked.
#pragma once
#include "engine/devices/StorageDev.h"

class CVolumeDev : public IStorageDev {
public:
    CVolumeDev(IStorageDev* inner, uint64_t baseSector) : inner(inner), baseSector(baseSector) {}

    bool Read(void* buffer, uint64_t firstSector, uint64_t sectorCount) override
    {
        if (firstSector > UINT64_MAX - baseSector) return false;  // would wrap to another sector
        return inner->Read(buffer, baseSector + firstSector, sectorCount);
    }
    uint64_t GetSectorCount() override
    {
        uint64_t n = inner->GetSectorCount();
        return n > baseSector ? n - baseSector : 0;
    }
    int GetKind() override { return kDevKindVolume; }

private:
    IStorageDev* inner;  // not owned
    uint64_t baseSector;
};
