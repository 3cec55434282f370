// One recovery request of the full scan, without windows: the searches it
// runs, the full pass over the device, the tree of each chosen candidate
// (with the FAT32 completion and the pruning of unselected types) and the
// carved-file tree of the whole device. The interface shows the progress
// through the callbacks it passes in and decides what the results become.
//
// Each operation returns when its work has ended; the long work runs on the
// engine's own workers while the calling thread keeps dispatching its
// messages.
#pragma once
#include "engine/scan/PartitionChoice.h"
#include "engine/search/RawFileInfoSet.h"
#include "engine/search/SearchController.h"

class CFileSystemNode;
class IDIRBuildCallback;
class IIntelligentSearchCallback;
class IStorageDev;
struct SearchSettings;

// The searches of a request: FAT and NTFS unless "Recover RAW files only",
// then the signature search when "Recover RAW files". The caller owns them.
void BuildSearchControllerList(ControllerList& controllers, const SearchSettings& settings);
// Deletes the controllers and empties the list.
void DeleteSearchControllers(ControllerList& controllers);
// Deletes the candidates and empties the list.
void FreeCandidates(SearchedPartitionList& candidates);

// What one request owns from its start to its release: the searches of
// the settings, their candidates and the carved files, which the searches
// share.
struct ScanRequest {
    explicit ScanRequest(const SearchSettings& settings);
    ~ScanRequest() { Release(); }
    ScanRequest(const ScanRequest&) = delete;
    ScanRequest& operator=(const ScanRequest&) = delete;
    // Frees the candidates and the searches (the carved files stay).
    void Release();

    ControllerList controllers;
    SearchedPartitionList candidates;
    RawFileInfoSet rawFiles;
};

// The full pass over the device with the controllers; every candidate of
// the controllers is appended, scored, sorted and marked. A cancel ends the
// pass early: what was found so far counts.
void RunFullPass(IStorageDev* device, ControllerList& controllers, SearchedPartitionList& candidates,
                 IIntelligentSearchCallback* callback);

// How a tree build ended: its tree (the caller's from here on; null when
// nothing of it was kept or it failed), or the user's cancel (nothing kept).
struct TreeBuildResult {
    CFileSystemNode* tree = nullptr;
    bool cancelled = false;
};

// The callback's answer whether the user cancelled the build.
bool BuildWasCancelled(IDIRBuildCallback* callback);

// The tree of one chosen candidate (numbered index + 1) by the controller
// of its kind, completed: a FAT32 tree gets the carved files' "#2"
// siblings, then (with `pruneUnselected`) loses the files of unselected
// types.
TreeBuildResult BuildCandidateTree(ControllerList& controllers, CSearchedPartitionInfo* candidate,
                                   RawFileInfoSet* set, IStorageDev* device, int index,
                                   IDIRBuildCallback* callback, int pruneUnselected);
// The completion of a partition's tree (consumed): the "#2" merge of a
// FAT32 tree and the pruning; null when nothing of it is kept (also when
// memory ran out, which is logged).
CFileSystemNode* FinishPartitionTree(CFileSystemNode* tree, CSearchedPartitionInfo* candidate, RawFileInfoSet* set,
                                     IStorageDev* device, int pruneUnselected);

// The carved files of the whole device by type ("Raw Files"); no tree when
// none of them has a selected type.
TreeBuildResult BuildDeviceWideRawTree(RawFileInfoSet* set, IStorageDev* device, IDIRBuildCallback* callback);
