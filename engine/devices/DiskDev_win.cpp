/*
 * Reads sectors and size information from a disk handle through Windows I/O, with every device
 * control going through the overridable IoControl. GetSectorCount works out the size from the
 * drive geometry, the length query or a SCSI READ CAPACITY probe, and caches it. Read clips each
 * request to that cached size before ReadSectorsAt issues one positioned ReadFile.
 * QueryDescription fetches and parses the storage device descriptor.
 */
#include "engine/devices/DiskDev.h"

#include <ntddscsi.h>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/DeviceOpen.h"
#include "platform/ImageDisks.h"
#include "platform/ImageFileIoctl.h"

namespace {

bool Usable(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }

// One ReadFile moves at most a 32-bit byte count.
constexpr uint64_t kMaxSectorsPerRead = 0xFFFFFFFFull / kSectorSize;

// SCSI pass-through request for READ CAPACITY(10): the header, 32 bytes of
// sense space, then the 8 bytes of capacity data.
struct ReadCapacityRequest {
    SCSI_PASS_THROUGH header;
    UCHAR sense[32];
    UCHAR data[8];
};

}  // namespace

CDiskDev::CDiskDev(int driveNumber_)
    : handle(INVALID_HANDLE_VALUE), busType(0), driveNumber(driveNumber_), cachedSectorCount(0)
{
    handle = OpenPhysicalDrive(driveNumber_);
}

CDiskDev::CDiskDev(const wchar_t* imagePath)
    : handle(INVALID_HANDLE_VALUE), busType(0), driveNumber(-1), cachedSectorCount(0)
{
    handle = OpenDeviceForReading(imagePath);
}

CDiskDev::~CDiskDev() { ClosePhysicalDrive(handle); }

BOOL CDiskDev::IoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out,
                         DWORD outSize, DWORD* returned)
{
    return DeviceIoControlOrImage(device, code, in, inSize, out, outSize, returned);
}

bool ReadSectorsAt(HANDLE handle, void* buffer, uint64_t first, uint64_t count)
{
    // The count check comes first because it keeps the subtraction in the next test from wrapping;
    // that test then rejects any range whose end byte would pass INT64_MAX, without computing a
    // product that could overflow.
    if (!Usable(handle) || count > kMaxSectorsPerRead) return false;
    if (first > uint64_t(INT64_MAX) / kSectorSize - count) return false;
    const uint64_t byte = first * kSectorSize;
    OVERLAPPED at;
    memset(&at, 0, sizeof at);
    at.Offset = static_cast<DWORD>(byte);
    at.OffsetHigh = static_cast<DWORD>(byte >> 32);
    DWORD got = 0;
    BOOL ok = ReadFile(handle, buffer, static_cast<DWORD>(count * kSectorSize), &got, &at);
    // A short read fails, as does one that did not deliver every sector asked for.
    return ok && got / kSectorSize == count;
}

bool CDiskDev::Read(void* buffer, uint64_t first, uint64_t count)
{
    // The cached count is 0 until GetSectorCount has stored a size, so every read fails until
    // then; a read running past the end is cut short, e.g. size 100, first 98 and count 5 reads 2
    // sectors.
    const uint64_t size = cachedSectorCount;
    if (first >= size) return false;
    if (count > size - first) count = size - first;
    return ReadSectorsAt(handle, buffer, first, count);
}

bool CDiskDev::GetDiskGeometry(DISK_GEOMETRY* out)
{
    DWORD returned = 0;
    return IoControl(handle, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, out, sizeof *out,
                     &returned) != FALSE;
}

uint64_t CDiskDev::ReadCapacityProbe(UCHAR targetId)
{
    ReadCapacityRequest request;
    memset(&request, 0, sizeof request);
    SCSI_PASS_THROUGH& h = request.header;
    h.Length = sizeof(SCSI_PASS_THROUGH);
    h.PathId = 0;
    h.TargetId = targetId;
    h.Lun = 0;
    h.CdbLength = 10;
    h.SenseInfoLength = 0;
    h.DataIn = SCSI_IOCTL_DATA_IN;
    h.DataTransferLength = sizeof request.data;
    h.TimeOutValue = 4;
    h.DataBufferOffset = offsetof(ReadCapacityRequest, data);
    h.SenseInfoOffset = offsetof(ReadCapacityRequest, sense);
    h.Cdb[0] = 0x25;  // READ CAPACITY(10)

    ReadCapacityRequest answer;
    memset(&answer, 0, sizeof answer);
    DWORD returned = 0;
    // Sends only the header and the sense space; the answer must fill the whole structure, data
    // included, or 0 is returned.
    if (!IoControl(handle, IOCTL_SCSI_PASS_THROUGH, &request, offsetof(ReadCapacityRequest, data),
                   &answer, sizeof answer, &returned) ||
        returned != sizeof answer)
        return 0;
    // READ CAPACITY gives the last block's address, big-endian, so one more than that is the
    // count.
    return uint64_t(ReadBE32(answer.data)) + 1;
}

uint64_t CDiskDev::GetSectorCount()
{
    if (!Usable(handle)) return 0;
    const uint64_t known = cachedSectorCount;
    if (known != 0) return known;
    DISK_GEOMETRY g;
    memset(&g, 0, sizeof g);
    if (!GetDiskGeometry(&g)) return 0;
    // E.g. 1000 cylinders of 255 tracks of 63 sectors give 16,065 sectors per cylinder and
    // 16,065,000 in all.
    const uint64_t cylinder = uint64_t(g.TracksPerCylinder) * g.SectorsPerTrack;
    const uint64_t geometry = uint64_t(g.Cylinders.QuadPart) * cylinder;
    uint64_t result = geometry;

    GET_LENGTH_INFORMATION length;
    memset(&length, 0, sizeof length);
    DWORD returned = 0;
    if (IoControl(handle, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof length,
                  &returned) &&
        uint64_t(length.Length.QuadPart) / kSectorSize >= geometry) {
        result = uint64_t(length.Length.QuadPart) / kSectorSize;
    } else {
        // Ask the device itself; only a value within one cylinder above the
        // geometry is believed. Windows lets the SCSI pass-through through
        // only on a handle opened for writing, which a disk never is here:
        // there the probe answers nothing and the geometry stands (every
        // Windows since XP answers the length query above).
        const uint64_t d0 = ReadCapacityProbe(0);
        const uint64_t d1 = ReadCapacityProbe(1);
        const uint64_t upper = geometry + cylinder;
        auto plausible = [&](uint64_t d) { return d > geometry && d < upper; };
        // In the example above, plausible means 16,065,001 to 16,081,064; probes that agree are
        // judged together, otherwise the first plausible one wins, and if neither is plausible the
        // geometry stays.
        if (d0 != 0 && d0 == d1) {
            if (plausible(d0)) result = d0;
        } else if (d0 != 0 || d1 != 0) {
            if (plausible(d0))
                result = d0;
            else if (plausible(d1))
                result = d1;
        }
    }
    // A zero result is stored as zero too, so the next call asks again.
    cachedSectorCount = result;
    return result;
}

int CDiskDev::QueryDescription(DiskDescription* out)
{
    memset(out, 0, sizeof *out);
    // Opens a second handle by drive number rather than using the member handle, and closes it
    // again before returning.
    HANDLE h = OpenPhysicalDrive(driveNumber);
    if (h == INVALID_HANDLE_VALUE) return 0;

    const DWORD kDescriptorSize = 551;
    std::vector<uint8_t> descriptor(kDescriptorSize, 0);
    reinterpret_cast<STORAGE_DEVICE_DESCRIPTOR*>(descriptor.data())->Size = kDescriptorSize;
    STORAGE_PROPERTY_QUERY query;
    memset(&query, 0, sizeof query);
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    DWORD returned = 0;
    int result = 0;
    if (IoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &query, 12, descriptor.data(),
                  kDescriptorSize, &returned) &&
        ParseStorageDeviceDescriptor(descriptor.data(), std::min<DWORD>(returned, kDescriptorSize),
                                     out)) {
        // Only a successful query updates the bus type that GetBusType answers.
        busType = out->busType;
        result = 1;
    }
    ClosePhysicalDrive(h);
    return result;
}
