/*
 * Turns a static control into a clickable link that opens its URL through a replaceable
 * shell-execute function and colours its text by state. Initialization runs once the window
 * exists: from OnCreate for windows created through this class, and from PreSubclassWindow for
 * subclassed ones. It takes the window text as the URL for text statics, adds SS_NOTIFY so clicks
 * arrive, and installs a copy of the font with the underline flag set. For text statics, hover is
 * judged against the measured text extent, and a polling timer notices when the pointer leaves.
 * Clicks, Space and Enter all lead to Open, which launches the URL, marks the link visited and
 * reports shell errors in a message box.
 */
#include "toolkit/controls/HyperLink.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/resources/ResourceManager.h"

#include <shellapi.h>

namespace {

// Every link shares this function; SetShellExecute swaps it, and null restores ShellExecuteW.
CTKHyperLink::ShellExecuteProc g_shellExecute = &::ShellExecuteW;

const UINT_PTR kHoverTimer = 1;

}  // namespace

IMPLEMENT_DYNAMIC(CTKHyperLink, CStatic)

BEGIN_MESSAGE_MAP(CTKHyperLink, CStatic)
    ON_WM_CREATE()
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT_EX(STN_CLICKED, &CTKHyperLink::OnClicked)
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CTKHyperLink::SetShellExecute(ShellExecuteProc proc)
{
    g_shellExecute = proc ? proc : &::ShellExecuteW;
}

HINSTANCE CTKHyperLink::CallShellExecute(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                         LPCWSTR directory, INT show)
{
    return g_shellExecute(window, verb, file, parameters, directory, show);
}

CTKHyperLink::CTKHyperLink()
    : m_bOpenOnClick(TRUE), m_bNeedsInit(TRUE), m_bUnderline(TRUE), m_bHot(FALSE), m_bVisited(FALSE),
      m_bShowTooltip(TRUE), m_hLinkCursor(::LoadCursorW(nullptr, IDC_HAND)), m_clrLink(RGB(0, 0, 0xFF)),
      m_clrHover(RGB(0xFF, 0, 0)), m_clrVisited(RGB(0x80, 0, 0x80)), m_clrBack((COLORREF)-1)
{
    // When the system hand cursor cannot be loaded, a toolkit resource cursor is loaded instead.
    if (!m_hLinkCursor) m_hLinkCursor = GetResourceManager()->LoadCursor(9973);
}

CTKHyperLink::~CTKHyperLink()
{
    if (m_tooltip.m_hWnd) m_tooltip.DestroyWindow();
    // The window is destroyed only when this object is the permanent owner of the handle.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

BOOL CTKHyperLink::PreCreateWindow(CREATESTRUCTW& cs)
{
    // A window created through this class is initialized in OnCreate, so the subclass path must
    // not run InitLink a second time.
    m_bNeedsInit = FALSE;
    return CStatic::PreCreateWindow(cs);
}

void CTKHyperLink::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    if (m_bNeedsInit) InitLink();
}

int CTKHyperLink::OnCreate(LPCREATESTRUCTW)
{
    int result = static_cast<int>(Default());
    // A result of -1 means creation failed, and nothing is set up.
    if (result != -1) InitLink();
    return result;
}

BOOL CTKHyperLink::IsTextStatic() const
{
    // The low byte of the style holds the static type; only left, centre and right text statics
    // count as text links.
    DWORD type = GetStyle() & 0xFF;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
}

void CTKHyperLink::InitLink()
{
    if (!m_hWnd) return;
    if (IsTextStatic()) {
        // An empty URL takes the window text, so a dialog static needs no separate SetURL call.
        if (m_strURL.IsEmpty()) GetWindowText(m_strURL);
        SetURL(m_strURL);
    }
    ModifyStyle(0, SS_NOTIFY);
    UpdateFont();
}

void CTKHyperLink::SetURL(LPCWSTR url)
{
    m_strURL = url ? url : L"";
    // The tooltip falls back to the URL only when no tooltip text has been set.
    if (m_strTooltip.IsEmpty()) m_strTooltip = m_strURL;
    if (m_strTooltip.IsEmpty() || !m_hWnd) return;
    if (m_tooltip.m_hWnd) {
        m_tooltip.UpdateTipText(m_strURL, this, 0);
        return;
    }
    if (!m_tooltip.Create(this)) return;
    m_tooltip.AddTool(this, m_strTooltip, nullptr, 0);
    m_tooltip.Activate(m_bShowTooltip);
}

void CTKHyperLink::SetColors(COLORREF link, COLORREF visited, COLORREF hover)
{
    m_clrLink = link;
    m_clrVisited = visited;
    m_clrHover = hover;
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CTKHyperLink::SetVisited(BOOL visited)
{
    m_bVisited = visited;
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CTKHyperLink::SetBackColor(COLORREF color)
{
    m_clrBack = color;
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

COLORREF CTKHyperLink::GetBackColor() const
{
    return m_clrBack == (COLORREF)-1 ? GetColorManager()->GetColor(COLOR_BTNFACE) : m_clrBack;
}

void CTKHyperLink::SetUnderline(BOOL underline)
{
    m_bUnderline = underline;
    UpdateFont();
}

BOOL CTKHyperLink::CreateLinkFont(CFont& font, BOOL underline)
{
    LOGFONTW lf = {};
    HFONT current = m_hWnd ? reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)) : nullptr;
    // Falls back to the icon title font when the window has no font or it cannot be read. Only the
    // underline flag changes, and the previous font object is released before the new one is
    // created.
    if (!current || !::GetObjectW(current, sizeof lf, &lf)) GetIconTitleLogFont(&lf);
    lf.lfUnderline = underline ? 1 : 0;
    font.DeleteObject();
    return font.CreateFontIndirect(&lf);
}

BOOL CTKHyperLink::UpdateFont()
{
    if (!CreateLinkFont(m_font, m_bUnderline)) return FALSE;
    if (m_hWnd) {
        // The window keeps using m_font's handle, so the member must stay alive while the window
        // shows it.
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.m_hObject), TRUE);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return TRUE;
}

BOOL CTKHyperLink::IsMouseOverText() const
{
    // Non-text statics treat the whole window as link area.
    if (!IsTextStatic()) return TRUE;
    CString text;
    GetWindowText(text);
    HDC screen = ::GetDC(nullptr);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? ::SelectObject(screen, font) : nullptr;
    SIZE extent = {};
    ::GetTextExtentPoint32W(screen, text, text.GetLength(), &extent);
    if (old) ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);

    CRect r;
    GetWindowRect(&r);
    // Window rectangle and cursor are both in screen coordinates, and the rectangle narrows to the
    // text's span by alignment. In a 100-pixel centred control with 60-pixel text, the inset is 20
    // and the span runs from pixel 20 to 80.
    switch (GetStyle() & 0xFF) {
        case SS_CENTER: {
            int inset = (r.Width() - extent.cx) / 2;
            r.left += inset;
            r.right -= inset;
            break;
        }
        case SS_RIGHT: r.left = r.right - extent.cx; break;
        default: r.right = r.left + extent.cx; break;
    }
    POINT cursor;
    ::GetCursorPos(&cursor);
    return r.PtInRect(cursor);
}

CString CTKHyperLink::ErrorText(int code)
{
    UINT id;
    switch (code) {
        case 0: id = 9357; break;
        case ERROR_FILE_NOT_FOUND: id = 9358; break;
        case ERROR_PATH_NOT_FOUND: id = 9359; break;
        case SE_ERR_ACCESSDENIED: id = 9360; break;
        case SE_ERR_OOM: id = 9361; break;
        case ERROR_BAD_FORMAT: id = 9362; break;
        case SE_ERR_SHARE: id = 9363; break;
        case SE_ERR_ASSOCINCOMPLETE: id = 9364; break;
        case SE_ERR_DDETIMEOUT: id = 9365; break;
        case SE_ERR_DDEFAIL: id = 9366; break;
        case SE_ERR_DDEBUSY: id = 9367; break;
        case SE_ERR_NOASSOC: id = 9368; break;
        case SE_ERR_DLLNOTFOUND: id = 9369; break;
        default: id = ErrorTextUnknown; break;
    }
    CString text;
    GetResourceManager()->LoadString(&text, id);
    // The unknown-error string is used as a format, with the raw code inserted.
    if (id == ErrorTextUnknown) {
        CString format = text;
        text.Format(format, code);
    }
    return text;
}

void CTKHyperLink::ReportError(int code)
{
    CString text = ErrorText(code);
    ::MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

BOOL CTKHyperLink::GotoURL(LPCWSTR file, int show, LPCWSTR parameters, LPCWSTR directory)
{
    HINSTANCE result = CallShellExecute(nullptr, L"open", file ? file : m_strURL.GetString(), parameters, directory, show);
    INT_PTR code = reinterpret_cast<INT_PTR>(result);
    // ShellExecute returns a value above 32 on success; smaller values are error codes that
    // ErrorText maps to messages.
    if (code > 32) return TRUE;
    ReportError(static_cast<int>(code));
    return FALSE;
}

void CTKHyperLink::Open(BOOL checkPointer)
{
    if (checkPointer && !IsMouseOverText()) return;
    // With opening enabled, the link is marked visited only if the launch succeeds; with opening
    // disabled, a click simply marks it visited.
    SetVisited(m_bOpenOnClick ? GotoURL(nullptr, SW_SHOW, nullptr, nullptr) : TRUE);
    if (m_tooltip.m_hWnd && m_bShowTooltip) m_tooltip.Pop();
}

BOOL CTKHyperLink::OnClicked()
{
    Open(TRUE);
    // A text static lets the parent see the click too.
    return !IsTextStatic();
}

HBRUSH CTKHyperLink::CtlColor(CDC* dc, UINT)
{
    // Non-text statics keep the default colours.
    if (!IsTextStatic()) return nullptr;
    HBRUSH brush;
    // With a custom back colour, the null brush leaves the background to OnPaint; otherwise the
    // parent's default static brush is used.
    if (m_clrBack != (COLORREF)-1) {
        brush = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    } else {
        HWND parent = ::GetParent(m_hWnd);
        brush = reinterpret_cast<HBRUSH>(::DefWindowProcW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc->m_hDC),
                                                         reinterpret_cast<LPARAM>(m_hWnd)));
    }
    COLORREF text = m_clrLink;
    // Hover or keyboard focus wins over visited, which wins over the plain link colour.
    if (m_bHot || ::GetFocus() == m_hWnd) text = m_clrHover;
    else if (m_bVisited) text = m_clrVisited;
    dc->SetTextColor(text);
    dc->SetBkMode(TRANSPARENT);
    return brush;
}

BOOL CTKHyperLink::OnSetCursor(CWnd*, UINT, UINT)
{
    if (IsMouseOverText() && m_hLinkCursor) {
        ::SetCursor(m_hLinkCursor);
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

void CTKHyperLink::OnMouseMove(UINT, CPoint)
{
    // No mouse-leave notice is requested, so a 10 ms timer polls until the pointer leaves the
    // text.
    if (IsTextStatic() && IsMouseOverText()) SetTimer(kHoverTimer, 10);
    Default();
}

void CTKHyperLink::OnTimer(UINT_PTR)
{
    if (IsTextStatic()) {
        BOOL over = IsMouseOverText();
        if (over != m_bHot) {
            m_bHot = over;
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        // The timer stops once the pointer is off the text, after the hot state has been cleared
        // and redrawn.
        if (!over) KillTimer(kHoverTimer);
    }
    Default();
}

void CTKHyperLink::OnKeyDown(UINT ch, UINT, UINT)
{
    Default();
    // Keyboard activation skips the pointer check that clicks use.
    if (ch == VK_SPACE || ch == VK_RETURN) Open(FALSE);
}

UINT CTKHyperLink::OnGetDlgCode()
{
    // For WM_GETDLGCODE, lParam points to the message being checked, or is null.
    const MSG* msg = reinterpret_cast<const MSG*>(GetCurrentMessage()->lParam);
    if (!msg) return DLGC_UNDEFPUSHBUTTON;
    // Claiming Enter and Space keeps the dialog from treating them as default-button or navigation
    // keys, so OnKeyDown receives them.
    if (msg->message == WM_CHAR && msg->wParam == VK_RETURN) return DLGC_WANTCHARS;
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE)) return DLGC_WANTALLKEYS;
    return DLGC_UNDEFPUSHBUTTON;
}

BOOL CTKHyperLink::OnEraseBkgnd(CDC*)
{
    // With a custom back colour, erasing is skipped because OnPaint fills the client area itself.
    if (m_clrBack != (COLORREF)-1) return TRUE;
    return static_cast<BOOL>(Default());
}

void CTKHyperLink::OnPaint()
{
    // A transparent window, or one without a custom colour, paints the default way.
    if ((GetExStyle() & WS_EX_TRANSPARENT) || m_clrBack == (COLORREF)-1) {
        Default();
        return;
    }
    CPaintDC paint(this);
    CTKBufferDC buffer(paint);
    CRect client;
    GetClientRect(&client);
    buffer.FillSolidRect(client, GetBackColor());
    // The default static painting draws the text into the buffer over the custom fill, and the
    // buffer is then shown as a whole.
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(buffer.m_hDC), 0);
}

void CTKHyperLink::OnWindowPosChanged(WINDOWPOS*)
{
    Default();
    // A moved or resized control is fully repainted, erasing included.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CTKHyperLink::OnSetFocus(CWnd*)
{
    Default();
    // Focus changes the text colour chosen in CtlColor, so the control is repainted.
    Invalidate(FALSE);
}

void CTKHyperLink::OnKillFocus(CWnd*)
{
    Default();
    Invalidate(FALSE);
}

BOOL CTKHyperLink::PreTranslateMessage(MSG* msg)
{
    // The tooltip sees mouse messages only through this relay.
    if (m_tooltip.m_hWnd && m_bShowTooltip) m_tooltip.RelayEvent(msg);
    return CStatic::PreTranslateMessage(msg);
}
