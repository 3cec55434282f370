#include "app/MainFrame.h"

#include "app/DRConfig.h"
#include "app/ModeController.h"
#include "app/pages/DrivePage.h"
#include "app/pages/HomePage.h"
#include "ui/ProgressDialogSupport.h"
#include "ui/save/SaveEnvironment.h"

namespace {

const UINT kProgramIcon = 128;

HWND* FrameMinimisedDialog()
{
    CDRMainFrame* frame = dynamic_cast<CDRMainFrame*>(AfxGetMainWnd());
    return frame ? &frame->m_hMinimizedDialog : nullptr;
}

CString ConfiguredProductName()
{
    CString name;
    if (CDRConfig* config = GetConfig()) config->GetProductName(name);
    return name;
}

int ControllerMode()
{
    CDRRecModeController* controller = GetModeController();
    return controller ? controller->GetMode() : 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDRMainFrame, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_ACTIVATE()
    ON_WM_SETFOCUS()
    ON_WM_ENABLE()
    ON_WM_CLOSE()
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CPhotoMainFrame, CDRMainFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CDRMainFrame::CDRMainFrame()
    : m_hMinimizedDialog(nullptr), m_pModeController(nullptr), m_hLastFocus(nullptr), m_passingFocus(false)
{
    // The progress and save dialogs reach the frame and the configuration
    // through these.
    SetMinimisedDialogSlot(&FrameMinimisedDialog);
    SaveEnvironment environment;
    environment.productName = &ConfiguredProductName;
    environment.currentMode = &ControllerMode;
    SetSaveEnvironment(environment);
}

CDRMainFrame::~CDRMainFrame()
{
    delete m_pModeController;
    m_pModeController = nullptr;
}

void CDRMainFrame::SetProgramIcon()
{
    HICON icon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kProgramIcon));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

int CDRMainFrame::OnCreate(LPCREATESTRUCTW cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_pModeController = new CDRRecModeController;
    SetProgramIcon();
    // The class of the framework's mode pages.
    AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
    // The home page is the first page of the framework's frame.
    auto* home = new CDRPageHome2;
    if (!home->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), this, 0)) {
        delete home;
        return 0;
    }
    PushPage(home, m_pModeController);
    return 0;
}

int CPhotoMainFrame::OnCreate(LPCREATESTRUCTW cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_pModeController = new PhotoRecModeController;
    SetProgramIcon();
    m_pModeController->SetMode(CDRRecModeController::ModeDigitalMedia);
    auto* page = new CPhotoPartiPage(new CPhotoWizardBtns);
    if (!page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), this, 0)) {
        delete page;
        return 0;
    }
    PushPage(page, m_pModeController);
    return 0;
}

void CDRMainFrame::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (!m_pModeController) return;
    if (CWnd* top = m_pModeController->GetTopPage())
        top->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE);
}

void CDRMainFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize.x = MinTrackWidth;
    info->ptMinTrackSize.y = MinTrackHeight;
    CWnd::OnGetMinMaxInfo(info);
}

bool CDRMainFrame::CanTakeFocus(HWND window) const
{
    return window && ::IsWindow(window) && ::IsChild(m_hWnd, window) && ::IsWindowVisible(window) &&
           ::IsWindowEnabled(window);
}

void CDRMainFrame::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    // The activation may reach the frame after a click already gave one of
    // its windows the focus (a button between its press and its release):
    // the default handling would take the focus, and the click with it.
    if (state != WA_INACTIVE && !minimized && CanTakeFocus(::GetFocus())) return;
    // Otherwise the default handling gives the frame the focus, which passes
    // it on (OnSetFocus). Nothing is focused on deactivation: a window of
    // ours taking the focus then would take the activation back.
    CWnd::OnActivate(state, other, minimized);
}

void CDRMainFrame::OnSetFocus(CWnd* old)
{
    CWnd::OnSetFocus(old);
    PassFocusOn();
}

void CDRMainFrame::OnEnable(BOOL enable)
{
    CWnd::OnEnable(enable);
    // A dialog that ends may activate the frame before its owner is enabled
    // again; the focus the frame got then could not be passed on.
    if (enable && ::GetFocus() == m_hWnd) PassFocusOn();
}

void CDRMainFrame::PassFocusOn()
{
    // The frame has no keys of its own: the focus goes on to the remembered
    // window while it is on the page the user sees, else to that page. A
    // focus that comes back while it is passed on (a window that loses it
    // as it is destroyed) stays with the frame.
    // While a dialog holds the frame disabled the focus is the dialog's to
    // place; the frame passes it on once it is enabled again (OnEnable).
    CWnd* top = m_pModeController ? m_pModeController->GetTopPage() : nullptr;
    if (m_passingFocus || !IsWindowEnabled() || !top || !CanTakeFocus(top->m_hWnd)) return;
    m_passingFocus = true;
    if (CanTakeFocus(m_hLastFocus) && ::IsChild(top->m_hWnd, m_hLastFocus))
        ::SetFocus(m_hLastFocus);
    else
        ::SetFocus(top->m_hWnd);
    m_passingFocus = false;
}

BOOL CDRMainFrame::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_SETFOCUS) m_hLastFocus = msg->hwnd;
    return CWnd::PreTranslateMessage(msg);
}

void CDRMainFrame::OnClose()
{
    // A page that holds scan results may keep the program open.
    if (m_pModeController) {
        auto* top = dynamic_cast<CBasePage*>(m_pModeController->GetTopPage());
        if (top && !top->CanLeavePage()) return;
    }
    CWnd::OnClose();
}

void CDRMainFrame::OnSysCommand(UINT id, LPARAM lParam)
{
    CWnd::OnSysCommand(id, lParam);
    if ((id & 0xFFF0) == SC_RESTORE && m_hMinimizedDialog && ::IsWindow(m_hMinimizedDialog)) {
        EnableWindow(FALSE);
        ::ShowWindow(m_hMinimizedDialog, SW_SHOW);
    }
}
