// The drive page's Next (and a double click on a row): reads the selected
// row and dispatches by the recovery mode. In the digital-media mode a row
// gives (disk, no entry) or (the entry's device, entry) to the media scan,
// BuildRootFileNode, which hands its root to the page's OnScanResult.
#pragma once

class CDRPartiRecPage;
class IStorageDev;
struct PartitionListEntry;

void OnPartitionPageNext(CDRPartiRecPage* page);

// The media scan of a device. Until the scan is part of the program it only
// writes a level-3 log line.
void BuildRootFileNode(CDRPartiRecPage* page, IStorageDev* device, PartitionListEntry* entry, int pruneUnselected);

// What Next calls for the media scan (tests record the call); returns the
// previous one. Null restores BuildRootFileNode.
typedef void (*BuildRootFileNodeProc)(CDRPartiRecPage*, IStorageDev*, PartitionListEntry*, int);
BuildRootFileNodeProc SetBuildRootFileNodeProc(BuildRootFileNodeProc proc);
