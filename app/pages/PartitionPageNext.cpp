/*
 * Dispatches the drive page's Next by the mode controller's mode. The deleted and damaged modes
 * take a partition record from the page's model, and the lost-partition mode takes a disk. The
 * digital-media and Android modes take a row of the list's inner model and pass it to the media
 * scan through a replaceable function pointer. When no row is selected, each mode shows a resource
 * string in a message box; a row with no device shows a fixed text and logs it. Nothing happens
 * when no page is given or while the page is running a request.
 */
#include "app/pages/PartitionPageNext.h"

#include "app/ModeController.h"
#include "app/pages/DeletedFilesBuild.h"
#include "app/pages/DrivePage.h"
#include "app/pages/MediaScan.h"
#include "engine/log/Log.h"
#include "engine/model/ResString.h"
#include "ui/lists/DiskListCtrl.h"
#include "ui/lists/PartitionListModels.h"

namespace {

// Ids of the resource strings shown when nothing is selected: the partition one for the deleted
// and damaged modes, the drive one for media and phone, the disk one for lost partitions.
const UINT kSelectPartition = 268;
const UINT kSelectDrive = 279;
const UINT kSelectDisk = 333;
const wchar_t kNoDevice[] = L"FullScan pDevice==NULL return";

// What ScanMediaRow calls; SetBuildRootFileNodeProc swaps it.
BuildRootFileNodeProc g_buildRoot = &BuildRootFileNode;

void Tell(CDRPartiRecPage* page, UINT textId, UINT icon)
{
    page->MessageBox(CString(LoadResString(textId).c_str()), nullptr, MB_OK | icon);
}

void TellNoDevice(CDRPartiRecPage* page)
{
    page->MessageBox(kNoDevice, nullptr, MB_OK);
    LogLevel3A("FullScan pDevice==NULL return");
}

}  // namespace

BuildRootFileNodeProc SetBuildRootFileNodeProc(BuildRootFileNodeProc proc)
{
    BuildRootFileNodeProc old = g_buildRoot;
    // A null argument puts back BuildRootFileNode, so g_buildRoot is never null and ScanMediaRow
    // calls it unchecked.
    g_buildRoot = proc ? proc : &BuildRootFileNode;
    return old;
}

void ScanMediaRow(CDRPartiRecPage* page, int row, int pruneUnselected)
{
    CDiskListCtrl* list = page->GetList();
    // Only a FileTypeRecvListModel is scanned here; any other model, a missing list or a row the
    // model does not give ends the call silently.
    auto* model = list ? dynamic_cast<FileTypeRecvListModel*>(list->GetInner()->GetModel()) : nullptr;
    FileTypeRecvListModel::Row r;
    if (!model || !model->GetRow(row, &r)) return;
    IStorageDev* device = nullptr;
    PartitionListEntry* entry = nullptr;
    // A disk row carries the device itself and no entry; any other row carries a
    // PartitionListEntry whose device may be null.
    if (r.kind == FileTypeRecvListModel::kDiskRow) {
        device = static_cast<IStorageDev*>(r.object);
    } else {
        entry = static_cast<PartitionListEntry*>(r.object);
        device = entry->device;
    }
    // A row without a readable device cannot be scanned.
    if (!device) return TellNoDevice(page);
    g_buildRoot(page, device, entry, pruneUnselected);
}

void OnPartitionPageNext(CDRPartiRecPage* page)
{
    if (!page || page->IsRequestRunning()) return;
    CDiskListCtrl* list = page->GetList();
    const int row = list ? list->GetInner()->GetSelectedRow() : -1;
    CDRRecModeController* controller = GetModeController();
    // With no controller, Next acts as in the digital-media mode.
    const int mode = controller ? controller->GetMode() : CDRRecModeController::ModeDigitalMedia;
    switch (mode) {
        case CDRRecModeController::ModeDeleted:
        case CDRRecModeController::ModeDamaged: {
            if (row < 0) return Tell(page, kSelectPartition, MB_ICONEXCLAMATION);
            auto* model = dynamic_cast<CDRPartiListModel*>(page->GetModel());
            PartitionListEntry* entry = model ? model->GetPartitionRecord(row) : nullptr;
            if (!entry) return;
            // Only the damaged mode checks the entry's device here; the deleted mode hands the
            // entry on as it is.
            if (mode == CDRRecModeController::ModeDeleted) return BuildDeletedFilesTree(page, entry);
            if (!entry->device) return TellNoDevice(page);
            return RunPartitionFullScan(page, entry);
        }
        case CDRRecModeController::ModeLostPartition: {
            if (row < 0) return Tell(page, kSelectDisk, MB_ICONINFORMATION);
            auto* model = dynamic_cast<CDRPartiListModel*>(page->GetModel());
            // A row that gives no disk does nothing and shows no message.
            if (IStorageDev* disk = model ? model->GetDisk(row) : nullptr) page->SearchLostPartitions(disk);
            return;
        }
        case CDRRecModeController::ModeDigitalMedia:
            if (row < 0) return Tell(page, kSelectDrive, MB_ICONEXCLAMATION);
            // The media page prunes unselected entries (1); the phone page below passes 0.
            return ScanMediaRow(page, row, 1);
        // The phone page: the same scan, without pruning.
        case CDRRecModeController::ModeAndroid:
            if (row < 0) return Tell(page, kSelectDrive, MB_ICONEXCLAMATION);
            return ScanMediaRow(page, row, 0);
        default: return;
    }
}
