/*
 * Finds and reads the FILE records that an NTFS record leans on beyond itself.
 * ParseNtfsAttributeList takes the distinct record numbers from a record's attribute list.
 * BuildNtfsExtensionList maps them to sectors through the $MFT runs and keeps those that map
 * somewhere other than the base record. NtfsFileRecordReader then reads those extension records
 * one at a time, only when an attribute is not in the base record. LoadMftRuns builds the $MFT run
 * list from the boot sector, trying the $MFT record and then its mirror, and follows extension
 * records in passes. Every sector sum is overflow checked, and a sum that does not fit gives -1 or
 * false.
 */
#include "engine/ntfs/NtfsExtensionRecords.h"

#include <cstring>
#include <new>
#include <set>

#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "platform/ByteOrder.h"

namespace {

// Extension records are always read as two 512-byte sectors, whatever record size the volume uses.
constexpr uint32_t kExtensionRecordBytes = 1024;
constexpr uint64_t kAttributeListCap = 256 * 1024;
// An entry is read only while at least this many bytes remain; the fields used are the type at 0,
// the length at 4 and the reference at 16.
constexpr uint32_t kAttributeListEntryHeader = 26;

// start + cluster x spc, or false when it does not fit.
bool ClusterSector(uint64_t start, int64_t cluster, uint32_t spc, uint64_t& sector)
{
    // A negative cluster fails. Example: start 2048, cluster 10, spc 8 gives sector 2128.
    uint64_t offset = 0;
    return cluster >= 0 && !__builtin_mul_overflow(uint64_t(cluster), uint64_t(spc), &offset) &&
           !__builtin_add_overflow(start, offset, &sector);
}

// Reads the bytes of a non-resident attribute list into `buffer`: the runs
// in order, at most `cap` bytes, a sparse run left as zeros.
void ReadListRuns(const NtfsRunList& runs, uint64_t start, uint32_t spc, IStorageDev* device,
                  std::vector<uint8_t>& buffer)
{
    uint64_t filled = 0;
    for (const NtfsRun& r : runs.Runs()) {
        uint64_t sectors = 0;
        // The first check keeps sectors x 512 from overflowing. A run that would pass the buffer
        // end stops the read, and the rest of the buffer keeps its zeros. Example: a 4,096-byte
        // buffer holds 8 sectors, so a 2-cluster run at spc 8 (16 sectors) ends the loop.
        if (__builtin_mul_overflow(r.length, uint64_t(spc), &sectors) || sectors > buffer.size() / 512 ||
            filled + sectors * 512 > buffer.size())
            return;
        uint64_t first = 0;
        // A sparse run (negative LCN) is not read, but `filled` still moves past it, so its bytes
        // stay zero. With no device every run is left zero.
        if (r.lcn >= 0) {
            if (!ClusterSector(start, r.lcn, spc, first)) return;
            if (device) device->Read(buffer.data() + filled, first, sectors);
        }
        filled += sectors * 512;
    }
}

// The list's bytes: a resident value, or the runs read from the device.
bool AttributeListBytes(const uint8_t* a, uint64_t start, uint32_t spc, IStorageDev* device,
                        std::vector<uint8_t>& storage, const uint8_t*& bytes, uint64_t& length)
{
    if (IsResidentAttribute(a)) {
        bytes = ResidentValue(a);
        length = ResidentValueLength(a);
        return bytes != nullptr;
    }
    const uint8_t* pairs = MappingPairs(a);
    if (!pairs || MappingPairsLength(a) == 0 || spc == 0) return false;
    // Both sizes are cut to 32 bits before use.
    uint64_t n = uint32_t(InitializedSize(a)), allocated = uint32_t(AllocatedSize(a));
    if (n == 0 || allocated < n) return false;
    NtfsRunList runs;
    if (!ReadRunsFromMappingPairs(runs, pairs, MappingPairsLength(a))) return false;
    uint64_t covered = 0;
    // `covered` is the number of bytes the runs map; if the product overflows it saturates rather
    // than wraps.
    if (__builtin_mul_overflow(runs.TotalClusters(), uint64_t(spc) * 512, &covered)) covered = UINT64_MAX;
    // The buffer size is the smallest of the allocated size, the mapped bytes and 256 KiB, and n
    // is clipped to it. Example: initialized 300 KiB, allocated 320 KiB, runs 320 KiB gives cap
    // 256 KiB and n 256 KiB.
    uint64_t cap = allocated;
    if (cap > covered) cap = covered;
    if (cap > kAttributeListCap) cap = kAttributeListCap;
    if (n > cap) n = cap;
    try {
        // The buffer starts zero-filled, so parts the runs leave unread parse as zeros.
        storage.assign(size_t(cap), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ReadListRuns(runs, start, spc, device, storage);
    bytes = storage.data();
    // Only the initialized part counts as list bytes; anything past n up to cap is ignored.
    length = n;
    return true;
}

}  // namespace

int64_t MftRecordSector(uint64_t recordNumber, uint32_t spc, uint64_t start, const NtfsRunList& mftRuns, uint32_t spr)
{
    // Example: record 5, spr 2, spc 8 gives s = 10, so VCN 1 and offset 2. If VCN 1 maps to LCN
    // 100, the result is start + 800 + 2.
    if (spc == 0 || spr == 0) return -1;
    uint64_t s = 0;
    if (__builtin_mul_overflow(recordNumber, uint64_t(spr), &s)) return -1;
    const int64_t lcn = mftRuns.VcnToLcn(s / spc);
    uint64_t sector = 0;
    // Returns -1 when the VCN has no mapping, when the sum overflows, or when the result would not
    // fit in int64_t.
    if (lcn < 0 || !ClusterSector(start, lcn, spc, sector) || __builtin_add_overflow(sector, s % spc, &sector) ||
        sector > uint64_t(INT64_MAX))
        return -1;
    return int64_t(sector);
}

// Reverses MftRecordSector, and returns -1 unless the sector starts a record. Example: start 0,
// spc 8, spr 2, LCN 100 at VCN 1. Sector 802 gives x = 10, which is record 5. Sector 803 gives x =
// 11, not a multiple of spr, so -1.
int64_t RecordNumberAtSector(uint64_t sector, const NtfsMftRecordHolder& holder, uint64_t start, uint32_t spc)
{
    const uint32_t spr = holder.SectorsPerRecord();
    if (spc == 0 || spr == 0 || sector < start) return -1;
    const uint64_t rel = sector - start;
    const uint64_t cluster = rel / spc;
    if (cluster > uint64_t(INT64_MAX)) return -1;
    const int64_t vcn = holder.Runs().LcnToVcn(int64_t(cluster));
    if (vcn < 0) return -1;
    uint64_t x = 0;
    if (__builtin_mul_overflow(uint64_t(vcn), uint64_t(spc), &x) || __builtin_add_overflow(x, rel % spc, &x))
        return -1;
    if (x % spr != 0) return -1;
    return int64_t(x / spr);
}

NtfsExtensionList* ParseNtfsAttributeList(uint8_t* record, uint32_t size, uint64_t start, uint32_t spc,
                                          IStorageDev* device)
{
    NtfsRecordView view;  // applies the fixups for the parse and undoes them on every way out
    if (!record || !view.Open(record, size, false)) return nullptr;
    const uint8_t* a = view.FindAttribute(kNtfsAttrAttributeList, 0);
    if (!a) return nullptr;
    std::vector<uint8_t> storage;
    const uint8_t* bytes = nullptr;
    uint64_t length = 0;
    if (!AttributeListBytes(a, start, spc, device, storage, bytes, length)) return nullptr;

    NtfsExtensionList* list = new (std::nothrow) NtfsExtensionList;
    if (!list) return nullptr;
    try {
        std::set<uint64_t> seen;
        // The walk stops at a zero type or zero length, or when a full header no longer fits. One
        // record named by several entries is kept once, at its first place in the list.
        for (uint64_t p = 0; p + kAttributeListEntryHeader <= length;) {
            const uint8_t* e = bytes + p;
            const uint32_t type = ReadLE32(e);
            const uint16_t entryLength = ReadLE16(e + 4);
            if (type == 0 || entryLength == 0) break;
            const uint64_t number = ReadNtfsReference(e + 16);
            // The sector stays -1 here; BuildNtfsExtensionList fills it in.
            if (seen.insert(number).second) list->entries.push_back(NtfsExtensionEntry{-1, number});
            p += entryLength;
        }
    } catch (const std::bad_alloc&) {
    }
    // The result is null whenever no entry was found.
    if (list->entries.empty()) {
        delete list;
        return nullptr;
    }
    return list;
}

NtfsExtensionList* BuildNtfsExtensionList(uint8_t* record, uint32_t size, int64_t sector, uint32_t spc,
                                          uint64_t start, IStorageDev* device, const NtfsRunList& mftRuns,
                                          uint32_t spr)
{
    NtfsExtensionList* list = ParseNtfsAttributeList(record, size, start, spc, device);
    if (!list) return nullptr;
    std::vector<NtfsExtensionEntry> kept;
    for (NtfsExtensionEntry e : list->entries) {
        e.sector = MftRecordSector(e.recordNumber, spc, start, mftRuns, spr);
        // Drops entries with no mapped sector, and entries that point back at the base record's
        // own sector.
        if (e.sector != -1 && e.sector != sector) kept.push_back(e);
    }
    list->entries.swap(kept);
    if (list->entries.empty()) {
        delete list;
        return nullptr;
    }
    return list;
}

// Fixups are applied once here and undone by the destructor. Extension records start unloaded and
// are read on first need.
NtfsFileRecordReader::NtfsFileRecordReader(uint8_t* bytes, uint32_t length, int64_t recordSector,
                                           IStorageDev* dev, const NtfsExtensionList* list)
    : size(length), sector(recordSector), device(dev)
{
    if (!bytes || !IsValidNtfsFileRecord(bytes, length)) return;
    record = bytes;
    // `fixed` records whether the destructor must undo the fixups.
    fixed = ApplyNtfsFixups(record, size);
    if (!list) return;
    try {
        for (const NtfsExtensionEntry& e : list->entries)
            extensions.push_back(NtfsExtensionRecord{e.sector, e.recordNumber, {}, false, false});
    } catch (const std::bad_alloc&) {
    }
}

NtfsFileRecordReader::~NtfsFileRecordReader()
{
    if (record && fixed) UndoNtfsFixups(record, size);
}

bool NtfsFileRecordReader::IsInUse() const { return record && ::IsInUse(record); }

bool NtfsFileRecordReader::Load(NtfsExtensionRecord& e)
{
    // Each extension record is read at most once; later calls return the stored result, even a
    // failed one.
    if (e.loaded) return e.usable;
    e.loaded = true;
    // A negative sector or a missing device marks the record as loaded but unusable.
    if (e.sector < 0 || !device) return false;
    try {
        e.bytes.assign(kExtensionRecordBytes, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    device->Read(e.bytes.data(), uint64_t(e.sector), kExtensionRecordBytes / 512);
    if (!IsValidNtfsFileRecord(e.bytes.data(), kExtensionRecordBytes)) return false;
    ApplyNtfsFixups(e.bytes.data(), kExtensionRecordBytes);
    const uint8_t* bytes = e.bytes.data();
    // If the base record has no record number, any valid record is accepted. Otherwise the record
    // must be an extension whose base reference names the base record.
    e.usable = !HasRecordNumber(record) ||
               (IsExtensionRecord(bytes) && GetBaseRecordReference(bytes) == RecordNumber(record));
    return e.usable;
}

const uint8_t* NtfsFileRecordReader::FindAttributeAnywhere(uint32_t type, uint32_t index, uint32_t* offset,
                                                           int64_t* outSector)
{
    if (!record) return nullptr;
    if (const uint8_t* a = FindNtfsAttribute(record, size, type, index)) {
        if (offset) *offset = uint32_t(a - record);
        if (outSector) *outSector = sector;
        return a;
    }
    // Indexes run through the base record first, then through the extensions in list order.
    // Example: the base holds 2 matching attributes and the first extension 3, so index 3 is that
    // extension's index 1.
    uint64_t seen = CountNtfsAttributes(record, size, type);
    for (NtfsExtensionRecord& e : extensions) {
        // An extension that fails to load adds nothing to `seen`, so the indexes of later
        // extensions shift down.
        if (!Load(e)) continue;
        const uint8_t* bytes = e.bytes.data();
        const uint32_t count = CountNtfsAttributes(bytes, kExtensionRecordBytes, type);
        if (index < seen + count) {
            const uint8_t* a = FindNtfsAttribute(bytes, kExtensionRecordBytes, type, uint32_t(index - seen));
            if (!a) return nullptr;
            if (offset) *offset = uint32_t(a - bytes);
            if (outSector) *outSector = e.sector;
            return a;
        }
        seen += count;
    }
    return nullptr;
}

bool NtfsMftRecordHolder::Load(const NtfsRecordView& view, int64_t where)
{
    uint8_t spc = 0;
    // The cluster size is taken from the record's runs; zero is rejected.
    if (!NtfsClusterSizeFromRuns(view, spc) || spc == 0) return false;
    clusterSize = spc;
    CollectNtfsDataRuns(view, runs, false, nullptr);
    position = where;
    return !runs.IsEmpty();
}

bool NtfsMftRecordHolder::LoadAt(uint8_t* record, uint32_t size, int64_t where)
{
    NtfsRecordView view;
    return view.Open(record, size, false) && Load(view, where);
}

NtfsMftRecordHolder* CreateNtfsMftRecordHolder(const NtfsRecordView& view, int64_t position)
{
    NtfsMftRecordHolder* holder = new (std::nothrow) NtfsMftRecordHolder;
    if (!holder) return nullptr;
    try {
        // A holder is returned only if it loaded runs and its first LCN is known; otherwise it is
        // deleted.
        if (holder->Load(view, position) && holder->FirstLcn() != -1) return holder;
    } catch (const std::bad_alloc&) {
    }
    delete holder;
    return nullptr;
}

bool NtfsSystemRecordCandidate::Load(const NtfsRecordView& view, uint64_t where)
{
    if (!view.IsOpen()) return false;
    CollectNtfsDataRuns(view, runs, false, nullptr);
    if (runs.IsEmpty()) return false;
    position = where;
    sequenceNumber = view.LogSequenceNumber();
    return true;
}

bool NtfsSystemRecordCandidate::LoadAt(uint8_t* record, uint32_t size, uint64_t where)
{
    NtfsRecordView view;
    return view.Open(record, size, false) && Load(view, where);
}

bool NtfsSystemRecordCandidate::LoadWithClusterSize(const NtfsRecordView& view, uint64_t where)
{
    uint8_t spc = 0;
    if (!NtfsClusterSizeFromRuns(view, spc)) return false;
    clusterSize = spc;
    return Load(view, where);
}

bool NtfsSystemRecordCandidate::LoadAtWithClusterSize(uint8_t* record, uint32_t size, uint64_t where)
{
    NtfsRecordView view;
    return view.Open(record, size, false) && LoadWithClusterSize(view, where);
}

bool NtfsSystemRecordCandidate::SameAs(const NtfsSystemRecordCandidate& other) const
{
    // Two candidates are equal only if they match in position, log sequence number and runs.
    return position == other.position && sequenceNumber == other.sequenceNumber && runs.EqualRuns(other.runs);
}

NtfsSystemRecordCandidate* CreateNtfsSystemRecordCandidate(const NtfsRecordView& view, uint64_t position)
{
    NtfsSystemRecordCandidate* candidate = new (std::nothrow) NtfsSystemRecordCandidate;
    if (!candidate) return nullptr;
    try {
        if (candidate->LoadWithClusterSize(view, position)) return candidate;
    } catch (const std::bad_alloc&) {
    }
    delete candidate;
    return nullptr;
}

bool NtfsBitmapRecord::Load(const NtfsRecordView& view, uint64_t where)
{
    if (!view.IsOpen()) return false;
    NtfsRunList runs;
    int64_t size = 0;
    // Needs a positive data size and runs that cover at least one cluster. The runs themselves are
    // discarded; only the size and position are kept.
    if (!CollectNtfsDataRuns(view, runs, true, &size) || size <= 0 || runs.TotalClusters() == 0) return false;
    dataSize = size;
    position = where;
    return true;
}

bool ReadNtfsBootSectorAt(IStorageDev* device, uint64_t start, NtfsBootSector& boot)
{
    uint8_t sector[512] = {};
    // Reads the single sector at `start` and parses it as a boot sector.
    return device && device->Read(sector, start, 1) && LoadNtfsBootSector(boot, sector);
}

namespace {

// One try at the $MFT record at `sector` (record 0 or its mirror).
bool LoadMftRunsFrom(uint64_t sector, uint32_t recordSize, uint64_t start, IStorageDev* device,
                     NtfsMftRecordHolder& holder, uint32_t spc)
{
    const uint32_t spr = recordSize / 512;
    uint8_t buffer[8192] = {};
    if (!device->Read(buffer, sector, spr)) return false;
    // The record must be a valid FILE record and be the $MFT record itself.
    if (!IsValidNtfsFileRecord(buffer, recordSize) || !IsNtfsMftFileRecord(buffer, recordSize)) return false;
    holder.SetSectorsPerRecord(uint8_t(spr));
    holder.Runs().Clear();
    bool hasList = false;
    {
        NtfsRecordView view;
        hasList = view.Open(buffer, recordSize, false) && view.FindAttribute(kNtfsAttrAttributeList, 0);
    }
    // With no attribute list, the runs come from this record alone.
    if (!hasList) return holder.LoadAt(buffer, recordSize, int64_t(sector));

    NtfsRunList& runs = holder.Runs();
    runs.Clear();
    // The base record's runs come first. List entries for record 0 are the base record itself, so
    // they are skipped.
    CollectNtfsDataRunsAt(buffer, recordSize, runs, false, nullptr);
    NtfsExtensionList* list = ParseNtfsAttributeList(buffer, recordSize, start, spc, device);
    std::vector<NtfsExtensionEntry> pending;
    if (list) {
        for (const NtfsExtensionEntry& e : list->entries)
            if (e.recordNumber != 0) pending.push_back(e);
        delete list;
    }
    // Each pass reads the extension records that the runs known so far
    // locate; their runs may locate more in the next pass.
    for (bool located = true; located && !pending.empty();) {
        located = false;
        std::vector<NtfsExtensionEntry> later;
        for (const NtfsExtensionEntry& e : pending) {
            const int64_t at = MftRecordSector(e.recordNumber, spc, start, runs, spr);
            if (at == -1) {
                later.push_back(e);
                continue;
            }
            located = true;
            uint8_t extension[4096] = {};
            if (device->Read(extension, uint64_t(at), spr) && IsValidNtfsFileRecord(extension, recordSize) &&
                IsExtensionRecord(extension) && GetBaseRecordReference(extension) == 0)
                CollectNtfsDataRunsAt(extension, recordSize, runs, false, nullptr);
        }
        pending.swap(later);
    }
    // Runs are sorted by VCN because extension runs arrive out of order. The result is true even
    // when some extensions were never found.
    runs.SortByVcn();
    return true;
}

}  // namespace

bool LoadMftRuns(const NtfsBootSector& boot, uint64_t start, IStorageDev* device, NtfsMftRecordHolder& holder,
                 uint32_t spc)
{
    const uint32_t recordSize = GetNtfsFileRecordSize(boot);
    if (!device || !IsUsableNtfsRecordSize(recordSize)) return false;
    // Tries the $MFT cluster first, then the $MFTMirr cluster, using the caller's spc. A failed
    // read, a failed check or an allocation failure moves on to the next cluster.
    for (uint64_t cluster : {GetNtfsMftCluster(boot), GetNtfsMftMirrCluster(boot)}) {
        uint64_t sector = 0;
        if (cluster > uint64_t(INT64_MAX) || !ClusterSector(start, int64_t(cluster), spc, sector)) continue;
        try {
            if (LoadMftRunsFrom(sector, recordSize, start, device, holder, spc)) return true;
        } catch (const std::bad_alloc&) {
        }
    }
    return false;
}
