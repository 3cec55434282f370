// Messages a control offers to the windows around it.
#pragma once
#include "platform/mfc/Afx.h"

// Offers the message to PreTranslateMessage of the window and each of its
// ancestors that has a framework object; TRUE at the first that takes it.
BOOL PreTranslateUpParentChain(HWND hWnd, MSG* msg);
