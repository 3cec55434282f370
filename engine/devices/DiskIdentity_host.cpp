#include "engine/devices/DiskIdentity.h"

// The host build opens no disks of the machine.
int GetDiskDriveNumber(IStorageDev*) { return -1; }

bool GetDiskTrackGeometry(IStorageDev*, uint64_t& tracksPerCylinder, uint64_t& sectorsPerTrack)
{
    tracksPerCylinder = 0;
    sectorsPerTrack = 0;
    return false;
}
