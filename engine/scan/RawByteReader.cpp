/*
 * Serves reads of bytes counted from a base sector. Each range is copied from a RawSectorWindow;
 * when the window yields nothing at a position, the rest of the range is read straight from the
 * device, whole sectors a chunk at a time. The distance to the device's end is taken on the first
 * Read and reused, so ranges that cross it are clipped and zero-filled.
 */
#include "engine/scan/RawByteReader.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint64_t kChunkSectors = 2048;
}

RawByteReader::RawByteReader(IStorageDev* dev, uint64_t base) : device(dev), baseSector(base), window(dev, base) {}

uint64_t RawByteReader::Read(uint8_t* destination, int64_t offset, uint64_t length)
{
    if (!device || !destination || offset < 0 || length == 0) return 0;
    if (!sized) {
        // The device's size, asked once per reader.
        const uint64_t total = device->GetSectorCount();
        const uint64_t sectorsLeft = total > baseSector ? total - baseSector : 0;
        // A sector count too large to express in bytes gives 0, so every Read then returns 0.
        bytesLeft = sectorsLeft > ~uint64_t(0) / kSectorSize ? 0 : sectorsLeft * kSectorSize;
        sized = true;
    }
    const uint64_t start = static_cast<uint64_t>(offset);
    if (start >= bytesLeft) return 0;
    // With 1000 bytes left, offset 900 and length 300, copy is 100 and the last 200 bytes are
    // zeroed below.
    const uint64_t copy = std::min(bytesLeft - start, length);

    uint64_t done = 0;
    while (done < copy) {
        uint64_t available = 0;
        const uint8_t* p = window.At(start + done, 1, &available);
        if (!p || available == 0) {
            // A window holding an unreadable sector: read just the range.
            if (!ReadDirect(destination + done, start + done, copy - done)) return 0;
            break;
        }
        const uint64_t got = std::min(copy - done, available);
        memcpy(destination + done, p, got);
        done += got;
    }
    if (copy < length) memset(destination + copy, 0, length - copy);
    return length;
}

bool RawByteReader::ReadDirect(uint8_t* destination, uint64_t start, uint64_t copy)
{
    // Whole sectors a chunk at a time, the wanted bytes copied out.
    uint64_t done = 0;
    while (done < copy) {
        const uint64_t at = start + done;
        const uint64_t sector = at / kSectorSize;
        const uint64_t skip = at % kSectorSize;
        const uint64_t want = copy - done;
        // This is the number of sectors covering skip plus want, rounded up: with 512-byte
        // sectors, skip 100 and want 1000 give 3.
        uint64_t n = (skip + want + kSectorSize - 1) / kSectorSize;
        n = std::min(n, kChunkSectors);
        chunk.resize(n * kSectorSize);
        if (!device->Read(chunk.data(), baseSector + sector, n)) return false;
        const uint64_t got = std::min(want, n * kSectorSize - skip);
        memcpy(destination + done, chunk.data() + skip, got);
        done += got;
    }
    return true;
}
