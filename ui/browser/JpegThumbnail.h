// What a thumbnail needs of a JPEG file without decoding it: the picture's
// size from its frame header, and the small JPEG that cameras keep in the
// Exif block (IFD1's JPEGInterchangeFormat), when there is one.
#pragma once
#include <cstddef>
#include <cstdint>

struct JpegThumbnailFacts {
    int width = 0, height = 0;               // the picture's own size
    const uint8_t* thumbnail = nullptr;      // the embedded JPEG, inside the buffer
    size_t thumbnailSize = 0;
};

// Walks the segments from the start-of-image marker up to the start of the
// scan, every length checked against `size`. False when the buffer is no
// JPEG or has no frame header before the scan; the embedded thumbnail is
// left null when the Exif block has none or points outside itself.
bool ReadJpegThumbnailFacts(const uint8_t* data, size_t size, JpegThumbnailFacts& facts);
