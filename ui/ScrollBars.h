// Which scroll bars a window shows.
#pragma once
#include "platform/mfc/Afx.h"

// Whether the window has a horizontal and a vertical scroll bar: its own
// (WS_HSCROLL, WS_VSCROLL) or an enabled control of GetScrollBarCtrl.
void QueryScrollBarPresence(CWnd* wnd, BOOL* horizontal, BOOL* vertical);
