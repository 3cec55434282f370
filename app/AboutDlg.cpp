/*
 * Loads the about box from a template the resource manager supplies, binds its link control, then
 * fills the product line and the link's address from the running configuration.
 */
#include "app/AboutDlg.h"

#include "app/DRConfig.h"
#include "toolkit/resources/ResourceManager.h"

CAboutDlg::CAboutDlg()
{
    InitModalIndirect(GetResourceManager()->LoadDialogTemplate(IDD_ABOUTBOX), nullptr);
}

void CAboutDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ABOUT_LINK, m_link);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString title;
    // Without a configuration the product line is set empty and the link is left as it is.
    if (CDRConfig* config = GetConfig()) {
        config->GetWindowTitle(title);
        CString home;
        config->GetHomeUrl(home);
        if (!home.IsEmpty()) m_link.SetURL(home);
    }
    SetDlgItemText(IDC_ABOUT_PRODUCT, title);
    return TRUE;
}
