/*
 * Recognises text DXF drawings by their opening groups and sizes them by searching the device for
 * the end-of-file line.
 */
#include "engine/scan/analysers/FileDXFAnalyser.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"
#include "engine/scan/analysers/EndMarkerFinder.h"

void FileDXFAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kDXF);
}

int FileDXFAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    // The 27 bytes are the first two group-code pairs with CR LF line ends, so a file with other
    // line endings is not matched.
    if (memcmp(p, "  0\r\nSECTION\r\n  2\r\nHEADER\r\n", 27) != 0) return 0;
    record->SetFileType(typeId);
    return 1;
}

int FileDXFAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    return endFinder.FindEndMarker(record, device, MakeEndMarkerSpec("EOF\r\n", 0));
}
