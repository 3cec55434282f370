// A mounted volume opened by drive letter ("\\.\X:") or by volume path.
#pragma once
#include <windows.h>

#include "engine/devices/StorageDev.h"

class CVolumeDevice : public IStorageDev {
public:
    explicit CVolumeDevice(const wchar_t* path);
    explicit CVolumeDevice(int driveLetter);
    ~CVolumeDevice() override;

    // No range check: the system's refusal shows as false. Reads at an
    // explicit position, like the disk.
    bool Read(void* buffer, uint64_t firstSector, uint64_t sectorCount) override;
    uint64_t GetSectorCount() override;
    int GetKind() override { return kDevKindVolume; }
    virtual bool Open(const wchar_t* path);
    virtual int Close();

    bool IsOpen() const { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    int GetMediaType();
    int GetDriveLetter() const { return driveLetter; }
    // Every DeviceIoControl of the volume goes through here, so that tests
    // can give canned answers.
    virtual BOOL IoControl(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                           DWORD* returned);
    // When non-zero this is the volume's size (set for unlocked encrypted volumes).
    void SetFixedSectorCount(uint64_t n) { fixedSectorCount = n; }

private:
    uint64_t fixedSectorCount;
    HANDLE handle;
    int driveLetter;
};
