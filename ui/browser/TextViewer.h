// The " Text " page of the preview: the bytes as lines of text in the
// system's ANSI code page, one line a row, with a vertical bar. The line
// starts are indexed once when the view is made (in 1 MiB chunks); painting
// reads at most 1,024 bytes of each visible line. No horizontal scrolling,
// no selection.
#pragma once
#include "ui/browser/RowViewer.h"

#include <cstddef>
#include <vector>

class DRTextViewer : public CRowViewer {
public:
    enum { ChunkBytes = 1 << 20, MaxDrawnBytes = 1024 };

    DRTextViewer();

    // 0 when the window cannot be made; else indexes the lines and gives 1.
    BOOL Create(uint32_t length, const RECT& rect, CWnd* parent, uint8_t* buffer);

    size_t GetLineCount() const { return m_lineStarts.size(); }
    uint32_t GetLineStart(size_t line) const { return m_lineStarts[line]; }
    // The bytes of a line, less the line feed that ended it.
    uint32_t GetLineLength(size_t line) const;

    // Tests: the index fails to grow past this many lines as it would
    // without memory (0: no limit).
    static void SetIndexLimitForTest(size_t lines);

protected:
    // Fills the line starts; a failed allocation keeps those found so far.
    void BuildLineIndex();
    // Shown only when the lines do not fit; range 0 .. lines - 1.
    void UpdateBar();

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    std::vector<uint32_t> m_lineStarts;
};
