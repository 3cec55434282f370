#include "engine/scan/analysers/FileGIFAnalyser.h"

#include <cstring>

#include "engine/model/SearchSettings.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"

namespace {

constexpr int32_t kGifType = 27;
constexpr uint8_t kImageSeparator = 0x2C;  // ','
constexpr uint8_t kExtension = 0x21;       // '!'
constexpr uint64_t kSeparatorSearch = 513;  // the position and the 512 bytes after it

// Size of a colour table announced by flag bit 7 and the low three bits.
uint64_t ColourTableBytes(uint8_t flags)
{
    return (flags & 0x80) ? 3ull << ((flags & 7) + 1) : 0;
}

}  // namespace

void FileGIFAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kGIF);
}

int FileGIFAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "GIF87a", 6) != 0 && memcmp(p, "GIF89a", 6) != 0) return 0;
    record->SetFileType(kGifType);
    return 1;
}

int FileGIFAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    // Sub-block chains have no bound of their own (erased flash, all FF,
    // reads as one endless chain): a file that would pass the maximal file
    // size gets no size.
    const uint64_t maxSize = GetSearchSettings().maxFileSize;
    RawSectorWindow window(device, record->GetStartSector());
    const uint64_t base = record->GetStartSector() * kSectorSize;
    subBlockTrail.Begin(device, record->GetStartSector());
    // A sub-block's length byte at `at` leads to the next one; where an
    // earlier walk went on from there, this one goes on too.
    auto follow = [&](uint64_t at) { return subBlockTrail.Follow(base + at) - base; };
    auto step = [&](uint64_t at, uint64_t next) { subBlockTrail.Step(base + at, base + next); };

    uint8_t flags = 0;
    if (!window.At(0, 13) || !window.ReadU8(10, flags)) return 0;
    uint64_t pos = 13 + ColourTableBytes(flags);
    uint8_t b = 0;
    if (!window.ReadU8(pos, b)) return 0;

    while (b == kImageSeparator || b == kExtension) {
        // Images without data and separator skips move on too: the bound
        // holds for every step of the walk.
        if (pos > maxSize) return 0;
        // Extensions: label, then data sub-blocks up to a zero length.
        while (b == kExtension) {
            if (pos > maxSize) return 0;
            pos += 2;
            uint8_t n = 0;
            for (;;) {
                pos = follow(pos);
                if (pos > maxSize) return 0;
                if (!window.ReadU8(pos, n)) return 0;
                if (n == 0) break;
                step(pos, pos + uint64_t(n) + 1);
                pos += uint64_t(n) + 1;
            }
            pos += 1;
            if (!window.ReadU8(pos, b)) return 0;
        }

        // The image separator, within 513 bytes.
        bool found = false;
        for (uint64_t k = 0; k < kSeparatorSearch; ++k) {
            if (!window.ReadU8(pos + k, b)) return 0;
            if (b == kImageSeparator) {
                pos += k;
                found = true;
                break;
            }
        }
        if (!found) return 0;

        // Image descriptor: position, width, height, local flags.
        const uint8_t* d = window.At(pos, 10);
        if (!d) return 0;
        const uint8_t localFlags = d[9];
        pos += 10 + ColourTableBytes(localFlags);

        // LZW minimum code size, then the data sub-blocks. An unreadable
        // sub-block ends the image data.
        pos += 1;
        uint8_t n = 0;
        if (!window.ReadU8(pos, n)) return 0;
        while (n != 0) {
            step(pos, pos + uint64_t(n) + 1);
            pos = follow(pos + uint64_t(n) + 1);
            if (pos > maxSize) return 0;
            if (!window.ReadU8(pos, n)) break;
        }
        pos += 1;
        if (!window.ReadU8(pos, b)) return 0;
    }
    // Normally the trailer (3B): the file ends after it.
    if (pos > maxSize || maxSize - pos < 1) return 0;
    record->SetSize(pos + 1);
    return 1;
}
