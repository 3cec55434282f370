#include "ui/ScrollBars.h"

void QueryScrollBarPresence(CWnd* wnd, BOOL* horizontal, BOOL* vertical)
{
    bool window = wnd && wnd->m_hWnd;
    DWORD style = window ? wnd->GetStyle() : 0;
    // A bar counts when the window has the style for it or an enabled
    // scroll-bar control standing in for it.
    auto barControl = [&](int bar) {
        CScrollBar* control = window ? wnd->GetScrollBarCtrl(bar) : nullptr;
        return control && control->m_hWnd && control->IsWindowEnabled();
    };
    if (horizontal) *horizontal = barControl(SB_HORZ) || (style & WS_HSCROLL) != 0;
    if (vertical) *vertical = barControl(SB_VERT) || (style & WS_VSCROLL) != 0;
}
