/*
 * Recognises Magic Lantern video by "MLVI", a header size of at least 52 and a plausible file
 * number. DetermineSize then walks the blocks from offset 0, each block's 32-bit size leading to
 * the next.
 */
#include "engine/scan/analysers/FileAnalyser_mlv.h"

#include <cctype>
#include <cstring>

#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

bool IsTagCharacter(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void FileAnalyser_mlv::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kMLV);
}

int FileAnalyser_mlv::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "MLVI", 4) != 0 || ReadLE32(p + 4) < 52) return 0;
    // File number and file count of a split recording.
    const uint16_t number = ReadLE16(p + 24), count = ReadLE16(p + 26);
    // The file number must lie below the count, or both must be zero: number 2 of count 3 passes,
    // 3 of 3 does not.
    if (!(number < count || (number == 0 && count == 0))) return 0;
    record->SetFileType(typeId);
    return 1;
}

int FileAnalyser_mlv::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    // Blocks of at least 16 bytes each, up to the first that is not one.
    RawSectorWindow window(device, record->GetStartSector());
    uint64_t pos = 0;
    for (;;) {
        const uint8_t* b = window.At(pos, 8);
        if (!b) {
            record->SetSize(0);
            return 0;
        }
        const uint32_t size = ReadLE32(b + 4);
        if (size < 16 || !IsTagCharacter(b[0]) || !IsTagCharacter(b[1]) || !IsTagCharacter(b[2]) ||
            !IsTagCharacter(b[3])) {
            // The first block with a size below 16, or with a tag byte that is not a letter or
            // digit, marks the end. Its offset becomes the size.
            record->SetSize(pos);
            return 1;
        }
        pos += size;
    }
}
