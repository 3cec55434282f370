/*
 * Moves values between a dialog's controls and its members. Each DDX_ routine finds a control by
 * id and records it through PrepareCtrl or PrepareEditCtrl. It then writes the member into the
 * control, or reads the control's text or state back and parses it. When a parse or a DDV_ range
 * check fails, a prompt is shown and Fail is called; Fail focuses the recorded control and throws
 * a CUserException. UpdateData catches that exception and returns FALSE. CWnd's scroll-limit
 * helper and CImageList's drag calls are also here.
 */
#include "platform/mfc/DataExchange.h"

#include "platform/mfc/AfxResources.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Gdi.h"

IMPLEMENT_DYNAMIC(CUserException, CSimpleException)

namespace {

// A string resource with the id wins; only when it does not load does the built-in English text
// apply, and an unknown id gives an empty prompt.
CString FrameworkPrompt(UINT id)
{
    CString text;
    if (text.LoadString(id)) return text;
    switch (id) {
    case AFX_IDP_PARSE_INT:
        return L"Please enter an integer.";
    case AFX_IDP_PARSE_INT_RANGE:
        return L"Please enter an integer between %1 and %2.";
    case AFX_IDP_PARSE_UINT:
        return L"Please enter a positive integer.";
    default:
        return CString();
    }
}

void FailWithPrompt(CDataExchange* dx, const CString& prompt)
{
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    // Fail throws, so nothing after a FailWithPrompt call in a caller runs.
    dx->Fail();
}

void FailRange(CDataExchange* dx, const CString& minimum, const CString& maximum)
{
    CString prompt = FrameworkPrompt(AFX_IDP_PARSE_INT_RANGE);
    prompt.Replace(L"%1", minimum);
    prompt.Replace(L"%2", maximum);
    FailWithPrompt(dx, prompt);
}

CString ControlText(HWND item)
{
    CString text;
    const int length = ::GetWindowTextLengthW(item);
    // An empty control (length 0) skips the buffer and returns an empty string; the extra
    // character leaves room for the terminator.
    if (length > 0) {
        ::GetWindowTextW(item, text.GetBuffer(length + 1), length + 1);
        text.ReleaseBuffer();
    }
    return text;
}

// Parses a whole decimal integer, blanks around it allowed; false when the
// text holds anything else or the value does not fit.
bool ParseDecimal(const CString& text, bool allowSign, ULONGLONG limit, bool& negative, ULONGLONG& value)
{
    const wchar_t* p = text.GetString();
    while (*p == L' ' || *p == L'\t') ++p;
    negative = false;
    if (allowSign && (*p == L'-' || *p == L'+')) negative = *p++ == L'-';
    if (*p < L'0' || *p > L'9') return false;
    value = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        const ULONGLONG digit = static_cast<ULONGLONG>(*p - L'0');
        // This checks for overflow before multiplying. With limit 0x80000000, value 214748364 and
        // digit 8 pass, since (2147483648 - 8) / 10 = 214748364, giving 2147483648. Digit 9 fails,
        // since 214748364 > 214748363.
        if (value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    // Only trailing blanks may follow the digits, so "12a" or "1 2" fails.
    return *p == 0;
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int id)
{
    // The control is remembered even when it is null, so Fail knows whether there is anything to
    // focus.
    m_hWndLastControl = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
    m_bEditLastControl = FALSE;
    return m_hWndLastControl;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND item = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return item;
}

void CDataExchange::Fail()
{
    // Focus is moved only when saving; a failure while loading just throws.
    if (m_bSaveAndValidate && m_hWndLastControl && ::IsWindow(m_hWndLastControl)) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl) ::SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw new CUserException;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // A control that already has a window is not subclassed a second time.
    if (control.m_hWnd || !dx || !dx->m_pDlgWnd) return;
    HWND item = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    if (item) control.SubclassWindow(item);
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    if (!dx || !dx->m_pDlgWnd) return;
    HWND item = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    if (!item) return;
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(item, BM_GETCHECK, 0, 0));
    else
        ::SendMessageW(item, BM_SETCHECK, static_cast<WPARAM>(value >= 0 && value <= 2 ? value : 0), 0);
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    if (!dx || !dx->m_pDlgWnd) return;
    HWND item = dx->PrepareEditCtrl(id);
    if (!item) return;
    const CString current = ControlText(item);
    if (dx->m_bSaveAndValidate)
        value = current;
    else if (current != value)
        ::SetWindowTextW(item, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    if (!dx || !dx->m_pDlgWnd) return;
    HWND item = dx->PrepareEditCtrl(id);
    if (!item) return;
    if (!dx->m_bSaveAndValidate) {
        CString text;
        text.Format(L"%d", value);
        if (ControlText(item) != text) ::SetWindowTextW(item, text);
        return;
    }
    bool negative = false;
    ULONGLONG magnitude = 0;
    // The limit lets "-2147483648" parse to INT_MIN, but a positive magnitude above 0x7FFFFFFF,
    // such as "2147483648", is rejected.
    if (!ParseDecimal(ControlText(item), true, 0x80000000ull, negative, magnitude) ||
        (!negative && magnitude > 0x7FFFFFFFull))
        FailWithPrompt(dx, FrameworkPrompt(AFX_IDP_PARSE_INT));
    value = negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
}

void DDX_Text(CDataExchange* dx, int id, ULONGLONG& value)
{
    if (!dx || !dx->m_pDlgWnd) return;
    HWND item = dx->PrepareEditCtrl(id);
    if (!item) return;
    if (!dx->m_bSaveAndValidate) {
        CString text;
        text.Format(L"%I64u", value);
        if (ControlText(item) != text) ::SetWindowTextW(item, text);
        return;
    }
    bool negative = false;
    ULONGLONG parsed = 0;
    // Signs are not allowed here, so "-1" fails instead of wrapping.
    if (!ParseDecimal(ControlText(item), false, ~0ull, negative, parsed))
        FailWithPrompt(dx, FrameworkPrompt(AFX_IDP_PARSE_UINT));
    value = parsed;
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum)
{
    // The check is skipped when loading and when the value is inside the inclusive range; the
    // limits are formatted into the %1 and %2 of the range prompt.
    if (!dx || !dx->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
    CString low, high;
    low.Format(L"%d", minimum);
    high.Format(L"%d", maximum);
    FailRange(dx, low, high);
}

void DDV_MinMaxULongLong(CDataExchange* dx, ULONGLONG value, ULONGLONG minimum, ULONGLONG maximum)
{
    if (!dx || !dx->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
    CString low, high;
    low.Format(L"%I64u", minimum);
    high.Format(L"%I64u", maximum);
    FailRange(dx, low, high);
}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // The exception was allocated with new in Fail, so it is released here with Delete.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

int CWnd::GetScrollLimit(int bar) const
{
    SCROLLINFO info = {};
    if (!GetScrollInfo(bar, &info, SIF_RANGE | SIF_PAGE)) return 0;
    // The last position at which a full page still fits. For example, nMin 0, nMax 99 and nPage 10
    // give 90; a zero page gives nMax. The result is never below nMin.
    int limit = info.nMax - (info.nPage ? static_cast<int>(info.nPage) - 1 : 0);
    return limit > info.nMin ? limit : info.nMin;
}

BOOL CImageList::DragEnter(CWnd* lock, CPoint point)
{
    // A null lock window is passed as a null handle.
    return ImageList_DragEnter(lock ? lock->m_hWnd : nullptr, point.x, point.y);
}

BOOL CImageList::DragLeave(CWnd* lock)
{
    return ImageList_DragLeave(lock ? lock->m_hWnd : nullptr);
}
