/*
 * Recognises little-endian TIFF-based camera-raw files and measures them. Check accepts a sector
 * by its TIFF header and sets the record's type from bytes 8-10 (the CR2 object) or from a Make
 * tag found in the sector; DetermineSize refines the type from the Make string and sizes the file
 * with TiffFileSize. TiffFileSize reads the first 8192 bytes, then TiffWalkIfd walks IFD0, the
 * directories it points at and its next chain. ReadDirectory turns each directory into a
 * TiffDirectory, whose value, strip, tile and data ends give the largest end. Every read draws on
 * one TiffIfdWalk budget, and the analyser's TiffDirectoryMemo lets the walks of one pass share
 * directories by device position.
 */
#include "engine/scan/analysers/TiffFiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

// Type ids the records get; kCr2 to kSr2 is the camera-raw range that DetermineSize keeps, and any
// other type becomes kTif.
constexpr int32_t kCr2 = 69, kDng = 70, kArw = 71, kSr2 = 72, kTif = 59;
// Bytes read per directory: the 2-byte count, up to 682 entries of 12 bytes and the 4-byte next
// offset fit, as 2 + 682 * 12 + 4 = 8190.
constexpr uint64_t kIfdReadBytes = 8192;
// At most 32 offsets of a sub-directory list are walked, 128 bytes on the stack.
constexpr uint32_t kMaxSubIfds = 32;
// At most 2048 strip or tile pairs are read, 8 KiB per list; pairs past them are not looked at.
constexpr uint32_t kMaxListValues = 2048;
// kMaxDepth bounds nesting through directory pointers, and kMaxChain bounds the next links
// followed from one directory.
constexpr int kMaxDepth = 5;
constexpr int kMaxChain = 16;
// Only the first 2 KiB are searched for the Make tag.
constexpr size_t kMakerBytes = 2048;

bool IsDirectoryTag(uint16_t tag)
{
    // Entries with these tags point at further directories that the walk descends into.
    return tag == kTiffTagSubIfds || tag == kTiffTagIfd33424 || tag == kTiffTagExifIfd;
}

// The value held in an entry's value field, for a count of 1.
uint32_t SingleValue(const uint8_t* entry)
{
    // The value sits at the start of the 4-byte field, little-endian; types other than 1, 3 and 4
    // give 0. A SHORT with bytes 00 02 gives 512.
    switch (ReadLE16(entry + 2)) {
    case 1: return entry[8];
    case 3: return ReadLE16(entry + 8);
    case 4: return ReadLE32(entry + 8);
    default: return 0;
    }
}

// Reads `length` bytes at `offset` of the file into `out`; false when the
// budget is spent or the reader delivers less.
bool ReadInto(TiffIfdWalk& walk, std::vector<uint8_t>& out, uint64_t offset, uint64_t length)
{
    // The budget is taken before the offset check, so a rejected offset still costs a read; the
    // bound keeps the cast to int64_t non-negative.
    if (!walk.TakeRead() || offset > uint64_t(INT64_MAX)) return false;
    out.assign(length, 0);
    return walk.reader.Read(out.data(), static_cast<int64_t>(offset), length) >= length;
}

// Walks the entries of the directory at `at` (its count and first entry must
// lie in the buffer), each only while its 12 bytes do; answers the value
// offset of `tag`, and where the walk stopped. `exif` receives the value of
// an Exif-directory entry when given.
uint64_t FindInDirectory(const uint8_t* b, uint64_t length, uint64_t at, uint16_t tag, uint64_t& end,
                         uint64_t* exif)
{
    // The count comes from the directory, but the loop also stops at the first entry that would
    // run past the buffer.
    const uint32_t count = ReadLE16(b + at);
    uint64_t pos = at + 2;
    for (uint32_t i = 0; i < count && pos + kTiffEntryBytes <= length; ++i, pos += kTiffEntryBytes) {
        const uint16_t t = ReadLE16(b + pos);
        // The first matching entry wins; an Exif pointer is noted only from entries before it.
        if (t == tag) return ReadLE32(b + pos + 8);
        if (exif && t == kTiffTagExifIfd) *exif = ReadLE32(b + pos + 8);
    }
    // When the buffer cut the loop short, `end` is where it stopped, not the true end of the
    // entries.
    end = pos;
    return kTiffTagNotFound;
}

}  // namespace

uint32_t TiffFieldTypeSize(uint16_t fieldType)
{
    static constexpr uint8_t kSizes[19] = {1, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 1, 1, 8, 8, 8};
    return fieldType < sizeof kSizes ? kSizes[fieldType] : 1;
}

bool TiffIfdWalk::TakeRead()
{
    if (readsLeft == 0) {
        exhausted = true;
        return false;
    }
    --readsLeft;
    return true;
}

uint64_t TiffFindTag(const uint8_t* b, int64_t length, uint16_t tag)
{
    // Eight bytes hold the header, with the IFD0 offset at byte 4.
    if (!b || length <= 7) return kTiffTagNotFound;
    const uint64_t len = static_cast<uint64_t>(length);
    const uint64_t o = ReadLE32(b + 4);
    if (o + 14 > len) return kTiffTagNotFound;  // IFD0's count and first entry

    uint64_t exif = kTiffTagNotFound, end = 0, unused = 0;
    uint64_t v = FindInDirectory(b, len, o, tag, end, &exif);
    if (v != kTiffTagNotFound) return v;
    // Offset 0 is skipped, and the Exif directory must hold its count and first entry inside the
    // buffer, as IFD0 must.
    if (exif != kTiffTagNotFound && exif > 0 && exif + 14 <= len) {
        v = FindInDirectory(b, len, exif, tag, unused, nullptr);
        if (v != kTiffTagNotFound) return v;
    }
    // IFD1: its offset follows the entries walked in IFD0.
    if (end + 4 > len) return kTiffTagNotFound;
    // Read right after IFD0's entries: a count of 3 at offset 8 puts it at 8 + 2 + 36 = 46.
    const uint64_t next = ReadLE32(b + end);
    if (next == 0 || next + 14 > len) return kTiffTagNotFound;
    return FindInDirectory(b, len, next, tag, unused, nullptr);
}

uint64_t TiffMaxOffsetPlusCount(TiffIfdWalk& walk, const uint8_t* offsetsEntry, const uint8_t* countsEntry)
{
    const uint32_t count = ReadLE32(offsetsEntry + 4);
    // Both lists must have the same non-zero length and type 4, four bytes per value; otherwise
    // the directory fails the walk.
    if (count != ReadLE32(countsEntry + 4) || count == 0) return kTiffWalkFailed;
    if (ReadLE16(offsetsEntry + 2) != 4 || ReadLE16(countsEntry + 2) != 4) return kTiffWalkFailed;
    const uint32_t k = std::min(count, kMaxListValues);
    std::vector<uint8_t> offsets, counts;
    if (!ReadInto(walk, offsets, ReadLE32(offsetsEntry + 8), 4ull * k)) return kTiffWalkFailed;
    if (!ReadInto(walk, counts, ReadLE32(countsEntry + 8), 4ull * k)) return kTiffWalkFailed;
    uint64_t result = 0;
    // Sums are taken in 64 bits: offsets {100, 5000} with counts {200, 300} give max(300, 5300) =
    // 5300.
    for (uint32_t i = 0; i < k; ++i)
        result = std::max(result, uint64_t(ReadLE32(&offsets[4 * i])) + ReadLE32(&counts[4 * i]));
    return result;
}

namespace {

// Goes through the directory's entries once, as the walk takes them.
TiffDirectory ReadDirectory(const std::vector<uint8_t>& ifd)
{
    TiffDirectory d;
    // The count is capped so that the entries and the next offset stay inside the 8192-byte
    // buffer: a count of 1000 reads as 682.
    const uint32_t n = std::min<uint32_t>(ReadLE16(&ifd[0]), (kIfdReadBytes - 2) / kTiffEntryBytes);
    d.entries = n;
    if (n == 0) return d;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* e = &ifd[2 + i * kTiffEntryBytes];
        const uint32_t count = ReadLE32(e + 4);
        if (count == 0) continue;  // no value: nothing to take
        const uint16_t tag = ReadLE16(e);
        const uint32_t valueOffset = ReadLE32(e + 8);
        // Above 4 bytes the value lies outside the entry at valueOffset: 10 SHORTs at offset 1000
        // raise valueEnd to at least 1020.
        const uint64_t bytes = uint64_t(count) * TiffFieldTypeSize(ReadLE16(e + 2));
        if (bytes > 4) d.valueEnd = std::max(d.valueEnd, valueOffset + bytes);  // 64-bit: up to 2^35
        // Only values that fit the entry's own field are taken as single values; a count of 1 with
        // more than 4 bytes only raises valueEnd.
        if (count == 1 && bytes <= 4) {
            const uint32_t v = SingleValue(e);
            switch (tag) {
            case kTiffTagStripOffsets: d.so = v; break;
            case kTiffTagStripByteCounts: d.sb = v; break;
            case kTiffTagTileOffsets: d.to = v; break;
            case kTiffTagTileByteCounts: d.tb = v; break;
            case kTiffTagJpegOffset: d.jo = v; break;
            case kTiffTagJpegLength: d.jl = v; break;
            case kTiffTagImageOffset: d.io = v; break;
            case kTiffTagImageByteCount: d.ib = v; break;
            case kTiffTagAlphaOffset: d.ao = v; break;
            case kTiffTagAlphaByteCount: d.ab = v; break;
            default:
                if (IsDirectoryTag(tag)) d.pointers.push_back({false, v, 1});
                break;
            }
        } else if (count > 1) {
            switch (tag) {
            case kTiffTagStripOffsets: memcpy(d.stripOffsets, e, kTiffEntryBytes); d.hasStripOffsets = true; break;
            case kTiffTagStripByteCounts: memcpy(d.stripCounts, e, kTiffEntryBytes); d.hasStripCounts = true; break;
            case kTiffTagTileOffsets: memcpy(d.tileOffsets, e, kTiffEntryBytes); d.hasTileOffsets = true; break;
            case kTiffTagTileByteCounts: memcpy(d.tileCounts, e, kTiffEntryBytes); d.hasTileCounts = true; break;
            default:
                // A list of directory offsets is followed only when its type is 4.
                if (IsDirectoryTag(tag) && ReadLE16(e + 2) == 4) d.pointers.push_back({true, valueOffset, count});
                break;
            }
        }
    }
    // With n capped, the next offset lies right after the last entry counted, at byte 8186 at
    // most.
    d.next = ReadLE32(&ifd[2 + n * kTiffEntryBytes]);
    return d;
}

// The directory at `o` of the walk's file, from the memo when a walk of the
// pass has read it; null when the budget is spent or it cannot be read.
const TiffDirectory* WalkDirectory(TiffIfdWalk& walk, uint64_t o, TiffDirectory& own)
{
    // A memo hit also takes a read, so the budget runs out the same way with or without a memo.
    if (!walk.TakeRead() || o > uint64_t(INT64_MAX)) return nullptr;
    const uint64_t base = walk.reader.BaseSector();
    // Memoised only when base * kSectorSize + o cannot overflow 64 bits; the key is then the
    // absolute device position, which a walk from another start sector reaches too.
    const bool memoised = walk.memo && base <= (~uint64_t(0) - o) / kSectorSize - 1;
    const uint64_t position = memoised ? base * kSectorSize + o : 0;
    if (memoised)
        if (const TiffDirectory* d = walk.memo->Find(position)) return d;
    // The walk's buffer is reused for every directory; ReadDirectory copies out what it needs
    // before the next read.
    std::vector<uint8_t>& ifd = walk.buffer;
    ifd.resize(kIfdReadBytes);
    if (walk.reader.Read(ifd.data(), static_cast<int64_t>(o), kIfdReadBytes) < kIfdReadBytes) return nullptr;
    own = ReadDirectory(ifd);
    // After the move, the memo's copy is answered, not `own`.
    if (memoised) return walk.memo->Keep(position, std::move(own));
    return &own;
}

}  // namespace

// Called once per walk before any lookup; a new pass, or 1024 kept directories, empties the memo.
void TiffDirectoryMemo::Begin(IStorageDev* device, uint64_t startSector)
{
    // Emptied only between walks: a walk holds on to what it found here.
    if (pass.Begin(device, startSector) || kept.size() >= kMaxKept) kept.clear();
}

const TiffDirectory* TiffDirectoryMemo::Find(uint64_t position) const
{
    const auto it = kept.find(position);
    return it == kept.end() ? nullptr : &it->second;
}

const TiffDirectory* TiffDirectoryMemo::Keep(uint64_t position, TiffDirectory directory)
{
    // When the position is already kept, emplace keeps the existing directory and answers it;
    // unordered_map elements keep their address on rehash, so earlier answers stay valid.
    return &kept.emplace(position, std::move(directory)).first->second;
}

uint64_t TiffWalkIfd(TiffIfdWalk& walk, uint64_t o, int depth, int chain)
{
    // Offsets below 8 fall in the header. Depth grows by one per sub-directory and chain by one
    // per next link, so at most 5 levels and 17 directories per chain.
    if (depth >= kMaxDepth || chain > kMaxChain || o < 8) return kTiffWalkFailed;
    // A directory already walked in this file adds nothing new.
    if (!walk.visited.insert(o).second) return 0;
    TiffDirectory own;
    const TiffDirectory* d = WalkDirectory(walk, o, own);
    // An empty or unreadable directory fails the whole walk.
    if (!d || d->entries == 0) return kTiffWalkFailed;
    const TiffDirectory& dir = *d;

    // Starting from valueEnd counts the directory's own out-of-entry values toward the size.
    uint64_t result = dir.valueEnd;
    // A failed part answers false; any other answer raises result to at least itself, and a
    // revisited directory's 0 leaves it unchanged.
    auto take = [&result](uint64_t r) {
        if (r == kTiffWalkFailed) return false;
        result = std::max(result, r);
        return true;
    };
    for (const TiffDirectory::Pointer& p : dir.pointers) {
        if (!p.list) {
            // A single pointer is walked one level down with a fresh chain; its failure fails this
            // directory.
            if (!take(TiffWalkIfd(walk, p.value, depth + 1, 0))) return kTiffWalkFailed;
            continue;
        }
        const uint32_t k = std::min(p.count, kMaxSubIfds);
        uint8_t offsets[4 * kMaxSubIfds];
        // The list's offsets come from one read that takes from the budget like any other.
        if (!walk.TakeRead() || walk.reader.Read(offsets, p.value, 4ull * k) < 4ull * k) return kTiffWalkFailed;
        for (uint32_t j = 0; j < k; ++j)
            if (!take(TiffWalkIfd(walk, ReadLE32(&offsets[4 * j]), depth + 1, 0))) return kTiffWalkFailed;
    }

    // Each single-valued pair ends at offset + length, taken only for a non-zero length: strip
    // offset 1000 with count 5000 ends at 6000. An all-ones strip or tile offset is skipped.
    if (dir.ab != 0) result = std::max(result, dir.ao + dir.ab);
    if (dir.ib != 0) result = std::max(result, dir.io + dir.ib);
    if (dir.jl != 0) result = std::max(result, dir.jo + dir.jl);
    if (dir.sb != 0 && dir.so != 0xFFFFFFFFu) result = std::max(result, dir.so + dir.sb);
    if (dir.tb != 0 && dir.to != 0xFFFFFFFFu) result = std::max(result, dir.to + dir.tb);
    // Strip or tile arrays count only when both lists are present.
    if (dir.hasStripOffsets && dir.hasStripCounts &&
        !take(TiffMaxOffsetPlusCount(walk, dir.stripOffsets, dir.stripCounts)))
        return kTiffWalkFailed;
    if (dir.hasTileOffsets && dir.hasTileCounts && !take(TiffMaxOffsetPlusCount(walk, dir.tileOffsets, dir.tileCounts)))
        return kTiffWalkFailed;

    // The next directory of the chain; one that cannot be walked only ends
    // the chain.
    if (dir.next != 0) take(TiffWalkIfd(walk, dir.next, depth, chain + 1));
    return result;
}

uint64_t TiffFileSize(RawByteReader& reader, TiffDirectoryMemo* memo)
{
    // Begin comes first, so the memo knows whether this walk starts a new pass before any
    // directory is looked up.
    if (memo) memo->Begin(reader.Device(), reader.BaseSector());
    TiffIfdWalk walk(reader, memo);
    std::vector<uint8_t>& head = walk.buffer;
    head.resize(kIfdReadBytes);
    // Fewer than 8192 readable bytes answer 0, not kTiffWalkFailed.
    if (reader.Read(head.data(), 0, head.size()) < head.size()) return 0;
    const uint64_t size = TiffWalkIfd(walk, ReadLE32(&head[4]), 0, 0);
    // A spent budget fails the walk even when a size was found, because directories were left
    // unread.
    return walk.exhausted ? kTiffWalkFailed : size;
}

const uint8_t* FindText(const uint8_t* b, int64_t length, const char* text)
{
    if (!b || !text || length <= 0) return nullptr;
    const size_t n = strlen(text);
    if (n == 0 || uint64_t(length) < n) return nullptr;
    // `last` is the final position where all n bytes still fit: a length of 10 and a text of 4
    // give positions 0 to 6.
    const uint8_t* last = b + (length - int64_t(n));
    for (const uint8_t* p = b; p <= last; ++p) {
        // memchr jumps to the next candidate first byte; on a mismatch the loop steps one past it.
        p = static_cast<const uint8_t*>(memchr(p, text[0], size_t(last - p) + 1));
        if (!p) return nullptr;
        if (memcmp(p, text, n) == 0) return p;
    }
    return nullptr;
}

void TiffFiles::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kTiffFiles);
}

int TiffFiles::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (typeId == kCr2) {
        // The CR2 object needs this header; it sets the type only when bytes 8-10 match, but
        // answers 1 either way.
        if (memcmp(p, "II*\0\x10", 5) != 0) return 0;
        if (p[8] == 'C' && p[9] == 'R' && p[10] == 2) record->SetFileType(kCr2);
        return 1;
    }
    // Other objects need the header and an IFD0 offset of at least 8; the type is set only when
    // the sector's directories hold a Make tag.
    if (memcmp(p, "II*\0", 4) != 0 || ReadLE32(p + 4) < 8) return 0;
    if (TiffFindTag(p, kSectorSize, kTiffTagMake) != kTiffTagNotFound) record->SetFileType(typeId);
    return 1;
}

int TiffFiles::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    RawByteReader reader(device, record->GetStartSector());
    if (typeId != kCr2) {
        // The camera maker names the raw format.
        uint8_t head[kMakerBytes];
        if (reader.Read(head, 0, sizeof head) != sizeof head) return 0;
        const uint64_t m = TiffFindTag(head, sizeof head, kTiffTagMake);
        // The Make value must leave 30 bytes in the head for the comparisons below.
        if (m < sizeof head - 30) {
            const char* make = reinterpret_cast<const char*>(head + m);
            // The 5-byte compare includes the terminating NUL, so only a Make of exactly "SONY"
            // matches; "DSC-R1" at bytes 6-11 then gives SR2, else ARW. A Make of exactly "Canon"
            // gives type 70.
            if (memcmp(make, "SONY", 5) == 0)
                record->SetFileType(memcmp(make + 6, "DSC-R1", 6) == 0 ? kSr2 : kArw);
            else if (memcmp(make, "Canon", 6) == 0)
                record->SetFileType(kDng);
        } else if (FindText(head, sizeof head, "SONY")) {
            // Without a usable Make entry, "SONY" anywhere in the first 2 KiB gives ARW.
            record->SetFileType(kArw);
        }
        // A TIFF that no camera names is a plain TIFF, whatever type an
        // earlier rejecting check left in the record.
        const int32_t t = record->GetFileType();
        if (t < kCr2 || t > kSr2) record->SetFileType(kTif);
    }
    const uint64_t e = TiffFileSize(reader, &directories);
    // A failed walk leaves the record's size as it was, and the record is still accepted.
    if (e != kTiffWalkFailed) record->SetSize(e);
    return 1;
}
