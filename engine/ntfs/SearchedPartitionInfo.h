// A candidate partition of the full scan: where it starts, how large it is,
// its cluster size and how much evidence backs it. The NTFS and FAT searches
// derive their own records from it.
#pragma once
#include <cstdint>

class CSearchedPartitionInfo {
public:
    virtual ~CSearchedPartitionInfo() {}
    // The search that made the record: 0 NTFS, 1 FAT, 3 this base record.
    virtual int GetKindCode() const { return 3; }

    int32_t kind = 7;  // file-system kind code; 7: nothing recognised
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
};
