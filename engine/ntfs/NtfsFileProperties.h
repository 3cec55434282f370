// NTFS FILE records as found files: the file properties that the tree, the
// browser and the recovery writer see, and the record info that the tree
// assembly links by parent.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/devices/StorageDev.h"
#include "engine/model/FileProperties.h"

class NtfsFileRecordReader;
class NtfsRecordView;
class NtfsRunList;
struct NtfsExtensionList;

// The properties of a file or folder found in an NTFS FILE record. The
// record sector is the sector of its base FILE record; the extension list
// names the records that hold the rest of its attributes.
class CNTFSFileProperties : public CRecordFileProperties {
public:
    CNTFSFileProperties() = default;
    // Frees the extension list (the name and run list go with the base).
    ~CNTFSFileProperties() override;

    // Returns the previous tag.
    int SetTag(int32_t value) override;

    uint64_t GetRecordSector() const { return record.reader.recordSector; }
    void SetRecordSector(uint64_t sector) { record.reader.recordSector = sector; }
    NtfsExtensionList* GetExtensionList() const { return extensions; }
    // Takes ownership; frees the previous list.
    void SetExtensionList(NtfsExtensionList* list);
    void SetSize(uint64_t size) { record.size = size; }

private:
    NtfsExtensionList* extensions = nullptr;
};

// Where a FILE record lies and which record is its parent, with the
// properties made from it until the tree takes them.
class CCommonFileRecordInfo {
public:
    CCommonFileRecordInfo() = default;
    // Deletes properties it still holds.
    ~CCommonFileRecordInfo();
    CCommonFileRecordInfo(const CCommonFileRecordInfo&) = delete;
    CCommonFileRecordInfo& operator=(const CCommonFileRecordInfo&) = delete;

    // Directory flag, record number (when the header carries one) and the
    // parent from the record's own first two $FILE_NAMEs (the second wins,
    // numbers below 5 mean none). False when the view is not open.
    bool FillFromView(const NtfsRecordView& view, uint64_t position);
    bool FillFromRecord(uint8_t* record, uint32_t size, uint64_t position);

    bool IsDirectory() const { return isDirectory != 0; }
    void SetDirectory(bool directory) { isDirectory = directory ? 1 : 0; }
    uint64_t Position() const { return position; }
    int64_t Parent() const { return parent; }
    void SetParent(int64_t number) { parent = number; }
    int64_t RecordNumber() const { return recordNumber; }
    void SetRecordNumber(int64_t number) { recordNumber = number; }
    CNTFSFileProperties* Properties() const { return properties; }
    // Takes ownership of `p` without freeing what it held: the tree builder
    // hands the properties to a node and then sets null.
    void SetProperties(CNTFSFileProperties* p) { properties = p; }

private:
    uint32_t isDirectory = 0;
    uint64_t position = 0;  // sector of the base FILE record
    int64_t parent = -1;
    CNTFSFileProperties* properties = nullptr;  // owned
    int64_t recordNumber = -1;
};

using NtfsRecordInfoList = std::vector<CCommonFileRecordInfo*>;

// The properties of the record that `reader` reads, with attributes found
// across its extension records: name and parent from the Win32 $FILE_NAME
// (else the first), times and attribute bits from $STANDARD_INFORMATION, the
// deleted state, and the unnamed $DATA as a resident or non-resident run
// list (extents ordered by VCN, a gap between them kept as a sparse run).
// `outParent` gets the parent number. Null when the record has no usable
// name. The caller deletes the result.
CNTFSFileProperties* NtfsRecordToProperties(uint64_t sector, NtfsFileRecordReader& reader, int64_t* outParent);

// A size that came out negative becomes the bytes of the run list.
void FixNtfsSizeFromRuns(CNTFSFileProperties* properties, uint32_t spc);

// One record of the MFT walk: a sound base record that is not one of the
// volume's hidden system files becomes a record info (numbered `index`,
// appended to `records`) with properties where it has a name. False when
// nothing was appended.
bool CollectNtfsRecordInfo(uint8_t* record, uint32_t size, uint64_t sector, uint64_t index, uint32_t spc,
                           uint64_t start, IStorageDev* device, const NtfsRunList& mftRuns, uint32_t spr,
                           NtfsRecordInfoList& records);
