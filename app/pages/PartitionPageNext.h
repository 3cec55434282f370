// The drive page's Next (and a double click on a row): reads the selected
// row and dispatches by the recovery mode. In the digital-media mode a row
// gives (disk, no entry) or (the entry's device, entry) to the media scan,
// BuildRootFileNode, which hands its root to the page's OnScanResult.
#pragma once

class CDRPartiRecPage;
class IStorageDev;
struct PartitionListEntry;

void OnPartitionPageNext(CDRPartiRecPage* page);

// What Next calls for the media scan (BuildRootFileNode, MediaScan.h; tests
// record the call); returns the previous one. Null restores it. While a
// request runs over the page, Next does nothing.
typedef void (*BuildRootFileNodeProc)(CDRPartiRecPage*, IStorageDev*, PartitionListEntry*, int);
BuildRootFileNodeProc SetBuildRootFileNodeProc(BuildRootFileNodeProc proc);
