/*
 * Builds the whole tree of one volume from sector 0 of a partition device by handing the device to
 * the reader of the given kind: an NTFS builder, the FAT volume-tree build with a description
 * whose flags FatDeletedBuildFlags derives from the search settings, or an exFAT volume bound to
 * the device. BuildVolumeTree wraps this dispatch, asks the callback afterwards whether the user
 * cancelled, and on a cancel frees whatever the reader returned.
 */
#include "engine/request/VolumeTrees.h"

#include "engine/exfat/ExfatTree.h"
#include "engine/exfat/ExfatVolume.h"
#include "engine/fat/FatSearchedPartitionInfo.h"
#include "engine/fat/FatVolumeTree.h"
#include "engine/model/FileNode.h"
#include "engine/model/FsKinds.h"
#include "engine/model/SearchSettings.h"
#include "engine/ntfs/NtfsVolumeTreeBuilder.h"
#include "engine/request/ScanRequest.h"

namespace {

// Flags of the FAT description: the boot-sector kinds and the FAT copies.
const uint32_t kFat32Kinds = kFatFromFat32Boot | kFatFat32BackupBoot;
const uint32_t kFat1216Kinds = kFatFromFat12Boot | kFatFromFat16Boot;
const uint32_t kFirstFatCopy = kFatCopy1Seen | kFatUseCopy1;
const uint32_t kSecondFatCopy = kFatCopy2Seen | kFatUseCopy2;

CFileNode* BuildByReader(int fsKind, IStorageDev* device, IDIRBuildCallback* callback, int32_t listAll)
{
    switch (fsKind) {
        case kFsKindNtfs: {
            NtfsVolumeTreeBuilder builder;
            return builder.BuildNtfsVolumeTree(0, device, callback);
        }
        case kFsKindFat12:
        case kFsKindFat16:
        case kFsKindFat32: {
            CFATSearchedPartitionInfo description;
            description.firstSector = 0;
            // The device begins at the volume itself, so the description's first sector is 0; the
            // flags come from the process-wide search settings.
            description.flags = FatDeletedBuildFlags(fsKind, GetSearchSettings());
            return BuildFatVolumeTree(callback, &description, device, listAll, nullptr, nullptr);
        }
        case kFsKindExfat: {
            ExfatVolume volume;
            ExfatSetDevice(&volume, device);
            return BuildExfatTree(&volume, callback);
        }
        default: return nullptr;
    }
}

}  // namespace

uint32_t FatDeletedBuildFlags(int fsKind, const SearchSettings& settings)
{
    // Any kind other than FAT32 takes the FAT12/16 boot-sector kinds; each allowed FAT copy adds
    // both its seen and its use flag.
    uint32_t flags = fsKind == kFsKindFat32 ? kFat32Kinds : kFat1216Kinds;
    if (settings.useFirstFatCopy) flags |= kFirstFatCopy;
    if (settings.useSecondFatCopy) flags |= kSecondFatCopy;
    return flags;
}

CFileNode* BuildVolumeTree(int fsKind, IStorageDev* device, IDIRBuildCallback* callback, int32_t listAll,
                           int* cancelled)
{
    // Cleared first, so every return that is not a cancel, the null-device one included, leaves 0
    // behind.
    if (cancelled) *cancelled = 0;
    if (!device) return nullptr;
    CFileNode* tree = BuildByReader(fsKind, device, callback, listAll);
    if (BuildWasCancelled(callback)) {
        if (cancelled) *cancelled = 1;
        FreeFileTree(tree);
        return nullptr;
    }
    return tree;
}
