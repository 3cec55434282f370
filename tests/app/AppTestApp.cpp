#include "tests/app/AppTestApp.h"

#include "app/DRConfig.h"

namespace {
CAppTestApp g_app;
}

CAppTestApp::CAppTestApp() : CVantrelApp(L"OrvelaPhotoRecovery") {}

CDRConfig* CAppTestApp::GetConfig()
{
    static PhotoDRConfig config;
    return &config;
}

CAppTestApp& TestApp()
{
    static bool ready = false;
    if (!ready) {
        g_app.InitFromModule(GetModuleHandleW(nullptr), const_cast<LPWSTR>(L""), SW_SHOW);
        g_app.SetRegistryKey(L"OrvelaPhotoRecovery");
        ready = true;
    }
    return g_app;
}
