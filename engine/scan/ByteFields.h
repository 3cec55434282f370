// Multi-byte fields of on-disk structures, read from a byte pointer in a
// stated byte order. The caller has made sure the bytes are there.
#pragma once
#include <cstdint>

inline uint16_t LE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t LE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t BE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t BE32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint16_t U16(const uint8_t* p, bool bigEndian) { return bigEndian ? BE16(p) : LE16(p); }
inline uint32_t U32(const uint8_t* p, bool bigEndian) { return bigEndian ? BE32(p) : LE32(p); }
inline uint64_t LE64(const uint8_t* p) { return uint64_t(LE32(p)) | uint64_t(LE32(p + 4)) << 32; }
