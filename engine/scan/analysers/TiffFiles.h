// Camera-raw files built on the little-endian TIFF structure: CR2 (69), DNG
// (70), ARW (71) and SR2 (72). One object per selected id; the id decides the
// pattern it registers, its Check and whether its DetermineSize looks for the
// camera maker. A file's size is the largest end of any data that its image
// file directories point at, found by a walk over the directory tree.
#pragma once
#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/scan/RawByteReader.h"
#include "engine/scan/RawFileAnalyser.h"
#include "engine/scan/analysers/WalkMemo.h"

// The TIFF tags the walks look at, and the size of a directory entry.
enum TiffTag : uint16_t {
    kTiffTagBitsPerSample = 258,
    kTiffTagMake = 271,
    kTiffTagModel = 272,
    kTiffTagStripOffsets = 273,
    kTiffTagStripByteCounts = 279,
    kTiffTagTileOffsets = 324,
    kTiffTagTileByteCounts = 325,
    kTiffTagSubIfds = 330,
    kTiffTagJpegOffset = 513,
    kTiffTagJpegLength = 514,
    kTiffTagIfd33424 = 33424,
    kTiffTagExifIfd = 34665,
    kTiffTagImageOffset = 48320,
    kTiffTagImageByteCount = 48321,
    kTiffTagAlphaOffset = 48322,
    kTiffTagAlphaByteCount = 48323,
};
constexpr uint32_t kTiffEntryBytes = 12;

// Bytes per value of a TIFF field type (1 for types the walks do not know).
uint32_t TiffFieldTypeSize(uint16_t fieldType);

// The walk's failure value.
constexpr uint64_t kTiffWalkFailed = ~uint64_t(0);
// TiffFindTag's answer when the tag is not found.
constexpr uint64_t kTiffTagNotFound = ~uint64_t(0);

// What a walk takes from one image file directory: its entry count, the
// largest end of the values held outside the entries, the single values of
// the data tags (the last entry of each tag), the entries of the offset and
// count arrays, the directories it points at in entry order, and the next
// directory. All of it comes from the directory's own bytes, the offsets
// counted from the file's start whichever file that is.
struct TiffDirectory {
    struct Pointer {
        bool list;       // a LONG list of `count` directory offsets at `value`
        uint32_t value;  // else the directory offset itself
        uint32_t count;
    };
    uint32_t entries = 0;
    uint64_t valueEnd = 0;
    uint64_t so = 0, sb = 0, to = 0, tb = 0, jo = 0, jl = 0, io = 0, ib = 0, ao = 0, ab = 0;
    uint8_t stripOffsets[kTiffEntryBytes] = {}, stripCounts[kTiffEntryBytes] = {};
    uint8_t tileOffsets[kTiffEntryBytes] = {}, tileCounts[kTiffEntryBytes] = {};
    bool hasStripOffsets = false, hasStripCounts = false, hasTileOffsets = false, hasTileCounts = false;
    std::vector<Pointer> pointers;
    uint32_t next = 0;
};

// The directories the walks of one signature-search pass have read, by
// their position on the device. Where every sector starts a TIFF, the walks
// of the starts after one read the same directories again: they take them
// from here instead of reading and going through 8 KiB for each.
class TiffDirectoryMemo {
public:
    void Begin(IStorageDev* device, uint64_t startSector);
    const TiffDirectory* Find(uint64_t position) const;
    // Keeps the directory; what it answers (and Find) stays valid until the
    // next Begin.
    const TiffDirectory* Keep(uint64_t position, TiffDirectory directory);

private:
    // More are dropped before the next walk. A directory may hold 682
    // pointers: some tens of MiB at most, with what one walk adds.
    static constexpr size_t kMaxKept = 1 << 10;
    PassMark pass;
    std::unordered_map<uint64_t, TiffDirectory> kept;
};

// One file's walk: the reader, the directories already walked (a second
// visit adds nothing) and the reads it may still make. Directories that
// point at each other would otherwise need astronomically many reads.
struct TiffIfdWalk {
    static constexpr uint32_t kReadBudget = 4096;

    explicit TiffIfdWalk(RawByteReader& r, TiffDirectoryMemo* m = nullptr) : reader(r), memo(m) {}
    // False once the budget is spent: the walk then fails as a whole.
    bool TakeRead();

    RawByteReader& reader;
    TiffDirectoryMemo* memo;  // may be null
    std::set<uint64_t> visited;
    std::vector<uint8_t> buffer;  // for a directory's bytes while it is gone through
    uint32_t readsLeft = kReadBudget;
    bool exhausted = false;
};

// The offset from `b` of the value of the first entry with `tag` in the
// little-endian TIFF held by the `length` bytes at `b` (IFD0, then the Exif
// directory, then IFD1), or kTiffTagNotFound. The offset is read from the
// entry and may lie outside the buffer: the caller checks it.
uint64_t TiffFindTag(const uint8_t* b, int64_t length, uint16_t tag);

// The largest end of the data the directory at `offset` and the ones below
// and after it point at, or kTiffWalkFailed.
uint64_t TiffWalkIfd(TiffIfdWalk& walk, uint64_t offset, int depth, int chain);

// The largest offset + count of two parallel LONG lists (at most 2048
// pairs), given their 12-byte directory entries; kTiffWalkFailed when the
// lists do not match or cannot be read.
uint64_t TiffMaxOffsetPlusCount(TiffIfdWalk& walk, const uint8_t* offsetsEntry, const uint8_t* countsEntry);

// 0 when the first 8192 bytes cannot be read; otherwise the walk of the
// directories from IFD0 (kTiffWalkFailed when it fails or runs out of reads).
// `memo`, when given, keeps the directories read for the starts after it.
uint64_t TiffFileSize(RawByteReader& reader, TiffDirectoryMemo* memo = nullptr);

// The first occurrence of the NUL-terminated `text` in the `length` bytes at
// `b`, or null (also for an empty text or a length of 0 or less).
const uint8_t* FindText(const uint8_t* b, int64_t length, const char* text);

class TiffFiles : public IRawFileAnalyser {
public:
    explicit TiffFiles(int32_t typeId) : IRawFileAnalyser(typeId) {}

    void RegisterSignatures(std::vector<SignatureEntry>& list) override;
    int DetermineSize(CRawFileInfo* record, IStorageDev* device) override;
    int Check(const uint8_t* sector, CRawFileInfo* record, CRAWSearchController* controller) override;

private:
    TiffDirectoryMemo directories;
};
