// The walk shared by the MPEG-4 and mobile-phone video analysers: the
// file-type box, then top-level boxes of the kinds a movie ends with, at
// most 500 of them and not past the maximal file size.
#pragma once
#include <cstdint>

#include "engine/core/RawFileInfo.h"
#include "engine/devices/StorageDev.h"

class IsoBoxWalker {
public:
    // Stores the end of the last box walked as the record's size; 0 when
    // the first box cannot be read.
    int Walk(CRawFileInfo* record, IStorageDev* device);
    // The big-endian size of four bytes; false for all zeros and all ones.
    static bool ReadBoxSize(const uint8_t* p, uint32_t& size);
    // Bytes 4-11 of the sector are "ftyp" and one of the three brands,
    // letter case ignored: the record gets `typeId` and size 0.
    static int CheckBrands(const uint8_t* sector, CRawFileInfo* record, int32_t typeId,
                           const char* const (&brands)[3]);
};
