// The window messages of the report's controls, registered by name once per
// process when the program starts.
#pragma once
#include <windows.h>

// Sent by CLinkLabel to its parent after a click: wParam = the link's
// control id, lParam = 0.
extern const UINT WM_LINKLABEL_CLICKED_MSG;
// Sent by CCheckListCtrl to its parent after a check box was clicked:
// wParam = row, lParam = column.
extern const UINT WM_CHECKLIST_CHECKBOX_CLICKED_MSG;
