// The wait of a user-interface thread for an engine worker: the thread keeps
// dispatching its messages (the progress dialog's among them) until the
// worker's handle is signalled. A WM_QUIT seen meanwhile is kept and posted
// again afterwards, for the caller's own message loop.
#pragma once
#include <windows.h>

void PumpMessagesUntilSignalled(HANDLE waitable);
