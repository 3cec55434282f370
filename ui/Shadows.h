// The shadows the pages draw under their bands and around framed children.
#pragma once
#include "platform/mfc/Afx.h"

// The five one-pixel shadow lines under a page's bands and tool strips,
// from `top` down, dark to light, across left..right.
void DrawBandShadow(CDC* dc, int left, int right, int top);

// A soft five-pixel frame around the child, drawn on its parent.
void DrawChildShadowFrame(CWnd* child, CDC* parentDC);
