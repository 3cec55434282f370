/*
 * Plugs 3GP video into the signature table: its rows come from the table under k3GP, a sector is
 * accepted by brand through IsoBoxWalker, and a fresh walker measures the size.
 */
#include "engine/scan/analysers/File3GPAnalyser.h"

#include "engine/scan/SignatureTable.h"
#include "engine/scan/analysers/IsoBoxWalker.h"

void File3GPAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::k3GP);
}

int File3GPAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    static const char* const kBrands[3] = {"ftyp3g2a", "ftyp3gp4", "ftyp3gp5"};
    return IsoBoxWalker::CheckBrands(p, record, typeId, kBrands);
}

int File3GPAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    IsoBoxWalker walker;
    return walker.Walk(record, device);
}
