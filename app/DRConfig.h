// The product's identity: names, version, window title and the addresses
// that buttons and links open. The framework's answers are CDRConfig's; the
// product replaces those that differ in PhotoDRConfig. Everyone reaches the
// one object through GetConfig.
#pragma once
#include "platform/mfc/Afx.h"
#include "engine/partitions/DeviceEnumeration.h"

class IStorageDev;

class CDRConfig {
public:
    // Reads the product version of the program file.
    CDRConfig();

    virtual CString& GetHomeUrl(CString& out);
    virtual CString& GetSupportUrl(CString& out);
    virtual CString& GetHelpUrl(CString& out);
    virtual CString& GetUpdateUrl(CString& out);
    virtual CString& GetSocialUrl1(CString& out);
    virtual CString& GetSocialUrl2(CString& out);
    virtual CString& GetNewsFeedUrl(CString& out);
    virtual CString& GetTranslateUrl(CString& out);
    virtual CString& GetSupportMail(CString& out);
    virtual CString& GetSupportName(CString& out);
    // "major.minor" of the product version.
    virtual CString& GetVersionText(CString& out);
    virtual CString& GetProductName(CString& out);
    virtual CString& GetMakerName(CString& out);
    // The product name, a blank and the version text.
    virtual CString& GetWindowTitle(CString& out);
    // The full-scan road over the device: the found partitions' page, or
    // the device's carved files, pushed as the next page (a child of
    // `parent`); string 331 when nothing at all is found.
    virtual void RunFullScanFlow(IStorageDev* device, PartitionListEntry* entry, PartitionListEntries* devices,
                                 CWnd* parent);

    // The fixed product version: major and minor, build and revision.
    WORD m_versionMajor;
    WORD m_versionMinor;
    WORD m_versionBuild;
    WORD m_versionRevision;
};

class PhotoDRConfig : public CDRConfig {
public:
    CString& GetSupportUrl(CString& out) override;
    CString& GetUpdateUrl(CString& out) override;
    CString& GetProductName(CString& out) override;
};

// The configuration of the running application.
CDRConfig* GetConfig();
