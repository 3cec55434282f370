/*
 * Loads a whole file as bytes; a file that cannot be opened or fully read gives an empty vector.
 */
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

inline std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    /* Opened at its end, so tellg gives the size; a failed tellg of -1 gives an empty vector. */
    const std::streamoff size = in.tellg();
    std::vector<uint8_t> bytes(size > 0 ? size_t(size) : 0);
    in.seekg(0);
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return {};
    return bytes;
}
