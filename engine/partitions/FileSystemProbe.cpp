/*
 * Identifies a volume's file system from its first sectors. ProbePartitionFileSystem tries NTFS,
 * then FAT, then exFAT, then BitLocker, and the first probe that succeeds fills the result. Each
 * probe writes to `out` only once its checks pass. The other helpers detect a kind from one boot
 * sector, or read the label of a volume that starts at sector 0.
 */
#include "engine/partitions/FileSystemProbe.h"

#include <cstring>

#include "engine/devices/VolumeDev.h"
#include "engine/exfat/ExfatVolume.h"
#include "engine/fat/FatBootSector.h"
#include "engine/model/FsKinds.h"
#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsVolumeLabel.h"

namespace {

bool ProbeNtfsFileSystem(FsProbeResult* out, IStorageDev* device, uint64_t start)
{
    uint8_t s[kSectorSize];
    NtfsBootSector boot;
    if (!device->Read(s, start, 1) || !LoadNtfsBootSector(boot, s)) return false;
    wchar_t label[128] = {};
    NtfsLabelReader reader(device);
    // A label that cannot be read leaves the label empty but does not fail the probe.
    if (!reader.ReadNtfsVolumeLabel(start, boot, label, 128)) label[0] = 0;
    out->kind = kFsKindNtfs;
    out->totalSectors = GetNtfsTotalSectors(boot);
    out->sectorsPerCluster = GetNtfsSectorsPerCluster(boot);
    memcpy(out->label, label, sizeof out->label);
    return true;
}

bool ProbeFatFileSystem(FsProbeResult* out, IStorageDev* device, uint64_t start)
{
    uint8_t s[4 * kSectorSize];
    // The FAT check reads four sectors from the start.
    if (!device->Read(s, start, 4)) return false;
    FatBootSectorView view(s);
    if (!view.IsFatBootSectorView()) return false;
    FatLabelReader reader(device);
    wchar_t label[128] = {};
    reader.ReadFatVolumeLabel(start, view, label);
    out->kind = view.GetFatType();
    out->totalSectors = view.GetFatTotalSectors();
    // Only NTFS reports sectors per cluster. ReadUnlockedVolumes uses that value to round an NTFS
    // volume's size.
    out->sectorsPerCluster = 0;
    memcpy(out->label, label, sizeof out->label);
    return true;
}

// exFAT: the reader mounts a window that starts at `start`; the window lives
// only for the probe.
bool ProbeExfatFileSystem(FsProbeResult* out, IStorageDev* device, uint64_t start)
{
    CVolumeDev window(device, start);
    ExfatVolume volume;
    ExfatSetDevice(&volume, &window);
    if (ExfatMount(&volume, &window, "", nullptr) != 0) return false;
    out->kind = kFsKindExfat;
    out->totalSectors = volume.VolumeLength();
    out->sectorsPerCluster = 0;
    size_t n = 0;
    // At most 15 characters are kept, each widened to wchar_t.
    for (; n < 15 && volume.label[n]; ++n) out->label[n] = static_cast<wchar_t>(volume.label[n]);
    out->label[n] = 0;
    ExfatUnmount(&volume);
    return true;
}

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

bool ProbePartitionFileSystem(FsProbeResult* out, IStorageDev* device, uint64_t start)
{
    return ProbeNtfsFileSystem(out, device, start) || ProbeFatFileSystem(out, device, start) ||
           ProbeExfatFileSystem(out, device, start) || ProbeBitLockerVolume(out, device, start);
}

int DetectFsKindFromBootSector(const uint8_t* sector)
{
    FatBootSectorView view(sector);
    // FAT is tested before NTFS here, the reverse of the probe order above.
    if (view.IsFatBootSectorView()) return view.GetFatType();
    if (IsNtfsBootSector(sector)) return kFsKindNtfs;
    return kFsKindUnknown;
}

bool ProbeVolumeLabelByKind(int kind, IStorageDev* volume, wchar_t* label)
{
    // Kinds other than FAT and NTFS read no label and answer false.
    if (IsFatKind(kind)) return ReadFatPartitionLabel(volume, label);
    if (kind == kFsKindNtfs) return ReadNtfsPartitionLabel(volume, label);
    return false;
}

bool ReadFatPartitionLabel(IStorageDev* volume, wchar_t* label)
{
    uint8_t s[kSectorSize];
    if (!volume->Read(s, 0, 1)) return false;
    FatBootSectorView view(s);
    if (!view.IsFatBootSectorView()) return false;
    FatLabelReader reader(volume);
    return reader.ReadFatVolumeLabel(0, view, label);
}
bool ReadNtfsPartitionLabel(IStorageDev* volume, wchar_t* label)
{
    uint8_t s[kSectorSize];
    NtfsBootSector boot;
    // This also requires the NTFS OEM identifier, which ProbeNtfsFileSystem does not check.
    if (!volume->Read(s, 0, 1) || !HasNtfsOemId(s) || !LoadNtfsBootSector(boot, s)) return false;
    NtfsLabelReader reader(volume);
    return reader.ReadNtfsVolumeLabel(0, boot, label, 128);
}
