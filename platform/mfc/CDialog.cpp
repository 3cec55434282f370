/*
 * Runs dialog boxes from templates loaded from resources or memory, either modally with a private
 * message loop or modelessly. DoModal loads the template, finds and disables the owner, raises the
 * owner frame's modal count, and creates the window under HookWindowCreate so AfxDlgProc can find
 * the CDialog on WM_INITDIALOG. It then runs RunModalLoop until EndDialog clears m_continueModal.
 * AfxDlgProc calls OnInitDialog and centres the dialog when its template asks and OnInitDialog did
 * not move it. EndDialog, OnOK and OnCancel share m_nModalResult and the two loop flags with
 * DoModal.
 */
#include "platform/mfc/CDialog.h"
#include "platform/mfc/AfxResources.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/DocView.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

// A dialog whose template has DS_CENTER (kept in the window's style) is
// centred over its owner, or on the work area without a visible owner, once
// OnInitDialog has run; unless OnInitDialog placed it itself (it no longer
// lies where it was before, `before` in screen coordinates).
void CenterAsTemplateAsks(CDialog* dialog, const RECT& before)
{
    const DWORD style = dialog->GetStyle();
    // Child dialogs are never recentred, and neither is any dialog without DS_CENTER in its style.
    if (!(style & DS_CENTER) || (style & WS_CHILD)) return;
    RECT now;
    ::GetWindowRect(dialog->m_hWnd, &now);
    // Compares only the top-left corner: a dialog moved by OnInitDialog keeps its place, while one
    // that was only resized is still centred.
    if (now.left != before.left || now.top != before.top) return;
    dialog->CenterWindow();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() : m_lpszTemplateName(nullptr), m_lpDialogTemplate(nullptr), m_pParentWnd(nullptr), m_nModalResult(-1)
{
}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEW(templateId)), m_lpDialogTemplate(nullptr), m_pParentWnd(parent),
      m_nModalResult(-1)
{
}

CDialog::CDialog(LPCWSTR templateName, CWnd* parent)
    : m_lpszTemplateName(templateName), m_lpDialogTemplate(nullptr), m_pParentWnd(parent), m_nModalResult(-1)
{
}

CDialog::~CDialog()
{
    // Destroys the window only if this object is still the one mapped to it; a handle now bound to
    // another object is left alone.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent)
{
    m_lpDialogTemplate = dialogTemplate;
    // Clearing the name makes DoModal use this memory template instead of loading one from
    // resources.
    m_lpszTemplateName = nullptr;
    // A null parent keeps the parent given to the constructor; Create and CreateIndirect follow
    // the same rule.
    if (parent) m_pParentWnd = parent;
    return dialogTemplate != nullptr;
}

LPCDLGTEMPLATE CDialog::LoadTemplate(LPCWSTR name, HGLOBAL* resource, HINSTANCE* module) const
{
    *resource = nullptr;
    *module = AfxFindResourceHandle(name, MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    // The module returned is the one whose resources hold the template, and the caller creates the
    // dialog against it.
    if (!*module) return nullptr;
    HRSRC found = FindResourceW(*module, name, MAKEINTRESOURCEW(5));
    if (!found) return nullptr;
    *resource = LoadResource(*module, found);
    return *resource ? static_cast<LPCDLGTEMPLATE>(LockResource(*resource)) : nullptr;
}

HWND CDialog::PreModal()
{
    // Falls back to the application's main window when no parent was given or the parent has no
    // window.
    HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!parent) {
        CWnd* main = AfxGetMainWnd();
        parent = main ? main->m_hWnd : nullptr;
    }
    // The owner is the top-level window of the parent.
    while (parent && (::GetWindowLongPtrW(parent, GWL_STYLE) & WS_CHILD)) parent = ::GetParent(parent);
    return parent;
}

INT_PTR CDialog::DoModal()
{
    LPCDLGTEMPLATE dialogTemplate = m_lpDialogTemplate;
    HINSTANCE module = AfxGetResourceHandle();
    HGLOBAL resource = nullptr;
    // A template name wins over a memory template; LoadTemplate also replaces module with the one
    // that holds the resource.
    if (m_lpszTemplateName) dialogTemplate = LoadTemplate(m_lpszTemplateName, &resource, &module);
    // Returns -1 before anything is disabled when no template can be found.
    if (!dialogTemplate) return -1;

    HWND owner = PreModal();
    bool enableOwner = false;
    // Only an owner that this call disabled is re-enabled afterwards, so an owner that was already
    // disabled, as under an outer modal dialog, stays disabled.
    if (owner && owner != ::GetDesktopWindow() && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        enableOwner = true;
    }

    // An owner frame knows it is in a modal state while the dialog runs.
    CFrameWnd* frame = owner ? DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(owner)) : nullptr;
    if (frame) ++frame->m_cModalStack;

    m_nModalResult = -1;
    // Set before creation so that EndDialog called from OnInitDialog takes effect at once; the
    // check after creation then skips RunModalLoop.
    m_continueModal = true;
    // The hook ties the new window to this object, so AfxDlgProc finds it through
    // FromHandlePermanent during WM_INITDIALOG.
    HookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamW(module, dialogTemplate, owner, &CDialog::AfxDlgProc, 0);
    UnhookWindowCreate();
    if (hWnd && m_continueModal) RunModalLoop();
    // The frame may have gone while the dialog ran.
    if (frame && CWnd::FromHandlePermanent(owner) == frame) --frame->m_cModalStack;

    // Hides the dialog before the owner is re-enabled and reactivated, so activation returns to
    // the owner rather than passing to another window.
    if (m_hWnd) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                               SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (enableOwner) ::EnableWindow(owner, TRUE);
    if (owner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
    DestroyWindow();
    // Stays -1 if the window was never created or went away without EndDialog.
    return m_nModalResult;
}

int CDialog::RunModalLoop()
{
    m_inModalLoop = true;
    ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
    MSG msg;
    // Also stops when the window is destroyed from elsewhere, such as by DestroyWindow in a
    // handler.
    while (m_continueModal && m_hWnd && ::IsWindow(m_hWnd)) {
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            // WM_QUIT: end the dialog and leave the quit for the outer loop.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Messages that AfxPreTranslateMessage reports as handled are neither translated nor
        // dispatched.
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    m_inModalLoop = false;
    return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    return Create(MAKEINTRESOURCEW(templateId), parent);
}

BOOL CDialog::Create(LPCWSTR templateName, CWnd* parent)
{
    m_lpszTemplateName = templateName;
    HINSTANCE module;
    HGLOBAL resource;
    LPCDLGTEMPLATE dialogTemplate = LoadTemplate(templateName, &resource, &module);
    if (!dialogTemplate) return FALSE;
    if (parent) m_pParentWnd = parent;
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    HookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamW(module, dialogTemplate, owner, &CDialog::AfxDlgProc, 0);
    if (!UnhookWindowCreate()) PostNcDestroy();
    // No message loop runs for a modeless dialog; it shows itself only if its template carries
    // WS_VISIBLE.
    return hWnd != nullptr;
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent)
{
    if (!dialogTemplate) return FALSE;
    if (parent) m_pParentWnd = parent;
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    HookWindowCreate(this);
    // The memory template is resolved against the current resource module rather than against one
    // found by name.
    HWND hWnd = ::CreateDialogIndirectParamW(AfxGetResourceHandle(), dialogTemplate, owner, &CDialog::AfxDlgProc, 0);
    if (!UnhookWindowCreate()) PostNcDestroy();
    return hWnd != nullptr;
}

void CDialog::EndDialog(int result)
{
    // Inside DoModal, before or during the loop, the result is stored and the loop flag cleared;
    // otherwise, as for a modeless dialog, the system's EndDialog is used.
    if (m_inModalLoop || m_continueModal) {
        m_nModalResult = result;
        m_continueModal = false;
        // Wake the loop should it be waiting.
        if (m_hWnd) ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
    } else if (m_hWnd) {
        ::EndDialog(m_hWnd, result);
    }
}

BOOL CDialog::OnInitDialog()
{
    // Binds the controls that DoDataExchange lists.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (!m_hWnd) return FALSE;
    // Keyboard and mouse input for the dialog or its controls goes through
    // the dialog manager.
    bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
                 (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
    if (!input) return FALSE;
    // Only keyboard and mouse messages aimed at the dialog or one of its descendants go to
    // IsDialogMessageW; everything else returns FALSE and is dispatched normally.
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
    return ::IsDialogMessageW(m_hWnd, msg);
}

INT_PTR CALLBACK CDialog::AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        CDialog* dialog = dynamic_cast<CDialog*>(FromHandlePermanent(hWnd));
        // A window not bound to a CDialog gets TRUE, letting the system set the default focus.
        if (!dialog) return TRUE;
        // The rectangle taken before OnInitDialog lets CenterAsTemplateAsks tell whether
        // OnInitDialog moved the dialog.
        RECT before;
        ::GetWindowRect(hWnd, &before);
        const BOOL result = dialog->OnInitDialog();
        // OnInitDialog may have ended the dialog, or destroyed its window.
        if (::IsWindow(hWnd) && dialog == FromHandlePermanent(hWnd)) CenterAsTemplateAsks(dialog, before);
        return result;
    }
    // FALSE tells the dialog manager that the message was not handled here.
    return FALSE;
}
