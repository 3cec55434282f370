// Drive letters of volumes that the engine assembles itself, asked of the
// system by name: a dynamic volume's letter by its disk group and volume
// names, any volume's letter by its GUID. They read no sectors. Under Wine
// both answer 0 (every drive there is a \Device\HarddiskVolumeN).
#pragma once
#include <cstddef>
#include <cstdint>

// The two system lookups behind them; tests give canned answers.
class IVolumeNameService {
public:
    virtual ~IVolumeNameService() {}
    // The first target of the DOS device `name` ("E:"); false when none.
    virtual bool QueryDosDeviceTarget(const wchar_t* name, wchar_t* target, size_t capacity) = 0;
    // The path names of a volume GUID path ("\\?\Volume{...}\"), one after
    // another, each with its terminator; false when the call fails or the
    // system lacks it.
    virtual bool GetVolumePathNames(const wchar_t* volumePath, wchar_t* names, size_t capacity) = 0;
};

// The system's service (on the host one that knows no volume).
IVolumeNameService* SystemVolumeNameService();

// The letter whose DOS device is "\Device\HarddiskDmVolumes\<group>\<volume>",
// the first in alphabetical order; 0 when none.
char GetDynamicVolumeDriveLetter(const char* diskGroupName, const char* volumeName,
                                 IVolumeNameService* service = nullptr);

// The letter of the volume with this GUID (16 bytes as stored) when it is
// mounted at a drive root; 0 when it is not (mounted in a folder only, or
// unknown).
char GetVolumeLetterByGuid(const uint8_t* volumeGuid, IVolumeNameService* service = nullptr);
