// The lost-partition search of a disk as one request: the FAT and NTFS
// volumes that its partition table no longer holds. The interface shows the
// progress and collects the partitions found through its callback.
#pragma once
#include <vector>

#include "engine/scan/LostPartitionSearch.h"

class IPartitionSearchCallback;

// The objects of one search: the search and its two boot-sector testers.
struct LostPartitionSearchSet {
    CLostPartitionSearchController controller;
    CPartitionFATSearchController fat;
    CPartitionNTFSSearchController ntfs;
};

// Runs the search of the disk: the cylinders of the common geometries and
// of the disk's own (a disk that cannot tell it adds no stream of its own),
// each candidate offered to the FAT and then the NTFS tester. Every
// partition found (also before a cancel) goes to the callback; returns when
// the search has ended.
void SearchLostPartitions(IStorageDev* disk, LostPartitionSearchSet& set, IPartitionSearchCallback* callback);
// Moves to `out` every record of `found` that does not start where a
// partition of the disk's table starts; frees the others with their devices.
// `found` is emptied.
void KeepPartitionsOffTable(IStorageDev* disk, std::vector<FoundPartitionRecord*>& found,
                            std::vector<FoundPartitionRecord*>& out);
// Frees the records and their devices and empties the list.
void FreeFoundPartitions(std::vector<FoundPartitionRecord*>& records);
