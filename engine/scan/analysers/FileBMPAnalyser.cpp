/*
 * Recognises bitmaps by "BM" and zero reserved words. Check sizes them from the 32-bit size field
 * in the file header.
 */
#include "engine/scan/analysers/FileBMPAnalyser.h"

#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {
constexpr int32_t kBmpType = 8;
}

void FileBMPAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kBMP);
}

int FileBMPAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (ReadLE16(p) != 0x4D42 || ReadLE16(p + 6) != 0 || ReadLE16(p + 8) != 0) return 0;
    record->SetFileType(kBmpType);
    const uint32_t infoHeader = ReadLE32(p + 14);
    if (infoHeader == 40 || infoHeader == 124) {
        record->SetSize(ReadLE32(p + 2));
        return 1;
    }
    // Other information headers (12, 64, 108, ...) are not carved.
    record->SetSize(0);
    // Here the type stays set but the size is 0, and Check reports a miss.
    return 0;
}
