/*
 * Finds drive letters through a volume-name service, the one passed or the system's when null. A
 * dynamic volume is found by comparing each letter's DOS-device target with a path built from the
 * group and volume names. A volume GUID is found by asking for the volume's path names and
 * accepting the first only when it is a drive root.
 */
#include "engine/devices/VolumeLetters.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr size_t kNameChars = 260;

std::wstring Widen(const char* text)
{
    std::wstring out;
    // Each byte becomes one wide unit of the same value. Input stops at kNameChars units, and a
    // null pointer gives an empty string.
    for (size_t i = 0; text && text[i] && i < kNameChars; ++i)
        out += static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return out;
}

IVolumeNameService* Service(IVolumeNameService* given)
{
    return given ? given : SystemVolumeNameService();
}

}  // namespace

char GetDynamicVolumeDriveLetter(const char* group, const char* volume, IVolumeNameService* given)
{
    IVolumeNameService* service = Service(given);
    const std::wstring wanted = L"\\Device\\HarddiskDmVolumes\\" + Widen(group) + L"\\" + Widen(volume);
    for (wchar_t c = L'A'; c <= L'Z'; ++c) {
        const wchar_t name[3] = {c, L':', 0};
        wchar_t target[kNameChars + 1] = {};
        // target has one unit more than the capacity passed, and the next line terminates it, so
        // even a full answer compares as a string.
        if (!service->QueryDosDeviceTarget(name, target, kNameChars)) continue;
        target[kNameChars] = 0;
        // An exact, case-sensitive comparison with only the first target string the service
        // returned.
        if (wanted == target) return static_cast<char>(c);
    }
    return 0;
}

char GetVolumeLetterByGuid(const uint8_t* g, IVolumeNameService* given)
{
    // The bytes in stored order, each as two lower-case digits, grouped
    // 4-2-2-2-6 (no group is byte-swapped).
    char text[64];
    // Needs the 16 bytes at g; the formatted path is 49 characters and fits in text.
    snprintf(text, sizeof text,
             "\\\\?\\Volume{%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x}\\",
             g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9], g[10], g[11], g[12], g[13],
             g[14], g[15]);
    const std::wstring path = Widen(text);
    wchar_t names[kNameChars + 1] = {};
    if (!Service(given)->GetVolumePathNames(path.c_str(), names, kNameChars)) return 0;
    names[kNameChars] = 0;
    const size_t n = wcslen(names);
    // A drive root is 3 units, as in "E:\". Only the first name of the list is measured: a longer
    // one is a folder mount, and an empty one means no path.
    if (n == 0 || n > 3) return 0;  // a folder mount point, or no path
    return static_cast<char>(names[0]);
}
