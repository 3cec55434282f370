#include "engine/scan/analysers/File3GPAnalyser.h"

#include "engine/scan/SignatureTable.h"
#include "engine/scan/WindowScan.h"
#include "engine/scan/analysers/IsoBoxWalker.h"

void File3GPAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::k3GP);
}

int File3GPAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    for (const char* brand : {"ftyp3g2a", "ftyp3gp4", "ftyp3gp5"}) {
        if (EqualIgnoringCase(p + 4, brand, 8)) {
            record->SetFileType(typeId);
            record->SetSize(0);
            return 1;
        }
    }
    return 0;
}

int File3GPAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    IsoBoxWalker walker;
    return walker.Walk(record, device);
}
