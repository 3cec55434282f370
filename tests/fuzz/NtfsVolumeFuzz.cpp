// Fuzz target: an NTFS volume whose boot sector the target makes and whose
// MFT (and whatever follows it: more records, data clusters) is the input.
//
//   byte 0     bits 0-2: sectors per cluster (1 << n); bits 4-5: FILE record
//              size (512 << n)
//   the rest   the volume from the MFT's first sector on; the MFT starts at
//              sector 32 (or at cluster 2 when clusters are larger than 16
//              sectors), its mirror at cluster 1
//
// The volume is listed (BuildNtfsTreeFromPartition), the tree's cluster-use
// map built and asked, and every file's resident data and encryption stream
// read. The seeds are the MFT heads of the fixture volumes:
//   { printf '\x13'; dd if=ntfs-rich.img bs=512 skip=32 count=160; } > seed
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/SearchedPartitionInfo.h"
#include "engine/model/FileNode.h"
#include "engine/ntfs/NtfsClusterUse.h"
#include "engine/ntfs/NtfsFileContents.h"
#include "engine/ntfs/NtfsVolumeTreeBuilder.h"
#include "tests/fuzz/FuzzDevice.h"

namespace {

// The volume: a boot sector, zeros, the input from the MFT's first sector,
// and 64 sectors of zeros after it.
std::vector<uint8_t> VolumeBytes(const uint8_t* data, size_t size)
{
    const uint8_t spc = uint8_t(1u << (data[0] & 7));
    const int8_t perRecord = int8_t(-(9 + ((data[0] >> 4) & 3)));  // 2^-n bytes
    const uint64_t mftSector = std::max<uint64_t>(32, 2ull * spc);
    const uint64_t sectors = mftSector + (size - 1 + 511) / 512 + 64;
    std::vector<uint8_t> bytes(size_t(sectors) * kSectorSize, 0);
    memcpy(&bytes[size_t(mftSector) * kSectorSize], data + 1, size - 1);

    uint8_t* b = bytes.data();
    memcpy(b + 3, "NTFS    ", 8);
    b[12] = 0x02;  // 512 bytes per sector
    b[13] = spc;
    b[21] = 0xF8;
    const uint64_t total = sectors - 1, mft = mftSector / spc, mirror = 1;
    memcpy(b + 40, &total, 8);  // the targets run on little-endian hosts
    memcpy(b + 48, &mft, 8);
    memcpy(b + 56, &mirror, 8);
    b[64] = uint8_t(perRecord);
    b[510] = 0x55;
    b[511] = 0xAA;
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::vector<uint8_t> bytes = VolumeBytes(data, size);
    FuzzDevice volume(bytes.data(), bytes.size());
    CSearchedPartitionInfo partition;
    NtfsVolumeTreeBuilder builder;
    CFileNode* root = builder.BuildNtfsTreeFromPartition(partition, &volume, nullptr);
    if (!root) return 0;

    const uint64_t clusters = volume.GetSectorCount() / partition.sectorsPerCluster;
    ClusterBitVector bits(clusters);
    if (CClusterUseBitMap* map = BuildClusterUseBitMap(root, &bits, clusters)) {
        for (uint64_t s = 0; s < volume.GetSectorCount() + 16; s += 7) map->IsClusterUsed(s);
        delete map;
    }

    static std::vector<uint8_t> buffer(65536);
    std::vector<CFileNode*> queue{root};
    for (size_t i = 0; i < queue.size(); ++i) {
        for (CFileNode* c = queue[i]->GetFirstChild(); c; c = c->GetNextSibling()) queue.push_back(c);
        uint64_t length = 0;
        ReadNtfsResidentData(queue[i], &volume, length, buffer.data(), 4096);
        ReadNtfsEfsStream(queue[i], &volume, length, buffer.data(), buffer.size());
    }
    FreeNtfsPartialTree(root, true);
    return 0;
}
