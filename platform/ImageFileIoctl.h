// Stand-in for the disk IOCTLs that Wine does not answer on an image file.
//
// Under Wine a drive letter or path backed by an image file fails every disk
// IOCTL (error 50), although the handle reads the image. This answers the two
// size queries from the file's size: the length is the file's size, and the
// geometry is the usual 255-head, 63-sector translation of it (the disk-size
// rule then prefers the length). The disks that platform/ImageDisks.h makes
// of image drives under Wine get their other answers there. Every other call
// is passed on unchanged.
#pragma once
#include <windows.h>

BOOL DeviceIoControlOrImage(HANDLE device, DWORD code, void* in, DWORD inSize, void* out,
                            DWORD outSize, DWORD* returned);
