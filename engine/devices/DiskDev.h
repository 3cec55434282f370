// A physical disk opened by its drive number (or, for tests and the bench,
// an image file opened as a disk).
#pragma once
#include <windows.h>
#include <winioctl.h>

#include "engine/devices/DiskDescription.h"
#include "engine/devices/StorageDev.h"

class CDiskDev : public IStorageDev {
public:
    explicit CDiskDev(int driveNumber);
    // An image file read as a disk, with the disk's cut-at-the-end rule.
    // Opened for reading only; GetDriveNumber answers -1.
    explicit CDiskDev(const wchar_t* imagePath);
    ~CDiskDev() override;

    bool Read(void* buffer, uint64_t firstSector, uint64_t sectorCount) override;
    uint64_t GetSectorCount() override;
    int GetKind() override { return kDevKindDisk; }
    virtual int GetBusType() { return busType; }

    bool IsDeviceHandleValid() const { return handle != INVALID_HANDLE_VALUE; }
    int GetDriveNumber() const { return driveNumber >= 0 && driveNumber <= 32 ? driveNumber : -1; }
    bool GetDiskGeometry(DISK_GEOMETRY* out);
    int QueryDescription(DiskDescription* out);

protected:
    // Every DeviceIoControl of the disk goes through here, so that tests can
    // give canned answers.
    virtual BOOL IoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out,
                           DWORD outSize, DWORD* returned);

private:
    uint64_t ReadCapacityProbe(UCHAR targetId);

    HANDLE handle;
    int busType;
    int driveNumber;
    uint64_t cachedSectorCount;
};
