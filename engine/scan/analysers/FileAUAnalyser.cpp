/*
 * Recognises Sun/NeXT audio by its ".snd" magic and sizes it in Check alone, from the big-endian
 * data offset and data size in the header.
 */
#include "engine/scan/analysers/FileAUAnalyser.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

void FileAUAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kAU);
}

int FileAUAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, ".snd", 4) != 0) return 0;
    record->SetFileType(typeId);
    const uint32_t offset = ReadBE32(p + 4), length = ReadBE32(p + 8);
    // A data size of all ones means "unknown": no length to go by.
    if (offset < 24 || length == 0xFFFFFFFFu) {
        record->SetSize(0);
        return 0;
    }
    // The sum is taken in 64 bits: offset 24 and size 1000 give 1024.
    record->SetSize(uint64_t(offset) + length);
    return 1;
}
