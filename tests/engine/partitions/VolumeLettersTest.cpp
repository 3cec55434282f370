// Drive letters of assembled volumes, asked of a canned name service.
#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <string>

#include "engine/devices/VolumeLetters.h"

namespace {

// Stands in for the system's name service, answering from two maps; it records the last volume
// path it was asked about, so a test can check the string built from a GUID.
class CannedNames : public IVolumeNameService {
public:
    std::map<std::wstring, std::wstring> dosDevices;   // "E:" -> target
    std::map<std::wstring, std::wstring> volumePaths;  // volume path -> first path name
    std::wstring askedVolume;

    bool QueryDosDeviceTarget(const wchar_t* name, wchar_t* target, size_t capacity) override
    {
        auto it = dosDevices.find(name);
        if (it == dosDevices.end()) return false;
        wcsncpy(target, it->second.c_str(), capacity);
        return true;
    }
    bool GetVolumePathNames(const wchar_t* volume, wchar_t* names, size_t capacity) override
    {
        // Recorded before the lookup, so even a failed lookup shows what was asked.
        askedVolume = volume;
        auto it = volumePaths.find(volume);
        if (it == volumePaths.end()) return false;
        wcsncpy(names, it->second.c_str(), capacity);
        return true;
    }
};

}  // namespace

TEST(VolumeLetters, DynamicVolumeByGroupAndVolumeName)
{
    CannedNames names;
    names.dosDevices[L"C:"] = L"\\Device\\HarddiskVolume1";
    names.dosDevices[L"H:"] = L"\\Device\\HarddiskDmVolumes\\PcDg0\\Volume2";
    names.dosDevices[L"G:"] = L"\\Device\\HarddiskDmVolumes\\PcDg0\\Volume2";  // mapped twice
    names.dosDevices[L"K:"] = L"\\Device\\HarddiskDmVolumes\\PcDg0\\Volume22";
    // G: and H: both name Volume2, and the expected answer is the earlier letter, G.
    EXPECT_EQ('G', GetDynamicVolumeDriveLetter("PcDg0", "Volume2", &names)) << "the first in order";
    // Volume22 begins with Volume2, so a prefix match would confuse the two; each name must give
    // only its own letter.
    EXPECT_EQ('K', GetDynamicVolumeDriveLetter("PcDg0", "Volume22", &names));
    EXPECT_EQ(0, GetDynamicVolumeDriveLetter("PcDg0", "Volume3", &names));
    // With no service passed, the call uses its default service.
    EXPECT_EQ(0, GetDynamicVolumeDriveLetter("PcDg0", "Volume2"))
        << "the system knows no dynamic volume here";
}

TEST(VolumeLetters, VolumeByGuidKeepsTheStoredByteOrder)
{
    const uint8_t guid[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                              0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    // The bytes appear in stored order, not swapped into GUID fields: 01 23 45 67 gives
    // "01234567", not "67452301".
    const std::wstring path = L"\\\\?\\Volume{01234567-89ab-cdef-1032-547698badcfe}\\";
    CannedNames names;
    names.volumePaths[path] = L"G:\\";
    EXPECT_EQ('G', GetVolumeLetterByGuid(guid, &names));
    EXPECT_EQ(path, names.askedVolume);
    // A path that is not a drive root, such as a folder mount point, gives no letter.
    names.volumePaths[path] = L"C:\\Mounts\\Photos\\";  // a folder mount point
    EXPECT_EQ(0, GetVolumeLetterByGuid(guid, &names));
    names.volumePaths.clear();
    EXPECT_EQ(0, GetVolumeLetterByGuid(guid, &names));
    EXPECT_EQ(0, GetVolumeLetterByGuid(guid));
}
