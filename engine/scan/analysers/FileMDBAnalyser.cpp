#include "engine/scan/analysers/FileMDBAnalyser.h"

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
    uint64_t pos = kPage;
    while (pos < kMdbLimit && pos <= maxSize) {
        uint8_t kind = 0;
        if (!window.ReadU8(pos, kind) || static_cast<int8_t>(kind) > 5) break;
        pos += kPage;
    }
    record->SetSize(pos);
    return 1;
}
