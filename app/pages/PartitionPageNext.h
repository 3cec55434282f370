// The drive page's Next (and a double click on a row): reads the selected
// row and dispatches by the recovery mode. In the digital-media mode a row
// gives (disk, no entry) or (the entry's device, entry) to the media scan,
// BuildRootFileNode, which hands its root to the page's OnScanResult.
#pragma once

class CDRPartiRecPage;
class IStorageDev;
struct PartitionListEntry;

void OnPartitionPageNext(CDRPartiRecPage* page);
// The media scan of a row of the page's disks-and-partitions list (a disk,
// or a partition's device with its entry); a row without a device is
// refused with a message.
void ScanMediaRow(CDRPartiRecPage* page, int row, int pruneUnselected);

// What Next calls for the media scan (BuildRootFileNode, MediaScan.h; tests
// record the call); returns the previous one. Null restores it. While a
// request runs over the page, Next does nothing.
typedef void (*BuildRootFileNodeProc)(CDRPartiRecPage*, IStorageDev*, PartitionListEntry*, int);
BuildRootFileNodeProc SetBuildRootFileNodeProc(BuildRootFileNodeProc proc);
