/*
 * Runs the lost-partition search of a disk and sorts the partitions it found against the disk's
 * current table. The search controller must get the disk, then the FAT and NTFS testers, then
 * algorithms built from the disk's track geometry, before Run, and the set's objects must live
 * through Run. Found records own their devices, and both list functions either move each record to
 * the caller or delete it together with its device.
 */
#include "engine/request/LostPartitions.h"

#include "engine/devices/DiskIdentity.h"
#include "engine/partitions/PartitionTable.h"

void SearchLostPartitions(IStorageDev* disk, LostPartitionSearchSet& set, IPartitionSearchCallback* callback)
{
    if (!disk) return;
    set.controller.SetDevice(disk);
    set.controller.AddController(&set.fat);
    set.controller.AddController(&set.ntfs);
    uint64_t tracksPerCylinder = 0, sectorsPerTrack = 0;
    GetDiskTrackGeometry(disk, tracksPerCylinder, sectorsPerTrack);
    set.controller.CreateAlgorithms(tracksPerCylinder, sectorsPerTrack);
    set.controller.Run(callback);
}

void KeepPartitionsOffTable(IStorageDev* disk, std::vector<FoundPartitionRecord*>& found,
                            std::vector<FoundPartitionRecord*>& out)
{
    PartitionRecordList table;
    // The table is read only when there is something to compare against.
    if (disk && !found.empty()) AnalyzePartitionTable(disk, table);
    for (FoundPartitionRecord* r : found) {
        bool inTable = false;
        for (const PartitionRecord* p : table) inTable = inTable || p->firstSector == r->start;
        if (!inTable) {
            out.push_back(r);
            continue;
        }
        delete r->device;
        delete r;
    }
    found.clear();
    // The table's devices are deleted here, before its records are freed.
    for (PartitionRecord* p : table) delete p->device;
    FreePartitionRecords(table);
}

void FreeFoundPartitions(std::vector<FoundPartitionRecord*>& records)
{
    for (FoundPartitionRecord* r : records) {
        delete r->device;
        delete r;
    }
    records.clear();
}
