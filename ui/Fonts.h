// Fonts of the pages and controls, by pixel height.
#pragma once
#include "platform/mfc/Afx.h"

// A font of the face with the character height in pixels; the caller owns it.
HFONT CreateFontByHeight(int pixelHeight, LPCWSTR faceName, int weight);
