// Fuzz target: a sparse disk (SparseFuzzDisks.h, at most 64 MiB) as an exFAT
// volume through the found-file tree build, with every file's run list read
// afterwards.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/exfat/ExfatTree.h"
#include "engine/exfat/ExfatVolume.h"
#include "tests/fuzz/FuzzTreeReads.h"
#include "tests/fuzz/SparseFuzzDisks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<SparseFuzzDisk> disks(1);
    LoadSparseFuzzDisks(data, size, disks);
    SparseFuzzDisk& disk = disks[0];
    disk.sectors = std::min<uint64_t>(disk.sectors, uint64_t(1) << 17);
    ExfatVolume volume;
    ExfatSetDevice(&volume, &disk);
    CFileSystemNode* root = BuildExfatTree(&volume, nullptr);
    ReadEveryRunList(disk, root);
    FreeFileTree(root);
    return 0;
}
