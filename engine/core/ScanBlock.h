// How a search controller gets at the sectors of a block of the full scan:
// in place on the read-ahead cache's current block, which the scan has just
// waited for, or, on any other device, through a copy read a part at a
// time (an unreadable part is passed over, as the cache passes over an
// unreadable block).
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/devices/StorageDevCache.h"

// Calls visit(sectors, first, count) for the block's sectors, in one or
// more consecutive pieces.
template <typename Visit>
void VisitBlockSectors(IStorageDev* device, uint64_t firstSector, uint64_t sectorCount,
                       std::vector<uint8_t>& copyBuffer, Visit visit)
{
    if (!device || sectorCount == 0) return;
    if (StorageDevCache* cache = dynamic_cast<StorageDevCache*>(device)) {
        const CacheBlock& b = cache->CurrentBlock();
        if (b.buffer && b.firstSector == firstSector) {
            // A block with unreadable parts (count 0) holds zeros in their
            // place and the readable sectors as read: scanned all the same.
            if ((b.sectorCount == 0 && sectorCount <= kCacheBlockSectors) || b.sectorCount >= sectorCount) {
                visit(static_cast<const uint8_t*>(b.buffer), firstSector, sectorCount);
                return;
            }
        }
    }
    const uint64_t part = std::min<uint64_t>(kCacheBlockSectors, sectorCount);
    if (copyBuffer.size() < part * kSectorSize) copyBuffer.resize(size_t(part * kSectorSize));
    for (uint64_t done = 0; done < sectorCount;) {
        const uint64_t n = std::min(part, sectorCount - done);
        if (device->Read(copyBuffer.data(), firstSector + done, n))
            visit(static_cast<const uint8_t*>(copyBuffer.data()), firstSector + done, n);
        done += n;
    }
}
