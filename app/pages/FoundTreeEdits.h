// What the media scan and the full-scan partition page do to the trees and
// candidates of a full scan, without windows: the root above the partition
// trees, the choice of the candidates whose trees are built, the "#2"
// siblings that carved files add to a FAT32 tree, the pruning of files of
// types the user did not select, and the texts of a found partition's row.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "engine/partitions/DeviceEnumeration.h"
#include "engine/scan/PartitionChoice.h"
#include "ui/controls/PartitionLayoutMap.h"

class CFATDataRunList;
class CFileNode;
class CFileSystemNode;
class CRawFileInfo;
class RawFileInfoSet;
struct SearchSettings;

// Candidates whose start and size come within this many sectors of a
// partition of the table are built.
constexpr int64_t kPartitionMatchSectors = 128;

// The extent of the entry that lies on `disk`, or null. Disks with a drive
// number match by number; image disks (without one) by device.
const PartitionExtent* FindExtentOnDisk(const PartitionListEntry& entry, IStorageDev* disk);

// A new root "Root" (string 209, folder attribute, everything else zero);
// null when out of memory.
CFileSystemNode* CreateRootNode();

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

// The type id stands in the settings' selected types.
int IsTypeSelected(const SearchSettings& settings, int32_t typeId);
// Removes below `node` every file whose extension is not a selected type,
// every file without extension (a node without properties is such a file),
// and every folder left empty. 1 when the node keeps a child. Iterative:
// a deep tree cannot exhaust the stack.
int PruneUnselectedTypes(CFileNode* node);

// Carved files by the low 16 bits of their start sector, duplicates kept
// in insertion order; the records are borrowed.
struct CarvedRecordKeyLess {
    bool operator()(const CRawFileInfo* a, const CRawFileInfo* b) const;
};
using CarvedRecordMultiset = std::multiset<CRawFileInfo*, CarvedRecordKeyLess>;

// The carved files that start inside the FAT32 candidate's data area:
// anchor < start <= first sector + sector count.
void CollectCarvedFilesInPartition(const CSearchedPartitionInfo* candidate, CarvedRecordMultiset& multiset,
                                   RawFileInfoSet* set);
// Beside each file of the tree whose start cluster can have lost its high
// 16 bits when it was deleted, a sibling "<name>#2.<ext>" for every carved
// file of its type that starts a whole number of 65,536-cluster steps past
// the entry's first sector, inside the partition. Only deleted entries whose
// start cluster has a zero high word qualify, and none of them when a carved
// file of its type starts exactly at its first sector (its data is still
// there). The sibling keeps the entry's values and size and takes the
// carved file's position. The partition's "Raw Files" folder and files
// without runs are passed over. Iterative.
void MergeCarvedFat32Files(CFileNode* tree, const CarvedRecordMultiset& multiset,
                           const CSearchedPartitionInfo* candidate, IStorageDev* device);
// One run {(carved start - anchor) / sectors per cluster, the clusters of
// the size}; null when out of memory.
CFATDataRunList* MakeCarvedFatRunList(const CRawFileInfo* record, const CSearchedPartitionInfo* candidate,
                                      uint64_t fileSize);
// ceil(low 32 bits of the size / cluster bytes); 0 for no cluster size.
uint32_t CeilClusterCount(uint64_t fileSize, uint32_t sectorsPerCluster);
// IMG_0001.JPG with "#2" gives IMG_0001#2.JPG; a name without '.' is kept.
std::wstring InsertBeforeExtension(const std::wstring& name, const std::wstring& insert);

// Every field zeroed, then filled: start is the first sector (the anchor
// for NTFS), end start + the sector count.
void FoundPartitionRowInfo(FoundPartitionRow& row, const CSearchedPartitionInfo* candidate, int32_t value,
                           const wchar_t* name);
// "\t$MFT Only" unless the NTFS candidate's MFT marker is all ones; empty
// for other candidates.
std::wstring NtfsMftOnlyNote(const CSearchedPartitionInfo* candidate);
// "\tFAT1" when the FAT candidate saw the first FAT copy, then "\tFAT2" for
// the second; empty for other candidates.
std::wstring FatCopyNote(const CSearchedPartitionInfo* candidate);
