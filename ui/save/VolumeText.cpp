/*
 * Turns byte counts and file-system kinds into display texts, and asks Windows for a volume's
 * file-system name and a path's root. A volume's kind comes from matching its name against a short
 * table; an unmatched name, or a volume that cannot be asked, gives 7.
 */
#include "ui/save/VolumeText.h"

#include <windows.h>

#include <cwchar>

std::wstring FormatSizeText(int64_t bytes)
{
    wchar_t buf[64];
    // The bounds are strict: exactly 2^30 bytes prints "1024.00 MB", and exactly 2^20 prints
    // "1024.00 KB".
    if (bytes > 0x40000000LL)
        _snwprintf(buf, 63, L"%.2f GB", static_cast<double>(bytes) * (1.0 / 1073741824.0));
    else if (bytes > 0x100000LL)
        _snwprintf(buf, 63, L"%.2f MB", static_cast<double>(bytes) * (1.0 / 1048576.0));
    else
        _snwprintf(buf, 63, L"%.2f KB", static_cast<double>(bytes) * (1.0 / 1024.0));
    // _snwprintf leaves no terminator when the text fills all 63 characters, so one is set here.
    buf[63] = 0;
    return buf;
}

std::wstring FileSystemKindName(int kind)
{
    switch (kind) {
        case 0: return L"FAT12";
        case 1: return L"FAT16";
        case 2: return L"FAT32";
        case 3: return L"NTFS";
        case 6: return L"RAW";
        case 7: return L"Unknown";
        case 8: return L"exFAT";
        default: return L"";
    }
}

int GetVolumeFileSystemKind(const wchar_t* root)
{
    if (!root) return 7;
    wchar_t name[MAX_PATH + 1] = {};
    if (!GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH)) return 7;
    static const struct {
        const wchar_t* name;
        int kind;
    } kTable[] = {{L"NTFS", 3}, {L"FAT12", 0}, {L"FAT16", 1}, {L"FAT32", 2}, {L"exFAT", 8}};
    for (const auto& e : kTable)
        if (_wcsnicmp(name, e.name, wcslen(e.name)) == 0) return e.kind;
    return 7;
}

bool IsNtfsVolume(const wchar_t* root)
{
    if (!root) return false;
    wchar_t name[MAX_PATH + 1] = {};
    if (!GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH)) return false;
    // Unlike the table above, this prefix test is case-sensitive.
    return wcsncmp(name, L"NTFS", 4) == 0;
}

bool GetPathRoot(const wchar_t* path, wchar_t* root)
{
    if (!path || !root) return false;
    // The length is read no further than 262 characters, and anything over 260 is rejected below.
    size_t n = wcsnlen(path, 262);
    if (n < 2 || n > 260) return false;
    std::wstring p(path, n);
    // The appended backslash makes "C:" give the root "C:\".
    if (p.back() != L'\\') p += L'\\';
    // Paths that are neither a drive nor a "\\" path leave root empty but still return true.
    root[0] = 0;
    wchar_t c = p[0];
    if (((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')) && p[1] == L':') {
        root[0] = c;
        root[1] = L':';
        root[2] = p[2];
        root[3] = 0;
    } else if (p[0] == L'\\' && p[1] == L'\\') {
        size_t second = std::wstring::npos;
        int seen = 0;
        // Finds the second backslash after the leading pair, so "\\srv\share\x" gives
        // "\\srv\share\".
        for (size_t i = 2; i < p.size(); ++i)
            if (p[i] == L'\\' && ++seen == 2) {
                second = i;
                break;
            }
        // One part only ("\\srv"): its appended backslash ends the root.
        if (second == std::wstring::npos) second = p.size() - 1;
        size_t len = second + 1;
        // The length is capped at 259 so the terminator still fits in a 260-character buffer.
        if (len > 259) len = 259;
        wmemcpy(root, p.c_str(), len);
        root[len] = 0;
    }
    return true;
}
