// Host stand-ins: the classic Windows colour scheme and Latin-1 bytes.
#include "toolkit/markup/MarkupPlatform.h"

uint32_t MarkupGetSysColor(int index)
{
    static const uint32_t kColors[31] = {
        0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
        0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0,
        0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
        0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0};
    return index >= 0 && index < 31 ? kColors[index] : 0;
}

wchar_t MarkupAnsiCharToWide(uint32_t, unsigned char byte) { return (wchar_t)byte; }

// No cursors on the host: a recognisable non-null handle per identifier.
HICON__* MarkupLoadCursor(int id) { return reinterpret_cast<HICON__*>((uintptr_t)id); }

// Scroll-bar sizes of the classic scheme (SM_CXVSCROLL, SM_CYHSCROLL,
// SM_CYVSCROLL, SM_CXHSCROLL, SM_CYVTHUMB, SM_CXHTHUMB); 0 for the rest.
int MarkupGetSystemMetric(int index)
{
    switch (index) {
    case 2:
    case 3:
    case 20:
    case 21:
    case 9:
    case 10:
        return 17;
    default:
        return 0;
    }
}
