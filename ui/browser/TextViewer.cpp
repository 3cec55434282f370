/*
 * Create makes the window and then builds the line index, a vector of byte offsets where lines
 * begin, before sizing the bar. Painting maps each client row to the line at scroll position plus
 * row and reads that line's bytes through ReadAt. A resize only recomputes the bar, since the
 * index does not depend on the window.
 */
#include "ui/browser/TextViewer.h"

#include <memory>
#include <new>

#include "engine/log/Log.h"
#include "toolkit/common/DrawHelpers.h"

namespace {
// One limit shared by every text view; 0 means the index can grow without limit.
size_t g_indexLimit = 0;
}

BEGIN_MESSAGE_MAP(DRTextViewer, CRowViewer)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

DRTextViewer::DRTextViewer() : CRowViewer(12, 0) {}

void DRTextViewer::SetIndexLimitForTest(size_t lines) { g_indexLimit = lines; }

BOOL DRTextViewer::Create(uint32_t length, const RECT& rect, CWnd* parent, uint8_t* buffer)
{
    if (!CreateView(length, rect, parent, buffer, L"Arial", DEFAULT_PITCH)) return FALSE;
    BuildLineIndex();
    // The first sizing came before the index.
    UpdateBar();
    return TRUE;
}

void DRTextViewer::BuildLineIndex()
{
    m_lineStarts.clear();
    // Four bytes a line: a file of line feeds asks for four times its size,
    // which a 32-bit process may not get. The lines found so far are shown.
    try {
        m_lineStarts.push_back(0);
        // The chunk is released by unique_ptr even when the index stops with bad_alloc.
        std::unique_ptr<uint8_t[]> chunk(new uint8_t[ChunkBytes]);
        m_file.SeekToBegin();
        uint32_t base = 0;
        uint8_t before = 0;
        for (;;) {
            const UINT got = m_file.Read(chunk.get(), ChunkBytes);
            if (got == 0) break;
            for (UINT i = 0; i < got; ++i) {
                const uint8_t previous = i ? chunk[i - 1] : before;
                // A line feed that follows a byte above 0x7F does not start a new line. `before`
                // carries the last byte of the previous chunk, so the rule also holds across chunk
                // edges.
                if (chunk[i] != 0x0A || previous > 0x7F) continue;
                // Reaching the test limit throws the same exception a failed push_back would, so
                // both are handled by one catch.
                if (g_indexLimit && m_lineStarts.size() >= g_indexLimit) throw std::bad_alloc();
                // A line starts just after its line feed. Example: "ab\ncd" gives starts 0 and 3.
                m_lineStarts.push_back(base + i + 1);
            }
            // `got` is above zero here, so the chunk's last byte exists.
            before = chunk[got - 1];
            base += got;
        }
    } catch (const std::bad_alloc&) {
        LogLevel2A("text view: no memory for the line index; %u lines shown", unsigned(m_lineStarts.size()));
    }
}

uint32_t DRTextViewer::GetLineLength(size_t line) const
{
    const uint32_t start = m_lineStarts[line];
    // Every line before the last ends one byte before the next line's start. Example: starts 0 and
    // 3 in a 5-byte buffer give lengths 2 and 2. A buffer that ends in a line feed has an empty
    // last line.
    if (line + 1 < m_lineStarts.size()) return m_lineStarts[line + 1] - 1 - start;
    const uint64_t length = m_file.GetLength();
    return length > start ? uint32_t(length - start) : 0;
}

void DRTextViewer::OnPaint()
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
    buffer.SetTextColor(RGB(0, 0, 0));
    const int h = m_rowHeight;
    char text[MaxDrawnBytes];
    // Only the rows that meet the clip box are drawn. Example: a clip from y 20 to 60 with
    // 18-pixel rows draws rows 1 to 3.
    for (int r = clip.top / h; r <= clip.bottom / h; ++r) {
        const size_t k = size_t(position) + size_t(r);
        if (k >= m_lineStarts.size()) break;
        uint32_t count = GetLineLength(k);
        if (count == 0) continue;
        // Longer lines are cut to the stack buffer's size; the rest of the line is never drawn.
        if (count > MaxDrawnBytes) count = MaxDrawnBytes;
        count = ReadAt(m_lineStarts[k], text, count);
        CRect row(0, h * r, clip.right, h * (r + 1));
        ::DrawTextA(buffer.m_hDC, text, int(count), &row, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
    }
    ::SelectObject(buffer.m_hDC, oldFont);
}

void DRTextViewer::OnSize(UINT, int, int)
{
    // The window's default WM_SIZE handling runs before the bar is recomputed for the new height.
    Default();
    UpdateBar();
}

void DRTextViewer::UpdateBar()
{
    const size_t lines = m_lineStarts.size();
    // Example: 100 lines give a range of 0 to 99. The page size then lets the last line reach the
    // bottom of the view and no further.
    SetRows(lines, lines ? int(lines - 1) : 0);
}
