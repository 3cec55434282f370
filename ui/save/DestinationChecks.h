// The checks a save target passes before found files are written to it:
// the path's form and its drive (ValidateDestinationPath and the two checks
// it runs), the messages of its codes, whether the target lies on what was
// scanned, whether the checked files fit its file system, encrypted files'
// need of NTFS, and the target volume's space.
//
// The volume and free-space queries go through replaceable functions so
// that tests can answer with the errors a drive gives (Wine cannot make
// every one of them).
#pragma once
#include <cstdint>

#include "engine/partitions/DeviceEnumeration.h"
#include "platform/mfc/Afx.h"

class CFileNode;
class IStorageDev;

// Path codes of ValidateDestinationPath (0: valid).
enum DestinationPathCode : int {
    kPathOk = 0,
    kPathNoMedium = 1,
    kPathNoDrive = 2,
    kPathNotFormatted = 3,
    kPathBad = 4,
    kPathNotReady = 6,
    kPathNotWritable = 7,
    kPathNotDriveOrNetwork = 8,
    kPathBadSymbol = 10,
    kPathTooLong = 11,
    kPathEmpty = 12,
};

// The volume query: TRUE when the volume at `root` answers, else FALSE with
// the error in `*error`.
typedef BOOL(WINAPI* DestinationVolumeQuery)(const wchar_t* root, DWORD* error);
// The free-space query (GetDiskFreeSpaceExW's three counts) of `name`.
typedef BOOL(WINAPI* DestinationSpaceQuery)(const wchar_t* name, ULARGE_INTEGER* available, ULARGE_INTEGER* total,
                                      ULARGE_INTEGER* totalFree);
// Null restores the system's; each returns the one used before.
DestinationVolumeQuery SetDestinationVolumeQuery(DestinationVolumeQuery query);
DestinationSpaceQuery SetDestinationSpaceQuery(DestinationSpaceQuery query);

int ValidateDestinationPath(const wchar_t* path);
// The checks of a drive path and of a network path; `buffer` ends with a
// backslash.
int CheckLocalDestinationPath(const wchar_t* buffer);
int CheckUncDestinationPath(const wchar_t* buffer);
// The message of a path code (nothing for 0), captioned with the product
// name.
void ShowDestinationPathError(int code, CWnd* owner);

// Whether the target's drive letter lies on what was scanned: in mode 2,
// and in mode 3 without a selected partition, on the scanned disk (or the
// disk of the scanned partition); otherwise on the selected partition.
bool IsDestinationOnScannedDevice(const PartitionListEntries* devices, IStorageDev* device, const wchar_t* path,
                                  int mode, const PartitionListEntry* selected);
// Whether the volume of the letter has an extent on the disk (a device of
// the disk kind; false for any other).
bool IsDriveLetterOnDisk(IStorageDev* disk, wchar_t letter, const PartitionListEntries* devices);

// 0 (after string 256) when the file has 4 GiB or more and the target is
// FAT16 or FAT32; else 1.
int CheckFileFitsDestination(CFileNode* node, const wchar_t* path, CWnd* owner = nullptr);
// The same for every checked file below `node`, in sibling order: 0 at the
// first that does not fit.
int CheckCheckedFilesFitDestination(CFileNode* node, const wchar_t* path, CWnd* owner = nullptr);
// False (after string 217 with the icon) when the target has a root that
// is not NTFS.
bool CheckEncryptedTarget(const wchar_t* path, CWnd* owner = nullptr, UINT icon = MB_ICONEXCLAMATION);

// The name whose free space a target has: "X:" for a drive path, the share
// root "\\server\share\" (with the backslash the query needs) for a network
// path, the whole path otherwise.
CString FreeSpaceQueryName(const wchar_t* path);
// The three counts of the target's volume; all 0 (and false) when they
// cannot be read.
bool QueryDestinationSpace(const wchar_t* path, uint64_t& available, uint64_t& total, uint64_t& totalFree);

// A message box over `owner` (the active window when null).
int SaveMessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type);
