// What the preview's pages must show, drawn by the tests themselves: the
// hex dump's header and lines and the text's lines in the views' faces,
// sizes and colours on white, and the rows where two drawings differ.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace previewdrawing {

const int kRow = 18;

// A font as the views ask for it.
inline HFONT MakeFont(const wchar_t* face, BYTE pitch)
{
    LOGFONTW lf = {};
    lf.lfHeight = 12;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = pitch;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

// Pixels of a width x height area: a window's client as it shows now, or
// the test's own drawing on white.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> bits;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;

    Pixels(int w, int h) : width(w), height(h)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* raw = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
        old = SelectObject(dc, bitmap);
        RECT all = {0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        (void)raw;
    }
    ~Pixels()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    static std::unique_ptr<Pixels> Of(HWND window, int w, int h)
    {
        UpdateWindow(window);
        auto p = std::make_unique<Pixels>(w, h);
        HDC source = GetDC(window);
        BitBlt(p->dc, 0, 0, w, h, source, 0, 0, SRCCOPY);
        ReleaseDC(window, source);
        return p;
    }
    // The screen's pixels over a window's client area (a window of another
    // process too).
    static std::unique_ptr<Pixels> OfScreen(HWND window, int w, int h)
    {
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        auto p = std::make_unique<Pixels>(w, h);
        HDC screen = GetDC(nullptr);
        BitBlt(p->dc, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
        ReleaseDC(nullptr, screen);
        return p;
    }
    uint32_t At(int x, int y) const
    {
        GdiFlush();
        BITMAP b;
        GetObject(bitmap, sizeof b, &b);
        return static_cast<const uint32_t*>(b.bmBits)[y * width + x] & 0xFFFFFF;
    }
    void Text(HFONT font, COLORREF colour, const std::wstring& text, int left, int top, int right)
    {
        HGDIOBJ was = SelectObject(dc, font);
        SetTextColor(dc, colour);
        RECT r = {left, top, right, top + kRow};
        DrawTextW(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
        SelectObject(dc, was);
    }
};

// Rows [first, last) of two drawings that differ; empty when none does.
inline std::string DifferentRows(const Pixels& shown, const Pixels& expected, int firstRow, int lastRow)
{
    std::string rows;
    for (int r = firstRow; r < lastRow; ++r)
        for (int y = r * kRow; y < (r + 1) * kRow && y < shown.height; ++y) {
            bool same = true;
            for (int x = 0; x < shown.width && same; ++x) same = shown.At(x, y) == expected.At(x, y);
            if (!same) {
                rows += std::to_string(r) + " ";
                break;
            }
        }
    return rows;
}

inline int CharWidthOf(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ was = SelectObject(dc, font);
    INT w = 0;
    GetCharWidth32W(dc, L'M', L'M', &w);
    SelectObject(dc, was);
    DeleteDC(dc);
    return w;
}

// The hex dump the Part's layout gives, drawn by the test: the header and
// line `line` (from 1) of `bytes` in row `row`.
struct HexDrawing {
    HFONT font = MakeFont(L"Courier New", FIXED_PITCH | FF_MODERN);
    int W = CharWidthOf(font);
    ~HexDrawing() { DeleteObject(font); }

    void Header(Pixels& p)
    {
        p.Text(font, RGB(31, 64, 139), L"  OFFSET", 0, 0, 72 * W + 48);
        p.Text(font, RGB(31, 64, 139), L" 0  1  2  3  4  5  6  7   8  9  A  B  C  D  E  F", 8 * W + 24, 0,
               72 * W + 48);
    }
    void Line(Pixels& p, int row, uint32_t offset, const std::vector<uint8_t>& bytes)
    {
        wchar_t text[16];
        _snwprintf(text, 16, L"%08X", offset);
        p.Text(font, RGB(100, 100, 100), text, 0, row * kRow, 72 * W + 48);
        std::wstring hex, chars;
        for (size_t i = 0; i < bytes.size(); ++i) {
            wchar_t pair[8];
            _snwprintf(pair, 8, L"%02X ", bytes[i]);
            hex += pair;
            if (i == 7) hex += L" ";
            char c = bytes[i] < 0x1E ? '.' : char(bytes[i]);
            wchar_t wide = 0;
            MultiByteToWideChar(CP_ACP, MB_USEGLYPHCHARS, &c, 1, &wide, 1);
            chars += wide;
        }
        p.Text(font, RGB(50, 50, 50), hex, 8 * W + 24, row * kRow, 72 * W + 48);
        p.Text(font, RGB(50, 50, 50), chars, 56 * W + 48, row * kRow, 72 * W + 48);
    }
};


// Line `line`'s first bytes (at most 1,024) drawn as the text view draws
// them, in row `row`.
inline void TextLine(Pixels& p, HFONT font, int row, const uint8_t* bytes, int count, int right)
{
    HGDIOBJ was = SelectObject(p.dc, font);
    SetTextColor(p.dc, RGB(0, 0, 0));
    RECT r = {0, row * kRow, right, (row + 1) * kRow};
    DrawTextA(p.dc, reinterpret_cast<const char*>(bytes), count < 1024 ? count : 1024, &r,
              DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
    SelectObject(p.dc, was);
}

}  // namespace previewdrawing
