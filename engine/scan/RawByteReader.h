// Positioned reads of a carved file: `length` bytes from `offset` bytes
// after the file's start sector, into the caller's buffer.
//
// Reads go through a RawSectorWindow over the start sector, so files found
// one sector after another copy out of the data the pass has already read
// instead of reading the device again for every start.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/devices/StorageDev.h"
#include "engine/scan/RawSectorWindow.h"

class RawByteReader {
public:
    RawByteReader(IStorageDev* device, uint64_t baseSector);

    // Copies what the device holds of the range and zero-fills the rest of
    // `destination` (the device may end inside the range). Answers the
    // length asked for, or 0 when nothing of the range lies on the device
    // or a read failed.
    uint64_t Read(uint8_t* destination, int64_t offset, uint64_t length);

    IStorageDev* Device() const { return device; }
    uint64_t BaseSector() const { return baseSector; }

private:
    // Reads the sectors of [start, start + copy) straight from the device
    // (only those): for a window that could not be read whole.
    bool ReadDirect(uint8_t* destination, uint64_t start, uint64_t copy);

    IStorageDev* device;  // not owned
    uint64_t baseSector;
    uint64_t bytesLeft = 0;  // from the base sector to the device's end
    bool sized = false;
    RawSectorWindow window;
    std::vector<uint8_t> chunk;  // reused by ReadDirect
};
