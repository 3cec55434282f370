/*
 * Recognises cabinet archives by "MSCF". Check sizes them from the header's 32-bit length once the
 * reserved fields and the version match.
 */
#include "engine/scan/analysers/FileCABAnalyser.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

void FileCABAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kCAB);
}

int FileCABAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "MSCF", 4) != 0) return 0;
    record->SetFileType(typeId);
    // Reserved fields zero, format version 1.3, a length.
    if (ReadLE32(p + 4) == 0 && ReadLE32(p + 12) == 0 && ReadLE32(p + 20) == 0 && ReadLE16(p + 24) == 0x0103 && ReadLE32(p + 8) != 0) {
        record->SetSize(ReadLE32(p + 8));
        return 1;
    }
    // The type is already set, so a header that fails leaves that type with size 0 and a miss.
    record->SetSize(0);
    return 0;
}
