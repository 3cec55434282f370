// Zip archives of disk files: create the archive file, add files one at a
// time under entry names (deflated, or stored when the name says the data is
// already compressed), close it. Every call returns a ZipResult code.
#pragma once
#include "report/zip/ZipWriter.h"

#include <cstdint>

class ZipArchiveWriter;

// The archive handle of ZipCreateArchive. The caller deletes it after
// ZipCloseArchive, which frees its writer too.
struct ZipArchive {
    int kind = 2;  // 2 for every archive this writer creates
    ZipArchiveWriter* writer = nullptr;
    ~ZipArchive();
};

// Creates (or replaces) the archive file; null when it cannot be created.
ZipArchive* ZipCreateArchive(const wchar_t* path);

// Adds the file at `sourcePath` as `entryName` (backslashes become "/").
uint32_t ZipAddFileW(ZipArchive* archive, const wchar_t* entryName, const wchar_t* sourcePath);

// Writes the central directory and the end record once and closes the file.
uint32_t ZipCloseArchive(ZipArchiveWriter* writer);
