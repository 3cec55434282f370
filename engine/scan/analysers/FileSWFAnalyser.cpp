/*
 * Recognises Flash movies by their three-byte signature and takes the length straight from the
 * 32-bit little-endian header field at byte 4, without reading the device.
 */
#include "engine/scan/analysers/FileSWFAnalyser.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

void FileSWFAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kSWF);
}

int FileSWFAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "FWS", 3) != 0 && memcmp(p, "CWS", 3) != 0) return 0;
    record->SetFileType(typeId);
    record->SetSize(ReadLE32(p + 4));
    return 1;
}
