/*
 * Small reading helpers for the analysers' walks over a RawSectorWindow: a zero-padded copy, a
 * case-blind ASCII compare, the bulk span from one position and a search for the first of two
 * bytes.
 */
#include "engine/scan/WindowScan.h"

#include <cstring>

size_t CopyAt(RawSectorWindow& window, uint64_t offset, uint8_t* destination, size_t n)
{
    uint64_t available = 0;
    const uint8_t* p = window.At(offset, 1, &available);
    if (!p) {
        // An unreadable offset still fills all n bytes with zeros, so the destination is defined
        // either way.
        memset(destination, 0, n);
        return 0;
    }
    // For example, n = 16 with 10 bytes left before the device's end gives have = 10 and six
    // trailing zeros.
    const size_t have = available < n ? static_cast<size_t>(available) : n;
    memcpy(destination, p, have);
    memset(destination + have, 0, n - have);
    return have;
}

bool EqualIgnoringCase(const uint8_t* p, const char* s, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        uint8_t a = p[i], b = static_cast<uint8_t>(s[i]);
        if (a >= 'a' && a <= 'z') a = static_cast<uint8_t>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 32);
        if (a != b) return false;
    }
    return true;
}

bool SpanAt(RawSectorWindow& window, uint64_t from, uint64_t limit, WindowSpan& span)
{
    span = WindowSpan();
    uint64_t available = 0;
    const uint8_t* p = window.At(from, 1, &available);
    if (!p) return false;
    // With 512 KiB windows, from = 524300 lies 12 bytes into the second window, so count = 524276
    // and the span stops at that window's end.
    uint64_t count = kRawWindowBytes - from % kRawWindowBytes;  // to the window's end
    if (count > available) count = available;
    // A from at or past limit still returns true, with a readable pointer and count 0.
    if (limit <= from) count = 0;
    else if (count > limit - from) count = limit - from;
    span.bytes = p;
    span.count = count;
    span.available = available;
    return true;
}

size_t FindEither(const uint8_t* p, size_t n, uint8_t a, uint8_t b)
{
    const void* x = memchr(p, a, n);
    const size_t ia = x ? static_cast<size_t>(static_cast<const uint8_t*>(x) - p) : n;
    if (a == b) return ia;
    // b is looked for only before the first a, since a later b cannot come first. For example,
    // with "xxbxa" and a = 'a', ia is 4 and b is found at 2.
    const void* y = memchr(p, b, ia);
    return y ? static_cast<size_t>(static_cast<const uint8_t*>(y) - p) : ia;
}
