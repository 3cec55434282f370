/*
 * Recognises DjVu by "AT&TFORM" in Check. DetermineSize then sizes it from the big-endian length
 * of the outer FORM chunk, read through a sector window.
 */
#include "engine/scan/analysers/FileAnalyser_djv.h"

#include <cstring>

#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

constexpr int32_t kDjvType = 82;
constexpr uint32_t kMinFormLength = 12;
constexpr uint32_t kMaxFormLength = 524288000;  // 500 MiB
// "AT&T", "FORM" and the length precede the chunk's data.
constexpr uint64_t kFormHead = 12;

}  // namespace

void FileAnalyser_djv::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kDJV);
}

int FileAnalyser_djv::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "AT&TFORM", 8) != 0) return 0;
    record->SetFileType(kDjvType);
    return 1;
}

int FileAnalyser_djv::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    RawSectorWindow window(device, record->GetStartSector());
    const uint8_t* h = window.At(0, kFormHead);
    if (!h) return 0;
    const uint32_t n = ReadBE32(h + 8);
    // A length below 12 or above 500 MiB is taken as no file, and the record's size is left alone.
    if (n < kMinFormLength || n > kMaxFormLength) return 0;
    // The 12 head bytes precede the counted data: a length of 1000 gives 1012 bytes.
    record->SetSize(n + kFormHead);
    return 1;
}
