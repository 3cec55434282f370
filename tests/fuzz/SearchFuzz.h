// The common course of the found-partition search fuzz targets: the input's
// first byte picks a small block size (so that what a search keeps between
// sectors meets block ends), the rest is the device. The search sees every
// block, ends, hands over its candidates, which are scored, sorted and
// chosen; each must lie inside the device with a valid cluster size, and
// `buildTree` makes its tree, whose run lists are then read.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/RawFileInfoSet.h"
#include "engine/core/SearchController.h"
#include "engine/model/FileNode.h"
#include "engine/scan/PartitionChoice.h"
#include "tests/common/MemoryDevice.h"
#include "tests/fuzz/FuzzTreeReads.h"

template <typename Search, typename BuildTree>
void RunSearchFuzz(const uint8_t* data, size_t size, BuildTree buildTree)
{
    if (size < 1) return;
    const uint64_t block = 1 + data[0] % 16;
    std::vector<uint8_t> bytes(data + 1, data + size);
    bytes.resize((bytes.size() + kSectorSize - 1) / kSectorSize * kSectorSize);
    MemoryDevice device(std::move(bytes));
    const uint64_t sectors = device.GetSectorCount();

    RawFileInfoSet carved;
    Search search;
    search.SetDevice(&device);
    search.SetRawFileSet(&carved);
    search.SetBlockSectors(uint32_t(block));
    search.Prepare();
    SearchStatistics stats;
    for (uint64_t first = 0; first < sectors; first += block)
        search.ProcessBlock(first, std::min(block, sectors - first), &stats);
    search.EndSearch();
    SearchedPartitionList found;
    search.CollectResults(found);
    ScoreSearchedPartitions(found);
    SortSearchedPartitionsByScore(found);
    ChooseNonOverlappingPartitions(found, sectors);
    for (CSearchedPartitionInfo* c : found) {
        const uint32_t spc = c->sectorsPerCluster;
        if (spc == 0 || (spc & (spc - 1)) != 0) abort();
        if (c->firstSector > sectors || c->sectorCount > sectors - c->firstSector) abort();
        CFileNode* root = buildTree(search, c, device, carved);
        ReadEveryRunList(device, root);
        FreeFileTree(root);
        delete c;
    }
}
