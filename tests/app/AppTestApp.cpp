/*
 * Holds the app tests' single application object and a configuration whose news address is
 * whatever SetTestNewsFeedUrl last stored; TestApp sets the application up on its first call only.
 */
#include "tests/app/AppTestApp.h"

#include "app/DRConfig.h"

namespace {

CAppTestApp g_app;
CString g_newsUrl;

class TestConfig : public PhotoDRConfig {
public:
    CString& GetNewsFeedUrl(CString& out) override
    {
        out = g_newsUrl;
        return out;
    }
};

}  // namespace

void SetTestNewsFeedUrl(const wchar_t* url)
{
    // A null address is stored as an empty one.
    g_newsUrl = url ? url : L"";
}

CAppTestApp::CAppTestApp() : CVantrelApp(L"OrvelaPhotoRecovery") {}

CDRConfig* CAppTestApp::GetConfig()
{
    static TestConfig config;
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
