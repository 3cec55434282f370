#include "engine/scan/analysers/FilePSTAnalyser.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

constexpr uint64_t kUnknownVersionSize = 1048576;

}  // namespace

void FilePSTAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kPST);
}

int FilePSTAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "!BDN", 4) != 0) return 0;
    // The file length field of the header, by format version (byte 10).
    uint64_t size = kUnknownVersionSize;
    if (p[10] == 14)
        size = ReadLE32(p + 168);
    else if (p[10] == 23)
        size = ReadLE32(p + 184);  // the low half of a 64-bit field
    record->SetFileType(typeId);
    record->SetSize(size);
    return 1;
}
