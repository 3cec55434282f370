// How the program opens a disk, partition or volume: for reading only, never
// for writing (the drive being recovered stays as it is), shared with every
// other reader and writer of the device.
#pragma once
#include <windows.h>

HANDLE OpenDeviceForReading(const wchar_t* path);
