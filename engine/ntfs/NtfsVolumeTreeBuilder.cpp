/*
 * Builds the folder tree of one NTFS volume. BuildNtfsVolumeTree prepares the partition info and
 * reads the boot sector, then runs RunWorkerBody on a worker, and the two share `info`, `device`,
 * `callback`, `result` and `done`. The worker's BuildNtfsTreeFromPartition loads the MFT runs,
 * reads the label, and walks the MFT in fixed-size chunks, turning each FILE record into a record
 * info held by `state`. It then assembles the tree and moves it under a fresh "<n> NTFS" root.
 * Source links are cleared before the state and its infos are freed.
 */
#include "engine/ntfs/NtfsVolumeTreeBuilder.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/ProgressCallbacks.h"
#include "engine/log/Log.h"
#include "engine/model/FileNode.h"
#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsFileProperties.h"
#include "engine/ntfs/NtfsTreeAssembly.h"
#include "engine/ntfs/NtfsVolumeLabel.h"

namespace {

constexpr uint32_t kTextBuildingTree = 1702;  // "Building NTFS directory tree..."
constexpr uint32_t kTextReadingMeta = 1703;   // "Reading NTFS meta information..."
// Buffer size for the label, terminator included.
constexpr size_t kLabelChars = 100;


}  // namespace

// Clears every node's link to its record info, breadth-first. This must happen before the build
// state frees the infos.
void ClearNtfsSourceRecords(CFileNode* root)
{
    std::vector<CFileNode*> queue;
    try {
        queue.push_back(root);
        for (size_t i = 0; i < queue.size(); ++i) {
            queue[i]->SetSourceRecord(nullptr);
            for (CFileNode* c = queue[i]->GetFirstChild(); c; c = c->GetNextSibling()) queue.push_back(c);
        }
    } catch (const std::bad_alloc&) {
        // Without memory for the walk the links stay as they are.
    }
}

void FreeNtfsChildren(CFileNode* parent)
{
    // The loop ends only because freeing a child removes it from `parent`; otherwise the first
    // child would repeat.
    if (!parent) return;
    while (CFileNode* child = parent->GetFirstChild()) FreeFileTree(child);
}

NtfsVolumeTreeBuilder::~NtfsVolumeTreeBuilder() { info = CSearchedPartitionInfo(); }

CFileNode* NtfsVolumeTreeBuilder::BuildNtfsVolumeTree(uint64_t start, IStorageDev* dev, IDIRBuildCallback* cb)
{
    info = CSearchedPartitionInfo();
    const uint64_t sectors = dev ? dev->GetSectorCount() : 0;
    // Example: a device of 1000 sectors gives 999.
    info.sectorCount = sectors > 0 ? sectors - 1 : 0;
    info.firstSector = start;
    info.anchorSector = start;
    // Stays 1 until the boot sector gives the real value below.
    info.sectorsPerCluster = 1;
    device = dev;
    callback = cb;
    result = nullptr;
    done = 0;

    NtfsBootSector boot;
    // Without a readable boot sector no worker is started.
    if (!ReadNtfsBootSectorAt(device, start, boot)) return nullptr;
    info.sectorsPerCluster = GetNtfsSectorsPerCluster(boot);
    if (!RunBodyOnWorker()) {
        LogLevel3A("NTFS volume tree: the worker could not be started");
        return nullptr;
    }
    CFileNode* root = result;
    // The member is cleared so the builder does not keep a tree that now belongs to the caller.
    result = nullptr;
    return root;
}

void NtfsVolumeTreeBuilder::RunWorkerBody()
{
    CFileNode* root = BuildNtfsTreeFromPartition(info, device, callback);
    // A cancel noticed after the build discards the whole tree, properties included.
    if (root && callback && callback->Poll() == -1) {
        FreeNtfsPartialTree(root, true);
        root = nullptr;
    }
    result = root;
    // `done` is set only after `result` holds the final answer.
    done = 1;
}

CFileNode* NtfsVolumeTreeBuilder::BuildNtfsTreeFromPartition(CSearchedPartitionInfo& partition, IStorageDev* dev,
                                                             IDIRBuildCallback* cb)
{
    counts = NtfsMftWalkCounts();
    const uint64_t start = partition.firstSector;
    NtfsBootSector boot;
    if (!dev || !ReadNtfsBootSectorAt(dev, start, boot)) return nullptr;
    const uint32_t spc = GetNtfsSectorsPerCluster(boot);
    const uint32_t recordSize = GetNtfsFileRecordSize(boot);
    if (!IsUsableNtfsRecordSize(recordSize)) return nullptr;
    // Example: 1024-byte records give 2 sectors per record.
    const uint32_t spr = recordSize / 512;
    partition.sectorsPerCluster = uint8_t(spc);

    NtfsMftRecordHolder holder;
    std::unique_ptr<NtfsTreeBuildState> owned;
    CFileSystemNode* root = nullptr;
    try {
        // The state does not exist yet, so an early return here has nothing to free.
        if (!LoadMftRuns(boot, start, dev, holder, spc)) return nullptr;
        // Plain new throws on exhaustion; the catch below handles it.
        owned.reset(new NtfsTreeBuildState(&holder));
        if (!owned->IsUsable()) return nullptr;
        // WalkNtfsMft fills the records of the state this member points to.
        state = owned.get();

        // Record 3 ($Volume) follows record 0 in the first run of the MFT.
        wchar_t label[kLabelChars] = {};
        // The holder's position of record 0 is used when known. Otherwise the sector is derived
        // from the runs.
        const int64_t mftSector =
            holder.Position() >= 0 ? holder.Position() : MftRecordSector(0, spc, start, holder.Runs(), spr);
        const bool labelRead = ReadNtfsVolumeLabelAt(mftSector, dev, label, kLabelChars);

        // The walk's result is not checked. After a cancel the assembly returns at once, and
        // RunWorkerBody then discards whatever was built.
        WalkNtfsMft(holder.Runs(), dev, spr, spc, start, cb);
        if (cb) cb->Begin(NtfsBuildText(cb, kTextBuildingTree), ClampNtfsCount(state->records.size()));
        AssembleNtfsTree(*state, partition, cb);
        // The label becomes the root's name only if it was read and is non-empty.
        root = MakeNtfsRootNode(start, spc, 0, labelRead && label[0] ? label : nullptr);
        if (root) {
            ReparentNtfsChildren(*state, root);
            ClearNtfsSourceRecords(root);
        } else {
            // Without a root the assembled children would be lost, so they are freed here.
            FreeNtfsChildren(state->collectingRoot);
        }
    } catch (const std::bad_alloc&) {
        LogLevel3A("NTFS volume tree: out of memory");
        if (state) FreeNtfsChildren(state->collectingRoot);
        FreeFileTree(root);
        root = nullptr;
    }
    // `state` is reset before the state object is destroyed, so the member never points at freed
    // memory.
    state = nullptr;
    owned.reset();
    // A volume from which nothing was recovered gives null instead of an empty root.
    if (root && !root->GetFirstChild()) {
        FreeFileTree(root);
        root = nullptr;
    }
    return root;
}

namespace {

constexpr uint32_t kChunkSectors = 128;

// One chunk of MFT data and where each of its sectors came from.
struct MftChunk {
    std::vector<uint8_t> bytes;     // kChunkSectors sectors
    std::vector<uint64_t> sectors;  // the device sector of each sector, 0 in a hole
};

void HandOnChunk(MftChunk& chunk, uint32_t sectors, uint64_t processed, uint32_t spr, uint32_t spc, uint64_t start,
                 IStorageDev* device, const NtfsRunList& mftRuns, NtfsRecordInfoList& records,
                 NtfsMftWalkCounts& counts)
{
    // Each slot is one record of `spr` sectors, numbered (processed + h) / spr. Example: spr 2,
    // processed 256, h 10 gives record 133. In a short final chunk, m shrinks to the sectors
    // actually present.
    for (uint32_t h = 0; h < sectors; h += spr) {
        const uint32_t m = std::min(spr, sectors - h);
        ++counts.records;
        const uint8_t* slot = &chunk.bytes[size_t(h) * kSectorSize];
        // Slots without a FILE signature are still counted as records.
        if (memcmp(slot, "FILE", 4) != 0) continue;  // an empty slot or a hole
        CollectNtfsRecordInfo(&chunk.bytes[size_t(h) * kSectorSize], m * kSectorSize, chunk.sectors[h],
                              (processed + h) / spr, spc, start, device, mftRuns, spr, records);
    }
}

}  // namespace

bool WalkNtfsMftInto(const NtfsRunList& mftRuns, IStorageDev* dev, uint32_t spr, uint32_t spc, uint64_t start,
                     IDIRBuildCallback* cb, NtfsRecordInfoList& records, NtfsMftWalkCounts* countsOut)
{
    NtfsMftWalkCounts counts;
    if (countsOut) *countsOut = counts;
    // Records must not straddle chunks, so spr has to divide 128. Example: 2 passes, 3 is
    // rejected. Rejected input walks nothing and still reports success.
    if (!dev || spr == 0 || kChunkSectors % spr != 0 || spc == 0) return true;
    MftChunk chunk;
    try {
        chunk.bytes.assign(size_t(kChunkSectors) * kSectorSize, 0);
        chunk.sectors.assign(kChunkSectors, 0);
    } catch (const std::bad_alloc&) {
        // Without memory for the chunk, nothing is walked and success is still reported.
        return true;
    }
    const uint64_t deviceSectors = dev->GetSectorCount();
    // The MFT cannot be larger than the volume: no more sectors are walked
    // than the device holds after the start, whatever the runs say.
    const uint64_t limit = deviceSectors > start ? deviceSectors - start : 0;
    if (cb) {
        uint64_t total = 0;
        // Total MFT sectors, saturating on overflow. Progress counts whole chunks.
        if (__builtin_mul_overflow(mftRuns.TotalClusters(), uint64_t(spc), &total)) total = UINT64_MAX;
        cb->Begin(NtfsBuildText(cb, kTextReadingMeta), ClampNtfsCount(total / kChunkSectors));
    }

    uint32_t fill = 0;
    uint64_t processed = 0;  // MFT sectors handed on in full chunks
    bool full = false;       // the walk has reached its limit
    for (const NtfsRun& run : mftRuns.Runs()) {
        if (full) break;
        uint64_t sectors = 0;
        if (__builtin_mul_overflow(run.length, uint64_t(spc), &sectors)) sectors = UINT64_MAX;
        // The sectors of the run that lie on the device; the rest is a hole.
        uint64_t first = 0, readable = 0;
        // A negative lcn, or a start past the device, makes the whole run a hole. Example: lcn
        // 100, 8 sectors per cluster, start 2048 gives first sector 2848.
        if (run.lcn >= 0 && !__builtin_mul_overflow(uint64_t(run.lcn), uint64_t(spc), &first) &&
            !__builtin_add_overflow(first, start, &first) && first < deviceSectors)
            readable = std::min(sectors, deviceSectors - first);
        uint64_t done = 0;
        while (done < sectors) {
            const uint64_t placed = processed + fill;
            if (placed >= limit) {
                full = true;
                break;
            }
            // Holes are skipped only at a chunk boundary and only in whole chunks. Example: a
            // 300-sector hole at fill 0 skips 256 sectors, and the other 44 are zero-filled.
            if (fill == 0 && done >= readable) {
                // Whole chunks of a hole hold no record: only the numbering
                // moves on.
                const uint64_t skip = std::min(sectors - done, limit - placed) / kChunkSectors * kChunkSectors;
                if (skip > 0) {
                    processed += skip;
                    done += skip;
                    continue;
                }
            }
            uint64_t piece = std::min<uint64_t>({sectors - done, kChunkSectors - fill, limit - placed});
            uint8_t* at = &chunk.bytes[size_t(fill) * kSectorSize];
            if (done < readable) {
                // The piece is cut at the end of the readable part, so no read reaches past the
                // device.
                piece = std::min(piece, readable - done);
                const uint64_t sector = first + done;
                if (dev->Read(at, sector, piece))
                    counts.bytesRead += piece * kSectorSize;
                else
                    memset(at, 0, size_t(piece) * kSectorSize);  // nothing of a failed read is trusted
                for (uint64_t k = 0; k < piece; ++k) chunk.sectors[fill + k] = sector + k;
            } else {
                memset(at, 0, size_t(piece) * kSectorSize);
                // Hole sectors are mapped to 0, and their zeroed bytes never carry a FILE
                // signature.
                for (uint64_t k = 0; k < piece; ++k) chunk.sectors[fill + k] = 0;
            }
            fill += uint32_t(piece);
            done += piece;
            if (fill == kChunkSectors) {
                HandOnChunk(chunk, kChunkSectors, processed, spr, spc, start, dev, mftRuns, records, counts);
                processed += kChunkSectors;
                fill = 0;
                if (cb) {
                    cb->SetPos(ClampNtfsCount(processed / kChunkSectors));
                    // On cancel the counts so far are still reported, and false tells the caller
                    // the walk is incomplete.
                    if (cb->Poll() == -1) {
                        if (countsOut) *countsOut = counts;
                        return false;
                    }
                }
            }
        }
    }
    // The last, partly filled chunk is handed on. With fill 0 nothing happens.
    HandOnChunk(chunk, fill, processed, spr, spc, start, dev, mftRuns, records, counts);
    if (countsOut) *countsOut = counts;
    return true;
}

bool NtfsVolumeTreeBuilder::WalkNtfsMft(const NtfsRunList& mftRuns, IStorageDev* dev, uint32_t spr, uint32_t spc,
                                        uint64_t start, IDIRBuildCallback* cb)
{
    // Without a build state there is nowhere to put records, so nothing is walked.
    if (!state) return true;
    return WalkNtfsMftInto(mftRuns, dev, spr, spc, start, cb, state->records, &counts);
}

void FreeNtfsPartialTree(CFileNode* root, bool withProperties)
{
    if (!root) return;
    if (withProperties) {
        FreeFileTree(root);
        return;
    }
    // The root is detached first so that its former parent does not keep a pointer to a deleted
    // node.
    if (CFileNode* parent = root->GetParent()) parent->RemoveChild(root);
    // Nodes breadth-first, deleted from the last: every node after its
    // descendants. Without memory for the list the nodes stay allocated.
    std::vector<CFileNode*> nodes;
    try {
        nodes.push_back(root);
        for (size_t i = 0; i < nodes.size(); ++i)
            for (CFileNode* c = nodes[i]->GetFirstChild(); c; c = c->GetNextSibling()) nodes.push_back(c);
    } catch (const std::bad_alloc&) {
        return;
    }
    // Deleting from the end of the breadth-first list removes each node after all its descendants.
    for (size_t i = nodes.size(); i-- > 0;) delete nodes[i];
}

// Example: 3000000000 becomes INT32_MAX.
int32_t ClampNtfsCount(uint64_t n) { return n > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(n); }

std::wstring NtfsBuildText(IDIRBuildCallback* callback, uint32_t id)
{
    std::wstring text;
    // The callback must not be null; every caller checks it first.
    callback->GetText(text, id);
    return text;
}
