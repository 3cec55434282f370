// The drive page's Next in the deleted-files mode: the selected volume's
// tree is read directly by the NTFS, FAT or exFAT reader under the
// tree-build dialog, reduced to its deleted entries under "Deleted Files"
// (exFAT's reader lists only those already) and shown in the browser page.
// The volume readers and the root above their tree are the engine's
// (engine/request/VolumeTrees.h, engine/request/FoundTreeEdits.h).
#pragma once
#include <cstdint>

#include "engine/request/FoundTreeEdits.h"
#include "engine/request/VolumeTrees.h"

class CDRPartiRecPage;
class IStorageDev;
class CFileNode;
struct PartitionListEntry;

// Builds the tree of the row's volume and pushes the browser page over it;
// string 280 for a file system that none of the readers knows.
void BuildDeletedFilesTree(CDRPartiRecPage* page, PartitionListEntry* entry);

// The deleted entries of the volume under a "Deleted Files" root; null when
// the build failed or the user cancelled.
CFileNode* BuildNtfsDeletedTree(PartitionListEntry* entry);
CFileNode* BuildFatDeletedTree(PartitionListEntry* entry);
// The whole tree of the volume on a partition device (from its sector 0),
// read under the tree-build dialog over the disabled main window; null when
// the build failed or the user cancelled, which `cancelled` (may be null)
// tells apart. The FAT build lists every entry unless `listAll` is 0 (then
// the deleted ones and the folders only).
CFileNode* BuildNtfsDirectoryTree(int* cancelled, IStorageDev* device);
CFileNode* BuildFatDirectoryTree(bool fat32, int* cancelled, IStorageDev* device, int32_t listAll = 1);

// The exFAT reader on a worker while the tree-build dialog runs modally; the
// dialog closes also when the worker ends before the dialog's window exists.
CFileNode* BuildExfatTreeModal(PartitionListEntry* entry);

// The full scan of the row's partition: the found partitions' page, or its
// carved files in the browser page when no partition is found ("No files
// found" when there are none either).
void RunPartitionFullScan(CDRPartiRecPage* page, PartitionListEntry* entry);
