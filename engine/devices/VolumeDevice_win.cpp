/*
 * Reads a volume opened through the platform's device-open helper and answers its size and media
 * type; every control request goes through the overridable IoControl. The handle counts as open
 * when it is neither null nor INVALID_HANDLE_VALUE. Open closes any handle it replaces, and Close
 * resets the handle to null, so both can be called again.
 */
#include "engine/devices/VolumeDevice.h"

#include <winioctl.h>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "engine/devices/DiskDev.h"
#include "platform/DeviceOpen.h"
#include "platform/ImageFileIoctl.h"

CVolumeDevice::CVolumeDevice(const wchar_t* path)
    : fixedSectorCount(0), handle(nullptr), driveLetter(0)
{
    Open(path);
}

CVolumeDevice::CVolumeDevice(int letter) : fixedSectorCount(0), handle(nullptr), driveLetter(letter)
{
    // Letters outside A–Z (either case) open nothing and leave the device closed; driveLetter
    // still keeps the value passed.
    int upper = std::towupper(static_cast<wint_t>(letter));
    if (upper >= 'A' && upper <= 'Z') {
        wchar_t path[16];
        // Builds "\\.\X:" from the letter as passed, without upper-casing it.
        _snwprintf(path, 16, L"\\\\.\\%c:", static_cast<wchar_t>(letter));
        Open(path);
    }
}

CVolumeDevice::~CVolumeDevice() { Close(); }

bool CVolumeDevice::Open(const wchar_t* path)
{
    if (IsOpen()) CloseHandle(handle);
    handle = OpenDeviceForReading(path);
    return IsOpen();
}

int CVolumeDevice::Close()
{
    if (IsOpen()) CloseHandle(handle);
    handle = nullptr;
    // Answers 1 whether or not a handle was open.
    return 1;
}

int CVolumeDevice::GetMediaType()
{
    if (!IsOpen()) return 0;
    DISK_GEOMETRY g;
    memset(&g, 0, sizeof g);
    DWORD returned = 0;
    IoControl(IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &g, sizeof g, &returned);
    // The geometry was zeroed first, so a failed request answers media type 0.
    return g.MediaType;
}

BOOL CVolumeDevice::IoControl(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                              DWORD* returned)
{
    return DeviceIoControlOrImage(handle, code, in, inSize, out, outSize, returned);
}

bool CVolumeDevice::Read(void* buffer, uint64_t first, uint64_t count)
{
    // No range check of our own, but a position the system cannot address
    // must fail rather than wrap round to another sector.
    return IsOpen() && ReadSectorsAt(handle, buffer, first, count);
}

uint64_t CVolumeDevice::GetSectorCount()
{
    if (!IsOpen()) return 0;
    // A size set with SetFixedSectorCount takes precedence over the system's answer.
    if (fixedSectorCount) return fixedSectorCount;
    GET_LENGTH_INFORMATION length;
    memset(&length, 0, sizeof length);
    DWORD returned = 0;
    if (!IoControl(IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof length, &returned))
        return 0;
    // Whole sectors, rounded down: with 512-byte sectors, 1,000,000 bytes give 1953 sectors.
    return uint64_t(length.Length.QuadPart) / kSectorSize;
}
