// The file-system kind codes that the whole system shares, their names, and
// the MBR partition-type map.
#pragma once
#include <cstdint>

enum FsKindCode : int {
    kFsKindFat12 = 0,
    kFsKindFat16 = 1,
    kFsKindFat32 = 2,
    kFsKindNtfs = 3,
    kFsKindRaw = 6,      // carved files, no file system
    kFsKindUnknown = 7,  // no file system recognised
    kFsKindExfat = 8,
    kFsKindBitLocker = 9,
};

inline bool IsFatKind(int kind) { return kind >= kFsKindFat12 && kind <= kFsKindFat32; }

// "FAT12", "NTFS", "exFAT", "BITLOCKER", ...; "UNKNOWN" for any other code.
const char* GetFsKindNameA(int kind);

// Names of the dynamic-volume kind codes: 2 "SIMPLE", 3 "MIRROR",
// 4 "SPANNED", 5 "STRIPPED", 6 "RAID5", any other "UNKNOWN".
const wchar_t* GetDynamicVolumeKindName(int volumeKind);

// The kind an MBR partition type byte stands for (7 for types of no FAT or
// NTFS volume).
int MbrTypeToFsKind(uint8_t type);
