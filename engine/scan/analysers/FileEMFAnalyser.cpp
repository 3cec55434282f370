/*
 * Recognises enhanced metafiles and takes their size straight from the header, so this analyser
 * defines no separate sizing step.
 */
#include "engine/scan/analysers/FileEMFAnalyser.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {
constexpr int32_t kEmfType = 23;
}

void FileEMFAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kEMF);
}

int FileEMFAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    // The size is read before the signature test; a zero total size is rejected because it would
    // give an empty file.
    const uint32_t size = ReadLE32(p + 48);
    if (memcmp(p + 40, " EMF", 4) != 0 || ReadLE16(p + 58) != 0 || size == 0) return 0;
    record->SetFileType(kEmfType);
    record->SetSize(size);
    return 1;
}
