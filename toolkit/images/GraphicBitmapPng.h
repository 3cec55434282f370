// Stored pictures turned into GDI bitmaps: PNG images (resources of type
// "PNG" or files), 32-bit bitmap resources with their alpha channel intact,
// ordinary bitmap resources and files, and any other picture file the
// system's OLE picture loader reads. Every loader returns a bitmap that the
// caller owns (or null, never an exception) and tells whether its alpha
// channel is meaningful.
//
// Decoded PNGs are top-down 32-bit DIB sections, pixels blue, green, red,
// alpha with straight (not premultiplied) colours; three-channel images get
// alpha 0. Also here: the small 32-bit DIB helpers of the image code.
#pragma once
#include "platform/mfc/Afx.h"

class CTKGraphicBitmapPng : public CBitmap {
public:
    CTKGraphicBitmapPng() : m_bHasAlpha(FALSE) {}
    ~CTKGraphicBitmapPng() override {}

    // A "PNG" resource of more than 9 bytes.
    BOOL LoadFromResource(HMODULE module, HRSRC resource);
    BOOL LoadFromFile(LPCWSTR path);
    // Decodes the PNG stream from the file's current position. On success
    // the object holds the new bitmap and m_bHasAlpha tells whether the
    // image came out with four channels.
    BOOL LoadFromFile(CFile* file);

    BOOL m_bHasAlpha;
};

// A bitmap or PNG resource of the module (the current resource module when
// none is given); `alpha` receives whether it carries alpha.
HBITMAP LoadBitmapOrPngResource(LPCWSTR name, BOOL* alpha = nullptr);
HBITMAP LoadBitmapOrPngResource(HMODULE module, LPCWSTR name, BOOL* alpha = nullptr);
// A PNG, bitmap or other picture file.
HBITMAP LoadBitmapFromFile(LPCWSTR path, BOOL* alpha = nullptr);

BOOL IsPngResource(HMODULE module, LPCWSTR name);
BOOL IsAlphaBitmapResource(HMODULE module, LPCWSTR name);
BOOL IsPngFile(LPCWSTR path);
BOOL IsBitmap32File(LPCWSTR path);
// A DIB section copied from a 32-bit RT_BITMAP resource, pixels as stored.
HBITMAP LoadAlphaBitmapResource(HMODULE module, LPCWSTR name);

// The bytes of a resource of the module and their count; null (and 0) when
// it is missing.
const BYTE* LockResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type, DWORD* size);

// A bottom-up 32-bit DIB section (dc may be null); `bits` receives its pixels.
HBITMAP CreateDIBSection32(HDC dc, int cx, int cy, BYTE** bits = nullptr);
// A copy of a 32-bit bitmap's pixels (bottom-up rows, width x height x 4
// bytes) and a BITMAPINFO with its header, both allocated with malloc for
// the caller to free; FALSE, with nothing allocated, for a null bitmap, one
// of another depth or a failed read.
BOOL GetBitmapBits32(HDC dc, HBITMAP bitmap, BITMAPINFO** info, BYTE** bits, UINT* size);
// A new DIB section with the header and pixels of a 32-bit bitmap; null for
// other bitmaps.
HBITMAP CopyBitmap32(HBITMAP bitmap, BYTE** bits = nullptr);
