// Fuzz target: bytes as a device through the FAT search of the full scan,
// the partition choice and the tree build of every candidate
// (SearchFuzz.h).
#include "engine/fat/FatDirWalker.h"
#include "engine/fat/FatSearchController.h"
#include "tests/fuzz/SearchFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunSearchFuzz<CFATSearchController>(
        data, size, [](CFATSearchController& fat, CSearchedPartitionInfo* c, IStorageDev& device, RawFileInfoSet& carved) {
            FatTreeBuildJob job;
            job.candidate = static_cast<CFATSearchedPartitionInfo*>(c);
            job.device = &device;
            job.dirSectors = &fat.DirSectors();
            job.rawFiles = &carved;
            BuildFoundFatPartitionTree(&job);
            if (!job.done) abort();
            return static_cast<CFileNode*>(job.result);
        });
    return 0;
}
