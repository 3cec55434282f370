// What a disk device tells of itself beyond its sectors, for code that
// only holds an IStorageDev: the drive number and the geometry of a disk of
// the machine (or an image read as a disk, which has no number). Other
// devices, and every device of the host build, tell neither.
#pragma once
#include <cstdint>

#include "engine/devices/StorageDev.h"

// The drive number of a physical disk; -1 for anything else.
int GetDiskDriveNumber(IStorageDev* device);
// The disk's tracks per cylinder and sectors per track; false (both 0)
// when the device is no disk or the disk cannot tell them.
bool GetDiskTrackGeometry(IStorageDev* device, uint64_t& tracksPerCylinder, uint64_t& sectorsPerTrack);
