// The whole tree of one volume, read directly by its file system's reader
// (NTFS, FAT12/16/32 or exFAT) from sector 0 of a partition device: the
// deleted-files road and the lost-partition page open volumes this way.
#pragma once
#include <cstdint>

class CFileNode;
class IDIRBuildCallback;
class IStorageDev;
struct SearchSettings;

// The flag word of the FAT build's volume description: the boot-sector
// kinds of the volume's FAT kind and the FAT copies the settings allow.
uint32_t FatDeletedBuildFlags(int fsKind, const SearchSettings& settings);

// The volume's tree, or null: no reader for the kind, the build failed, or
// the user cancelled (then `cancelled`, which may be null, is 1 and nothing
// is kept). The FAT build lists every entry unless `listAll` is 0 (then the
// deleted ones and the folders only); the exFAT reader lists only the
// deleted entries.
CFileNode* BuildVolumeTree(int fsKind, IStorageDev* device, IDIRBuildCallback* callback, int32_t listAll,
                           int* cancelled);
