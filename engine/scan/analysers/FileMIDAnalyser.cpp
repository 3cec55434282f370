/*
 * Recognises standard MIDI files by their header chunk and sizes them by hopping from one track
 * chunk to the next.
 */
#include "engine/scan/analysers/FileMIDAnalyser.h"

#include <cstring>

#include "engine/model/SearchSettings.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/SignatureTable.h"
#include "engine/scan/WindowScan.h"
#include "platform/ByteOrder.h"

void FileMIDAnalyser::RegisterSignatures(std::vector<SignatureEntry>& list)
{
    RegisterTableSignatures(list, this, AnalyserKind::kMID);
}

int FileMIDAnalyser::Check(const uint8_t* p, CRawFileInfo* record, CRAWSearchController*)
{
    if (memcmp(p, "MThd\0\0\0\x06", 8) != 0) return 0;
    if (ReadBE16(p + 8) > 2 || ReadBE16(p + 10) == 0) return 0;  // format, track count
    record->SetFileType(typeId);
    return 1;
}

int FileMIDAnalyser::DetermineSize(CRawFileInfo* record, IStorageDev* device)
{
    // Track chunks after the 14-byte header chunk, however many the header
    // announces.
    const uint64_t maxSize = GetSearchSettings().maxFileSize;
    RawSectorWindow window(device, record->GetStartSector());
    uint64_t pos = 14;
    while (pos <= maxSize) {
        const uint8_t* p = window.At(pos, 8);
        // The walk ends at the first unreadable spot, or at a chunk whose tag, with letters
        // compared without case, is not the track tag.
        if (!p || !EqualIgnoringCase(p, "MTRK", 4)) break;
        // For one track of 100 bytes the size is 14 + 8 + 100 = 122.
        pos += 8 + uint64_t(ReadBE32(p + 4));
    }
    record->SetSize(pos);
    return 1;
}
