// A disk of zeros in memory with MBR-style partition entries written into
// chosen sectors: for the tables that no tool writes.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/ByteOrder.h"
#include "tests/common/MemoryDevice.h"

struct HandMadeDisk {
    MemoryDevice disk;

    explicit HandMadeDisk(uint64_t sectors) : disk(std::vector<uint8_t>(sectors * 512, 0)) {}

    uint8_t* Sector(uint64_t s) { return &disk.bytes[s * 512]; }

    // Entry `slot` (0-3) of the table in `sector`, with the table's 0x55 0xAA.
    void Entry(uint64_t sector, int slot, uint8_t type, uint32_t start, uint32_t count)
    {
        uint8_t* e = Sector(sector) + 446 + 16 * slot;
        e[4] = type;
        WriteLE32(e + 8, start);
        WriteLE32(e + 12, count);
        Sector(sector)[510] = 0x55;
        Sector(sector)[511] = 0xAA;
    }
};
