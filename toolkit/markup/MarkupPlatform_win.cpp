/*
 * Windows versions of the platform services, each forwarding to the matching system call; a byte
 * that does not convert to exactly one code unit gives 0.
 */
#include "toolkit/markup/MarkupPlatform.h"

#include <windows.h>

uint32_t MarkupGetSysColor(int index) { return (uint32_t)GetSysColor(index); }

wchar_t MarkupAnsiCharToWide(uint32_t codePage, unsigned char byte)
{
    wchar_t c = 0;
    char b = (char)byte;
    if (MultiByteToWideChar(codePage, 0, &b, 1, &c, 1) != 1) return 0;
    return c;
}

HICON__* MarkupLoadCursor(int id) { return LoadCursorW(nullptr, MAKEINTRESOURCEW(id)); }

int MarkupGetSystemMetric(int index) { return GetSystemMetrics(index); }
