#include "engine/scan/analysers/FileRIFFAnalyser.h"

#include <cstring>

#include "engine/scan/SignatureTable.h"
#include "engine/scan/WindowScan.h"
#include "platform/ByteOrder.h"

namespace {

// A form with its first chunk, both compared without regard to case.
bool FormWith(const uint8_t* p, const char* form, const char* chunk)
{
    return EqualIgnoringCase(p + 8, form, 4) && EqualIgnoringCase(p + 12, chunk, 4);
}

int32_t TypeOfForm(const uint8_t* p)
{
    if (FormWith(p, "WAVE", "fmt ")) return 62;
    if (FormWith(p, "AVI ", "LIST")) return 7;
    if (FormWith(p, "ACON", "LIST") || FormWith(p, "ACON", "anih")) return 3;
    if (memcmp(p + 8, "CMX1", 4) == 0 && memcmp(p + 20, "{Corel Binary Meta File}", 24) == 0) return 13;
    if (FormWith(p, "CARC", "vrsn")) return 12;
    if (FormWith(p, "CSL2", "vrsn")) return 16;
    for (const char* form : {"CDR7", "CDR8", "cdr8", "CDR9", "CDRA", "CDRB", "CDRC"})
        if (FormWith(p, form, "vrsn")) return 10;
    return 54;
}

}  // namespace

void FileRIFFAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kRIFF);
}

int FileRIFFAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "RIFF", 4) != 0) return 0;
    record->SetFileType(TypeOfForm(p));
    // The chunk's size field and its 8-byte header; 64 bits, so that a size
    // near 4 GiB stays large.
    record->SetSize(uint64_t(ReadLE32(p + 4)) + 8);
    return 1;
}
