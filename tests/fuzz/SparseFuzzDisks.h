// Disks made from a fuzzer's input: the input names the sectors that hold
// something, every other sector reads as zeros. So a small input can place
// tables, boot sectors and databases anywhere on a large disk.
//
// Input: a uint64 little-endian sector count (cut to 2^40), then records of
// a disk byte (taken modulo the number of disks), a uint32 little-endian
// sector number and the sector's 512 bytes. A short last record is padded
// with zeros.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "engine/devices/StorageDev.h"
#include "platform/ByteOrder.h"

class SparseFuzzDisk : public IStorageDev {
public:
    bool Read(void* buffer, uint64_t first, uint64_t count) override
    {
        // A disk: cut at the end, refuse past it.
        if (first >= sectors) return false;
        if (count > sectors - first) count = sectors - first;
        if (count > (uint64_t(1) << 24)) return false;  // no caller asks for 8 GiB at once
        uint8_t* out = static_cast<uint8_t*>(buffer);
        for (uint64_t i = 0; i < count; ++i) {
            auto it = data.find(first + i);
            if (it == data.end())
                memset(out + i * kSectorSize, 0, kSectorSize);
            else
                memcpy(out + i * kSectorSize, it->second.data(), kSectorSize);
        }
        return true;
    }
    uint64_t GetSectorCount() override { return sectors; }
    int GetKind() override { return kDevKindDisk; }

    uint64_t sectors = 0;
    std::map<uint64_t, std::vector<uint8_t>> data;
};

inline void LoadSparseFuzzDisks(const uint8_t* input, size_t size, std::vector<SparseFuzzDisk>& disks)
{
    uint64_t sectors = size >= 8 ? ReadLE64(input) : 0;
    if (sectors > (uint64_t(1) << 40)) sectors = uint64_t(1) << 40;
    for (SparseFuzzDisk& d : disks) d.sectors = sectors;
    const size_t record = 1 + 4 + kSectorSize;
    for (size_t at = 8; at < size; at += record) {
        uint8_t r[1 + 4 + kSectorSize] = {};
        memcpy(r, input + at, size - at < record ? size - at : record);
        std::vector<uint8_t>& s = disks[r[0] % disks.size()].data[ReadLE32(r + 1)];
        s.assign(r + 5, r + 5 + kSectorSize);
    }
}
