// Reading helpers of the analysers' walks over a RawSectorWindow: fields
// copied with a known length, text compared without regard to letter case,
// and spans of bytes that a scan looks through in bulk.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/scan/RawSectorWindow.h"

// Copies the `n` bytes at `offset` into `destination`; where the device ends
// first, the rest is zeros. The number of bytes that came from the device:
// 0 when `offset` cannot be read at all. `n` is at most one sector.
size_t CopyAt(RawSectorWindow& window, uint64_t offset, uint8_t* destination, size_t n);

// The `n` bytes at `p` equal the ASCII text `s`, letters compared without
// regard to case.
bool EqualIgnoringCase(const uint8_t* p, const char* s, size_t n);

// Bytes that a scan looks at in one go: positions `from` .. `from + count - 1`
// at `bytes` .. `bytes + count - 1`, all in one window and below the scan's
// limit. `available` bytes are readable from `bytes` on (past the last
// position too: at least 512 more unless the device ends).
struct WindowSpan {
    const uint8_t* bytes = nullptr;
    uint64_t count = 0;
    uint64_t available = 0;
};

// The span from `from` (below `limit`); false when `from` cannot be read.
bool SpanAt(RawSectorWindow& window, uint64_t from, uint64_t limit, WindowSpan& span);

// The first of `n` bytes at `p` equal to `a` or `b`, or n.
size_t FindEither(const uint8_t* p, size_t n, uint8_t a, uint8_t b);
