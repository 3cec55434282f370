/*
 * Recognises mail folders by matching the first bytes against every kDBX pattern of the signature
 * table, and sizes them from the 32-bit length at offset 124.
 */
#include "engine/scan/analysers/FileDBXAnalyser.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

void FileDBXAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kDBX);
}

int FileDBXAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    bool known = false;
    for (const SignaturePattern& s : SignaturePatterns())
        if (s.kind == AnalyserKind::kDBX && memcmp(p, s.bytes, s.length) == 0) known = true;
    if (!known) return 0;
    record->SetFileType(typeId);
    record->SetSize(ReadLE32(p + 124));
    return 1;
}
