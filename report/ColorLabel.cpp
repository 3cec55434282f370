/*
 * A static control that paints itself. It fills its background with its own solid brush, then
 * draws either a centred icon or its window text in its own colour, font and margins, aligned
 * according to the control's static styles. ControlFontOrDefault supplies the control's font, or a
 * stock font, as the base for m_font, whose weight follows m_bold.
 */
#include "report/ColorLabel.h"

IMPLEMENT_DYNAMIC(CColorLabel, CStatic)

BEGIN_MESSAGE_MAP(CColorLabel, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

LOGFONTW ControlFontOrDefault(HWND control)
{
    LOGFONTW lf = {};
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0));
    // A control without a font of its own falls back to the default GUI font, then to the
    // variable-pitch stock font.
    if (!font) font = ::GetStockObject(DEFAULT_GUI_FONT);
    if (!font) font = ::GetStockObject(ANSI_VAR_FONT);
    ::GetObjectW(font, sizeof lf, &lf);
    return lf;
}

CColorLabel::CColorLabel()
    : m_textColor(::GetSysColor(COLOR_BTNTEXT)), m_leftMargin(0), m_topMargin(0), m_icon(nullptr),
      m_backColor(::GetSysColor(COLOR_BTNFACE)), m_bold(0)
{
    m_backBrush.CreateSolidBrush(m_backColor);
}

void CColorLabel::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    LOGFONTW lf = ControlFontOrDefault(m_hWnd);
    // When the label is subclassed, m_font starts as a copy of the control's own font.
    m_font.CreateFontIndirect(&lf);
}

void CColorLabel::SetBackgroundBrush(COLORREF color, BOOL redraw)
{
    m_backColor = color;
    m_backBrush.CreateSolidBrush(color);
    if (redraw && m_hWnd) Invalidate();
}

void CColorLabel::MakeBold()
{
    m_bold = 1;
    // The bold flag must be set first, because ApplyFont takes the weight from it.
    ApplyFont(ControlFontOrDefault(m_hWnd), TRUE);
}

void CColorLabel::ApplyFont(const LOGFONTW& font, BOOL redraw)
{
    LOGFONTW lf = font;
    lf.lfWeight = m_bold ? FW_BOLD : FW_NORMAL;
    m_font.CreateFontIndirect(&lf);
    if (redraw && m_hWnd) Invalidate();
}

BOOL CColorLabel::OnEraseBkgnd(CDC* dc)
{
    CRect rect;
    GetClientRect(&rect);
    dc->FillRect(rect, &m_backBrush);
    // TRUE tells Windows the background is already erased, so no default erasing follows.
    return TRUE;
}

void CColorLabel::OnPaint()
{
    CPaintDC dc(this);
    int saved = dc.SaveDC();
    dc.SetTextColor(m_textColor);
    dc.SetBkColor(m_backColor);
    dc.SetBkMode(OPAQUE);
    dc.SelectObject(&m_backBrush);
    CRect rect;
    GetClientRect(&rect);
    if (m_icon) {
        // The icon is drawn at the system icon size, centred in the client area; the text is then
        // skipped.
        int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
        ::DrawIconEx(dc, rect.left + (rect.Width() - cx) / 2, rect.top + (rect.Height() - cy) / 2, m_icon, cx, cy, 0,
                     nullptr, DI_NORMAL);
    } else {
        // Without a created font, the device context's current font is used.
        if (m_font.m_hObject) dc.SelectObject(&m_font);
        CString text;
        GetWindowText(text);
        rect.left += m_leftMargin;
        rect.top += m_topMargin;
        DWORD style = GetStyle();
        UINT format = DT_LEFT;
        if ((style & SS_TYPEMASK) == SS_CENTER) format = DT_CENTER;
        else if ((style & SS_TYPEMASK) == SS_RIGHT) format = DT_RIGHT;
        // With SS_CENTERIMAGE the text is a single, vertically centred line; otherwise it wraps at
        // word breaks.
        format |= (style & SS_CENTERIMAGE) ? DT_SINGLELINE | DT_VCENTER : DT_WORDBREAK;
        if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
        dc.DrawText(text, rect, format);
    }
    dc.RestoreDC(saved);
}
