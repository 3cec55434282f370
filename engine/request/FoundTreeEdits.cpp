#include "engine/request/FoundTreeEdits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/fat/FatFileProperties.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/FsKinds.h"
#include "engine/model/ResString.h"
#include "engine/model/SearchSettings.h"
#include "engine/search/RawFileInfoSet.h"
#include "engine/search/SearchedPartitionInfo.h"

namespace {

const uint32_t kRootName = 209;

// The catalogue type of a file's extension; 0 for none or an unknown one.
int32_t TypeOfName(const wchar_t* name)
{
    const std::wstring extension = GetFileExtension(name);
    return extension.empty() ? 0 : FileTypeCatalog::FindIdByShortName(extension.c_str());
}

bool KeepsFile(const CFileNode* file, const SearchSettings& settings)
{
    const IFileProperties* p = file->GetProperties();
    const std::wstring extension = GetFileExtension(p ? p->GetName() : nullptr);
    if (extension.empty()) return false;
    return IsTypeSelected(settings, FileTypeCatalog::FindIdByShortName(extension.c_str())) != 0;
}

// Unlinks `child` (whose previous sibling is `previous`) from `parent` and
// frees it with its subtree.
void RemoveChildAfter(CFileNode* parent, CFileNode* previous, CFileNode* child)
{
    if (previous)
        previous->nextSibling = child->nextSibling;
    else
        parent->firstChild = child->nextSibling;
    if (parent->lastChild == child) parent->lastChild = previous;
    child->parent = nullptr;
    child->nextSibling = nullptr;
    FreeFileTree(child);
}

uint16_t CarvedKey(uint64_t sector) { return static_cast<uint16_t>(sector & 0xFFFF); }

// Links `fresh` into `parent` right after `after`.
void LinkAfter(CFileNode* parent, CFileNode* after, CFileNode* fresh)
{
    fresh->parent = parent;
    fresh->nextSibling = after->nextSibling;
    after->nextSibling = fresh;
    if (parent->lastChild == after) parent->lastChild = fresh;
}

// Clusters of 65,536: how far the data of an entry whose start cluster lost
// its high 16 bits can lie past where the entry now points.
const uint64_t kHighWordClusters = 0x10000;

// The sector where a FAT32 entry's data seems to start, when its start
// cluster can have lost its high word: the entry is deleted, and the high
// word is zero. False for a live entry (its start cluster is whole), a high
// word kept, or no cluster of the data area.
bool TruncatedEntrySector(const CFATFileProperties* props, const CSearchedPartitionInfo* candidate,
                          uint64_t& sector)
{
    if (!(props->GetState() & kFileStateDeleted)) return false;
    const uint32_t cluster = props->GetFirstCluster();
    if (cluster < 2 || (cluster >> 16) != 0) return false;
    sector = candidate->anchorSector + uint64_t(candidate->sectorsPerCluster) * (cluster - 2);
    return true;
}

// The "#2" siblings of one file, linked after it; the last one linked (the
// file itself when none).
CFileNode* AddCarvedSiblings(CFileNode* parent, CFileNode* file, const CarvedRecordMultiset& multiset,
                             const CSearchedPartitionInfo* candidate)
{
    auto* props = dynamic_cast<CFATFileProperties*>(file->GetProperties());
    IDataRunList* runs = props ? props->GetDataRunList() : nullptr;
    if (!runs || runs->GetRunCount() == 0 || !runs->GetFirstRun() || candidate->sectorsPerCluster == 0) return file;
    uint64_t entrySector = 0;
    if (!TruncatedEntrySector(props, candidate, entrySector)) return file;
    const int32_t type = TypeOfName(props->GetName());
    const uint64_t step = kHighWordClusters * candidate->sectorsPerCluster;
    const uint64_t end = candidate->firstSector + candidate->sectorCount;
    CRawFileInfo key;
    key.SetStartSector(entrySector);
    auto range = multiset.equal_range(&key);
    // A carved file of its type where the entry points: the entry's data is
    // still there, so its start cluster was whole.
    for (auto it = range.first; it != range.second; ++it)
        if ((*it)->GetStartSector() == entrySector && (*it)->GetFileType() == type) return file;
    CFileNode* last = file;
    for (auto it = range.first; it != range.second; ++it) {
        const CRawFileInfo* record = *it;
        const uint64_t start = record->GetStartSector();
        if (record->GetFileType() != type || start <= entrySector || start >= end ||
            (start - entrySector) % step != 0)
            continue;
        std::unique_ptr<CFATFileProperties> copy(new CFATFileProperties());
        CopyFilePropertiesRecord(copy->Record(), props->Record());
        const std::wstring name =
            InsertBeforeExtension(props->GetName() ? props->GetName() : L"", L"#2");
        if (!copy->SetName(name.c_str(), static_cast<uint16_t>(std::min<size_t>(name.size(), 0xFFFF))))
            throw std::bad_alloc();
        CFATDataRunList* list = MakeCarvedFatRunList(record, candidate, props->GetSize());
        if (!list) throw std::bad_alloc();
        copy->SetDataRunList(list);
        CFileNode* node = new CFileNode();
        node->SetProperties(copy.release());
        node->SetSourceRecord(file->GetSourceRecord());
        LinkAfter(parent, last, node);
        last = node;
    }
    return last;
}

}  // namespace

CFileSystemNode* CreateRootNode()
{
    CMyFileProperties::Values values;
    const std::wstring name = LoadResString(kRootName);
    const size_t n = std::min<size_t>(name.size(), 259);
    wmemcpy(values.name, name.c_str(), n);
    values.nameLength = static_cast<uint16_t>(n);
    values.attributes = kFileAttrFolder;
    auto* properties = new (std::nothrow) CMyFileProperties(values);
    if (!properties) return nullptr;
    auto* root = new (std::nothrow) CFileSystemNode();
    if (!root) {
        delete properties;
        return nullptr;
    }
    root->SetProperties(properties);
    return root;
}

CFileSystemNode* WrapInRootNode(CFileNode* tree)
{
    CFileSystemNode* root = CreateRootNode();
    if (!root) {
        FreeFileTree(tree);
        return nullptr;
    }
    uint8_t block[kFsBlockSize];
    root->GetFsBlock(block);
    const uint32_t two = 2;
    memcpy(block + 4, &two, sizeof two);
    root->SetFsBlock(block);
    uint64_t start = 0;
    int32_t spc = 0;
    tree->GetFsInfo(start, spc);
    root->SetFsInfo(start, spc);
    root->SetFsKind(tree->GetFsKind());
    root->AppendChild(tree);
    root->RecountStatistics();
    return root;
}

int IsTypeSelected(const SearchSettings& settings, int32_t typeId)
{
    const std::vector<int32_t>& ids = settings.selectedTypeIds;
    return std::find(ids.begin(), ids.end(), typeId) != ids.end() ? 1 : 0;
}

int PruneUnselectedTypes(CFileNode* node)
{
    if (!node) return 0;
    const SearchSettings& settings = GetSearchSettings();
    // One frame per folder being walked: its node, the child before the
    // cursor (the last one kept) and the cursor.
    struct Frame {
        CFileNode* folder;
        CFileNode* previous;
        CFileNode* cursor;
    };
    std::vector<Frame> stack;
    stack.push_back({node, nullptr, node->firstChild});
    for (;;) {
        Frame& top = stack.back();
        if (!top.cursor) {
            CFileNode* done = top.folder;
            const bool keeps = done->firstChild != nullptr;
            stack.pop_back();
            if (stack.empty()) return keeps ? 1 : 0;
            Frame& up = stack.back();
            CFileNode* next = done->nextSibling;
            if (keeps)
                up.previous = done;
            else
                RemoveChildAfter(up.folder, up.previous, done);
            up.cursor = next;
            continue;
        }
        CFileNode* child = top.cursor;
        if (child->firstChild || child->IsFolder()) {
            stack.push_back({child, nullptr, child->firstChild});
            continue;
        }
        CFileNode* next = child->nextSibling;
        if (KeepsFile(child, settings))
            top.previous = child;
        else
            RemoveChildAfter(top.folder, top.previous, child);
        top.cursor = next;
    }
}

bool CarvedRecordKeyLess::operator()(const CRawFileInfo* a, const CRawFileInfo* b) const
{
    return CarvedKey(a->GetStartSector()) < CarvedKey(b->GetStartSector());
}

void CollectCarvedFilesInPartition(const CSearchedPartitionInfo* candidate, CarvedRecordMultiset& multiset,
                                   RawFileInfoSet* set)
{
    if (!candidate || !set) return;
    const uint64_t end = candidate->firstSector + candidate->sectorCount;
    for (CRawFileInfo* record : set->Records()) {
        const uint64_t start = record->GetStartSector();
        if (start > candidate->anchorSector && start <= end) multiset.insert(record);
    }
}

void MergeCarvedFat32Files(CFileNode* tree, const CarvedRecordMultiset& multiset,
                           const CSearchedPartitionInfo* candidate, IStorageDev*)
{
    if (!tree || !candidate || multiset.empty()) return;
    // Folders still to walk; a folder's new siblings never come back here.
    std::vector<CFileNode*> folders;
    folders.push_back(tree);
    while (!folders.empty()) {
        CFileNode* folder = folders.back();
        folders.pop_back();
        for (CFileNode* child = folder->firstChild; child; child = child->nextSibling) {
            if (child->firstChild || !child->GetProperties() || child->IsFolder()) {
                // The partition's own carved files ("Raw Files", a node of
                // the raw kind) are not merged again. Only the node itself is
                // asked: the kinds of nodes below come from above.
                if (!(child->IsFileSystemNode() && child->GetFsKind() == kFsKindRaw)) folders.push_back(child);
                continue;
            }
            child = AddCarvedSiblings(folder, child, multiset, candidate);
        }
    }
}

CFATDataRunList* MakeCarvedFatRunList(const CRawFileInfo* record, const CSearchedPartitionInfo* candidate,
                                      uint64_t fileSize)
{
    auto* list = new (std::nothrow) CFATDataRunList();
    if (!list) return nullptr;
    const uint32_t spc = candidate->sectorsPerCluster;
    const int64_t offset = static_cast<int64_t>(record->GetStartSector() - candidate->anchorSector);
    const int64_t cluster = spc ? static_cast<int32_t>(offset / static_cast<int64_t>(spc)) : 0;
    try {
        list->AppendRun(cluster, CeilClusterCount(fileSize, spc));
    } catch (const std::bad_alloc&) {
        delete list;
        return nullptr;
    }
    return list;
}

uint32_t CeilClusterCount(uint64_t fileSize, uint32_t sectorsPerCluster)
{
    if (sectorsPerCluster == 0) return 0;
    const double clusters = std::ceil(double(static_cast<uint32_t>(fileSize)) / double(sectorsPerCluster * 512.0));
    return static_cast<uint32_t>(clusters);
}

std::wstring InsertBeforeExtension(const std::wstring& name, const std::wstring& insert)
{
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return name;
    return name.substr(0, dot) + insert + name.substr(dot);
}
