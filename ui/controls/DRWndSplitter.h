// A container of two panes, side by side or one above the other, with a
// 5-pixel bar between them that the user drags to share the room. The
// splitter does not own its panes: it re-parents, moves and sizes them.
// While the bar is dragged an inverted outline follows the mouse; the panes
// take the new layout when the button is released. A drag that loses the
// mouse capture ends at once and moves nothing.
#pragma once
#include "platform/mfc/Afx.h"

class DRWndSplitter : public CWnd {
public:
    enum Orientation : BYTE { SideBySide = 0, Stacked = 1 };
    enum { BarSize = 5 };
    // The drag cursors (program resources): left-right and up-down.
    enum { CursorSideBySide = 130, CursorStacked = 131 };

    DRWndSplitter();
    ~DRWndSplitter() override;

    // A child of the parent over `rect`; the layout rectangle is the whole
    // client area.
    BOOL Create(const RECT& rect, CWnd* parent, BYTE orientation);
    // Makes the splitter the window's parent and the window pane 0 or 1.
    void SetPane(CWnd* window, int index);
    CWnd* GetPane(int index) const { return index == 0 || index == 1 ? m_panes[index] : nullptr; }
    // 0: pane 0 keeps its width side by side; 1: pane 1 keeps its height
    // stacked.
    void SetFixedPane(int fixed) { m_fixedPane = fixed; }
    // The bar in client coordinates (empty before pane 0 is set).
    CRect GetBarRect() const;
    const CRect& GetLayoutRect() const { return m_layout; }
    BOOL IsTracking() const { return m_tracking != 0; }
    const CRect& GetTrackerRect() const { return m_tracker; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PositionPanes();
    void SizePanes(int cx, int cy);
    void InvertTracker();
    // Ends a drag without applying it.
    void CancelTracking();
    void SetDragCursor();

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* wnd);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    CRect m_layout;
    CWnd* m_panes[2];
    BYTE m_orientation;
    int m_fixedPane;
    int m_tracking;
    CRect m_tracker;
    CPoint m_grab;
    HWND m_focusWindow;
};
