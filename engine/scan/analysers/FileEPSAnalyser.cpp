#include "engine/scan/analysers/FileEPSAnalyser.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

constexpr int32_t kEpsType = 24;

// Four bytes equal to `expected`, letters compared without regard to case.
bool SameIgnoringCase(const uint8_t* p, const uint8_t* expected)
{
    for (int i = 0; i < 4; ++i) {
        uint8_t a = p[i], b = expected[i];
        if (a >= 'a' && a <= 'z') a = static_cast<uint8_t>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

}  // namespace

void FileEPSAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kEPS);
}

int FileEPSAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    static const uint8_t kPostScriptNext[4] = {0xFF, 0xFF, 0x25, 0x21};  // no checksum, then "%!"
    static const uint8_t kNothingNext[4] = {0xFF, 0xFF, 0x00, 0x00};
    static const uint8_t kTiffNext[4] = {0xFF, 0xFF, 0x49, 0x49};        // a TIFF preview first
    if (memcmp(p, "\xC5\xD0\xD3\xC6", 4) != 0) return 0;
    uint64_t size;
    if (SameIgnoringCase(p + 28, kPostScriptNext) || SameIgnoringCase(p + 28, kNothingNext))
        // The metafile preview's offset and length plus the TIFF preview's.
        size = uint64_t(ReadLE32(p + 12)) + ReadLE32(p + 16) + uint64_t(ReadLE32(p + 20)) + ReadLE32(p + 24);
    else if (SameIgnoringCase(p + 28, kTiffNext))
        size = uint64_t(ReadLE32(p + 4)) + ReadLE32(p + 8);  // the PostScript's offset and length
    else
        return 0;
    record->SetFileType(kEpsType);
    record->SetSize(size);
    return 1;
}
