#include "engine/devices/PartitionDevice.h"

bool CPartitionDevice::Read(void* buffer, uint64_t first, uint64_t count)
{
    if (overrideDevice) return overrideDevice->Read(buffer, first, count);
    const uint64_t kHuge = uint64_t(1) << 63;
    if (first >= kHuge || count >= kHuge) return false;
    if (first >= sectorCount || first + count > sectorCount) return false;
    // The sectors must also lie inside the parent: a window that wraps past
    // 2^64 or reaches past the parent's end would read other sectors, or
    // fewer than asked, and still answer true.
    const uint64_t parentSectors = parent->GetSectorCount();
    if (firstSector >= parentSectors || first + count > parentSectors - firstSector) return false;
    return parent->Read(buffer, firstSector + first, count);
}

void CPartitionDevice::SetOverrideDevice(IStorageDev* device)
{
    if (device == overrideDevice) return;
    delete overrideDevice;
    overrideDevice = device;
}
