#include "engine/scan/analysers/FileLowDocAnalyser.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

void FileLowDocAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kLowDoc);
}

int FileLowDocAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "\xDB\xA5\x2D\x00", 4) != 0 && memcmp(p, "\x94\xA6\x2E\x00", 4) != 0) return 0;
    record->SetFileType(typeId);
    // The two fields rounded up to whole sectors, in 64 bits so that a large
    // sum does not wrap to a small length.
    record->SetSize((uint64_t(ReadLE32(p + 292)) + ReadLE16(p + 296) + 511) & ~uint64_t(511));
    return 1;
}
