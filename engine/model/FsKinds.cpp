/*
 * Maps the shared file-system kind codes, dynamic-volume kind codes and MBR partition-type bytes
 * to names or kinds. Each mapping is a plain switch and keeps no state.
 */
#include "engine/model/FsKinds.h"

const char* GetFsKindNameA(int kind)
{
    switch (kind) {
    case kFsKindFat12: return "FAT12";
    case kFsKindFat16: return "FAT16";
    case kFsKindFat32: return "FAT32";
    case kFsKindNtfs: return "NTFS";
    case kFsKindRaw: return "RAW";
    case kFsKindExfat: return "exFAT";
    case kFsKindBitLocker: return "BITLOCKER";
    // Codes 4 and 5 have no case, and neither does kFsKindUnknown (7), so all of them print as
    // UNKNOWN.
    default: return "UNKNOWN";
    }
}

const wchar_t* GetDynamicVolumeKindName(int volumeKind)
{
    switch (volumeKind) {
    case 2: return L"SIMPLE";
    case 3: return L"MIRROR";
    case 4: return L"SPANNED";
    case 5: return L"STRIPPED";
    case 6: return L"RAID5";
    default: return L"UNKNOWN";
    }
}

int MbrTypeToFsKind(uint8_t type)
{
    switch (type) {
    case 0x01: case 0x11: return kFsKindFat12;
    case 0x04: case 0x06: case 0x0E: case 0x14: case 0x16: case 0x1E: return kFsKindFat16;
    case 0x0B: case 0x0C: case 0x1B: return kFsKindFat32;
    case 0x07: case 0x17: return kFsKindNtfs;
    // Every byte not listed, including 0, falls here, so this result cannot tell an empty slot
    // from a type it does not know.
    default: return kFsKindUnknown;
    }
}
