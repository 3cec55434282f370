// Builds the tree of carved files: a "Raw Files" root with one folder per
// selected file type, the files of a type named FILE001.<ext>, FILE002.<ext>
// and on in the order of their start sectors, and, once a type has more
// than 300 files, sub-folders of 300 named by the numbers they hold
// ("1-300", "301-600", ...). Carved files without a size, of types not
// selected, or starting in a cluster that a cluster-use map marks as used
// are left out.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/core/RawFileInfoSet.h"

class CFileNode;
class CFileSystemNode;
struct FileTypeInfo;
class IDIRBuildCallback;
class IIsClusterUsed;

class CRawResultTreeBuilder {
public:
    // Type ids 0 .. kTypeSlots - 1 have a folder slot; files of other ids
    // are never shown.
    static constexpr int kTypeSlots = 85;
    // Files per sub-folder once a type outgrows one folder.
    static constexpr int32_t kFilesPerFolder = 300;

    CRawResultTreeBuilder();
    // The tree is the caller's: nothing of it is freed here.
    ~CRawResultTreeBuilder() = default;
    CRawResultTreeBuilder(const CRawResultTreeBuilder&) = delete;
    CRawResultTreeBuilder& operator=(const CRawResultTreeBuilder&) = delete;

    // Builds the tree of the records the iterator visits. `context` is kept
    // and not used; `clusterMap` may be null (every cluster free); the
    // callback reports progress, gives the texts and cancels with -1 from
    // Step (without one, the texts come from the string table). With `useThread` the build runs on a worker while the calling
    // thread keeps dispatching its messages.
    //
    // Returns the root, which the caller then owns (an empty root when no
    // file made it into the tree), or null: when carved files are not to be
    // recovered or the worker could not be started. A cancelled build returns
    // what it has built so far.
    CFileSystemNode* Build(void* context, IIterator<CRawFileInfo*>* iterator, IIsClusterUsed* clusterMap,
                           IDIRBuildCallback* callback, int useThread);

    // The build itself, on whichever thread runs it; sets the done flag last.
    void BuildBody();
    bool IsDone() const { return done.load() != 0; }

private:
    void BuildTree();
    void Reset();
    bool IsUsable(const CRawFileInfo* record);
    CFileNode* MakeFolder(const std::wstring& name);
    CFileNode* MakeTypeFolder(int32_t type);
    bool AddFile(const CRawFileInfo& record);
    void RenameLastFolders();

    int32_t rootCreated = 0;
    int32_t foldersRenamed = 0;
    CFileSystemNode* root = nullptr;
    int32_t fileCount[kTypeSlots];
    CFileNode* typeFolder[kTypeSlots];
    bool typeSelected[kTypeSlots];
    const FileTypeInfo* typeInfo[kTypeSlots];  // catalogue entry of each selected type

    void* context = nullptr;  // kept for the caller; never used
    IIterator<CRawFileInfo*>* iterator = nullptr;
    IIsClusterUsed* clusterMap = nullptr;
    IDIRBuildCallback* callback = nullptr;
    std::atomic<int32_t> done{0};
};
