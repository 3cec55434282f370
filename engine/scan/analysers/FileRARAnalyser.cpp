/*
 * Recognises RAR archives by their 7-byte marker and measures them by walking the blocks that
 * follow it. IsRarBlock screens a block by its kind byte and a few plausibility fields.
 * RarBlockLength adds the header size to the size of the data that kind carries. DetermineSize
 * chains the two through the sector window, block after block, until one fails, then takes in the
 * end block if it stands there.
 */
#include "engine/scan/analysers/FileRARAnalyser.h"

#include <cstring>

#include "engine/model/SearchSettings.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

constexpr uint64_t kMarker = 7;  // "Rar!" 1A 07 00
const uint8_t kEndBlock[7] = {0xC4, 0x3D, 0x7B, 0x00, 0x40, 0x07, 0x00};
constexpr uint64_t kFileHeaderFields = 16;  // up to the host system

bool BlockAt(RawSectorWindow& window, uint64_t pos, uint64_t& length)
{
    uint64_t available = 0;
    // Only one byte is asked for; `available` reports how many are readable at p, and the checks
    // below stay within that count.
    const uint8_t* p = window.At(pos, 1, &available);
    return p && RarBlockLength(p, available, length);
}

}  // namespace

bool IsRarBlock(const uint8_t* p, uint64_t available)
{
    if (available < 7) return false;
    switch (p[2]) {
    case 0x73: case 0x75: case 0x76: case 0x78: case 0x7A: case 0x7B:
        return true;
    case 0x74:  // file header: packed size not above unpacked size, a known host
        return available >= kFileHeaderFields && ReadLE32(p + 7) <= ReadLE32(p + 11) && p[15] <= 4;
    case 0x77:
        return available > 13 && p[13] == 0;
    default:  // the marker (72), 79 and unknown kinds
        return false;
    }
}

bool RarBlockLength(const uint8_t* p, uint64_t available, uint64_t& length)
{
    if (!IsRarBlock(p, available)) return false;
    const uint64_t header = ReadLE16(p + 5);
    if (header < 7) return false;
    // Added sizes follow the 7-byte block start; read only when it was read.
    const uint64_t added = available >= 11 ? ReadLE32(p + 7) : 0;
    switch (p[2]) {
    case 0x73:
        if (header < 10) return false;
        length = header;
        return true;
    case 0x74:
    case 0x77:
        if (available < 11) return false;
        // Example: a header size of 40 with an added size of 1000 gives a length of 1040.
        length = header + added;
        return true;
    case 0x75:
        if (available < 9) return false;
        length = header + ReadLE16(p + 7);
        return true;
    case 0x76:
        length = header;
        return true;
    default:  // 78, 7A, 7B
        if (header < 10 || available < 11) return false;
        length = header + added;
        return true;
    }
}

void FileRARAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kRAR);
}

int FileRARAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "Rar!\x1A\x07\x00", kMarker) != 0) return 0;
    record->SetFileType(typeId);
    return 1;
}

int FileRARAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    // Every block is at least 7 bytes long.
    const uint64_t maxSize = GetSearchSettings().maxFileSize;
    RawSectorWindow window(device, record->GetStartSector());
    uint64_t length = 0;
    // The block right after the marker must be readable and valid, or the record gets no size at
    // all.
    if (!window.At(0) || !BlockAt(window, kMarker, length)) return 0;
    uint64_t pos = kMarker + length;
    if (!window.At(pos)) return 0;
    while (BlockAt(window, pos, length)) {
        pos += length;
        if (pos > maxSize) break;
        // An unreadable position after a valid block drops the record rather than sizing it short.
        if (!window.At(pos)) return 0;
    }
    // The walk stops at the first block it does not step over; when that block matches the end
    // block, its 7 bytes are counted.
    const uint8_t* end = window.At(pos, sizeof kEndBlock);
    if (end && memcmp(end, kEndBlock, sizeof kEndBlock) == 0) pos += sizeof kEndBlock;
    record->SetSize(pos);
    return 1;
}
