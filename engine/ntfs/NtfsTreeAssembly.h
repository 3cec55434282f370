// Links the record infos of an NTFS MFT walk into a folder tree: what can be
// reached from the root folder (record 5) keeps its place; everything else,
// deleted folders whose parents are gone included, is gathered under one
// lost-files folder, where orphaned files are grouped by their missing
// parent in placeholder folders "#Dir1", "#Dir2" ... Also makes the
// partition's root node "<n> NTFS", named after the volume label.
//
// Every walk here is bounded by the number of record infos, whatever parent
// numbers the records carry: a record is attached once, and a folder never
// adopts its own ancestor.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ntfs/NtfsFileProperties.h"

class CFileNode;
class CFileSystemNode;
class CSearchedPartitionInfo;
class IDIRBuildCallback;
class NtfsMftRecordHolder;

// What one tree build owns: the record infos in walk order and the folder
// under which the tree is assembled.
class NtfsTreeBuildState {
public:
    // The collecting root is null when out of memory (see IsUsable).
    explicit NtfsTreeBuildState(NtfsMftRecordHolder* holder);
    // Deletes the collecting root (not its former children) and every
    // record info with the properties it still holds.
    ~NtfsTreeBuildState();
    NtfsTreeBuildState(const NtfsTreeBuildState&) = delete;
    NtfsTreeBuildState& operator=(const NtfsTreeBuildState&) = delete;

    bool IsUsable() const { return collectingRoot != nullptr; }

    NtfsMftRecordHolder* holder;  // not owned; may be null
    NtfsRecordInfoList records;   // owned
    CFileNode* collectingRoot;    // owned
};

// Record infos by parent record number (signed: -1 first); infos of one
// parent come out in the order they were added. An info leaves the index
// when it is taken.
class NtfsParentIndex {
public:
    // False when out of memory.
    bool Add(CCommonFileRecordInfo* info);
    bool Reserve(size_t more);
    // Appends the infos whose parent is `parent` to `out` and takes them out
    // of the index. False when out of memory.
    bool Take(int64_t parent, std::vector<CCommonFileRecordInfo*>& out);
    // The infos not yet taken, in index order.
    bool Remaining(std::vector<CCommonFileRecordInfo*>& out);
    void Clear();
    size_t Size() const { return entries.size() - taken; }

private:
    struct Entry {
        int64_t parent;
        CCommonFileRecordInfo* info;  // null once taken
    };
    bool Sort();

    std::vector<Entry> entries;
    size_t taken = 0;
    bool sorted = true;
};

// The partition's root: "<index + 1> NTFS" (folder attribute), its start and
// cluster size, kind NTFS, and the label as display name when it has 1 to 64
// characters. Null when out of memory.
CFileSystemNode* MakeNtfsRootNode(uint64_t start, uint32_t spc, int32_t index, const wchar_t* label);

// Assembles the state's records under its collecting root and answers it;
// null when the callback cancels before anything starts. Of the partition
// info the first sector and the sectors per cluster are read.
CFileNode* AssembleNtfsTree(NtfsTreeBuildState& state, const CSearchedPartitionInfo& partition,
                            IDIRBuildCallback* callback);

// The three steps of the assembly, for builds that run their own sequence.
// Puts every info of the list into the index; false when out of memory.
bool IndexNtfsRecordsByParent(const NtfsRecordInfoList& records, NtfsParentIndex& index);
// Attaches, breadth-first from `root` (record 5), every info that can be
// reached through its parent numbers; the attached ones leave the index. A
// folder whose info has no record number is looked up through the holder.
void DescendNtfsTree(CFileNode* root, NtfsParentIndex& index, const NtfsMftRecordHolder* holder,
                     uint64_t start, uint32_t spc, IDIRBuildCallback* callback);
// The lost-files folder with what is left in the index, or null when
// nothing is left or the callback cancels. Every info left leaves the index.
CFileNode* GatherNtfsLostFiles(NtfsParentIndex& index, const NtfsMftRecordHolder* holder,
                               IDIRBuildCallback* callback);

// Moves every child of the collecting root to `root`.
void ReparentNtfsChildren(NtfsTreeBuildState& state, CFileNode* root);
// Deletes every info (and properties it still holds) and empties the list.
void FreeNtfsRecordInfos(NtfsRecordInfoList& records);
