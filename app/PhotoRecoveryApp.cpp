/*
 * Starts the application with its role constants, whose frame factory builds the product's main
 * frame, and serves one configuration object made on the first call.
 */
#include "app/PhotoRecoveryApp.h"

#include "app/DRConfig.h"
#include "app/MainFrame.h"

namespace {

CDRMainFrame* CreatePhotoFrame()
{
    return new CPhotoMainFrame;
}

const AppRoleConstants kPhotoRole = {
    L"{C14C9F05-AD2C-4dba-8188-3F7749DA146E}",
    L"{DFAA59B8-3C29-4a9f-9DD1-F545C9F38619}",
    L"OrvelaPhotoRecovery",
    CreatePhotoFrame,
};

}  // namespace

BOOL CPhotoRecoveryApp::InitInstance()
{
    return RunStartup(kPhotoRole);
}

CDRConfig* CPhotoRecoveryApp::GetConfig()
{
    static PhotoDRConfig config;
    return &config;
}
