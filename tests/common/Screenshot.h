// Screenshots of the test display, kept in the build tree's test-output
// folder (ORVELA_TEST_OUTPUT) for a person to look at.
#pragma once
#include <windows.h>
#include <gdiplus.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace testshots {

// A Unix path from the environment as this process sees it (drive Z:).
inline std::wstring PathFromEnv(const char* name)
{
    const char* value = std::getenv(name);
    std::string path = value ? value : "";
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return std::wstring(path.begin(), path.end());
}

// Saves the bitmap as a PNG file; false on failure.
inline bool SaveBitmapPng(HBITMAP bitmap, const std::wstring& path)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
    bool saved = false;
    {
        UINT count = 0, size = 0;
        Gdiplus::GetImageEncodersSize(&count, &size);
        std::vector<BYTE> buffer(size);
        auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
        Gdiplus::GetImageEncoders(count, size, codecs);
        for (UINT i = 0; i < count; ++i) {
            if (std::wstring(codecs[i].MimeType) != L"image/png") continue;
            Gdiplus::Bitmap image(bitmap, nullptr);
            saved = image.Save(path.c_str(), &codecs[i].Clsid, nullptr) == Gdiplus::Ok;
            break;
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return saved;
}

// The whole screen as a bitmap (the caller deletes it).
inline HBITMAP CaptureScreen()
{
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// The pixels of a bitmap (a screenshot), top-down, 32 bits each.
struct ScreenPixels {
    int w = 0, h = 0;
    std::vector<DWORD> pixels;
    explicit ScreenPixels(HBITMAP shot)
    {
        BITMAP bm = {};
        GetObjectW(shot, sizeof bm, &bm);
        w = bm.bmWidth;
        h = bm.bmHeight;
        pixels.resize(static_cast<size_t>(w) * h);
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        HDC screen = GetDC(nullptr);
        GetDIBits(screen, shot, 0, h, pixels.data(), &bi, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
    }
    COLORREF At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= w || y >= h) return CLR_INVALID;
        DWORD p = pixels[static_cast<size_t>(y) * w + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

// The whole screen saved as test-output/<name>; the path, or empty.
inline std::wstring SaveScreenshot(const wchar_t* name)
{
    std::wstring dir = PathFromEnv("ORVELA_TEST_OUTPUT");
    if (dir.empty()) return std::wstring();
    CreateDirectoryW(dir.c_str(), nullptr);
    std::wstring path = dir + L"\\" + name;
    HBITMAP bitmap = CaptureScreen();
    bool saved = SaveBitmapPng(bitmap, path);
    DeleteObject(bitmap);
    return saved ? path : std::wstring();
}

}  // namespace testshots
