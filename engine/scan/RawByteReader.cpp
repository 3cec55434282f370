#include "engine/scan/RawByteReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
constexpr uint64_t kChunkSectors = 2048;
}

RawByteReader::RawByteReader(IStorageDev* dev, uint64_t base) : device(dev), baseSector(base) {}

uint32_t RawByteReader::Read(uint8_t* destination, int64_t offset, uint64_t length)
{
    if (!device || !destination || offset < 0 || length == 0) return 0;
    const uint64_t total = device->GetSectorCount();
    if (total <= baseSector) return 0;
    const uint64_t start = static_cast<uint64_t>(offset);
    const uint64_t sectorsLeft = total - baseSector;
    if (sectorsLeft > ~uint64_t(0) / kSectorSize) return 0;
    const uint64_t bytesLeft = sectorsLeft * kSectorSize;
    if (start >= bytesLeft) return 0;
    const uint64_t copy = std::min(bytesLeft - start, length);

    // Read whole sectors a chunk at a time and copy the wanted bytes out.
    std::vector<uint8_t> chunk;
    uint64_t done = 0;
    while (done < copy) {
        const uint64_t at = start + done;
        const uint64_t sector = at / kSectorSize;
        const uint64_t skip = at % kSectorSize;
        const uint64_t want = copy - done;
        uint64_t n = (skip + want + kSectorSize - 1) / kSectorSize;
        n = std::min(n, kChunkSectors);
        chunk.resize(n * kSectorSize);
        if (!device->Read(chunk.data(), baseSector + sector, n)) return 0;
        const uint64_t got = std::min(want, n * kSectorSize - skip);
        memcpy(destination + done, chunk.data() + skip, got);
        done += got;
    }
    if (copy < length) memset(destination + copy, 0, length - copy);
    return length > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(length);
}
