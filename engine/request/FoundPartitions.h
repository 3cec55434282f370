// The partitions a full scan found (its candidates): which of them get a
// tree for the chosen disk or partition, and what the full-scan partition
// page shows and changes of each, without the page knowing the FAT and NTFS
// records behind them.
#pragma once
#include <cstdint>
#include <string>

#include "engine/partitions/PartitionListEntry.h"
#include "engine/scan/PartitionChoice.h"

// Candidates whose start and size come within this many sectors of a
// partition of the table are built.
constexpr int64_t kPartitionMatchSectors = 128;

// The extent of the entry that lies on `disk`, or null. Disks with a drive
// number match by number; image disks (without one) by device.
const PartitionExtent* FindExtentOnDisk(const PartitionListEntry& entry, IStorageDev* disk);

// The candidates of a disk's full scan that coincide with a partition of
// its current table, in row order and then candidate order: same kind, same
// first sector, sector counts within 128 sectors. Rows on another disk or
// without a partition device are passed over; image disks (without a drive
// number) match by device.
void SelectCandidatesOfDisk(const PartitionListEntries& rows, SearchedPartitionList& out,
                            const SearchedPartitionList& candidates, IStorageDev* disk);
// The first candidate of a partition's full scan of the entry's kind at
// sector 0 whose size is within 128 sectors of the partition's; null when
// none (or the entry has no device).
CSearchedPartitionInfo* FindCandidateOfPartition(const PartitionListEntry* entry,
                                                 const SearchedPartitionList& candidates);
// The candidates whose trees a media scan of `device` builds: those of a
// disk's table (`rows`), or the one of the partition of `entry`.
void ChooseCandidatesOfDevice(const PartitionListEntries& rows, SearchedPartitionList& out,
                              const SearchedPartitionList& candidates, IStorageDev* device,
                              const PartitionListEntry* entry);

// The volume label a FAT candidate's boot sector holds (up to 15
// characters); empty for other candidates.
std::wstring CandidateLabel(const CSearchedPartitionInfo* candidate);
// The "Options" column's value: an NTFS candidate's option word; for a FAT
// candidate bit 0 "use the first FAT copy" and bit 1 "use the second"; -1
// for other candidates.
int GetCandidateOptions(const CSearchedPartitionInfo* candidate);
// Stores the column's value back (other candidates are left alone).
void SetCandidateOptions(CSearchedPartitionInfo* candidate, int value);
// "\t$MFT Only" unless the NTFS candidate's MFT marker is all ones; empty
// for other candidates.
std::wstring NtfsMftOnlyNote(const CSearchedPartitionInfo* candidate);
// "\tFAT1" when the FAT candidate saw the first FAT copy, then "\tFAT2" for
// the second; empty for other candidates.
std::wstring FatCopyNote(const CSearchedPartitionInfo* candidate);
