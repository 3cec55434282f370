// What a request does to the trees it found, without windows: the root
// above the partition trees, the "#2" siblings that carved files add to a
// FAT32 tree, and the pruning of files of types the user did not select.
#pragma once
#include <cstdint>
#include <set>
#include <string>

class CFATDataRunList;
class CFileNode;
class CFileSystemNode;
class CRawFileInfo;
class CSearchedPartitionInfo;
class IStorageDev;
class RawFileInfoSet;
struct SearchSettings;

// A new root "Root" (string 209, folder attribute, everything else zero);
// null when out of memory.
CFileSystemNode* CreateRootNode();
// A new "Root" above the tree, with the tree's file-system facts; null (the
// tree freed) when out of memory.
CFileSystemNode* WrapInRootNode(CFileNode* tree);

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

