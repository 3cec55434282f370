// The dynamic-disk database: Windows keeps the volumes of its dynamic disks
// in a database (a private header sector and a configuration area of
// 128-byte VBLK slots describing volumes, components, partitions and disks)
// on every disk of a disk group. This reads it from every disk of the
// enumeration, assembles each volume as a dynamic-volume device and lists
// every volume once. Disks are only read.
//
// Disk data is not trusted: record sizes are checked against their
// fragments before anything is allocated, a record too short for its fields
// is dropped, texts are read within their bytes, and a volume's extents are
// read only inside themselves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/devices/StorageDev.h"
#include "engine/model/FsKinds.h"

struct DynamicVolumeRow {
    uint64_t sectorCount = 0;
    wchar_t kindName[40] = {};  // SIMPLE, MIRROR, SPANNED, STRIPPED, RAID5
    int32_t fsKind = kFsKindUnknown;
    wchar_t label[100] = {};
    wchar_t driveLetter = 0;
    // The dynamic-volume device (an IDynamicDevice); owned by whoever takes
    // the row.
    IStorageDev* device = nullptr;
};

using DynamicVolumeRowList = std::vector<DynamicVolumeRow*>;

// Appends one row per distinct volume found on `disks` (the enumeration's
// physical disks, which must outlive the devices); returns the number of
// rows afterwards.
int ListDynamicVolumes(const std::vector<IStorageDev*>& disks, DynamicVolumeRowList& rows);

// Reads the disk's private header ("PRIVHEAD") into 512 bytes, as stored:
// at the last sector, else at sector 6, else at sector 2081.
bool FindLdmPrivateHeader(IStorageDev* disk, uint8_t* buffer);

// The disk is still marked dynamic: its first GPT entry is named "LDM
// metadata partition", or an MBR entry has the type 0x42.
bool IsDynamicDiskDevice(IStorageDev* disk);

// Private header fields (offsets in the sector; big-endian numbers).
constexpr size_t kPrivHeadIdentity = 0x30;  // 64 bytes, text
constexpr size_t kPrivHeadGroupName = 0xF0;  // 32 bytes, text
constexpr size_t kPrivHeadLogicalStart = 0x11B;
constexpr size_t kPrivHeadConfigStart = 0x12B;
