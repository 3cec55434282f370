/*
 * Recognises icon and cursor directories and sums their entries into a size, rejecting any
 * directory with implausible or oversized fields.
 */
#include "engine/scan/analysers/FileICOAnalyser.h"

#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

constexpr int32_t kIconType = 31, kCursorType = 17;
constexpr uint32_t kMaxImages = 16;
constexpr uint32_t kMaxImageField = 10485760;  // 10 MiB
constexpr uint64_t kMaxTotal = 1048576;        // 1 MiB
constexpr uint32_t kEntryBytes = 16;

}  // namespace

void FileICOAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kICO);
}

int FileICOAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    const uint16_t type = ReadLE16(p + 2), images = ReadLE16(p + 4);
    // Allowing at most 16 entries keeps every entry read within the first 262 bytes.
    if (ReadLE16(p) != 0 || (type != 1 && type != 2) || images < 1 || images > kMaxImages) return 0;
    uint64_t total = 6;
    for (uint32_t i = 0; i < images; ++i) {
        const uint8_t* e = p + 6 + kEntryBytes * i;
        // Width or height 0 means 256 pixels: such icons are not carved.
        if (e[0] == 0 || e[1] == 0 || e[3] != 0) return 0;
        const uint32_t imageBytes = ReadLE32(e + 8);
        if (ReadLE16(e + 6) > 256 || imageBytes > kMaxImageField || ReadLE32(e + 12) > kMaxImageField) return 0;
        // Each image adds its byte count plus 16; for one entry of 1000 bytes the total is 6 +
        // 1016 = 1022.
        total += uint64_t(imageBytes) + kEntryBytes;
    }
    record->SetFileType(type == 1 ? kIconType : kCursorType);
    // Totals past 1 MiB are refused, even though each field on its own may reach 10 MiB.
    if (total > kMaxTotal) return 0;
    record->SetSize(total);
    return 1;
}
