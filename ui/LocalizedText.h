// Localised text and small interface helpers used by every window.
//
// Captions and messages are loaded by number with LoadResString
// (engine/model/ResString.h), which asks the installed resource manager
// first: InstallResStringProvider connects the two once at start-up.
#pragma once
#include "platform/mfc/Afx.h"

#include <objidl.h>

#include <cstdint>

class CDiskDev;
struct PartitionListEntry;

// Makes LoadResString ask GetResourceManager() first.
void InstallResStringProvider();

// Moves the marked segments of a formatted translation (@n{...}) into the
// order the translation asks for, removing the markers.
CString ReorderMarkedSegments(const CString& text);

// "1.500 KB" and friends: up to TB, with three significant digits.
CString FormatByteSize(int64_t bytes);

// 1 "NTFS", 2 "FAT12", 3 "FAT16", 4 "FAT32" (the device list's own codes);
// any other code an empty text.
CString FileSystemCodeName(int code);

// The engine's file-system kind name: "FAT32", "NTFS", ..., "UNKNOWN".
CString GetFsKindName(int kind);

// A partition row's caption: the label, then "(E:\, NTFS)" with the drive
// ("*" without a letter) and the file-system name. The label is read within
// its field, terminated or not.
CString FormatPartitionCaption(const PartitionListEntry& entry);

// "Vendor Product Bus" of a physical disk, at most 49 characters.
CString FormatDiskModelCaption(CDiskDev* disk);

// A font of the face with the character height in pixels; the caller owns it.
HFONT CreateFontByHeight(int pixelHeight, LPCWSTR faceName, int weight);

// A stream over a copy of a "PNG" resource, for GDI+.
class PngResourceStream {
public:
    PngResourceStream(HMODULE module, LPCWSTR name);
    ~PngResourceStream();
    IStream* GetStream() const { return m_stream; }

private:
    PngResourceStream(const PngResourceStream&) = delete;
    PngResourceStream& operator=(const PngResourceStream&) = delete;
    const void* m_data;
    HGLOBAL m_copy;
    IStream* m_stream;
};

namespace Gdiplus {
class Bitmap;
}
// A copy of a "PNG" resource of the program as a GDI+ bitmap that owns its
// pixels; null when it is missing or cannot be decoded.
Gdiplus::Bitmap* LoadPngBitmap(LPCWSTR name);

class CTKImageManager;
class CTKImageManagerIcon;

// A picture resource ("PNG" or bitmap) held as the image of command 0 of a
// private image manager (green is its mask colour), with one reference on
// the image the headers draw.
class ResourceImage {
public:
    explicit ResourceImage(UINT resourceId);
    explicit ResourceImage(LPCWSTR resourceName);
    ~ResourceImage();

    // Null when the resource could not be loaded.
    CTKImageManagerIcon* GetImage() const { return m_image; }
    int GetWidth() const;
    int GetHeight() const;
    // The bitmap that holds the picture's premultiplied pixels and where in
    // it the picture lies; false when there is none.
    bool GetBitmap(HBITMAP* bitmap, CRect* source) const;

private:
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;
    void Load(LPCWSTR resourceName);
    CTKImageManager* m_manager;
    CTKImageManagerIcon* m_image;
};

// Offers the message to PreTranslateMessage of the window and each of its
// ancestors that has a framework object; TRUE at the first that takes it.
BOOL PreTranslateUpParentChain(HWND hWnd, MSG* msg);

// The five one-pixel shadow lines under a page's bands and tool strips,
// from `top` down, dark to light, across left..right.
void DrawBandShadow(CDC* dc, int left, int right, int top);

// A soft five-pixel frame around the child, drawn on its parent.
void DrawChildShadowFrame(CWnd* child, CDC* parentDC);

// One HTTP GET: the first 4096 bytes of the document when the status is 200,
// else nothing.
CStringA HttpGetText(LPCWSTR url);
// The same through a session of the caller's, which another thread may
// close to abort the request (nothing comes back then).
CStringA HttpGetText(CInternetSession& session, LPCWSTR url);

// Whether the window has a horizontal and a vertical scroll bar: its own
// (WS_HSCROLL, WS_VSCROLL) or an enabled control of GetScrollBarCtrl.
void QueryScrollBarPresence(CWnd* wnd, BOOL* horizontal, BOOL* vertical);
