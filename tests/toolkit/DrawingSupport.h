// Helpers of the drawing tests: a 32-bit canvas to draw on and read back,
// the pictures of scripts/make-picture-fixtures.sh, and which look the
// test prefix has.
#pragma once
#include "platform/mfc/Afx.h"
#include "tests/common/Screenshot.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace drawtest {

// A memory DC over a 32-bit DIB section, read back pixel by pixel (x, y
// from the top left).
class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : w(width), h(height)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<BYTE*>(p);
        dc.CreateCompatibleDC(nullptr);
        old = dc.SelectObject(bitmap);
        dc.FillSolidRect(0, 0, width, height, fill);
        GdiFlush();
        // FillSolidRect leaves alpha as it was: start from 0 everywhere.
        for (int i = 0; i < w * h; ++i) bits[i * 4 + 3] = 0;
    }
    ~Canvas()
    {
        dc.SelectObject(old);
        DeleteObject(bitmap);
    }
    COLORREF Pixel(int x, int y) const
    {
        GdiFlush();
        const BYTE* p = bits + (static_cast<size_t>(y) * w + x) * 4;
        return RGB(p[2], p[1], p[0]);
    }
    BYTE Alpha(int x, int y) const
    {
        GdiFlush();
        return bits[(static_cast<size_t>(y) * w + x) * 4 + 3];
    }
    CDC* operator->() { return &dc; }

    int w, h;
    HBITMAP bitmap;
    BYTE* bits;
    CDC dc;
    HGDIOBJ old;
};

// Each channel within `tolerance`.
inline bool Near(COLORREF a, COLORREF b, int tolerance = 1)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

inline std::string Hex(COLORREF c)
{
    char text[16];
    snprintf(text, sizeof text, "0x%06lX", static_cast<unsigned long>(c));
    return text;
}

// A picture made by scripts/make-picture-fixtures.sh, as a path.
inline std::wstring Picture(const wchar_t* name)
{
    return testshots::PathFromEnv("ORVELA_PICTURES") + L"\\" + name;
}

// The test prefix has visual styles turned off.
inline bool ClassicLook()
{
    const char* value = std::getenv("ORVELA_CLASSIC_LOOK");
    return value && strcmp(value, "1") == 0;
}

// Screenshot names of the two prefixes differ.
inline std::wstring ShotName(const wchar_t* base)
{
    return std::wstring(base) + (ClassicLook() ? L"-classic.png" : L".png");
}

inline HMODULE Module()
{
    return GetModuleHandleW(nullptr);
}

}  // namespace drawtest
