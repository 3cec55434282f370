/*
 * The shared base of the hex and text pages: CreateView wraps the caller's buffer in the memory
 * file and makes the font and the child window. Subclasses call SetRows whenever the row count or
 * the client size changes, and ReadAt while painting. OnKeyDown turns keys into scroll-bar codes
 * and hands them to OnVScroll, so a key and the matching bar click compute the same target. The
 * wheel goes to ScrollTo directly. Everything reads the position back from the bar rather than
 * keeping its own copy.
 */
#include "ui/browser/RowViewer.h"

BEGIN_MESSAGE_MAP(CRowViewer, CWnd)
    ON_WM_VSCROLL()
    ON_WM_KEYDOWN()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CRowViewer::CRowViewer(int fontHeight, int fixedRows)
    : m_file(1024), m_font(nullptr), m_fontHeight(fontHeight), m_rowHeight(int(fontHeight * 1.5)),
      m_fixedRows(fixedRows)
{
}

// The window is destroyed before the font is deleted, so no late paint can select a deleted font.
CRowViewer::~CRowViewer()
{
    if (m_hWnd) DestroyWindow();
    // The buffer is the caller's.
    m_file.Detach();
    if (m_font) ::DeleteObject(m_font);
}

BOOL CRowViewer::CreateView(uint32_t length, const RECT& rect, CWnd* parent, uint8_t* buffer, LPCWSTR face,
                            BYTE pitchAndFamily)
{
    // With zero grow bytes the memory file reads the buffer where it lies and cannot grow it;
    // `length` is the number of readable bytes.
    m_file.Attach(buffer, length, 0);
    LOGFONTW lf = {};
    lf.lfHeight = m_fontHeight;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = pitchAndFamily;
    // Face names longer than LF_FACESIZE - 1 characters are cut off, and the copy always ends with
    // a terminator.
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    // The font is made only once; a second CreateView keeps the first font even when it names
    // another face.
    if (!m_font) m_font = ::CreateFontIndirectW(&lf);
    // The class is registered without a background brush, so the whole client area is left to the
    // subclass's painting.
    LPCWSTR cls = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW));
    return CreateEx(0, cls, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, rect, parent, 0);
}

// Offsets at or past the end give 0 without seeking. Reads that cross the end stop there, so the
// count returned can be smaller than `count`.
UINT CRowViewer::ReadAt(uint64_t offset, void* into, UINT count)
{
    if (offset >= m_file.GetLength()) return 0;
    m_file.Seek(LONGLONG(offset), CFile::begin);
    return m_file.Read(into, count);
}

void CRowViewer::SetRows(uint64_t needed, int rangeMax)
{
    CRect client;
    GetClientRect(&client);
    // The product is taken in 64 bits so that a huge row count cannot overflow. Example: a
    // 12-pixel font gives 18-pixel rows; 20 rows need 360 pixels, which is more than a 300-pixel
    // client, so the bar is shown with a page of 16 rows.
    const bool show = uint64_t(client.Height()) < needed * uint64_t(m_rowHeight);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = rangeMax;
    info.nPage = UINT(client.Height() / m_rowHeight);
    SetScrollInfo(SB_VERT, &info, TRUE);
    // When everything fits, a view left scrolled down would show blank rows with no bar to bring
    // them back. So it returns to the top before the bar is hidden.
    if (!show && GetScrollPos(SB_VERT) != 0) ScrollTo(0);
    ShowScrollBar(SB_VERT, show);
}

int CRowViewer::ScrollTo(int position)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    // The old position is read first, so that the repaint below happens only when the position
    // really changed.
    GetScrollInfo(SB_VERT, &info, SIF_POS);
    const int old = info.nPos;
    // Without the bar everything fits: nothing to scroll to.
    if (!(GetStyle() & WS_VSCROLL)) position = 0;
    info.fMask = SIF_POS;
    info.nPos = position;
    // The bar clamps the position to nMin .. nMax - nPage + 1; the value read back on the next
    // line is the position that counts.
    SetScrollInfo(SB_VERT, &info, TRUE);
    const int now = GetScrollPos(SB_VERT);
    if (now != old) {
        CRect rows;
        GetClientRect(&rows);
        // The fixed rows at the top are left out of the rectangle, so a header stays put while the
        // rows below it move.
        rows.top += m_fixedRows * m_rowHeight;
        // A jump of more than a screen repaints the rows without scrolling.
        const int64_t dy = (int64_t(old) - now) * m_rowHeight;
        if (dy > rows.Height() || -dy > rows.Height())
            InvalidateRect(&rows, FALSE);
        else
            ::ScrollWindowEx(m_hWnd, 0, int(dy), &rows, &rows, nullptr, nullptr, SW_INVALIDATE);
        // Painting now keeps the newly uncovered rows from staying blank during a run of fast
        // scroll steps.
        UpdateWindow();
    }
    return now;
}

void CRowViewer::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    GetScrollInfo(SB_VERT, &info, SIF_ALL);
    // The targets below may fall outside the range; ScrollTo leaves the clamping to the bar.
    int target = info.nPos;
    switch (code) {
        case SB_LINEUP: target -= 1; break;
        case SB_LINEDOWN: target += 1; break;
        case SB_PAGEUP: target -= int(info.nPage); break;
        case SB_PAGEDOWN: target += int(info.nPage); break;
        // The message's own position has 16 bits; the bar's has 32.
        case SB_THUMBTRACK: target = info.nTrackPos; break;
        case SB_TOP: target = 0; break;
        // nMax is beyond the last full page, and the clamp in ScrollTo turns it into the last
        // position that still fills the page.
        case SB_BOTTOM: target = info.nMax; break;
        // UINT(-1) is not a bar code; it carries an absolute position in `pos`.
        case UINT(-1): target = int(pos); break;
        // Codes such as SB_THUMBPOSITION and SB_ENDSCROLL change nothing, because thumb tracking
        // has already moved the view.
        default: return;
    }
    ScrollTo(target);
}

void CRowViewer::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    UINT code;
    switch (ch) {
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_END: code = SB_BOTTOM; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_UP: code = SB_LINEUP; break;
        case VK_DOWN: code = SB_LINEDOWN; break;
        // Keys other than these six go to the window's default handling unchanged.
        default: CWnd::OnKeyDown(ch, repeat, flags); return;
    }
    OnVScroll(code, 0, nullptr);
}

BOOL CRowViewer::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // A hidden bar takes the style away: then the wheel moves nothing.
    if (GetStyle() & WS_VSCROLL) {
        UINT lines = 3;
        // When the system setting cannot be read, three lines per notch are used.
        if (!::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
        // Example: one notch up (delta 120) with 3 lines per notch moves 3 rows toward the top;
        // delta -240 moves 6 rows down.
        ScrollTo(GetScrollPos(SB_VERT) - ::MulDiv(delta, int(lines), WHEEL_DELTA));
    }
    // The base handler still sees the wheel after the view has scrolled.
    return CWnd::OnMouseWheel(flags, delta, point);
}
