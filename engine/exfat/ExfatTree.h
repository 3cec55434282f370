// The found-file tree of an exFAT volume, for the recovery of deleted files:
// every folder that holds deleted files at any depth, and those files, each
// with FAT file properties and a run list. Files still in use are not listed.
#pragma once
#include <cstdint>

class CFileNode;
class CFileSystemNode;
class CFATFileProperties;
class IDataRunList;
class IDIRBuildCallback;
struct ExfatNode;
struct ExfatVolume;

// Mounts the volume on the device stored with ExfatSetDevice, walks it and
// unmounts it again. The root, or null when the volume does not mount or
// the user cancelled. The callback (may be null) hears End once, whatever
// the outcome.
CFileSystemNode* BuildExfatTree(ExfatVolume* volume, IDIRBuildCallback* callback);

// Reads every folder below `folder` and drops the folders that end up
// without children; false when the user cancelled. No folder's first
// cluster is read twice.
bool WalkExfatFolders(ExfatVolume* volume, ExfatNode* folder, IDIRBuildCallback* callback);
// Copies the exFAT children of `folder`, and theirs, below `node`; false
// when out of memory (what was added stays linked).
bool AddExfatChildren(ExfatVolume* volume, const ExfatNode* folder, CFileNode* node);
CFATFileProperties* MakeExfatProperties(ExfatVolume* volume, const ExfatNode* entry);
// Clusters of `size` bytes from `firstCluster`: the next cluster for a
// contiguous node, else the FAT chain. Stops outside the heap or the device.
IDataRunList* BuildExfatRunList(ExfatVolume* volume, const ExfatNode* entry);
