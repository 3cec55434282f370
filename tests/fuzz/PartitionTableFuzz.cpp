// Fuzz target: arbitrary bytes as a disk (tests/fuzz/SparseFuzzDisks.h)
// through the partition-table analysis; every row must lie on the disk, and
// its device is read at both ends.
#include <cstdlib>
#include <vector>

#include "engine/partitions/PartitionTable.h"
#include "tests/fuzz/SparseFuzzDisks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<SparseFuzzDisk> disks(1);
    LoadSparseFuzzDisks(data, size, disks);
    SparseFuzzDisk& disk = disks[0];
    PartitionRecordList records;
    AnalyzePartitionTable(&disk, records);
    uint8_t sector[kSectorSize];
    for (PartitionRecord* r : records) {
        if (r->sectorCount == 0 || r->firstSector >= disk.sectors ||
            r->sectorCount > disk.sectors - r->firstSector)
            abort();
        for (PartitionRecord* other : records)
            if (other != r && other->firstSector == r->firstSector) abort();
        if (!r->device->Read(sector, 0, 1) || !r->device->Read(sector, r->sectorCount - 1, 1)) abort();
        if (r->device->Read(sector, r->sectorCount, 1)) abort();
        delete r->device;
    }
    FreePartitionRecords(records);
    return 0;
}
