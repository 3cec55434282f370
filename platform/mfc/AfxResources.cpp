/*
 * Keeps the instance and resource module handles and finds which module holds a resource. An unset
 * resource handle falls back to the instance handle, and an unset instance handle to the
 * executable's module.
 */
#include "platform/mfc/AfxResources.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CWinApp.h"

namespace {
HINSTANCE g_instance = nullptr;
HINSTANCE g_resource = nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    return g_instance ? g_instance : GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    return g_resource ? g_resource : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE instance)
{
    g_resource = instance;
}

void AfxSetInstanceHandle(HINSTANCE instance)
{
    g_instance = instance;
}

HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type)
{
    HINSTANCE res = AfxGetResourceHandle();
    if (FindResourceW(res, name, type)) return res;
    HINSTANCE inst = AfxGetInstanceHandle();
    // The instance is searched second, and only when it is a different module from the resource
    // handle.
    if (inst != res && FindResourceW(inst, name, type)) return inst;
    return nullptr;
}

HINSTANCE AfxFindStringResourceHandle(UINT id)
{
    // Strings live in blocks of 16: block id / 16 + 1 holds entry id % 16.
    LPCWSTR block = MAKEINTRESOURCEW((id >> 4) + 1);
    return AfxFindResourceHandle(block, MAKEINTRESOURCEW(6) /* RT_STRING */);
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT helpId)
{
    if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(text, type, helpId);
    // Without an application object the box has no owner and an empty caption.
    return MessageBoxW(nullptr, text, L"", type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(promptId);
    // The default helpId of -1 means the prompt's own id is used as the help id.
    if (helpId == (UINT)-1) helpId = promptId;
    return AfxMessageBox(text, type, helpId);
}
