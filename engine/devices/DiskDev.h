// A physical disk opened by its drive number (or, for tests and the bench,
// an image file opened as a disk), for reading only. Under Wine the image
// drives can stand for the disks (platform/ImageDisks.h).
#pragma once
#include <windows.h>
#include <winioctl.h>

#include <atomic>

#include "engine/devices/DiskDescription.h"
#include "engine/devices/StorageDev.h"

// Reads `count` whole sectors at sector `first` of an open disk or volume
// handle, at that explicit position (the handle's file pointer is not
// relied on); true when all of them arrived.
bool ReadSectorsAt(HANDLE handle, void* buffer, uint64_t first, uint64_t count);

class CDiskDev : public IStorageDev {
public:
    explicit CDiskDev(int driveNumber);
    // An image file read as a disk, with the disk's cut-at-the-end rule.
    // Opened for reading only; GetDriveNumber answers -1.
    explicit CDiskDev(const wchar_t* imagePath);
    ~CDiskDev() override;

    // Reads at an explicit position, so readers on other threads (a
    // thumbnail during a scan) never move each other's file pointer.
    bool Read(void* buffer, uint64_t firstSector, uint64_t sectorCount) override;
    // Asked of the drive once; the first answer is kept for the life of the
    // open handle (reads rely on it, and the scan asks for it often).
    uint64_t GetSectorCount() override;
    int GetKind() override { return kDevKindDisk; }
    virtual int GetBusType() { return busType; }

    bool IsDeviceHandleValid() const { return handle != INVALID_HANDLE_VALUE; }
    int GetDriveNumber() const { return driveNumber >= 0 && driveNumber <= 32 ? driveNumber : -1; }
    bool GetDiskGeometry(DISK_GEOMETRY* out);
    int QueryDescription(DiskDescription* out);

    // Every DeviceIoControl of the disk and of the device enumeration goes
    // through here, so that tests can give canned answers.
    virtual BOOL IoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out,
                           DWORD outSize, DWORD* returned);
    HANDLE GetHandle() const { return handle; }

private:
    uint64_t ReadCapacityProbe(UCHAR targetId);

    HANDLE handle;
    int busType;
    int driveNumber;
    std::atomic<uint64_t> cachedSectorCount;
};
