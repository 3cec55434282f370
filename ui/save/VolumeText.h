// Size texts, file-system names and volume queries shared by the save
// dialogs, the list models and the pages. File-system kinds are the shared
// codes (engine/model/FsKinds.h).
#pragma once
#include <cstdint>
#include <string>

// "%.2f GB" above 2^30 bytes, "%.2f MB" above 2^20, else (and for negative
// counts) "%.2f KB".
std::wstring FormatSizeText(int64_t bytes);

// 0 "FAT12", 1 "FAT16", 2 "FAT32", 3 "NTFS", 6 "RAW", 7 "Unknown",
// 8 "exFAT"; any other kind an empty text.
std::wstring FileSystemKindName(int kind);

// The kind of the volume at `root` from its file-system name; 7 when it is
// unknown or cannot be asked.
int GetVolumeFileSystemKind(const wchar_t* root);
bool IsNtfsVolume(const wchar_t* root);

// The root of a path ("C:\", "\\server\share\"; empty for others) into
// `root` (at least 260 characters). False for a null path or one shorter
// than 2 or longer than 260 characters.
bool GetPathRoot(const wchar_t* path, wchar_t* root);
