/*
 * Recognises gzip streams by their first three bytes alone and sets the maximal file size in both
 * Check and DetermineSize.
 */
#include "engine/scan/analysers/FileGZAnalyser.h"

#include <cstring>

#include "engine/model/SearchSettings.h"
#include "engine/scan/SignatureTable.h"

void FileGZAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kGZ);
}

int FileGZAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "\x1F\x8B\x08", 3) != 0) return 0;
    record->SetSize(GetSearchSettings().maxFileSize);
    record->SetFileType(typeId);
    return 1;
}

// The device is never read, and the result is 1 for every record.
int FileGZAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev*)
{
    record->SetSize(GetSearchSettings().maxFileSize);
    return 1;
}
