/*
 * Builds a file tree for a FAT volume from its directory entries. It reads the fixed root area or
 * the root chain, each folder's cluster chain in pieces of up to 128 contiguous sectors, and, for
 * a volume found by scanning, the sectors recorded as folder starts or folder parts.
 * ProcessDirEntries groups long-name parts with their short entry and passes each run to
 * ProcessEntry, which builds properties and a node. ProcessEntry keeps one node per folder first
 * cluster in folderMap and queues new folders on the pending list. readClusters remembers every
 * cluster claimed, so a looping chain ends and a folder reached twice is read once.
 * WalkFoundPartition then hangs orphan folders under their ".." folder or a lost-files folder and
 * merges lost folders into deleted twins; after cancellation or lack of memory it frees everything
 * it built.
 */
#include "engine/fat/FatDirWalker.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <unordered_set>

#include "engine/core/ProgressCallbacks.h"
#include "engine/fat/FatBootSector.h"
#include "engine/fat/FatDirEntry.h"
#include "engine/fat/FatTable.h"
#include "engine/log/Log.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/ResString.h"
#include "engine/model/SaturatingMath.h"

namespace {

// A piece covers at most 128 sectors. The chain buffer adds kCarryBytes so that up to 1024
// unprocessed bytes of one piece can be kept in front of the next.
constexpr uint32_t kPieceSectors = 128;
constexpr uint32_t kPieceBytes = kPieceSectors * 512;
constexpr uint32_t kCarryBytes = 1024;
constexpr uint64_t kMaxFatClusters = 0x0FFFFFF5;  // clusters 2 .. 0x0FFFFFF6
constexpr uint32_t kLostFolderTextId = 1608;
constexpr uint32_t kBuildingFilesTextId = 1604;

// The number of the next lost folder of the process: DIR0, DIR1 and on,
// never reset.
std::atomic<uint32_t> lostFolderCounter{0};

// Precondition: a node's properties, when present, are FAT properties, because static_cast does
// not check.
CFATFileProperties* FatProps(const CFileNode* node)
{
    return static_cast<CFATFileProperties*>(node->GetProperties());
}

uint32_t FirstClusterOf(const CFileNode* node)
{
    const CFATFileProperties* p = FatProps(node);
    return p ? p->GetFirstCluster() : 0;
}

bool TypeListHas(const std::vector<int32_t>& list, int32_t id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Frees the properties first, then the node itself.
void DeleteNode(CFileNode* node)
{
    delete node->GetProperties();
    delete node;
}

}  // namespace

FatDirWalker::FatDirWalker(IDIRBuildCallback* callback, IStorageDev* device, int32_t kind, uint64_t firstSector,
                           uint32_t sectorsPerCluster, uint64_t rootStart, uint32_t rootSectors,
                           uint32_t rootCluster, int32_t hasBoot, uint64_t dataStart, uint64_t sectorLimit,
                           IFATTable* table)
    : callback(callback),
      device(device),
      kind(kind),
      firstSector(firstSector),
      sectorsPerCluster(sectorsPerCluster),
      rootStart(rootStart),
      rootSectors(rootSectors),
      rootCluster(rootCluster),
      hasBoot(hasBoot),
      dataStart(dataStart),
      sectorLimit(sectorLimit),
      table(table)
{
    // The clusters the volume really holds: those of the data area inside
    // the partition, on the device and within the FAT in use. Chains end at
    // any cluster past them.
    uint64_t clusters = 0;
    const uint64_t partitionEnd = SaturatingAdd(firstSector, sectorLimit);
    // A cluster size of 0 or more than 128 sectors leaves clusters at 0 and lastCluster at 1, so
    // every chain ends at once. For example, firstSector 0, sectorLimit 10000, dataStart 600 and 4
    // sectors per cluster give 2350 clusters.
    if (sectorsPerCluster != 0 && sectorsPerCluster <= kPieceSectors && partitionEnd > dataStart) {
        clusters = (partitionEnd - dataStart) / sectorsPerCluster;
        const uint64_t deviceSectors = device ? device->GetSectorCount() : 0;
        if (deviceSectors != 0)
            clusters = std::min(clusters, deviceSectors > dataStart ? (deviceSectors - dataStart) / sectorsPerCluster : 0);
        const uint32_t entries = table ? table->GetEntryCount() : 0;
        // The first two FAT entries do not describe data clusters, so a table of n entries covers
        // n - 2 clusters.
        if (entries > 2) clusters = std::min<uint64_t>(clusters, entries - 2);
        clusters = std::min(clusters, kMaxFatClusters);
    }
    // Cluster numbers start at 2, so the last valid number is the count plus 1, for example 2351
    // for 2350 clusters.
    lastCluster = static_cast<uint32_t>(clusters + 1);
    clusterUse.Reset(clusters);
    runContext.sectorsPerCluster = sectorsPerCluster;
    runContext.sectorLimit = sectorLimit;
    runContext.table = table;
    runContext.clusterUse = &clusterUse;
    runContext.lastCluster = lastCluster;
}

uint64_t FatDirWalker::ClusterToSector(uint32_t cluster) const
{
    // Cluster 2 is the first cluster of the data area: with dataStart 600 and 4 sectors per
    // cluster, cluster 5 begins at sector 612. Callers pass only clusters of 2 or more.
    return dataStart + (uint64_t(cluster) - 2) * sectorsPerCluster;
}

// ---- reading directories

int FatDirWalker::ReadRootDirectory(CFileSystemNode* rootNode, PendingList& pending, bool listAll,
                                    const TypeList* include, const TypeList* exclude)
{
    if (!hasBoot) return 0;
    // FAT32 keeps its root in a cluster chain, and FAT12 and FAT16 keep it in a fixed area after
    // the FATs.
    if (kind == kFsKindFat32) return ReadDirChain(rootNode, rootCluster, pending, true, listAll, include, exclude);
    std::vector<uint8_t> area;
    try {
        area.resize(size_t(rootSectors) * 512);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!device->Read(area.data(), rootStart, rootSectors)) return 0;
    // ProcessDirEntries gives -1 or a resume offset, so this yields 0 only when the offset is 0,
    // for example when the area starts with a long-name run that never ends.
    return ProcessDirEntries(area.data(), static_cast<uint32_t>(area.size()), rootNode, pending, false, listAll,
                             include, exclude) != 0;
}

int FatDirWalker::ReadDirChain(CFileNode* node, uint32_t firstCluster, PendingList& pending, bool isRoot,
                               bool listAll, const TypeList* include, const TypeList* exclude)
{
    try {
        // The buffer is allocated once per walker and reused by every chain.
        if (chainBuffer.empty()) chainBuffer.resize(kPieceBytes + kCarryBytes);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    uint8_t* buffer = chainBuffer.data();
    const uint32_t spc = sectorsPerCluster;
    uint32_t carried = 0;
    uint32_t c = firstCluster;
    while (c >= 2 && c <= lastCluster) {
        // A piece: the clusters from c that follow each other on the disk,
        // up to 128 sectors.
        uint32_t count = 0;
        uint32_t last = c;
        // Extends the piece while each FAT entry names the next cluster. Chain 10→11→12→20 with 4
        // sectors per cluster reads 10 to 12 as one 12-sector piece, and next becomes 20. With 64
        // sectors per cluster, a piece stops after two clusters.
        for (;;) {
            ++count;
            // Without a table, each chain is a single cluster, because entry 0 ends the loop.
            const uint32_t e = table ? table->GetEntry(last) : 0;
            const bool contiguous = e == last + 1 && e <= lastCluster;
            last = e;
            if (!contiguous || uint64_t(count + 1) * spc > kPieceSectors) break;
        }
        const uint32_t next = last;

        // A poll result of -1 cancels the whole walk, not just this chain.
        if (callback && callback->Poll() == -1) {
            state = kFatWalkCancelled;
            return 0;
        }
        // Claimed before it is read, so that a chain that loops through
        // clusters that cannot be read still ends.
        if (readClusters.count(c)) return 0;
        for (uint32_t k = 0; k < count; ++k) readClusters.insert(c + k);

        const uint32_t pieceBytes = count * spc * 512;
        // A failed read skips the piece and drops any carried bytes, since the entries that belong
        // with them are gone.
        if (!device->Read(buffer + carried, ClusterToSector(c), uint64_t(count) * spc)) {
            carried = 0;
            c = next;
            continue;
        }
        // A folder chain must open with "." and "..", and a root chain must have neither.
        // Otherwise the chain is refused before any entry is taken.
        if (c == firstCluster) {
            const FatDirEntryView dot(buffer), dotDot(buffer + kFatDirEntrySize);
            const bool hasDots = IsDotEntry(dot) && IsDotDotEntry(dotDot);
            const bool hasEither = IsDotEntry(dot) || IsDotDotEntry(dotDot);
            if (isRoot ? hasEither : !hasDots) return 0;
        }
        const uint32_t total = pieceBytes + carried;
        const int64_t resume =
            ProcessDirEntries(buffer, total, node, pending, false, listAll, include, exclude);
        // -1 comes after the third entry starting with '.' in one buffer; the chain stops there
        // and counts as read.
        if (resume < 0) return 1;
        // The bytes from resume on are an unfinished long-name run. Up to 1024 of them are moved
        // to the buffer front and read again with the next piece: with total 2048 and resume 1984,
        // 64 bytes are carried. A longer run is dropped.
        const uint64_t rest = total - uint64_t(resume);
        if (rest >= 1 && rest <= kCarryBytes) {
            memmove(buffer, buffer + resume, size_t(rest));
            carried = static_cast<uint32_t>(rest);
        } else {
            carried = 0;
        }
        c = next;
    }
    return 1;
}

// Returns -1 to stop the chain, or the offset at which the next buffer should resume: the start of
// a trailing long-name run, or the end. stopAtBad ends the scan at the first rejected entry.
int64_t FatDirWalker::ProcessDirEntries(const uint8_t* buffer, uint32_t length, CFileNode* folder,
                                        PendingList& pending, bool stopAtBad, bool listAll,
                                        const TypeList* include, const TypeList* exclude)
{
    const CFATFileProperties* folderProps = FatProps(folder);
    // Entries under a deleted folder count as deleted, and all of them are listed.
    const bool parentDeleted = folderProps && (folderProps->GetState() & kFileStateDeleted);
    const uint32_t own = FirstClusterOf(folder);
    int dots = 0;
    int64_t runStart = -1;
    FatDirEntryView view;
    uint32_t off = 0;
    // Only whole 32-byte entries are read, and a shorter tail is left.
    for (; off + kFatDirEntrySize <= length; off += kFatDirEntrySize) {
        const uint8_t* entry = buffer + off;
        view.SetEntry(entry);
        // The lenient test is used here, and a rejected entry breaks any long-name run in
        // progress.
        if (!view.IsValidFatDirEntry(false)) {
            runStart = -1;
            if (stopAtBad) {
                // Setting off to length makes the return value the buffer length, so nothing is
                // carried.
                off = length;
                break;
            }
            continue;
        }
        if (view.IsLongNameEntry()) {
            if (runStart < 0) runStart = off;
            continue;
        }
        if (view.IsVolumeLabelEntry()) {
            // A label renames the tree root only in chain and root reads, not when a folder part
            // is read.
            if (!stopAtBad && root) {
                wchar_t label[kShortNameCapacity];
                view.FormatShortName(label, true);
                root->SetName(label);
            }
            runStart = -1;
            continue;
        }
        // Any entry starting with '.' is skipped; the third one in a buffer stops the read.
        if (entry[0] == '.') {
            runStart = -1;
            if (++dots == 3) return -1;
            continue;
        }
        // Unless listAll is set or the folder is deleted, live files are skipped, while folders
        // and deleted entries are always taken.
        if (!listAll && !parentDeleted && !view.IsFolderEntry() && !view.IsDeletedEntry()) {
            runStart = -1;
            continue;
        }
        const uint32_t cluster = view.GetFirstCluster();
        // Rejects a cluster whose offset passes the partition length: with 4 sectors per cluster
        // and sectorLimit 10000, cluster 2503 fails because 2501 × 4 = 10004.
        if (cluster > 2 && (uint64_t(cluster) - 2) * sectorsPerCluster > sectorLimit) {
            runStart = -1;
            if (stopAtBad) {
                off = length;
                break;
            }
            continue;
        }
        // An entry naming this folder's own first cluster is skipped, which keeps the folder from
        // containing itself.
        if (cluster == own) {
            runStart = -1;
            continue;
        }
        // The run passed on spans any long-name parts in front of this entry, through the short
        // entry.
        const uint32_t from = runStart >= 0 ? static_cast<uint32_t>(runStart) : off;
        runStart = -1;
        // A failed entry is only logged, and the scan goes on.
        if (!ProcessEntry(buffer + from, off + kFatDirEntrySize - from, parentDeleted, own, entry, stopAtBad,
                          pending, folder, include, exclude))
            LogLevel3A("DisposeFileProperty fail.");
    }
    // A trailing run of long-name parts without its short entry is left for the caller to carry.
    return runStart >= 0 ? runStart : off;
}

// Walks from folder up through its parents, so the answer is true also when node is folder itself.
bool FatDirWalker::IsSelfOrAncestor(const CFileNode* node, const CFileNode* folder)
{
    for (const CFileNode* n = folder; n; n = n->GetParent())
        if (n == node) return true;
    return false;
}

int FatDirWalker::ProcessEntry(const uint8_t* run, uint32_t runLength, bool parentDeleted, uint32_t owningCluster,
                               const uint8_t* shortEntry, bool replaceInPlace, PendingList& pending,
                               CFileNode* folder, const TypeList* include, const TypeList* exclude)
{
    // Properties come from the whole run; null here drops the entry.
    CFATFileProperties* props = MakeFatEntryProperties(run, runLength);
    if (!props) return 0;
    const FatDirEntryView view(shortEntry);
    if (parentDeleted) props->SetState(static_cast<uint8_t>(props->GetState() | kFileStateDeleted));
    props->SetOwnerCluster(owningCluster);
    const uint32_t firstCluster = view.GetFirstCluster();
    props->SetFirstCluster(firstCluster);
    CFileNode* node = new (std::nothrow) CFileNode();
    if (!node) {
        delete props;
        return 0;
    }
    node->SetProperties(props);

    try {
        if (view.IsFolderEntry()) {
            auto found = folderMap.find(firstCluster);
            // The first node for this cluster is registered, queued for reading and attached.
            if (found == folderMap.end()) {
                folderMap[firstCluster] = node;
                pending.push_back(node);
                folder->AppendChild(node);
                return 1;
            }
            CFileNode* existing = found->second;
            // A result of 0 or more keeps the node already held and drops the new one.
            if (CompareFolderEntries(existing->GetProperties(), props) >= 0) {
                DeleteNode(node);
                return 1;
            }
            // In folder-part reads, the node that is held keeps its place and its children; only
            // its properties are swapped, and the old owner cluster is kept.
            if (replaceInPlace) {
                props->SetOwnerCluster(FatProps(existing)->GetOwnerCluster());
                delete existing->GetProperties();
                existing->SetProperties(props);
                delete node;
                return 1;
            }
            // An entry that names the folder being read, or one above it,
            // would hang that folder below itself: such an entry is dropped.
            if (IsSelfOrAncestor(existing, folder)) {
                DeleteNode(node);
                return 1;
            }
            // Otherwise the new node takes over: the old node's children move to it, the map and
            // the pending list point to it, and the old node is freed.
            if (existing->GetParent()) existing->GetParent()->RemoveChild(existing);
            while (CFileNode* child = existing->GetFirstChild()) {
                existing->RemoveChild(child);
                node->AppendChild(child);
            }
            found->second = node;
            pending.remove(existing);
            DeleteNode(existing);
            pending.push_back(node);
            folder->AppendChild(node);
            return 1;
        }

        // The type filter applies to files only, and folders are always kept.
        if (include || exclude) {
            const std::wstring extension = GetFileExtension(props->GetName());
            const int32_t type = FileTypeCatalog::FindIdByShortName(extension.c_str());
            if ((include && !TypeListHas(*include, type)) || (exclude && TypeListHas(*exclude, type))) {
                DeleteNode(node);
                return 1;
            }
        }
        // The run list is built from the shared context, which bounds the chain by lastCluster.
        props->SetDataRunList(
            BuildFatRunList(runContext, firstCluster, props->GetSize(), (props->GetState() & kFileStateDeleted) != 0));
        folder->AppendChild(node);
    } catch (const std::bad_alloc&) {
        DeleteNode(node);
        return 0;
    }
    return 1;
}

// -1 means the added entry should replace the held one, and 0 or 1 keeps the held one. A live
// entry beats a deleted one, and either beats a lost folder. Between two deleted entries, the
// later write time wins, and on a tie the held entry stays. Two live entries keep the held one.
int FatDirWalker::CompareFolderEntries(const IFileProperties* existing, const IFileProperties* added)
{
    const uint16_t e = existing->GetState(), n = added->GetState();
    const bool eLost = (e & kFileStateLostFolder) != 0, nLost = (n & kFileStateLostFolder) != 0;
    const bool eDeleted = (e & kFileStateDeleted) != 0, nDeleted = (n & kFileStateDeleted) != 0;
    if (eLost) return nLost ? 0 : -1;
    if (eDeleted) {
        if (nLost) return 1;
        if (!nDeleted) return -1;
        FILETIME a, b;
        const uint64_t et = FileTimeToU64(*existing->GetLastWriteTime(&a));
        const uint64_t nt = FileTimeToU64(*added->GetLastWriteTime(&b));
        return nt > et ? -1 : nt < et ? 1 : 0;
    }
    return (nDeleted || nLost) ? 1 : 0;
}

// ---- synthetic folders

namespace {

// Gives a new node the properties of a synthetic folder; null (and nothing
// left allocated) when out of memory.
template <typename Node>
Node* WithFolderProperties(Node* node, const std::wstring& name, uint8_t state, uint32_t firstCluster,
                           uint32_t owningCluster)
{
    // A null node passes through as null, so callers can hand over the result of new
    // (std::nothrow) directly.
    CFATFileProperties* props = node ? new (std::nothrow) CFATFileProperties() : nullptr;
    if (!props || !props->SetName(name.c_str(), static_cast<uint16_t>(name.size()))) {
        delete node;
        delete props;
        return nullptr;
    }
    props->SetAttributes(kFileAttrFolder);
    props->SetState(state);
    props->SetFirstCluster(firstCluster);
    props->SetOwnerCluster(owningCluster);
    node->SetProperties(props);
    return node;
}

}  // namespace

CFileSystemNode* FatDirWalker::MakeFatRootNode(int32_t treeNumber)
{
    // Indexed by kind, so IsFatKind must hold only for kinds 0 to 2. Tree number 0 with kind 2
    // gives "1 FAT32".
    static const wchar_t* const kKindNames[] = {L" FAT12", L" FAT16", L" FAT32"};
    std::wstring name = std::to_wstring(int64_t(treeNumber) + 1);
    name += IsFatKind(kind) ? kKindNames[kind] : L" UNKNOWN";
    // The name is cut to at most 49 characters.
    if (name.size() > 49) name.resize(49);
    CFileSystemNode* node = WithFolderProperties(new (std::nothrow) CFileSystemNode(), name, 0, 0, 0xFFFFFFFF);
    if (!node) return nullptr;
    node->SetFsInfo(dataStart, static_cast<int32_t>(sectorsPerCluster));
    node->SetFsKind(kind);
    root = node;
    return node;
}

CFileNode* FatDirWalker::MakeFatLostDirNode(uint32_t firstCluster, uint32_t owningCluster)
{
    // The counter is shared by every walk in the process and is atomic, so numbers never repeat
    // between threads.
    const uint32_t number = lostFolderCounter.fetch_add(1);
    return WithFolderProperties(new (std::nothrow) CFileNode(), L"DIR" + std::to_wstring(number), kFatLostFolderState,
                                firstCluster, owningCluster);
}

CFileNode* FatDirWalker::MakeFatLostRootNode()
{
    std::wstring name;
    if (callback)
        callback->GetText(name, kLostFolderTextId);
    else
        name = LoadResString(kLostFolderTextId);
    // Used when neither the callback nor the resource gives a text.
    if (name.empty()) name = L"LOST DIR";
    return WithFolderProperties(new (std::nothrow) CFileNode(), name, kFatLostRootState, 0xFFFFFFFF, 0xFFFFFFFF);
}

// ---- releasing trees

void FatDirWalker::DiscardWalkTree(CFileNode* treeRoot)
{
    // The tree, and every folder of the map that never got a parent below
    // it, with all they hold; each node once.
    std::vector<CFileNode*> nodes;
    std::unordered_set<CFileNode*> seen;
    // Collects top and everything below it breadth first; the seen set keeps a node from being
    // listed twice when trees overlap.
    auto addTree = [&](CFileNode* top) {
        if (!top || !seen.insert(top).second) return;
        const size_t from = nodes.size();
        nodes.push_back(top);
        for (size_t i = from; i < nodes.size(); ++i)
            for (CFileNode* c = nodes[i]->GetFirstChild(); c; c = c->GetNextSibling())
                if (seen.insert(c).second) nodes.push_back(c);
    };
    // Detached first, so the parent keeps no pointer to freed nodes.
    if (treeRoot && treeRoot->GetParent()) treeRoot->GetParent()->RemoveChild(treeRoot);
    addTree(treeRoot);
    // A folder of the map that is not below treeRoot is freed from the top of its own tree.
    for (auto& entry : folderMap) {
        CFileNode* top = entry.second;
        while (top->GetParent()) top = top->GetParent();
        addTree(top);
    }
    folderMap.clear();
    for (CFileNode* n : nodes) {
        // root is cleared, so the walker does not keep a pointer to a freed node.
        if (n == root) root = nullptr;
        DeleteNode(n);
    }
}

void FreeFatTree(CFileNode* treeRoot) { FreeFileTree(treeRoot); }

void RemoveEmptyDeletedFolders(CFileNode* treeRoot)
{
    if (!treeRoot) return;
    // Breadth first: a parent is visited before its children, so a parent emptied later in the
    // pass stays.
    std::vector<CFileNode*> queue{treeRoot};
    for (size_t i = 0; i < queue.size(); ++i) {
        CFileNode* folder = queue[i];
        CFileNode* parent = folder->GetParent();
        const IFileProperties* props = folder->GetProperties();
        // A deleted folder with no children is removed, but the tree root, which has no parent,
        // never is.
        if (parent && props && (props->GetState() & kFileStateDeleted) && !folder->GetFirstChild()) {
            parent->RemoveChild(folder);
            DeleteNode(folder);
            continue;
        }
        CFileNode* previous = nullptr;
        for (CFileNode* current = folder->GetFirstChild(); current;) {
            // next is saved first, so removing previous or current does not break the walk.
            CFileNode* next = current->GetNextSibling();
            if (current->IsFolder()) queue.push_back(current);
            if (previous && !previous->IsFolder()) {
                const IFileProperties* a = previous->GetProperties();
                const IFileProperties* b = current->GetProperties();
                IDataRunList* ra = a ? a->GetDataRunList() : nullptr;
                IDataRunList* rb = b ? b->GetDataRunList() : nullptr;
                // Adjacent files with the same name and size of at most 1024 bytes, whose first
                // runs start at the same place, are duplicates, and the earlier one is removed.
                if (ra && rb && b->GetSize() <= 1024 && a->GetSize() == b->GetSize() && a->GetName() &&
                    b->GetName() && wcscmp(a->GetName(), b->GetName()) == 0) {
                    const DataRun* fa = ra->GetFirstRun();
                    const DataRun* fb = rb->GetFirstRun();
                    if (fa && fb && fa->start == fb->start) {
                        folder->RemoveChild(previous);
                        DeleteNode(previous);
                    }
                }
            }
            previous = current;
            current = next;
        }
    }
}

// ---- the found-partition walk

CFileSystemNode* FatDirWalker::WalkFoundPartition(const std::vector<FatDirSectorRecord>& records, int32_t treeNumber,
                                                  const TypeList* include, const TypeList* exclude)
{
    CFileSystemNode* treeRoot = MakeFatRootNode(treeNumber);
    if (!treeRoot) return nullptr;
    PendingList pending;
    // The root is read with listAll set, so live files are kept too.
    if (hasBoot) ReadRootDirectory(treeRoot, pending, true, include, exclude);
    // Folders here are found from the records, so the pending list is not followed.
    pending.clear();
    CFileNode* collector = nullptr;
    try {
        // Cluster 0 maps to the root, so a ".." entry with cluster 0 finds it.
        folderMap[0] = treeRoot;

        // The partition's records: from the data start to the partition end.
        const uint64_t end = SaturatingAdd(firstSector, sectorLimit);
        auto bySector = [](const FatDirSectorRecord& r, uint64_t s) { return r.sector < s; };
        // The records must be sorted by sector; from and to bracket those between the data start
        // and the partition end.
        const size_t from = std::lower_bound(records.begin(), records.end(), dataStart, bySector) - records.begin();
        const size_t to = std::lower_bound(records.begin(), records.end(), end, bySector) - records.begin();
        if (from >= to) return treeRoot;
        if (callback) {
            std::wstring text;
            callback->GetText(text, kBuildingFilesTextId);
            callback->Begin(text, int32_t(std::min<size_t>(to - from, INT32_MAX)));
        }

        for (size_t i = from; i < to && state != kFatWalkCancelled; ++i) {
            if (callback) callback->Step(1);
            const FatDirSectorRecord& r = records[i];
            // Records without their own "." cluster are folder parts and are handled in
            // AttachFolderParts.
            if (r.ownCluster == 0xFFFFFFFF || sectorsPerCluster == 0) continue;
            // The record must sit where its own "." cluster begins.
            const uint64_t offset = r.sector - dataStart;
            // With dataStart 600 and 4 sectors per cluster, sector 620 gives offset 20 and must
            // carry own cluster 7.
            if (offset % sectorsPerCluster != 0 || offset / sectorsPerCluster + 2 != r.ownCluster) continue;
            const uint32_t c = r.ownCluster;
            CFileNode* node;
            bool made = false;
            auto found = folderMap.find(c);
            // A folder already met as an entry keeps its node. Otherwise a numbered lost folder is
            // made, owned by the record's ".." cluster.
            if (found != folderMap.end()) {
                node = found->second;
            } else {
                node = MakeFatLostDirNode(c, r.parentCluster);
                if (!node) continue;
                folderMap[c] = node;
                made = true;
            }
            // Gives 0 when the first cluster was already claimed by readClusters or the dot
            // entries are missing.
            const int read = ReadDirChain(node, c, pending, false, true, include, exclude);
            pending.clear();
            if (!read && made && !node->GetFirstChild()) {
                // Nothing of its own (its clusters were read as part of
                // another chain): no empty duplicate.
                folderMap.erase(c);
                DeleteNode(node);
            }
        }
        if (state != kFatWalkCancelled) {
            // Folders without a parent go under the folder of their ".."
            // cluster, unless that would hang them below themselves.
            for (auto& entry : folderMap) {
                CFileNode* node = entry.second;
                if (node == treeRoot || node->GetParent()) continue;
                const uint32_t owner = FatProps(node)->GetOwnerCluster();
                // An owner of 0xFFFFFFFF has no folder to look up and stays where it is.
                if (owner == 0xFFFFFFFF) continue;
                auto parent = folderMap.find(owner);
                if (parent != folderMap.end() && !IsSelfOrAncestor(node, parent->second)) {
                    parent->second->AppendChild(node);
                    continue;
                }
                // The lost-files folder is made only when first needed.
                if (!collector) {
                    collector = MakeFatLostRootNode();
                    if (!collector) continue;
                    treeRoot->AppendChild(collector);
                }
                collector->AppendChild(node);
            }
            // A lost-files folder is always tried, since folder parts need one to hang under.
            if (!collector) {
                collector = MakeFatLostRootNode();
                if (collector) treeRoot->AppendChild(collector);
            }
            if (collector) AttachFolderParts(collector, records, from, to, include, exclude);

            // Breadth first over the folders, without recursion.
            std::vector<CFileNode*> queue{treeRoot};
            // After the first five folders, progress steps only when the share rises. The queue
            // keeps growing, so the share is of the folders known so far.
            int32_t lastPercent = 0;
            for (size_t k = 0; k < queue.size(); ++k) {
                MergeLostFolders(queue[k]);
                for (CFileNode* child = queue[k]->GetFirstChild(); child; child = child->GetNextSibling())
                    if (child->IsFolder()) queue.push_back(child);
                const uint64_t done = k + 1;
                if (callback && done > 5) {
                    const int32_t percent = int32_t(done * 100 / queue.size());
                    if (percent > lastPercent) {
                        lastPercent = percent;
                        callback->Step(1);
                    }
                }
            }
            if (callback) callback->End();
        }
    } catch (const std::bad_alloc&) {
        LogLevel3A("FAT found-partition walk: out of memory");
        // Lack of memory is treated like cancellation: the whole tree is freed below.
        state = kFatWalkCancelled;
    }
    if (state == kFatWalkCancelled) {
        DiscardWalkTree(treeRoot);
        return nullptr;
    }
    return treeRoot;
}

void FatDirWalker::AttachFolderParts(CFileNode* collector, const std::vector<FatDirSectorRecord>& records,
                                     size_t from, size_t to, const TypeList* include, const TypeList* exclude)
{
    const uint32_t spc = sectorsPerCluster;
    // The buffer holds exactly one cluster, so one outside the range of a piece is not read.
    if (spc == 0 || spc > kPieceSectors) return;
    std::vector<uint8_t> buffer(size_t(spc) * 512);
    PendingList pending;
    for (size_t i = from; i < to; ++i) {
        if (callback) {
            callback->Step(1);
            callback->Poll();
        }
        const FatDirSectorRecord& r = records[i];
        // Only records without their own "." cluster are taken here.
        if (r.ownCluster != 0xFFFFFFFF) continue;
        const uint64_t offset = r.sector - dataStart;
        // The record must start a cluster within the volume: with dataStart 600 and 4 sectors per
        // cluster, sector 620 is cluster 7.
        if (offset % spc != 0 || offset / spc + 2 > lastCluster) continue;
        const uint32_t c = uint32_t(offset / spc + 2);
        // A cluster already read as part of a chain is not read again.
        if (readClusters.count(c)) continue;
        readClusters.insert(c);
        if (!device->Read(buffer.data(), r.sector, spc)) continue;
        CFileNode* folder = MakeFatLostDirNode(0xFFFFFFFF, 0xFFFFFFFF);
        if (!folder) continue;
        collector->AppendChild(folder);
        // Stops at the first bad entry, and folder duplicates swap properties in place instead of
        // moving nodes.
        ProcessDirEntries(buffer.data(), spc * 512, folder, pending, true, true, include, exclude);
        pending.clear();
    }
}

void FatDirWalker::MergeLostFolders(CFileNode* folder)
{
    // Pairs each empty deleted child folder with a lost sibling whose first cluster has the same
    // low 16 bits, for example deleted 0x1234 with lost 0x00051234. The two swap properties: the
    // lost node, with its children, takes the deleted entry's name and state along with the full
    // 32-bit cluster. Each lost folder is used once.
    std::vector<CFileNode*> lost, deleted;
    for (CFileNode* child = folder->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (!child->IsFolder() || !child->GetProperties()) continue;
        const uint16_t state = child->GetProperties()->GetState();
        if (state & kFileStateLostFolder)
            lost.push_back(child);
        else if ((state & kFileStateDeleted) && !child->GetFirstChild())
            deleted.push_back(child);
    }
    for (CFileNode* d : deleted) {
        CFATFileProperties* dp = FatProps(d);
        for (auto it = lost.begin(); it != lost.end(); ++it) {
            CFATFileProperties* lp = FatProps(*it);
            if ((lp->GetFirstCluster() & 0xFFFF) != dp->GetFirstCluster()) continue;
            dp->SetFirstCluster(lp->GetFirstCluster());
            (*it)->SetProperties(dp);
            d->SetProperties(lp);
            lost.erase(it);
            break;
        }
    }
}
