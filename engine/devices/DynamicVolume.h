// The volumes of Windows dynamic disks as readable devices: simple, spanned,
// striped, mirrored and RAID-5 volumes assembled from extents (members) on
// one or more physical disks. Sector numbers are relative to the volume's
// first sector. The member disks belong to the device enumeration and must
// outlive every volume made from them.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/devices/StorageDev.h"
#include "engine/model/FsKinds.h"

// Volume kind codes.
enum DynamicVolumeKind : int {
    kVolumeSimple = 2,
    kVolumeMirror = 3,
    kVolumeSpanned = 4,
    kVolumeStriped = 5,
    kVolumeRaid5 = 6,
};

// One extent of a volume.
struct DynamicVolumeMember {
    int32_t index = 0;        // column within its component (0 when none is given)
    char diskIdentity[65] = {};  // identity text of the disk that holds it
    uint64_t start = 0;       // first sector on its disk (absolute)
    uint64_t volumeOffset = 0;  // volume sector (column sector for stripes) where it begins
    uint64_t size = 0;        // sectors
    IStorageDev* device = nullptr;  // the disk, or null when it is absent; not owned
};

struct DynamicVolumeInfo {
    char diskGroupName[32] = {};  // not necessarily terminated
    char volumeName[128] = {};
    int32_t fsKind = kFsKindUnknown;
    uint64_t size = 0;  // sectors
};

using DynamicMemberList = std::vector<DynamicVolumeMember>;
using DynamicMemberRefs = std::vector<const DynamicVolumeMember*>;

class IDynamicDevice : public IStorageDev {
public:
    int GetKind() final { return kDevKindDynamicVolume; }
    // Whether `other` describes the same volume: the same kind, and every
    // member of this one is among other's (size, start, volume offset, disk
    // and identity equal).
    virtual bool IsSameVolume(IDynamicDevice* other) = 0;
    virtual int GetVolumeKind() = 0;
    virtual int GetFsKind() = 0;
    // Puts pointers to the members (owned by the device) into `list`.
    virtual void CopyMembersTo(DynamicMemberRefs& list) = 0;
    // The letter Windows gave the volume by its group and volume names; 0 when none.
    virtual char GetDriveLetter() = 0;
};

// The factories copy the info and the members; each answers null when its
// precondition fails: simple: exactly one member has a disk; spanned and
// striped: at least one does; RAID-5: at least two members, all or all but
// one with a disk; mirror: at least one plex (it takes both plexes over).
IDynamicDevice* MakeSimpleVolume(int volumeKind, const DynamicVolumeInfo& info,
                                 const DynamicMemberList& members);
IDynamicDevice* MakeSpannedVolume(int volumeKind, const DynamicVolumeInfo& info,
                                  const DynamicMemberList& members);
IDynamicDevice* MakeStripedVolume(int volumeKind, const DynamicVolumeInfo& info,
                                  const DynamicMemberList& members);
IDynamicDevice* MakeRaid5Volume(int volumeKind, const DynamicVolumeInfo& info,
                                const DynamicMemberList& members);
IDynamicDevice* MakeMirrorVolume(int volumeKind, const DynamicVolumeInfo& info,
                                 IDynamicDevice* plex1, IDynamicDevice* plex2);

constexpr uint32_t kDynamicStripeSectors = 128;
constexpr uint32_t kMirrorChunkSectors = 63;
