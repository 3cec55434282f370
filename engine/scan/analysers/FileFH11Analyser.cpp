/*
 * Recognises FreeHand drawings by a 16-byte header pattern plus a version field, and sizes them by
 * searching for a fixed end marker.
 */
#include "engine/scan/analysers/FileFH11Analyser.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"
#include "engine/scan/analysers/EndMarkerFinder.h"
#include "platform/ByteOrder.h"

void FileFH11Analyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kFH11);
}

int FileFH11Analyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    // Both the 16-byte pattern and the two-byte field at offset 34 must match, and the type is set
    // only when both do.
    if (memcmp(p, "\x1C\x01\x00\x00\x02\x00\x04\x1C\x01\x14\x00\x02\x00\x14\x1C\x01", 16) != 0) return 0;
    if (ReadLE16(p + 34) != 0x3131) return 0;  // "11"
    record->SetFileType(typeId);
    return 1;
}

int FileFH11Analyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    return endFinder.FindEndMarker(record, device, MakeEndMarkerSpec("Decode\0\xFF\xFF\xFF\xFF", 0));
}
