/*
 * Drives the media scan from the interface side. A full pass runs over the device under its
 * dialog. Then either each chosen candidate gets its own tree build, or one pass builds the carved
 * files of the whole device; every build runs under its own tree-build dialog. The resulting root
 * goes to the page. RunningRequest keeps the page marked busy through every return of
 * BuildRootFileNode, and the scan request is scoped so it is released before the page sees the
 * result.
 */
#include "app/pages/MediaScan.h"

#include "app/BuildDirectoryDlg.h"
#include "app/IntelligentSearchingDialog.h"
#include "app/pages/DrivePage.h"
#include "engine/log/Log.h"
#include "engine/model/FileNode.h"
#include "engine/model/SearchSettings.h"
#include "engine/request/FoundPartitions.h"
#include "engine/request/FoundTreeEdits.h"

namespace {

// Marks the page busy for the time of a request: it cannot be left, and
// the program cannot be closed under it.
class RunningRequest {
public:
    // The constructor and destructor pair SetRequestRunning(true) and SetRequestRunning(false), so
    // even an early return clears the busy mark.
    explicit RunningRequest(CDRPartiRecPage* page) : m_page(page) { m_page->SetRequestRunning(true); }
    ~RunningRequest() { m_page->SetRequestRunning(false); }

private:
    CDRPartiRecPage* m_page;
};

}  // namespace

bool BuildCandidateTrees(CWnd* dialogParent, const SearchedPartitionList& chosen, ControllerList& controllers,
                         RawFileInfoSet* set, IStorageDev* device, CFileSystemNode* root, int pruneUnselected)
{
    // `index` is passed and then incremented, so the builds are numbered in the order of `chosen`.
    int index = 0;
    for (CSearchedPartitionInfo* candidate : chosen) {
        // A fresh dialog and callback for each candidate give every build its own progress window.
        CBuildDirectoryDlg dialog(dialogParent);
        CDIRBuildCallback callback(&dialog);
        OpenProgressDialog(dialog, IDD_BUILD_DIRECTORY);
        const TreeBuildResult built =
            BuildCandidateTree(controllers, candidate, set, device, index++, &callback, pruneUnselected);
        CloseProgressDialog(dialog);
        // A cancel stops at once; the trees already appended stay under the root, which the caller
        // frees.
        if (built.cancelled) return false;
        if (built.tree) root->AppendChild(built.tree);
    }
    return true;
}

void RunFullDiskPass(IStorageDev* device, ControllerList& controllers, SearchedPartitionList& candidates)
{
    CIntelligentSearchingDialog dialog;
    OpenProgressDialog(dialog, IDD_FULL_SCAN);
    RunFullPass(device, controllers, candidates, &dialog);
    CloseProgressDialog(dialog);
}

bool RunDeviceWideRawPass(RawFileInfoSet* set, IStorageDev* device, CFileSystemNode* root)
{
    CBuildDirectoryDlg dialog;
    CDIRBuildCallback callback(&dialog);
    OpenProgressDialog(dialog, IDD_BUILD_DIRECTORY);
    const TreeBuildResult built = BuildDeviceWideRawTree(set, device, &callback);
    CloseProgressDialog(dialog);
    // Any tree is attached before the cancel is reported, so freeing the root on a cancel frees it
    // too.
    if (built.tree) root->AddChild(built.tree);
    return !built.cancelled;
}

void BuildRootFileNode(CDRPartiRecPage* page, IStorageDev* device, PartitionListEntry* entry, int pruneUnselected)
{
    // Without a page or a device nothing is done, and the busy mark is never set.
    if (!page || !device) return;
    RunningRequest running(page);
    CFileSystemNode* root = nullptr;
    {
        // The request's controllers, candidates and raw-file set live until the closing brace
        // below.
        ScanRequest request(GetSearchSettings());
        RunFullDiskPass(device, request.controllers, request.candidates);

        // A null root is logged and the page is left as it was.
        root = CreateRootNode();
        if (!root) {
            LogLevel4A("BuildRootFileNode() == null");
            return;
        }
        SearchedPartitionList chosen;
        ChooseCandidatesOfDevice(page->GetDevices(), chosen, request.candidates, device, entry);
        // When no candidate belongs to this device or entry, the carved files of the whole device
        // are built instead of per-partition trees.
        const bool finished = chosen.empty() ? RunDeviceWideRawPass(&request.rawFiles, device, root)
                                             : BuildCandidateTrees(page, chosen, request.controllers, &request.rawFiles,
                                                                   device, root, pruneUnselected);
        if (!finished) {
            // Cancelled: everything of the request goes, the page stays.
            FreeFileTree(root);
            return;
        }
        // The statistics are recounted only after every child is attached.
        root->RecountStatistics();
    }  // the request is released before the result is used
    // The busy mark is still set during this call; it clears when `running` goes out of scope.
    page->OnScanResult(root, device, entry);
}
