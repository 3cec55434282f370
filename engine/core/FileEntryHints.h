// The file-entry hints that the NTFS and FAT searches collect: a file entry
// whose first data cluster, placed by a candidate partition, lands exactly
// on a carved file of the entry's type is the strongest sign that the
// candidate's start and cluster size are right.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CRawFileInfo;
class CSearchedPartitionInfo;
class RawFileInfoSet;

struct FileEntryHint {
    FileEntryHint() = default;
    // Takes the type of the name's extension; false (the hint unchanged)
    // when the catalogue knows no type for it, or when cluster or position
    // is negative read as a signed 64-bit value.
    bool SetFromName(const wchar_t* name, int nameLength, uint64_t cluster, uint64_t position);

    uint16_t typeId = 0;
    uint64_t cluster = UINT64_MAX;  // counted from the candidate's anchor sector
    uint64_t position = UINT64_MAX;  // the sector that holds the entry
};

// The hints of one search in the order they were added (ascending position,
// since the disk is read forward). The list is capped: a disk full of
// crafted entries cannot make it grow without bound; hints past the cap are
// counted and dropped.
class FileEntryHintList {
public:
    static constexpr size_t kMaxHints = size_t(1) << 21;

    void AddFromName(const wchar_t* name, int nameLength, uint64_t cluster, uint64_t position);
    void Add(const FileEntryHint& hint);
    // Adds to candidate->confirmedFiles the hints inside the candidate whose
    // data sector holds a carved file of the same type.
    void CountConfirmedFiles(RawFileInfoSet* carvedFiles, CSearchedPartitionInfo* candidate);
    void Clear();

    size_t Size() const { return hints.size(); }
    uint64_t Dropped() const { return dropped; }
    const std::vector<FileEntryHint>& Hints() const { return hints; }

private:
    std::vector<FileEntryHint> hints;
    uint64_t dropped = 0;
    bool sorted = true;  // by position; a hint added out of order clears it
};

// The carved file that starts exactly at the sector, or null.
CRawFileInfo* FindHitBySector(RawFileInfoSet* carvedFiles, uint64_t sector);
