// The base of every page of the main window and the row of wizard buttons
// along its bottom edge: Next, Back, Home, Help and Update.
//
// A page owns its button group. Next, Back and Home reach the derived page's
// message map (commands 7003, 7002, 7001); Help and Update open the
// configuration's support and update addresses.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/controls/Button.h"

enum WizardButtonId : UINT {
    IDC_WIZARD_HOME = 7001,
    IDC_WIZARD_BACK = 7002,
    IDC_WIZARD_NEXT = 7003,
    IDC_WIZARD_HELP = 7004,
    IDC_WIZARD_UPDATE = 7006,
};

class CWizardBtnGroup : public CCmdTarget {
public:
    enum { ButtonWidth = 75, ButtonHeight = 24 };

    CWizardBtnGroup();
    ~CWizardBtnGroup() override;

    // Creates the five buttons in the page with their captions and tooltips
    // in the language installed now; `font` null: the group's own Tahoma of
    // 11 pixels.
    virtual BOOL Create(CWnd* page, CFont* font);
    // Places the buttons for a client area of w x h: the right-hand group
    // Home, Back, Next ending 30 pixels from the right, Update and Help on
    // the left, all 36 pixels above the bottom. Returns Help's rectangle.
    virtual CRect& Layout(CRect& out, int width, int height);

    CTKButton& Next() { return m_next; }
    CTKButton& Back() { return m_back; }
    CTKButton& Home() { return m_home; }
    CTKButton& Help() { return m_help; }
    CTKButton& Update() { return m_update; }

protected:
    CTKButton m_next;
    CTKButton m_back;
    CTKButton m_home;
    CTKButton m_help;
    CTKButton m_update;
    CFont m_font;
};

// The product's group: the same buttons with Home hidden.
class CPhotoWizardBtns : public CWizardBtnGroup {
public:
    BOOL Create(CWnd* page, CFont* font) override;
    CRect& Layout(CRect& out, int width, int height) override;
};

class CBasePage : public CWnd {
    DECLARE_DYNAMIC(CBasePage)
public:
    // The page owns the group; null gives it a plain CWizardBtnGroup.
    explicit CBasePage(CWizardBtnGroup* buttons = nullptr);
    ~CBasePage() override;

    // May the user leave this page (and may the program close while it
    // shows)? The base answers yes without asking.
    virtual BOOL CanLeavePage();

    CWizardBtnGroup* GetButtons() const { return m_pBtnGroup; }

    // How Help and Update open their addresses (ShellExecuteW unless a test
    // replaces it); the previous call.
    typedef HINSTANCE(WINAPI* ShellExecuteProc)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    static ShellExecuteProc SetShellExecute(ShellExecuteProc proc);
    // Opens the address with the verb "open" through that call.
    static void OpenInShell(LPCWSTR url);

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnHelp();
    afx_msg void OnUpdate();
    DECLARE_MESSAGE_MAP()

    CWizardBtnGroup* m_pBtnGroup;
};
