#include "engine/scan/analysers/FileMP4Analyser.h"

#include "engine/scan/SignatureTable.h"
#include "engine/scan/WindowScan.h"
#include "engine/scan/analysers/IsoBoxWalker.h"

void FileMP4Analyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kMP4);
}

int FileMP4Analyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    for (const char* brand : {"ftypisom", "ftypmp42", "ftypM4V "}) {
        if (EqualIgnoringCase(p + 4, brand, 8)) {
            record->SetFileType(typeId);
            record->SetSize(0);
            return 1;
        }
    }
    return 0;
}

int FileMP4Analyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    IsoBoxWalker walker;
    return walker.Walk(record, device);
}
