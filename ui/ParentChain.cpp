/*
 * Walks from a window up its parent chain, offering the message to each framework window object.
 */
#include "ui/ParentChain.h"

BOOL PreTranslateUpParentChain(HWND hWnd, MSG* msg)
{
    for (HWND h = hWnd; h; h = GetParent(h)) {
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
    }
    return FALSE;
}
