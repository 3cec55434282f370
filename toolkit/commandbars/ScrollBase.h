// The scroll bar that a control draws and drives inside a command bar
// without a scroll-bar window (galleries, sliders): its layout from a
// SCROLLINFO-style range, hit tests, and a modal loop that tracks a press on
// it (repeating arrow and page commands on a timer, dragging the thumb).
// What it scrolls, where it lies and how it is repainted come from the
// owning control through the pure virtual operations.
#pragma once
#include "platform/mfc/Afx.h"

class CTKScrollBarPaintManager;

// The layout of a scroll bar, in the host window's client coordinates.
struct ScrollBarLayout {
    int minPos;
    int maxPos;
    int pageSize;        // 0: no page
    int position;        // clamped to at most maxPos, then to at least minPos
    int axisStart;       // the bar's extent along its axis
    int axisEnd;
    int crossStart;      // and across it
    int crossEnd;
    int thumbLength;
    int upArrowEnd;      // end of the up (left) arrow
    int downArrowStart;  // start of the down (right) arrow
    int dragStartPixel;  // the thumb's start when a drag began
    int thumbEnd;
    int thumbStart;
    int popupStart;      // start of a third button after the track (0: none)
    int trackSpan;       // pixels the thumb can travel
    int trackStart;
    RECT barRect;
    int hotPart;         // the last hit code
    int vertical;
};

// One press on the bar, from the button going down to its release.
struct ScrollBarTracking {
    BOOL pointerInside;
    RECT partRect;       // the part tracked, or the thumb's drag rectangle
    int command;         // the scroll command, -1 before the hit test
    UINT_PTR timerId;
    int thumbOffset;     // pointer to thumb start while dragging
    int lastThumbPixel;
    int lastPosition;
    int newPosition;
    HWND window;
    BOOL draggingThumb;
    ScrollBarLayout* layout;
};

class CTKScrollBase {
public:
    // Hit codes.
    enum {
        HitNone = 0,
        HitUpArrow = 60,
        HitDownArrow = 61,
        HitPageUp = 62,
        HitPageDown = 63,
        HitThumb = 64,
        HitPopup = 65,
    };
    // Looks (GetBarStyle).
    enum { StyleFlat = 2, StyleThemed = 3, StyleResource = 5 };
    // Window timers on the host window.
    enum { TimerRepeat = 23345, TimerAnimation = 23346 };

    CTKScrollBase();
    virtual ~CTKScrollBase();

    // --- Virtual operations, in slot order. ---
    virtual BOOL IsBarEnabled() const = 0;
    virtual CWnd* GetHostWindow() const = 0;
    // One step of the host's scroll animation (timer 23346).
    virtual void OnAnimationTimer() {}
    virtual CRect GetBarRect() const = 0;
    virtual void GetScrollRange(SCROLLINFO* info) const = 0;
    virtual void DoScrollCommand(int code, int position) = 0;
    virtual void RedrawBar() = 0;
    virtual void CalcLayout(const CRect& rect, ScrollBarLayout* layout, const SCROLLINFO& info) const;
    virtual CTKScrollBarPaintManager* GetBarPaintManager() const = 0;
    // The object that must outlive a tracking loop (the owning control):
    // it is held by a reference while the loop runs. Null: nothing to hold.
    virtual CCmdTarget* GetScrollOwner() const { return nullptr; }

    // GetBarRect, GetScrollRange, then CalcLayout into the own layout.
    void RecalcBarLayout();
    int HitTestBar(CPoint point) const;
    // The modal loop of a left-button press at `point` on the bar of
    // `window`; `direct` places the thumb under the pointer.
    void TrackMouse(HWND window, CPoint point, ScrollBarLayout* layout, BOOL direct);
    int GetBarStyle() const;
    int PositionFromPixel(const ScrollBarLayout* layout, int pixel) const;

    // The steps of the loop.
    void MoveThumbTo(int pixel);
    void TrackThumb(UINT message, CPoint point);
    void TrackPart(UINT message, CPoint point);
    void OnRepeatTimer();
    void EndTracking(BOOL cancel);

    BOOL IsTracking() const { return m_pTracking != nullptr; }
    const ScrollBarTracking* GetTracking() const { return m_pTracking; }
    ScrollBarLayout& GetLayout() { return m_layout; }
    const ScrollBarLayout& GetLayout() const { return m_layout; }
    void SetBarStyle(int style) { m_nBarStyle = style; }
    // Ticks of a slider (values within the range); replaces the list.
    void SetTicks(const double* ticks, int count);
    const double* GetTickValues() const { return m_pTicks; }
    int GetTickValueCount() const { return m_nTicks; }

    ScrollBarLayout m_layout;
    ScrollBarTracking* m_pTracking;
    int m_nBarStyle;          // 0: from the theme
    BOOL m_bAnimating;        // the host animates its scroll position
    UINT m_nRepeatInterval;   // ms of the last repeat timer
    double* m_pTicks;
    int m_nTicks;

private:
    // Pumps until the capture is lost, the button released, the host gone
    // or WM_QUIT.
    void RunTrackingLoop(HWND window);
    void RunAnimationPump(HWND window);
    // The loop goes on only while its window and its host stay.
    BOOL IsHostAlive(HWND window) const;
    CTKScrollBase(const CTKScrollBase&) = delete;
    CTKScrollBase& operator=(const CTKScrollBase&) = delete;
};
