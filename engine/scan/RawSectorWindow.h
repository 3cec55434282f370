// The reader through which analysers walk a carved file on the device: a
// window of 1024 sectors (512 KiB), counted from the file's start sector,
// read in one device call into one of four buffers that all windows share.
// A window over a later start takes the data a window of the same pass has
// already read when it holds the bytes asked for.
//
// A pointer from At stays valid until the next At call on any window. The
// bytes after it are valid up to the end of the data read: at least 512
// bytes past the offset inside the device, fewer near its end (`available`
// tells how many). Bytes past the device end are never handed out.
#pragma once
#include <cstdint>

#include "engine/devices/StorageDev.h"
#include "platform/ByteOrder.h"

constexpr uint32_t kRawWindowSectors = 1024;
constexpr uint64_t kRawWindowBytes = uint64_t(kRawWindowSectors) * kSectorSize;
// One sector more than the window lets a read near its end run on.
constexpr uint32_t kRawWindowBufferSectors = kRawWindowSectors + 1;
// The shared buffers that windows read into.
constexpr unsigned kRawWindowBuffers = 4;

class RawSectorWindow {
public:
    RawSectorWindow(IStorageDev* device, uint64_t baseSector);

    // The byte `offset` bytes from the base sector's first byte, with at
    // least `needed` bytes (at least 1) readable from it; null when the
    // device cannot supply them. `available`, when given, receives the
    // number of bytes readable from the pointer.
    const uint8_t* At(uint64_t offset, int32_t needed = 0, uint64_t* available = nullptr);

    // Single fields at `offset`; false when they cannot be read.
    bool ReadU8(uint64_t offset, uint8_t& value)
    {
        const uint8_t* p = At(offset, 1);
        if (p) value = p[0];
        return p != nullptr;
    }
    bool ReadBE16(uint64_t offset, uint16_t& value)
    {
        const uint8_t* p = At(offset, 2);
        if (p) value = ::ReadBE16(p);
        return p != nullptr;
    }
    bool ReadBE32(uint64_t offset, uint32_t& value)
    {
        const uint8_t* p = At(offset, 4);
        if (p) value = ::ReadBE32(p);
        return p != nullptr;
    }

    uint64_t BaseSector() const { return baseSector; }
    IStorageDev* Device() const { return device; }

    // Like At, but only out of the data the shared buffers already hold:
    // null where the device would have to be read. For walks that look on
    // past their own limit for the walks after them.
    const uint8_t* Loaded(uint64_t offset, int32_t needed, uint64_t* available = nullptr)
    {
        return LentData(offset, needed > 0 ? uint64_t(needed) : 1, available);
    }

    // The shared data is not lent to the windows made after this call: a
    // new pass, perhaps over another device at the same address.
    static void ForgetSharedData();

private:
    // The bytes at `offset` out of the data already in the shared buffers,
    // or null when they must be read.
    const uint8_t* LentData(uint64_t offset, uint64_t need, uint64_t* available);
    void JoinPass();

    IStorageDev* device;  // not owned
    uint64_t baseSector;
    uint64_t cachedWindow;  // all ones: none
    uint64_t serial;        // tells this window's data from another's in the shared buffers
    unsigned slot = 0;      // the shared buffer of the cached window
    uint64_t pass = 0;      // the pass it belongs to (0: not yet joined)
};
