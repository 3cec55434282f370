#include "platform/ImageFileIoctl.h"

#include <winioctl.h>
#include <cstring>

#include "platform/ImageDisks.h"

// Answers a device query through the image disk layer first, then through the system. When the
// system fails a length or geometry query on a handle with a positive file size, it builds the
// answer from that size.
BOOL DeviceIoControlOrImage(HANDLE device, DWORD code, void* in, DWORD inSize, void* out,
                            DWORD outSize, DWORD* returned)
{
    BOOL answered = FALSE;
    if (AnswerImageDiskIoctl(device, code, in, inSize, out, outSize, returned, &answered))
        return answered;
    DWORD got = 0;
    if (DeviceIoControl(device, code, in, inSize, out, outSize, &got, nullptr)) {
        if (returned) *returned = got;
        return TRUE;
    }
    // The error is saved because GetFileSizeEx may change the last error that a declined call must
    // report.
    DWORD error = GetLastError();
    LARGE_INTEGER size;
    if ((code != IOCTL_DISK_GET_LENGTH_INFO && code != IOCTL_DISK_GET_DRIVE_GEOMETRY) || !out ||
        !GetFileSizeEx(device, &size) || size.QuadPart <= 0) {
        SetLastError(error);
        return FALSE;
    }
    if (code == IOCTL_DISK_GET_LENGTH_INFO) {
        if (outSize < sizeof(GET_LENGTH_INFORMATION)) return FALSE;
        static_cast<GET_LENGTH_INFORMATION*>(out)->Length = size;
        if (returned) *returned = sizeof(GET_LENGTH_INFORMATION);
        return TRUE;
    }
    if (outSize < sizeof(DISK_GEOMETRY)) return FALSE;
    DISK_GEOMETRY g;
    memset(&g, 0, sizeof g);
    g.MediaType = FixedMedia;
    g.TracksPerCylinder = 255;
    g.SectorsPerTrack = 63;
    g.BytesPerSector = 512;
    // Example: a file of 82,252,800 bytes is 160,650 sectors, or 10 cylinders of 255 × 63; a
    // remainder short of a cylinder is dropped.
    g.Cylinders.QuadPart = size.QuadPart / 512 / (255 * 63);
    memcpy(out, &g, sizeof g);
    if (returned) *returned = sizeof g;
    return TRUE;
}
