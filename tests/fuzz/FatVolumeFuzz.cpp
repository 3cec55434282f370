// Fuzz target: a sparse disk (SparseFuzzDisks.h, at most 64 MiB) through
// the FAT volume build's worker body, listing everything and then only
// folders and deleted entries, with every file's run list read afterwards.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/fat/FatDirWalker.h"
#include "engine/fat/FatSearchedPartitionInfo.h"
#include "engine/fat/FatVolumeTree.h"
#include "tests/fuzz/FuzzTreeReads.h"
#include "tests/fuzz/SparseFuzzDisks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<SparseFuzzDisk> disks(1);
    LoadSparseFuzzDisks(data, size, disks);
    SparseFuzzDisk& disk = disks[0];
    disk.sectors = std::min<uint64_t>(disk.sectors, uint64_t(1) << 17);
    for (int32_t listAll = 1; listAll >= 0; --listAll) {
        CFATSearchedPartitionInfo partition;
        partition.firstSector = 0;
        partition.flags = kFatBootEvidence | kFatCopy1Seen | kFatUseCopy1 | kFatCopy2Seen | kFatUseCopy2;
        FatTreeBuildJob job;
        job.candidate = &partition;
        job.device = &disk;
        job.listAll = listAll;
        BuildFatVolumeTreeWorker(&job);
        ReadEveryRunList(disk, job.result);
        FreeFatTree(job.result);
    }
    return 0;
}
