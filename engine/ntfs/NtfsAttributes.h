// NTFS attribute contents: the header fields of an attribute, the values of
// $STANDARD_INFORMATION and $FILE_NAME, mapping pairs and the cluster runs
// they describe, the runs of a record's $DATA, the cluster size they
// suggest, and the parent folder that an $INDEX_ROOT names.
//
// An attribute pointer comes from the attribute walk (FindNtfsAttribute), so
// its whole length lies inside the record buffer; every accessor reads only
// inside that length and answers 0 (or null) for a field that lies beyond.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/model/FileTime.h"

class NtfsRecordView;

// Header fields.
uint32_t AttributeType(const uint8_t* attribute);
uint32_t AttributeLength(const uint8_t* attribute);
bool IsResidentAttribute(const uint8_t* attribute);
bool IsNamedAttribute(const uint8_t* attribute);
bool IsCompressedAttribute(const uint8_t* attribute);
bool IsEncryptedAttribute(const uint8_t* attribute);

// Resident attributes: the value and its length; null and 0 for a
// non-resident attribute or a value that does not lie inside the attribute.
const uint8_t* ResidentValue(const uint8_t* attribute);
uint32_t ResidentValueLength(const uint8_t* attribute);
// The value's offset within the attribute (the field at 20); 0 when not
// resident.
uint16_t ResidentValueOffset(const uint8_t* attribute);

// Non-resident attributes: the mapping pairs from their offset to the
// attribute's end (null and 0 when resident or outside), and the VCN range
// and sizes (0 when resident).
const uint8_t* MappingPairs(const uint8_t* attribute);
uint32_t MappingPairsLength(const uint8_t* attribute);
uint64_t FirstVcn(const uint8_t* attribute);
uint64_t LastVcn(const uint8_t* attribute);
int64_t AllocatedSize(const uint8_t* attribute);
int64_t DataSize(const uint8_t* attribute);
int64_t InitializedSize(const uint8_t* attribute);

// $FILE_NAME, read at offset 24 of the attribute. Long enough when the name
// (66 + 2 x its length bytes of the value) lies inside the attribute; the
// accessors answer 0 for a value that is not.
bool IsFileNameLongEnough(const uint8_t* attribute);
uint64_t FileNameParent(const uint8_t* attribute);  // 48 bits
uint8_t FileNameSpace(const uint8_t* attribute);  // 1 Win32, 2 DOS; above 3 read as 4
uint8_t FileNameLength(const uint8_t* attribute);  // characters
uint16_t FileNameChar(const uint8_t* attribute, uint32_t index);  // UTF-16 unit
FILETIME FileNameCreationTime(const uint8_t* attribute);
FILETIME FileNameModificationTime(const uint8_t* attribute);
FILETIME FileNameAccessTime(const uint8_t* attribute);
int64_t FileNameDataSize(const uint8_t* attribute);
bool IsFileNameDirectory(const uint8_t* attribute);
// Copies at most `capacity` - 1 characters of the name and a terminator; a
// zero character ends the text early. Returns the characters copied.
uint32_t CopyFileNameText(const uint8_t* attribute, wchar_t* out, uint32_t capacity);

// $STANDARD_INFORMATION, read at offset 24 of the attribute. Long enough
// when 40 bytes of value lie inside the attribute, from offset 24 and from
// its value offset.
bool IsStdInfoLongEnough(const uint8_t* attribute);
FILETIME StdInfoCreationTime(const uint8_t* attribute);
FILETIME StdInfoModificationTime(const uint8_t* attribute);
FILETIME StdInfoAccessTime(const uint8_t* attribute);
uint32_t StdInfoAttributes(const uint8_t* attribute);

// One run of a non-resident attribute: LCN -1 for a sparse run.
struct NtfsRun {
    int64_t lcn;
    uint64_t vcn;
    uint64_t length;  // clusters
};

// The runs of a non-resident attribute (or of several extents), in decoding
// order unless sorted.
class NtfsRunList {
public:
    bool IsEmpty() const { return runs.empty(); }
    size_t Count() const { return runs.size(); }
    void Clear() { runs.clear(); }
    void Append(const NtfsRun& run) { runs.push_back(run); }
    const std::vector<NtfsRun>& Runs() const { return runs; }
    std::vector<NtfsRun>& Runs() { return runs; }

    // The LCN of a virtual cluster: the first run that holds it decides; -1
    // inside a sparse run or outside every run.
    int64_t VcnToLcn(uint64_t vcn) const;
    int64_t FirstLcn() const { return VcnToLcn(0); }
    // The VCN of a logical cluster (first run that holds it), or -1.
    int64_t LcnToVcn(int64_t lcn) const;
    bool ContainsLcn(int64_t lcn) const;
    uint64_t TotalClusters() const;
    void CopyRunsTo(NtfsRunList& other) const;
    bool EqualRuns(const NtfsRunList& other) const;
    // Stable, by ascending VCN (unsigned).
    void SortByVcn();

private:
    std::vector<NtfsRun> runs;
};

// Mapping pairs. A pair has at most 4 length and 4 offset bytes, a length of
// at least one cluster, and keeps the running LCN at 0 or above; the zero
// header that ends the array lies inside `length`.
bool CheckNtfsMappingPairs(const uint8_t* bytes, uint64_t length);
// Appends the runs of an array that passed the check, VCNs from 0.
void DecodeNtfsMappingPairs(const uint8_t* bytes, uint64_t length, NtfsRunList& runs);
// The sum of the pairs' lengths, up to the zero header or the first pair
// that fails the check.
uint64_t SumNtfsMappingPairLengths(const uint8_t* bytes, uint64_t length);
// Clears the list, then check and decode; false when the check fails.
bool ReadRunsFromMappingPairs(NtfsRunList& runs, const uint8_t* bytes, uint64_t length);
// Checks, then appends the runs shifted to start at `firstVcn`.
bool AppendRunsAtVcn(NtfsRunList& runs, const uint8_t* bytes, uint64_t length, uint64_t firstVcn);
// The attribute's own mapping pairs decoded as they are (VCNs from 0).
bool ReadAttributeRuns(const uint8_t* attribute, NtfsRunList& runs);
// The clusters of its mapping pairs, or -1 when they fail the check.
int64_t AttributeRunClusterTotal(const uint8_t* attribute);
// Sectors per cluster that initialized size / run clusters suggests; 0 when
// none can be derived.
uint8_t NtfsClusterSizeFromAttribute(const uint8_t* attribute);
// The cluster size (1, 2, 4 ... 128 sectors) that bytes over clusters
// suggests: the smallest that holds bytes / clusters; 0 when none does or
// either count is not above 0.
uint8_t NtfsClusterSizeFor(int64_t bytes, uint64_t clusters);

// $INDEX_ROOT: resident, with room for the entries' length + 16.
bool IndexRootFits(const uint8_t* attribute);
// The parent record number that every entry of the root shares, or -1.
int64_t IndexRootParent(const uint8_t* attribute);

// Appends the runs of an unnamed, sound, non-resident attribute at its first
// VCN; `dataSize` gets its data size (0 when it has no runs) and `firstVcn`
// its first VCN. Others change nothing and answer false.
bool AppendAttributeRuns(const uint8_t* attribute, int64_t& dataSize, uint64_t& firstVcn, NtfsRunList& runs);
// The runs of the record's unnamed non-resident $DATA extents, in record
// order. Fails at a resident $DATA or, with `checkTotals`, at an extent
// (not compressed) whose runs do not cover its VCN range. `firstExtentSize`
// receives the data size of the extent at VCN 0.
bool CollectNtfsDataRuns(const NtfsRecordView& view, NtfsRunList& runs, bool checkTotals,
                         int64_t* firstExtentSize);
bool CollectNtfsDataRunsAt(uint8_t* record, uint32_t size, NtfsRunList& runs, bool checkTotals,
                           int64_t* firstExtentSize);
// Sectors per cluster from the record's $DATA: data size of the first extent
// over the clusters of all extents. False (and 0) when the runs cannot be
// collected.
bool NtfsClusterSizeFromRuns(const NtfsRecordView& view, uint8_t& sectorsPerCluster);
bool NtfsClusterSizeFromRunsAt(uint8_t* record, uint32_t size, uint8_t& sectorsPerCluster);

// Parsed attributes kept by the structure search.
class CNTFSFileRecordDataRunsAttribute {
public:
    virtual ~CNTFSFileRecordDataRunsAttribute() { runs.Clear(); }
    bool Load(const uint8_t* attribute) { return ReadAttributeRuns(attribute, runs); }
    NtfsRunList runs;
};

class CNTFSFileRecordFileNameAttribute {
public:
    virtual ~CNTFSFileRecordFileNameAttribute() {}
};
