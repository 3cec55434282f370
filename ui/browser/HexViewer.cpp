/*
 * Draws the hex page of the file preview as a header row and lines of 16 bytes, each showing its
 * offset, its hex pairs and its characters. Create measures the width of "M" in the view's font,
 * and every column position is derived from that width. OnPaint reads only the lines under the
 * clip box, through ReadAt, and builds a HexViewerRow for each on the stack, with a
 * HexViewerRowHead for row 0. OnSize hands the row count, header included, to the base row viewer.
 */
#include "ui/browser/HexViewer.h"

#include <cstring>

#include "toolkit/common/DrawHelpers.h"
#include "engine/model/ResString.h"

namespace {

const UINT kOffsetHeader = 261;
const UINT kRowFormat = DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX;

void DrawAt(CDC* dc, const wchar_t* text, int left, const CRect& row)
{
    // The right edge never falls left of the text's start, so the rectangle never has a negative
    // width.
    CRect r(left, row.top, row.right > left ? row.right : left, row.bottom);
    ::DrawTextW(dc->m_hDC, text, -1, &r, kRowFormat);
}

}  // namespace

HexViewerRow::HexViewerRow(uint32_t line, const uint8_t* bytes, UINT count, const CRect& rect,
                           const DRHexViewer* viewer)
    : m_line(line), m_count(count > 16 ? 16 : count), m_rect(rect), m_pViewer(viewer)
{
    // The buffer is zeroed and the count capped at 16, so unused bytes are zero and a null source
    // gives an empty row.
    memset(m_bytes, 0, sizeof m_bytes);
    if (bytes) memcpy(m_bytes, bytes, m_count);
}

void HexViewerRow::Draw(CDC* dc)
{
    wchar_t offset[16] = {};
    _snwprintf(offset, 15, L"%08X", (m_line - 1) * 16u);
    dc->SetTextColor(RGB(100, 100, 100));
    DrawAt(dc, offset, m_pViewer->OffsetColumn(m_rect.left), m_rect);

    wchar_t hex[64] = {};
    int at = 0;
    for (UINT i = 0; i < m_count; ++i) {
        // Each byte takes three characters, with an extra space after the eighth, so 16 bytes use
        // 49 of the 64 characters.
        at += _snwprintf(hex + at, 4, L"%02X ", m_bytes[i]);
        if (i == 7) hex[at++] = L' ';
    }
    dc->SetTextColor(RGB(50, 50, 50));
    DrawAt(dc, hex, m_pViewer->HexColumn(m_rect.left), m_rect);

    char shown[17] = {};
    // Bytes below 0x1E show as "."; the rest are converted through the ANSI code page with glyph
    // characters for control codes.
    for (UINT i = 0; i < m_count; ++i) shown[i] = m_bytes[i] < 0x1E ? '.' : char(m_bytes[i]);
    wchar_t characters[17] = {};
    ::MultiByteToWideChar(CP_ACP, MB_USEGLYPHCHARS, shown, int(m_count), characters, 16);
    DrawAt(dc, characters, m_pViewer->CharColumn(m_rect.left), m_rect);
}

void HexViewerRowHead::Draw(CDC* dc)
{
    dc->SetTextColor(RGB(31, 64, 139));
    DrawAt(dc, LoadResString(kOffsetHeader).c_str(), m_pViewer->OffsetColumn(m_rect.left), m_rect);
    DrawAt(dc, L" 0  1  2  3  4  5  6  7   8  9  A  B  C  D  E  F", m_pViewer->HexColumn(m_rect.left), m_rect);
}

BEGIN_MESSAGE_MAP(DRHexViewer, CRowViewer)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

DRHexViewer::DRHexViewer() : CRowViewer(12, 1), m_charWidth(0) {}

BOOL DRHexViewer::Create(uint32_t length, const RECT& rect, CWnd* parent, uint8_t* buffer)
{
    // Asked as a fixed-pitch face so that a stand-in font keeps the columns.
    if (!CreateView(length, rect, parent, buffer, L"Courier New", FIXED_PITCH | FF_MODERN)) return FALSE;
    HDC memory = ::CreateCompatibleDC(nullptr);
    // A screen-compatible memory DC is used so that the width can be measured before the view has
    // a usable DC.
    HGDIOBJ old = ::SelectObject(memory, m_font);
    INT width = 0;
    ::GetCharWidth32W(memory, L'M', L'M', &width);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    m_charWidth = width;
    return TRUE;
}

uint32_t DRHexViewer::GetLineCount() const
{
    // Rounds up in 64 bits: 33 bytes give 3 lines, and a length near 4 GB cannot overflow the +15.
    return uint32_t((uint64_t(m_file.GetLength()) + 15) / 16);
}

void DRHexViewer::OnPaint()
{
    CPaintDC dc(this);
    const int position = GetScrollPos(SB_VERT);
    CRect clip;
    dc.GetClipBox(&clip);
    if (clip.IsRectEmpty()) return;
    CTKBufferDC buffer(dc.m_hDC, clip);
    buffer.FillSolidRect(&clip, RGB(255, 255, 255));
    HGDIOBJ oldFont = ::SelectObject(buffer.m_hDC, m_font);
    buffer.SetBkMode(TRANSPARENT);
    const int h = m_rowHeight;
    const uint32_t lines = GetLineCount();
    // Only the rows that meet the clip box are drawn; for example a clip from 30 to 70 with
    // 12-pixel rows gives rows 2 to 5.
    for (int r = clip.top / h; r <= clip.bottom / h; ++r) {
        const CRect row(0, h * r, RowWidth(), h * (r + 1));
        // Row 0 is always the header, whatever the scroll position, so it stays in place.
        if (r == 0) {
            HexViewerRowHead head(row, this);
            head.Draw(&buffer);
            continue;
        }
        // Screen row r shows line r plus the scroll position, and drawing stops after the last
        // line.
        const uint64_t n = uint64_t(r) + uint64_t(position);
        if (n > lines) break;
        uint8_t bytes[16];
        // The count read can be under 16 on the last line.
        const UINT count = ReadAt(16 * (n - 1), bytes, 16);
        HexViewerRow line(uint32_t(n), bytes, count, row, this);
        line.Draw(&buffer);
    }
    ::SelectObject(buffer.m_hDC, oldFont);
}

void DRHexViewer::OnSize(UINT type, int cx, int cy)
{
    Default();
    const uint32_t lines = GetLineCount();
    // The header adds one row to the line count.
    SetRows(uint64_t(lines) + 1, int(lines + 1));
}
