// The media scan of the digital-media mode, between Next on the drive page
// and the page of found files: one full pass over the chosen disk or
// partition with the FAT, NTFS and signature searches under the "Full Scan"
// dialog; one tree build per found partition that coincides with the
// drive's table under a "Building directory tree" dialog; carved files
// merged into FAT32 trees as "#2" siblings; files of unselected types
// pruned; the carved files of the whole device by type when no partition
// was chosen; and the root handed to the page's result hook.
//
// The work itself is the engine's request (engine/request/ScanRequest.h);
// this side shows its progress dialogs and hands the result over. Everything
// runs on the interface's thread; the engine's long work runs on its own
// workers while this thread pumps messages, with the main window disabled
// under each dialog.
#pragma once
#include "engine/request/ScanRequest.h"

class CDRPartiRecPage;
class CWnd;
struct PartitionListEntry;

// The media scan of `device` (a disk, or the partition device of `entry`).
// The result hook gets the root unless the user cancelled a tree build (the
// page then stays as it was, without a message) or no root could be made.
void BuildRootFileNode(CDRPartiRecPage* page, IStorageDev* device, PartitionListEntry* entry, int pruneUnselected);

// The full pass over the device under the "Full Scan" dialog; every
// candidate of the controllers is appended, scored, sorted and marked.
void RunFullDiskPass(IStorageDev* device, ControllerList& controllers, SearchedPartitionList& candidates);

// One tree build per chosen candidate, in order, each under its own
// tree-build dialog (its parent window `dialogParent`), numbered from 1; a
// FAT32 tree gets the carved files' "#2" siblings, then (with
// `pruneUnselected`) loses the files of unselected types. Each tree kept
// becomes the root's last child. False when the user confirmed Cancel (the
// tree of that build is freed; the root keeps what it has).
bool BuildCandidateTrees(CWnd* dialogParent, const SearchedPartitionList& chosen, ControllerList& controllers,
                         RawFileInfoSet* set, IStorageDev* device, CFileSystemNode* root, int pruneUnselected);

// The carved files of the whole device by type, under a tree-build dialog,
// as the root's first child. A tree without a file is freed; false when the
// user confirmed Cancel (what was built is freed).
bool RunDeviceWideRawPass(RawFileInfoSet* set, IStorageDev* device, CFileSystemNode* root);
