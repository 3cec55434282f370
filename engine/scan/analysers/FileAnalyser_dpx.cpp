/*
 * Recognises version 1.0 DPX headers in either byte order and sizes them in Check from the
 * header's file-size field.
 */
#include "engine/scan/analysers/FileAnalyser_dpx.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {
constexpr int32_t kDpxType = 83;
constexpr uint32_t kMinSize = 19;
}

void FileAnalyser_dpx::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kDPX);
}

int FileAnalyser_dpx::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    const bool big = memcmp(p, "SDPX", 4) == 0;
    if (!big && memcmp(p, "XPDS", 4) != 0) return 0;
    if (memcmp(p + 8, "V1.0\0\0\0\0", 8) != 0) return 0;
    // The size is read in the byte order the magic gave; any size below 19 is refused.
    const uint32_t size = big ? ReadBE32(p + 16) : ReadLE32(p + 16);
    if (size < kMinSize) return 0;
    record->SetSize(size);
    record->SetFileType(kDpxType);
    return 1;
}
