/*
 * Opens an existing device read-only while other handles may still read and write it.
 */
#include "platform/DeviceOpen.h"

HANDLE OpenDeviceForReading(const wchar_t* path)
{
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}
