/*
 * Builds the recovery tree of an exFAT volume. BuildExfatTree mounts the volume, WalkExfatFolders
 * reads every folder depth first and prunes those left without children, and AddExfatChildren
 * copies what remains into file nodes, each with FAT file properties and a cluster run list. The
 * exFAT node tree belongs to the volume and is freed by ExfatUnmount, while the returned file-node
 * tree is the caller's. The callback receives the growing folder total and one Step per folder
 * read, and can cancel through Poll.
 */
#include "engine/exfat/ExfatTree.h"

#include <new>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/ProgressCallbacks.h"
#include "engine/exfat/ExfatVolume.h"
#include "engine/fat/FatFileProperties.h"
#include "engine/model/FileNode.h"

namespace {

// The file-system kind recorded on the root node.
constexpr int32_t kFsExfat = 8;

// Takes a node out of its parent's sibling list, moving the parent's firstChild on when the node
// heads the list, then deletes only the node itself.
void UnlinkAndFree(ExfatNode* node)
{
    ExfatNode* parent = node->parent;
    if (node->previousSibling)
        node->previousSibling->nextSibling = node->nextSibling;
    else if (parent)
        parent->firstChild = node->nextSibling;
    if (node->nextSibling) node->nextSibling->previousSibling = node->previousSibling;
    node->parent = node->nextSibling = node->previousSibling = nullptr;
    // A folder that reaches here has no children left.
    delete node;
}

// UTF-16 units as the wide text of the tree, into `out` (room for
// kExfatNameUnits units and the terminator); answers the length.
uint16_t WideText(const uint16_t* units, wchar_t* out)
{
    uint16_t n = 0;
    // Copies each unit unchanged and stops at a zero unit or at kExfatNameUnits, so the result
    // always fits in out and ends with a terminator.
    for (; n < kExfatNameUnits && units[n]; ++n) out[n] = static_cast<wchar_t>(units[n]);
    out[n] = 0;
    return n;
}

}  // namespace

bool WalkExfatFolders(ExfatVolume* volume, ExfatNode* top, IDIRBuildCallback* callback)
{
    // Depth first with a stack of its own, so that deep nesting cannot
    // exhaust the thread's stack. A folder whose first cluster was read
    // already (two entries sharing a directory, or a folder listed inside
    // itself) gets no children of its own.
    struct Frame {
        ExfatNode* folder;
        ExfatNode* next;
    };
    // First clusters already read, seeded with the top's, so that a folder pointing back at the
    // top is not read again.
    std::set<uint32_t> readFolders{top->firstCluster};
    std::vector<Frame> stack{{top, top->firstChild}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        ExfatNode* child = frame.next;
        if (!child) {
            ExfatNode* finished = frame.folder;
            stack.pop_back();
            // A folder's children are used up. The top is kept even when empty; any other folder
            // is freed once its pruned children have all gone. For example, folder A holds only
            // folder B, and B's read finds nothing: B is freed at once, then A when its frame
            // pops.
            if (finished != top && !finished->firstChild) UnlinkAndFree(finished);
            continue;
        }
        // A Poll answer of -1 cancels the walk. The nodes read so far stay in the volume's tree
        // for the unmount to free.
        if (callback && callback->Poll() == -1) return false;
        // The next sibling is taken before the child may be freed below.
        frame.next = child->nextSibling;
        if (!child->IsFolder()) continue;
        int folders = 0;
        // A first cluster seen before only marks the child as read. The child then has no children
        // of its own and is pruned below.
        if (readFolders.insert(child->firstCluster).second)
            ReadExfatDirectory(volume, child, &folders);
        else
            child->flags |= kExfatNodeChildrenRead;
        if (callback) {
            // Subfolders found in this read are added to the total, keeping it in step with one
            // Step per folder read.
            callback->SetTotal(callback->GetTotal() + folders);
            callback->Step(1);
        }
        if (child->firstChild)
            stack.push_back(Frame{child, child->firstChild});
        else
            UnlinkAndFree(child);
    }
    return true;
}

// Makes one single-cluster run per cluster until the entry's size is covered; run numbers count
// from the heap's start, so cluster 2 is run 0. For example, 4096-byte clusters and a size of
// 10000 give three runs, as 12288 bytes is the first total of at least 10000.
IDataRunList* BuildExfatRunList(ExfatVolume* volume, const ExfatNode* entry)
{
    CFATDataRunList* list = new (std::nothrow) CFATDataRunList();
    // An empty file gets an empty list; a failed allocation answers null.
    if (!list || entry->size == 0) return list;
    const uint64_t clusterBytes = volume->ClusterSize();
    // Sectors of 512 bytes per cluster, and the heap's start in those sectors.
    const uint64_t spc = clusterBytes / 512;
    const uint64_t heapSector = (uint64_t(volume->heapOffset) << volume->sectorShift) / 512;
    const uint64_t deviceSectors = volume->device ? volume->device->GetSectorCount() : 0;
    const bool contiguous = (entry->flags & kExfatNodeContiguous) != 0;
    uint64_t counted = 0;
    uint32_t c = entry->firstCluster;
    try {
        // A chain never leaves the heap and is no longer than the heap.
        for (uint64_t steps = 0; volume->IsHeapCluster(c) && steps < volume->clusterCount; ++steps) {
            // Stops before a cluster that starts past the device's last sector; a device with no
            // sectors yields an empty list.
            if (heapSector + (uint64_t(c) - 2) * spc >= deviceSectors) break;
            list->AddRun(DataRun{int64_t(c) - 2, 1});
            counted += clusterBytes;
            if (counted >= entry->size) break;
            c = contiguous ? c + 1 : NextExfatCluster(volume, nullptr, c);
        }
    } catch (const std::bad_alloc&) {
        delete list;
        return nullptr;
    }
    return list;
}

// Copies an exFAT node's fields into new FAT file properties and answers null when the allocation
// or SetName fails. The attributes are the low 16 bits of flags, where NextEntrySet stored the
// entry's attribute word.
CFATFileProperties* MakeExfatProperties(ExfatVolume* volume, const ExfatNode* entry)
{
    CFATFileProperties* p = new (std::nothrow) CFATFileProperties();
    if (!p) return nullptr;
    wchar_t name[kExfatNameUnits + 1];
    const uint16_t length = WideText(entry->name, name);
    if (!p->SetName(name, length)) {
        delete p;
        return nullptr;
    }
    p->SetSize(entry->size);
    p->SetAttributes(static_cast<uint16_t>(entry->flags & 0xFFFF));
    p->SetCreationTime(entry->creationDate, entry->creationTime);
    p->SetLastWriteTime(entry->lastWriteDate, entry->lastWriteTime);
    p->SetLastAccessTime(entry->lastAccessDate);
    p->SetFirstCluster(entry->firstCluster);
    // A first cluster below 2 names no data, so no run list is made.
    if (entry->firstCluster >= 2) p->SetDataRunList(BuildExfatRunList(volume, entry));
    p->SetState(entry->IsDeleted() ? kFileStateDeleted : 0);
    p->SetCheckState(kCheckNone);
    p->SetTag(0);
    return p;
}

// Walks with a stack of its own. Each folder's children are appended in sibling order, and a child
// folder with children is pushed so its own children follow below its new node.
bool AddExfatChildren(ExfatVolume* volume, const ExfatNode* folder, CFileNode* node)
{
    std::vector<std::pair<const ExfatNode*, CFileNode*>> stack{{folder, node}};
    while (!stack.empty()) {
        const auto [from, to] = stack.back();
        stack.pop_back();
        for (const ExfatNode* child = from->firstChild; child; child = child->nextSibling) {
            CFATFileProperties* props = MakeExfatProperties(volume, child);
            // When the file node cannot be allocated, the properties made for it are deleted
            // before answering false.
            CFileNode* added = props ? new (std::nothrow) CFileNode() : nullptr;
            if (!added) {
                delete props;
                return false;
            }
            added->SetProperties(props);
            to->AppendChild(added);
            if (child->IsFolder() && child->firstChild) stack.emplace_back(child, added);
        }
    }
    return true;
}

CFileSystemNode* BuildExfatTree(ExfatVolume* volume, IDIRBuildCallback* callback)
{
    int folders = 0;
    // Empty options give zero masks and a mount that is not read-only. folders receives the count
    // of the root's subfolders.
    if (ExfatMount(volume, volume->storedDevice, "", &folders) != kExfatOk) {
        if (callback) callback->End();
        return nullptr;
    }
    if (callback) callback->SetTotal(callback->GetTotal() + folders);

    CFileSystemNode* root = nullptr;
    // A cancelled walk leaves root null, but the unmount and End below still run.
    if (WalkExfatFolders(volume, volume->root, callback)) {
        root = new (std::nothrow) CFileSystemNode();
        CFATFileProperties* props = new (std::nothrow) CFATFileProperties();
        // 7 is the unit count of the name passed.
        if (root && props && props->SetName(L"1 exFAT", 7)) {
            // The heap's start and the cluster size, both in 512-byte sectors. For example,
            // heapOffset 2048 with a sectorShift of 12 gives sector 16384, and 4096-byte clusters
            // give 8.
            root->SetFsInfo((uint64_t(volume->heapOffset) << volume->sectorShift) / 512,
                            static_cast<int32_t>(volume->ClusterSize() / 512));
            root->SetFsKind(kFsExfat);
            wchar_t label[kExfatNameUnits + 1];
            WideText(volume->label, label);
            root->SetName(label);
            props->SetAttributes(static_cast<uint16_t>((volume->root->flags & 0xFFFF) | kFileAttrFolder));
            props->SetFirstCluster(0);
            props->SetOwnerCluster(0xFFFFFFFF);
            root->SetProperties(props);
            // The copy is made while the exFAT tree still exists; the unmount below frees that
            // tree.
            AddExfatChildren(volume, volume->root, root);
        } else {
            delete root;
            delete props;
            root = nullptr;
        }
    }
    ExfatUnmount(volume);
    if (callback) callback->End();
    return root;
}
