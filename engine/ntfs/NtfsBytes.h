// Little-endian values of NTFS on-disk structures, read without alignment.
// The callers check that the bytes lie inside their buffer.
#pragma once
#include <cstdint>
#include <cstring>

inline uint16_t NtfsLe16(const uint8_t* p)
{
    uint16_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

inline uint32_t NtfsLe32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

inline uint64_t NtfsLe64(const uint8_t* p)
{
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

// The 48-bit record number of an 8-byte file reference.
inline uint64_t NtfsLe48(const uint8_t* p) { return NtfsLe64(p) & 0xFFFFFFFFFFFFull; }
