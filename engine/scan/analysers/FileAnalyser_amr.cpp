/*
 * Recognises AMR speech by its six-byte magic line and a first frame header that does not end the
 * frames. DetermineSize then steps from one frame header to the next, looking up each length by
 * frame type.
 */
#include "engine/scan/analysers/FileAnalyser_amr.h"

#include <cstring>

#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"

namespace {

constexpr uint64_t kMagic = 6;          // "#!AMR" LF
constexpr uint64_t kShortestFile = 512;
// Frame lengths, header byte included, by frame type 0-7.
const uint8_t kFrameLength[8] = {13, 14, 16, 18, 20, 21, 27, 32};

// A header ends the walk when bit 7, 1 or 0 is set, or when it and the next three bytes are zero.
bool EndsFrames(const uint8_t* f) { return (f[0] & 0x83) != 0 || (f[0] | f[1] | f[2] | f[3]) == 0; }

}  // namespace

void FileAnalyser_amr::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kAMR);
}

int FileAnalyser_amr::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "#!AMR\n", kMagic) != 0 || EndsFrames(p + kMagic)) return 0;
    record->SetFileType(typeId);
    return 1;
}

int FileAnalyser_amr::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    RawSectorWindow window(device, record->GetStartSector());
    uint64_t pos = kMagic;
    for (;;) {
        const uint8_t* f = window.At(pos, 4);
        if (!f) return 0;
        if (EndsFrames(f)) break;
        // Bits 3-5 give the type: header 0x3C is type 7, so 32 bytes.
        pos += kFrameLength[(f[0] >> 3) & 7];
    }
    if (pos < kShortestFile) return 0;
    record->SetSize(pos);
    return 1;
}
