/*
 * Finds where an ISO-media movie ends on the device. Walk reads the first box's size at the
 * record's start sector, then steps through a RawSectorWindow box by box while each box has a
 * readable size that is neither all zeros nor all ones and a type from kTopLevelBoxes. It stops
 * after 500 boxes or once the position passes the maximal file size. CheckBrands only matches a
 * sector and sets the type; it leaves the size for Walk to set.
 */
#include "engine/scan/analysers/IsoBoxWalker.h"

#include "engine/model/SearchSettings.h"
#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/WindowScan.h"
#include "platform/ByteOrder.h"

namespace {

constexpr int kMaxBoxes = 500;
const char* const kTopLevelBoxes[] = {"mdat", "moov", "free", "moof", "mfra"};

}  // namespace

bool IsoBoxWalker::ReadBoxSize(const uint8_t* p, uint32_t& size)
{
    size = ReadBE32(p);
    return size != 0 && size != 0xFFFFFFFFu;
}

int IsoBoxWalker::CheckBrands(const uint8_t* p, CRawFileInfo* record, int32_t typeId,
                              const char* const (&brands)[3])
{
    for (const char* brand : brands) {
        if (EqualIgnoringCase(p + 4, brand, 8)) {
            record->SetFileType(typeId);
            record->SetSize(0);
            return 1;
        }
    }
    return 0;
}

int IsoBoxWalker::Walk(CRawFileInfo* record, IStorageDev* device)
{
    const uint64_t maxSize = GetSearchSettings().maxFileSize;
    RawSectorWindow window(device, record->GetStartSector());
    const uint8_t* p = window.At(0, 4);
    uint32_t size = 0;
    if (!p || !ReadBoxSize(p, size)) return 0;
    // The file-type box that Check saw.
    uint64_t pos = size;
    for (int i = 0; i < kMaxBoxes; ++i) {
        if (pos > maxSize) break;
        p = window.At(pos, 8);
        if (!p || !ReadBoxSize(p, size)) break;
        bool known = false;
        // A type matches when its four bytes at offset 4 equal one of the five names, letter case
        // ignored; the first unknown type ends the walk without its size being added.
        for (const char* type : kTopLevelBoxes) known = known || EqualIgnoringCase(p + 4, type, 4);
        if (!known) break;
        // A size of 1 (a 64-bit size follows) moves one byte, and the next
        // box type ends the walk.
        pos += size;
    }
    record->SetSize(pos);
    return 1;
}
