// The image files that scripts/make-fixtures.sh attaches to drive letters of
// the build tree's Wine prefix, in letter order (image-drives.txt), and
// drives linked while a test runs.
#pragma once
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <cwctype>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/TestPaths.h"

struct AttachedImage {
    wchar_t letter;
    std::string image;  // file name in the fixture folder
};

inline std::vector<AttachedImage> AttachedImages()
{
    std::vector<AttachedImage> out;
    std::ifstream in(testpaths::FixtureA("image-drives.txt"));
    std::string letter, image;
    while (in >> letter >> image)
        if (letter.size() == 1) out.push_back({static_cast<wchar_t>(letter[0]), image});
    return out;
}

// Wine's mount manager links a drive letter to a folder and an image file
// (what winecfg does) as a drive of the type; an empty device removes the
// letter. The file system it reports is the one given here (0 NTFS, 1 FAT,
// 2 FAT32), not the one on the image.
inline bool DefineImageDrive(wchar_t letter, const std::string& folder, const std::string& device,
                             ULONG type = DRIVE_FIXED, ULONG fsType = 0)
{
    struct UnixDrive {
        ULONG size;
        ULONG type;
        ULONG fsType;
        DWORD serial;
        ULONGLONG unixDev;
        WCHAR letter;
        USHORT mountPoint;
        USHORT device;
        USHORT label;
    };
    std::vector<char> buffer(sizeof(UnixDrive) + folder.size() + device.size() + 2, 0);
    auto* d = reinterpret_cast<UnixDrive*>(buffer.data());
    d->size = static_cast<ULONG>(buffer.size());
    d->type = device.empty() ? DRIVE_NO_ROOT_DIR : type;
    d->fsType = fsType;
    d->letter = static_cast<WCHAR>(towlower(letter));
    if (!device.empty()) {
        d->mountPoint = sizeof(UnixDrive);
        memcpy(buffer.data() + d->mountPoint, folder.c_str(), folder.size());
        d->device = static_cast<USHORT>(d->mountPoint + folder.size() + 1);
        memcpy(buffer.data() + d->device, device.c_str(), device.size());
    }
    HANDLE manager = CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (manager == INVALID_HANDLE_VALUE) return false;
    DWORD returned = 0;
    BOOL ok = DeviceIoControl(manager, CTL_CODE(0x6D, 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS),
                              buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
    CloseHandle(manager);
    return ok != FALSE;
}

// A drive letter linked (DefineImageDrive) for as long as the object lives.
// Whatever ends the test, a failed assertion included, the letter goes
// again: its device first points nowhere, so that a program that holds it
// lets it go, then the letter itself. (A letter that a killed test program
// left behind is taken away when its prefix is next used,
// scripts/own-prefix.sh.)
class LinkedDrive {
public:
    LinkedDrive(wchar_t letter, const std::string& folder, const std::string& device, ULONG type = DRIVE_FIXED,
                ULONG fsType = 0)
        : m_letter(letter), m_folder(folder), m_linked(DefineImageDrive(letter, folder, device, type, fsType))
    {
    }
    ~LinkedDrive()
    {
        if (!m_linked) return;
        DefineImageDrive(m_letter, m_folder, m_folder + "/no-such-image.img");
        DefineImageDrive(m_letter, "", "");
    }
    LinkedDrive(const LinkedDrive&) = delete;
    LinkedDrive& operator=(const LinkedDrive&) = delete;
    bool Linked() const { return m_linked; }

private:
    wchar_t m_letter;
    std::string m_folder;
    bool m_linked;
};
