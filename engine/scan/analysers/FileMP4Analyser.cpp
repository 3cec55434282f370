/*
 * Recognises MPEG-4 files by brand and leaves both the brand test and the measuring to
 * IsoBoxWalker, with a fresh walker per call.
 */
#include "engine/scan/analysers/FileMP4Analyser.h"

#include "engine/scan/SignatureTable.h"
#include "engine/scan/analysers/IsoBoxWalker.h"

void FileMP4Analyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kMP4);
}

int FileMP4Analyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    // Each entry is "ftyp" followed by a four-character brand, so "M4V " keeps its trailing space.
    static const char* const kBrands[3] = {"ftypisom", "ftypmp42", "ftypM4V "};
    return IsoBoxWalker::CheckBrands(p, record, typeId, kBrands);
}

int FileMP4Analyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    IsoBoxWalker walker;
    return walker.Walk(record, device);
}
