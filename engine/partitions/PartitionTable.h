// Partition-table analysis: the partitions of a disk as PartitionRecord rows
// (where each starts, its length, file system, label and a window that reads
// it), from an MBR with its extended partitions, a GPT behind a protective
// MBR, or a file system written straight onto sector 0. A dynamic disk gives
// no rows here: its volumes come from the dynamic-disk database.
//
// Disk data is not trusted: entries starting at or past the disk's end give
// no row and those running past it are cut there, extended chains end at an
// EBR met before and after a bounded number of links, and an entry that
// overlaps a row already listed stays only when a file system starts there.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/devices/PartitionDevice.h"
#include "engine/devices/StorageDev.h"
#include "engine/model/FsKinds.h"

struct PartitionRecord {
    uint64_t firstSector = 0;  // on the analysed device
    uint64_t sectorCount = 0;
    wchar_t label[100] = {};   // from the probe; empty when none
    int driveLetter = 0;       // set by the device enumeration
    int fsKind = kFsKindUnknown;
    wchar_t drivePath[100] = {};  // the volume's GUID path, set by the enumeration
    CPartitionDevice* device = nullptr;  // owned by the caller, never by the record
    // The table's type byte: 0xEE for a GPT entry, 0 for the file system at
    // sector 0 of a disk without a table.
    uint8_t tableType = 0;
};

using PartitionRecordList = std::vector<PartitionRecord*>;

// A 16-byte MBR partition entry.
struct MbrEntry {
    uint8_t bytes[16];

    uint8_t GetType() const { return bytes[4]; }
    uint64_t GetStartLba() const;
    uint64_t GetSectorCount() const;
    bool IsExtended() const { return bytes[4] == 0x05 || bytes[4] == 0x0F; }
};
bool IsMbrEntryUsed(const MbrEntry& entry);

bool HasBootSignature(const uint8_t* sector);
inline bool HasMbrSignature(const uint8_t* sector) { return HasBootSignature(sector); }
// Every boot indicator of the four entries is 0x00 or 0x80.
bool HasValidBootIndicators(const uint8_t* sector);

// The GPT type GUID of 16 stored bytes as upper-case text without braces.
void FormatGptTypeGuid(const uint8_t* guid, char text[37]);
// The entry's type GUID is one of the known partition types.
bool IsKnownGptType(const uint8_t* entry);

class CPartitionTableAnalyze {
public:
    virtual ~CPartitionTableAnalyze() {}

    // Appends the partitions found; returns the list's size afterwards.
    int Analyze(IStorageDev* device, PartitionRecordList& records);

    bool IsDynamicDisk(IStorageDev* device);
    bool IsGptProtectiveMbr(IStorageDev* device);
    void AnalyzeGptDisk(IStorageDev* device, PartitionRecordList& records);
    void AnalyzeMbrDisk(IStorageDev* device, PartitionRecordList& records);
    void ReadPrimaryPartitions(IStorageDev* device, PartitionRecordList& records);
    void WalkExtendedPartitionChain(IStorageDev* device, uint64_t base,
                                    PartitionRecordList& records);
    void AddMbrPartitionRecord(IStorageDev* device, const MbrEntry& entry, uint64_t relativeTo,
                               PartitionRecordList& records);
    void AddWholeDeviceRecord(IStorageDev* device, PartitionRecordList& records);
    void AddGptPartitionRecords(IStorageDev* device, const uint8_t* entry,
                                PartitionRecordList& records);

private:
    void AddRecord(IStorageDev* device, uint64_t first, uint64_t count, uint8_t tableType,
                   PartitionRecordList& records);
};

// Appends the partitions of `device` to `records` (the caller owns the
// records and their devices); returns the number of records afterwards.
int AnalyzePartitionTable(IStorageDev* device, PartitionRecordList& records);

// Deletes every record (not its device) and empties the list.
void FreePartitionRecords(PartitionRecordList& records);

// The most EBRs an extended chain is followed through.
constexpr int kMaxExtendedChainLinks = 4096;
