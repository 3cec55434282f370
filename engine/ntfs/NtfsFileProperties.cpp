/*
 * Turns NTFS FILE records into the record infos and file properties that tree assembly uses.
 * CollectNtfsRecordInfo handles one record of the MFT walk: it filters out system and extension
 * records, fills a CCommonFileRecordInfo with position, directory flag and parent, and appends it.
 * It then builds the extension list and a reader so that NtfsRecordToProperties can find
 * $FILE_NAME, $STANDARD_INFORMATION and $DATA across all of the file's records. The extension list
 * ends up owned by the properties, which the info holds until the tree takes them.
 */
#include "engine/ntfs/NtfsFileProperties.h"

#include <new>

#include "engine/model/DataRunList.h"
#include "engine/ntfs/NtfsAttributes.h"
#include "engine/ntfs/NtfsExtensionRecords.h"
#include "engine/ntfs/NtfsFileRecord.h"

namespace {

constexpr uint32_t kMaxNameChars = 260;
// The parent choice in FillFromView and NtfsRecordToProperties accepts only numbers at or above
// this one.
constexpr uint64_t kRootRecord = 5;  // numbers below it are system files, never a parent
// Only these bits of $STANDARD_INFORMATION's attributes are carried into the properties; all other
// bits are dropped.
constexpr uint16_t kStdInfoBits = 0x01 | 0x02 | 0x04 | 0x20;  // read-only, hidden, system, archive

int64_t ParentOf(const uint8_t* fileName) { return fileName ? int64_t(FileNameParent(fileName)) : -1; }

// The chosen $FILE_NAME: name, folder flag, times and size.
bool TakeName(const uint8_t* chosen, FilePropertiesRecord& values, wchar_t* name, uint16_t& nameLength)
{
    // Names longer than kMaxNameChars are cut to that many characters, so `name` must hold
    // kMaxNameChars + 1 characters, the last one for the terminator.
    const uint32_t length = FileNameLength(chosen);
    if (length == 0) return false;
    const uint32_t n = length < kMaxNameChars ? length : kMaxNameChars;
    for (uint32_t i = 0; i < n; ++i) name[i] = wchar_t(FileNameChar(chosen, i));
    name[n] = 0;
    nameLength = uint16_t(n);
    if (IsFileNameDirectory(chosen)) values.attributes |= kFileAttrFolder;
    values.creationTime = FileNameCreationTime(chosen);
    values.lastWriteTime = FileNameModificationTime(chosen);
    values.lastAccessTime = FileNameAccessTime(chosen);
    values.size = uint64_t(FileNameDataSize(chosen));
    return true;
}

// The runs of all extents in VCN order, as the file's run list: a gap
// between extents (one of them lay in a record that is missing or was
// refused) becomes a sparse run, and clusters that two extents both claim
// are taken from the first.
IDataRunList* MakeRunList(NtfsRunList& runs)
{
    runs.SortByVcn();
    if (runs.IsEmpty()) return nullptr;
    CNoneResidentNTFSDataRunList* list = new (std::nothrow) CNoneResidentNTFSDataRunList;
    if (!list) return nullptr;
    uint64_t next = 0;  // the first VCN that no run has covered yet
    for (NtfsRun r : runs.Runs()) {
        // For example, extents (vcn 0, 10 clusters at lcn 100) and (vcn 15, 5 at lcn 200) give 10
        // at 100, a sparse run of 5, then 5 at 200.
        if (r.vcn > next) {
            list->AppendRun(-1, r.vcn - next);
        } else if (r.vcn < next) {
            // For example, after (vcn 0, 10) an extent (vcn 8, 4 at lcn 300) overlaps by 2
            // clusters and becomes 2 clusters at lcn 302 from vcn 10. A sparse extent keeps its
            // lcn of -1 when trimmed.
            const uint64_t overlap = next - r.vcn;
            if (overlap >= r.length) continue;
            if (r.lcn >= 0) r.lcn += int64_t(overlap);
            r.length -= overlap;
            r.vcn = next;
        }
        list->AppendRun(r.lcn, r.length);
        // `next` saturates instead of wrapping, so a huge run cannot make later extents look like
        // gaps.
        next = r.length > UINT64_MAX - r.vcn ? UINT64_MAX : r.vcn + r.length;
    }
    return list;
}

}  // namespace

CNTFSFileProperties::~CNTFSFileProperties() { delete extensions; }

int CNTFSFileProperties::SetTag(int32_t value)
{
    // Only the low 8 bits of `value` are stored; the previous tag is returned for the caller to
    // restore.
    const int previous = record.tag;
    record.tag = uint8_t(value);
    return previous;
}

void CNTFSFileProperties::SetExtensionList(NtfsExtensionList* list)
{
    // Setting the list that is already held must not free it.
    if (list == extensions) return;
    delete extensions;
    extensions = list;
}

CCommonFileRecordInfo::~CCommonFileRecordInfo() { delete properties; }

bool CCommonFileRecordInfo::FillFromView(const NtfsRecordView& view, uint64_t where)
{
    if (!view.IsOpen()) return false;
    isDirectory = view.IsDirectoryRecord() ? 1 : 0;
    if (view.HasRecordNumber()) recordNumber = view.RecordNumber();
    const int64_t p0 = ParentOf(view.FindAttribute(kNtfsAttrFileName, 0));
    const int64_t p1 = ParentOf(view.FindAttribute(kNtfsAttrFileName, 1));
    // The second $FILE_NAME wins. For example, parents p0 = 5 and p1 = 3 give 5, because 3 is
    // below the root record; when both are below 5, the parent is -1.
    parent = p1 >= int64_t(kRootRecord) ? p1 : p0 >= int64_t(kRootRecord) ? p0 : -1;
    position = where;
    return true;
}

bool CCommonFileRecordInfo::FillFromRecord(uint8_t* record, uint32_t size, uint64_t where)
{
    NtfsRecordView view;
    return view.Open(record, size, false) && FillFromView(view, where);
}

CNTFSFileProperties* NtfsRecordToProperties(uint64_t sector, NtfsFileRecordReader& reader, int64_t* outParent)
{
    if (!reader.IsOpen()) return nullptr;
    FilePropertiesRecord values;

    const uint8_t* fn0 = reader.FindAttributeAnywhere(kNtfsAttrFileName, 0, nullptr, nullptr);
    const uint8_t* fn1 = reader.FindAttributeAnywhere(kNtfsAttrFileName, 1, nullptr, nullptr);
    // Space 1 marks the Win32 name. When the first $FILE_NAME is missing and the second is not a
    // Win32 name, nothing is chosen and the record yields no properties.
    const uint8_t* chosen = fn1 && FileNameSpace(fn1) == 1 ? fn1 : fn0;
    if (!chosen) return nullptr;
    const int64_t p0 = ParentOf(fn0), p1 = ParentOf(fn1);
    // Unlike FillFromView, the last fallback takes the chosen name's parent even when it is below
    // the root record, so outParent may be a system number.
    const int64_t parent = p1 >= int64_t(kRootRecord) ? p1 : p0 >= int64_t(kRootRecord) ? p0 : ParentOf(chosen);
    if (outParent && parent != -1) *outParent = parent;
    wchar_t name[kMaxNameChars + 1];
    uint16_t nameLength = 0;
    if (!TakeName(chosen, values, name, nameLength)) return nullptr;

    const uint8_t* si = reader.FindAttributeAnywhere(kNtfsAttrStandardInformation, 0, nullptr, nullptr);
    // $STANDARD_INFORMATION times, when present and long enough, replace the $FILE_NAME times set
    // by TakeName.
    if (si && IsStdInfoLongEnough(si)) {
        values.creationTime = StdInfoCreationTime(si);
        values.lastWriteTime = StdInfoModificationTime(si);
        values.lastAccessTime = StdInfoAccessTime(si);
        values.attributes |= uint16_t(StdInfoAttributes(si) & kStdInfoBits);
    }
    values.reader.recordSector = sector;
    if (!reader.IsInUse()) values.state |= kFileStateDeleted;

    IDataRunList* runList = nullptr;
    NtfsRunList extents;
    bool resident = false;
    // Compressed and encrypted flags are gathered from every unnamed $DATA until a resident one is
    // met. A resident one ends the search, and any non-resident extents collected before it are
    // dropped.
    for (uint32_t i = 0; !resident; ++i) {
        uint32_t offset = 0;
        int64_t holder = -1;
        const uint8_t* a = reader.FindAttributeAnywhere(kNtfsAttrData, i, &offset, &holder);
        if (!a) break;
        if (IsNamedAttribute(a)) continue;  // an alternate stream
        if (IsCompressedAttribute(a)) values.attributes |= kFileAttrCompressed;
        if (IsEncryptedAttribute(a)) values.attributes |= kFileAttrEncrypted;
        if (IsResidentAttribute(a)) {
            CResidentNTFSDataRunList* list = new (std::nothrow) CResidentNTFSDataRunList;
            // The location is the sector of the record holding the attribute, plus the value's
            // offset within that record, so the value can be read straight from disk.
            if (list) list->SetLocation(uint64_t(holder), 1, int32_t(offset + ResidentValueOffset(a)));
            runList = list;
            values.size = ResidentValueLength(a);
            resident = true;
            break;
        }
        int64_t dataSize = 0;
        uint64_t firstVcn = 0;
        AppendAttributeRuns(a, dataSize, firstVcn, extents);
        // Only the extent starting at VCN 0 gives the data size, and it replaces the $FILE_NAME
        // size when that one is not positive or is smaller.
        if (FirstVcn(a) == 0 && (int64_t(values.size) <= 0 || int64_t(values.size) < DataSize(a)))
            values.size = uint64_t(DataSize(a));
    }
    if (!resident) runList = MakeRunList(extents);
    // A file marked both compressed and encrypted keeps only the encrypted flag.
    if ((values.attributes & kFileAttrCompressed) && (values.attributes & kFileAttrEncrypted))
        values.attributes &= uint16_t(~kFileAttrCompressed);

    CNTFSFileProperties* properties = new (std::nothrow) CNTFSFileProperties;
    if (!properties) {
        // The run list is not yet owned by anything, so it is freed here.
        delete runList;
        return nullptr;
    }
    CopyFilePropertiesRecord(properties->Record(), values);
    properties->SetName(name, nameLength);
    properties->SetDataRunList(runList);
    return properties;
}

void FixNtfsSizeFromRuns(CNTFSFileProperties* properties, uint32_t spc)
{
    // Only a size that is negative when read as signed is replaced; a size of zero or above is
    // left as it is.
    if (!properties || int64_t(properties->GetSize()) >= 0) return;
    IDataRunList* list = properties->GetDataRunList();
    if (!list || list->GetValueOffset() != 0) return;
    uint64_t clusters = 0;
    for (DataRun* r = list->GetFirstRun(); r; r = list->GetNextRun())
        clusters = r->count > UINT64_MAX - clusters ? UINT64_MAX : clusters + r->count;
    uint64_t bytes = 0;
    // For example, runs totalling 10 clusters at spc 8 give 10 × 8 × 512 = 40960 bytes. Overflow
    // saturates to UINT64_MAX.
    if (__builtin_mul_overflow(clusters, uint64_t(spc) * 512, &bytes)) bytes = UINT64_MAX;
    properties->SetSize(bytes);
}

bool CollectNtfsRecordInfo(uint8_t* record, uint32_t size, uint64_t sector, uint64_t index, uint32_t spc,
                           uint64_t start, IStorageDev* device, const NtfsRunList& mftRuns, uint32_t spr,
                           NtfsRecordInfoList& records)
{
    if (IsNtfsMetadataFileRecordAt(record, size)) return false;
    if (!IsValidNtfsFileRecord(record, size) || IsExtensionRecord(record)) return false;
    CCommonFileRecordInfo* info = new (std::nothrow) CCommonFileRecordInfo;
    if (!info) return false;
    if (!info->FillFromRecord(record, size, sector)) {
        delete info;
        return false;
    }
    // The walk index replaces any record number that FillFromView read from the header.
    info->SetRecordNumber(int64_t(index));
    try {
        // The info is appended before its properties are built, so a record without a usable name
        // still counts as collected.
        records.push_back(info);
    } catch (const std::bad_alloc&) {
        delete info;
        return false;
    }

    NtfsExtensionList* extensions =
        BuildNtfsExtensionList(record, size, int64_t(sector), spc, start, device, mftRuns, spr);
    // The reader neither owns nor frees the extension list. Its fixups stay applied to `record`
    // only until it goes out of scope at the end of this function.
    NtfsFileRecordReader reader(record, size, int64_t(sector), device, extensions);
    int64_t parent = -1;
    CNTFSFileProperties* properties = NtfsRecordToProperties(sector, reader, &parent);
    if (!properties) {
        delete extensions;  // no properties take it
        return true;
    }
    FixNtfsSizeFromRuns(properties, spc);
    // The properties take the extension list, so later re-reads through FindNtfsFileRecordForNode
    // can reach the extension records.
    properties->SetExtensionList(extensions);
    info->SetProperties(properties);
    // The info's own parent, taken only when it is at or above the root record, wins. Otherwise
    // the properties' parent is used, which may be a lower number.
    if (info->Parent() == -1 && parent != -1) info->SetParent(parent);
    return true;
}
