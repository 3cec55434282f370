// The drive list: the machine's physical disks, and one entry per partition
// of a basic disk, per dynamic-disk volume and per floppy drive, each with a
// readable device, its file system and label, drive letter, place on its
// disk(s), a description of the disk hardware and the volume's GUID path.
// Drive letters and volume paths come from the mount manager; partitions
// that Windows has unlocked (BitLocker) read through the decrypted volume.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/devices/DiskDev.h"
#include "engine/devices/VolumeDevice.h"
#include "engine/partitions/PartitionListEntry.h"
#include "engine/partitions/PartitionTable.h"

// How the enumeration opens volumes (floppy drives by letter, unlocked
// encrypted volumes by path); tests give canned devices.
class IVolumeOpener {
public:
    virtual ~IVolumeOpener() {}
    virtual CVolumeDevice* OpenLetter(int letter) = 0;
    virtual CVolumeDevice* OpenPath(const wchar_t* path) = 0;
};

// Appends the usable disks (drive numbers 0 to 31; fixed or removable media
// of at most 2 TiB), asking each one's size.
void EnumeratePhysicalDisks(std::vector<IStorageDev*>& disks);

// Fills `entries` from the disks of EnumeratePhysicalDisks (nothing when
// there are none): partitions of each disk, dynamic volumes, floppy drives,
// unlocked encrypted volumes read through their volume, then the order of
// the list.
void EnumerateStorageDevices(const std::vector<IStorageDev*>& disks, PartitionListEntries& entries);
void EnumerateStorageDevices(const std::vector<IStorageDev*>& disks, PartitionListEntries& entries,
                             IVolumeOpener& opener);

// The steps.
void EnumerateDiskPartitions(const std::vector<IStorageDev*>& disks, PartitionListEntries& entries);
void EnumerateDynamicVolumes(const std::vector<IStorageDev*>& disks, PartitionListEntries& entries);
void EnumerateFloppyVolumes(PartitionListEntries& entries, IVolumeOpener& opener);
void ReadUnlockedVolumes(PartitionListEntries& entries, IVolumeOpener& opener);
void OrderPartitionListEntries(PartitionListEntries& entries);
void MakePartitionListEntries(CDiskDev* disk, const PartitionRecordList& records,
                              PartitionListEntries& entries);

// Fills the records' drive letters and volume paths from the disk's layout
// and the mount manager. False when the disk's handle is invalid or the
// lookup failed unexpectedly; true otherwise, also when nothing was found.
bool ResolveDriveLettersAndPaths(CDiskDev* disk, PartitionRecordList& records);

// The first entry with this drive letter, or null.
PartitionListEntry* FindEntryByDriveLetter(char letter, PartitionListEntries& entries);
// Some extent of `a` overlaps some extent of `b` on the same disk.
bool EntriesShareDiskSpace(const PartitionListEntry& a, const PartitionListEntry& b);
// The entry is the drive `letter`, or (having no letter) shares disk space
// with the entry of that letter. The save dialogs use it to keep saved files
// off the device they come from.
bool EntryMatchesDriveLetter(const PartitionListEntry& entry, char letter,
                             PartitionListEntries& entries);

// The most bytes a layout query may take.
constexpr uint32_t kMaxLayoutBytes = 1u << 20;
