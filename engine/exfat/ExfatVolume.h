// The read-only exFAT reader: mounts a volume read through an IStorageDev,
// checks its boot region, reads directories into a tree of nodes and follows
// cluster chains. Its directory reader serves recovery: it keeps deleted
// entry sets and folders and passes over files that are still in use.
// Nothing is ever written to the volume.
//
// Every value read from the disk is checked: the sector size must be 512 to
// 4096 bytes, clusters outside the cluster heap end the chain that met them,
// a directory ends at the heap's end and after 256 MiB whatever its size
// says, and a read that fails ends the folder it belongs to (and fails a
// mount).
#pragma once
#include <cstdint>

#include "engine/devices/StorageDev.h"

// Mount results.
enum : int { kExfatOk = 0, kExfatIoError = -5, kExfatNoMemory = -12 };

// Cluster values that end every chain.
constexpr uint32_t kExfatBadCluster = 0xFFFFFFF7;
constexpr uint32_t kExfatEndOfChain = 0xFFFFFFFF;

// Node flags: the low 16 bits are the entry's attributes (0x10 folder).
enum : uint32_t {
    kExfatAttrFolder = 0x10,
    kExfatNodeContiguous = 0x10000,  // the clusters follow each other; no FAT chain
    kExfatNodeChildrenRead = 0x20000,
    kExfatNodeDeleted = 0x100000,
};

constexpr uint32_t kExfatNameUnits = 255;

// One file or folder.
struct ExfatNode {
    ExfatNode* parent = nullptr;
    ExfatNode* firstChild = nullptr;
    ExfatNode* nextSibling = nullptr;
    ExfatNode* previousSibling = nullptr;
    int32_t references = 0;
    uint32_t filePointerClusterIndex = 0;  // kept for the layout; the read-only engine does not move it
    uint32_t filePointerCluster = 0;
    uint32_t entryCluster = 0;  // where the file entry lies in its directory
    uint64_t entryOffset = 0;
    uint32_t firstCluster = 0;
    uint32_t flags = 0;
    uint64_t size = 0;  // the stream's data length
    uint16_t lastWriteDate = 0;
    uint16_t lastAccessDate = 0;
    uint16_t creationDate = 0;
    uint16_t lastWriteTime = 0;
    uint16_t lastAccessTime = 0;
    uint16_t creationTime = 0;
    uint16_t name[kExfatNameUnits + 1] = {};  // UTF-16, terminated

    bool IsFolder() const { return (flags & kExfatAttrFolder) != 0; }
    bool IsDeleted() const { return (flags & kExfatNodeDeleted) != 0; }
};

// One directory being read: the cluster in the buffer and the byte offset
// of the next entry in the directory.
struct ExfatIterator {
    uint32_t cluster = 0;
    bool contiguous = false;
    uint64_t offset = 0;
    uint8_t* buffer = nullptr;  // one cluster, owned by the reader of the directory
};

// One mount. The caller provides the storage; construct it (or call
// ExfatSetDevice) before the first mount and unmount before discarding it.
struct ExfatVolume {
    uint8_t* bootSector = nullptr;  // 512-byte copy, owned
    IStorageDev* device = nullptr;  // not owned
    uint16_t* upcase = nullptr;  // owned
    uint32_t upcaseLength = 0;  // characters
    ExfatNode* root = nullptr;
    uint8_t sectorCache[8 * 512] = {};  // small unaligned reads (FAT entries)
    uint64_t cacheFirstSector = 0;
    uint32_t cacheSectors = 0;  // 0: the cache holds nothing
    struct {
        uint32_t startCluster = 0;
        uint32_t bitCount = 0;
        uint8_t* bits = nullptr;  // owned
        bool changed = false;
    } bitmap;
    uint16_t label[16] = {};  // at most 15 characters, terminated
    uint8_t* scratchCluster = nullptr;  // one zeroed cluster, owned
    // Directory clusters that lie apart are read through a window of 16 KiB
    // of the volume: a folder's clusters mostly lie close to each other.
    uint8_t* window = nullptr;  // owned
    uint8_t* directoryPiece = nullptr;  // owned: the piece of the directory being read
    uint64_t windowOffset = 0;  // byte offset in the volume
    uint64_t windowBytes = 0;  // 0: the window holds nothing
    struct {
        uint32_t directoryMask = 0;
        uint32_t fileMask = 0;
        uint32_t user = 0;
        uint32_t group = 0;
        bool readOnly = false;
        bool noAccessTime = false;
    } options;
    // The geometry of the mounted boot sector.
    uint32_t sectorShift = 0;
    uint32_t clusterShift = 0;  // sector shift + sectors-per-cluster shift
    uint32_t fatOffset = 0;  // sectors
    uint32_t heapOffset = 0;  // sectors
    uint32_t clusterCount = 0;
    // The device the next mount uses (ExfatSetDevice); a mount keeps it.
    IStorageDev* storedDevice = nullptr;

    uint32_t ClusterSize() const { return 1u << clusterShift; }
    // Clusters 2 .. LastCluster() lie in the cluster heap.
    uint32_t LastCluster() const;
    bool IsHeapCluster(uint32_t cluster) const { return cluster >= 2 && cluster <= LastCluster(); }
    // The volume length in sectors of the mounted boot sector.
    uint64_t VolumeLength() const;
};

void ExfatSetDevice(ExfatVolume* volume, IStorageDev* device);
// 0 on success, with the root folder's children read and, when a counter is
// given, its folders added to it; -12 out of memory; -5 for anything else.
int ExfatMount(ExfatVolume* volume, IStorageDev* device, const char* options, int* folderCount);
// Frees every node and buffer; the volume can be mounted again.
void ExfatUnmount(ExfatVolume* volume);
// Reads the children of a folder once: 0 when done (also when read before,
// or when a failed read ended the folder); -5 or -12 when the folder failed
// (its children are then discarded).
int ReadExfatDirectory(ExfatVolume* volume, ExfatNode* folder, int* folderCount);
// Bytes of the volume; false when the device could not supply them all.
bool ReadExfatBytes(ExfatVolume* volume, void* buffer, uint64_t count, uint64_t offset);
// The cluster after `cluster`: the next one for a contiguous node, else its
// FAT entry (the end mark when the entry cannot be read).
uint32_t NextExfatCluster(ExfatVolume* volume, const ExfatNode* node, uint32_t cluster);
uint64_t ExfatClusterOffset(const ExfatVolume* volume, uint32_t cluster);
