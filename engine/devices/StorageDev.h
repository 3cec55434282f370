// The readable device: every byte the engine looks at comes through here.
#pragma once
#include <cstdint>

constexpr uint32_t kSectorSize = 512;

// Device kinds answered by GetKind (2 is not used).
enum StorageDevKind : int {
    kDevKindDisk = 0,
    kDevKindPartition = 1,
    kDevKindVolume = 3,
    kDevKindCache = 4,
    kDevKindDynamicVolume = 5,
};

class IStorageDev {
public:
    // True only when every sector the device agreed to read arrived in full.
    virtual bool Read(void* buffer, uint64_t firstSector, uint64_t sectorCount) = 0;
    virtual uint64_t GetSectorCount() = 0;
    virtual int GetKind() = 0;
    virtual ~IStorageDev() {}
};
