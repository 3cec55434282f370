// One row of the drive list: a partition, dynamic volume or floppy drive
// with its readable device, file system, label, drive letter and the places
// it takes on its disk(s). The enumeration (DeviceEnumeration.h) fills the
// rows; the requests and the interface read them.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/devices/StorageDev.h"

struct PartitionExtent {
    uint64_t firstSector;
    uint64_t sectorCount;
    IStorageDev* disk;  // null past the volume's last extent
};

constexpr int kMaxEntryExtents = 32;

struct PartitionListEntry {
    // A CPartitionDevice, a dynamic-volume device or a floppy's
    // CVolumeDevice; owned by the list's owner.
    IStorageDev* device = nullptr;
    int32_t isDynamic = 0;
    int32_t fsKind = 0;
    char driveLetter = 0;  // 'A'..'Z', 0 when none
    wchar_t label[128] = {};
    uint8_t isFloppy = 0;
    PartitionExtent extents[kMaxEntryExtents] = {};
    char description[1024] = {};
    uint8_t isUsb = 0;     // the disk's bus is USB (7)
    wchar_t drivePath[100] = {};  // "\\?\Volume{...}" without a trailing backslash
};

using PartitionListEntries = std::vector<PartitionListEntry>;
