/*
 * Implements the deleted-files Next path for a selected volume and the full-scan hand-off. NTFS
 * and FAT trees are read on the calling thread between OpenProgressDialog and CloseProgressDialog.
 * The exFAT tree is read on a worker thread while its dialog runs modally, and the worker's End
 * tells the dialog it may close. NTFS and FAT results go through a filtered copy under a "Deleted
 * Files" root. Every successful tree is then wrapped in a root node that a new browser page takes
 * over and pushes on the mode controller's stack.
 */
#include "app/pages/DeletedFilesBuild.h"

#include <atomic>
#include <cstring>

#include "app/BuildDirectoryDlg.h"
#include "app/ModeController.h"
#include "app/pages/DrivePage.h"
#include "app/pages/FileBrowserPage.h"
#include "app/pages/FullScanPartitionPage.h"
#include "engine/model/FileNode.h"
#include "engine/model/FsKinds.h"
#include "engine/model/ResString.h"
#include "engine/request/FoundTreeEdits.h"
#include "ui/filters/FileFilter.h"
#include "ui/filters/FilteredTreeCopy.h"

namespace {

const UINT kUnknownFileSystem = 280;  // "The file system cannot be recognized."

// The files whose state says they were deleted, under "Deleted Files"; the
// scanned tree is consumed.
CFileNode* KeepDeletedEntries(CFileNode* tree)
{
    if (!tree) return nullptr;
    // Copies only the entries that pass the state filter built with 7, under the root that
    // CreateDeletedFilesRoot sets up in the context.
    const CFileStateFilter filter(7);
    FilteredCopyContext context;
    context.filter = &filter;
    CreateDeletedFilesRoot(context);
    return CopyFilteredTree(tree, context);
}

// The exFAT build's dialog: when the worker ended before the window
// existed, the dialog closes itself as soon as it opens.
class CExfatBuildDlg : public CBuildDirectoryDlg {
public:
    std::atomic<bool> finished{false};
    BOOL OnInitDialog() override
    {
        const BOOL result = CBuildDirectoryDlg::OnInitDialog();
        if (finished.load()) PostMessage(WM_COMMAND, IDOK, 0);
        return result;
    }
};

class CExfatProgress : public CRecoverProgressImpl {
public:
    explicit CExfatProgress(CExfatBuildDlg* dialog) : CRecoverProgressImpl(dialog), m_dialog(dialog) {}
    int32_t End() override
    {
        // Set before the base End runs, so OnInitDialog can see it if the dialog window only opens
        // afterwards.
        m_dialog->finished = true;
        return CRecoverProgressImpl::End();
    }

private:
    CExfatBuildDlg* m_dialog;
};

// Lives on BuildExfatTreeModal's stack. The worker writes root into it, and the caller reads root
// only after the thread has ended.
struct ExfatBuildBlock {
    IStorageDev* device;
    IDIRBuildCallback* callback;
    CFileNode* root;
};

DWORD WINAPI ExfatBuildThread(LPVOID parameter)
{
    auto* block = static_cast<ExfatBuildBlock*>(parameter);
    // Always lists every entry (1) and passes no cancel flag.
    block->root = BuildVolumeTree(kFsKindExfat, block->device, block->callback, 1, nullptr);
    // The root goes back through the block: an exit code cannot carry a
    // 64-bit pointer.
    return block->root ? 1 : 0;
}

// The volume's tree read under the tree-build dialog over the disabled main
// window.
CFileNode* BuildUnderDialog(int fsKind, int* cancelled, IStorageDev* device, int32_t listAll)
{
    // Cleared first so the caller reads 0 even when there is no device.
    if (cancelled) *cancelled = 0;
    if (!device) return nullptr;
    CBuildDirectoryDlg dialog;
    CDIRBuildCallback callback(&dialog);
    OpenProgressDialog(dialog, IDD_BUILD_DIRECTORY);
    CFileNode* tree = BuildVolumeTree(fsKind, device, &callback, listAll, cancelled);
    CloseProgressDialog(dialog);
    return tree;
}

}  // namespace

CFileNode* BuildNtfsDirectoryTree(int* cancelled, IStorageDev* device)
{
    return BuildUnderDialog(kFsKindNtfs, cancelled, device, 1);
}

CFileNode* BuildFatDirectoryTree(bool fat32, int* cancelled, IStorageDev* device, int32_t listAll)
{
    return BuildUnderDialog(fat32 ? kFsKindFat32 : kFsKindFat16, cancelled, device, listAll);
}

CFileNode* BuildNtfsDeletedTree(PartitionListEntry* entry)
{
    if (!entry) return nullptr;
    return KeepDeletedEntries(BuildNtfsDirectoryTree(nullptr, entry->device));
}

CFileNode* BuildFatDeletedTree(PartitionListEntry* entry)
{
    if (!entry) return nullptr;
    // FAT12 and FAT16 both use the FAT16 reader, since only kFsKindFat32 sets fat32. The 0 lists
    // only deleted entries and folders, before the filter runs.
    return KeepDeletedEntries(BuildFatDirectoryTree(entry->fsKind == kFsKindFat32, nullptr, entry->device, 0));
}

CFileNode* BuildExfatTreeModal(PartitionListEntry* entry)
{
    if (!entry || !entry->device) return nullptr;
    CExfatBuildDlg dialog;
    CExfatProgress progress(&dialog);
    // The total is set before the worker starts reporting.
    progress.SetTotal(1);
    ExfatBuildBlock block{entry->device, &progress, nullptr};
    HANDLE thread = ::CreateThread(nullptr, 0, ExfatBuildThread, &block, 0, nullptr);
    // When the thread cannot start, no dialog is shown and null is returned.
    if (!thread) return nullptr;
    dialog.DoModal();
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    return block.root;
}

void BuildDeletedFilesTree(CDRPartiRecPage* page, PartitionListEntry* entry)
{
    if (!page || !entry) return;
    CFileNode* tree = nullptr;
    switch (entry->fsKind) {
        case kFsKindFat12:
        case kFsKindFat16:
        case kFsKindFat32: tree = BuildFatDeletedTree(entry); break;
        case kFsKindNtfs: tree = BuildNtfsDeletedTree(entry); break;
        // The exFAT tree skips KeepDeletedEntries, because its reader already lists only deleted
        // entries.
        case kFsKindExfat: tree = BuildExfatTreeModal(entry); break;
        default:
            page->MessageBox(CString(LoadResString(kUnknownFileSystem).c_str()), nullptr, MB_OK | MB_ICONINFORMATION);
            return;
    }
    if (!tree) return;
    CFileSystemNode* root = WrapInRootNode(tree);
    if (!root) return;
    // The browser page owns the root from here on.
    auto* browser = new CDRFileBrowserPage(nullptr, root, entry->device, entry, &page->GetDevices());
    CDRRecModeController* controller = GetModeController();
    if (!controller ||
        !browser->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), page->GetParent(), 0)) {
        // Deleting the browser also frees the root it was given.
        delete browser;
        return;
    }
    PushPage(browser, controller);
}

void RunPartitionFullScan(CDRPartiRecPage* page, PartitionListEntry* entry)
{
    if (!page || !entry || !entry->device) return;
    const UINT kNoFilesFound = 106;
    RunFullScanRoad(entry->device, entry, &page->GetDevices(), AfxGetMainWnd(), CRect(10, 10, 200, 200), kNoFilesFound);
}
