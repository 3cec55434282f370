/*
 * Mounts an exFAT volume so its folders can be read into a tree of nodes. ExfatMount checks the
 * boot sector and its checksum, measures the root's cluster chain and reads the root folder, which
 * must yield the up-case table and the allocation bitmap. Further folders are read on request with
 * ReadExfatDirectory; each node kept is a deleted entry set or a folder. Directory clusters that
 * lie next to each other are read together into one buffer kept by the volume, small clusters go
 * through a 16 KiB window, and unaligned bytes go through an 8-sector cache. ExfatUnmount frees
 * the tree and buffers and resets everything but the stored device.
 */
#include "engine/exfat/ExfatVolume.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/ByteOrder.h"

namespace {

// Sectors the cache for unaligned reads holds at most.
constexpr uint32_t kCacheSectors = 8;
constexpr uint64_t kMaxDirectoryBytes = 256ull * 1024 * 1024;
constexpr size_t kPieceBytes = 64 * 1024;  // consecutive directory clusters read in one request
constexpr size_t kWindowBytes = 16 * 1024;  // the window through which lone clusters are read
// 65535 two-byte entries.
constexpr uint32_t kMaxUpcaseBytes = 131070;
constexpr uint32_t kEntrySize = 32;
// LastCluster never answers more than this.
constexpr uint32_t kLastUsableCluster = 0xFFFFFFF6;

// Boot-sector fields.
constexpr uint32_t kOffName = 3, kOffVolumeLength = 72, kOffFatOffset = 80, kOffHeapOffset = 88,
                   kOffClusterCount = 92, kOffRootCluster = 96, kOffRevisionMinor = 104,
                   kOffRevisionMajor = 105, kOffVolumeFlags = 106, kOffSectorShift = 108,
                   kOffClusterShift = 109, kOffFatCount = 110, kOffPercentInUse = 112;

// Entry types (bit 7 set: in use).
enum : uint8_t {
    kTypeEnd = 0x00,
    kTypeFile = 0x85,
    kTypeStream = 0xC0,
    kTypeName = 0xC1,
    kTypeBitmap = 0x81,
    kTypeUpcase = 0x82,
    kTypeLabel = 0x83,
    kTypeInUse = 0x80,
};

// Descends to a leaf, deletes it and moves its parent's firstChild on to the next sibling, so each
// parent is childless when the walk returns to it. The top's own siblings are never visited. For
// example, top T with children A and B: A is deleted and T's first child becomes B, B is deleted
// and it becomes null, then T is deleted and the loop ends.
void FreeNodeTree(ExfatNode* top)
{
    // Iterative, children before their parent: a deep tree cannot exhaust
    // the stack.
    for (ExfatNode* n = top; n;) {
        if (n->firstChild) {
            n = n->firstChild;
            continue;
        }
        ExfatNode* parent = n == top ? nullptr : n->parent;
        ExfatNode* next = n->nextSibling;
        delete n;
        if (!parent) break;
        parent->firstChild = next;
        n = next ? next : parent;
    }
}

// Empties a folder: every child is freed with its subtree, and the folder itself is kept.
void FreeChildren(ExfatNode* folder)
{
    ExfatNode* c = folder->firstChild;
    folder->firstChild = nullptr;
    while (c) {
        ExfatNode* next = c->nextSibling;
        c->parent = nullptr;
        c->nextSibling = nullptr;
        FreeNodeTree(c);
        c = next;
    }
}

// Reads octal digits up to the first other character, keeping 9 bits: "0022" gives 18, and "7777"
// gives 0777.
uint32_t ParseOctal(const char* p)
{
    uint32_t v = 0;
    while (*p >= '0' && *p <= '7') v = (v << 3 | uint32_t(*p++ - '0')) & 0777;
    return v;
}

// The value after "name=" of an option at the start of the string or after a
// comma; null when absent.
const char* FindValuedOption(const char* options, const char* name)
{
    const size_t n = strlen(name);
    for (const char* p = options; p && *p;) {
        // Matches only a whole name at the start or just after a comma, so "xumask=1" does not
        // match umask.
        if (strncmp(p, name, n) == 0 && p[n] == '=') return p + n + 1;
        p = strchr(p, ',');
        if (p) ++p;
    }
    return nullptr;
}

bool HasFlagOption(const char* options, const char* name)
{
    const size_t n = strlen(name);
    for (const char* p = options; p && *p;) {
        // A flag matches only as a whole item: "ro" matches in "ro" or "ro,noatime", but not in
        // "rox" or "ro=1".
        if (strncmp(p, name, n) == 0 && (p[n] == ',' || p[n] == 0)) return true;
        p = strchr(p, ',');
        if (p) ++p;
    }
    return false;
}

void ParseOptions(ExfatVolume* v, const char* options)
{
    if (!options) options = "";
    const char* umask = FindValuedOption(options, "umask");
    // umask is the default for both masks, and dmask or fmask overrides it: "umask=022,fmask=133"
    // gives folders 022 and files 0133.
    const uint32_t defaultMask = umask ? ParseOctal(umask) : 0;
    const char* dmask = FindValuedOption(options, "dmask");
    const char* fmask = FindValuedOption(options, "fmask");
    v->options.directoryMask = dmask ? ParseOctal(dmask) : defaultMask;
    v->options.fileMask = fmask ? ParseOctal(fmask) : defaultMask;
    v->options.user = 0;
    v->options.group = 0;
    v->options.readOnly = HasFlagOption(options, "ro");
    v->options.noAccessTime = HasFlagOption(options, "noatime");
}

// Frees the node tree and every heap buffer and nulls the pointers, so a second call does nothing
// more.
void FreeVolumeBuffers(ExfatVolume* v)
{
    if (v->root) {
        FreeNodeTree(v->root);
        v->root = nullptr;
    }
    delete[] v->bootSector;
    delete[] v->upcase;
    delete[] v->bitmap.bits;
    delete[] v->scratchCluster;
    delete[] v->window;
    delete[] v->directoryPiece;
    v->window = nullptr;
    v->directoryPiece = nullptr;
    v->windowBytes = 0;
    v->bootSector = nullptr;
    v->upcase = nullptr;
    v->upcaseLength = 0;
    v->bitmap.bits = nullptr;
    v->scratchCluster = nullptr;
}

// Clears everything but the stored device.
void ResetVolume(ExfatVolume* v)
{
    IStorageDev* stored = v->storedDevice;
    *v = ExfatVolume();
    v->storedDevice = stored;
}

}  // namespace

// Clusters are numbered from 2, so the last is clusterCount + 1 (1000 clusters end at 1001),
// capped at kLastUsableCluster.
uint32_t ExfatVolume::LastCluster() const
{
    const uint64_t last = uint64_t(clusterCount) + 1;
    return static_cast<uint32_t>(std::min<uint64_t>(last, kLastUsableCluster));
}

// Answers 0 while no boot sector is held.
uint64_t ExfatVolume::VolumeLength() const { return bootSector ? ReadLE64(bootSector + kOffVolumeLength) : 0; }

void ExfatSetDevice(ExfatVolume* volume, IStorageDev* device) { volume->storedDevice = device; }

// Byte offset on the device: the cluster's index from the heap is scaled to sectors, heapOffset is
// added, and the result is scaled to bytes. For example, sectorShift 9, clusterShift 12 and
// heapOffset 2048 put cluster 5 at sector 24 + 2048 = 2072, byte 1,060,864.
uint64_t ExfatClusterOffset(const ExfatVolume* v, uint32_t cluster)
{
    const uint64_t sectorInVolume =
        ((uint64_t(cluster) - 2) << (v->clusterShift - v->sectorShift)) + v->heapOffset;
    return sectorInVolume << v->sectorShift;
}

// ---- device reads

namespace {

// Copies bytes of sector-relative range from the 8-sector cache, refilling
// it at `first` when it does not hold [first, last].
bool ReadThroughCache(ExfatVolume* v, uint8_t* out, uint64_t offset, uint64_t count)
{
    while (count > 0) {
        // The cache always counts 512-byte sectors, whatever the volume's sector size.
        const uint64_t first = offset / 512;
        const bool holds = v->cacheSectors != 0 && v->cacheFirstSector <= first &&
                           first < v->cacheFirstSector + v->cacheSectors;
        if (!holds) {
            const uint64_t deviceSectors = v->device->GetSectorCount();
            if (first >= deviceSectors) return false;
            // The refill is clipped to the device's end and holds at most kCacheSectors sectors.
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kCacheSectors, deviceSectors - first));
            // Marked empty before the read, so a failed read leaves no stale contents counted as
            // valid.
            v->cacheSectors = 0;
            if (!v->device->Read(v->sectorCache, first, n)) return false;
            v->cacheFirstSector = first;
            v->cacheSectors = n;
        }
        // What the cache holds from `offset` on; the rest goes through a
        // refill, so no read runs past the cache.
        const uint64_t cacheEnd = (v->cacheFirstSector + v->cacheSectors) * 512;
        // Example: the cache holds sectors 100 to 107, ending at byte 55296, and the request is
        // offset 55000, count 600. This pass copies 296 bytes, and the remaining 304 come after a
        // refill at sector 108.
        const uint64_t n = std::min(count, cacheEnd - offset);
        memcpy(out, v->sectorCache + (offset - v->cacheFirstSector * 512), size_t(n));
        out += n;
        offset += n;
        count -= n;
    }
    return true;
}

}  // namespace

// An aligned offset reads whole sectors straight into the buffer and the tail through a one-sector
// buffer. For example, offset 1024 with count 1300 reads sectors 2 and 3 directly, then sector 4,
// from which 276 bytes are copied. Unaligned offsets go through the cache.
bool ReadExfatBytes(ExfatVolume* v, void* buffer, uint64_t count, uint64_t offset)
{
    if (!v->device) return false;
    if (count == 0) return true;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (offset % 512 == 0) {
        const uint64_t whole = count / 512;
        if (whole > 0 && !v->device->Read(out, offset / 512, whole)) return false;
        const uint64_t rest = count % 512;
        if (rest == 0) return true;
        uint8_t sector[512];
        if (!v->device->Read(sector, offset / 512 + whole, 1)) return false;
        memcpy(out + whole * 512, sector, size_t(rest));
        return true;
    }
    return ReadThroughCache(v, out, offset, count);
}

// For a contiguous node the next cluster is the next number, with no FAT read. Otherwise it is the
// 4-byte entry at cluster*4 from the FAT's start: fatOffset 128 with 512-byte sectors puts cluster
// 10's entry at byte 65576. A failed read answers kExfatEndOfChain.
uint32_t NextExfatCluster(ExfatVolume* v, const ExfatNode* node, uint32_t cluster)
{
    if (node && (node->flags & kExfatNodeContiguous)) return cluster + 1;
    uint8_t entry[4];
    const uint64_t at = (uint64_t(v->fatOffset) << v->sectorShift) + uint64_t(cluster) * 4;
    if (!ReadExfatBytes(v, entry, 4, at)) return kExfatEndOfChain;
    return ReadLE32(entry);
}

// ---- directories

namespace {

// State of one folder read. pieceStart and pieceEnd are byte offsets from the folder's start, and
// it.offset is the current entry's offset in the same terms.
struct DirectoryRead {
    ExfatVolume* volume;
    ExfatNode* folder;
    ExfatIterator it;
    uint8_t* piece = nullptr;  // the volume's buffer for clusters that follow each other on the disk
    size_t pieceCapacity = 0;
    uint64_t pieceStart = 0;  // directory offsets of the piece
    uint64_t pieceEnd = 0;
    uint32_t afterPiece = 0;  // the cluster that follows the piece's last one
    bool ended = false;
    bool readFailed = false;  // a cluster of the folder could not be read
};

// Reading ends at the folder's size or at kMaxDirectoryBytes, whichever is smaller.
uint64_t DirectoryLimit(const DirectoryRead& d) { return std::min(d.folder->size, kMaxDirectoryBytes); }

// One cluster of a directory, through the volume's window when it is
// smaller than the window.
bool ReadDirectoryCluster(ExfatVolume* v, uint8_t* out, uint32_t cluster)
{
    const uint64_t size = v->ClusterSize();
    const uint64_t offset = ExfatClusterOffset(v, cluster);
    // Clusters at least as large as the window are read directly.
    if (size >= kWindowBytes) return ReadExfatBytes(v, out, size, offset);
    // The window is refilled when it is empty or does not hold the whole cluster.
    if (v->windowBytes == 0 || offset < v->windowOffset || offset + size > v->windowOffset + v->windowBytes) {
        if (!v->window) v->window = new (std::nothrow) uint8_t[kWindowBytes];
        const uint64_t deviceBytes = v->device->GetSectorCount() * 512;
        v->windowBytes = 0;
        // Without a window, or when the cluster runs past the device, the cluster is read directly
        // and the window stays empty.
        if (!v->window || offset + size > deviceBytes) return ReadExfatBytes(v, out, size, offset);
        // Clipped to the device and rounded down to whole sectors: 10,000 bytes left on the device
        // give 9728.
        const uint64_t bytes = std::min<uint64_t>(kWindowBytes, deviceBytes - offset) / 512 * 512;
        // When the window read fails, the cluster alone is read directly and the window stays
        // empty.
        if (!ReadExfatBytes(v, v->window, bytes, offset)) return ReadExfatBytes(v, out, size, offset);
        v->windowOffset = offset;
        v->windowBytes = bytes;
    }
    memcpy(out, v->window + (offset - v->windowOffset), size_t(size));
    return true;
}

// Reads the piece of the directory that begins with `cluster` at directory
// offset `offset`: that cluster and those that follow it on the disk, up to
// 64 KiB and the folder's end, in one request. When the request fails, the
// cluster alone is read, so that a failed read ends the folder where it
// happens.
bool ReadPiece(DirectoryRead& d, uint32_t cluster, uint64_t offset)
{
    ExfatVolume* v = d.volume;
    const uint64_t clusterSize = v->ClusterSize();
    // A null node makes NextExfatCluster follow the FAT; the folder node makes a contiguous folder
    // step by one.
    const ExfatNode* chain = d.it.contiguous ? d.folder : nullptr;
    const uint64_t maxClusters = d.pieceCapacity / clusterSize;
    uint64_t count = 1;
    uint32_t last = cluster;
    uint32_t next = NextExfatCluster(v, chain, last);
    // The piece grows while the next cluster is the next on the disk, lies in the heap, fits the
    // buffer and starts before the folder's limit. With 4096-byte clusters and a 64 KiB buffer, a
    // piece holds at most 16 clusters.
    while (count < maxClusters && next == last + 1 && v->IsHeapCluster(next) &&
           offset + count * clusterSize < DirectoryLimit(d)) {
        last = next;
        ++count;
        next = NextExfatCluster(v, chain, last);
    }
    const bool read = count == 1 ? ReadDirectoryCluster(v, d.piece, cluster)
                                 : ReadExfatBytes(v, d.piece, count * clusterSize, ExfatClusterOffset(v, cluster));
    if (!read) {
        // Falls back to the first cluster alone, so that a bad sector later in the piece ends the
        // folder there rather than at the piece's start. next is recomputed because the piece now
        // ends after that cluster.
        if (count == 1 || !ReadDirectoryCluster(v, d.piece, cluster)) return false;
        count = 1;
        next = NextExfatCluster(v, chain, cluster);
    }
    d.pieceStart = offset;
    d.pieceEnd = offset + count * clusterSize;
    // The cluster Advance moves to on leaving the piece; one outside the heap ends the folder
    // there.
    d.afterPiece = next;
    d.it.buffer = d.piece;
    return true;
}

// Valid only while it.offset lies within [pieceStart, pieceEnd).
uint8_t* CurrentEntry(DirectoryRead& d) { return d.it.buffer + (d.it.offset - d.pieceStart); }

// Moves the iterator one entry on. The folder ends at its size, at 256 MiB,
// at a cluster outside the heap, and at a cluster that cannot be read.
void Advance(DirectoryRead& d)
{
    ExfatVolume* v = d.volume;
    d.it.offset += kEntrySize;
    // Nothing more happens inside a cluster. Only at a cluster boundary (offset 4096 with
    // 4096-byte clusters) do the checks below run.
    if (d.it.offset % v->ClusterSize() != 0) return;
    if (d.it.offset >= DirectoryLimit(d)) {
        d.ended = true;
        return;
    }
    // Clusters inside a piece follow each other on the disk, so the next one is the next number.
    if (d.it.offset < d.pieceEnd) {
        ++d.it.cluster;
        return;
    }
    const uint32_t next = d.afterPiece;
    if (!v->IsHeapCluster(next)) {
        d.ended = true;
        return;
    }
    d.it.cluster = next;
    // A failed read also sets readFailed, which makes ExfatMount fail when the folder is the root.
    if (!ReadPiece(d, next, d.it.offset)) {
        d.ended = true;
        d.readFailed = true;
    }
}

// Reads only the bytes its bit count needs, rounded up to a whole byte. With clusterCount 1002,
// bits is 1000 and 125 bytes are read. The bit count, taken here as clusterCount less 2, is stored
// with the bytes.
int ReadBitmapEntry(ExfatVolume* v, const uint8_t* e)
{
    const uint32_t cluster = ReadLE32(e + 20);
    const uint64_t size = ReadLE64(e + 24);
    const uint64_t bits = v->clusterCount >= 2 ? uint64_t(v->clusterCount) - 2 : 0;
    const uint64_t needed = (bits + 7) / 8;
    // These checks run before the "already kept" test, so a bad later bitmap entry still fails the
    // folder read.
    if (!v->IsHeapCluster(cluster) || size < needed) return kExfatIoError;
    if (v->bitmap.bits) return kExfatOk;  // the first bitmap of the volume is the one kept
    const uint64_t offset = ExfatClusterOffset(v, cluster);
    // The whole bitmap must lie on the device.
    if (offset + needed > v->device->GetSectorCount() * 512) return kExfatIoError;
    // One byte more than is read is allocated.
    uint8_t* buffer = new (std::nothrow) uint8_t[size_t(needed) + 1];
    if (!buffer) return kExfatNoMemory;
    if (!ReadExfatBytes(v, buffer, needed, offset)) {
        delete[] buffer;
        return kExfatIoError;
    }
    v->bitmap.startCluster = cluster;
    v->bitmap.bitCount = static_cast<uint32_t>(bits);
    v->bitmap.bits = buffer;
    v->bitmap.changed = false;
    return kExfatOk;
}

// Only the first table is taken. Its size must be even, non-zero and at most kMaxUpcaseBytes, and
// it is read whole into size/2 units.
int ReadUpcaseEntry(ExfatVolume* v, const uint8_t* e)
{
    if (v->upcase) return kExfatOk;  // only the first one counts
    const uint32_t cluster = ReadLE32(e + 20);
    const uint64_t size = ReadLE64(e + 24);
    if (!v->IsHeapCluster(cluster) || size == 0 || size > kMaxUpcaseBytes || size % 2 != 0) return kExfatIoError;
    uint16_t* table = new (std::nothrow) uint16_t[size_t(size / 2)];
    if (!table) return kExfatNoMemory;
    if (!ReadExfatBytes(v, table, size, ExfatClusterOffset(v, cluster))) {
        delete[] table;
        return kExfatIoError;
    }
    v->upcase = table;
    v->upcaseLength = static_cast<uint32_t>(size / 2);
    return kExfatOk;
}

// Byte 1 counts the label's UTF-16 units, at most 15, which are stored from byte 2. The rest of
// the label is zeroed; a larger count fails the read.
int ReadLabelEntry(ExfatVolume* v, const uint8_t* e)
{
    const uint32_t count = e[1];
    if (count > 15) return kExfatIoError;
    for (uint32_t i = 0; i < 15; ++i) v->label[i] = i < count ? ReadLE16(e + 2 + 2 * i) : 0;
    v->label[15] = 0;
    return kExfatOk;
}

// Each name entry appends up to 15 units after the name so far, stopping at a zero unit or at
// kExfatNameUnits. A 20-unit name takes 15 units from its first name entry and 5 from the second.
void AppendName(ExfatNode* node, const uint8_t* e)
{
    size_t length = 0;
    while (length < kExfatNameUnits && node->name[length]) ++length;
    for (uint32_t i = 0; i < 15 && length < kExfatNameUnits; ++i) {
        const uint16_t unit = ReadLE16(e + 2 + 2 * i);
        if (unit == 0) break;
        node->name[length++] = unit;
    }
    node->name[length] = 0;
}

// The next entry set of the folder: *out is the completed node, or null at
// the folder's end. Damaged sets are dropped; a set ends at the first entry
// that breaks its count, and an entry that starts a set then starts the
// next one.
int NextEntrySet(DirectoryRead& d, ExfatNode** out)
{
    ExfatVolume* v = d.volume;
    const bool folderDeleted = d.folder->IsDeleted();
    // The file entry's byte 1 sets pending; each stream and name entry lowers it, and the set
    // completes when a name entry brings it to 0. For a file entry with count 3, the stream leaves
    // 2, the first name 1 and the second 0.
    uint32_t pending = 0;  // continuations the set still expects
    bool setIsFolder = false;
    ExfatNode* node = nullptr;
    // Discards the set being built; scanning goes on with the next entry.
    auto drop = [&]() {
        delete node;
        node = nullptr;
        pending = 0;
    };
    *out = nullptr;
    while (!d.ended) {
        uint8_t* e = CurrentEntry(d);
        // Every entry of a deleted folder counts as deleted.
        if (folderDeleted) e[0] &= 0x7F;
        // The bit was cleared in the piece buffer itself, so a folder's deleted state applies to
        // everything read from it.
        const uint8_t type = e[0];
        const bool inUse = (type & kTypeInUse) != 0;
        switch (type) {
        case kTypeEnd:
            // An end entry drops an open set but does not stop the scan: entries after it are
            // still read until the folder's limit or a failed read.
            if (pending != 0) drop();
            break;
        case kTypeFile:
        // The same type with the in-use bit clear: a deleted file entry.
        case kTypeFile & 0x7F: {
            if (pending != 0) drop();
            pending = e[1];
            const uint16_t attributes = ReadLE16(e + 4);
            setIsFolder = (attributes & kExfatAttrFolder) != 0;
            // A set needs at least a stream and one name entry.
            if (pending < 2) {
                drop();
                break;
            }
            // Only deleted sets and folders get a node. An in-use file's entries are still counted
            // through pending, but nothing is kept.
            if (!inUse || setIsFolder) {
                node = new (std::nothrow) ExfatNode();
                if (!node) return kExfatNoMemory;
                node->entryCluster = d.it.cluster;
                node->entryOffset = d.it.offset;
                // The attribute word fills the low 16 bits of flags.
                node->flags = attributes;
                if (!inUse) node->flags |= kExfatNodeDeleted;
                node->creationTime = ReadLE16(e + 8);
                node->creationDate = ReadLE16(e + 10);
                node->lastWriteTime = ReadLE16(e + 12);
                node->lastWriteDate = ReadLE16(e + 14);
                node->lastAccessTime = ReadLE16(e + 16);
                node->lastAccessDate = ReadLE16(e + 18);
            }
            break;
        }
        case kTypeStream:
        case kTypeStream & 0x7F: {
            // A stream is accepted only while the set still expects it and at least one name after
            // it.
            if (pending < 2) {
                drop();
                break;
            }
            const bool taken = !inUse || setIsFolder;
            if (taken && node) {
                node->firstCluster = ReadLE32(e + 20);
                node->size = ReadLE64(e + 24);
                // Bit 1 of the stream's flags marks a chain that needs no FAT, so later cluster
                // steps add one.
                if (e[1] & 0x02) node->flags |= kExfatNodeContiguous;
                // A folder's size must be whole clusters: with 4096-byte clusters, a folder of
                // 5000 bytes is dropped.
                if (node->IsFolder() && node->size % v->ClusterSize() != 0) {
                    drop();
                    break;
                }
            }
            --pending;
            break;
        }
        case kTypeName:
        case kTypeName & 0x7F: {
            if (pending == 0) {
                drop();
                break;
            }
            const bool taken = !inUse || setIsFolder;
            if (taken && node) AppendName(node, e);
            // The iterator moves past the last name before returning, so the next call starts at
            // the following entry. An in-use file has no node and the scan goes on.
            if (--pending == 0 && node) {
                Advance(d);
                *out = node;
                return kExfatOk;
            }
            break;
        }
        // Only in-use bitmap, up-case and label entries reach these cases; their deleted forms
        // fall to the default. Their failure ends the folder read with that error.
        case kTypeBitmap: {
            const int r = ReadBitmapEntry(v, e);
            if (r != kExfatOk) {
                delete node;
                return r;
            }
            break;
        }
        case kTypeUpcase: {
            const int r = ReadUpcaseEntry(v, e);
            if (r != kExfatOk) {
                delete node;
                return r;
            }
            break;
        }
        case kTypeLabel: {
            const int r = ReadLabelEntry(v, e);
            if (r != kExfatOk) {
                delete node;
                return r;
            }
            break;
        }
        default:
            // An unknown in-use entry breaks an open set; unknown deleted entries are skipped
            // without touching it.
            if (inUse) drop();
            break;
        }
        Advance(d);
    }
    // The folder ended in the middle of a set, so the partial node is discarded.
    delete node;
    return kExfatOk;
}

// Reads a folder's children; `readFailed` tells a read that ended it.
int ReadDirectory(ExfatVolume* v, ExfatNode* folder, int* folderCount, bool& readFailed)
{
    readFailed = false;
    // A folder already read is left as it is; WalkExfatFolders sets this flag on folders whose
    // first cluster was seen before.
    if (folder->flags & kExfatNodeChildrenRead) return kExfatOk;
    // A folder whose first cluster lies outside the heap counts as read and empty.
    if (!v->IsHeapCluster(folder->firstCluster)) {
        folder->flags |= kExfatNodeChildrenRead;
        return kExfatOk;
    }
    DirectoryRead d;
    d.volume = v;
    d.folder = folder;
    // One buffer of the volume serves every folder: folders are read one
    // at a time.
    d.pieceCapacity = std::max<size_t>(kPieceBytes, v->ClusterSize());
    if (!v->directoryPiece) v->directoryPiece = new (std::nothrow) uint8_t[d.pieceCapacity];
    if (!v->directoryPiece) return kExfatNoMemory;
    d.piece = v->directoryPiece;
    d.it.cluster = folder->firstCluster;
    d.it.contiguous = (folder->flags & kExfatNodeContiguous) != 0;
    // After a failed first read the loop still runs: NextEntrySet sees the folder ended and
    // answers no node.
    if (!ReadPiece(d, d.it.cluster, 0)) {
        d.ended = true;
        d.readFailed = true;
    }

    // New children go after any the folder already has.
    ExfatNode* tail = folder->firstChild;
    while (tail && tail->nextSibling) tail = tail->nextSibling;
    for (;;) {
        ExfatNode* node = nullptr;
        const int r = NextEntrySet(d, &node);
        if (r != kExfatOk) {
            // On an error every child of the folder is freed, including ones it had before this
            // call.
            FreeChildren(folder);
            return r;
        }
        if (!node) break;
        node->parent = folder;
        node->previousSibling = tail;
        if (tail)
            tail->nextSibling = node;
        else
            folder->firstChild = node;
        tail = node;
        // Counts folders among the new children, whether in use or deleted.
        if (folderCount && node->IsFolder()) ++*folderCount;
    }
    folder->flags |= kExfatNodeChildrenRead;
    readFailed = d.readFailed;
    return kExfatOk;
}

// A 32-bit rotation right by one bit.
uint32_t RotateRight(uint32_t sum) { return (sum << 31) | (sum >> 1); }

// Sums the first 11 sectors of the boot region, skipping the two volume-flag bytes and the
// percent-in-use byte; each step rotates the sum right by one and adds the byte. The 12th sector
// must repeat the sum in every 4-byte slot, 128 times with 512-byte sectors.
bool BootChecksumMatches(ExfatVolume* v)
{
    const uint32_t sectorBytes = 1u << v->sectorShift;
    std::vector<uint8_t> region;
    try {
        region.resize(size_t(sectorBytes) * 12);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!ReadExfatBytes(v, region.data(), region.size(), 0)) return false;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < sectorBytes * 11; ++i) {
        if (i == kOffVolumeFlags || i == kOffVolumeFlags + 1 || i == kOffPercentInUse) continue;
        sum = RotateRight(sum) + region[i];
    }
    const uint8_t* stored = region.data() + size_t(sectorBytes) * 11;
    for (uint32_t slot = 0; slot < sectorBytes / 4; ++slot)
        if (ReadLE32(stored + slot * 4) != sum) return false;
    return true;
}

int FailMount(ExfatVolume* v, int result)
{
    FreeVolumeBuffers(v);
    return result;
}

}  // namespace

int ReadExfatDirectory(ExfatVolume* volume, ExfatNode* folder, int* folderCount)
{
    bool readFailed = false;
    return ReadDirectory(volume, folder, folderCount, readFailed);
}

int ExfatMount(ExfatVolume* v, IStorageDev* device, const char* options, int* folderCount)
{
    // Starts from a cleared volume; only the stored device survives.
    ResetVolume(v);
    ParseOptions(v, options);
    v->device = device;
    // A null device fails before anything is allocated.
    if (!device) return kExfatIoError;

    v->bootSector = new (std::nothrow) uint8_t[512];
    if (!v->bootSector) return FailMount(v, kExfatNoMemory);
    if (!device->Read(v->bootSector, 0, 1)) return FailMount(v, kExfatIoError);
    const uint8_t* b = v->bootSector;
    const uint32_t sectorShift = b[kOffSectorShift];
    const uint32_t clusterShift = b[kOffClusterShift];
    // The boot sector must name "EXFAT   ", be revision 1.0 and have one FAT. Sectors must be 512
    // to 4096 bytes, and clusters at most 2^25 bytes: sectorShift 9 with clusterShift 3 gives
    // 4096-byte clusters.
    if (memcmp(b + kOffName, "EXFAT   ", 8) != 0 || b[kOffRevisionMinor] != 0 || b[kOffRevisionMajor] != 1 ||
        b[kOffFatCount] != 1 || sectorShift < 9 || sectorShift > 12 || sectorShift + clusterShift > 25)
        return FailMount(v, kExfatIoError);
    v->sectorShift = sectorShift;
    // Stored as the cluster size's shift in bytes, the sum of the two boot-sector shifts.
    v->clusterShift = sectorShift + clusterShift;
    v->fatOffset = ReadLE32(b + kOffFatOffset);
    v->heapOffset = ReadLE32(b + kOffHeapOffset);
    v->clusterCount = ReadLE32(b + kOffClusterCount);

    v->scratchCluster = new (std::nothrow) uint8_t[v->ClusterSize()];
    if (!v->scratchCluster) return FailMount(v, kExfatNoMemory);
    memset(v->scratchCluster, 0, v->ClusterSize());
    // Checked after sectorShift is known, since the checksum region's size depends on it.
    if (!BootChecksumMatches(v)) return FailMount(v, kExfatIoError);

    v->root = new (std::nothrow) ExfatNode();
    if (!v->root) return FailMount(v, kExfatNoMemory);
    v->root->flags = kExfatAttrFolder;
    v->root->firstCluster = ReadLE32(b + kOffRootCluster);
    v->root->references = 1;
    // The root's size: the clusters of its chain, which ends outside the
    // heap and after as many clusters as the heap holds.
    uint64_t clusters = 0;
    // Counting stops after clusterCount clusters, so a chain that loops still ends. A chain 10,
    // 11, 12, then end gives 3 clusters, which is 12288 bytes with 4096-byte clusters.
    for (uint32_t c = v->root->firstCluster; v->IsHeapCluster(c) && clusters < v->clusterCount;
         c = NextExfatCluster(v, nullptr, c))
        ++clusters;
    v->root->size = clusters << v->clusterShift;

    bool readFailed = false;
    // The mount fails when the root's read errs or a root cluster cannot be read, and also when
    // the root held no up-case table or no bitmap.
    if (ReadDirectory(v, v->root, folderCount, readFailed) != kExfatOk || readFailed || !v->upcase ||
        !v->bitmap.bits)
        return FailMount(v, kExfatIoError);
    if (!v->options.readOnly) v->bootSector[kOffVolumeFlags] |= 0x02;  // in memory only
    return kExfatOk;
}

// Lowers the root's reference count, then frees the tree and every buffer and clears the volume,
// keeping only the stored device.
void ExfatUnmount(ExfatVolume* v)
{
    if (v->root) --v->root->references;
    FreeVolumeBuffers(v);
    ResetVolume(v);
}
