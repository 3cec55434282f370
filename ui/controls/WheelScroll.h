// How far a turn of the mouse wheel scrolls a view: the user's lines per
// notch (3 when the system does not say), each `halfPixelsPerLine` / 2
// pixels, or a page per notch when the user asked for one screen at a time
// (WHEEL_PAGESCROLL), in the wheel's direction. Positive: towards the top.
#pragma once
#include <windows.h>

inline int WheelScrollPixels(short delta, int halfPixelsPerLine, int pageHeight)
{
    UINT lines = 3;
    if (!::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
    if (lines == WHEEL_PAGESCROLL) return ::MulDiv(delta, pageHeight, WHEEL_DELTA);
    return ::MulDiv(delta, static_cast<int>(lines), WHEEL_DELTA) * halfPixelsPerLine / 2;
}
