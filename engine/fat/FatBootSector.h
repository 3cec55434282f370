// FAT12, FAT16 and FAT32 boot sectors: which kind a sector is and the
// geometry it gives, whether a sector begins a file allocation table, and
// the volume label kept in the root directory.
#pragma once
#include <cstdint>

#include "engine/devices/StorageDev.h"
#include "engine/model/FsKinds.h"

// A view over 512 bytes the caller keeps; the kind is decided once, when the
// view is made. Getters answer 0 for a sector that is not a FAT boot sector
// (GetFatReservedSectorsRaw and GetRootEntryCount still read their fields).
class FatBootSectorView {
public:
    explicit FatBootSectorView(const uint8_t* sector);
    ~FatBootSectorView() {}

    int32_t GetFatType() const { return type; }
    bool IsFatBootSectorView() const { return type != kFsKindUnknown; }
    uint32_t GetSectorsPerCluster() const;
    uint32_t GetFatReservedSectors() const;
    uint32_t GetFatReservedSectorsRaw() const;
    uint32_t GetNumberOfFats() const;
    uint32_t GetRootEntryCount() const;
    // FAT12, FAT16: the 16-bit count; FAT32: the 32-bit count.
    uint32_t GetFatSizeSectors() const;
    // FAT12: the 16-bit total even when 0; FAT16: the 16-bit total, or the
    // 32-bit one when that is 0; FAT32: the 32-bit total.
    uint32_t GetFatTotalSectors() const;
    uint32_t GetFatRootCluster() const;

    const uint8_t* GetSector() const { return sector; }

private:
    const uint8_t* sector;  // not owned
    int32_t type;
};

// A boot sector copied into the holder, with the view's getters.
class FatBootSectorCopy {
public:
    explicit FatBootSectorCopy(const uint8_t* sector);

    const FatBootSectorView& View() const { return view; }
    int32_t GetFatType() const { return view.GetFatType(); }
    bool IsFatBootSectorView() const { return view.IsFatBootSectorView(); }
    uint32_t GetSectorsPerCluster() const { return view.GetSectorsPerCluster(); }
    uint32_t GetFatReservedSectors() const { return view.GetFatReservedSectors(); }
    uint32_t GetFatReservedSectorsRaw() const { return view.GetFatReservedSectorsRaw(); }
    uint32_t GetNumberOfFats() const { return view.GetNumberOfFats(); }
    uint32_t GetRootEntryCount() const { return view.GetRootEntryCount(); }
    uint32_t GetFatSizeSectors() const { return view.GetFatSizeSectors(); }
    uint32_t GetFatTotalSectors() const { return view.GetFatTotalSectors(); }
    uint32_t GetFatRootCluster() const { return view.GetFatRootCluster(); }

private:
    uint8_t bytes[512];
    FatBootSectorView view;  // over `bytes`
};

// Byte 0 not zero and the 0x55 0xAA signature at 510.
bool IsPossibleBootSector(const uint8_t* sector);
// The sector begins like a FAT32, FAT16 or FAT12 table (the first entries
// hold the media byte and end-of-chain marks). `length` is not looked at.
bool IsFatTableStart(const uint8_t* sector, uint32_t length);

// The first sector of cluster `cluster` of the volume whose boot sector lies
// at `start`; all ones for a view that is not FAT.
uint64_t FatClusterToSector(const FatBootSectorView& view, uint64_t start, uint32_t cluster);

// Reads a FAT volume's label from its root directory.
class FatLabelReader {
public:
    explicit FatLabelReader(IStorageDev* device) : device(device) {}
    ~FatLabelReader() {}

    // `start` is the boot sector's position on the reader's device and
    // `view` that boot sector. True, with at most 11 characters and a
    // terminator in `label` (room for 13 units), when the root directory
    // holds a volume-label entry; false otherwise, `label` untouched.
    bool ReadFatVolumeLabel(uint64_t start, const FatBootSectorView& view, wchar_t* label);

private:
    // Searches spc sectors at `sector`; true when the label was found there.
    bool SearchPiece(uint64_t sector, uint32_t spc, uint8_t* buffer, wchar_t* label);

    IStorageDev* device;  // not owned
};
