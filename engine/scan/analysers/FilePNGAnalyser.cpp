#include "engine/scan/analysers/FilePNGAnalyser.h"

#include <cstring>

#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

constexpr int32_t kPngType = 46;
constexpr uint64_t kPngLimit = 20971520;  // 20 MiB: no PNG is carved beyond it
constexpr int kLookAheadChunks = 4096;
const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

void FilePNGAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kPNG);
}

int FilePNGAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, kPngSignature, sizeof kPngSignature) != 0) return 0;
    record->SetFileType(kPngType);
    return 1;
}

int FilePNGAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    RawSectorWindow window(device, record->GetStartSector());
    // The first chunk must be a header with a positive width and height.
    const uint8_t* h = window.At(0, 24);
    if (!h) return 0;
    const uint32_t headerLength = ReadBE32(h + 8);
    if (memcmp(h + 12, "IHDR", 4) != 0) return 0;
    const int32_t width = static_cast<int32_t>(ReadBE32(h + 16));
    const int32_t height = static_cast<int32_t>(ReadBE32(h + 20));
    if (width <= 0 || height <= 0) return 0;
    bool ihdr = true, idat = false, iend = false;
    const uint64_t base = record->GetStartSector() * kSectorSize;
    for (WalkTrail& t : chunkTrail) t.Begin(device, record->GetStartSector());

    // Signature, the header chunk's length, type and CRC, and its data.
    uint64_t pos = 20 + uint64_t(headerLength);
    while (!iend) {
        WalkTrail& trail = chunkTrail[idat ? 1 : 0];
        pos = trail.Follow(base + pos) - base;
        if (pos > kPngLimit) {
            // The chunks after the limit that lie in data already read are
            // walked for the walks of later starts, whose limits lie on.
            for (int k = 0; k < kLookAheadChunks; ++k) {
                const uint8_t* c = window.Loaded(pos, 8);
                if (!c) break;
                const uint32_t length = ReadBE32(c);
                if (length > kPngLimit || memcmp(c + 4, "IEND", 4) == 0) break;
                if (!idat && memcmp(c + 4, "IDAT", 4) == 0) break;
                trail.Step(base + pos, base + pos + 12 + uint64_t(length));
                pos += 12 + uint64_t(length);
            }
            return 0;
        }
        const uint8_t* c = window.At(pos, 8);  // length and type
        if (!c) return 0;
        const uint32_t length = ReadBE32(c);
        if (length > kPngLimit) {
            // Past the image data such a length is taken as the end of the file.
            if (ihdr && idat) break;
            return 0;
        }
        const bool wasIdat = idat;
        if (memcmp(c + 4, "IHDR", 4) == 0) ihdr = true;
        else if (memcmp(c + 4, "IDAT", 4) == 0) idat = true;
        else if (memcmp(c + 4, "IEND", 4) == 0) iend = true;
        if (!iend && idat == wasIdat) trail.Step(base + pos, base + pos + 12 + uint64_t(length));
        pos += 12 + uint64_t(length);
    }
    record->SetSize(pos);
    return 1;
}
