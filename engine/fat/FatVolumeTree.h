// Lists an existing FAT volume: checks its boot sector (or the FAT32 backup
// boot sector), loads its FAT and walks its directories down from the root.
// It lists everything, or only folders and deleted entries. The build runs
// on a worker thread while the calling thread keeps its windows alive.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/fat/FatTreeBuildJob.h"

class CFATSearchedPartitionInfo;
class CFileSystemNode;
class IDIRBuildCallback;
class IStorageDev;

// The volume's tree, or null: no usable boot sector or FAT start, the
// worker could not start, or the user cancelled. Of `partition` only the
// first sector and the flags are read (the boot-sector kinds to look for,
// the backup boot sector, the FAT copies that may be used). Null type lists
// mean every type.
CFileSystemNode* BuildFatVolumeTree(IDIRBuildCallback* callback, CFATSearchedPartitionInfo* partition,
                                    IStorageDev* device, int32_t listAll, std::vector<int32_t>* includeTypes,
                                    std::vector<int32_t>* excludeTypes);

// The build itself, on whichever thread runs it: stores the root (or null)
// as the job's result, then sets its done flag.
void BuildFatVolumeTreeWorker(FatTreeBuildJob* job);

// A FAT boot sector whose FATs fit its volume and one of whose two FAT
// copies (`start` + reserved sectors, one FAT further on) begins like a FAT.
bool CheckFatBootSector(const uint8_t* sector, uint64_t start, IStorageDev* device);
