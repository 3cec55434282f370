// Records of the MFT beyond one FILE record: where record n lies on the
// device (through the $MFT's runs), the extension records that a file's
// $ATTRIBUTE_LIST names, a reader that finds attributes across a base record
// and its extension records, the holders that keep the runs of a system
// file, and the $MFT's own run list from record 0 or from the mirror.
//
// Sector numbers are absolute sectors of the device read; start is the
// partition's first sector on it, spc its sectors per cluster and spr its
// sectors per FILE record.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/devices/StorageDev.h"
#include "engine/ntfs/NtfsAttributes.h"

class NtfsBootSector;
class NtfsRecordView;

// One record that an attribute list names: sector -1 until located.
struct NtfsExtensionEntry {
    int64_t sector;
    uint64_t recordNumber;  // 48 bits
};

struct NtfsExtensionList {
    std::vector<NtfsExtensionEntry> entries;
};

// Sector of MFT record `recordNumber`, or -1 when the runs do not hold it.
int64_t MftRecordSector(uint64_t recordNumber, uint32_t spc, uint64_t start, const NtfsRunList& mftRuns,
                        uint32_t spr);

class NtfsMftRecordHolder;
// The number of the MFT record that begins at `sector`, or -1 when the
// holder's runs do not hold that sector or no record begins there.
int64_t RecordNumberAtSector(uint64_t sector, const NtfsMftRecordHolder& holder, uint64_t start, uint32_t spc);

// The records named by the first $ATTRIBUTE_LIST of a sound record, each
// once, unlocated; null when there is none or it names nothing. A
// non-resident list is read from the device: at most what its runs cover and
// 256 KiB; sparse runs read as zeros. The record comes back unchanged. The
// caller deletes the list.
NtfsExtensionList* ParseNtfsAttributeList(uint8_t* record, uint32_t size, uint64_t start, uint32_t spc,
                                          IStorageDev* device);
// The parsed list with every entry located through the $MFT's runs; entries
// that cannot be located or are the base record itself are left out. Null
// when none remains.
NtfsExtensionList* BuildNtfsExtensionList(uint8_t* record, uint32_t size, int64_t sector, uint32_t spc,
                                          uint64_t start, IStorageDev* device, const NtfsRunList& mftRuns,
                                          uint32_t spr);

// One extension record of a reader, read when an attribute is looked for
// beyond the base record.
struct NtfsExtensionRecord {
    int64_t sector;
    uint64_t recordNumber;
    std::vector<uint8_t> bytes;  // 1024, fixed, once loaded
    bool loaded;
    bool usable;  // sound, and belongs to the reader's base record
};

// A base FILE record with its extension records. The base record's fixups
// are applied while the reader lives; it neither owns nor frees the base
// bytes or the list it was made from. An extension record counts only when
// it is sound and, where the base record carries its own number, its base
// reference names the base record (a record reused by another file is not
// taken for this one's).
class NtfsFileRecordReader {
public:
    NtfsFileRecordReader(uint8_t* record, uint32_t size, int64_t sector, IStorageDev* device,
                         const NtfsExtensionList* extensions);
    ~NtfsFileRecordReader();
    NtfsFileRecordReader(const NtfsFileRecordReader&) = delete;
    NtfsFileRecordReader& operator=(const NtfsFileRecordReader&) = delete;

    bool IsOpen() const { return record != nullptr; }
    bool IsInUse() const;
    uint8_t* Record() const { return record; }
    uint32_t Size() const { return size; }
    int64_t Sector() const { return sector; }

    // The index-th attribute of `type` counted over the base record, then the
    // extension records in list order. `offset` gets its offset in the
    // record that holds it and `sector` that record's sector (either may be
    // null). The pointer stays valid while the reader lives.
    const uint8_t* FindAttributeAnywhere(uint32_t type, uint32_t index, uint32_t* offset, int64_t* sector);

private:
    bool Load(NtfsExtensionRecord& e);

    uint8_t* record = nullptr;
    uint32_t size = 0;
    int64_t sector = -1;
    IStorageDev* device = nullptr;  // not owned
    bool fixed = false;
    std::vector<NtfsExtensionRecord> extensions;
};

// The runs of a $MFT FILE record, with where it was seen.
class NtfsMftRecordHolder {
public:
    // Needs a cluster size that the record's runs give and at least one run.
    bool Load(const NtfsRecordView& view, int64_t position);
    bool LoadAt(uint8_t* record, uint32_t size, int64_t position);

    int64_t Position() const { return position; }
    int64_t FirstLcn() const { return runs.FirstLcn(); }
    const NtfsRunList& Runs() const { return runs; }
    NtfsRunList& Runs() { return runs; }
    uint8_t SectorsPerRecord() const { return sectorsPerRecord; }
    void SetSectorsPerRecord(uint8_t spr) { sectorsPerRecord = spr; }
    uint8_t ClusterSize() const { return clusterSize; }
    void CopyRunsTo(NtfsRunList& other) const { runs.CopyRunsTo(other); }

private:
    int64_t position = -1;
    NtfsRunList runs;
    uint8_t sectorsPerRecord = 2;
    uint8_t clusterSize = 0;
};

// A holder from a $MFT record, or null when it gives no first cluster.
NtfsMftRecordHolder* CreateNtfsMftRecordHolder(const NtfsRecordView& view, int64_t position);

// The runs of another system file's record ($MFTMirr, $LogFile, $AttrDef,
// $UpCase) with its position and $LogFile sequence number.
class NtfsSystemRecordCandidate {
public:
    bool Load(const NtfsRecordView& view, uint64_t position);
    bool LoadAt(uint8_t* record, uint32_t size, uint64_t position);
    // Also needs a cluster size estimate (possibly 0) from the runs.
    bool LoadWithClusterSize(const NtfsRecordView& view, uint64_t position);
    bool LoadAtWithClusterSize(uint8_t* record, uint32_t size, uint64_t position);

    uint64_t Position() const { return position; }
    int64_t FirstLcn() const { return runs.FirstLcn(); }
    const NtfsRunList& Runs() const { return runs; }
    uint8_t ClusterSize() const { return clusterSize; }
    uint64_t SequenceNumber() const { return sequenceNumber; }
    void CopyRunsTo(NtfsRunList& other) const { runs.CopyRunsTo(other); }
    bool SameAs(const NtfsSystemRecordCandidate& other) const;

private:
    uint64_t position = 0;
    NtfsRunList runs;
    uint64_t sequenceNumber = 0;
    uint8_t clusterSize = 0;
};

NtfsSystemRecordCandidate* CreateNtfsSystemRecordCandidate(const NtfsRecordView& view, uint64_t position);

// The $Bitmap record: its data size.
class NtfsBitmapRecord {
public:
    bool Load(const NtfsRecordView& view, uint64_t position);
    uint64_t Position() const { return position; }
    int64_t DataSize() const { return dataSize; }

private:
    uint64_t position = 0;
    int64_t dataSize = -1;
};

// Reads the sector at `start` and loads it as an NTFS boot sector.
bool ReadNtfsBootSectorAt(IStorageDev* device, uint64_t start, NtfsBootSector& boot);

// The $MFT's runs of the volume at `start`: from record 0, else from its
// mirror; with an attribute list, the runs of its extension records too,
// sorted by VCN. False when the boot sector gives no usable record size or
// neither copy serves.
bool LoadMftRuns(const NtfsBootSector& boot, uint64_t start, IStorageDev* device, NtfsMftRecordHolder& holder,
                 uint32_t spc);
