/*
 * Recognises 7z archives by their six-byte signature and sizes them from the 32-byte signature
 * header: the next-header offset and size, read little-endian at bytes 12 and 20, plus that
 * header.
 */
#include "engine/scan/analysers/File7zAnalyser.h"

#include <cstring>

#include "engine/model/SaturatingMath.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

constexpr uint64_t kSignatureHeader = 32;

}  // namespace

void File7zAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::k7z);
}

int File7zAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "7z\xBC\xAF\x27\x1C", 6) != 0) return 0;
    record->SetFileType(typeId);
    return 1;
}

int File7zAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    RawSectorWindow window(device, record->GetStartSector());
    const uint8_t* h = window.At(0, kSignatureHeader);
    if (!h) return 0;
    const uint64_t nextOffset = ReadLE64(h + 12), nextSize = ReadLE64(h + 20);
    // A nonzero byte 6 or an empty next header rejects the record without storing any size.
    if (h[6] != 0 || nextSize == 0) return 0;  // major version, next-header size
    // A sum that wraps is past the device's end, as a large one is.
    const uint64_t size = SaturatingAdd(SaturatingAdd(nextOffset, nextSize), kSignatureHeader);
    const uint64_t sectors = device->GetSectorCount();
    // The device's byte count saturates instead of wrapping when sectors times kSectorSize would
    // overflow.
    const uint64_t deviceBytes = sectors > ~uint64_t(0) / kSectorSize ? ~uint64_t(0) : sectors * kSectorSize;
    // For example, an offset of 1000 and a size of 200 give 1232 bytes, which is rejected on a
    // device of two 512-byte sectors and stored on a larger one.
    if (size > deviceBytes) {
        record->SetSize(0);
        return 0;
    }
    record->SetSize(size);
    return 1;
}
