#include "engine/scan/analysers/EndMarkerFinder.h"

#include "engine/model/SearchSettings.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/WindowScan.h"

int EndMarkerFinder::FindEndMarker(CRawFileInfo* record, IStorageDev* device, const EndMarkerSpec& spec)
{
    if (spec.length <= 0 || spec.length > 64) return 0;
    const uint64_t limit = spec.limit ? spec.limit : GetSearchSettings().maxFileSize;
    const uint64_t n = static_cast<uint64_t>(spec.length);
    const char* marker = reinterpret_cast<const char*>(spec.marker);
    uint8_t first = spec.marker[0], other = first;
    if (first >= 'a' && first <= 'z') other = static_cast<uint8_t>(first - 32);
    if (first >= 'A' && first <= 'Z') other = static_cast<uint8_t>(first + 32);

    RawSectorWindow window(device, record->GetStartSector());
    const uint64_t base = record->GetStartSector() * kSectorSize;
    searched.Begin(device, record->GetStartSector());
    uint64_t pos = 0;
    for (;;) {
        // Bytes that an earlier search of the pass found without the marker.
        pos = searched.SkipFrom(base + pos) - base;
        if (pos >= limit) break;
        // Positions from which the whole marker can be read; past them the
        // bytes run out and the search fails.
        WindowSpan span;
        if (!SpanAt(window, pos, limit, span) || span.available < n) return 0;
        const uint64_t count = span.count < span.available - n + 1 ? span.count : span.available - n + 1;
        uint64_t k = 0;
        while (k < count) {
            k += FindEither(span.bytes + k, static_cast<size_t>(count - k), first, other);
            if (k == count) break;
            if (EqualIgnoringCase(span.bytes + k, marker, static_cast<size_t>(n))) {
                searched.Note(base + pos, base + pos + k);
                record->SetSize(pos + k + n);
                return 1;
            }
            ++k;
        }
        if (pos + count >= limit && count < span.available - n + 1) {
            // The limit ends the search inside data already read: the rest
            // of it is searched for the searches of later starts, whose
            // limits lie further on.
            const uint64_t ahead = span.available - n + 1;
            uint64_t j = count;
            while (j < ahead) {
                j += FindEither(span.bytes + j, static_cast<size_t>(ahead - j), first, other);
                if (j == ahead || EqualIgnoringCase(span.bytes + j, marker, static_cast<size_t>(n))) break;
                ++j;
            }
            searched.Note(base + pos, base + pos + j);
        } else {
            searched.Note(base + pos, base + pos + count);
        }
        pos += count;
    }
    record->SetSize(limit);
    return 1;
}
