// The end-marker search of the HTML, FreeHand and DXF analysers: the file
// ends just after the first occurrence of a marker (letters compared without
// regard to case), or at the search limit when there is none before it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/RawFileInfo.h"
#include "engine/devices/StorageDev.h"
#include "engine/scan/analysers/WalkMemo.h"

struct EndMarkerSpec {
    uint8_t marker[64] = {};
    int32_t length = 0;
    uint64_t limit = 0;  // 0: the maximal file size
};

class EndMarkerFinder {
public:
    // Stores the size and answers 1; 0 without a size when the bytes run
    // out before the marker or the limit. One finder searches for one
    // marker: it keeps, for the searches of a pass, where it did not lie.
    int FindEndMarker(CRawFileInfo* record, IStorageDev* device, const EndMarkerSpec& spec);

private:
    MarkerFreeStretch searched;
};

// A spec from a text of up to 64 bytes, zero bytes included.
template <size_t N>
EndMarkerSpec MakeEndMarkerSpec(const char (&text)[N], uint64_t limit)
{
    static_assert(N - 1 <= 64, "a marker has at most 64 bytes");
    EndMarkerSpec spec;
    for (size_t i = 0; i + 1 < N; ++i) spec.marker[i] = static_cast<uint8_t>(text[i]);
    spec.length = static_cast<int32_t>(N - 1);
    spec.limit = limit;
    return spec;
}
