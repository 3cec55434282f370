#include "engine/scan/analysers/FilePDFAnalyser.h"

#include <cstring>

#include "engine/model/SearchSettings.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "engine/scan/WindowScan.h"

namespace {

constexpr int32_t kIllustration = 4;

bool IsText(uint8_t c) { return (c >= 0x20 && c <= 0x7E) || c == '\r' || c == '\n'; }

// The `n` bytes at `p` (with `available` readable) are `text`.
bool TextAt(const uint8_t* p, uint64_t available, const char* text, size_t n)
{
    return available >= n && memcmp(p, text, n) == 0;
}

}  // namespace

void FilePDFAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kPDF);
}

int FilePDFAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "%PDF-", 5) != 0) return 0;
    record->SetFileType(typeId);
    return 1;
}

int FilePDFAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    // Every marker the scan heeds starts with "%": the bytes between are
    // passed over a window span at a time.
    const uint64_t maxSize = GetSearchSettings().maxFileSize;
    RawSectorWindow window(device, record->GetStartSector());
    bool illustration = false;
    uint64_t pos = 4;
    const uint64_t limit = maxSize == ~uint64_t(0) ? maxSize : maxSize + 1;
    while (pos <= maxSize) {
        WindowSpan span;
        if (!SpanAt(window, pos, limit, span)) return 0;
        const void* hit = memchr(span.bytes, '%', static_cast<size_t>(span.count));
        if (!hit) {
            pos += span.count;
            continue;
        }
        const uint64_t k = static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - span.bytes);
        const uint8_t* s = span.bytes + k;
        const uint64_t available = span.available - k;
        pos += k;
        if (TextAt(s, available, "%!PS-Adobe", 10)) {
            illustration = true;
            record->SetFileType(kIllustration);
        }
        if (TextAt(s, available, "%%EOF", 5)) {
            pos += illustration ? 7 : 6;
            // Text after the marker: an update appended to the document.
            if (available >= 8 && IsText(s[5]) && IsText(s[6]) && IsText(s[7])) continue;
            break;
        }
        if (TextAt(s, available, "%PDF-", 5)) break;  // the next document
        pos += 1;
    }
    record->SetSize(pos);
    return 1;
}
