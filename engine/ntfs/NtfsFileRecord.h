// NTFS FILE records: the header test, the update-sequence fixups, the
// attribute walk, views through which a record is read, the volume's system
// files, and the test of $LogFile record pages. Every NTFS reader and search
// uses these, so they answer the same everywhere.
//
// Every function takes the size of the buffer it reads and never reads past
// it. A record is left in its on-disk form by every test; a view changes the
// bytes it points at (the fixups) only while it is open.
#pragma once
#include <cstdint>

#include "platform/ByteOrder.h"

// Attribute types the reader works with.
enum : uint32_t {
    kNtfsAttrStandardInformation = 0x10,
    kNtfsAttrAttributeList = 0x20,
    kNtfsAttrFileName = 0x30,
    kNtfsAttrVolumeName = 0x60,
    kNtfsAttrData = 0x80,
    kNtfsAttrIndexRoot = 0x90,
    kNtfsAttrIndexAllocation = 0xA0,
    kNtfsAttrLoggedUtilityStream = 0x100,
    kNtfsAttrEnd = 0xFFFFFFFF,
};

// The record number (48 bits) of an 8-byte file reference.
inline uint64_t ReadNtfsReference(const uint8_t* p) { return ReadLE64(p) & 0xFFFFFFFFFFFFull; }

// Attributes are looked for below this offset whatever the record size.
constexpr uint32_t kNtfsAttributeWalkLimit = 1016;

// "FILE" magic; at most 16 update-sequence entries, one per 512 bytes of
// `size` besides the sequence number; update-sequence offset from 42 to 256,
// the array inside the buffer.
bool CheckNtfsFileRecordHeader(const uint8_t* record, uint32_t size);

// Update-sequence fixups. The sector count comes from the header; a header
// whose array or sectors do not fit `size` makes each of them do nothing
// (Check and Apply answer false).
// Check: the last word of every sector carries the sequence number.
bool CheckNtfsFixups(const uint8_t* record, uint32_t size);
// When Check holds, puts the saved words back at the sector ends.
bool ApplyNtfsFixups(uint8_t* record, uint32_t size);
// Restores the on-disk form after Apply.
void UndoNtfsFixups(uint8_t* record, uint32_t size);

// One attribute against the `remaining` bytes from its start to the buffer's
// end: its header and, for a resident attribute the value, for a
// non-resident one the mapping pairs, lie inside; a $DATA attribute's
// mapping pairs are sound.
bool CheckNtfsAttribute(const uint8_t* attribute, uint64_t remaining);
// The walk over a record's attributes (fixups already applied).
bool ValidateNtfsAttributes(const uint8_t* record, uint32_t size);
// 1 when the record is sound: header, then the attribute walk on the fixed
// bytes. A record whose sector ends do not carry the sequence number is
// walked as stored. The buffer always comes back unchanged.
int IsValidNtfsFileRecord(uint8_t* record, uint32_t size);

// Header fields of a record of at least 48 bytes (one that passed the
// header test).
bool IsInUse(const uint8_t* record);
bool IsDirectoryRecord(const uint8_t* record);
uint16_t FirstAttributeOffset(const uint8_t* record);
uint32_t BytesInUse(const uint8_t* record);
uint32_t BytesAllocated(const uint8_t* record);
uint64_t LogSequenceNumber(const uint8_t* record);
uint64_t GetBaseRecordReference(const uint8_t* record);  // 48 bits
bool IsExtensionRecord(const uint8_t* record);
bool HasRecordNumber(const uint8_t* record);
uint32_t RecordNumber(const uint8_t* record);

// The index-th attribute (from 0) of `type`, or null. The walk starts at the
// first attribute offset and stops at the end marker, at a zero length, at
// an attribute whose header or length leaves the buffer, or at offset 1016;
// every attribute it gives lies whole inside the buffer. It does not
// validate: callers pass sound records.
const uint8_t* FindNtfsAttribute(const uint8_t* record, uint32_t size, uint32_t type, uint32_t index);
uint32_t CountNtfsAttributes(const uint8_t* record, uint32_t size, uint32_t type);
bool HasNtfsAttributeList(const uint8_t* record, uint32_t size);

// A FILE record read through its fixups: open only over a sound record.
class NtfsRecordView {
public:
    NtfsRecordView() = default;
    ~NtfsRecordView() { Close(); }
    NtfsRecordView(const NtfsRecordView&) = delete;
    NtfsRecordView& operator=(const NtfsRecordView&) = delete;

    // Opens over `size` bytes when they hold a sound record, on a copy or on
    // the caller's bytes (which must then stay alive until Close), and
    // applies the fixups when they check out. False leaves the view closed.
    bool Open(uint8_t* bytes, uint32_t size, bool copy);
    // Undoes the fixups and frees a copy.
    void Close();
    bool IsOpen() const { return record != nullptr; }

    // The viewed bytes (fixed), null when closed.
    uint8_t* Record() const { return record; }
    uint32_t Size() const { return record ? size : 0; }

    const uint8_t* FindAttribute(uint32_t type, uint32_t index) const;
    uint32_t CountAttributes(uint32_t type) const;

    bool IsInUse() const { return record && ::IsInUse(record); }
    bool IsDirectoryRecord() const { return record && ::IsDirectoryRecord(record); }
    bool IsExtensionRecord() const { return record && ::IsExtensionRecord(record); }
    bool HasRecordNumber() const { return record && ::HasRecordNumber(record); }
    uint32_t RecordNumber() const { return record ? ::RecordNumber(record) : 0; }
    uint64_t LogSequenceNumber() const { return record ? ::LogSequenceNumber(record) : 0; }
    uint64_t GetBaseRecordReference() const { return record ? ::GetBaseRecordReference(record) : 0; }

private:
    uint8_t* record = nullptr;
    uint32_t size = 0;
    bool owned = false;
    bool fixed = false;
};

// System files, by the name of their first $FILE_NAME (case-sensitive):
// the record number of the volume's system file of that name, -2 for
// "$UsnJrnl", -1 for any other record, an extension record or a closed view.
int32_t GetNtfsSystemFileNumber(const NtfsRecordView& view);
// A system file marked hidden and system in its $STANDARD_INFORMATION.
bool IsNtfsMetadataFileRecord(const NtfsRecordView& view);
// The raw form opens a view over `length` bytes (false below 1024).
bool IsNtfsMetadataFileRecordAt(uint8_t* record, uint32_t length);
// Hidden and system, and the first name equals `name` (UTF-16).
bool IsNtfsSystemFileNamed(const NtfsRecordView& view, const char16_t* name);
bool IsNtfsSystemFileNamedAt(uint8_t* record, uint32_t size, const char16_t* name);

bool IsNtfsMftFileRecord(uint8_t* record, uint32_t size);
bool IsNtfsMftFileRecord(const NtfsRecordView& view);
bool IsNtfsMftMirrFileRecord(uint8_t* record, uint32_t size);
bool IsNtfsMftMirrFileRecord(const NtfsRecordView& view);
bool IsNtfsLogFileFileRecord(uint8_t* record, uint32_t size);
bool IsNtfsLogFileFileRecord(const NtfsRecordView& view);
bool IsNtfsVolumeFileRecord(uint8_t* record, uint32_t size);
bool IsNtfsAttrDefFileRecord(uint8_t* record, uint32_t size);
bool IsNtfsUpCaseFileRecord(uint8_t* record, uint32_t size);
bool IsNtfsBitmapFileRecord(const NtfsRecordView& view);

// A folder record whose first $INDEX_ALLOCATION is non-resident, read from
// the bytes as they are (no validation, no fixups).
bool HasNtfsIndexAllocation(const uint8_t* record, uint32_t size);

// $LogFile record pages: "RCRD", 9 update-sequence entries at offset 40, and
// every sector of the 4096-byte page ending with the sequence number.
bool HasRcrdMagic(const uint8_t* page);
bool IsNtfsLogRecordPage(const uint8_t* page, uint32_t size);
