#include "engine/scan/analysers/FileRTFAnalyser.h"

#include <cstring>

#include "engine/model/SearchSettings.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "engine/scan/WindowScan.h"

void FileRTFAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kRTF);
}

int FileRTFAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "{\\rtf", 5) != 0) return 0;
    record->SetFileType(typeId);
    return 1;
}

int FileRTFAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    // Braces are counted wherever they stand, escaped ones too. The document
    // ends after the brace that closes the first, before a zero byte or an
    // unreadable one, or past the maximal file size.
    const uint64_t maxSize = GetSearchSettings().maxFileSize;
    const uint64_t limit = maxSize == ~uint64_t(0) ? maxSize : maxSize + 1;
    RawSectorWindow window(device, record->GetStartSector());
    if (!window.At(0)) return 0;
    uint64_t depth = 1;
    uint64_t pos = 5;
    while (pos <= maxSize) {
        WindowSpan span;
        if (!SpanAt(window, pos, limit, span)) break;
        uint64_t k = 0;
        bool end = false;
        for (; k < span.count; ++k) {
            const uint8_t c = span.bytes[k];
            if (c == 0) {
                end = true;
                break;
            }
            if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                ++k;
                end = true;
                break;
            }
        }
        pos += k;
        if (end) break;
    }
    record->SetSize(pos);
    return 1;
}
