/*
 * Recognises drawings by one of six version strings and sizes them by version. AC1018 files are
 * sized by searching for the copy of the header sentinel that closes the file. Four older versions
 * are sized by the largest offset in the section-locator table. Both size readers take the window
 * DetermineSize opened, so all reads for one start go through one RawSectorWindow.
 */
#include "engine/scan/analysers/FileDWGAnalyser.h"

#include <cstring>

#include "engine/model/SearchSettings.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "engine/scan/WindowScan.h"
#include "platform/ByteOrder.h"

namespace {

const uint8_t kImageSentinel[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                    0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
const uint8_t kHeaderSentinel[16] = {0x68, 0x40, 0xF8, 0xF7, 0x92, 0x2A, 0xB5, 0xEF,
                                     0x18, 0xDD, 0x0B, 0xF1, 0xF1, 0xBB, 0xE9, 0xEB};
constexpr uint32_t kMaxSections = 100;
constexpr uint64_t kLocator = 9;  // number, offset, size
constexpr uint64_t kClosingLimit = 524288000;  // 500 MiB
constexpr uint64_t kClosingHeader = 108;

// A version is six characters followed by two zero bytes.
bool Version(const uint8_t* p, const char* name) { return memcmp(p, name, 6) == 0 && p[6] == 0 && p[7] == 0; }

}  // namespace

void FileDWGAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kDWG);
}

int FileDWGAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    for (const char* v : {"AC1018", "AC1015", "AC1014", "AC1013", "AC1009", "AC1012"}) {
        if (Version(p, v)) {
            record->SetFileType(typeId);
            return 1;
        }
    }
    return 0;
}

int FileDWGAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    // One window for the version and the walk: the windows of a start take
    // the data that earlier starts of the pass read.
    RawSectorWindow window(device, record->GetStartSector());
    uint8_t v[8];
    const uint8_t* p = window.At(0, 8);
    if (!p) return 0;
    memcpy(v, p, sizeof v);
    if (Version(v, "AC1018")) return SizeFromClosingHeader(record, window);
    for (const char* name : {"AC1015", "AC1014", "AC1013", "AC1012"})
        if (Version(v, name)) return SizeFromSectionTable(record, window);
    return 0;  // "AC1009" and others: no length to go by
}

int FileDWGAnalyser::SizeFromSectionTable(CRawFileInfo* record, RawSectorWindow& window)
{
    const uint8_t* h = window.At(0, 25);
    if (!h) return 0;
    // The image offset sits at byte 13 and the locator count at byte 21; the 9-byte locators start
    // at byte 25.
    const uint32_t imageOffset = ReadLE32(h + 13), count = ReadLE32(h + 21);
    // A zero offset, a zero count or more than 100 locators is taken as no file.
    if (imageOffset == 0 || count == 0 || count > kMaxSections) return 0;
    const uint8_t* image = window.At(imageOffset, 16);
    if (!image || memcmp(image, kImageSentinel, 16) != 0) return 0;
    // At most 900 bytes of locators: read with a copy, a sector at a time.
    uint32_t bestOffset = 0, bestSize = 0;
    bool any = false;
    // The locator with the largest offset gives the end: offsets 256 and 16384 with sizes 512 and
    // 128 give 16512.
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r = window.At(25 + i * kLocator, static_cast<int32_t>(kLocator));
        if (!r) return 0;
        const uint32_t offset = ReadLE32(r + 1), size = ReadLE32(r + 5);
        if (!any || offset > bestOffset) {
            bestOffset = offset;
            bestSize = size;
            any = true;
        }
    }
    if (bestOffset == 0 || bestSize == 0) return 0;
    record->SetSize(uint64_t(bestOffset) + bestSize);
    return 1;
}

int FileDWGAnalyser::SizeFromClosingHeader(CRawFileInfo* record, RawSectorWindow& window)
{
    // The search stops at the smaller of the settings' maximal file size and 500 MiB.
    const uint64_t maxSize = GetSearchSettings().maxFileSize;
    const uint8_t* s = window.At(128, 16);
    if (!s || memcmp(s, kHeaderSentinel, 16) != 0) return 0;
    // The copy of the sentinel that closes the file, looked for a window
    // span at a time up to 500 MiB or the maximal file size.
    const uint64_t limit = maxSize < kClosingLimit ? maxSize : kClosingLimit;
    // The search starts just after the opening sentinel, which occupies bytes 128-143.
    uint64_t pos = 144;
    while (pos < limit) {
        WindowSpan span;
        if (!SpanAt(window, pos, limit, span) || span.available < 16) {
            // Running out of data within the first 512 bytes is a miss; later, the size is where
            // the search stopped.
            if (pos <= 512) return 0;
            break;
        }
        // Candidates stop 15 bytes short of the data read, so the 16-byte compare stays within it.
        const uint64_t count = span.count < span.available - 15 ? span.count : span.available - 15;
        uint64_t k = 0;
        bool found = false;
        while (k < count) {
            // The sentinel's first byte is found in bulk; only then are all 16 bytes compared.
            const void* hit = memchr(span.bytes + k, kHeaderSentinel[0], static_cast<size_t>(count - k));
            if (!hit) {
                k = count;
                break;
            }
            k = static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - span.bytes);
            if (memcmp(span.bytes + k, kHeaderSentinel, 16) == 0) {
                found = true;
                break;
            }
            ++k;
        }
        pos += k;
        if (found) {
            // The closing header's 108 bytes start at the sentinel: a sentinel found at 20000
            // gives size 20108.
            pos += kClosingHeader;
            break;
        }
    }
    // Without a match before the limit, the size is the position the search reached.
    record->SetSize(pos);
    return 1;
}
