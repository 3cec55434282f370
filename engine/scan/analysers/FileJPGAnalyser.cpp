#include "engine/scan/analysers/FileJPGAnalyser.h"

#include <algorithm>
#include <cstring>

#include "engine/model/SearchSettings.h"
#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr int32_t kJpgType = 32;

// The first j < n with p[j] = FF and p[j + 1] = D9 (p[n] must be readable),
// or n. The compressed data is scanned in wide steps: FF bytes are rare in it.
size_t FindEndOfImage(const uint8_t* p, size_t n)
{
    size_t j = 0;
#ifdef __SSE2__
    const __m128i ff = _mm_set1_epi8(static_cast<char>(0xFF));
    for (; j + 16 <= n; j += 16) {
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j)), ff)));
        while (mask) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (p[j + bit + 1] == 0xD9) return j + bit;
            mask &= mask - 1;
        }
    }
#else
    // Eight bytes at a time: a word without FF bytes is passed over whole.
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    for (; j + 8 <= n; j += 8) {
        uint64_t w;
        memcpy(&w, p + j, sizeof w);
        const uint64_t inv = ~w;
        if (((inv - kOnes) & ~inv & kHighs) == 0) continue;
        for (size_t k = j; k < j + 8; ++k)
            if (p[k] == 0xFF && p[k + 1] == 0xD9) return k;
    }
#endif
    for (; j < n; ++j)
        if (p[j] == 0xFF && p[j + 1] == 0xD9) return j;
    return n;
}

// Markers that never stand between the start of the image and the start
// of the scan: another start or end of image, restart markers, the
// temporary marker, and FF 00 (a stuffed FF of compressed data).
bool OutsideTheHeader(uint8_t marker)
{
    return marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9);
}

// The frames whose images the end-of-image search measures: baseline,
// extended sequential and progressive.
bool MeasuredFrame(uint8_t marker)
{
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
}

// Four bytes equal to an upper-case tag, letter case ignored.
bool TagIgnoringCase(const uint8_t* p, const char* upperTag)
{
    for (int i = 0; i < 4; ++i) {
        uint8_t c = p[i];
        if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
        if (c != static_cast<uint8_t>(upperTag[i])) return false;
    }
    return true;
}

}  // namespace

void FileJPGAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kJPG);
}

int FileJPGAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (p[0] != 0xFF || p[1] != 0xD8 || p[2] != 0xFF) return 0;
    if (p[3] != 0xE0 && p[3] != 0xE1 && p[3] != 0xDB) return 0;
    // APP0 and APP1 starts need their tag; a quantisation table needs none.
    if (p[3] != 0xDB && !TagIgnoringCase(p + 6, "JFIF") && !TagIgnoringCase(p + 6, "EXIF"))
        return 0;
    record->SetFileType(kJpgType);
    return 1;
}

int FileJPGAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    RawSectorWindow window(device, record->GetStartSector());
    const uint8_t* h = window.At(0, 10);
    if (!h) return 0;
    if (TagIgnoringCase(h + 6, "JFIF")) return SizeJfif(record, window);
    if (TagIgnoringCase(h + 6, "EXIF")) return SizeExif(record, window);
    return SizeBare(record, window);
}

int FileJPGAnalyser::SizeJfif(CRawFileInfo* record, RawSectorWindow& window)
{
    return SizeByMarkers(record, window, Walk::kJfif);
}

int FileJPGAnalyser::SizeExif(CRawFileInfo* record, RawSectorWindow& window)
{
    return SizeByMarkers(record, window, Walk::kExif);
}

int FileJPGAnalyser::SizeBare(CRawFileInfo* record, RawSectorWindow& window)
{
    return SizeByMarkers(record, window, Walk::kBare);
}

int FileJPGAnalyser::SizeByMarkers(CRawFileInfo* record, RawSectorWindow& window, Walk walk)
{
    // Neither the marker walk nor the end-of-image search trusts the data to
    // end: a file that would pass the maximal file size gets no size.
    const uint64_t maxSize = GetSearchSettings().maxFileSize;

    const uint8_t* h = window.At(0, 10);
    if (!h) return 0;
    if (walk == Walk::kJfif && memcmp(h + 6, "JFIF", 4) != 0) return 0;
    if (walk == Walk::kExif && !TagIgnoringCase(h + 6, "EXIF")) return 0;

    // Positions on the device, for what earlier walks of the pass learned.
    const uint64_t base = window.BaseSector() * kSectorSize;
    segmentTrail.Begin(window.Device(), window.BaseSector());
    endFree.Begin(window.Device(), window.BaseSector());

    // Segments up to the accepted start of scan. Each step reads the marker,
    // which FF must precede (FF fill bytes may stand before it), and, where
    // the segment has one, its 16-bit length.
    uint64_t pos = 2;
    bool frameSeen = false;
    uint32_t width = 0, height = 0;
    for (;;) {
        // Segments that an earlier walk went through lead where it went.
        pos = segmentTrail.Follow(base + pos) - base;
        if (pos > maxSize || maxSize - pos < 2) return 0;
        uint64_t available = 0;
        const uint8_t* m = window.At(pos, 2, &available);
        if (!m) return 0;
        if (m[0] != 0xFF) return 0;
        const uint8_t marker = m[1];
        if (marker == 0xFF) {  // a fill byte
            segmentTrail.Step(base + pos, base + pos + 1);
            ++pos;
            continue;
        }
        if (OutsideTheHeader(marker)) return 0;
        uint16_t length = 0;
        if (available >= 4)
            length = ReadBE16(m + 2);
        else if (!window.ReadBE16(pos + 2, length))
            return 0;
        if (MeasuredFrame(marker)) {
            const uint8_t* f = window.At(pos + 4, 6);
            if (!f) return 0;
            const uint8_t precision = f[0], components = f[5];
            height = ReadBE16(f + 1);
            width = ReadBE16(f + 3);
            if (walk != Walk::kJfif && precision != 8) return 0;
            if (walk == Walk::kBare && components != 3) return 0;
            frameSeen = true;
        } else if (marker == 0xDA) {  // start of scan
            if (!frameSeen) return 0;
            uint8_t components = 0;
            if (!window.ReadU8(pos + 4, components)) return 0;
            if (walk == Walk::kBare && components != 3) return 0;
            pos += 2 + uint64_t(length);
            break;
        } else {
            segmentTrail.Step(base + pos, base + pos + 2 + uint64_t(length));
        }
        pos += 2 + uint64_t(length);
    }

    // The end-of-image marker within width x height x 3 bytes of the first
    // byte of the compressed data.
    if (!window.At(pos)) return 0;
    const uint64_t limit = uint64_t(width) * height * 3;
    uint64_t i = 0, size = 0;
    for (;;) {
        // Bytes an earlier search found without the marker are not read again.
        const uint64_t skipTo = endFree.SkipFrom(base + pos + i) - base - pos;
        if (skipTo != i) {
            if (skipTo > limit) {  // no end marker within the limit
                size = pos + limit + 2;
                break;
            }
            i = skipTo;
        }
        const uint64_t at = pos + i;
        if (at > maxSize || maxSize - at < 2) return 0;
        uint64_t available = 0;
        const uint8_t* p = window.At(at, 1, &available);
        if (!p) {  // the data ends here: the file is taken to end two bytes on
            size = at + 2;
            break;
        }
        if (available == 1) {
            // The pair's second byte lies past this window's data.
            const bool ff = p[0] == 0xFF;
            const uint8_t* q = window.At(at + 1);
            if ((ff && q && *q == 0xD9) || i == limit) {
                size = at + 2;
                break;
            }
            ++i;
            continue;
        }
        // Pairs starting at i .. i + span - 1 lie in the buffer, up to the
        // limit and the maximal file size.
        const uint64_t span = std::min({available - 1, limit - i + 1, maxSize - at - 1});
        const size_t j = FindEndOfImage(p, static_cast<size_t>(span));
        endFree.Note(base + at, base + at + j);
        if (j < span) {
            size = at + j + 2;
            break;
        }
        i += span;
        if (i > limit) {  // no end marker within the limit
            size = pos + limit + 2;
            break;
        }
    }
    record->SetSize(size);
    return 1;
}
