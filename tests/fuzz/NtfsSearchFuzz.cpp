// Fuzz target: bytes as a device through the NTFS search of the full scan
// (Prepare, every block, EndSearch, CollectResults), the partition choice
// and the tree build of every candidate. The first byte picks a small block
// size, so that FILE records meet block ends and are joined. Every
// candidate must lie inside the device with a valid cluster size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/model/FileNode.h"
#include "engine/ntfs/NtfsSearchController.h"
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
    CNTFSSearchController ntfs;
    ntfs.SetDevice(&device);
    ntfs.SetRawFileSet(&carved);
    ntfs.SetBlockSectors(uint32_t(block));
    ntfs.Prepare();
    SearchStatistics stats;
    for (uint64_t first = 0; first < sectors; first += block)
        ntfs.ProcessBlock(first, std::min(block, sectors - first), &stats);
    ntfs.EndSearch();
    SearchedPartitionList found;
    ntfs.CollectResults(found);
    ScoreSearchedPartitions(found);
    SortSearchedPartitionsByScore(found);
    ChooseNonOverlappingPartitions(found, sectors);
    for (CSearchedPartitionInfo* c : found) {
        const uint32_t spc = c->sectorsPerCluster;
        if (spc == 0 || (spc & (spc - 1)) != 0) abort();
        if (c->anchorSector > sectors || c->sectorCount > sectors - c->anchorSector) abort();
        CFileNode* root = BuildFoundNtfsPartitionTree(*static_cast<CSearchedNTFSPartitionInfo*>(c), &device,
                                                      ntfs.MftHolders(), ntfs.RecordRuns(), &carved, 0, nullptr);
        ReadEveryRunList(device, root);
        FreeFileTree(root);
        delete c;
    }
    return 0;
}
