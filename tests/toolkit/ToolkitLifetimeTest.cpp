// The toolkit's start-up registrations and the order of its objects at
// exit: a second run of this program makes the process-wide objects, lets
// the process end, and reports through a file that the resource manager was
// still the installed one after every other toolkit object was gone.
#include <gtest/gtest.h>

#include "tests/common/SecondRun.h"
#include "tests/toolkit/DrawingSupport.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/common/ToolkitLifetime.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/resources/ResourceManager.h"

#include <cstdlib>
#include <string>

namespace {

const char kProbeVariable[] = "ORVELA_EXIT_PROBE";

void AppendLine(const char* line)
{
    const char* path = std::getenv(kProbeVariable);
    HANDLE h = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(h, line, static_cast<DWORD>(strlen(line)), &written, nullptr);
    WriteFile(h, "\n", 1, &written, nullptr);
    CloseHandle(h);
}

// The manager the probe installs: it answers every string with one text.
class ProbeResourceManager : public CTKResourceManager {
public:
    CString LoadString(UINT, BOOL* failed) override
    {
        if (failed) *failed = FALSE;
        return L"from the installed manager";
    }
    ~ProbeResourceManager() override { AppendLine("resource manager deleted"); }
};

// Made before the toolkit's objects, so destroyed after all of them.
struct ExitProbe {
    ~ExitProbe()
    {
        CString text = GetResourceManager()->LoadString(16, nullptr);
        std::string line = "after the toolkit objects: " + std::string(CStringA(text).GetString());
        AppendLine(line.c_str());
    }
};

// Made after them, so destroyed before them.
struct EarlyProbe {
    ~EarlyProbe() { AppendLine("before the toolkit objects"); }
};

TEST(ToolkitLifetimeTest, StartUpRegistersFormatsAndTheMessage)
{
    EXPECT_NE(0, g_cfToolBarImage);
    EXPECT_NE(0, g_cfAlphaBitmapImage);
    EXPECT_NE(g_cfToolBarImage, g_cfAlphaBitmapImage);
    EXPECT_EQ(RegisterWindowMessageW(L"TKNotificationSinkMTOnEvent"), g_nNotificationSinkMessage);
}

TEST(ToolkitLifetimeTest, TheResourceManagerIsUsableWhileTheOtherObjectsGo)
{
    if (std::getenv(kProbeVariable)) {
        // The second run: install, make, and leave the rest to the exit.
        CTKResourceManager::SetResourceManager(new ProbeResourceManager);
        static ExitProbe last;
        GetDrawHelpers();
        GetColorManager();
        GetMultiMonitorApi();
        GetMenuSoundPlayer();
        GetImageManager()->GetResource(16, 16);
        GetResourceImages();
        static EarlyProbe first;
        return;
    }
    const std::string report = secondrun::RunAndRead(L"ORVELA_EXIT_PROBE", L"ToolkitLifetimeTest.TheResource*");
    EXPECT_EQ("before the toolkit objects\n"
              "after the toolkit objects: from the installed manager\n"
              "resource manager deleted\n",
              report);
}

}  // namespace
