/*
 * Loads FAT copies into memory and answers cluster entries from them. Each width's table reads its
 * whole copy in one request when built, reads raw values through StoredValue and turns end marks
 * into the shared constants in GetEntry. Validate checks the first two entries and, for FAT16 and
 * FAT32, runs the range and chain test. LoadFatCopy keeps a copy only if it validates.
 * LoadFatTable wraps up to two copies in a CTwoFATTable, which owns them and asks copy 1 first.
 */
#include "engine/fat/FatTable.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/fat/FatBootSector.h"
#include "platform/ByteOrder.h"

// ---- CFATTable

CFATTable::CFATTable(IStorageDev* device, uint64_t firstSector, uint32_t sizeSectors, uint32_t entryCount,
                     uint32_t minSectors, uint32_t maxSectors)
    : device(device), firstSector(firstSector), sizeSectors(sizeSectors), entryCount(entryCount)
{
    // A size outside the kind's range, or no device, leaves the buffer null, so StoredValue
    // returns 0 and Validate fails.
    if (sizeSectors < minSectors || sizeSectors > maxSectors || !device) return;
    // The largest allowed copy is 128000 sectors, which is 65,536,000 bytes.
    const size_t bytes = size_t(sizeSectors) * 512;
    buffer = new (std::nothrow) uint8_t[bytes];
    if (!buffer) return;
    // What a failed read left in the buffer is never judged: it reads as
    // zeros, which no check accepts. A read that throws leaves this object
    // unfinished, whose destructor never runs: the buffer goes here.
    bool read = false;
    try {
        read = device->Read(buffer, firstSector, sizeSectors);
    } catch (...) {
        delete[] buffer;
        buffer = nullptr;
        throw;
    }
    if (!read) memset(buffer, 0, bytes);
}

CFATTable::~CFATTable() { delete[] buffer; }

bool CFATTable::CheckRangesAndChains(uint32_t limit) const
{
    const uint32_t count = entryCount;
    for (uint32_t i = 2; i < count; ++i) {
        const uint32_t v = StoredValue(i);
        // A value from entryCount up to limit points past the table, 1 is never a link, and v == i
        // is a one-cluster loop. For example, a FAT16 copy with 2560 entries fails on 3000 but
        // passes 0xFFF8, which is above the limit of 0xFFF6.
        if ((v >= count && v <= limit) || v == 1 || v == i) return false;
    }

    // Every chain is walked once. A cluster that a second chain leads into
    // (two chains merge, or a chain comes back to itself) fails the table;
    // a walk that reaches the start of an earlier walk stops there, since
    // the rest of that chain was checked already. The work is linear in
    // the table's size whatever the order of its chains.
    enum : uint8_t { kHasPredecessor = 1, kWalked = 2 };
    std::vector<uint8_t> marks;
    try {
        marks.assign(count, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (uint32_t i = 2; i < count; ++i) {
        if (marks[i] & kHasPredecessor) continue;
        marks[i] |= kWalked;
        for (uint32_t current = i;;) {
            const uint32_t v = StoredValue(current);
            if (v < 2 || v > limit) break;
            if (marks[v] & kHasPredecessor) return false;
            marks[v] |= kHasPredecessor;
            // The head had no predecessor when its walk began, so reaching it again means the
            // chain loops.
            if (v == i) return false;
            // Reaching a cluster that an earlier walk covered means the rest of this chain was
            // already checked.
            if (marks[v] & kWalked) break;
            marks[v] |= kWalked;
            current = v;
        }
    }
    return true;
}

// ---- CFAT12Table: 1 .. 12 sectors, two entries in three bytes

CFAT12Table::CFAT12Table(IStorageDev* device, uint64_t firstSector, uint32_t sizeSectors)
    : CFATTable(device, firstSector, sizeSectors, uint32_t(uint64_t(sizeSectors) * 1024 / 3), 1, 12)
{
}

uint32_t CFAT12Table::StoredValue(uint32_t n) const
{
    if (!buffer) return 0;
    // Each entry takes 1.5 bytes. For n=5 the offset is 7 and the odd entry takes the top 12 bits
    // of bytes 7 and 8; for n=4 the offset is 6 and it takes the low 12 bits.
    const uint64_t offset = uint64_t(n) * 3 / 2;
    // Both bytes of the pair must lie inside the copy.
    if (offset + 2 > uint64_t(sizeSectors) * 512) return 0;
    const uint32_t pair = ReadLE16(buffer + offset);
    return (n & 1) ? pair >> 4 : pair & 0xFFF;
}

uint32_t CFAT12Table::GetEntry(uint32_t n) const
{
    const uint32_t v = StoredValue(n);
    if (v == 0xFFF) return kFatAllOnes;
    if (v >= 0xFF8) return kFatEndOfChain;
    return v;
}

bool CFAT12Table::Validate()
{
    if (!buffer) return false;
    const uint32_t first = buffer[0] | uint32_t(buffer[1]) << 8 | uint32_t(buffer[2]) << 16;
    // Only entries 0 and 1 are checked: F8 FF FF gives 0xFFFFF8 and passes. FAT12 copies get no
    // chain test.
    return (first & 0xFFFFF0) == 0xFFFFF0;
}

// ---- CFAT16Table: 12 .. 256 sectors

CFAT16Table::CFAT16Table(IStorageDev* device, uint64_t firstSector, uint32_t sizeSectors)
    : CFATTable(device, firstSector, sizeSectors, sizeSectors * 256, 12, 256)
{
}

uint32_t CFAT16Table::StoredValue(uint32_t n) const
{
    // Comparing n/256 with the sector count keeps the read inside the buffer without multiplying n
    // first.
    if (!buffer || n / 256 >= sizeSectors) return 0;
    return ReadLE16(buffer + size_t(n) * 2);
}

uint32_t CFAT16Table::GetEntry(uint32_t n) const
{
    const uint32_t v = StoredValue(n);
    if (v == 0xFFFF) return kFatAllOnes;
    if (v >= 0xFFF8) return kFatEndOfChain;
    return v;
}

bool CFAT16Table::Validate()
{
    // Entries 0 and 1 together must be exactly F8 FF FF FF.
    if (!buffer || ReadLE32(buffer) != 0xFFFFFFF8) return false;
    return CheckRangesAndChains(0xFFF6);
}

// ---- CFAT32Table: 256 .. 128000 sectors

CFAT32Table::CFAT32Table(IStorageDev* device, uint64_t firstSector, uint32_t sizeSectors)
    : CFATTable(device, firstSector, sizeSectors, sizeSectors * 128, 256, 128000)
{
}

uint32_t CFAT32Table::StoredValue(uint32_t n) const
{
    if (!buffer || n / 128 >= sizeSectors) return 0;
    return ReadLE32(buffer + size_t(n) * 4);
}

// The stored value comes back unchanged, top four bits included, so end marks keep their stored
// form.
uint32_t CFAT32Table::GetEntry(uint32_t n) const { return StoredValue(n); }

bool CFAT32Table::Validate()
{
    if (!buffer) return false;
    // The top four bits of both entries are ignored. Entry 1 passes anywhere from 0x0FFFFFF8 to
    // 0x0FFFFFFF.
    if ((ReadLE32(buffer) & 0x0FFFFFFF) != 0x0FFFFFF8 || (ReadLE32(buffer + 4) & 0x0FFFFFF8) != 0x0FFFFFF8)
        return false;
    return CheckRangesAndChains(0x0FFFFFF6);
}

// ---- CTwoFATTable

CTwoFATTable::~CTwoFATTable()
{
    delete copy1;
    delete copy2;
}

uint32_t CTwoFATTable::GetEntry(uint32_t n) const
{
    // Copy 2 answers only when copy 1 is absent.
    if (copy1) return copy1->GetEntry(n);
    if (copy2) return copy2->GetEntry(n);
    return 0;
}

uint32_t CTwoFATTable::GetEntryCount() const
{
    if (copy1) return copy1->GetEntryCount();
    if (copy2) return copy2->GetEntryCount();
    return 0;
}

// ---- loading

CFATTable* LoadFatCopy(IStorageDev* device, int32_t kind, uint64_t firstSector, uint32_t sizeSectors)
{
    CFATTable* copy = nullptr;
    switch (kind) {
    case kFsKindFat12:
        copy = new (std::nothrow) CFAT12Table(device, firstSector, sizeSectors);
        break;
    case kFsKindFat16:
        copy = new (std::nothrow) CFAT16Table(device, firstSector, sizeSectors);
        break;
    case kFsKindFat32:
        copy = new (std::nothrow) CFAT32Table(device, firstSector, sizeSectors);
        break;
    default:
        return nullptr;
    }
    if (copy && !copy->Validate()) {
        delete copy;
        copy = nullptr;
    }
    return copy;
}

IFATTable* LoadFatTable(IStorageDev* device, uint64_t firstFatSector, int32_t kind, uint32_t sizeSectors,
                        bool useCopy1, bool useCopy2)
{
    CFATTable* copy1 = useCopy1 ? LoadFatCopy(device, kind, firstFatSector, sizeSectors) : nullptr;
    // Copy 2 begins one table length after copy 1. It is read only when copy 1 was not requested
    // or failed to load.
    CFATTable* copy2 =
        useCopy2 && !copy1 ? LoadFatCopy(device, kind, firstFatSector + sizeSectors, sizeSectors) : nullptr;
    IFATTable* table = new (std::nothrow) CTwoFATTable(copy1, copy2);
    // Without a wrapper nothing owns the copies, so they are freed here.
    if (!table) {
        delete copy1;
        delete copy2;
    }
    return table;
}

void ReleaseFatTable(IFATTable* table) { delete table; }
