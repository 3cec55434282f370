#include "engine/scan/analysers/FileAnalyser_flp.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

void FileAnalyser_flp::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kFLP);
}

int FileAnalyser_flp::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p + 14, "FLdt", 4) != 0 || ReadLE32(p + 18) == 0) return 0;
    record->SetFileType(typeId);
    // The 14-byte header chunk, the data chunk's 8-byte header and its data.
    record->SetSize(uint64_t(ReadLE32(p + 18)) + 22);
    return 1;
}
