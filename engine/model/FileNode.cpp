/*
 * Implements the found-file tree: plain nodes link to a parent, a first child and a next sibling,
 * and file-system nodes add cluster geometry, an opaque block, a label and file statistics.
 * Check-mark changes go through CFileSystemNode::SetCheckState, which marks a subtree, then climbs
 * the parents, recomputing their tri-state marks and adjusting the statistics of each file-system
 * node it passes. Statistics change only there and in RecountStatistics, so marks set any other
 * way (including with thisOnly) leave them unchanged until a recount. Subtree walks use a vector
 * as a breadth-first queue, and FreeFileTree threads its queue through the sibling links.
 */
#include "engine/model/FileNode.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/model/FileProperties.h"
#include "engine/model/SaturatingMath.h"

namespace {

// SetName keeps at most this many characters of a volume label.
constexpr uint32_t kMaxDisplayName = 40;

template <typename T>
T SubtractSaturated(T a, T b)
{
    // Clamps at zero instead of wrapping: 3 - 5 gives 0.
    return b > a ? 0 : a - b;
}

// Counts the files of the subtree of `node` (breadth-first, the node
// included) as they are, and when `apply` is set gives every node with
// properties `state` right after it was counted.
FileNodeStatistics CollectSubtree(CFileNode* node, bool apply, uint8_t state)
{
    FileNodeStatistics s = {};
    std::vector<CFileNode*> queue;
    queue.push_back(node);
    // An index is used, not an iterator, because push_back may reallocate the queue while it is
    // walked.
    for (size_t i = 0; i < queue.size(); ++i) {
        CFileNode* n = queue[i];
        // Children are queued before the properties test, so a node without properties still has
        // its subtree counted.
        for (CFileNode* c = n->firstChild; c; c = c->nextSibling) queue.push_back(c);
        IFileProperties* p = n->properties;
        if (!p) continue;
        const uint8_t check = p->GetCheckState();
        const uint16_t attributes = p->GetAttributes();
        // Folders add nothing to the counts but still take the new state below.
        if (!(attributes & kFileAttrFolder)) {
            const uint64_t size = p->GetSize();
            const bool checked = check == kCheckAll;
            s.files = SaturatingAdd(s.files, 1u);
            s.totalSize = SaturatingAdd(s.totalSize, size);
            if (checked) {
                s.checkedFiles = SaturatingAdd(s.checkedFiles, 1u);
                s.checkedSize = SaturatingAdd(s.checkedSize, size);
            }
            if (attributes & kFileAttrCompressed) {
                s.compressedFiles = SaturatingAdd(s.compressedFiles, 1u);
                if (checked) s.checkedCompressedFiles = SaturatingAdd(s.checkedCompressedFiles, 1u);
            }
            if (attributes & kFileAttrEncrypted) {
                s.encryptedFiles = SaturatingAdd(s.encryptedFiles, 1u);
                if (checked) s.checkedEncryptedFiles = SaturatingAdd(s.checkedEncryptedFiles, 1u);
            }
        }
        // The state is set after the reads, so the counts describe the marks before the change;
        // SetCheckState builds its deltas from exactly that.
        if (apply) p->SetCheckState(state);
    }
    return s;
}

// The mark of a folder from its direct children: 0 when none is marked, 2
// when all are checked, else 1. Children without properties do not count.
uint8_t TriStateOfChildren(const CFileNode* folder)
{
    uint32_t n = 0, all = 0, partly = 0;
    for (const CFileNode* c = folder->firstChild; c; c = c->nextSibling) {
        if (!c->properties) continue;
        ++n;
        const uint8_t st = c->properties->GetCheckState();
        if (st == kCheckAll)
            ++all;
        else if (st == kCheckPartial)
            ++partly;
    }
    // Example: children marked 0, 0 give 0; 2, 2, 1 give all = 2 < n = 3, so 1; 2, 2 give 2. A
    // child with any other value counts only in n.
    if (all == 0 && partly == 0) return kCheckNone;
    return all < n ? kCheckPartial : kCheckAll;
}

}  // namespace

// ---- CFileNode

CFileNode::~CFileNode()
{
    parent = firstChild = nextSibling = lastChild = nullptr;
    properties = nullptr;
    sourceRecord = nullptr;
}

// Starts at the parent because a file-system node answers for itself through its override; the
// call on the ancestor found returns that node's own values and 1.
int CFileNode::GetFsInfo(uint64_t& partitionStart, int32_t& sectorsPerCluster) const
{
    for (const CFileNode* n = parent; n; n = n->parent)
        if (n->IsFileSystemNode()) return n->GetFsInfo(partitionStart, sectorsPerCluster);
    partitionStart = 0;
    sectorsPerCluster = 0;
    return 0;
}

int32_t CFileNode::GetFsKind() const
{
    // Starts at this node; the call on a file-system node dispatches to its override, which
    // returns the stored kind without looping again.
    for (const CFileNode* n = this; n; n = n->parent)
        if (n->IsFileSystemNode()) return n->GetFsKind();
    return 7;
}

bool CFileNode::IsFolder() const { return properties && (properties->GetAttributes() & kFileAttrFolder); }

CFileNode* CFileNode::AddChild(CFileNode* child)
{
    if (!child) return nullptr;
    child->parent = this;
    child->nextSibling = firstChild;
    firstChild = child;
    // lastChild now names the head, not the tail, unless the list was empty; AppendChild checks
    // for this.
    lastChild = child;
    return child;
}

CFileNode* CFileNode::AppendChild(CFileNode* child)
{
    if (!child) return nullptr;
    child->parent = this;
    child->nextSibling = nullptr;
    if (!firstChild) {
        firstChild = child;
    } else {
        // The last child linked is the tail unless AddChild put it in front
        // of others; then the tail is looked for, so no sibling is lost.
        CFileNode* tail = lastChild;
        // A tail with a successor cannot be the real tail, so the list is walked from the head.
        if (!tail || tail->nextSibling) {
            tail = firstChild;
            while (tail->nextSibling) tail = tail->nextSibling;
        }
        tail->nextSibling = child;
    }
    lastChild = child;
    return child;
}

int CFileNode::RemoveChild(CFileNode* child)
{
    if (!child || !firstChild) return 0;
    if (child == firstChild) {
        firstChild = child->nextSibling;
        // The new head may not be the tail; AppendChild's successor check copes with that.
        if (lastChild == child) lastChild = firstChild;
    } else {
        CFileNode* before = firstChild;
        while (before->nextSibling && before->nextSibling != child) before = before->nextSibling;
        // The child was not found among the siblings; nothing is changed.
        if (!before->nextSibling) return 0;
        before->nextSibling = child->nextSibling;
        if (lastChild == child) lastChild = before;
    }
    // The detached child keeps its own children, so it can be freed or relinked as a subtree.
    child->parent = nullptr;
    child->nextSibling = nullptr;
    return 1;
}

// ---- CFileSystemNode

CFileSystemNode::CFileSystemNode()
{
    // Only these two members lack initializers, so they are cleared here.
    memset(&statistics, 0, sizeof statistics);
    memset(fsBlock, 0, sizeof fsBlock);
}

CFileSystemNode::~CFileSystemNode()
{
    // The label was allocated with new[] by SetName; the base destructor then clears the links.
    delete[] displayName;
    displayName = nullptr;
    displayNameLength = 0;
    memset(&statistics, 0, sizeof statistics);
    memset(fsBlock, 0, sizeof fsBlock);
    partitionStart = 0;
    sectorsPerCluster = 0;
    fsKind = 0;
}

int CFileSystemNode::GetFsInfo(uint64_t& start, int32_t& spc) const
{
    start = partitionStart;
    spc = sectorsPerCluster;
    return 1;
}

void CFileSystemNode::SetFsInfo(uint64_t start, int32_t spc)
{
    partitionStart = start;
    sectorsPerCluster = spc;
}

void CFileSystemNode::SetFsKind(int32_t kind) { fsKind = kind; }

// Copies exactly kFsBlockSize (264) bytes; the caller's buffer must hold that many.
int CFileSystemNode::GetFsBlock(uint8_t* out) const
{
    if (!out) return 0;
    memcpy(out, fsBlock, sizeof fsBlock);
    return 1;
}

int CFileSystemNode::SetFsBlock(const uint8_t* in)
{
    if (!in) return 0;
    memcpy(fsBlock, in, sizeof fsBlock);
    return 1;
}

int CFileSystemNode::SetCheckState(CFileNode* node, int32_t thisOnly, uint8_t state)
{
    if (!node || !node->properties || state > kCheckToggle) return 0;
    // Toggle example: a node marked 2 becomes 0; one marked 0 or 1 becomes 2.
    if (state == kCheckToggle) state = node->properties->GetCheckState() == kCheckAll ? kCheckNone : kCheckAll;
    // Only the node's own mark changes: no descendant, ancestor mark or statistics are touched.
    if (thisOnly) {
        node->properties->SetCheckState(state);
        return 1;
    }

    FileNodeStatistics delta;
    try {
        // The walk's queue may fail to grow; the result is then 0.
        delta = CollectSubtree(node, true, state);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const bool checking = state == kCheckAll;
    auto apply = [&](CFileNode* n) {
        if (!n->IsFileSystemNode()) return;
        FileNodeStatistics& s = static_cast<CFileSystemNode*>(n)->statistics;
        if (checking) {
            // Example: the subtree holds 5 files, 2 of them checked. Checking adds 5 - 2 = 3 newly
            // checked files; unchecking subtracts the 2 that were checked. Sizes, compressed and
            // encrypted counts follow the same way.
            s.checkedFiles = SaturatingAdd(s.checkedFiles, delta.files - delta.checkedFiles);
            s.checkedSize = SaturatingAdd(s.checkedSize, delta.totalSize - delta.checkedSize);
            s.checkedCompressedFiles =
                SaturatingAdd(s.checkedCompressedFiles, delta.compressedFiles - delta.checkedCompressedFiles);
            s.checkedEncryptedFiles =
                SaturatingAdd(s.checkedEncryptedFiles, delta.encryptedFiles - delta.checkedEncryptedFiles);
        } else {
            s.checkedFiles = SubtractSaturated(s.checkedFiles, delta.checkedFiles);
            s.checkedSize = SubtractSaturated(s.checkedSize, delta.checkedSize);
            s.checkedCompressedFiles = SubtractSaturated(s.checkedCompressedFiles, delta.checkedCompressedFiles);
            s.checkedEncryptedFiles = SubtractSaturated(s.checkedEncryptedFiles, delta.checkedEncryptedFiles);
        }
    };
    // The node's own statistics change only if it is a file-system node; its mark was already set
    // by CollectSubtree.
    apply(node);
    for (CFileNode* a = node->parent; a; a = a->parent) {
        // Going upward, each ancestor's children are final before its tri-state is computed; an
        // ancestor without properties gets no mark but its statistics are still adjusted.
        if (a->properties) a->properties->SetCheckState(TriStateOfChildren(a));
        apply(a);
    }
    return 1;
}

int CFileSystemNode::SetNodeTag(CFileNode* node, int32_t value)
{
    if (!node || !node->properties) return 0;
    return node->properties->SetTag(value);
}

int CFileSystemNode::GetStatistics(FileNodeStatistics& out) const
{
    out = statistics;
    return 1;
}

int CFileSystemNode::RecountStatistics()
{
    try {
        // With apply false no mark changes, and the state argument is not used.
        statistics = CollectSubtree(this, false, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void CFileSystemNode::SetName(const wchar_t* name)
{
    delete[] displayName;
    displayName = nullptr;
    displayNameLength = 0;
    if (!name) return;
    // A 50-character label is cut to 40 plus a terminator, length 40. The old label is already
    // gone, so a null name or a failed allocation leaves none.
    uint32_t n = 0;
    while (n < kMaxDisplayName && name[n]) ++n;
    wchar_t* copy = new (std::nothrow) wchar_t[n + 1];
    if (!copy) return;
    memcpy(copy, name, n * sizeof(wchar_t));
    copy[n] = 0;
    displayName = copy;
    displayNameLength = n;
}

// ---- whole trees

int UpdateFolderCheckStates(CFileNode* node)
{
    if (!node) return 0;
    // A node that is not a folder is left as it is; IsFolder also guarantees the properties that
    // are used below.
    if (!node->IsFolder()) return 1;
    try {
        // Folders breadth-first; marking them in reverse order sets every
        // folder after all folders below it.
        std::vector<CFileNode*> folders;
        folders.push_back(node);
        for (size_t i = 0; i < folders.size(); ++i)
            for (CFileNode* c = folders[i]->firstChild; c; c = c->nextSibling)
                if (c->IsFolder()) folders.push_back(c);
        // `i-- > 0` visits index 0 last and stops without the unsigned index wrapping.
        for (size_t i = folders.size(); i-- > 0;) {
            CFileNode* f = folders[i];
            // A folder without children keeps its current mark.
            if (f->firstChild) f->properties->SetCheckState(TriStateOfChildren(f));
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void FreeFileTree(CFileNode* root)
{
    if (!root) return;
    // Unlinking first keeps the parent from pointing at freed memory.
    if (root->parent) root->parent->RemoveChild(root);
    // The queue of the breadth-first walk is threaded through the sibling
    // links of the nodes still to free, so freeing needs no memory.
    root->nextSibling = nullptr;
    // With the root's sibling link cleared above, the root's former siblings are not freed.
    CFileNode* tail = root;
    for (CFileNode* n = root; n;) {
        if (n->firstChild) {
            // Linking the first child brings its whole sibling chain into the queue; the tail then
            // moves to the chain's end. Example: root with children A, B gives root, A, B.
            tail->nextSibling = n->firstChild;
            while (tail->nextSibling) tail = tail->nextSibling;
        }
        // Read after the splice, so a node that was the tail still leads on to its own children.
        CFileNode* next = n->nextSibling;
        // The node's destructor frees nothing, so its properties are deleted here.
        delete n->properties;
        delete n;
        n = next;
    }
}
