/*
 * Recognises and checks NTFS FILE records inside raw buffers, and reads them. A record is first
 * tested by its header. Then its update-sequence fixups are applied, so the sector-end words hold
 * their real bytes, and the attribute chain is walked. The fixups are then undone, so the caller's
 * buffer leaves every test as it came. NtfsRecordView keeps the fixups applied for as long as it
 * is open and undoes them in Close, so the attribute lookups and system-file tests that go through
 * a view read fixed bytes. The raw forms open a temporary view on the caller's bytes for the
 * length of one call.
 */
#include "engine/ntfs/NtfsFileRecord.h"

#include <cstring>
#include <new>

#include "engine/ntfs/NtfsAttributes.h"
#include "platform/ByteOrder.h"

namespace {

constexpr uint32_t kFileMagic = 0x454C4946;  // "FILE"
constexpr uint32_t kRcrdMagic = 0x44524352;  // "RCRD"
// Smallest buffer any header read accepts: RecordNumber reads bytes 44 to 47, the highest header
// field this file touches.
constexpr uint32_t kRecordHeaderBytes = 48;

// Where the update sequence lies: its offset and entry count, when they and
// the sectors they protect fit `size`.
bool FixupGeometry(const uint8_t* record, uint32_t size, uint32_t& offset, uint32_t& count)
{
    if (!record || size < kRecordHeaderBytes) return false;
    offset = ReadLE16(record + 4);
    count = ReadLE16(record + 6);
    // The array holds the sequence number plus one saved word per sector, two bytes each. Example:
    // a 1024-byte record with offset 48 and count 3 ends its array at byte 54, inside the buffer,
    // and protects 2 sectors, 1024 bytes, which also fit.
    if (uint64_t(offset) + 2ull * count > size) return false;
    // Only count - 1 sectors of 512 bytes are protected; a count of 0 or 1 names no sector and
    // passes.
    if (count > 1 && uint64_t(count - 1) * 512 > size) return false;
    return true;
}

// The attribute walk shared by FindNtfsAttribute and CountNtfsAttributes:
// calls `visit` with each attribute's offset until it answers false.
template <typename Visit>
void WalkAttributes(const uint8_t* record, uint32_t size, Visit visit)
{
    if (!record || size < kRecordHeaderBytes) return;
    // Attributes starting at or beyond 1016 are never visited, even in larger records; a smaller
    // buffer ends the walk at its own size.
    const uint64_t limit = size < kNtfsAttributeWalkLimit ? size : kNtfsAttributeWalkLimit;
    uint64_t offset = FirstAttributeOffset(record);
    while (offset < limit) {
        const uint64_t remaining = size - offset;
        // Fewer than 16 bytes cannot hold the type and length words read next, so the walk ends
        // quietly instead of failing.
        if (remaining < 16) return;
        const uint8_t* a = record + offset;
        if (ReadLE32(a) == kNtfsAttrEnd) return;
        const uint32_t length = ReadLE32(a + 4);
        // A length under 16 would keep the offset from moving past the header just read; one past
        // the buffer would give `visit` a partial attribute.
        if (length < 16 || length > remaining) return;
        if (!visit(a)) return;
        offset += length;
    }
}

// The name of the first $FILE_NAME equals `name`.
bool FirstNameIs(const NtfsRecordView& view, const char16_t* name)
{
    // Only the first $FILE_NAME is compared; a record with several names is judged by index 0
    // alone.
    const uint8_t* fn = view.FindAttribute(kNtfsAttrFileName, 0);
    if (!fn || !IsFileNameLongEnough(fn)) return false;
    const uint32_t n = FileNameLength(fn);
    uint32_t i = 0;
    // Each of the n stored characters must match, and `name` must not end early; the final test
    // then requires `name` to end exactly at n. Example: a stored "$MFTMirr" (n = 8) against
    // "$MFT" fails at i = 4, where name[4] is the terminator.
    for (; i < n; ++i)
        if (!name[i] || FileNameChar(fn, i) != uint16_t(name[i])) return false;
    return name[i] == 0;
}

bool HiddenAndSystem(const NtfsRecordView& view)
{
    const uint8_t* si = view.FindAttribute(kNtfsAttrStandardInformation, 0);
    // Both bits 0x02 and 0x04 must be set in the attribute flags; either one alone fails.
    return si && IsStdInfoLongEnough(si) && (StdInfoAttributes(si) & 0x06) == 0x06;
}

struct SystemFile {
    int32_t number;
    const char16_t* name;
};

const SystemFile kSystemFiles[16] = {
    {0, u"$MFT"},     {1, u"$MFTMirr"}, {2, u"$LogFile"}, {3, u"$Volume"},  {4, u"$AttrDef"}, {5, u"."},
    {6, u"$Bitmap"},  {7, u"$Boot"},    {8, u"$BadClus"}, {9, u"$Secure"},  {10, u"$UpCase"}, {11, u"$Extend"},
    {32, u"$Quota"},  {33, u"$ObjId"},  {34, u"$Reparse"}, {-2, u"$UsnJrnl"},
};

// Opens the view on the caller's bytes without copying, so the fixups are applied in place and
// undone when `view` is destroyed on return.
bool SystemFileNamedAt(uint8_t* record, uint32_t size, const char16_t* name)
{
    NtfsRecordView view;
    return view.Open(record, size, false) && IsNtfsSystemFileNamed(view, name);
}

}  // namespace

bool CheckNtfsFileRecordHeader(const uint8_t* record, uint32_t size)
{
    if (!record || size < kRecordHeaderBytes) return false;
    if (ReadLE32(record) != kFileMagic) return false;
    const uint32_t offset = ReadLE16(record + 4), count = ReadLE16(record + 6);
    // At most 16 entries, and the sectors they name, count - 1, may not exceed size / 512.
    // Example: size 1024 allows a count of up to 3.
    if (count > 16) return false;
    if (count > 0 && count - 1 > size / 512) return false;
    // The array must start between bytes 42 and 256; the next test makes it end inside the buffer.
    if (offset < 42 || offset > 256) return false;
    return uint64_t(offset) + 2ull * count <= size;
}

bool CheckNtfsFixups(const uint8_t* record, uint32_t size)
{
    uint32_t offset = 0, count = 0;
    if (!FixupGeometry(record, size, offset, count)) return false;
    // With no sectors named there is nothing to compare, so the record passes as stored.
    if (count < 2) return true;
    const uint16_t sequence = ReadLE16(record + offset);
    for (uint32_t i = 0; i + 1 < count; ++i)
        if (ReadLE16(record + i * 512 + 510) != sequence) return false;
    return true;
}

bool ApplyNtfsFixups(uint8_t* record, uint32_t size)
{
    if (!CheckNtfsFixups(record, size)) return false;
    uint32_t offset = 0, count = 0;
    // CheckNtfsFixups already accepted this geometry with the same arguments, so its result needs
    // no second test.
    FixupGeometry(record, size, offset, count);
    // Entry i + 1 of the array, at offset + 2 + 2i, is the word the sector held before the
    // sequence number overwrote its end.
    for (uint32_t i = 0; i + 1 < count; ++i) memcpy(record + i * 512 + 510, record + offset + 2 + 2 * i, 2);
    return true;
}

// Reverses ApplyNtfsFixups: each sector's current end word goes back into its array slot, and the
// sequence number is written over the sector end. Run it only after Apply succeeded, as the
// callers here do through `applied` and `fixed`.
void UndoNtfsFixups(uint8_t* record, uint32_t size)
{
    uint32_t offset = 0, count = 0;
    if (!FixupGeometry(record, size, offset, count)) return;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        memcpy(record + offset + 2 + 2 * i, record + i * 512 + 510, 2);
        memcpy(record + i * 512 + 510, record + offset, 2);
    }
}

bool CheckNtfsAttribute(const uint8_t* a, uint64_t remaining)
{
    if (!a || remaining < 16) return false;
    const uint32_t length = ReadLE32(a + 4);
    // A zero length passes here; ValidateNtfsAttributes takes it as the end of the chain.
    if (length > remaining) return false;
    if (length != 0 && length < 16) return false;  // shorter than its own header
    // With byte 8 zero, the value (at the offset in bytes 20-21, with the length in bytes 16-19)
    // must end inside the attribute. Example: length 72, value offset 24 and value length 48 end
    // at 72 and pass.
    if (a[8] == 0) {
        if (remaining < 24) return false;
        return uint64_t(ReadLE16(a + 20)) + ReadLE32(a + 16) <= length;
    }
    // Otherwise 64 bytes of buffer are needed for the header. The mapping pairs start at the
    // offset in bytes 32-33, which must lie inside the attribute, and for $DATA they are checked
    // over the rest of its length.
    if (remaining < 64) return false;
    const uint16_t pairs = ReadLE16(a + 32);
    if (pairs > length) return false;
    if (ReadLE32(a) == kNtfsAttrData) return CheckNtfsMappingPairs(a + pairs, length - pairs);
    return true;
}

namespace {

// A $FILE_NAME's name lies inside the attribute and holds none of the
// characters Windows refuses in names.
bool CheckFileNameAttribute(const uint8_t* a)
{
    if (!IsFileNameLongEnough(a)) return false;
    const uint32_t n = FileNameLength(a);
    for (uint32_t i = 0; i < n; ++i) {
        const uint16_t c = FileNameChar(a, i);
        // A zero character ends the scan early; characters after it are not checked.
        if (c == 0) break;
        switch (c) {
        case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
            return false;
        default:
            break;
        }
    }
    return true;
}

}  // namespace

// Walks the same chain and limit as WalkAttributes, but a malformed attribute fails the record
// instead of ending the walk. Reaching the end marker, a zero length or the 1016 limit counts as
// sound. Only 4 bytes are needed to see the end marker.
bool ValidateNtfsAttributes(const uint8_t* record, uint32_t size)
{
    if (!record || size < kRecordHeaderBytes) return false;
    const uint64_t limit = size < kNtfsAttributeWalkLimit ? size : kNtfsAttributeWalkLimit;
    uint64_t offset = FirstAttributeOffset(record);
    while (offset < limit) {
        const uint64_t remaining = size - offset;
        if (remaining < 4) return false;
        const uint8_t* a = record + offset;
        const uint32_t type = ReadLE32(a);
        if (type == kNtfsAttrEnd) return true;
        if (!CheckNtfsAttribute(a, remaining)) return false;
        if (type == kNtfsAttrFileName && !CheckFileNameAttribute(a)) return false;
        const uint32_t length = ReadLE32(a + 4);
        // A zero length would revisit the same offset forever, so it is taken as the chain's end.
        if (length == 0) return true;
        offset += length;
    }
    return true;
}

int IsValidNtfsFileRecord(uint8_t* record, uint32_t size)
{
    if (!CheckNtfsFileRecordHeader(record, size)) return 0;
    // Fixups are applied only when every sector end carries the sequence number; otherwise the
    // walk reads the bytes as stored.
    const bool applied = ApplyNtfsFixups(record, size);
    const bool sound = ValidateNtfsAttributes(record, size);
    // Undone only when applied, so a record whose fixups did not check is never rewritten.
    if (applied) UndoNtfsFixups(record, size);
    return sound ? 1 : 0;
}

bool IsInUse(const uint8_t* record) { return (ReadLE16(record + 22) & 1) != 0; }

bool IsDirectoryRecord(const uint8_t* record) { return (ReadLE16(record + 22) & 2) != 0; }

uint16_t FirstAttributeOffset(const uint8_t* record) { return ReadLE16(record + 20); }

uint32_t BytesInUse(const uint8_t* record) { return ReadLE32(record + 24); }

uint32_t BytesAllocated(const uint8_t* record) { return ReadLE32(record + 28); }

uint64_t LogSequenceNumber(const uint8_t* record) { return ReadLE64(record + 8); }

uint64_t GetBaseRecordReference(const uint8_t* record) { return ReadNtfsReference(record + 32); }

bool IsExtensionRecord(const uint8_t* record) { return ReadLE64(record + 32) != 0; }

// True only when the update-sequence array starts at byte 48 or later, leaving bytes 42 to 47
// outside it, and the word at 42 is zero.
bool HasRecordNumber(const uint8_t* record) { return ReadLE16(record + 4) >= 48 && ReadLE16(record + 42) == 0; }

uint32_t RecordNumber(const uint8_t* record) { return ReadLE32(record + 44); }

const uint8_t* FindNtfsAttribute(const uint8_t* record, uint32_t size, uint32_t type, uint32_t index)
{
    const uint8_t* found = nullptr;
    uint32_t seen = 0;
    // Counts only attributes of `type`; the lambda returns false to stop the walk on the index-th
    // match. Example: index 1 over two $FILE_NAME attributes returns the second.
    WalkAttributes(record, size, [&](const uint8_t* a) {
        if (ReadLE32(a) != type) return true;
        if (seen++ == index) {
            found = a;
            return false;
        }
        return true;
    });
    return found;
}

uint32_t CountNtfsAttributes(const uint8_t* record, uint32_t size, uint32_t type)
{
    uint32_t count = 0;
    WalkAttributes(record, size, [&](const uint8_t* a) {
        if (ReadLE32(a) == type) ++count;
        return true;
    });
    return count;
}

bool HasNtfsAttributeList(const uint8_t* record, uint32_t size)
{
    return FindNtfsAttribute(record, size, kNtfsAttrAttributeList, 0) != nullptr;
}

bool NtfsRecordView::Open(uint8_t* bytes, uint32_t length, bool copy)
{
    // Closes first, so reopening restores and frees whatever the view held before.
    Close();
    // Validation runs on the caller's bytes before any copy and leaves them as they came.
    if (!bytes || !IsValidNtfsFileRecord(bytes, length)) return false;
    uint8_t* target = bytes;
    if (copy) {
        target = new (std::nothrow) uint8_t[length];
        if (!target) return false;
        memcpy(target, bytes, length);
    }
    record = target;
    size = length;
    owned = copy;
    // `fixed` tells Close whether to undo the fixups; with copy false, the caller's buffer holds
    // the fixed bytes until then.
    fixed = ApplyNtfsFixups(record, size);
    return true;
}

void NtfsRecordView::Close()
{
    if (!record) return;
    // Fixups are undone before a copy is freed; on the caller's bytes, this restores the on-disk
    // form.
    if (fixed) UndoNtfsFixups(record, size);
    if (owned) delete[] record;
    record = nullptr;
    size = 0;
    owned = false;
    fixed = false;
}

const uint8_t* NtfsRecordView::FindAttribute(uint32_t type, uint32_t index) const
{
    return record ? FindNtfsAttribute(record, size, type, index) : nullptr;
}

uint32_t NtfsRecordView::CountAttributes(uint32_t type) const
{
    return record ? CountNtfsAttributes(record, size, type) : 0;
}

int32_t GetNtfsSystemFileNumber(const NtfsRecordView& view)
{
    if (!view.IsOpen() || view.IsExtensionRecord()) return -1;
    if (!view.FindAttribute(kNtfsAttrFileName, 0)) return -1;
    // The first table entry whose name equals the record's first $FILE_NAME gives the number;
    // names are compared exactly, so "$MFT" and "$MFTMirr" stay apart.
    for (const SystemFile& f : kSystemFiles)
        if (FirstNameIs(view, f.name)) return f.number;
    return -1;
}

bool IsNtfsMetadataFileRecord(const NtfsRecordView& view)
{
    return GetNtfsSystemFileNumber(view) != -1 && HiddenAndSystem(view);
}

bool IsNtfsMetadataFileRecordAt(uint8_t* record, uint32_t length)
{
    if (length < 512) return false;
    NtfsRecordView view;
    // The view opens on the caller's bytes without copying and restores them when it goes out of
    // scope on return.
    return view.Open(record, length, false) && IsNtfsMetadataFileRecord(view);
}

bool IsNtfsSystemFileNamed(const NtfsRecordView& view, const char16_t* name)
{
    return view.IsOpen() && name && HiddenAndSystem(view) && FirstNameIs(view, name);
}

bool IsNtfsSystemFileNamedAt(uint8_t* record, uint32_t size, const char16_t* name)
{
    return SystemFileNamedAt(record, size, name);
}

bool IsNtfsMftFileRecord(uint8_t* record, uint32_t size) { return SystemFileNamedAt(record, size, u"$MFT"); }
bool IsNtfsMftFileRecord(const NtfsRecordView& view) { return IsNtfsSystemFileNamed(view, u"$MFT"); }
bool IsNtfsMftMirrFileRecord(uint8_t* record, uint32_t size) { return SystemFileNamedAt(record, size, u"$MFTMirr"); }
bool IsNtfsMftMirrFileRecord(const NtfsRecordView& view) { return IsNtfsSystemFileNamed(view, u"$MFTMirr"); }
bool IsNtfsLogFileFileRecord(uint8_t* record, uint32_t size) { return SystemFileNamedAt(record, size, u"$LogFile"); }
bool IsNtfsLogFileFileRecord(const NtfsRecordView& view) { return IsNtfsSystemFileNamed(view, u"$LogFile"); }
bool IsNtfsVolumeFileRecord(uint8_t* record, uint32_t size) { return SystemFileNamedAt(record, size, u"$Volume"); }
bool IsNtfsAttrDefFileRecord(uint8_t* record, uint32_t size) { return SystemFileNamedAt(record, size, u"$AttrDef"); }
bool IsNtfsUpCaseFileRecord(uint8_t* record, uint32_t size) { return SystemFileNamedAt(record, size, u"$UpCase"); }
bool IsNtfsBitmapFileRecord(const NtfsRecordView& view) { return IsNtfsSystemFileNamed(view, u"$Bitmap"); }

bool HasNtfsIndexAllocation(const uint8_t* record, uint32_t size)
{
    // Reads the directory flag and walks the attributes straight from the buffer; a resident first
    // $INDEX_ALLOCATION answers false even when a later one is non-resident.
    if (!record || size < kRecordHeaderBytes || !IsDirectoryRecord(record)) return false;
    const uint8_t* a = FindNtfsAttribute(record, size, kNtfsAttrIndexAllocation, 0);
    return a && !IsResidentAttribute(a);
}

bool HasRcrdMagic(const uint8_t* page) { return page && ReadLE32(page) == kRcrdMagic; }

bool IsNtfsLogRecordPage(const uint8_t* page, uint32_t size)
{
    if (size < 4096 || !HasRcrdMagic(page)) return false;
    // Nine entries are the sequence number plus one word for each of the eight 512-byte sectors of
    // the 4096-byte page, with the array at byte 40.
    if (ReadLE16(page + 6) != 9 || ReadLE16(page + 4) != 40) return false;
    const uint16_t sequence = ReadLE16(page + 40);
    // Only the sequence number is checked; the page's fixups are not applied.
    for (uint32_t i = 0; i < 8; ++i)
        if (ReadLE16(page + i * 512 + 510) != sequence) return false;
    return true;
}
