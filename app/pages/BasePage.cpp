/*
 * Builds the wizard button row along the bottom of every page and the page base that owns it. A
 * page's OnCreate has its group create five theme buttons as its children, and each WM_SIZE has
 * the group place them for the new client size. Help and Update are routed through the page's
 * message map to a configuration getter, whose address is then opened through a replaceable
 * shell-execute pointer that tests can swap out. The page deletes its group after its own window,
 * and with it the buttons' children, is gone.
 */
#include "app/pages/BasePage.h"

#include "app/DRConfig.h"
#include "ui/Fonts.h"
#include "ui/LocalizedText.h"

#include <shellapi.h>

namespace {

// The shell call used by OpenInShell. It starts as ShellExecuteW and is changed only through
// SetShellExecute.
CBasePage::ShellExecuteProc g_shellExecute = &ShellExecuteW;

struct ButtonRow {
    UINT id;
    UINT caption;
    UINT tooltip;  // 0: none
    BOOL focusRect;
};

// Takes a pointer to one of the configuration's getters that fills the CString it is given. With
// no configuration, nothing opens.
void OpenAddress(CString& (CDRConfig::*address)(CString&))
{
    CDRConfig* config = GetConfig();
    if (!config) return;
    CString url;
    (config->*address)(url);
    CBasePage::OpenInShell(url);
}

}  // namespace

// ---------------------------------------------------------------------------
// Wizard buttons

CWizardBtnGroup::CWizardBtnGroup() {}

CWizardBtnGroup::~CWizardBtnGroup() {}

BOOL CWizardBtnGroup::Create(CWnd* page, CFont* font)
{
    if (!font) {
        // Attaches the group's own font only once, so a second Create reuses the same font.
        if (!m_font.GetSafeHandle()) m_font.Attach(CreateFontByHeight(11, L"Tahoma", FW_NORMAL));
        font = &m_font;
    }
    // Must keep the same order as `buttons` below: row i gives caption, tooltip and id to
    // buttons[i].
    const ButtonRow rows[] = {
        {IDC_WIZARD_NEXT, 314, 104, FALSE}, {IDC_WIZARD_BACK, 315, 103, FALSE}, {IDC_WIZARD_HOME, 316, 102, FALSE},
        {IDC_WIZARD_HELP, 360, 0, TRUE},    {IDC_WIZARD_UPDATE, 275, 0, TRUE},
    };
    CTKButton* buttons[] = {&m_next, &m_back, &m_home, &m_help, &m_update};
    BOOL ok = TRUE;
    for (int i = 0; i < 5; ++i) {
        CTKButton& b = *buttons[i];
        b.SetThemeById(6);
        b.SetShowFocus(rows[i].focusRect);
        if (rows[i].tooltip) b.SetTooltip(ResText(rows[i].tooltip));
        // A button that fails to create is skipped without stopping the others; the result then
        // becomes FALSE.
        if (!b.Create(ResText(rows[i].caption), WS_CHILD | WS_VISIBLE, CRect(0, 0, ButtonWidth, ButtonHeight), page,
                      rows[i].id)) {
            ok = FALSE;
            continue;
        }
        b.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
    }
    return ok;
}

CRect& CWizardBtnGroup::Layout(CRect& out, int width, int height)
{
    CRect size(0, 0, ButtonWidth, ButtonHeight);
    // Every position below uses Next's actual client size once it exists, and 75 x 24 before that.
    if (m_next.m_hWnd) m_next.GetClientRect(&size);
    const int w = size.Width();
    const int y = height - 36;
    // For width 800 and w 75: Next at 695, Back at 618 (2 pixels apart) and Home at 531 (12
    // apart). Update sits at 6 and Help at 83.
    const int next = width - w - 30;
    const int back = next - w - 2;
    const int home = back - w - 12;
    const int update = 6;
    const int help = w + 8;
    const struct {
        CTKButton* button;
        int x;
    } places[] = {{&m_next, next}, {&m_back, back}, {&m_home, home}, {&m_update, update}, {&m_help, help}};
    for (const auto& p : places)
        if (p.button->m_hWnd) p.button->SetWindowPos(nullptr, p.x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    out = CRect(help, y, help + w, y + size.Height());
    return out;
}

BOOL CPhotoWizardBtns::Create(CWnd* page, CFont* font)
{
    BOOL ok = CWizardBtnGroup::Create(page, font);
    // Home is still created and placed by Layout. It is only hidden here.
    if (m_home.m_hWnd) m_home.ShowWindow(SW_HIDE);
    return ok;
}

CRect& CPhotoWizardBtns::Layout(CRect& out, int width, int height)
{
    return CWizardBtnGroup::Layout(out, width, height);
}

// ---------------------------------------------------------------------------
// Page base

IMPLEMENT_DYNAMIC(CBasePage, CWnd)

BEGIN_MESSAGE_MAP(CBasePage, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_COMMAND(IDC_WIZARD_HELP, &CBasePage::OnHelp)
    ON_COMMAND(IDC_WIZARD_UPDATE, &CBasePage::OnUpdate)
END_MESSAGE_MAP()

CBasePage::CBasePage(CWizardBtnGroup* buttons) : m_pBtnGroup(buttons ? buttons : new CWizardBtnGroup) {}

CBasePage::~CBasePage()
{
    // The buttons' windows go with the page's window; their objects with the
    // group.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    delete m_pBtnGroup;
    m_pBtnGroup = nullptr;
}

BOOL CBasePage::CanLeavePage()
{
    return TRUE;
}

void CBasePage::OpenInShell(LPCWSTR url)
{
    g_shellExecute(nullptr, L"open", url, nullptr, nullptr, SW_SHOW);
}

CBasePage::ShellExecuteProc CBasePage::SetShellExecute(ShellExecuteProc proc)
{
    ShellExecuteProc previous = g_shellExecute;
    // Null restores ShellExecuteW. The previous pointer is returned so a caller can put it back.
    g_shellExecute = proc ? proc : &ShellExecuteW;
    return previous;
}

int CBasePage::OnCreate(LPCREATESTRUCTW cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_pBtnGroup->Create(this, nullptr);
    return 0;
}

void CBasePage::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    CRect help;
    m_pBtnGroup->Layout(help, cx, cy);
}

void CBasePage::OnHelp()
{
    OpenAddress(&CDRConfig::GetSupportUrl);
}

void CBasePage::OnUpdate()
{
    OpenAddress(&CDRConfig::GetUpdateUrl);
}
