// What the three bars that show ribbon groups share (the ribbon itself, the
// popup of a minimised ribbon's tab and the popup of a collapsed group):
// two small buttons that scroll the groups row, the highlighted (hot) group
// and keyboard moves between controls by where they stand.
//
// A second base of those bars: the bar that contains it says what a scroll
// step does, where its groups are and which group lies under a point.
#pragma once
#include "toolkit/commandbars/ControlButton.h"

class CTKCommandBar;
class CTKRibbonGroup;
class CTKRibbonGroups;

class CTKRibbonScrollableBar {
public:
    // One of the two buttons at the ends of the groups row. Holding the
    // left mouse button on it scrolls once, again after 4/5 of the
    // double-click time, then every tenth of it, until the release.
    class CControlGroupsScroll : public CTKControlButton {
        DECLARE_DYNCREATE(CControlGroupsScroll)
    public:
        explicit CControlGroupsScroll(BOOL scrollLeft = FALSE);
        BOOL OnLButtonDown(CPoint point) override;
        BOOL OnLButtonDblClk(CPoint point) override { return OnLButtonDown(point); }
        void Draw(CDC* dc) override;

        enum { TimerId = 17821 };
        BOOL m_bScrollLeft;

    private:
        // Still a control of the bar with the window, and shown.
        BOOL IsStillShown(CTKCommandBar* bar, HWND window) const;
    };

    enum {
        ScrollStep = 40,        // pixels per scroll step
        ScrollButtonWidth = 12  // the part of a button inside the groups row
    };

    CTKRibbonScrollableBar();
    virtual ~CTKRibbonScrollableBar();

    // Scrolls the groups one step to the left (TRUE) or right.
    virtual void OnScroll(BOOL scrollLeft) = 0;
    // Where the groups are shown (client coordinates of the bar).
    virtual CRect GetGroupsRect() const = 0;
    // The group under the point, null for none.
    virtual CTKRibbonGroup* HitTestGroup(CPoint point) const = 0;
    // Lays the groups out again after their offset changed and redraws.
    virtual void RelayoutGroups();

    // Shows each end's button at that end of the groups row, or hides it
    // (hide bit 0x08).
    void ShowScrollButtons(BOOL left, BOOL right);
    // Scrolls the groups so that the rectangle (a control's) lies inside
    // the groups row; only while a scroll button is shown.
    void EnsureRectVisible(CTKRibbonGroups* groups, CRect rect);
    // Redraws the old and the new highlighted group.
    void SetHighlightedGroup(CTKRibbonGroup* group);
    // The mouse moved to the point: with group hot tracking on, the frame
    // active and the bar not busy (mouse locked, a popup open), the group
    // under it (or `group` when given) becomes the highlighted one, else
    // none; a change watches for the mouse leaving.
    void UpdateHotGroup(CPoint point, CTKRibbonGroup* group = nullptr);
    CTKRibbonGroup* GetHighlightedGroup() const { return m_pHighlightedGroup; }
    // The keyboard move of a code (TKNavigationKey) by the controls' places:
    // execute and open, or select the nearest control in the direction.
    // FALSE when the code is another or nothing lies that way.
    BOOL NavigateSpatially(UINT code);
    // One scroll step on the groups' offset: 40 pixels, never below 0.
    // TRUE when the offset changed.
    static BOOL ScrollGroups(CTKRibbonGroups* groups, BOOL scrollLeft);
    BOOL IsScrollButtonShown() const;

    // The bar that contains this part (set by it).
    CTKCommandBar* m_pCommandBar;
    // The two buttons, each also held by the bar's controls (one reference
    // each here).
    CControlGroupsScroll* m_pControlScrollLeft;
    CControlGroupsScroll* m_pControlScrollRight;
    CTKRibbonGroup* m_pHighlightedGroup;

protected:
    // Creates the two buttons in the bar's controls: the right one first.
    void CreateScrollButtons();
    // Before the bar's controls go: the buttons are let go.
    void ReleaseScrollButtons();
};
