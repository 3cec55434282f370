// Helpers around pictures with per-pixel alpha. The two drawing operations
// themselves, CTKImageManager::AlphaBlend and CTKImageManager::TransparentBlt,
// are declared with the image manager (ImageManager.h) and defined here:
// they call msimg32 when it can be trusted and compose the pixels themselves
// otherwise.
//
// Pictures handed to AlphaBlend are premultiplied: each colour byte is its
// straight value x alpha / 255.
#pragma once
#include "platform/mfc/Afx.h"

// The system tests that decide between msimg32 and the fallbacks.
BOOL IsWin2KOrLater();
BOOL IsComCtl6OrLater();

// A premultiplied copy of a 32-bit bitmap (null for other depths). With
// `alphaState` (-1 undecided, 1 the alpha channel is used, 0 it is not): a
// state that ends at 0 keeps the straight pixels.
HBITMAP CreatePremultipliedCopy(HBITMAP bitmap, int* alphaState = nullptr, BYTE** bits = nullptr);
// Whether the icon's colour bitmap really uses its alpha channel.
BOOL IsAlphaIcon(HICON icon);
// Draws an ordinary icon through the alpha path (pure magenta pixels become
// transparent too); a negative cx mirrors it with its right edge at x.
void AlphaDrawIconEx(CDC* dc, int x, int y, HICON icon, int cx, int cy);
// AlphaBlend of a rectangle of a bitmap; a source size of 0 x 0 is the
// target size.
BOOL AlphaBlendBitmap(CDC* dc, HBITMAP bitmap, int x, int y, int cx, int cy, int sx = 0, int sy = 0, int scx = 0,
                      int scy = 0);
CSize GetIconSize(HICON icon);
// A copy of the icon scaled to a new width, proportions kept (the caller
// destroys it); null for a width of 0 or an empty old size.
HICON ScaleIconToWidth(HICON icon, int oldCx, int oldCy, int newCx);
COLORREF GetBitmapPixel(HBITMAP bitmap, int x, int y);
// One-pixel lines of a colour; nothing for -1.
void DrawVerticalLine(CDC* dc, int x, int y, int length, COLORREF color);
void DrawHorizontalLine(CDC* dc, int x, int y, int length, COLORREF color);
