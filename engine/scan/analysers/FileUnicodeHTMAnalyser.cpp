#include "engine/scan/analysers/FileUnicodeHTMAnalyser.h"

#include <cstring>

#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

constexpr uint64_t kHtmlLimit = 1048576;
constexpr uint64_t kLastTagStart = 498;  // byte offsets 2, 4, ... 498

// The UTF-16 characters at `p` are the ASCII text `s`, letters compared
// without regard to case.
bool WideTextIs(const uint8_t* p, const char* s)
{
    for (size_t i = 0; s[i]; ++i) {
        uint16_t c = ReadLE16(p + 2 * i);
        if (c >= 'a' && c <= 'z') c = static_cast<uint16_t>(c - 32);
        if (c != static_cast<uint8_t>(s[i])) return false;
    }
    return true;
}

}  // namespace

void FileUnicodeHTMAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kUnicodeHTM);
}

int FileUnicodeHTMAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "\xFF\xFE\x3C\x00", 4) != 0) return 0;
    record->SetFileType(typeId);
    return 1;
}

int FileUnicodeHTMAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    RawSectorWindow window(device, record->GetStartSector());
    const uint8_t* h = window.At(0, 512);
    if (!h) return 0;
    if (!WideTextIs(h + 2, "<HTML>") && ReadLE16(h + 4) != '!') return 0;
    bool tag = false;
    for (uint64_t at = 2; at <= kLastTagStart && !tag; at += 2) tag = WideTextIs(h + at, "<HTML>");
    if (!tag) return 0;

    // Characters up to the closing tag and the one after it, or up to a
    // character that no page holds.
    uint64_t pos = 14;
    bool ended = false;
    while (!ended && pos <= kHtmlLimit) {
        uint64_t available = 0;
        const uint8_t* c = window.At(pos, 2, &available);
        if (!c) return 0;
        // The characters that lie in the data read, one window call for all.
        uint64_t k = 0;
        for (; k + 2 <= available && pos + k <= kHtmlLimit; k += 2) {
            if (available - k >= 14 && WideTextIs(c + k, "</HTML>")) {
                k += 16;
                ended = true;
                break;
            }
            const uint16_t ch = ReadLE16(c + k);
            if (ch == 0xFFFF || ch == 0xFEFF || ch == 0) {
                ended = true;
                break;
            }
        }
        pos += k;
    }
    record->SetSize(pos);
    return 1;
}
