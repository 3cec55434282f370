// The device of a fuzz target: the input's bytes, zero-padded to whole
// sectors. Like a partition window it refuses any read past its end.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/devices/StorageDev.h"

class FuzzDevice : public IStorageDev {
public:
    FuzzDevice(const uint8_t* data, size_t size) : bytes((size + kSectorSize - 1) / kSectorSize * kSectorSize, 0)
    {
        if (size) memcpy(bytes.data(), data, size);
    }
    bool Read(void* buffer, uint64_t first, uint64_t count) override
    {
        const uint64_t n = bytes.size() / kSectorSize;
        if (first >= n || count > n - first) return false;
        memcpy(buffer, bytes.data() + first * kSectorSize, count * kSectorSize);
        return true;
    }
    uint64_t GetSectorCount() override { return bytes.size() / kSectorSize; }
    int GetKind() override { return kDevKindPartition; }

private:
    std::vector<uint8_t> bytes;
};
