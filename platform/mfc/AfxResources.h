// The module's resource handles and the framework's message box.
//
// The instance handle is the executable; the resource handle is where
// resources are looked for first (the same module unless a resource module
// was set). Finding helpers answer the module that actually holds a resource.
#pragma once
#include <windows.h>

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE instance);
// Set by the framework's start-up; tests may set it themselves.
void AfxSetInstanceHandle(HINSTANCE instance);

// The module (resource handle first, then the executable) that holds the
// resource, or null.
HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type);
// The module that holds the string-table block of `id`, or null.
HINSTANCE AfxFindStringResourceHandle(UINT id);

// A message box owned by the application's main window (when it has one),
// captioned with the application name.
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = (UINT)-1);
