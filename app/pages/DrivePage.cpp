#include "app/pages/DrivePage.h"

#include "app/DRConfig.h"
#include "app/LocalizedText.h"
#include "app/ModeController.h"
#include "app/UiLanguage.h"
#include "engine/model/ResString.h"
#include "toolkit/common/DrawHelpers.h"

namespace {

const UINT kSelectDrive = 286;
const UINT kNextDescription = 291;
// Posted to the page itself to replace it after a language change.
const UINT WM_REBUILD_PAGE = WM_APP + 0x116;

const COLORREF kPageBackground = RGB(231, 235, 239);

void LayoutPage(CBasePage* page, CWnd* header, int cx, int cy)
{
    CRect help;
    if (page->GetButtons()) page->GetButtons()->Layout(help, cx, cy);
    if (header && header->m_hWnd) {
        CRect r;
        header->GetWindowRect(&r);
        header->SetWindowPos(nullptr, 0, 0, cx, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The framework's drive page

IMPLEMENT_DYNAMIC(CDRPartiRecPage, CBasePage)

BEGIN_MESSAGE_MAP(CDRPartiRecPage, CBasePage)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_COMMAND(IDC_WIZARD_HOME, &CDRPartiRecPage::OnHome)
    ON_COMMAND(IDC_WIZARD_BACK, &CDRPartiRecPage::OnBack)
END_MESSAGE_MAP()

CDRPartiRecPage::CDRPartiRecPage(CWizardBtnGroup* buttons) : CBasePage(buttons), m_pHeader(new CDlgHeader) {}

CDRPartiRecPage::~CDRPartiRecPage()
{
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    delete m_pHeader;
    m_pHeader = nullptr;
}

void CDRPartiRecPage::GetHeaderTexts(CString& title, CString& subtitle, CString& icon)
{
    if (CDRRecModeController* controller = GetModeController()) {
        controller->GetModeTitle(title, CDRRecModeController::ModeCurrent);
        controller->GetModeIcon(icon);
    }
    subtitle = CString(LoadResString(kSelectDrive).c_str());
}

int CDRPartiRecPage::OnCreate(LPCREATESTRUCTW cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_pBtnGroup->Create(this, nullptr);
    m_font.Attach(CreateFontByHeight(11, L"Tahoma", FW_NORMAL));
    CString title, subtitle, icon;
    GetHeaderTexts(title, subtitle, icon);
    m_pHeader->Create(HeaderHeight, this, title, subtitle, icon);
    m_pBtnGroup->Next().SetTooltip(CString(LoadResString(kNextDescription).c_str()));
    return 0;
}

void CDRPartiRecPage::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    LayoutPage(this, m_pHeader, cx, cy);
}

BOOL CDRPartiRecPage::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CDRPartiRecPage::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, kPageBackground);
    int top = 0;
    if (m_pHeader && m_pHeader->m_hWnd) {
        CRect header;
        m_pHeader->GetWindowRect(&header);
        top = header.Height();
    }
    GetDrawHelpers()->GradientFill(&dc, CRect(client.left, top, client.right, top + 40), RGB(248, 249, 250),
                                   RGB(229, 233, 238), FALSE);
    const COLORREF lines[] = {RGB(139, 144, 151), RGB(198, 201, 205), RGB(212, 216, 220), RGB(223, 227, 231),
                              RGB(231, 235, 239)};
    for (int i = 0; i < 5; ++i)
        dc.FillSolidRect(CRect(client.left, top + 40 + i, client.right, top + 41 + i), lines[i]);
}

void CDRPartiRecPage::OnHome()
{
    if (CDRRecModeController* controller = GetModeController()) controller->PopToFirstPage();
}

void CDRPartiRecPage::OnBack()
{
    PopPage(GetModeController());
}

// ---------------------------------------------------------------------------
// The product's drive page

IMPLEMENT_DYNAMIC(CPhotoPartiPage, CDRPartiRecPage)

BEGIN_MESSAGE_MAP(CPhotoPartiPage, CDRPartiRecPage)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_COMMAND(IDC_LANGUAGE_LABEL, &CPhotoPartiPage::OnLanguageMenu)
    ON_MESSAGE(WM_REBUILD_PAGE, &CPhotoPartiPage::OnRebuildPage)
END_MESSAGE_MAP()

CPhotoPartiPage::CPhotoPartiPage(CWizardBtnGroup* buttons) : CDRPartiRecPage(buttons) {}

int CPhotoPartiPage::OnCreate(LPCREATESTRUCTW cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_pBtnGroup->Create(this, nullptr);
    m_font.Attach(CreateFontByHeight(11, L"Tahoma", FW_NORMAL));
    CString title, subtitle, icon;
    GetHeaderTexts(title, subtitle, icon);
    m_titleHead.Create(HeaderHeight, this, title, subtitle, icon);
    m_pBtnGroup->Next().SetTooltip(CString(LoadResString(kNextDescription).c_str()));
    m_pBtnGroup->Back().EnableWindow(FALSE);
    return 0;
}

void CPhotoPartiPage::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    LayoutPage(this, &m_titleHead, cx, cy);
}

void CPhotoPartiPage::OnLanguageMenu()
{
    const MSG* msg = GetCurrentMessage();
    CWnd* anchor = msg && msg->lParam ? CWnd::FromHandle(reinterpret_cast<HWND>(msg->lParam)) : nullptr;
    switch (ShowLanguageMenu(anchor, this)) {
        case 1:
            // The title head and its label are still inside their handlers of
            // this command: the page is replaced once they have returned.
            PostMessage(WM_REBUILD_PAGE);
            break;
        case 0: {
            CString caption;
            if (CDRConfig* config = GetConfig()) config->GetProductName(caption);
            ::MessageBoxW(m_hWnd, L"Set locale failed.", caption, MB_OK);
            break;
        }
        default: break;
    }
}

LRESULT CPhotoPartiPage::OnRebuildPage(WPARAM, LPARAM)
{
    CDRRecModeController* controller = GetModeController();
    // Only the page on top can replace itself.
    if (!controller || controller->GetTopPage() != this) return 0;
    auto* page = new CPhotoPartiPage(new CPhotoWizardBtns);
    if (!page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), GetParent(), 0)) {
        delete page;
        return 0;
    }
    if (CWnd* main = AfxGetMainWnd()) {
        CString title;
        if (CDRConfig* config = GetConfig()) config->GetWindowTitle(title);
        main->SetWindowText(title);
    }
    // PopPage destroys and deletes this page: nothing of it is touched after.
    PopPage(controller);
    PushPage(page, controller);
    return 0;
}
