/*
 * Makes a static control act as a link. PreSubclassWindow sets SS_NOTIFY, defaults the URL to the
 * text, makes a normal and an underlined copy of the control's font, and loads the hand cursor and
 * tooltip. OnMouseMove starts a 100 ms timer that OnTimer stops once the pointer is outside, and
 * CtlColor picks the colour from the hover and visited flags. OnClicked opens the URL through the
 * shared Shell calls and may notify the parent.
 */
#include "report/LinkLabel.h"

#include "report/ColorLabel.h"
#include "report/ReportMessages.h"

#include <vector>

IMPLEMENT_DYNAMIC(CLinkLabel, CStatic)

BEGIN_MESSAGE_MAP(CLinkLabel, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_CONTROL_REFLECT(STN_CLICKED, &CLinkLabel::OnClicked)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// The default value of a key of HKEY_CLASSES_ROOT, read into 260 bytes; a
// longer value counts as missing.
bool ReadClassesRootDefault(const std::wstring& key, std::wstring& value)
{
    HKEY handle = nullptr;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return false;
    wchar_t buffer[130] = {};
    DWORD type = 0;
    DWORD size = sizeof buffer - sizeof(wchar_t);  // room for the terminator
    LONG status = ::RegQueryValueExW(handle, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    ::RegCloseKey(handle);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    // The size comes back in bytes, so 20 bytes put the terminator at index 10; this also ends a
    // value that was stored without one.
    buffer[size / sizeof(wchar_t)] = 0;
    value = buffer;
    return true;
}

}  // namespace

HCURSOR LoadHandCursor()
{
    if (HCURSOR hand = ::LoadCursorW(nullptr, IDC_HAND)) return hand;
    wchar_t folder[MAX_PATH] = {};
    UINT length = ::GetWindowsDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    std::wstring path = std::wstring(folder) + L"\\winhlp32.exe";
    HMODULE module = ::LoadLibraryW(path.c_str());
    if (!module) return nullptr;
    HCURSOR copy = nullptr;
    // The cursor belongs to the module that is freed next, so CopyIcon makes a copy that outlives
    // FreeLibrary; FreeHandCursor later destroys that copy.
    if (HCURSOR cursor = ::LoadCursorW(module, MAKEINTRESOURCEW(106))) copy = reinterpret_cast<HCURSOR>(::CopyIcon(reinterpret_cast<HICON>(cursor)));
    ::FreeLibrary(module);
    return copy;
}

void FreeHandCursor(HCURSOR cursor)
{
    if (cursor && cursor != ::LoadCursorW(nullptr, IDC_HAND)) ::DestroyCursor(cursor);
}

CLinkLabel::CLinkLabel()
    : m_linkColor(RGB(0, 0, 238)), m_visitedColor(RGB(85, 26, 139)), m_hoverColor(RGB(255, 0, 0)),
      m_backColor(static_cast<COLORREF>(-1)), m_hovering(0), m_visited(0), m_underlineMode(-1), m_fitToText(1),
      m_linkCursor(nullptr), m_timerId(100), m_openUrl(1), m_notifyParent(0), m_tooltips(1), m_newWindow(0)
{
}

CLinkLabel::~CLinkLabel()
{
    FreeHandCursor(m_linkCursor);
}

CLinkLabel::Shell& CLinkLabel::Calls()
{
    // Every label shares this one function-local instance, so a test that swaps its pointers
    // changes the calls of all labels at once.
    static Shell shell;
    return shell;
}

void CLinkLabel::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // Without SS_NOTIFY the static sends no STN_CLICKED, and OnClicked never runs.
    ModifyStyle(0, SS_NOTIFY);
    CString text;
    GetWindowText(text);
    if (m_url.IsEmpty()) m_url = text;
    if (text.IsEmpty() && !m_url.IsEmpty()) {
        SetWindowText(L"");
        RedrawWindow();
        SetWindowText(m_url);
        FitWindowToText();
    }
    // Both fonts copy the control's font and differ only in lfUnderline.
    LOGFONTW lf = ControlFontOrDefault(m_hWnd);
    m_normalFont.CreateFontIndirect(&lf);
    lf.lfUnderline = TRUE;
    m_underlineFont.CreateFontIndirect(&lf);
    FitWindowToText();
    LoadLinkCursor();
    // Any mode other than -1 is applied once as the normal font and then reset to -1, so from here
    // on hovering underlines the text.
    if (m_underlineMode != -1) {
        SetFont(&m_normalFont, TRUE);
        m_underlineMode = -1;
    }
    if (m_tooltips && m_tooltip.Create(this)) {
        CRect client;
        GetClientRect(&client);
        m_tooltip.AddTool(this, m_url, &client, 1);
    }
}

void CLinkLabel::FitWindowToText()
{
    if (!m_fitToText || !m_hWnd) return;
    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    // The underlined font is measured because hovering shows it; until that font exists, the
    // control's current font is measured instead.
    HGDIOBJ old = dc.SelectObject(m_underlineFont.m_hObject ? m_underlineFont.m_hObject
                                                             : reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    SIZE extent = {};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
    dc.SelectObject(old);

    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&window);
    // The width is the text plus the border. Example: text 80 wide, window 84 and client 80 give a
    // width of 84; centred in a 120-wide window at left 10, left becomes 10 + (120 - 84) / 2 = 28.
    int width = extent.cx + window.Width() - client.Width();
    DWORD style = GetStyle();
    // SS_CENTERIMAGE keeps the current height; otherwise the height is fitted the same way as the
    // width.
    int height = (style & SS_CENTERIMAGE) ? window.Height() : extent.cy + window.Height() - client.Height();
    int left = window.left;
    if ((style & SS_TYPEMASK) == SS_CENTER) left = window.left + (window.Width() - width) / 2;
    else if ((style & SS_TYPEMASK) == SS_RIGHT) left = window.right - width;
    SetWindowPos(nullptr, left, window.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CLinkLabel::LoadLinkCursor()
{
    m_linkCursor = LoadHandCursor();
}

BOOL CLinkLabel::DestroyWindow()
{
    KillTimer(m_timerId);
    return CStatic::DestroyWindow();
}

BOOL CLinkLabel::PreTranslateMessage(MSG* msg)
{
    if (m_tooltip.m_hWnd) m_tooltip.RelayEvent(msg);
    return CStatic::PreTranslateMessage(msg);
}

HBRUSH CLinkLabel::CtlColor(CDC* dc, UINT)
{
    dc->SetTextColor(m_hovering ? m_hoverColor : m_visited ? m_visitedColor : m_linkColor);
    dc->SetBkMode(TRANSPARENT);
    // Without a brush, the null stock brush leaves the background that OnEraseBkgnd painted under
    // the transparent text.
    if (!m_backBrush.m_hObject) return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    dc->SetBkColor(m_backColor);
    return m_backBrush;
}

BOOL CLinkLabel::OnEraseBkgnd(CDC* dc)
{
    CRect rect;
    GetClientRect(&rect);
    dc->FillSolidRect(rect, m_backColor == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_BTNFACE) : m_backColor);
    return TRUE;
}

BOOL CLinkLabel::OnSetCursor(CWnd*, UINT, UINT)
{
    if (!m_linkCursor) return FALSE;
    ::SetCursor(m_linkCursor);
    return TRUE;
}

void CLinkLabel::OnMouseMove(UINT flags, CPoint point)
{
    // Only the first move of a hover acts. The timer then polls every 100 ms, because the static
    // gets no message when the pointer leaves.
    if (!m_hovering) {
        m_hovering = 1;
        if (m_underlineMode == -1) SetFont(&m_underlineFont, TRUE);
        Invalidate();
        SetTimer(m_timerId, 100);
    }
    CStatic::OnMouseMove(flags, point);
}

void CLinkLabel::OnTimer(UINT_PTR id)
{
    if (id == m_timerId) {
        DWORD position = ::GetMessagePos();
        // GetMessagePos packs two signed 16-bit coordinates; the short casts keep negative values
        // for monitors to the left of or above the primary one.
        POINT point = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
        ScreenToClient(&point);
        CRect client;
        GetClientRect(&client);
        if (!client.PtInRect(point)) {
            m_hovering = 0;
            KillTimer(m_timerId);
            if (m_underlineMode != 1) SetFont(&m_normalFont, TRUE);
            client.bottom += 10;
            InvalidateRect(&client);
        }
    }
    CStatic::OnTimer(id);
}

void CLinkLabel::OnClicked()
{
    m_hovering = 0;
    // With opening turned off, 33 counts as success, so the label still turns visited.
    INT_PTR result = m_openUrl ? OpenLinkTarget(m_url, m_newWindow) : 33;
    if (result > 32) {
        m_visited = 1;
        Invalidate();
    } else {
        ::MessageBeep(MB_ICONEXCLAMATION);
    }
    NotifyParentOfClick();
}

void CLinkLabel::NotifyParentOfClick()
{
    if (!m_notifyParent) return;
    HWND parent = ::GetParent(m_hWnd);
    if (parent) ::SendMessageW(parent, WM_LINKLABEL_CLICKED_MSG, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

INT_PTR CLinkLabel::OpenLinkTarget(LPCWSTR url, BOOL newWindow)
{
    if (!url || !*url) return 36;
    INT_PTR result = reinterpret_cast<INT_PTR>(
        Calls().execute(nullptr, newWindow ? L"new" : L"open", url, nullptr, nullptr, SW_SHOW));
    if (result > 32) return result;

    // The browser that opens ".htm" files, started on the URL.
    std::wstring type, command;
    if (!ReadClassesRootDefault(L".htm", type) || type.empty()) return result;
    if (!ReadClassesRootDefault(type + L"\\shell\\open\\command", command)) return result;
    // The command is cut at the first "%1" placeholder, quoted or not, and the URL is appended.
    // Example: "b.exe" -u "%1" becomes "b.exe" -u followed by a space and the URL; anything after
    // the placeholder is dropped.
    size_t cut = command.find(L"\"%1\"");
    if (cut == std::wstring::npos) cut = command.find(L"%1");
    if (cut != std::wstring::npos) command.erase(cut);
    command += L" ";
    command += url;
    // WinExec takes a narrow command line. This first call sizes it in the thread's ANSI code
    // page, terminator included.
    int bytes = ::WideCharToMultiByte(CP_THREAD_ACP, 0, command.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return result;
    std::vector<char> ansi(static_cast<size_t>(bytes));
    ::WideCharToMultiByte(CP_THREAD_ACP, 0, command.c_str(), -1, ansi.data(), bytes, nullptr, nullptr);
    return static_cast<INT_PTR>(Calls().winExec(ansi.data(), SW_SHOW));
}
