#include "ui/PngResource.h"

#include <gdiplus.h>

#include <cstring>

PngResourceStream::PngResourceStream(HMODULE module, LPCWSTR name) : m_data(nullptr), m_copy(nullptr), m_stream(nullptr)
{
    DWORD size = 0;
    if (HRSRC found = FindResourceW(module, name, L"PNG")) {
        size = SizeofResource(module, found);
        HGLOBAL loaded = LoadResource(module, found);
        m_data = loaded ? LockResource(loaded) : nullptr;
        if (!m_data) size = 0;
    }
    if (size) {
        m_copy = GlobalAlloc(GMEM_FIXED, size);
        if (!m_copy) AfxThrowMemoryException();
        memcpy(m_copy, m_data, size);
        // The stream's length is the block's; it never resizes (and so never
        // moves) the block, which stays ours to free.
        if (FAILED(CreateStreamOnHGlobal(m_copy, FALSE, &m_stream))) m_stream = nullptr;
    } else {
        // No resource: an empty stream over a block of its own, freed with it.
        if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &m_stream))) m_stream = nullptr;
    }
}

PngResourceStream::~PngResourceStream()
{
    if (m_stream) m_stream->Release();
    if (m_copy) GlobalFree(m_copy);
}

// A copy of a "PNG" resource of the program as a GDI+ bitmap that owns its
// pixels; null when it is missing or cannot be decoded.
Gdiplus::Bitmap* LoadPngBitmap(LPCWSTR name)
{
    PngResourceStream stream(::GetModuleHandleW(nullptr), name);
    if (!stream.GetStream()) return nullptr;
    Gdiplus::Bitmap* decoded = Gdiplus::Bitmap::FromStream(stream.GetStream());
    if (!decoded || decoded->GetLastStatus() != Gdiplus::Ok || !decoded->GetWidth() || !decoded->GetHeight()) {
        delete decoded;
        return nullptr;
    }
    auto* copy = new Gdiplus::Bitmap(static_cast<INT>(decoded->GetWidth()), static_cast<INT>(decoded->GetHeight()),
                            PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(copy);
        g.DrawImage(decoded, 0, 0, static_cast<INT>(decoded->GetWidth()), static_cast<INT>(decoded->GetHeight()));
    }
    delete decoded;
    return copy;
}
