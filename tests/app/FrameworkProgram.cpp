// The framework's own program for the window tests: the framework's
// application object (its start-up, its main frame with the home page)
// whose configuration answers the news address that the environment's
// ORVELA_NEWS_URL gives (none: no news is fetched).
#include "app/DRConfig.h"
#include "app/VantrelApp.h"

namespace {

class FrameworkTestConfig : public CDRConfig {
public:
    CString& GetNewsFeedUrl(CString& out) override
    {
        wchar_t url[1024] = {};
        const DWORD n = GetEnvironmentVariableW(L"ORVELA_NEWS_URL", url, 1024);
        out = n > 0 && n < 1024 ? url : L"";
        return out;
    }
};

class CFrameworkTestApp : public CVantrelApp {
public:
    CDRConfig* GetConfig() override
    {
        static FrameworkTestConfig config;
        return &config;
    }
};

CFrameworkTestApp theApp;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE prevInstance, LPWSTR cmdLine, int cmdShow)
{
    return AfxWinMain(instance, prevInstance, cmdLine, cmdShow);
}
