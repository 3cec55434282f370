// Reading and writing little- and big-endian integers at any byte position
// of a buffer: the one place where on-disk byte order is turned into values.
// The caller checks that the bytes lie inside its buffer.
#pragma once
#include <cstdint>

inline uint16_t ReadLE16(const void* at)
{
    const uint8_t* p = static_cast<const uint8_t*>(at);
    // Byte 0 is the low byte: bytes 34 12 give 0x1234.
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t ReadLE32(const void* at)
{
    const uint8_t* p = static_cast<const uint8_t*>(at);
    // Each byte is widened to 32 bits before the shift, so p[3] << 24 cannot overflow an int:
    // bytes 01 02 03 04 give 0x04030201.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint64_t ReadLE64(const void* at)
{
    const uint8_t* p = static_cast<const uint8_t*>(at);
    // The first four bytes form bits 0-31.
    return uint64_t(ReadLE32(p)) | uint64_t(ReadLE32(p + 4)) << 32;
}

inline uint16_t ReadBE16(const void* at)
{
    const uint8_t* p = static_cast<const uint8_t*>(at);
    // Byte 0 is the high byte: bytes 12 34 give 0x1234.
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

inline uint32_t ReadBE32(const void* at)
{
    const uint8_t* p = static_cast<const uint8_t*>(at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline uint64_t ReadBE64(const void* at)
{
    const uint8_t* p = static_cast<const uint8_t*>(at);
    // The first four bytes form the high word.
    return uint64_t(ReadBE32(p)) << 32 | uint64_t(ReadBE32(p + 4));
}

inline void WriteLE16(void* at, uint16_t v)
{
    uint8_t* p = static_cast<uint8_t*>(at);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline void WriteLE32(void* at, uint32_t v)
{
    uint8_t* p = static_cast<uint8_t*>(at);
    // Stores the lowest byte first; the uint8_t cast keeps only the low eight bits of each shift.
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

inline void WriteLE64(void* at, uint64_t v)
{
    uint8_t* p = static_cast<uint8_t*>(at);
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}

inline void WriteBE16(void* at, uint16_t v)
{
    uint8_t* p = static_cast<uint8_t*>(at);
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

inline void WriteBE32(void* at, uint32_t v)
{
    uint8_t* p = static_cast<uint8_t*>(at);
    // Shifts by 24, 16, 8 and 0, so the highest byte is stored first.
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

inline void WriteBE64(void* at, uint64_t v)
{
    uint8_t* p = static_cast<uint8_t*>(at);
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (56 - 8 * i));
}
