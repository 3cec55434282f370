// A candidate partition of the full scan: where it starts, how large it is,
// its cluster size and how much evidence backs it. The NTFS and FAT searches
// derive their own records from it (engine/ntfs/NtfsSearchedPartitionInfo.h,
// engine/fat/FatSearchedPartitionInfo.h).
#pragma once
#include <cstdint>

#include "engine/model/FsKinds.h"

class CSearchedPartitionInfo {
public:
    virtual ~CSearchedPartitionInfo() {}
    // The search that made the record: 0 NTFS, 1 FAT, 3 this base record.
    virtual int GetKindCode() const { return 3; }

    int32_t kind = kFsKindUnknown;  // file-system kind code
    uint8_t sectorsPerCluster = 0;
    // Sector of cluster n = anchorSector + (n - first cluster number) * sectorsPerCluster.
    uint64_t anchorSector = 0;
    uint64_t firstSector = 0;
    uint64_t confirmedFiles = 0;
    uint64_t folderMatches = 0;
    uint64_t sectorCount = 0;
    uint64_t evidenceScore = 1;
    double normalisedScore = 0.0;
    int32_t chosen = 0;

    uint64_t GetSectorCount() const { return sectorCount; }
    // A count of 32 bits (as FAT keeps it), stored with a zero high half.
    void SetSectorCount(uint32_t count) { sectorCount = count; }
    uint64_t GetFirstSector() const { return firstSector; }
    void SetFirstSector(uint64_t sector) { firstSector = sector; }
};
