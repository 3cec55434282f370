// The file-system probe: which file system starts at a sector of a device
// (NTFS, FAT12/16/32, exFAT or BitLocker), with its own size, cluster size
// and volume label.
#pragma once
#include <cstdint>

#include "engine/devices/StorageDev.h"
#include "engine/model/FsKinds.h"

struct FsProbeResult {
    int kind = kFsKindUnknown;  // file-system kind code; unknown until a probe succeeds
    uint64_t totalSectors = 0;  // the file system's own size; 0 when it gives none
    uint8_t sectorsPerCluster = 0;  // NTFS only
    wchar_t label[128] = {};
};

// Tries NTFS, FAT, exFAT and BitLocker at `startSector` in that order; the
// first that succeeds fills `out` and the answer is true. False (and `out`
// untouched) when none does.
bool ProbePartitionFileSystem(FsProbeResult* out, IStorageDev* device, uint64_t startSector);

// The kind of a 512-byte boot sector: its FAT type (0-2), else 3 for an NTFS
// boot sector, else 7.
int DetectFsKindFromBootSector(const uint8_t* sector);

// The label of the volume that starts at sector 0 of `volume`, read as a FAT
// (kinds 0-2) or NTFS (kind 3) volume into `label` (at least 128
// characters). False for other kinds or when the label cannot be read.
bool ProbeVolumeLabelByKind(int kind, IStorageDev* volume, wchar_t* label);
bool ReadFatPartitionLabel(IStorageDev* volume, wchar_t* label);
bool ReadNtfsPartitionLabel(IStorageDev* volume, wchar_t* label);
