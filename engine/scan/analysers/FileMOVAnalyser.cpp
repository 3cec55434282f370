#include "engine/scan/analysers/FileMOVAnalyser.h"

#include <cstring>

#include "engine/model/SaturatingMath.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "platform/ByteOrder.h"

namespace {

const char* const kTopLevelAtoms[] = {"free", "skip", "mdat", "pnot", "moov", "wide", "ftyp"};

}  // namespace

void FileMOVAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kMOV);
}

int FileMOVAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p + 4, "moov", 4) != 0 && memcmp(p + 4, "mdat", 4) != 0 && memcmp(p + 4, "ftypqt", 6) != 0)
        return 0;
    record->SetFileType(typeId);
    return 1;
}

int FileMOVAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    // Atoms follow one another until one of another type, a size that
    // cannot be, or the end of the readable device. Every step moves at
    // least 8 bytes, and a size that would wrap the position ends the walk
    // at the far end (the search then cuts it at the device's end).
    RawSectorWindow window(device, record->GetStartSector());
    uint64_t pos = 0;
    for (;;) {
        const uint8_t* p = window.At(pos, 8);
        if (!p) break;
        uint64_t size = ReadBE32(p);
        bool known = false;
        for (const char* type : kTopLevelAtoms) known = known || memcmp(p + 4, type, 4) == 0;
        if (size == 1) {
            const uint8_t* x = window.At(pos + 8, 8);
            if (!x) break;
            size = ReadBE64(x);
        }
        if (size < 8 || !known) break;
        pos = SaturatingAdd(pos, size);
        if (pos == ~uint64_t(0)) break;
    }
    record->SetSize(pos);
    return 1;
}
