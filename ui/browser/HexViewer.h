// The " Hex " page of the preview: the bytes as a hex dump, 16 a row, under
// a header row that stays in place, with the offset, the hex pairs and the
// characters (bytes below 0x1E as "."). Rows are made on the stack while
// painting; only the visible lines are read.
#pragma once
#include "ui/browser/RowViewer.h"

class DRHexViewer;

// One data row: line `line` (from 1) with up to 16 bytes.
class HexViewerRow {
public:
    HexViewerRow(uint32_t line, const uint8_t* bytes, UINT count, const CRect& rect, const DRHexViewer* viewer);
    virtual ~HexViewerRow() {}
    virtual void Draw(CDC* dc);

protected:
    uint32_t m_line;
    uint8_t m_bytes[17];
    UINT m_count;
    CRect m_rect;
    const DRHexViewer* m_pViewer;
};

// The header: "  OFFSET" and the column digits.
class HexViewerRowHead : public HexViewerRow {
public:
    HexViewerRowHead(const CRect& rect, const DRHexViewer* viewer) : HexViewerRow(0, nullptr, 0, rect, viewer) {}
    void Draw(CDC* dc) override;
};

class DRHexViewer : public CRowViewer {
public:
    DRHexViewer();

    BOOL Create(uint32_t length, const RECT& rect, CWnd* parent, uint8_t* buffer);

    // The width of "M" in the font.
    int GetCharWidth() const { return m_charWidth; }
    uint32_t GetLineCount() const;
    // The columns of a row whose left edge is `left`.
    int OffsetColumn(int left) const { return left; }
    int HexColumn(int left) const { return left + 8 * m_charWidth + 24; }
    int CharColumn(int left) const { return left + 56 * m_charWidth + 48; }
    int RowWidth() const { return 72 * m_charWidth + 48; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    int m_charWidth;
};
