#include "engine/scan/analysers/FileASFAnalyser.h"

#include <cstring>

#include "engine/model/SaturatingMath.h"
#include "engine/model/SearchSettings.h"
#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

const uint8_t kObjectIds[3][16] = {
    // header object
    {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C},
    // data object
    {0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C},
    // simple index object
    {0x90, 0x08, 0x00, 0x33, 0xB1, 0xE5, 0xCF, 0x11, 0x89, 0xF4, 0x00, 0xA0, 0xC9, 0x03, 0x49, 0xCB},
};
constexpr uint64_t kObjectHeader = 24;  // identifier and 64-bit size
constexpr uint64_t k4GiB = 4294967296ull;

}  // namespace

void FileASFAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kASF);
}

int FileASFAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, kObjectIds[0], 16) != 0) return 0;
    record->SetFileType(typeId);
    record->SetSize(0);
    return 1;
}

int FileASFAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    const uint64_t start = record->GetStartSector();
    const uint64_t total = device->GetSectorCount();
    uint8_t buffer[2 * kSectorSize];
    uint64_t pos = 0;
    for (int k = 0; k < 3; ++k) {
        // The sector holding the object header, and the next one when the
        // header runs into it; none of them past the device's end.
        const uint64_t sector = pos / kSectorSize, within = pos % kSectorSize;
        const uint64_t count = within + kObjectHeader > kSectorSize ? 2 : 1;
        if (start >= total || sector > total - start || count > total - start - sector) return 0;
        if (!device->Read(buffer, start + sector, count)) return 0;
        const uint8_t* object = buffer + within;
        if (memcmp(object, kObjectIds[k], 16) != 0) {
            if (k == 2) break;  // no index: the file ends with its data
            return 0;
        }
        // A size that wraps the position is past every limit.
        pos = SaturatingAdd(pos, ReadLE64(object + 16));
        const uint64_t maxSize = GetSearchSettings().maxFileSize;
        if (pos > maxSize) {
            if (pos > k4GiB) pos = maxSize;
            break;
        }
    }
    record->SetSize(pos);
    return 1;
}
