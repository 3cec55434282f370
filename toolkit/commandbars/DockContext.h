// The mouse-driven moves of one tool bar: where it was last docked and last
// floated (the dock bar writes the docked place). Dragging, resizing and the
// double-click toggle run through it.
#pragma once
#include "platform/mfc/Afx.h"

class CTKToolBar;

class CTKDockContext {
public:
    explicit CTKDockContext(CTKToolBar* bar)
        : m_pBar(bar), m_nMode(0), m_ptLast(0, 0), m_nDockPosition(0), m_rcDock(0, 0, 0, 0), m_ptFloat(0, 0),
          m_rcDrag(0, 0, 0, 0), m_rcTrack(0, 0, 0, 0)
    {
    }
    virtual ~CTKDockContext() {}

    // Drags the bar from the screen point until the button is released:
    // into a dock bar under the mouse, or floating where it may float.
    virtual void StartDrag(CPoint point);
    // Resizes the floating bar by the edge of the hit code (HTLEFT ..
    // HTBOTTOMRIGHT) from the screen point.
    virtual void StartResize(int hitTest, CPoint point);
    // Docked to floating at the last floating place, floating back to the
    // last docked place; 0 when the bar may not change.
    virtual int ToggleDocking();
    // The loop while the mouse is captured.
    virtual void Track();

    CTKToolBar* m_pBar;
    int m_nMode;          // 1 dragging; while resizing the edge's hit code
    CPoint m_ptLast;
    int m_nDockPosition;  // 0 top, 1 bottom, 2 left, 3 right
    CRect m_rcDock;       // client coordinates of that dock bar
    CPoint m_ptFloat;
    CRect m_rcDrag;
    CRect m_rcTrack;

protected:
    void Move(CPoint point);
    void ResizeToolBar(CPoint point);
    void ResizeFree(CPoint point);
};
