#include "engine/core/RawResultTreeBuilder.h"

#include <climits>
#include <memory>
#include <new>
#include <string>

#include "engine/core/IsClusterUsed.h"
#include "engine/core/ProgressCallbacks.h"
#include "engine/core/RawFileProperties.h"
#include "engine/core/WorkerRun.h"
#include "engine/log/Log.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/ResString.h"
#include "engine/model/SearchSettings.h"

namespace {

constexpr uint32_t kTextDisposeRawFiles = 1501;  // "Dispose RAW files..."
constexpr uint32_t kTextRawFiles = 1502;         // "Raw Files"

// File names are made in a buffer of 80 characters, the terminator included.
constexpr size_t kFileNameChars = 79;
// Keeps the folder numbers ("%d-%d", up to count + 299) inside int32.
constexpr int32_t kMaxFilesPerType = INT32_MAX - CRawResultTreeBuilder::kFilesPerFolder;

std::wstring Text(IDIRBuildCallback* callback, uint32_t id)
{
    std::wstring text;
    if (callback)
        callback->GetText(text, id);
    else
        text = LoadResString(id);
    return text;
}

// "FILE%03d.%s"
std::wstring FileName(int32_t number, const std::wstring& extension)
{
    std::wstring digits = std::to_wstring(number);
    std::wstring name = L"FILE";
    if (digits.size() < 3) name.append(3 - digits.size(), L'0');
    name += digits;
    name += L'.';
    name += extension;
    if (name.size() > kFileNameChars) name.resize(kFileNameChars);
    return name;
}

// "%d-%d"
std::wstring RangeName(int32_t first, int32_t last) { return std::to_wstring(first) + L"-" + std::to_wstring(last); }

// What a folder of the tree is given to InitFromRawFileInfo: the run {-1, 0}.
struct FolderRecord {
    FolderRecord() { record.SetStartSector(UINT64_MAX); }
    CRawFileInfo record;
};

const CRawFileInfo& FolderRawFileInfo()
{
    static const FolderRecord folder;
    return folder.record;
}

// Properties of the root or of a folder: size 0, the run {-1, 0}, folder
// attribute and the carved-folder state.
std::unique_ptr<CRAWFileProperties> FolderProperties(const std::wstring& name)
{
    std::unique_ptr<CRAWFileProperties> p(new CRAWFileProperties());
    p->SetName(name.c_str());
    if (!p->InitFromRawFileInfo(FolderRawFileInfo())) throw std::bad_alloc();
    p->SetAttributes(kFileAttrFolder);
    p->SetState(static_cast<uint8_t>(kFileStateCarvedFolder));
    return p;
}

CRAWFileProperties* RawProperties(CFileNode* node) { return static_cast<CRAWFileProperties*>(node->GetProperties()); }

}  // namespace

CRawResultTreeBuilder::CRawResultTreeBuilder() { Reset(); }

void CRawResultTreeBuilder::Reset()
{
    rootCreated = 0;
    foldersRenamed = 0;
    root = nullptr;
    for (int i = 0; i < kTypeSlots; ++i) {
        fileCount[i] = 0;
        typeFolder[i] = nullptr;
        typeSelected[i] = false;
        typeInfo[i] = nullptr;
    }
}

CFileSystemNode* CRawResultTreeBuilder::Build(void* ctx, IIterator<CRawFileInfo*>* it, IIsClusterUsed* map,
                                              IDIRBuildCallback* cb, int useThread)
{
    // A builder may be used again: nothing of an earlier tree is touched.
    Reset();
    context = ctx;
    iterator = it;
    clusterMap = map;
    callback = cb;
    done = 0;
    if (!iterator) return nullptr;

    if (!useThread)
        BuildBody();
    else if (!RunOnWorker([](void* self) { static_cast<CRawResultTreeBuilder*>(self)->BuildBody(); }, this))
        LogLevel3A("Raw file tree: the worker could not be started");
    return root;
}

void CRawResultTreeBuilder::BuildBody()
{
    try {
        BuildTree();
    } catch (...) {
        LogLevel3A("Raw file tree: stopped by an error");
    }
    // A root without any file stays: the callers show an empty "Raw Files"
    // folder and own the root like any other tree.
    done = 1;
}

bool CRawResultTreeBuilder::IsUsable(const CRawFileInfo* record)
{
    return record && !(clusterMap && clusterMap->IsClusterUsed(record->GetStartSector()));
}

void CRawResultTreeBuilder::BuildTree()
{
    const SearchSettings& settings = GetSearchSettings();
    if (!settings.recoverRawFiles) return;

    // Only catalogue types can be shown: they have a folder slot, a name
    // and an extension.
    for (int32_t id : settings.selectedTypeIds) {
        if (id < 0 || id >= kTypeSlots) continue;
        if (const FileTypeInfo* info = FileTypeCatalog::FindById(id)) {
            typeSelected[id] = true;
            typeInfo[id] = info;
        }
    }

    {
        std::unique_ptr<CFileSystemNode> node(new CFileSystemNode());
        node->SetProperties(FolderProperties(Text(callback, kTextRawFiles)).release());
        node->SetFsInfo(0, 1);
        node->SetFsKind(6);  // RAW
        root = node.release();
        rootCreated = 1;
    }

    int32_t total = 0;
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
        if (IsUsable(iterator->Current()) && total < INT32_MAX) ++total;
    if (callback) callback->Begin(Text(callback, kTextDisposeRawFiles), total);

    try {
        for (iterator->First(); !iterator->IsDone(); iterator->Next()) {
            if (callback) callback->Poll();
            const CRawFileInfo* record = iterator->Current();
            // Records in used clusters are not part of the total.
            if (!IsUsable(record)) continue;
            const int32_t type = record->GetFileType();
            if (type >= 0 && type < kTypeSlots && typeSelected[type] && record->GetSize() != 0)
                AddFile(*record);
            if (callback && callback->Step(1) == -1) break;
        }
    } catch (const std::bad_alloc&) {
        // The tree keeps the files placed so far.
        LogLevel3A("Raw file tree: stopped, out of memory");
    }
    RenameLastFolders();
    if (callback) callback->End();
}

CFileNode* CRawResultTreeBuilder::MakeFolder(const std::wstring& name)
{
    std::unique_ptr<CRAWFileProperties> props = FolderProperties(name);
    CFileNode* node = new CFileNode();
    node->SetProperties(props.release());
    return node;
}

// Named by the type's description, or by its short name when the
// description is empty.
CFileNode* CRawResultTreeBuilder::MakeTypeFolder(int32_t type)
{
    const FileTypeInfo* info = typeInfo[type];
    return MakeFolder(info->description.empty() ? info->shortName : info->description);
}

bool CRawResultTreeBuilder::AddFile(const CRawFileInfo& record)
{
    const int32_t type = record.GetFileType();
    if (fileCount[type] >= kMaxFilesPerType) return false;
    const int32_t number = fileCount[type] + 1;

    // Everything that can fail comes first, so that a failure leaves the
    // tree and the counts as they were.
    std::unique_ptr<CFileNode> file;
    {
        std::unique_ptr<CRAWFileProperties> props(new CRAWFileProperties());
        props->SetName(FileName(number, typeInfo[type]->shortName).c_str());
        if (!props->InitFromRawFileInfo(record)) throw std::bad_alloc();
        props->SetAttributes(kFileAttrArchive);
        file.reset(new CFileNode());
        file->SetProperties(props.release());
    }
    std::unique_ptr<CFileNode> fresh;
    if (number == kFilesPerFolder) fresh.reset(MakeTypeFolder(type));
    if (!typeFolder[type]) typeFolder[type] = root->AddChild(MakeTypeFolder(type));
    CFileNode* folder = typeFolder[type];
    // The 301st, 601st, ... file opens a new sub-folder in front of the others.
    if (number > kFilesPerFolder && (number - 1) % kFilesPerFolder == 0)
        folder->AddChild(MakeFolder(RangeName(number, number + kFilesPerFolder - 1)));

    fileCount[type] = number;
    CFileNode* target = number <= kFilesPerFolder ? folder : folder->GetFirstChild();
    target->AddChild(file.release());

    // The 300th file: the type folder so far becomes "1-300" inside a new
    // type folder.
    if (fresh) {
        root->RemoveChild(folder);
        RawProperties(folder)->SetName(RangeName(1, kFilesPerFolder).c_str());
        fresh->AddChild(folder);
        typeFolder[type] = root->AddChild(fresh.release());
    }
    return true;
}

void CRawResultTreeBuilder::RenameLastFolders()
{
    for (int type = 0; type < kTypeSlots; ++type) {
        const int32_t count = fileCount[type];
        if (count <= kFilesPerFolder || count % kFilesPerFolder == 0) continue;
        CFileNode* newest = typeFolder[type] ? typeFolder[type]->GetFirstChild() : nullptr;
        if (!newest) continue;
        RawProperties(newest)->SetName(RangeName(count / kFilesPerFolder * kFilesPerFolder + 1, count).c_str());
    }
    foldersRenamed = 1;
}
