// What the hex and text views of the preview share: a child window of rows
// of one height over a caller's buffer (read in place through a memory file
// that never owns it), a font, and a vertical scroll bar whose position is
// the first line shown. Every way of scrolling (the bar, the keys, the
// wheel) ends in ScrollTo: the position is written to the bar, read back
// (the bar clamps it) and, when it moved, the rows below the fixed ones are
// scrolled and the uncovered ones repainted.
#pragma once
#include "platform/mfc/Afx.h"

#include <cstdint>

class CRowViewer : public CWnd {
public:
    ~CRowViewer() override;

    int GetRowHeight() const { return m_rowHeight; }
    HFONT GetFont() const { return m_font; }
    int GetPosition() const { return GetScrollPos(SB_VERT); }
    // The scrolling step of every path; the position the bar kept.
    int ScrollTo(int position);

protected:
    // `fixedRows` stay in place when the rows scroll (a header).
    CRowViewer(int fontHeight, int fixedRows);

    // Attaches the memory file, makes the font and the window (control id 0).
    BOOL CreateView(uint32_t length, const RECT& rect, CWnd* parent, uint8_t* buffer, LPCWSTR face,
                    BYTE pitchAndFamily);
    // The bar: shown only when `needed` rows do not fit the client height;
    // range 0 .. `rangeMax`, page the whole rows of the client.
    void SetRows(uint64_t needed, int rangeMax);
    // Up to `count` bytes from `offset`; the count read.
    UINT ReadAt(uint64_t offset, void* into, UINT count);

    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()

    CMemFile m_file;
    HFONT m_font;
    int m_fontHeight;
    int m_rowHeight;
    int m_fixedRows;
};
