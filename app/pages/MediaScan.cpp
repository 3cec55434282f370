#include "app/pages/MediaScan.h"

#include <new>

#include "app/BuildDirectoryDlg.h"
#include "app/IntelligentSearchingDialog.h"
#include "app/pages/DrivePage.h"
#include "app/pages/FoundTreeEdits.h"
#include "engine/core/RawResultTreeBuilder.h"
#include "engine/fat/FatSearchController.h"
#include "engine/log/Log.h"
#include "engine/model/FileNode.h"
#include "engine/model/FsKinds.h"
#include "engine/model/SearchSettings.h"
#include "engine/ntfs/NtfsSearchController.h"
#include "engine/scan/IntelligentSearchController.h"
#include "engine/scan/RawSearchController.h"

namespace {

// What one request owns from its start to its release: the searches, their
// candidates and the carved files.
struct MediaScanRequest {
    ControllerList controllers;
    SearchedPartitionList candidates;
    RawFileInfoSet rawFiles;

    ~MediaScanRequest() { Release(); }
    void Release()
    {
        for (CSearchedPartitionInfo* c : candidates) delete c;
        candidates.clear();
        DeleteSearchControllers(controllers);
    }
};

// Marks the page busy for the time of a request: it cannot be left, and
// the program cannot be closed under it.
class RunningRequest {
public:
    explicit RunningRequest(CDRPartiRecPage* page) : m_page(page) { m_page->SetRequestRunning(true); }
    ~RunningRequest() { m_page->SetRequestRunning(false); }

private:
    CDRPartiRecPage* m_page;
};

// Prunes and merges a partition's tree; null when nothing of it is kept.
CFileSystemNode* FinishPartitionTree(CFileSystemNode* tree, CSearchedPartitionInfo* candidate, RawFileInfoSet* set,
                                     IStorageDev* device, int pruneUnselected)
{
    try {
        if (tree->GetFsKind() == kFsKindFat32) {
            CarvedRecordMultiset multiset;
            CollectCarvedFilesInPartition(candidate, multiset, set);
            MergeCarvedFat32Files(tree, multiset, candidate, device);
        }
        if (pruneUnselected && !PruneUnselectedTypes(tree)) {
            FreeFileTree(tree);
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        LogLevel3A("BuildRootFileNode: out of memory; a partition's tree is left out");
        FreeFileTree(tree);
        return nullptr;
    }
    return tree;
}

}  // namespace

bool BuildCandidateTrees(CWnd* dialogParent, const SearchedPartitionList& chosen, ControllerList& controllers,
                         RawFileInfoSet* set, IStorageDev* device, CFileSystemNode* root, int pruneUnselected)
{
    int index = 0;
    for (CSearchedPartitionInfo* candidate : chosen) {
        CBuildDirectoryDlg dialog(dialogParent);
        CDIRBuildCallback callback(&dialog);
        OpenProgressDialog(dialog, IDD_BUILD_DIRECTORY);
        CFileSystemNode* tree = BuildTreeWithMatchingController(controllers, candidate, device, index, &callback);
        ++index;
        const bool cancelled = dialog.RefreshAndCheckCancel() == -1;
        CloseProgressDialog(dialog);
        if (cancelled) {
            FreeFileTree(tree);
            return false;
        }
        if (tree) tree = FinishPartitionTree(tree, candidate, set, device, pruneUnselected);
        if (tree) root->AppendChild(tree);
    }
    return true;
}

void BuildSearchControllerList(ControllerList& controllers, const SearchSettings& settings)
{
    if (!settings.rawFilesOnly) {
        controllers.push_back(new CFATSearchController());
        controllers.push_back(new CNTFSSearchController());
    }
    if (settings.recoverRawFiles) controllers.push_back(new CRAWSearchController());
}

void DeleteSearchControllers(ControllerList& controllers)
{
    for (IFileSystemSearchController* c : controllers) delete c;
    controllers.clear();
}

void RunFullDiskPass(IStorageDev* device, ControllerList& controllers, SearchedPartitionList& candidates)
{
    {
        CIntelligentSearchController scan(device);
        CIntelligentSearchingDialog dialog;
        for (IFileSystemSearchController* c : controllers) scan.AddController(c);
        OpenProgressDialog(dialog, IDD_FULL_SCAN);
        scan.Run(&dialog);
        for (IFileSystemSearchController* c : controllers) c->CollectResults(candidates);
        ScoreSearchedPartitions(candidates);
        SortSearchedPartitionsByScore(candidates);
        ChooseNonOverlappingPartitions(candidates, device->GetSectorCount());
        CloseProgressDialog(dialog);
    }
}

bool RunDeviceWideRawPass(RawFileInfoSet* set, IStorageDev* device, CFileSystemNode* root)
{
    CRawResultTreeBuilder builder;
    CBuildDirectoryDlg dialog;
    CDIRBuildCallback callback(&dialog);
    OpenProgressDialog(dialog, IDD_BUILD_DIRECTORY);
    CFileSystemNode* carved = builder.Build(device, RawFileInfoSet::GetIterator(set), nullptr, &callback, 1);
    const bool cancelled = dialog.RefreshAndCheckCancel() == -1;
    CloseProgressDialog(dialog);
    // A cancelled build keeps what it built so far, and a build that found
    // nothing of a selected type an empty folder: neither is a result.
    if (cancelled || (carved && !carved->GetFirstChild())) {
        FreeFileTree(carved);
        return !cancelled;
    }
    if (carved) root->AddChild(carved);
    return true;
}

void BuildRootFileNode(CDRPartiRecPage* page, IStorageDev* device, PartitionListEntry* entry, int pruneUnselected)
{
    if (!page || !device) return;
    RunningRequest running(page);
    CFileSystemNode* root = nullptr;
    {
        MediaScanRequest request;
        BuildSearchControllerList(request.controllers, GetSearchSettings());
        SetRawFileSetOnControllers(request.controllers, &request.rawFiles);
        RunFullDiskPass(device, request.controllers, request.candidates);

        root = CreateRootNode();
        if (!root) {
            LogLevel4A("BuildRootFileNode() == null");
            return;
        }
        SearchedPartitionList chosen;
        if (device->GetKind() == kDevKindDisk)
            SelectCandidatesOfDisk(page->GetDevices(), chosen, request.candidates, device);
        else if (CSearchedPartitionInfo* candidate = FindCandidateOfPartition(entry, request.candidates))
            chosen.push_back(candidate);

        const bool finished = chosen.empty() ? RunDeviceWideRawPass(&request.rawFiles, device, root)
                                             : BuildCandidateTrees(page, chosen, request.controllers, &request.rawFiles,
                                                                   device, root, pruneUnselected);
        if (!finished) {
            // Cancelled: everything of the request goes, the page stays.
            FreeFileTree(root);
            return;
        }
        root->RecountStatistics();
    }  // the request is released before the result is used
    page->OnScanResult(root, device, entry);
}
