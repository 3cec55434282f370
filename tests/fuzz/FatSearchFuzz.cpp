// Fuzz target: bytes as a device through the FAT search of the full scan
// (Prepare, every block, EndSearch, CollectResults), the partition choice
// and the tree build of every candidate. The first byte picks a small block
// size, so that what the search keeps between sectors meets block ends.
// Every candidate must lie inside the device with a valid cluster size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/fat/FatDirWalker.h"
#include "engine/fat/FatSearchController.h"
#include "engine/scan/PartitionChoice.h"
#include "engine/scan/RawFileInfoSet.h"
#include "tests/common/MemoryDevice.h"
#include "tests/fuzz/FuzzTreeReads.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint64_t block = 1 + data[0] % 16;
    std::vector<uint8_t> bytes(data + 1, data + size);
    bytes.resize((bytes.size() + kSectorSize - 1) / kSectorSize * kSectorSize);
    MemoryDevice device(std::move(bytes));
    const uint64_t sectors = device.GetSectorCount();

    RawFileInfoSet carved;
    CFATSearchController fat;
    fat.SetDevice(&device);
    fat.SetRawFileSet(&carved);
    fat.SetBlockSectors(uint32_t(block));
    fat.Prepare();
    SearchStatistics stats;
    for (uint64_t first = 0; first < sectors; first += block)
        fat.ProcessBlock(first, std::min(block, sectors - first), &stats);
    fat.EndSearch();
    SearchedPartitionList found;
    fat.CollectResults(found);
    ScoreSearchedPartitions(found);
    SortSearchedPartitionsByScore(found);
    ChooseNonOverlappingPartitions(found, sectors);
    for (CSearchedPartitionInfo* c : found) {
        const uint32_t spc = c->sectorsPerCluster;
        if (spc == 0 || (spc & (spc - 1)) != 0) abort();
        if (c->firstSector > sectors || c->sectorCount > sectors - c->firstSector) abort();
        FatTreeBuildJob job;
        job.candidate = static_cast<CFATSearchedPartitionInfo*>(c);
        job.device = &device;
        job.dirSectors = &fat.DirSectors();
        job.rawFiles = &carved;
        BuildFoundFatPartitionTree(&job);
        if (!job.done) abort();
        ReadEveryRunList(device, job.result);
        FreeFatTree(job.result);
        delete c;
    }
    return 0;
}
