/*
 * Answers the drive number and track geometry only for a device that a dynamic_cast shows to be a
 * CDiskDev. Any other device gets -1, or false with both counts 0.
 */
#include "engine/devices/DiskIdentity.h"

#include "engine/devices/DiskDev.h"

int GetDiskDriveNumber(IStorageDev* device)
{
    auto* disk = dynamic_cast<CDiskDev*>(device);
    return disk ? disk->GetDriveNumber() : -1;
}

bool GetDiskTrackGeometry(IStorageDev* device, uint64_t& tracksPerCylinder, uint64_t& sectorsPerTrack)
{
    // Both are zeroed first, so that each false return below leaves them at 0.
    tracksPerCylinder = 0;
    sectorsPerTrack = 0;
    auto* disk = dynamic_cast<CDiskDev*>(device);
    DISK_GEOMETRY geometry = {};
    if (!disk || !disk->GetDiskGeometry(&geometry)) return false;
    tracksPerCylinder = geometry.TracksPerCylinder;
    sectorsPerTrack = geometry.SectorsPerTrack;
    return true;
}
