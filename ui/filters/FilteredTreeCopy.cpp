#include "ui/filters/FilteredTreeCopy.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/RawFileInfo.h"
#include "engine/core/RawFileProperties.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/model/ResString.h"
#include "ui/filters/FileFilter.h"

namespace {

constexpr uint32_t kDeletedFilesName = 182;  // "Deleted Files"

// Links `child` in front of the target's children; it becomes the target's
// last added child.
void LinkInFront(CFileNode* target, CFileNode* child) { target->AddChild(child); }

// Moves the properties of `source` onto a new plain node; null when out of
// memory (the properties then stay with the source).
CFileNode* TakeOver(CFileNode* source)
{
    CFileNode* node = new (std::nothrow) CFileNode();
    if (!node) return nullptr;
    node->SetProperties(source->GetProperties());
    source->SetProperties(nullptr);
    return node;
}

void DropProperties(CFileNode* source)
{
    delete source->GetProperties();
    source->SetProperties(nullptr);
}

}  // namespace

void CreateDeletedFilesRoot(FilteredCopyContext& context)
{
    context.root = nullptr;
    std::unique_ptr<CRAWFileProperties> properties(new (std::nothrow) CRAWFileProperties());
    if (!properties) return;
    CRawFileInfo empty;
    empty.SetStartSector(UINT64_MAX);  // no data: the sparse run folders carry
    empty.SetSize(0);
    if (!properties->InitFromRawFileInfo(empty)) return;
    properties->SetAttributes(kFileAttrFolder);
    properties->SetName(LoadResString(kDeletedFilesName).c_str());

    CFileSystemNode* root = new (std::nothrow) CFileSystemNode();
    if (!root) return;
    root->SetProperties(properties.release());
    root->SetFsInfo(0, 1);
    root->SetFsKind(kFsKindUnknown);
    uint8_t block[kFsBlockSize];
    root->GetFsBlock(block);
    const uint32_t two = 2;
    memcpy(block + 4, &two, sizeof two);
    root->SetFsBlock(block);
    context.root = root;
}

bool CopyFilteredChildren(FilteredCopyContext& context, CFileNode* source, CFileNode* target)
{
    if (!source || !target) return false;
    // One frame per folder being copied: its source, its copy, the next
    // source child to look at and whether anything was kept so far.
    struct Frame {
        CFileNode* source;
        CFileNode* target;
        CFileNode* next;
        bool kept;
    };
    std::vector<Frame> frames;
    frames.push_back({source, target, source->GetFirstChild(), false});
    while (true) {
        Frame& top = frames.back();
        if (!top.next) {
            const Frame done = top;
            frames.pop_back();
            if (frames.empty()) return done.kept;
            // A folder copy is linked in only after everything below it is
            // known; an empty one goes with its properties.
            if (done.kept) {
                LinkInFront(frames.back().target, done.target);
                frames.back().kept = true;
            } else {
                delete done.target->GetProperties();
                delete done.target;
            }
            continue;
        }
        CFileNode* child = top.next;
        top.next = child->GetNextSibling();
        if (child->GetFirstChild()) {
            CFileNode* copy = TakeOver(child);
            if (!copy) {
                DropProperties(child);
                continue;
            }
            frames.push_back({child, copy, child->GetFirstChild(), false});
            continue;
        }
        if (child->IsFolder()) {
            DropProperties(child);
            continue;
        }
        if (!context.filter || !context.filter->Accept(child->GetProperties())) {
            DropProperties(child);
            continue;
        }
        CFileNode* copy = TakeOver(child);
        if (!copy) {
            DropProperties(child);
            continue;
        }
        LinkInFront(top.target, copy);
        top.kept = true;
    }
}

CFileSystemNode* CopyFilteredTree(CFileNode* sourceRoot, FilteredCopyContext& context)
{
    CFileSystemNode* root = context.root;
    if (!sourceRoot) return root;
    if (!root) {
        FreeFileTree(sourceRoot);
        return nullptr;
    }
    const IFileProperties* sourceProperties = sourceRoot->GetProperties();
    if (sourceProperties && (sourceProperties->GetValidMask() & kValidName) && sourceProperties->GetName())
        if (auto* rootProperties = dynamic_cast<CRAWFileProperties*>(root->GetProperties()))
            rootProperties->SetName(sourceProperties->GetName());
    if (sourceRoot->IsFileSystemNode()) {
        const wchar_t* label = static_cast<CFileSystemNode*>(sourceRoot)->GetName();
        if (label) root->SetName(label);
    }
    CopyFilteredChildren(context, sourceRoot, root);
    uint64_t start = 0;
    int32_t spc = 0;
    sourceRoot->GetFsInfo(start, spc);
    root->SetFsInfo(start, spc);
    root->SetFsKind(sourceRoot->GetFsKind());

    DropProperties(sourceRoot);
    if (sourceRoot->GetParent()) sourceRoot->GetParent()->RemoveChild(sourceRoot);
    DeleteFileTree(sourceRoot);
    return root;
}

void CollectSubtreePostOrder(CFileNode* node, std::vector<CFileNode*>& out)
{
    if (!node) return;
    // Pre-order with the children pushed in sibling order, reversed: every
    // node then comes after all nodes below it.
    const size_t first = out.size();
    std::vector<CFileNode*> pending{node};
    while (!pending.empty()) {
        CFileNode* n = pending.back();
        pending.pop_back();
        out.push_back(n);
        for (CFileNode* c = n->GetFirstChild(); c; c = c->GetNextSibling()) pending.push_back(c);
    }
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

void DeleteFileTree(CFileNode* node)
{
    if (!node) return;
    if (node->GetParent()) node->GetParent()->RemoveChild(node);
    std::vector<CFileNode*> nodes;
    try {
        CollectSubtreePostOrder(node, nodes);
    } catch (const std::bad_alloc&) {
        // No memory for the list: walk breadth-first with the queue threaded
        // through the sibling links of the nodes still to delete.
        node->nextSibling = nullptr;
        CFileNode* tail = node;
        for (CFileNode* n = node; n;) {
            if (n->firstChild) {
                tail->nextSibling = n->firstChild;
                while (tail->nextSibling) tail = tail->nextSibling;
            }
            CFileNode* next = n->nextSibling;
            delete n;
            n = next;
        }
        return;
    }
    for (CFileNode* n : nodes) delete n;
}
