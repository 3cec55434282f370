/*
 * Recognises ZIP archives by a local header at the start and measures them by stepping from record
 * to record. IsZipRecord screens a record by its signature. ZipRecordLength derives the record's
 * full length from the size fields of its fixed part.
 */
#include "engine/scan/analysers/FileZIPAnalyser.h"

#include <cstring>

#include "engine/model/SearchSettings.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

constexpr uint32_t kLocalHeader = 0x04034B50, kCentralHeader = 0x02014B50, kEndRecord = 0x06054B50;
constexpr uint64_t kLocalFixed = 30, kCentralFixed = 46, kEndFixed = 22;

// The record at `pos`: false where none can be read or none is there.
bool RecordAt(RawSectorWindow& window, uint64_t pos, uint64_t& length)
{
    uint64_t available = 0;
    const uint8_t* p = window.At(pos, 4, &available);
    return p && IsZipRecord(p, available) && ZipRecordLength(p, available, length);
}

}  // namespace

bool IsZipRecord(const uint8_t* p, uint64_t available)
{
    if (available < 4) return false;
    const uint32_t signature = ReadLE32(p);
    // Central and end records pass on their signature alone; a local header must also have its
    // fixed 30 bytes readable.
    if (signature == kCentralHeader || signature == kEndRecord) return true;
    if (signature != kLocalHeader || available < kLocalFixed) return false;
    return ReadLE16(p + 8) <= 10 && ReadLE16(p + 26) <= 1040;  // compression method, name length
}

bool ZipRecordLength(const uint8_t* p, uint64_t available, uint64_t& length)
{
    if (available < 4) return false;
    switch (ReadLE32(p)) {
    case kLocalHeader:
        if (available < kLocalFixed) return false;
        // Example: a name of 8 bytes, no extra field and 1000 compressed bytes give 30 + 8 + 0 +
        // 1000 = 1038.
        length = kLocalFixed + ReadLE16(p + 26) + ReadLE16(p + 28) + uint64_t(ReadLE32(p + 18));
        return true;
    case kCentralHeader:
        if (available < kCentralFixed) return false;
        // The fixed part plus the name, extra field and comment lengths.
        length = kCentralFixed + ReadLE16(p + 28) + ReadLE16(p + 30) + uint64_t(ReadLE16(p + 32));
        return true;
    case kEndRecord:
        if (available < kEndFixed) return false;
        length = kEndFixed + uint64_t(ReadLE16(p + 20));
        return true;
    default:
        return false;
    }
}

void FileZIPAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kZIP);
}

int FileZIPAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "PK\x03\x04", 4) != 0) return 0;
    record->SetFileType(typeId);
    return 1;
}

int FileZIPAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    // Records one after the other; the end record does not end the walk,
    // the first position without a record does. Every record is at least
    // 22 bytes long.
    const uint64_t maxSize = GetSearchSettings().maxFileSize;
    RawSectorWindow window(device, record->GetStartSector());
    uint64_t pos = 0;
    // The first record's length becomes the starting position; no record at offset 0 leaves the
    // archive without a size.
    if (!RecordAt(window, 0, pos)) return 0;
    uint64_t length = 0;
    while (pos <= maxSize && RecordAt(window, pos, length)) pos += length;
    // The maximal size is checked only before each step, so the last record may carry pos past it.
    record->SetSize(pos);
    return 1;
}
