// The found-file properties of FAT and exFAT entries, and the run lists that
// place a FAT file's data: live files through their cluster chain, deleted
// ones through the free clusters that follow their first cluster.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/model/DataRunList.h"
#include "engine/model/FileProperties.h"

class IFATTable;

// A DOS date and time as a FILETIME of the same wall-clock time (no time
// zone applied). False, and `out` untouched, for a month outside 1..12, a day
// that the month does not have (February the 29th is taken in every year),
// an hour above 23, a minute above 59 or seconds above 59.
bool ConvertDosDateTime(uint16_t date, uint16_t time, FILETIME& out);

class CFATFileProperties : public CRecordFileProperties {
public:
    CFATFileProperties() = default;

    // Stores the byte; answers 1.
    int SetTag(int32_t value) override;

    void SetSize(uint64_t size) { record.size = size; }
    void SetAttributes(uint16_t attributes) { record.attributes = attributes; }
    // From DOS values; a pair the conversion rejects gives the time 0.
    void SetCreationTime(uint16_t date, uint16_t time);
    void SetLastWriteTime(uint16_t date, uint16_t time);
    void SetLastAccessTime(uint16_t date);
    void ClearTimes();
    void SetState(uint8_t state) { record.state = state; }
    void SetFirstCluster(uint32_t cluster) { record.reader.fat.firstCluster = cluster; }
    void SetOwnerCluster(uint32_t cluster) { record.reader.fat.ownerCluster = cluster; }
    uint32_t GetFirstCluster() const { return record.reader.fat.firstCluster; }
    uint32_t GetOwnerCluster() const { return record.reader.fat.ownerCluster; }
};

// Properties of one short entry under the given name; null when out of
// memory.
CFATFileProperties* MakeFatFileProperties(const wchar_t* name, uint16_t nameLength, const uint8_t* entry);
// Properties of a run of long-name parts ended by its short entry (`length`
// bytes); null when the run holds no short entry. A valid long name of at
// most kFatLongNameUnits units is used, else the 8.3 name.
CFATFileProperties* MakeFatEntryProperties(const uint8_t* run, uint32_t length);
constexpr uint32_t kFatLongNameUnits = 519;

// The clusters used by live files, bit 0 standing for cluster 2. Runs are
// kept as ranges, so marking costs the same for a run of any length.
class FatClusterUseBits {
public:
    void Reset(uint64_t bitCount);
    uint64_t GetBitCount() const { return bitCount; }
    // Marks `count` bits from `first`; what lies past the last bit is left out.
    void MarkRange(uint64_t first, uint64_t count);
    bool IsSet(uint64_t bit) const;
    // The marked bits as sorted, disjoint ranges [first, end).
    const std::vector<std::pair<uint64_t, uint64_t>>& Ranges() const
    {
        Normalise();
        return ranges;
    }

private:
    void Normalise() const;

    uint64_t bitCount = 0;
    mutable std::vector<std::pair<uint64_t, uint64_t>> ranges;  // [first, end)
    mutable bool normalised = true;
};

// What a tree build knows to place a FAT file.
struct FatRunListContext {
    uint32_t sectorsPerCluster = 1;
    uint64_t sectorLimit = 0;  // the partition's sector count: no run may pass it
    const IFATTable* table = nullptr;  // null: no chains known
    FatClusterUseBits* clusterUse = nullptr;  // marked for live files; may be null
    // Chains end at a cluster past this one, and after as many clusters as
    // the volume holds.
    uint32_t lastCluster = 0xFFFFFFFF;
};

// The run list of a file, or null when it cannot be placed: no cluster of
// it lies inside the partition, or its runs would pass the partition's end.
IDataRunList* BuildFatRunList(const FatRunListContext& context, uint32_t firstCluster, uint64_t size,
                              bool deleted);
