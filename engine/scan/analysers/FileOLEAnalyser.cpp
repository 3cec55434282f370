#include "engine/scan/analysers/FileOLEAnalyser.h"

#include <cstring>

#include "engine/model/SearchSettings.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

constexpr uint32_t kFreeSect = 0xFFFFFFFFu, kEndOfChain = 0xFFFFFFFEu;
constexpr int kHeaderDifat = 109;       // FAT sector numbers in the header, at 76
constexpr int kDifatPerSector = 127;    // and in each DIFAT sector, before its link
constexpr uint64_t kEntriesPerFatSector = 128;
constexpr uint64_t kUnnamedLimit = 10485760;  // 10 MiB: kept without a readable directory
constexpr size_t kNameField = 64;             // UTF-16 name of a directory entry
constexpr size_t kEntrySize = 128;

// Sector n of the compound file (the header is sector -1) read straight from
// the device; false when it lies past the device's end or cannot be read.
bool ReadFileSector(IStorageDev* device, uint64_t start, uint32_t n, uint8_t* out)
{
    const uint64_t sector = start + 1 + uint64_t(n);
    return sector < device->GetSectorCount() && device->Read(out, sector, 1);
}

// The name of a directory entry equals `name` (ASCII, control characters
// allowed), up to its terminator, within the entry's name field; with
// `prefixOnly` only the first characters are compared.
bool NameIs(const uint8_t* entry, const char* name, bool prefixOnly = false)
{
    const size_t n = strlen(name);
    if (n > kNameField / 2) return false;
    for (size_t i = 0; i < n; ++i)
        if (ReadLE16(entry + 2 * i) != static_cast<uint8_t>(name[i])) return false;
    if (prefixOnly || n == kNameField / 2) return true;
    return ReadLE16(entry + 2 * n) == 0;
}

int32_t TypeFromDirectory(const uint8_t* directory, uint64_t& size)
{
    const uint8_t* e[4];
    for (int i = 0; i < 4; ++i) e[i] = directory + i * kEntrySize;
    int32_t type = 38;
    for (int i = 0; i < 4; ++i)
        if (NameIs(e[i], "WordDocument")) type = 20;
    if (NameIs(e[1], "Workbook") || NameIs(e[1], "Book") || NameIs(e[2], "Workbook") || NameIs(e[2], "Book"))
        type = 66;
    if (NameIs(e[1], "PowerPoint Document") || NameIs(e[2], "PowerPoint Document") ||
        NameIs(e[3], "PowerPoint Document"))
        type = 47;
    if (NameIs(e[1], "Pictures", true)) type = 47;
    if (NameIs(e[1], "PP40")) type = 47;
    if (NameIs(e[1], "Scene")) type = 34;
    if (NameIs(e[1], "VisioDocument")) {
        type = 61;
        size += 1024;
    }
    if (NameIs(e[1], "PerfectOffice_MAIN") && NameIs(e[2], "PerfectOffice_OBJECTS")) {
        type = 63;
        static const uint8_t kZeroClsid[16] = {};
        if (NameIs(e[3], "\x05SummaryInformation"))
            type = 56;
        else if (memcmp(e[0] + 80, kZeroClsid, 16) == 0)
            type = 64;
    }
    if (NameIs(e[1], "Objects") && NameIs(e[2], "Quill") && NameIs(e[3], "Escher")) type = 48;
    if (NameIs(e[1], "NativeContent_MAIN")) type = 52;
    if (NameIs(e[1], "\x01" "CompObj") && NameIs(e[2], "   19") && NameIs(e[3], "   29")) type = 42;
    if (NameIs(e[1], "PropData") && NameIs(e[2], "Forms") && NameIs(e[3], "Reports")) type = 2;
    return type;
}

}  // namespace

void FileOLEAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kOLE);
}

int FileOLEAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0) return 0;
    record->SetFileType(typeId);
    return 1;
}

int FileOLEAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    const uint64_t start = record->GetStartSector();
    uint8_t header[kSectorSize];
    {
        RawSectorWindow window(device, start);
        const uint8_t* h = window.At(0, kSectorSize);
        if (!h) return 0;
        memcpy(header, h, sizeof header);
    }

    // The FAT sectors: those the header lists, then those of the DIFAT chain.
    uint64_t count = 0;
    uint32_t last = kFreeSect;
    for (int i = 0; i < kHeaderDifat; ++i) {
        const uint32_t entry = ReadLE32(header + 76 + 4 * i);
        if (entry != kFreeSect) {
            last = entry;
            ++count;
        }
    }
    // The chain's sector numbers only grow, and it ends where the device
    // does. A file of the maximal size needs only so many DIFAT sectors:
    // a longer chain is not followed further.
    const uint64_t maxSize = GetSearchSettings().maxFileSize;
    const uint64_t bytesPerDifat = uint64_t(kDifatPerSector) * kEntriesPerFatSector * kSectorSize;
    const uint64_t maxDifat = maxSize / bytesPerDifat + 2;
    uint8_t sector[kSectorSize];
    uint32_t next = ReadLE32(header + 68);
    for (uint64_t read = 0; next != kEndOfChain && read < maxDifat; ++read) {
        if (start + 1 + uint64_t(next) >= device->GetSectorCount()) break;
        if (!ReadFileSector(device, start, next, sector)) return 0;
        for (int i = 0; i < kDifatPerSector; ++i) {
            const uint32_t entry = ReadLE32(sector + 4 * i);
            if (entry != kFreeSect) {
                last = entry;
                ++count;
            }
        }
        const uint32_t link = ReadLE32(sector + 4 * kDifatPerSector);
        if (link <= next || link == kFreeSect) break;
        next = link;
    }
    // A file whose header lists no FAT sector has no length to go by.
    if (count == 0) return 0;

    // Entries used in the last FAT sector.
    uint64_t used = 0;
    if (last != kFreeSect) {
        if (!ReadFileSector(device, start, last, sector)) return 0;
        for (int i = int(kEntriesPerFatSector) - 1; i >= 0; --i) {
            if (ReadLE32(sector + 4 * i) != kFreeSect) {
                used = uint64_t(i) + 1;
                break;
            }
        }
    }
    // The header and the sectors the FAT describes, in 64 bits.
    uint64_t size = ((count - 1) * kEntriesPerFatSector + used) * kSectorSize + kSectorSize;

    if (!ReadFileSector(device, start, ReadLE32(header + 48), sector)) {
        if (size > kUnnamedLimit) return 0;
        record->SetFileType(38);
        record->SetSize(size);
        return 1;
    }
    record->SetFileType(TypeFromDirectory(sector, size));
    record->SetSize(size);
    return 1;
}
