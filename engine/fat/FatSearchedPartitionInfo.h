// A FAT partition as the full scan found it, or as a caller describes an
// existing volume to the volume reader: where its boot sector and FATs lie
// and what evidence backs it.
#pragma once
#include <cstdint>

#include "engine/core/SearchedPartitionInfo.h"

// Evidence bits of `flags`.
enum : uint32_t {
    kFatFromFat12Boot = 0x1,
    kFatFromFat16Boot = 0x2,
    kFatFromFat32Boot = 0x4,  // a FAT32 boot sector at the first sector
    kFatFat32BackupBoot = 0x8,  // a FAT32 boot sector at the first sector + 6
    kFatBootEvidence = 0xF,
    kFatFromFolder = 0x10,  // made, or later matched, from a folder's "." entry
    kFatCopy1Seen = 0x40,
    kFatUseCopy1 = 0x80,
    kFatCopy2Seen = 0x100,
    kFatUseCopy2 = 0x200,
};

class CFATSearchedPartitionInfo : public CSearchedPartitionInfo {
public:
    int GetKindCode() const override { return 1; }

    uint16_t GetReservedSectors() const { return reservedSectors; }
    uint32_t GetFlags() const { return flags; }
    uint32_t GetFatSize() const { return fatSize; }
    uint32_t GetRootValue() const { return rootValue; }
    void SetReservedSectors(uint16_t n) { reservedSectors = n; }
    void SetFatSize(uint32_t n) { fatSize = n; }
    void SetClusterCount(uint32_t n) { clusterCount = n; }
    void SetRootValue(uint32_t n) { rootValue = n; }

    wchar_t label[16] = {};  // at most 15 characters
    uint16_t reservedSectors = 0;  // sectors from the first sector to the first FAT
    uint32_t fatSize = 0;  // sectors per FAT
    uint32_t clusterCount = 0;
    uint32_t rootValue = 0;  // FAT12, FAT16: root directory sectors; FAT32: its first cluster
    uint32_t flags = 0;
};
