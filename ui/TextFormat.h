// The texts the lists and pages show for sizes, file systems, partitions
// and disks.
#pragma once
#include "platform/mfc/Afx.h"

#include <cstdint>

class CDiskDev;
struct PartitionListEntry;

// "1.500 KB" and friends: up to TB, with three significant digits.
CString FormatByteSize(int64_t bytes);

// 1 "NTFS", 2 "FAT12", 3 "FAT16", 4 "FAT32" (the device list's own codes);
// any other code an empty text.
CString FileSystemCodeName(int code);

// The engine's file-system kind name: "FAT32", "NTFS", ..., "UNKNOWN".
CString GetFsKindName(int kind);

// A partition row's caption: the label, then "(E:\, NTFS)" with the drive
// ("*" without a letter) and the file-system name. The label is read within
// its field, terminated or not.
CString FormatPartitionCaption(const PartitionListEntry& entry);

// "Vendor Product Bus" of a physical disk, at most 49 characters.
CString FormatDiskModelCaption(CDiskDev* disk);
