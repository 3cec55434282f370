// The volume label of an NTFS volume: the $VOLUME_NAME of MFT record 3.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/devices/StorageDev.h"

class NtfsBootSector;

// Copies the $VOLUME_NAME of a $Volume FILE record (`size` bytes) into
// `label`: at most `capacity` - 1 characters and a terminator. False, and the
// label untouched, when the record is not a sound $Volume record or has no
// name whose value lies inside it.
bool GetNtfsVolumeName(uint8_t* record, uint32_t size, wchar_t* label, size_t capacity);

// Reads record 3 of the MFT whose record 0 lies at `mftSector` (records of
// 1024 bytes: the two sectors at mftSector + 6). False when the sector is
// negative or the read fails; otherwise true, whether or not a label was
// found (the label is then left as it was).
bool ReadNtfsVolumeLabelAt(int64_t mftSector, IStorageDev* device, wchar_t* label, size_t capacity);

class NtfsLabelReader {
public:
    explicit NtfsLabelReader(IStorageDev* device) : device(device) {}

    // Reads record 3 of the volume that starts at `startSector`, placed by
    // its boot sector. False when the read fails or the boot sector gives no
    // usable record size; true otherwise, label found or not.
    bool ReadNtfsVolumeLabel(uint64_t startSector, const NtfsBootSector& boot, wchar_t* label, size_t capacity);

private:
    IStorageDev* device;  // not owned
};
