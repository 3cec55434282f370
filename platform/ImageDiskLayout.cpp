/*
 * Turns a disk image's partition table, read through a caller-supplied sector reader, into
 * numbered partitions. Sector 0 must carry the MBR signature and valid boot bytes. A protective
 * 0xEE first entry then sends the scan to ReadGpt; otherwise the primary entries are added and
 * each extended entry's EBR chain is walked. Add clips every entry to the image and numbers it,
 * and without a usable table one partition spans the whole image.
 */
#include "platform/ImageDiskLayout.h"

#include <cstring>
#include <set>

#include "platform/ByteOrder.h"

namespace {

constexpr uint32_t kSector = 512;
constexpr int kMaxChainLinks = 4096;
constexpr uint32_t kMaxGptEntries = 1024;

bool HasSignature(const uint8_t* s) { return s[510] == 0x55 && s[511] == 0xAA; }

// A boot byte other than 0 or 0x80 in any of the four entries at 446 means sector 0 is not taken
// as an MBR, so such an image falls back to the whole-image partition.
bool ValidBootIndicators(const uint8_t* s)
{
    for (int i = 0; i < 4; ++i) {
        uint8_t b = s[446 + 16 * i];
        if (b != 0 && b != 0x80) return false;
    }
    return true;
}

bool IsExtended(uint8_t type) { return type == 0x05 || type == 0x0F || type == 0x85; }

// Adds [first, first + count) cut at the image's end; nothing when it starts
// at or past the end or is empty.
void Add(ImageLayout& layout, uint64_t first, uint64_t count, uint8_t type, uint64_t sectors)
{
    if (first >= sectors || count == 0) return;
    // Example: in a 1000-sector image, an entry with first 900 and count 200 is cut to count 100.
    if (count > sectors - first) count = sectors - first;
    ImagePartition p;
    p.firstSector = first;
    p.sectorCount = count;
    p.number = static_cast<uint32_t>(layout.partitions.size() + 1);
    p.mbrType = type;
    layout.partitions.push_back(p);
}

void ReadGpt(const ImageSectorReader& read, uint64_t sectors, ImageLayout& layout)
{
    layout.gpt = true;
    uint8_t header[kSector];
    // These defaults apply when the header at sector 1 is missing or its fields are out of range:
    // entries from sector 2, 128 entries of 128 bytes.
    uint64_t entriesAt = 2;
    uint32_t count = 128, size = 128;
    if (read(1, header) && memcmp(header, "EFI PART", 8) == 0) {
        const uint64_t at = ReadLE64(header + 72);
        const uint32_t n = ReadLE32(header + 80);
        const uint32_t s = ReadLE32(header + 84);
        // The header fields at 72, 80 and 84 give the entry array's start, the entry count and the
        // entry size; the size must divide 512 so that no entry straddles two sectors.
        if (at >= 2 && at < sectors && s >= 128 && s <= kSector && kSector % s == 0) {
            entriesAt = at;
            count = n < kMaxGptEntries ? n : kMaxGptEntries;
            size = s;
        }
    }
    const uint32_t perSector = kSector / size;
    uint8_t sector[kSector];
    // held is the sector now in the buffer, so each sector is read once; all ones means none yet.
    uint64_t held = ~uint64_t(0);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t s = entriesAt + i / perSector;
        if (s != held) {
            if (s >= sectors || !read(s, sector)) return;
            held = s;
        }
        const uint8_t* e = sector + (i % perSector) * size;
        static const uint8_t kZero[16] = {};
        if (memcmp(e, kZero, 16) == 0) continue;
        const uint64_t first = ReadLE64(e + 32), last = ReadLE64(e + 40);
        if (last < first) continue;
        Add(layout, first, last - first + 1, 0xEE, sectors);
    }
}

void WalkExtendedChain(const ImageSectorReader& read, uint64_t sectors, uint64_t base,
                       ImageLayout& layout)
{
    std::set<uint64_t> visited;
    uint64_t ebr = base;
    uint8_t s[kSector];
    for (int link = 0; link < kMaxChainLinks; ++link) {
        if (ebr >= sectors || !visited.insert(ebr).second) return;
        if (!read(ebr, s) || !HasSignature(s)) return;
        const uint8_t* logical = s + 446;
        const uint8_t* next = s + 462;
        // The logical partition's start is relative to this EBR, while the next link is relative
        // to base, the start of the extended partition.
        if (logical[4] != 0 && !IsExtended(logical[4]))
            Add(layout, ebr + ReadLE32(logical + 8), ReadLE32(logical + 12), logical[4], sectors);
        if (!IsExtended(next[4])) return;
        ebr = base + ReadLE32(next + 8);
    }
}

}  // namespace

ImageLayout ReadImageLayout(const ImageSectorReader& read, uint64_t sectors)
{
    ImageLayout layout;
    uint8_t mbr[kSector];
    if (sectors != 0 && read(0, mbr) && HasSignature(mbr) && ValidBootIndicators(mbr)) {
        if (mbr[446 + 4] == 0xEE) {
            ReadGpt(read, sectors, layout);
            return layout;
        }
        // An MBR whose four type bytes are all zero counts as no table.
        bool used = false;
        for (int i = 0; i < 4; ++i) used = used || mbr[446 + 16 * i + 4] != 0;
        if (used) {
            layout.mbrSignature = ReadLE32(mbr + 440);
            for (int i = 0; i < 4; ++i) {
                const uint8_t* e = mbr + 446 + 16 * i;
                if (e[4] == 0 || IsExtended(e[4])) continue;
                Add(layout, ReadLE32(e + 8), ReadLE32(e + 12), e[4], sectors);
            }
            for (int i = 0; i < 4; ++i) {
                const uint8_t* e = mbr + 446 + 16 * i;
                if (IsExtended(e[4])) WalkExtendedChain(read, sectors, ReadLE32(e + 8), layout);
            }
            return layout;
        }
    }
    layout.wholeImage = true;
    if (sectors != 0) layout.partitions.push_back({0, sectors, 1, 0});
    return layout;
}
