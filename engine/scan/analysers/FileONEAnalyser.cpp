/*
 * Recognises notebook files by a 16-byte identifier at the sector start; Check sets both the type
 * and a fixed 1 MiB size, without walking the file.
 */
#include "engine/scan/analysers/FileONEAnalyser.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"

namespace {

constexpr uint64_t kOneSize = 1048576;

}  // namespace

void FileONEAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kONE);
}

int FileONEAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "\xE4\x52\x5C\x7B\x8C\xD8\xA7\x4D\xAE\xB1\x53\x78\xD0\x29\x96\xD3", 16) != 0) return 0;
    record->SetFileType(typeId);
    record->SetSize(kOneSize);
    return 1;
}
