// The drive page: the first page of the product, where the user picks the
// drive to recover from. CDRPartiRecPage is the framework's page (with the
// framework's header strip), CPhotoPartiPage the product's (with the title
// head and its language menu).
#pragma once
#include "app/pages/BasePage.h"
#include "app/pages/PageChrome.h"

class CDRPartiRecPage : public CBasePage {
    DECLARE_DYNAMIC(CDRPartiRecPage)
public:
    enum { HeaderHeight = 50 };

    explicit CDRPartiRecPage(CWizardBtnGroup* buttons = nullptr);
    ~CDRPartiRecPage() override;

    CDlgHeader* GetHeader() const { return m_pHeader; }

protected:
    // The header's texts and picture of the current mode.
    void GetHeaderTexts(CString& title, CString& subtitle, CString& icon);

    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnHome();
    afx_msg void OnBack();
    DECLARE_MESSAGE_MAP()

    CFont m_font;
    CDlgHeader* m_pHeader;
};

class CPhotoPartiPage : public CDRPartiRecPage {
    DECLARE_DYNAMIC(CPhotoPartiPage)
public:
    explicit CPhotoPartiPage(CWizardBtnGroup* buttons = nullptr);

    CPhotoTitleHead& GetTitleHead() { return m_titleHead; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    // The language menu from the title head's label; after a new language
    // the page replaces itself by a new one once the handlers returned.
    afx_msg void OnLanguageMenu();
    afx_msg LRESULT OnRebuildPage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CPhotoTitleHead m_titleHead;
};
