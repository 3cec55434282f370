#include "engine/partitions/FileSystemProbe.h"

#include <cstring>

#include "engine/partitions/FsKinds.h"

namespace {

// BitLocker: the OEM identifier of an encrypted volume ("MSWIN4.1" on
// volumes of the older format) with a zero byte at 11.
bool ProbeBitLockerVolume(FsProbeResult* out, IStorageDev* device, uint64_t start)
{
    uint8_t s[kSectorSize];
    if (!device->Read(s, start, 1)) return false;
    if (memcmp(s + 3, "-FVE-FS-", 8) != 0 && memcmp(s + 3, "MSWIN4.1", 8) != 0) return false;
    if (s[11] != 0) return false;
    out->kind = kFsKindBitLocker;
    out->totalSectors = 0;
    out->sectorsPerCluster = 0;
    out->label[0] = 0;
    return true;
}

}  // namespace

// TEMPORARY until the FAT and NTFS readers land: only BitLocker is probed.
bool ProbePartitionFileSystem(FsProbeResult* out, IStorageDev* device, uint64_t start)
{
    return ProbeBitLockerVolume(out, device, start);
}

int DetectFsKindFromBootSector(const uint8_t*) { return kFsKindUnknown; }

bool ProbeVolumeLabelByKind(int kind, IStorageDev* volume, wchar_t* label)
{
    if (IsFatKind(kind)) return ReadFatPartitionLabel(volume, label);
    if (kind == kFsKindNtfs) return ReadNtfsPartitionLabel(volume, label);
    return false;
}

bool ReadFatPartitionLabel(IStorageDev*, wchar_t*) { return false; }
bool ReadNtfsPartitionLabel(IStorageDev*, wchar_t*) { return false; }
