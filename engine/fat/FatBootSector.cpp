/*
 * Decides whether a 512-byte sector is a FAT12, FAT16 or FAT32 boot sector by checking its type
 * text, FAT count, cluster size, root entries and signature, and reads its geometry from fixed
 * offsets. FatBootSectorView probes the kind once, and each getter then picks its field by that
 * kind. The area helpers lay the volume out as reserved sectors, then the FATs, then (FAT12 and
 * FAT16 only) the fixed root area, then the cluster data. FatLabelReader uses that layout to
 * search the root directory for the volume-label entry.
 */
#include "engine/fat/FatBootSector.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

#include "engine/fat/FatDirEntry.h"
#include "platform/ByteOrder.h"

namespace {

// Only the disk bytes are folded to upper case, so `text` must already be upper case; "fat32   "
// on disk matches "FAT32   ".
bool TextEqualsIgnoringCase(const uint8_t* bytes, const char* text)
{
    for (int i = 0; i < 8; ++i) {
        uint8_t a = bytes[i], b = static_cast<uint8_t>(text[i]);
        if (a >= 'a' && a <= 'z') a = static_cast<uint8_t>(a - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

bool IsClusterSize(uint8_t spc)
{
    // Clearing the lowest set bit leaves zero only for a single bit: 8 & 7 is 0 and passes, while
    // 6 & 5 is 4 and fails.
    return spc != 0 && (spc & (spc - 1)) == 0;  // 1, 2, 4 ... 128
}

bool HasSignature(const uint8_t* s) { return s[510] == 0x55 && s[511] == 0xAA; }

bool IsFat12Or16(const uint8_t* s, const char* text, bool fat12)
{
    // The root entry count must fill whole 512-byte sectors, which means a multiple of 16 entries
    // of 32 bytes each.
    if (!TextEqualsIgnoringCase(s + 54, text) || s[16] != 2 || !IsClusterSize(s[13])) return false;
    const uint32_t rootEntries = ReadLE16(s + 17);
    if (rootEntries < 224 || rootEntries > 2048 || (rootEntries * 32) % 512 != 0) return false;
    const uint32_t fatSize = ReadLE16(s + 22);
    // Only FAT12 has an upper bound on the 16-bit FAT size, of 200 sectors.
    if (fatSize < 1 || (fat12 && fatSize > 200)) return false;
    return HasSignature(s);
}

bool IsFat32(const uint8_t* s)
{
    // FAT32 keeps its type text at 82 and its 32-bit FAT size at 36, where FAT12 and FAT16 use 54
    // and 22.
    return TextEqualsIgnoringCase(s + 82, "FAT32   ") && s[16] == 2 && IsClusterSize(s[13]) &&
           ReadLE32(s + 36) >= 1 && HasSignature(s);
}

int32_t ProbeFatBootSector(const uint8_t* s)
{
    // The kinds are tried in this order, and the first match decides.
    if (IsFat12Or16(s, "FAT12   ", true)) return kFsKindFat12;
    if (IsFat12Or16(s, "FAT16   ", false)) return kFsKindFat16;
    if (IsFat32(s)) return kFsKindFat32;
    return kFsKindUnknown;
}

}  // namespace

// ---- FatBootSectorView

FatBootSectorView::FatBootSectorView(const uint8_t* sector) : sector(sector), type(ProbeFatBootSector(sector)) {}

uint32_t FatBootSectorView::GetSectorsPerCluster() const { return IsFatBootSectorView() ? sector[13] : 0; }

uint32_t FatBootSectorView::GetFatReservedSectors() const
{
    return IsFatBootSectorView() ? ReadLE16(sector + 14) : 0;
}

// Unlike GetFatReservedSectors, this reads the field even when the sector is not a FAT boot
// sector.
uint32_t FatBootSectorView::GetFatReservedSectorsRaw() const { return ReadLE16(sector + 14); }

uint32_t FatBootSectorView::GetNumberOfFats() const { return IsFatBootSectorView() ? sector[16] : 0; }

uint32_t FatBootSectorView::GetRootEntryCount() const { return ReadLE16(sector + 17); }

uint32_t FatBootSectorView::GetFatSizeSectors() const
{
    switch (type) {
    case kFsKindFat12:
    case kFsKindFat16:
        return ReadLE16(sector + 22);
    case kFsKindFat32:
        return ReadLE32(sector + 36);
    default:
        return 0;
    }
}

uint32_t FatBootSectorView::GetFatTotalSectors() const
{
    switch (type) {
    case kFsKindFat12:
        return ReadLE16(sector + 19);
    case kFsKindFat16: {
        // A 16-bit total of 0 means the volume is too large for that field, so the 32-bit total at
        // 32 is used instead.
        const uint32_t small = ReadLE16(sector + 19);
        return small != 0 ? small : ReadLE32(sector + 32);
    }
    case kFsKindFat32:
        return ReadLE32(sector + 32);
    default:
        return 0;
    }
}

uint32_t FatBootSectorView::GetFatRootCluster() const { return type == kFsKindFat32 ? ReadLE32(sector + 44) : 0; }

// ---- FatBootSectorCopy

// The bytes are copied before the view over them probes them.
FatBootSectorCopy::FatBootSectorCopy(const uint8_t* sector) : view((memcpy(bytes, sector, sizeof bytes), bytes)) {}

// ---- free tests

bool IsPossibleBootSector(const uint8_t* sector) { return sector[0] != 0 && HasSignature(sector); }

bool IsFatTableStart(const uint8_t* sector, uint32_t)
{
    const uint32_t w0 = ReadLE32(sector);
    const uint32_t w1 = ReadLE32(sector + 4);
    // There are three accepted starts: FAT32 entries 0 and 1 both carrying end marks in their low
    // 28 bits, a first word of all ones except the low bits 0xF8, or a first word whose bits 4 to
    // 23 are all set.
    if ((w0 & 0x0FFFFFFF) == 0x0FFFFFF8 && (w1 & 0x0FFFFFF8) == 0x0FFFFFF8) return true;
    if (w0 == 0xFFFFFFF8) return true;
    return (w0 & 0x00FFFFF0) == 0x00FFFFF0;
}

namespace {

// The first sector after the FATs (FAT32: the data area; FAT12 and FAT16:
// the fixed root area).
uint64_t FatAreaEnd(const FatBootSectorView& view, uint64_t start)
{
    return start + view.GetFatReservedSectors() + uint64_t(view.GetNumberOfFats()) * view.GetFatSizeSectors();
}

uint64_t RootAreaSectors(const FatBootSectorView& view) { return uint64_t(view.GetRootEntryCount()) * 32 / 512; }

uint64_t DataStart(const FatBootSectorView& view, uint64_t start)
{
    // Example: start 0, 1 reserved sector, 2 FATs of 9 sectors and 224 root entries give a FAT
    // area end of 19, plus 14 root sectors, so the data starts at 33.
    uint64_t data = FatAreaEnd(view, start);
    if (view.GetFatType() != kFsKindFat32) data += RootAreaSectors(view);
    return data;
}

}  // namespace

uint64_t FatClusterToSector(const FatBootSectorView& view, uint64_t start, uint32_t cluster)
{
    if (!view.IsFatBootSectorView()) return UINT64_MAX;
    // Cluster numbering starts at 2, so in the example above, with 1 sector per cluster, cluster 5
    // starts at sector 33 + 3 = 36.
    return DataStart(view, start) + (uint64_t(cluster) - 2) * view.GetSectorsPerCluster();
}

// ---- FatLabelReader

bool FatLabelReader::SearchPiece(uint64_t sector, uint32_t spc, uint8_t* buffer, wchar_t* label)
{
    if (!device->Read(buffer, sector, spc)) return false;
    FatDirEntryView view;
    // An entry that fails validation ends this piece with false, and the caller then moves on to
    // the next piece.
    for (uint32_t i = 0; i < spc * kFatEntriesPerSector; ++i) {
        view.SetEntry(buffer + i * kFatDirEntrySize);
        if (!view.IsValidFatDirEntry(false)) return false;
        if (view.IsDeletedEntry()) continue;
        if (!view.IsVolumeLabelEntry()) continue;
        if (view.IsEndOfDirectory()) return false;
        view.FormatShortName(label, true);
        return true;
    }
    return false;
}

bool FatLabelReader::ReadFatVolumeLabel(uint64_t start, const FatBootSectorView& view, wchar_t* label)
{
    const int32_t type = view.GetFatType();
    if (type == kFsKindUnknown || !device) return false;
    const uint32_t spc = view.GetSectorsPerCluster();
    std::vector<uint8_t> cluster;
    try {
        cluster.resize(size_t(spc) * 512);
    } catch (const std::bad_alloc&) {
        return false;
    }
    wchar_t found[kShortNameCapacity];

    if (type != kFsKindFat32) {
        const uint64_t rootStart = FatAreaEnd(view, start);
        // The fixed root area is read in pieces of spc sectors, rounded up: 14 root sectors with
        // spc 4 make 4 pieces, and the last one reads 2 sectors past the root area.
        const uint64_t pieces = (RootAreaSectors(view) + spc - 1) / spc;
        for (uint64_t i = 0; i < pieces; ++i) {
            if (SearchPiece(rootStart + i * spc, spc, cluster.data(), found)) {
                wcscpy(label, found);
                return true;
            }
        }
        return false;
    }

    // FAT32: follow the root directory's chain through the first FAT, one
    // window of spc sectors at a time. The walk ends at a cluster outside
    // the volume and after as many clusters as the volume holds, so a chain
    // that loops cannot keep it going.
    const uint64_t dataStart = DataStart(view, start);
    const uint64_t total = view.GetFatTotalSectors();
    const uint64_t dataOffset = dataStart - start;
    if (total <= dataOffset) return false;
    const uint64_t entriesPerWindow = uint64_t(spc) * 128;
    // A FAT sector holds 128 entries of 4 bytes. The cluster count is capped by the FAT's entries
    // less the 2 reserved ones.
    uint64_t clusters = (total - dataOffset) / spc;
    const uint64_t fatEntries = uint64_t(view.GetFatSizeSectors()) * 128;
    if (fatEntries < 2) return false;
    if (clusters > fatEntries - 2) clusters = fatEntries - 2;
    // Because numbering starts at 2, `clusters` clusters end at clusters + 1.
    const uint64_t lastCluster = clusters + 1;

    std::vector<uint8_t> window;
    try {
        window.resize(size_t(spc) * 512);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A directory holds at most 65,536 entries of 32 bytes: a longer chain
    // (a loop through a large volume's FAT) is not the root directory's.
    const uint64_t clusterBytes = uint64_t(spc) * 512;
    // Example: with spc 8, a cluster is 4096 bytes, and 2 MiB / 4096 allows 512 steps.
    const uint64_t maxSteps = std::min<uint64_t>(clusters, (65536 * 32 + clusterBytes - 1) / clusterBytes);
    uint64_t heldWindow = UINT64_MAX;
    uint32_t c = view.GetFatRootCluster();
    // Values above 0x0FFFFFEF (the bad and end marks) and clusters past the volume end the walk.
    for (uint64_t steps = 0; c >= 2 && c <= 0x0FFFFFEF && c <= lastCluster && steps < maxSteps; ++steps) {
        if (SearchPiece(dataStart + (uint64_t(c) - 2) * spc, spc, cluster.data(), found)) {
            wcscpy(label, found);
            return true;
        }
        // Only the first FAT is read, spc sectors at a time, and the window is read again only
        // when the cluster falls in a different one: with spc 8 a window holds 1024 entries, so
        // cluster 2050 is entry 2 of window 2.
        const uint64_t w = c / entriesPerWindow;
        if (w != heldWindow) {
            if (!device->Read(window.data(), start + view.GetFatReservedSectors() + w * spc, spc)) return false;
            heldWindow = w;
        }
        // The entry is used unmasked, so a value with any of its top 4 bits set is above
        // 0x0FFFFFEF and ends the loop.
        c = ReadLE32(window.data() + (c % entriesPerWindow) * 4);
    }
    return false;
}
