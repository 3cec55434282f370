/*
 * Defines the process-wide clipboard formats, the notification message, the teardown hook and the
 * resource-manager holder, whose destructor deletes whatever manager is still installed at exit.
 */
#include "toolkit/common/ToolkitLifetime.h"
#include "toolkit/resources/ResourceManager.h"

// Static initialisation runs these in the order of their definitions.
const CLIPFORMAT g_cfToolBarImage = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Toolkit ToolBar Image"));
const CLIPFORMAT g_cfAlphaBitmapImage = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Alpha Bitmap Image"));

ResourceManagerHolder g_resourceManagerHolder;

const UINT g_nNotificationSinkMessage = ::RegisterWindowMessageW(L"TKNotificationSinkMTOnEvent");

TeardownTrace g_pfnTeardownTrace = nullptr;

ResourceManagerHolder::~ResourceManagerHolder()
{
    // exchange clears the installed pointer before the manager it held is deleted.
    delete manager.exchange(nullptr);
    destroyed = true;
}
