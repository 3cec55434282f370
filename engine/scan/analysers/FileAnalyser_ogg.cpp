#include "engine/scan/analysers/FileAnalyser_ogg.h"

#include <cstring>

#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"

namespace {

constexpr int32_t kOggAudio = 74, kOgmVideo = 75, kOggVideo = 76;
constexpr uint64_t kPageHeader = 27;      // up to the segment table
constexpr uint64_t kShortestFile = 3072;  // shorter streams are not taken
const uint8_t kTheora[7] = {0x80, 't', 'h', 'e', 'o', 'r', 'a'};

}  // namespace

void FileAnalyser_ogg::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kOgg);
}

int FileAnalyser_ogg::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    // The first page of a stream.
    if ((p[5] & 0x02) == 0 || memcmp(p, "OggS", 5) != 0) return 0;
    if (memcmp(p + 28, kTheora, sizeof kTheora) == 0)
        record->SetFileType(kOgmVideo);
    else if (memcmp(p + 120, kTheora, sizeof kTheora) == 0)
        record->SetFileType(kOggVideo);
    else
        record->SetFileType(kOggAudio);
    return 1;
}

int FileAnalyser_ogg::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    // Pages one after another, chained streams included, up to the first
    // position that holds no whole page.
    RawSectorWindow window(device, record->GetStartSector());
    const uint64_t base = record->GetStartSector() * kSectorSize;
    pageTrail.Begin(device, record->GetStartSector());
    uint64_t pos = 0;
    for (;;) {
        // Pages that an earlier walk of the pass went through lead where it went.
        pos = pageTrail.Follow(base + pos) - base;
        uint64_t available = 0;
        const uint8_t* p = window.At(pos, kPageHeader, &available);
        if (!p || memcmp(p, "OggS", 5) != 0) break;
        const uint8_t segments = p[26];
        if (available < kPageHeader + segments) break;
        uint64_t length = kPageHeader + segments;
        for (uint8_t i = 0; i < segments; ++i) length += p[kPageHeader + i];
        pageTrail.Step(base + pos, base + pos + length);
        pos += length;
    }
    if (pos < kShortestFile) return 0;
    record->SetSize(pos);
    return 1;
}
