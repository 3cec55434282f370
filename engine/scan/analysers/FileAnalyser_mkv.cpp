#include "engine/scan/analysers/FileAnalyser_mkv.h"

#include <cstring>

#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"

namespace {

constexpr int32_t kMatroska = 77, kWebM = 78, kOtherEbml = 79;
constexpr uint64_t kHead = 512;  // the EBML header and the segment's start lie in it

// An EBML variable-size integer from at most `limit` bytes at `p`: its
// length in `length` and its value without the marker bit.
bool ReadVint(const uint8_t* p, uint64_t limit, unsigned& length, uint64_t& value)
{
    if (limit == 0 || p[0] == 0) return false;
    unsigned k = 1;
    while (!(p[0] & (0x80 >> (k - 1)))) ++k;
    if (k > limit) return false;
    value = p[0] & (0xFFu >> k);
    for (unsigned i = 1; i < k; ++i) value = value << 8 | p[i];
    length = k;
    return true;
}

}  // namespace

void FileAnalyser_mkv::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kMKV);
}

int FileAnalyser_mkv::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "\x1A\x45\xDF\xA3", 4) != 0) return 0;
    record->SetFileType(typeId);
    return 1;
}

int FileAnalyser_mkv::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    RawSectorWindow window(device, record->GetStartSector());
    const uint8_t* h = window.At(0, kHead);
    if (!h) return 0;
    unsigned k1 = 0, k2 = 0;
    uint64_t headerSize = 0, segmentSize = 0;
    if (!ReadVint(h + 4, kHead - 4, k1, headerSize)) return 0;
    const uint64_t d = k1 + 4;  // the header's data
    if (d >= kHead || headerSize >= kHead) return 0;
    const uint64_t s = d + headerSize;  // the segment
    if (s + 4 >= kHead) return 0;
    if (memcmp(h + s, "\x18\x53\x80\x67", 4) != 0) return 0;
    if (!ReadVint(h + s + 4, kHead - (s + 4), k2, segmentSize)) return 0;
    // All value bits set: the writer left the size open.
    if (segmentSize == (uint64_t(1) << (7 * k2)) - 1) segmentSize = 0;

    // The document type element in the header's data.
    const uint8_t* data = h + d;
    uint64_t i = 0;
    while (i + 1 < headerSize && !(data[i] == 0x42 && data[i + 1] == 0x82)) ++i;
    if (i + 1 >= headerSize) return 0;
    i += 2;
    unsigned kt = 0;
    uint64_t typeLength = 0;
    if (!ReadVint(data + i, headerSize - i, kt, typeLength)) return 0;
    i += kt;
    if (typeLength > headerSize - i) return 0;
    const char* docType = reinterpret_cast<const char*>(data + i);
    if (typeLength == 8 && memcmp(docType, "matroska", 8) == 0)
        record->SetFileType(kMatroska);
    else if (typeLength == 4 && memcmp(docType, "webm", 4) == 0)
        record->SetFileType(kWebM);
    else
        record->SetFileType(kOtherEbml);

    if (segmentSize == 0) {
        record->SetSize(0);
        return 0;
    }
    record->SetSize(s + 4 + k2 + segmentSize);
    return 1;
}
