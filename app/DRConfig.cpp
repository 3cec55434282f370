/*
 * Answers the questions about the product's identity. Addresses are built from one site constant
 * plus a path, most of them with a referral query; names and the version come from fixed text,
 * resource string 350 or the program file's version. The methods call each other virtually, so an
 * override in PhotoDRConfig also changes every answer built on it, such as the help address and
 * the window title.
 */
#include "app/DRConfig.h"

#include "app/pages/FullScanPartitionPage.h"

#include "app/VantrelApp.h"
#include "engine/model/ResString.h"
#include "report/FileVersionReader.h"
#include "report/Supervisor.h"

namespace {
const wchar_t kSite[] = L"https://www.orvelarecovery.com";
}

CDRConfig* GetConfig()
{
    // Null when the running application is not a CVantrelApp, so callers must test the result.
    CVantrelApp* app = dynamic_cast<CVantrelApp*>(AfxGetApp());
    return app ? app->GetConfig() : nullptr;
}

CDRConfig::CDRConfig() : m_versionMajor(0), m_versionMinor(0), m_versionBuild(0), m_versionRevision(0)
{
    CFileVersionReader reader(ModuleFilePath(nullptr).c_str());
    // The reader's four product-version parts, in order major, minor, build and revision.
    m_versionMajor = reader.productVersion[0];
    m_versionMinor = reader.productVersion[1];
    m_versionBuild = reader.productVersion[2];
    m_versionRevision = reader.productVersion[3];
}

CString& CDRConfig::GetHomeUrl(CString& out)
{
    out.Format(L"%s/?ref=app", kSite);
    return out;
}

CString& CDRConfig::GetSupportUrl(CString& out)
{
    out.Format(L"%s/support/?ref=app", kSite);
    return out;
}

CString& CDRConfig::GetHelpUrl(CString& out)
{
    // Through the virtual call, a class that overrides GetSupportUrl gets the same address for
    // help.
    return GetSupportUrl(out);
}

CString& CDRConfig::GetUpdateUrl(CString& out)
{
    out.Format(L"%s/update/", kSite);
    return out;
}

CString& CDRConfig::GetSocialUrl1(CString& out)
{
    out = L"https://www.facebook.com/orvelarecovery";
    return out;
}

CString& CDRConfig::GetSocialUrl2(CString& out)
{
    out = L"https://twitter.com/orvelarecovery";
    return out;
}

CString& CDRConfig::GetNewsFeedUrl(CString& out)
{
    out.Format(L"%s/news/suite.xml", kSite);
    return out;
}

CString& CDRConfig::GetTranslateUrl(CString& out)
{
    out.Format(L"%s/help-translate/", kSite);
    return out;
}

CString& CDRConfig::GetSupportMail(CString& out)
{
    out = L"support@orvelarecovery.com";
    return out;
}

CString& CDRConfig::GetSupportName(CString& out)
{
    CString maker;
    // Built on the virtual GetMakerName, so an override of the maker's name changes this text too.
    out = GetMakerName(maker) + L" support";
    return out;
}

CString& CDRConfig::GetVersionText(CString& out)
{
    out.Format(L"%d.%d", m_versionMajor, m_versionMinor);
    return out;
}

CString& CDRConfig::GetProductName(CString& out)
{
    out = LoadResString(350);
    return out;
}

CString& CDRConfig::GetMakerName(CString& out)
{
    out = L"Orvela";
    return out;
}

CString& CDRConfig::GetWindowTitle(CString& out)
{
    CString name, version;
    GetProductName(name);
    GetVersionText(version);
    // A product name "X" with version 5.2 gives "X 5.2"; the virtual call picks up PhotoDRConfig's
    // own name.
    out = name + L" " + version;
    return out;
}

void CDRConfig::RunFullScanFlow(IStorageDev* device, PartitionListEntry* entry, PartitionListEntries* devices,
                                CWnd* parent)
{
    const UINT kNothingOnDevice = 331;  // "Can not find any files on this device."
    // Hands the device and lists on unchanged, with a fixed 10 by 10 rectangle at the origin and
    // the nothing-found string.
    RunFullScanRoad(device, entry, devices, parent, CRect(0, 0, 10, 10), kNothingOnDevice);
}

CString& PhotoDRConfig::GetSupportUrl(CString& out)
{
    // Only the support, update and product-name answers differ; help follows the support address
    // through the base class.
    out.Format(L"%s/plumet-support/?ref=app", kSite);
    return out;
}

CString& PhotoDRConfig::GetUpdateUrl(CString& out)
{
    out.Format(L"%s/plumet-update/?ref=app", kSite);
    return out;
}

CString& PhotoDRConfig::GetProductName(CString& out)
{
    out = L"Orvela Photo Recovery";
    return out;
}
