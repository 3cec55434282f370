#include "engine/scan/analysers/FileAnalyser_flv.h"

#include <cstring>

#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

constexpr uint64_t kTagHeader = 11;
constexpr int32_t kPreviousAndTag = 4 + kTagHeader;

}  // namespace

void FileAnalyser_flv::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kFLV);
}

int FileAnalyser_flv::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    // Only the audio and video flags may be set; the header is 9 bytes or more.
    if (memcmp(p, "FLV\x01", 4) != 0 || (p[4] & 0xFA) != 0 || ReadBE32(p + 5) < 9) return 0;
    record->SetFileType(typeId);
    return 1;
}

int FileAnalyser_flv::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    RawSectorWindow window(device, record->GetStartSector());
    const uint8_t* h = window.At(0, 9);
    if (!h) return 0;
    uint64_t pos = ReadBE32(h + 5);
    uint64_t last = 0;  // data size of the previous tag
    const uint64_t base = record->GetStartSector() * kSectorSize;
    tagTrail.Begin(device, record->GetStartSector());
    for (;;) {
        // Tags whose check did not depend on the tag before them lead where
        // an earlier walk of the pass went.
        const uint64_t next = tagTrail.Follow(base + pos) - base;
        if (next != pos) {
            pos = next;
            last = tagTrail.EndValue();
        }
        // The previous tag's size and the next tag's header. Every step
        // moves at least 15 bytes, and the walk ends where the device does.
        const uint8_t* t = window.At(pos, kPreviousAndTag);
        if (!t) {
            record->SetSize(0);
            return 0;
        }
        const uint32_t previous = ReadBE32(t);
        if (previous != 0 && previous != last + kTagHeader && ReadBE16(t) != last + kTagHeader) {
            record->SetSize(0);
            return 0;
        }
        last = uint32_t(t[5]) << 16 | uint32_t(t[6]) << 8 | t[7];
        if ((t[4] & 0xC0) != 0 || last == 0 || t[12] != 0 || t[13] != 0 || t[14] != 0) {
            record->SetSize(pos + 4);
            return 1;
        }
        if (previous == 0) tagTrail.Step(base + pos, base + pos + last + kPreviousAndTag, last);
        pos += last + kPreviousAndTag;
    }
}
