#include "engine/scan/analysers/FileCRWAnalyser.h"

#include <algorithm>
#include <cstring>

#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

constexpr int32_t kCrwType = 15;
constexpr uint64_t kSearchFrom = 1048576;  // 1 MiB
constexpr uint64_t kSearchTo = 31457280;   // 30 MiB
// The root heap ends with a record of tag 0x300A, then the 32-bit offset of
// the record table: 14 bytes from the tag's first byte to the end.
constexpr uint64_t kTailBytes = 14;
constexpr int64_t kTableToEnd = 72;

}  // namespace

void FileCRWAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kCRW);
}

int FileCRWAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (p[0] != 'I' || p[1] != 'I' || memcmp(p + 6, "HEAPCCDR", 8) != 0) return 0;
    record->SetFileType(kCrwType);
    return 1;
}

int FileCRWAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    RawSectorWindow window(device, record->GetStartSector());
    // The bytes of a window at a time: the tag's first byte is looked for in
    // bulk, and a candidate is tested only where its 14 bytes were read (the
    // window's data runs 512 bytes past its end; only the device's end
    // leaves fewer).
    // Bytes without the tag's first byte are passed over by the searches of
    // later starts of the pass.
    const uint64_t base = record->GetStartSector() * kSectorSize;
    noTagByte.Begin(device, record->GetStartSector());
    for (uint64_t i = kSearchFrom;;) {
        i = noTagByte.SkipFrom(base + i) - base;
        if (i >= kSearchTo) break;
        uint64_t available = 0;
        const uint8_t* q = window.At(i, 0, &available);
        if (!q) return 0;
        const size_t span = static_cast<size_t>(std::min(available, kSearchTo - i));
        const uint8_t* hit = static_cast<const uint8_t*>(memchr(q, 0x0A, span));
        if (!hit) {
            noTagByte.Note(base + i, base + i + span);
            i += span;
            continue;
        }
        noTagByte.Note(base + i, base + i + static_cast<uint64_t>(hit - q));
        i += static_cast<uint64_t>(hit - q);
        const uint64_t left = available - static_cast<uint64_t>(hit - q);
        if (left >= kTailBytes && hit[1] == 0x30) {
            const int64_t tableOffset = static_cast<int32_t>(ReadLE32(hit + 10));
            const uint64_t end = i + kTailBytes;
            if (int64_t(end) - tableOffset == kTableToEnd) {
                record->SetSize(end);
                return 1;
            }
        }
        ++i;
    }
    return 0;
}
