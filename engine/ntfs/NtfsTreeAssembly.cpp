/*
 * Turns the record infos of an MFT walk into a folder tree in three steps that must run in this
 * order: index the infos by parent record number, descend breadth-first from record 5, taking each
 * folder's children out of the index, then gather what is left into a lost-files folder.
 * NtfsParentIndex is the shared state between the steps; each info is taken from it at most once,
 * which bounds every walk. Nodes take over the properties of their infos, while the infos stay in
 * the build state's list until it frees them. Among the leftovers, a union-find keeps a folder
 * from adopting its own ancestor, so orphan links never form a cycle.
 */
#include "engine/ntfs/NtfsTreeAssembly.h"

#include <algorithm>
#include <new>
#include <string>

#include "engine/core/ProgressCallbacks.h"
#include "engine/core/SearchedPartitionInfo.h"
#include "engine/model/FileNode.h"
#include "engine/model/ResString.h"
#include "engine/ntfs/NtfsExtensionRecords.h"

namespace {

constexpr uint32_t kTextLostFiles = 1705;  // "LostFiles"
// The descent starts by taking the infos filed under this number, so the root folder's own entries
// become the top level of the tree.
constexpr int64_t kRootRecord = 5;
// Folders of these numbers and below are the volume's own; they adopt no
// orphans.
constexpr int64_t kLastSystemRecord = 24;
// Name limits passed to FolderProperties: this one serves the partition root and the "#Dir"
// placeholder folders.
constexpr size_t kRootNameChars = 99;
constexpr size_t kLostFilesChars = 29;
// MakeNtfsRootNode counts at most 65 characters, so a longer label is rejected without its full
// length being read.
constexpr size_t kMaxLabelChars = 64;

// Poll returning -1 means the user cancelled; a null callback never cancels.
bool Cancelled(IDIRBuildCallback* callback) { return callback && callback->Poll() == -1; }

// Properties of a folder made by the assembly: the name cut to `maxChars`,
// the folder attribute and `state`, everything else clear.
CNTFSFileProperties* FolderProperties(const std::wstring& name, size_t maxChars, uint8_t state)
{
    // Allocation is nothrow here, so running out of memory gives null instead of an exception, and
    // every caller passes that null on.
    CNTFSFileProperties* p = new (std::nothrow) CNTFSFileProperties;
    if (!p) return nullptr;
    // For example, a 120-character name with `maxChars` 99 is stored as its first 99 characters.
    const size_t n = std::min(name.size(), maxChars);
    if (!p->SetName(name.c_str(), uint16_t(n))) {
        delete p;
        return nullptr;
    }
    p->Record().attributes = kFileAttrFolder;
    p->Record().state = state;
    return p;
}

// The new node owns the properties. If the node cannot be allocated, the properties are deleted so
// nothing leaks.
CFileNode* MakeFolder(const std::wstring& name, size_t maxChars, uint8_t state)
{
    CNTFSFileProperties* p = FolderProperties(name, maxChars, state);
    if (!p) return nullptr;
    CFileNode* node = new (std::nothrow) CFileNode;
    if (!node) {
        delete p;
        return nullptr;
    }
    node->SetProperties(p);
    return node;
}

// A node that takes over the info's properties, or null (the info keeps
// them) when it has none or memory runs out.
CFileNode* NodeForInfo(CCommonFileRecordInfo* info)
{
    // An info without properties gets no node and is left unchanged.
    if (!info->Properties()) return nullptr;
    CFileNode* node = new (std::nothrow) CFileNode;
    if (!node) return nullptr;
    // The node keeps a link back to its info. DescendNtfsTree reads the record number through it,
    // so the info must outlive the link.
    node->SetSourceRecord(info);
    node->SetProperties(info->Properties());
    // The info no longer holds the properties, so freeing the info later leaves the node's
    // properties alone.
    info->SetProperties(nullptr);
    return node;
}

// The text comes from the callback when there is one, and from the resource table otherwise.
std::wstring LostFilesText(IDIRBuildCallback* callback)
{
    std::wstring text;
    if (callback)
        callback->GetText(text, kTextLostFiles);
    else
        text = LoadResString(kTextLostFiles);
    if (text.empty()) text = L"LostFiles";  // no string table (the host build)
    return text;
}

// An orphan of the lost-files step, with the tree it belongs to among the
// orphans: sets of a union-find whose `top` is the set's parentless node.
// An orphan without a parent is the top of its own tree, so it is an
// ancestor of a folder exactly when it is the top of the folder's tree.
struct Orphan {
    // The parent record number the orphan was filed under. The orphan vector is sorted by it.
    int64_t key;
    CFileNode* node;
    CCommonFileRecordInfo* info;
    // Union-find link: the index of the next orphan toward the set's representative, or the orphan
    // itself if it is the representative.
    size_t set;
    // Meaningful only on a representative: the index of the set's parentless orphan.
    size_t top;
};

// Finds the representative, then points every orphan on the path straight at it. Example: with
// links 3→1→0, FindSet(3) returns 0 and leaves 3 and 1 pointing at 0.
size_t FindSet(std::vector<Orphan>& orphans, size_t i)
{
    size_t r = i;
    while (orphans[r].set != r) r = orphans[r].set;
    while (orphans[i].set != r) {
        const size_t next = orphans[i].set;
        orphans[i].set = r;
        i = next;
    }
    return r;
}

// Gives every parentless orphan filed under a folder's record number to that
// folder, unless it is the folder or one of its ancestors.
void AdoptOrphans(std::vector<Orphan>& orphans, IDIRBuildCallback* callback)
{
    // lower_bound needs the orphans ordered by key, which GatherNtfsLostFiles guarantees by filing
    // them in index order.
    const auto byKey = [](const Orphan& o, int64_t key) { return o.key < key; };
    for (size_t i = 0; i < orphans.size(); ++i) {
        Orphan& folder = orphans[i];
        if (!folder.node->IsFolder() || folder.info->RecordNumber() <= kLastSystemRecord) continue;
        const int64_t number = folder.info->RecordNumber();
        for (auto j = std::lower_bound(orphans.begin(), orphans.end(), number, byKey);
             j != orphans.end() && j->key == number; ++j) {
            const size_t child = size_t(j - orphans.begin());
            // An orphan that already has a parent was adopted earlier and stays where it is. A
            // folder never adopts itself.
            if (j->node->GetParent() || child == i) continue;
            const size_t folderSet = FindSet(orphans, i);
            // Example: orphan A (record 30, filed under 40) adopts B (record 40, filed under 30).
            // When B's turn comes, A is the top of B's set, so B does not take A and no cycle
            // forms.
            if (orphans[folderSet].top == child) continue;  // the folder's own ancestor
            folder.node->AddChild(j->node);
            const size_t childSet = FindSet(orphans, child);
            // The child was parentless, so it was the top of its own set. Joining it under the
            // folder's set keeps that set's top, which is still the only parentless node.
            orphans[childSet].set = folderSet;
        }
        // Progress advances once per orphan looked at. On cancel the adopting stops, and the
        // caller still places every orphan left parentless.
        if (callback && callback->Step(1) == -1) return;
    }
}

}  // namespace

// ---- NtfsTreeBuildState

NtfsTreeBuildState::NtfsTreeBuildState(NtfsMftRecordHolder* h)
    : holder(h), collectingRoot(new (std::nothrow) CFileNode)
{
}

NtfsTreeBuildState::~NtfsTreeBuildState()
{
    delete collectingRoot;
    collectingRoot = nullptr;
    FreeNtfsRecordInfos(records);
}

// ---- NtfsParentIndex

bool NtfsParentIndex::Add(CCommonFileRecordInfo* info)
{
    // A null info is ignored and counts as success.
    if (!info) return true;
    try {
        // The parent number is copied when the info is added. Later changes to the info do not
        // move it in the index.
        entries.push_back(Entry{info->Parent(), info});
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Any addition forces a re-sort before the next Take or Remaining.
    sorted = false;
    return true;
}

bool NtfsParentIndex::Reserve(size_t more)
{
    // std::exception also covers the length_error thrown for an impossible size, not only
    // bad_alloc.
    try {
        entries.reserve(entries.size() + more);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool NtfsParentIndex::Sort()
{
    if (sorted) return true;
    // Taken entries (null infos) are dropped before sorting, so `taken` restarts at 0. The stable
    // sort keeps infos of one parent in the order they were added.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.info; }),
                  entries.end());
    taken = 0;
    try {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.parent < b.parent; });
    } catch (const std::bad_alloc&) {
        return false;
    }
    sorted = true;
    return true;
}

bool NtfsParentIndex::Take(int64_t parent, std::vector<CCommonFileRecordInfo*>& out)
{
    if (!Sort()) return false;
    // Binary search for the first entry filed under `parent`. This works because Sort ordered the
    // entries by that number.
    auto first = std::lower_bound(entries.begin(), entries.end(), parent,
                                  [](const Entry& e, int64_t key) { return e.parent < key; });
    // A parent's infos are taken all at once: a range whose first entry is
    // gone is empty.
    if (first == entries.end() || first->parent != parent || !first->info) return true;
    try {
        // Pointers are copied out before any entry is cleared, so a failed push leaves every entry
        // still in the index, though `out` may hold some of them.
        for (auto e = first; e != entries.end() && e->parent == parent; ++e) out.push_back(e->info);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The whole run of this parent is cleared and counted, which keeps Size() equal to the entries
    // still present.
    for (auto e = first; e != entries.end() && e->parent == parent; ++e) {
        e->info = nullptr;
        ++taken;
    }
    return true;
}

bool NtfsParentIndex::Remaining(std::vector<CCommonFileRecordInfo*>& out)
{
    if (!Sort()) return false;
    try {
        // Entries are visited in sorted order, so the output is grouped by parent number, lowest
        // (-1) first.
        for (const Entry& e : entries)
            if (e.info) out.push_back(e.info);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void NtfsParentIndex::Clear()
{
    entries.clear();
    taken = 0;
    // An empty index counts as sorted.
    sorted = true;
}

// ---- the assembly

CFileSystemNode* MakeNtfsRootNode(uint64_t start, uint32_t spc, int32_t index, const wchar_t* label)
{
    // Example: index 0 gives "1 NTFS".
    const std::wstring name = std::to_wstring(int64_t(index) + 1) + L" NTFS";
    CNTFSFileProperties* p = FolderProperties(name, kRootNameChars, 0);
    if (!p) return nullptr;
    CFileSystemNode* root = new (std::nothrow) CFileSystemNode;
    if (!root) {
        delete p;
        return nullptr;
    }
    root->SetProperties(p);
    root->SetFsInfo(start, int32_t(spc));
    root->SetFsKind(3);
    if (label) {
        size_t n = 0;
        while (n <= kMaxLabelChars && label[n]) ++n;
        if (n >= 1 && n <= kMaxLabelChars) root->SetName(label);
    }
    return root;
}

bool IndexNtfsRecordsByParent(const NtfsRecordInfoList& records, NtfsParentIndex& index)
{
    // One reservation up front means the Adds below do not reallocate as they go.
    if (!index.Reserve(records.size())) return false;
    for (CCommonFileRecordInfo* info : records)
        if (!index.Add(info)) return false;
    return true;
}

void DescendNtfsTree(CFileNode* root, NtfsParentIndex& index, const NtfsMftRecordHolder* holder, uint64_t start,
                     uint32_t spc, IDIRBuildCallback* callback)
{
    if (!root) return;
    // Entries before `head` have been visited. The queue only grows, so it ends up holding one
    // pointer per folder reached.
    std::vector<CFileNode*> queue;  // folders still to visit, from `head` on
    size_t head = 0;
    std::vector<CCommonFileRecordInfo*> batch;
    CFileNode* current = root;
    int64_t key = kRootRecord;
    for (;;) {
        batch.clear();
        // A folder whose number is unknown has no children by number.
        if (key != -1 && !index.Take(key, batch)) return;
        for (CCommonFileRecordInfo* info : batch) {
            // An info without properties is taken out of the index without getting a node.
            if (CFileNode* node = NodeForInfo(info)) {
                current->AddChild(node);
                if (info->IsDirectory()) {
                    try {
                        // If the push fails, the folder stays attached but is never visited. Its
                        // children stay in the index and end up under lost files.
                        queue.push_back(node);
                    } catch (const std::bad_alloc&) {
                    }
                }
                if (callback) callback->Step(1);
            }
            // Cancel stops this batch. The cancel check after the next folder is picked then ends
            // the walk.
            if (Cancelled(callback)) break;
        }
        if (head == queue.size()) return;
        current = queue[head++];
        // Every queued node was made by NodeForInfo, so its source record is its info.
        const CCommonFileRecordInfo* info = static_cast<const CCommonFileRecordInfo*>(current->GetSourceRecord());
        key = info->RecordNumber();
        // A record number of -1 is replaced by the number found through the record's sector
        // position in the MFT runs. It stays -1, and the folder gets no children, when there is no
        // holder or the lookup fails.
        if (key == -1 && holder) key = RecordNumberAtSector(info->Position(), *holder, start, spc);
        if (current->IsFolder() && Cancelled(callback)) return;
    }
}

CFileNode* GatherNtfsLostFiles(NtfsParentIndex& index, const NtfsMftRecordHolder*, IDIRBuildCallback* callback)
{
    // On cancel the index is emptied and nothing is attached. The infos and their properties
    // remain in the build state's list.
    if (Cancelled(callback)) {
        index.Clear();
        return nullptr;
    }
    std::vector<CCommonFileRecordInfo*> left;
    std::vector<Orphan> orphans;
    bool ok = index.Remaining(left);
    // The index is cleared even when Remaining failed, so the leftovers are never handed out
    // twice.
    index.Clear();
    if (!ok) return nullptr;
    try {
        // After this reservation the push_back below cannot reallocate, since there are never more
        // orphans than leftovers.
        orphans.reserve(left.size());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The index gives them in key order, so the orphans are filed in order.
    for (CCommonFileRecordInfo* info : left) {
        if (CFileNode* node = NodeForInfo(info)) {
            const size_t i = orphans.size();
            // Each orphan starts as its own set and its own top.
            orphans.push_back(Orphan{info->Parent(), node, info, i, i});
        }
    }
    AdoptOrphans(orphans, callback);

    CFileNode* lost = nullptr;
    CFileNode* placeholder = nullptr;
    int64_t placeholderKey = 0;
    int32_t placeholders = 0;
    // Orphans are in key order, so the files of one missing parent are consecutive and share one
    // placeholder. Example: files with keys 40, 40, 77 go into "#Dir1" (two files) and "#Dir2"
    // (one file).
    for (const Orphan& o : orphans) {
        if (o.node->GetParent()) continue;  // adopted
        if (!lost) {
            lost = MakeFolder(LostFilesText(callback), kLostFilesChars, kFileStateLostFolder);
            // If the lost-files folder cannot be made, the loop stops and the cleanup below frees
            // every orphan still unattached.
            if (!lost) break;
        }
        // Parentless folders go straight under lost files, bringing the subtrees they adopted.
        if (o.node->IsFolder()) {
            lost->AddChild(o.node);
            continue;
        }
        if (!placeholder || o.key != placeholderKey) {
            // A placeholder is attached only when the next key starts. The last one is attached
            // after the loop.
            if (placeholder) lost->AddChild(placeholder);
            placeholder = MakeFolder(L"#Dir" + std::to_wstring(++placeholders), kRootNameChars,
                                     kFileStatePlaceholder);
            placeholderKey = o.key;
        }
        (placeholder ? placeholder : lost)->AddChild(o.node);
    }
    if (placeholder) lost->AddChild(placeholder);
    // lost is null only when it could not be made, or when no orphan was left unattached.
    if (!lost) {
        // Out of memory: what no folder holds is freed here.
        for (const Orphan& o : orphans)
            if (!o.node->GetParent()) FreeFileTree(o.node);
    }
    return lost;
}

CFileNode* AssembleNtfsTree(NtfsTreeBuildState& state, const CSearchedPartitionInfo& partition,
                            IDIRBuildCallback* callback)
{
    if (Cancelled(callback) || !state.collectingRoot) return nullptr;
    NtfsParentIndex index;
    // If indexing fails, the steps below work with whatever infos were added; the rest never enter
    // the tree.
    IndexNtfsRecordsByParent(state.records, index);
    DescendNtfsTree(state.collectingRoot, index, state.holder, partition.firstSector, partition.sectorsPerCluster,
                    callback);
    // The lost-files folder becomes one more child of the collecting root.
    if (CFileNode* lost = GatherNtfsLostFiles(index, state.holder, callback)) state.collectingRoot->AddChild(lost);
    index.Clear();
    return state.collectingRoot;
}

void ReparentNtfsChildren(NtfsTreeBuildState& state, CFileNode* root)
{
    if (!state.collectingRoot || !root) return;
    // Children are detached one at a time until the collecting root is empty. The collecting root
    // itself stays owned by the state.
    while (CFileNode* child = state.collectingRoot->GetFirstChild()) {
        state.collectingRoot->RemoveChild(child);
        root->AddChild(child);
    }
}

void FreeNtfsRecordInfos(NtfsRecordInfoList& records)
{
    // Nodes that still link to these infos as source records must have those links cleared first.
    for (CCommonFileRecordInfo* info : records) delete info;
    records.clear();
}
