/*
 * Matches the partitions a full scan found against the partitions of a disk's table or of one
 * partition device, and reads and writes the per-candidate values the partition page shows. For a
 * disk, every table row with a partition device is checked against every candidate by kind, exact
 * first sector and size within kPartitionMatchSectors; for a partition device, the first candidate
 * at sector 0 is taken. The label and option accessors check a candidate's kind field before its
 * dynamic_cast, so a candidate whose kind disagrees with its class gets no label and an option
 * value of -1.
 */
#include "engine/request/FoundPartitions.h"

#include <cwchar>

#include "engine/devices/DiskIdentity.h"
#include "engine/fat/FatSearchedPartitionInfo.h"
#include "engine/model/FsKinds.h"
#include "engine/ntfs/NtfsSearchedPartitionInfo.h"

namespace {

bool WithinMatch(uint64_t a, uint64_t b)
{
    // The unsigned difference wraps and the cast turns it back into the signed gap: a=1000, b=1100
    // gives d=-100, which is inside ±128.
    const int64_t d = static_cast<int64_t>(a - b);
    return d >= -kPartitionMatchSectors && d <= kPartitionMatchSectors;
}

const CFATSearchedPartitionInfo* AsFat(const CSearchedPartitionInfo* c)
{
    // A null candidate or one of another kind yields null without trying the cast.
    return c && IsFatKind(c->kind) ? dynamic_cast<const CFATSearchedPartitionInfo*>(c) : nullptr;
}

const CSearchedNTFSPartitionInfo* AsNtfs(const CSearchedPartitionInfo* c)
{
    return c && c->kind == kFsKindNtfs ? dynamic_cast<const CSearchedNTFSPartitionInfo*>(c) : nullptr;
}

// The FAT description's FAT-copy flags as the "Options" column's bits.
const uint32_t kUseFirstCopy = kFatUseCopy1;
const uint32_t kUseSecondCopy = kFatUseCopy2;

}  // namespace

const PartitionExtent* FindExtentOnDisk(const PartitionListEntry& entry, IStorageDev* disk)
{
    const int number = GetDiskDriveNumber(disk);
    // The extent list ends at the first extent without a disk, or after kMaxEntryExtents.
    for (int i = 0; i < kMaxEntryExtents && entry.extents[i].disk; ++i) {
        IStorageDev* other = entry.extents[i].disk;
        // Image disks carry no number: the same device stands for itself.
        const bool same = number >= 0 ? GetDiskDriveNumber(other) == number : other == disk;
        if (same) return &entry.extents[i];
    }
    return nullptr;
}

void SelectCandidatesOfDisk(const PartitionListEntries& rows, SearchedPartitionList& out,
                            const SearchedPartitionList& candidates, IStorageDev* disk)
{
    for (const PartitionListEntry& row : rows) {
        if (!row.device) continue;
        const PartitionExtent* extent = FindExtentOnDisk(row, disk);
        if (!extent) continue;
        // The start must come from the extent on this disk and match exactly; only the size, taken
        // from the row's partition device, has slack. A 204800-sector row matches a 204700-sector
        // candidate (gap 100) but not a 204600-sector one (gap 200).
        const uint64_t rowSectors = row.device->GetSectorCount();
        // `out` is only appended to, never cleared, and a candidate is pushed once for each row it
        // matches.
        for (CSearchedPartitionInfo* c : candidates)
            if (c->kind == row.fsKind && c->firstSector == extent->firstSector && WithinMatch(rowSectors, c->sectorCount))
                out.push_back(c);
    }
}

CSearchedPartitionInfo* FindCandidateOfPartition(const PartitionListEntry* entry,
                                                 const SearchedPartitionList& candidates)
{
    if (!entry || !entry->device) return nullptr;
    const uint64_t sectors = entry->device->GetSectorCount();
    for (CSearchedPartitionInfo* c : candidates)
        if (c->kind == entry->fsKind && c->firstSector == 0 && WithinMatch(sectors, c->sectorCount)) return c;
    return nullptr;
}

void ChooseCandidatesOfDevice(const PartitionListEntries& rows, SearchedPartitionList& out,
                              const SearchedPartitionList& candidates, IStorageDev* device,
                              const PartitionListEntry* entry)
{
    if (!device) return;
    // Any device that is not a disk goes through `entry`; a null entry finds nothing.
    if (device->GetKind() == kDevKindDisk)
        SelectCandidatesOfDisk(rows, out, candidates, device);
    else if (CSearchedPartitionInfo* candidate = FindCandidateOfPartition(entry, candidates))
        out.push_back(candidate);
}

std::wstring CandidateLabel(const CSearchedPartitionInfo* candidate)
{
    const CFATSearchedPartitionInfo* fat = AsFat(candidate);
    // wcsnlen stops at 15 characters, so a label without a terminator is not read past its field.
    return fat ? std::wstring(fat->label, wcsnlen(fat->label, 15)) : std::wstring();
}

int GetCandidateOptions(const CSearchedPartitionInfo* candidate)
{
    if (const CSearchedNTFSPartitionInfo* ntfs = AsNtfs(candidate)) return ntfs->optionWord;
    if (const CFATSearchedPartitionInfo* fat = AsFat(candidate))
        return ((fat->flags & kUseFirstCopy) ? 1 : 0) | ((fat->flags & kUseSecondCopy) ? 2 : 0);
    return -1;
}

void SetCandidateOptions(CSearchedPartitionInfo* candidate, int value)
{
    // The const_cast only undoes the const that AsNtfs and AsFat add; the object itself came in
    // non-const.
    if (auto* ntfs = const_cast<CSearchedNTFSPartitionInfo*>(AsNtfs(candidate))) {
        ntfs->optionWord = value;
    } else if (auto* fat = const_cast<CFATSearchedPartitionInfo*>(AsFat(candidate))) {
        // Both copy bits are cleared and then set from bits 0 and 1 of `value`; the other FAT
        // flags stay, and higher bits of `value` are ignored. An NTFS candidate stores the whole
        // value instead.
        fat->flags = (fat->flags & ~(kUseFirstCopy | kUseSecondCopy)) | ((value & 1) ? kUseFirstCopy : 0) |
                     ((value & 2) ? kUseSecondCopy : 0);
    }
}

std::wstring NtfsMftOnlyNote(const CSearchedPartitionInfo* candidate)
{
    // Unlike the accessors above, this checks only the class and not the kind field.
    auto* ntfs = dynamic_cast<const CSearchedNTFSPartitionInfo*>(candidate);
    if (!ntfs || ntfs->mftSector == UINT64_MAX) return std::wstring();
    return L"\t$MFT Only";
}

std::wstring FatCopyNote(const CSearchedPartitionInfo* candidate)
{
    std::wstring note;
    auto* fat = dynamic_cast<const CFATSearchedPartitionInfo*>(candidate);
    if (!fat) return note;
    // With both flags the note is "\tFAT1\tFAT2", each part led by a tab.
    if (fat->flags & kFatCopy1Seen) note += L"\tFAT1";
    if (fat->flags & kFatCopy2Seen) note += L"\tFAT2";
    return note;
}
