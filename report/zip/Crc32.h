// CRC-32 of the zip format: the reflected polynomial 0xEDB88320, started
// with all ones and inverted at the end.
#pragma once
#include <cstddef>
#include <cstdint>

// Continues `crc` (0 for a fresh start; the result of an earlier call to go
// on) over `n` bytes and returns the finished value.
uint32_t Crc32Update(uint32_t crc, const void* data, size_t n);
