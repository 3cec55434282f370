// The few platform services the portable markup code needs. Windows builds
// call the system (MarkupPlatform_win.cpp); the host build has stand-ins
// (MarkupPlatform_host.cpp).
#pragma once
#include <cstdint>

struct HICON__;

// The system colour of an index (the platform's numbering), as a COLORREF.
uint32_t MarkupGetSysColor(int index);
// One byte of 8-bit text in a code page, as a UTF-16 code unit.
wchar_t MarkupAnsiCharToWide(uint32_t codePage, unsigned char byte);
// The system cursor of an identifier (32512 arrow, 32649 hand...).
HICON__* MarkupLoadCursor(int id);
// A system metric (the platform's SM_ numbering).
int MarkupGetSystemMetric(int index);
