#include "engine/scan/analysers/FileMP3Analyser.h"

#include <cstring>

#include "engine/model/SearchSettings.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "engine/scan/WindowScan.h"
#include "platform/ByteOrder.h"

namespace {

constexpr uint64_t kTagHeader = 10;      // "ID3", version, flags, size
constexpr uint64_t kTagFooter = 10;      // a version 4 tag may repeat its header at its end
constexpr uint8_t kFooterFlag = 0x10;
constexpr uint64_t kPaddingLimit = 512;  // zeros looked through before the first frame
constexpr uint64_t kId3v1Length = 128;

// Bit rates in kbit/s by index 0-15 (0: free format, 15: bad).
const uint16_t kRatesV1L1[16] = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0};
const uint16_t kRatesV1L2[16] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
const uint16_t kRatesV1L3[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
const uint16_t kRatesV2L1[16] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0};
const uint16_t kRatesV2L23[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
// Sampling rates by version (0: MPEG 2.5, 2: MPEG 2, 3: MPEG 1) and index.
const uint32_t kSampleRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

uint32_t HeaderAt(RawSectorWindow& window, uint64_t pos, bool& readable)
{
    uint8_t b[4];
    readable = CopyAt(window, pos, b, sizeof b) != 0;
    return ReadBE32(b);
}

}  // namespace

bool ReadSynchsafe32(const uint8_t* p, uint32_t& value)
{
    if ((p[0] | p[1] | p[2] | p[3]) & 0x80) return false;
    value = uint32_t(p[0]) << 21 | uint32_t(p[1]) << 14 | uint32_t(p[2]) << 7 | p[3];
    return true;
}

bool IsMpegAudioHeader(uint32_t h)
{
    const uint32_t version = h >> 19 & 3, layer = h >> 17 & 3, rate = h >> 12 & 15, sampling = h >> 10 & 3;
    return h >= 0xFFE00000u && version != 1 && layer != 0 && rate != 0 && rate != 15 && sampling != 3;
}

uint32_t MpegAudioFrameLength(uint32_t h)
{
    if (!IsMpegAudioHeader(h)) return 0;
    const uint32_t version = h >> 19 & 3, layer = h >> 17 & 3, rate = h >> 12 & 15, sampling = h >> 10 & 3;
    const bool mpeg1 = version == 3;
    const uint16_t* rates = layer == 3 ? (mpeg1 ? kRatesV1L1 : kRatesV2L1)
                            : layer == 2 ? (mpeg1 ? kRatesV1L2 : kRatesV2L23)
                                         : (mpeg1 ? kRatesV1L3 : kRatesV2L23);
    const uint32_t bitRate = rates[rate] * 1000u;
    const uint32_t sampleRate = kSampleRates[version][sampling];
    // A 40 kbit/s frame is counted without its padding byte; the walk's
    // one-byte retry steps over it.
    const uint32_t padding = bitRate == 40000 ? 0 : h >> 9 & 1;
    if (layer == 3) return (12 * bitRate / sampleRate + padding) * 4;  // Layer I
    if (layer == 2 || mpeg1) return 144 * bitRate / sampleRate + padding;
    return 72 * bitRate / sampleRate + padding;  // Layer III of MPEG 2 and 2.5
}

void FileMP3Analyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kMP3);
}

int FileMP3Analyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "ID3", 3) != 0) return 0;
    record->SetFileType(typeId);
    return 1;
}

int FileMP3Analyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    const uint64_t maxSize = GetSearchSettings().maxFileSize;
    RawSectorWindow window(device, record->GetStartSector());
    const uint8_t* h = window.At(0, kTagHeader);
    if (!h) return 0;
    // Versions 2.3 and 2.4 share the header and its size field; a 2.4 tag
    // may end with a footer that repeats the header.
    if ((h[3] != 3 && h[3] != 4) || h[4] != 0) return 0;
    uint32_t tagSize = 0;
    if (!ReadSynchsafe32(h + 6, tagSize)) return 0;
    uint64_t pos = tagSize + kTagHeader;
    if (h[3] == 4 && (h[5] & kFooterFlag)) pos += kTagFooter;

    // Padding after the tag, up to the first non-zero byte.
    bool frames = false;
    for (uint64_t i = 0; i < kPaddingLimit; ++i) {
        uint8_t b;
        if (!window.ReadU8(pos, b)) return 0;
        if (b != 0) {
            frames = true;
            break;
        }
        ++pos;
    }

    if (frames) {
        bool readable = false;
        uint32_t header = HeaderAt(window, pos, readable);
        if (!readable) return 0;
        while (IsMpegAudioHeader(header)) {
            pos += MpegAudioFrameLength(header);
            if (pos > maxSize) break;
            header = HeaderAt(window, pos, readable);
            if (!readable) return 0;
            if (IsMpegAudioHeader(header)) continue;
            // One byte further: a padding byte the frame length left out.
            const uint32_t next = HeaderAt(window, pos + 1, readable);
            if (!readable || !IsMpegAudioHeader(next)) break;
            ++pos;
            header = next;
        }
    }

    // An ID3v1 tag at the end, found up to two bytes on.
    uint8_t tail[3 + 2];
    if (CopyAt(window, pos, tail, sizeof tail) != 0) {
        for (uint64_t k = 0; k < 3; ++k) {
            if (memcmp(tail + k, "TAG", 3) == 0) {
                pos += k + kId3v1Length;
                break;
            }
        }
    }
    record->SetSize(pos);
    return 1;
}
