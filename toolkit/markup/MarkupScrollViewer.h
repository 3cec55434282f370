// The scroll viewer (a content control that scrolls its content), its
// scroll bars and the corner gripper.
#pragma once
#include "toolkit/markup/MarkupControls.h"

// The layout of the system's scroll information record.
struct MarkupScrollInfo {
    uint32_t cbSize, fMask;
    int32_t nMin, nMax;
    uint32_t nPage;
    int32_t nPos, nTrackPos;
};

// The scroll commands (the system's SB_ values).
enum {
    kMarkupLineUp = 0, kMarkupLineDown = 1, kMarkupPageUp = 2, kMarkupPageDown = 3, kMarkupThumbPosition = 4,
    kMarkupThumbTrack = 5, kMarkupTop = 6, kMarkupBottom = 7, kMarkupEndScroll = 8
};

class CTKMarkupScrollBar;
class CTKMarkupScrollBarGripper;

class CTKMarkupScrollViewer : public CTKMarkupContentControl {
public:
    enum { kDisabled = 0, kAuto = 1, kVisible = 2 };
    CTKMarkupScrollViewer();
    ~CTKMarkupScrollViewer() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();
    int GetVisualChildrenCount() override;
    CTKMarkupVisual* GetVisualChild(int index) override;
    void OnMouseWheel(CTKMarkupMouseWheelEventArgs* args) override;
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight) override;

    int32_t GetScrollOffset(bool vertical) const { return vertical ? m_verticalOffset : m_horizontalOffset; }
    void SetScrollOffset(bool vertical, int32_t offset);
    void Scroll(bool vertical, int32_t command, int32_t position);
    CTKMarkupScrollBar* GetScrollBar(bool vertical) const { return vertical ? m_vertical : m_horizontal; }

    static CTKMarkupDependencyProperty* VerticalScrollBarVisibilityProperty;
    static CTKMarkupDependencyProperty* HorizontalScrollBarVisibilityProperty;

private:
    CTKMarkupScrollBar* CreateScrollBar(bool vertical);
    void ReleaseBar(CTKMarkupScrollBar*& bar);
    // The largest offset of the bar's range (0 without the bar).
    int32_t MaxOffset(bool vertical) const;

    CTKMarkupScrollBar* m_vertical = nullptr;
    CTKMarkupScrollBar* m_horizontal = nullptr;
    CTKMarkupScrollBarGripper* m_gripper = nullptr;
    int32_t m_horizontalOffset = 0;
    int32_t m_verticalOffset = 0;
};

class CTKMarkupScrollBar : public CTKMarkupControl {
public:
    // Part codes of the hit test.
    enum { kFirstArrow = 60, kSecondArrow = 61, kTrackBefore = 62, kTrackAfter = 63, kThumb = 64 };
    // The geometry along the bar.
    struct Position {
        int32_t minimum, maximum, page, position;
        int32_t barStart, barEnd, crossStart, crossEnd;
        int32_t thumbLength, firstArrowEnd, secondArrowStart, dragThumbStart, thumbEnd, thumbStart, reserved;
        int32_t trackLength, trackStart;
        MarkupRect bar;
        int32_t hotPart;
        int32_t vertical;
    };
    // The state of one press on the bar.
    struct Tracking {
        int32_t pressedInside = 0;
        void* hostWindow = nullptr;
        int32_t command = -1;
        int32_t dragging = 0;
        uintptr_t timer = 0;
        int32_t mouseOffset = 0;
        int32_t thumbPixel = 0;
        int32_t lastPosition = 0;
        int32_t position = 0;
        MarkupRect rect = {0, 0, 0, 0};
        Position* info = nullptr;
    };

    CTKMarkupScrollBar();
    ~CTKMarkupScrollBar() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    void OnMouseLeave(CTKMarkupMouseEventArgs* args) override;
    void OnMouseMove(CTKMarkupMouseEventArgs* args) override;
    void OnMouseLeftButtonUp(CTKMarkupMouseButtonEventArgs*) override {}
    void OnMouseLeftButtonDown(CTKMarkupMouseButtonEventArgs* args) override;
    void OnRender(CTKMarkupDrawingContext* dc) override;
    MarkupSize MeasureOverride(CTKMarkupDrawingContext* dc, int32_t availableWidth, int32_t availableHeight) override;
    MarkupSize ArrangeOverride(int32_t finalWidth, int32_t finalHeight) override;

    void SetOrientation(bool vertical) { m_info.vertical = vertical ? 1 : 0; }
    bool IsVertical() const { return m_info.vertical != 0; }
    void SetScrollInfo(const MarkupScrollInfo& info);
    MarkupScrollInfo GetScrollInfo() const { return m_scrollInfo; }
    bool IsScrollable() const;
    void SendScroll(int32_t command, int32_t position);
    void CalcScrollBarInfo(const MarkupRect& rect);
    int32_t GetPositionFromPixel(int32_t pixel) const;
    int32_t HitTestScrollBar(int32_t x, int32_t y) const;
    const Position& GetPosition() const { return m_info; }
    // Runs the press until the button is released (a nested message loop
    // on Windows); `x`, `y` in bar coordinates.
    void PerformTrack(int32_t x, int32_t y, bool shift);

private:
    Position m_info = {};
    Tracking* m_tracking = nullptr;
    MarkupScrollInfo m_scrollInfo = {};
};

class CTKMarkupScrollBarGripper : public CTKMarkupUIElement {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    void OnRender(CTKMarkupDrawingContext* dc) override;
};

// The area in which a thumb drag stays active: the bar widened across by 8
// times its thickness on each side and lengthened at each end by twice the
// system's thumb size.
void ScrollBarCalcTrackDragRect(CTKMarkupScrollBar::Tracking* tracking);
// The same area for a bar given by its extent along and across its axis.
MarkupRect ScrollBarTrackDragRect(bool vertical, int32_t barStart, int32_t barEnd, int32_t crossStart, int32_t crossEnd);
