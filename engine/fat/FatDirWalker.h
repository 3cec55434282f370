// The directory walker of both FAT tree builds: reads directory cluster
// chains in large pieces, turns long-name runs and their short entries into
// nodes of the found-file tree with properties and run lists, keeps one node
// per folder cluster (a folder met twice becomes one node), reads no
// directory cluster twice, and notes the clusters of live files. It also
// makes the synthetic folders (partition root, lost folders and the folder
// that collects them) and cleans and frees finished trees.
//
// Everything read from the disk is checked: clusters outside the volume end
// the chain that met them, chains end after as many clusters as the volume
// holds, and no entry can make a folder the child of its own subtree.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "engine/devices/StorageDev.h"
#include "engine/fat/FatFileProperties.h"
#include "engine/fat/FatTreeBuildJob.h"

class CFileNode;
class CFileSystemNode;
class IDIRBuildCallback;
class IFATTable;

// Walker states.
enum : int32_t { kFatWalkWorking = 0, kFatWalkCancelled = 2 };

// Synthetic folders' states.
enum : uint8_t {
    kFatLostFolderState = 0x29,  // placeholder, lost, deleted
    kFatLostRootState = 0x09,  // lost, deleted
};

class FatDirWalker {
public:
    using PendingList = std::list<CFileNode*>;
    using TypeList = std::vector<int32_t>;

    // `rootStart` and `rootSectors` locate the fixed root area of FAT12 and
    // FAT16, `rootCluster` the root chain of FAT32; without `hasBoot` the
    // root directory is not read. `sectorLimit` is the partition's sector
    // count from `firstSector`; `table` may hold no usable copy.
    FatDirWalker(IDIRBuildCallback* callback, IStorageDev* device, int32_t kind, uint64_t firstSector,
                 uint32_t sectorsPerCluster, uint64_t rootStart, uint32_t rootSectors, uint32_t rootCluster,
                 int32_t hasBoot, uint64_t dataStart, uint64_t sectorLimit, IFATTable* table);
    ~FatDirWalker() = default;
    FatDirWalker(const FatDirWalker&) = delete;
    FatDirWalker& operator=(const FatDirWalker&) = delete;

    // Lists the root directory into `root`; 0 when there is none to read or
    // it could not be read.
    int ReadRootDirectory(CFileSystemNode* root, PendingList& pending, bool listAll, const TypeList* include,
                          const TypeList* exclude);
    // Lists the directory whose chain starts at `firstCluster` into `node`:
    // 1 when read (or ended at a third dot entry); 0 when refused (a
    // cluster read before, missing or unexpected dot entries) or cancelled.
    int ReadDirChain(CFileNode* node, uint32_t firstCluster, PendingList& pending, bool isRoot, bool listAll,
                     const TypeList* include, const TypeList* exclude);
    // Lists the entries of `length` bytes into `folder`; answers where a
    // following read must resume (an unfinished long-name run) or -1 at a
    // third dot entry.
    int64_t ProcessDirEntries(const uint8_t* buffer, uint32_t length, CFileNode* folder, PendingList& pending,
                              bool stopAtBad, bool listAll, const TypeList* include, const TypeList* exclude);
    // One run of long-name parts and its short entry; 0 when no properties
    // could be made.
    int ProcessEntry(const uint8_t* run, uint32_t runLength, bool parentDeleted, uint32_t owningCluster,
                     const uint8_t* shortEntry, bool replaceInPlace, PendingList& pending, CFileNode* folder,
                     const TypeList* include, const TypeList* exclude);
    // Negative when the new entry replaces the existing folder of the same
    // cluster; 0 or more when the existing one stays.
    static int CompareFolderEntries(const IFileProperties* existing, const IFileProperties* added);

    // The partition root ("1 FAT16" for tree 0), which the walker keeps.
    CFileSystemNode* MakeFatRootNode(int32_t treeNumber);
    // "DIR<n>", numbered by one process-wide counter.
    CFileNode* MakeFatLostDirNode(uint32_t firstCluster, uint32_t owningCluster);
    // The folder that collects lost folders ("LOST DIR").
    CFileNode* MakeFatLostRootNode();

    // Frees a tree made by this walker after a cancel, and every folder the
    // walker made that never got a parent.
    void DiscardWalkTree(CFileNode* root);

    // The volume build's walk: the root directory, then every folder found,
    // breadth first. Null when cancelled.
    CFileSystemNode* WalkVolume(bool listAll, const TypeList* include, const TypeList* exclude);
    // The found-partition build's walk: the root directory (with a boot
    // sector), then every recorded folder start of the partition read as a
    // folder of its own, folders put under their parents or under "LOST DIR",
    // loose folder parts as lost folders. Null when cancelled.
    CFileSystemNode* WalkFoundPartition(const std::vector<FatDirSectorRecord>& records, int32_t treeNumber,
                                        const TypeList* include, const TypeList* exclude);
    // Every folder part of records[from, to) that starts a cluster no chain
    // has read becomes a lost folder under `collector` with that cluster's
    // entries.
    void AttachFolderParts(CFileNode* collector, const std::vector<FatDirSectorRecord>& records, size_t from,
                           size_t to, const TypeList* include, const TypeList* exclude);
    // Joins a deleted, empty child folder and the lost child folder whose
    // first cluster's low 16 bits it names: the content takes the entry's
    // name, the empty node the lost folder's properties.
    static void MergeLostFolders(CFileNode* folder);

    int32_t GetState() const { return state; }
    void SetState(int32_t s) { state = s; }
    CFileSystemNode* GetRoot() const { return root; }
    std::map<uint32_t, CFileNode*>& GetFolderMap() { return folderMap; }
    const std::set<uint32_t>& GetReadClusters() const { return readClusters; }
    const FatClusterUseBits& GetClusterUseBits() const { return clusterUse; }
    // Clusters 2 .. GetLastCluster() lie inside the volume.
    uint32_t GetLastCluster() const { return lastCluster; }
    uint64_t ClusterToSector(uint32_t cluster) const;

private:
    // True when `node` is `folder` or one of its ancestors.
    static bool IsSelfOrAncestor(const CFileNode* node, const CFileNode* folder);

    IDIRBuildCallback* callback;
    IStorageDev* device;
    int32_t kind;
    uint64_t firstSector;
    uint32_t sectorsPerCluster;
    uint64_t rootStart;
    uint32_t rootSectors;
    uint32_t rootCluster;
    int32_t hasBoot;
    uint64_t dataStart;
    uint64_t sectorLimit;
    IFATTable* table;  // not owned
    int32_t state = kFatWalkWorking;
    std::map<uint32_t, CFileNode*> folderMap;  // folder node by first cluster
    std::set<uint32_t> readClusters;  // every directory cluster read
    FatClusterUseBits clusterUse;
    FatRunListContext runContext;
    uint32_t lastCluster;
    CFileSystemNode* root = nullptr;
    std::vector<uint8_t> chainBuffer;  // one piece and the bytes carried from the previous one
};

// Breadth first from the root: drops deleted folders left without children,
// and of two neighbouring small files with the same name, size and first
// cluster keeps the later one.
void RemoveEmptyDeletedFolders(CFileNode* root);
// Frees a finished tree with every node's properties.
void FreeFatTree(CFileNode* root);
