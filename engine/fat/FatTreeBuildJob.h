// What a FAT tree build's worker is handed, and what it hands back.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

class CFATSearchedPartitionInfo;
class CFileSystemNode;
class IDIRBuildCallback;
class IStorageDev;
class RawFileInfoSet;

// A directory sector the full scan met: a folder start with its "." and
// ".." clusters, or a folder part (both clusters all ones).
struct FatDirSectorRecord {
    uint64_t sector;
    uint32_t ownCluster;
    uint32_t parentCluster;
};
// The scan meets directory sectors in ascending order: a plain vector keeps
// them sorted by sector at 16 bytes each.
using FatDirSectorList = std::vector<FatDirSectorRecord>;

struct FatTreeBuildJob {
    IDIRBuildCallback* callback = nullptr;  // may be null
    CFATSearchedPartitionInfo* candidate = nullptr;
    IStorageDev* device = nullptr;
    int32_t listAll = 1;  // the volume build: list live files in live folders too
    CFileSystemNode* result = nullptr;
    std::atomic<int32_t> done{0};  // set by the worker after the result
    std::vector<int32_t>* includeTypes = nullptr;  // file-type ids, or null for all
    std::vector<int32_t>* excludeTypes = nullptr;
    const FatDirSectorList* dirSectors = nullptr;  // the full scan's directory sectors
    RawFileInfoSet* rawFiles = nullptr;
    int32_t treeNumber = 0;
};
