#include "engine/scan/analysers/FileTARAnalyser.h"

#include <cstring>

#include "engine/model/SearchSettings.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"

namespace {

constexpr uint64_t kBlock = 512;
constexpr int kMagicAt = 257;

}  // namespace

uint64_t ParseTarOctal(const uint8_t* header)
{
    // Eleven digits reach 2^33: a 64-bit value.
    uint64_t value = 0;
    for (int i = 124; i <= 134; ++i) value = value * 8 + (header[i] >= '0' && header[i] <= '9' ? header[i] - '0' : 0);
    return value;
}

void FileTARAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kTAR);
}

int FileTARAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p + kMagicAt, "ustar", 5) != 0) return 0;
    record->SetFileType(typeId);
    return 1;
}

int FileTARAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    const uint64_t maxSize = GetSearchSettings().maxFileSize;
    RawSectorWindow window(device, record->GetStartSector());
    if (!window.At(0)) return 0;
    uint64_t total = 0;
    for (;;) {
        const uint8_t* h = window.At(total, kBlock);
        if (!h) break;
        // A header with a printable first byte must carry the magic.
        if (static_cast<int8_t>(h[0]) > 32 && memcmp(h + kMagicAt, "ustar", 5) != 0) {
            if (total == 0) return 0;
            break;
        }
        total += kBlock;
        const uint64_t entry = ParseTarOctal(h);
        if (entry == 0) break;
        // Whole blocks of data; the total grows by at least a block a step.
        total += (entry + kBlock - 1) / kBlock * kBlock;
        if (total > maxSize) break;
    }
    record->SetSize(total);
    return 1;
}
