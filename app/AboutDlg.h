// The framework's about box: the product line (the window title), a
// copyright line and the maker's web address as a link. Its template (100)
// comes through the resource manager, so a language document may replace
// it. The framework's home page opens it; the product has no command for it.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/controls/HyperLink.h"

enum AboutDlgControl : UINT {
    IDD_ABOUTBOX = 100,
    IDC_ABOUT_PRODUCT = 1004,
    IDC_ABOUT_LINK = 1007,
};

class CAboutDlg : public CDialog {
public:
    // Modal, from template 100, without a parent window.
    CAboutDlg();

    BOOL OnInitDialog() override;
    CTKHyperLink& GetLink() { return m_link; }

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CTKHyperLink m_link;
};
