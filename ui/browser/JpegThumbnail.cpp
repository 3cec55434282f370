/*
 * Reads from the bytes of a JPEG file its frame size and, when an Exif block carries one, the
 * position and length of its embedded JPEG thumbnail. ReadJpegThumbnailFacts walks the markers
 * from the start of the image up to the start of the scan. It passes the first APP1 block that
 * yields a thumbnail to FindExifThumbnail, which follows the TIFF directories with TiffReader, and
 * takes the size from the first frame header. The thumbnail pointer refers into the caller's
 * buffer, which must outlive the facts.
 */
#include "ui/browser/JpegThumbnail.h"

#include <cstring>

namespace {

uint16_t Big16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// The byte order of a TIFF block: "II" little-endian, "MM" big-endian.
struct TiffReader {
    const uint8_t* base;
    size_t size;
    bool little;

    // Written as a subtraction so that a large offset plus length cannot overflow; U16 and U32 do
    // no checks of their own, so callers call Has first.
    bool Has(size_t offset, size_t length) const { return offset <= size && length <= size - offset; }
    uint16_t U16(size_t at) const
    {
        const uint8_t* p = base + at;
        return little ? static_cast<uint16_t>(p[0] | p[1] << 8) : Big16(p);
    }
    uint32_t U32(size_t at) const
    {
        const uint8_t* p = base + at;
        return little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                      : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    }
};

// The embedded JPEG of an Exif block ("Exif\0\0" and a TIFF block).
void FindExifThumbnail(const uint8_t* exif, size_t size, JpegThumbnailFacts& facts)
{
    if (size < 6 + 8 || memcmp(exif, "Exif\0\0", 6) != 0) return;
    TiffReader tiff{exif + 6, size - 6, false};
    if (memcmp(tiff.base, "II*\0", 4) == 0)
        tiff.little = true;
    else if (memcmp(tiff.base, "MM\0*", 4) != 0)
        return;
    // IFD0, then the next directory: IFD1, the thumbnail's.
    const uint32_t ifd0 = tiff.U32(4);
    if (!tiff.Has(ifd0, 2)) return;
    // IFD0 holds a two-byte count, 12 bytes for each entry, then the offset of the next directory:
    // an IFD0 at 8 with 3 entries puts it at 8+2+36 = 46.
    const size_t next = ifd0 + 2 + size_t(tiff.U16(ifd0)) * 12;
    if (!tiff.Has(next, 4)) return;
    const uint32_t ifd1 = tiff.U32(next);
    if (ifd1 == 0 || !tiff.Has(ifd1, 2)) return;
    const uint16_t entries = tiff.U16(ifd1);
    // All of IFD1's entries must lie inside the block before the loop reads any of them.
    if (!tiff.Has(ifd1 + 2, size_t(entries) * 12)) return;
    uint32_t offset = 0, length = 0;
    for (uint16_t i = 0; i < entries; ++i) {
        const size_t entry = ifd1 + 2 + size_t(i) * 12;
        const uint16_t tag = tiff.U16(entry);
        // These are the standard TIFF tags for the JPEG thumbnail's offset and length, read from
        // the entry's value field; a later duplicate overrides an earlier one.
        if (tag == 0x0201) offset = tiff.U32(entry + 8);
        if (tag == 0x0202) length = tiff.U32(entry + 8);
    }
    if (offset == 0 || length < 4 || !tiff.Has(offset, length)) return;
    const uint8_t* thumbnail = tiff.base + offset;
    // The thumbnail must itself start with the JPEG start-of-image marker.
    if (thumbnail[0] != 0xFF || thumbnail[1] != 0xD8) return;
    facts.thumbnail = thumbnail;
    facts.thumbnailSize = length;
}

bool IsFrameHeader(uint8_t marker)
{
    // SOF0-SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

bool ReadJpegThumbnailFacts(const uint8_t* data, size_t size, JpegThumbnailFacts& facts)
{
    facts = JpegThumbnailFacts();
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    size_t at = 2;
    // Four bytes are needed to read the marker and its length.
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return false;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            // A fill byte moves on by one, so the next 0xFF is read as the marker's prefix.
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // no length
            at += 2;
            continue;
        }
        // Size data never lies past the start of the scan, so the walk stops there.
        if (marker == 0xD9 || marker == 0xDA) break;  // end of image, start of scan
        const size_t length = Big16(data + at + 2);
        // The length counts its own two bytes and must fit in the data: a length of 16 at offset 2
        // moves the next marker to 20.
        if (length < 2 || length > size - at - 2) return false;
        const uint8_t* body = data + at + 4;
        const size_t bodySize = length - 2;
        if (marker == 0xE1 && !facts.thumbnail) FindExifThumbnail(body, bodySize, facts);
        if (IsFrameHeader(marker) && bodySize >= 5 && facts.width == 0) {
            // The frame header body starts with one precision byte, then the height and then the
            // width; only the first frame header is used.
            facts.height = Big16(body + 1);
            facts.width = Big16(body + 3);
        }
        at += 2 + length;
    }
    if (facts.width <= 0 || facts.height <= 0) {
        // Without a positive size the facts are reset, any thumbnail found included, and the call
        // fails.
        facts = JpegThumbnailFacts();
        return false;
    }
    return true;
}
