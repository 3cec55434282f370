// "PNG" resources of the program read for GDI+: as a stream, or decoded
// into a bitmap of its own.
#pragma once
#include "platform/mfc/Afx.h"

#include <objidl.h>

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
