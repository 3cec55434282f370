#include "engine/scan/analysers/FileMDBAnalyser.h"

#include <algorithm>

#include <cstring>

#include "engine/model/SearchSettings.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"

namespace {

constexpr uint64_t kPage = 2048;
constexpr uint64_t kMdbLimit = 104857600;  // 100 MiB

}  // namespace

void FileMDBAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kMDB);
}

int FileMDBAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "\x00\x01\x00\x00Standard Jet DB\x00", 20) != 0) return 0;
    record->SetFileType(typeId);
    return 1;
}

int FileMDBAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    // Pages whose first byte is a page kind (0 to 5) follow the first page.
    const uint64_t maxSize = GetSearchSettings().maxFileSize;
    RawSectorWindow window(device, record->GetStartSector());
    // Pages that earlier walks of the pass went through (one trail for each
    // sector position within a page) lead where those walks went; the walk
    // stops at the first page position past the limits all the same.
    const uint64_t base = record->GetStartSector() * kSectorSize;
    WalkTrail& trail = pageTrail[record->GetStartSector() % kTrails];
    trail.Begin(device, record->GetStartSector());
    const uint64_t stop = std::min((kMdbLimit + kPage - 1) / kPage, maxSize / kPage + 1) * kPage;
    uint64_t pos = kPage;
    while (pos < kMdbLimit && pos <= maxSize) {
        const uint64_t next = trail.Follow(base + pos) - base;
        if (next != pos) {
            pos = std::min(next, stop);
            continue;
        }
        uint8_t kind = 0;
        if (!window.ReadU8(pos, kind) || static_cast<int8_t>(kind) > 5) break;
        trail.Step(base + pos, base + pos + kPage);
        pos += kPage;
    }
    record->SetSize(pos);
    return 1;
}
