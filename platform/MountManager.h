// The mount manager's query of mount points (\\.\MountPointManager), which
// mingw's headers do not declare. Layouts as the system defines them; the
// sizes are the same on both targets.
#pragma once
#include <windows.h>

#include <cstddef>

#ifndef IOCTL_MOUNTMGR_QUERY_POINTS
#define IOCTL_MOUNTMGR_QUERY_POINTS 0x006D0008
#endif

// One mount point; the offsets are counted from the start of the structure
// that holds it (the query's input, or MountPointList below).
struct MountPointEntry {
    ULONG SymbolicLinkNameOffset;
    USHORT SymbolicLinkNameLength;  // bytes
    USHORT Reserved1;
    ULONG UniqueIdOffset;
    USHORT UniqueIdLength;
    USHORT Reserved2;
    ULONG DeviceNameOffset;
    USHORT DeviceNameLength;
    USHORT Reserved3;
};
static_assert(sizeof(MountPointEntry) == 24, "mount point layout");

// The query's answer: its whole size in bytes, the number of points, the
// points, then the texts they point at.
struct MountPointList {
    ULONG Size;
    ULONG NumberOfMountPoints;
    MountPointEntry MountPoints[1];
};
constexpr size_t kMountPointListHeader = offsetof(MountPointList, MountPoints);
