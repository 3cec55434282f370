// Positioned reads of a carved file: `length` bytes from `offset` bytes
// after the file's start sector, into the caller's buffer.
#pragma once
#include <cstdint>

#include "engine/devices/StorageDev.h"

class RawByteReader {
public:
    RawByteReader(IStorageDev* device, uint64_t baseSector);

    // Copies what the device holds of the range and zero-fills the rest of
    // `destination` (the device may end inside the range). Answers the
    // length asked for, or 0 when nothing of the range lies on the device
    // or a read failed.
    uint32_t Read(uint8_t* destination, int64_t offset, uint64_t length);

private:
    IStorageDev* device;  // not owned
    uint64_t baseSector;
};
