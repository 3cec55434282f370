// Image files as the machine's disks under Wine, for the tests and for
// trying the program out (scripts/run.sh).
//
// Wine has no real disk: \\.\PHYSICALDRIVE0 opens with a made-up geometry
// and reads nothing, while a drive letter linked to an image file (the
// "x::" link in the prefix's dosdevices) reads the image but fails every
// disk IOCTL with error 50. Under Wine, and only when the environment asks
// for it (ORVELA_IMAGE_DISKS=1), this layer makes those image drives the
// disks: disk n is the n-th image drive in letter order, looked up again on
// every open so that images attached meanwhile are seen, and the phantom
// drive is never opened. DeviceIoControlOrImage answers the disk queries of
// such a disk from the image itself. Otherwise the program asks the system
// for its physical disks, as it does on Windows.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

bool RunningUnderWine();

// The environment variable that turns image drives into disks, and whether
// it does now: under Wine with the variable set to 1. Read on every call.
extern const wchar_t kImageDisksVariable[];
bool ImageDisksEnabled();

// With image disks enabled the letters ('A'..'Z') whose \\.\X: opens,
// whose geometry query fails with error 50 and whose size is known: exactly
// the image drives. Empty otherwise.
std::vector<wchar_t> FindImageDriveLetters();

// Opens disk `number` for reading: "\\.\PHYSICALDRIVE<number>", or with
// image disks enabled the image drive of that number. INVALID_HANDLE_VALUE
// when there is no such disk.
HANDLE OpenPhysicalDrive(int number);
// Closes any handle; one of OpenPhysicalDrive is forgotten by the layer.
void ClosePhysicalDrive(HANDLE handle);

// The image drive letter of a handle from OpenPhysicalDrive, 0 for any
// other handle.
wchar_t ImageDiskLetter(HANDLE handle);

// Answers `code` for a disk handle of an image drive, or the mount
// manager's query of mount points for a partition of such a disk. False
// when the call is none of these (the caller then asks the system);
// otherwise *result is the call's result, with the last error set on
// failure.
bool AnswerImageDiskIoctl(HANDLE device, DWORD code, const void* in, DWORD inSize, void* out,
                          DWORD outSize, DWORD* returned, BOOL* result);
