// The ordered groups of one ribbon tab, the horizontal scroll offset of the
// groups row, and the layout that fits the groups into the row: each group
// is measured, the groups shrink in a fixed order until the row fits (what
// still does not fit scrolls), and spare width goes to one gallery.
// Holds one reference on each group.
#pragma once
#include "platform/mfc/Afx.h"

#include <vector>

class CTKControl;
class CTKPropExchange;
class CTKRibbonGroup;
class CTKRibbonTab;

class CTKRibbonGroups : public CCmdTarget {
public:
    // One control's place during a group's layout pass.
    struct ControlLayout {
        CRect rcControl;             // where the control goes
        CRect rcRow;                 // the group's area given to it
        int nWidth = 0;
        int nHeight = 0;
        BOOL bHide = FALSE;          // hidden by the layout (collapsed group)
        BOOL bWrap = FALSE;          // starts a row
        BOOL bBeginGroup = FALSE;
        BOOL bBeginControlGroup = FALSE;  // begin-group, or Flags 0x80
        int nStyle = 0;              // the style last measured with
        CTKControl* pControl = nullptr;
        int nControlGroupWidth = 0;  // from this control to its control group's end
    };
    // A group's layout pass: one record per control visible when it starts.
    struct GroupLayout {
        std::vector<ControlLayout> arrControls;
        int nMinWidth = 0;           // the caption width
        int nContentWidth = 0;
        BOOL bReduced = FALSE;       // collapsed when the pass started
        int GetCount() const { return static_cast<int>(arrControls.size()); }
    };

    explicit CTKRibbonGroups(CTKRibbonTab* parentTab = nullptr);
    ~CTKRibbonGroups() override;

    int GetCount() const { return static_cast<int>(m_arrGroups.GetSize()); }
    CTKRibbonGroup* GetAt(int index) const;
    // Takes over the caller's reference (null is refused); sets the group's
    // owner, ribbon bar and display bar from the tab, renumbers and lets
    // the group put its buttons into the bar.
    CTKRibbonGroup* InsertAt(int index, CTKRibbonGroup* group);
    void RemoveAll();
    // Groups of the source's classes, copied from its groups.
    void Copy(CTKRibbonGroups* source);
    // The groups as the array "Group", each with its class; loading
    // replaces the groups (a class that is not a group fails the load).
    virtual void DoPropExchange(CTKPropExchange* exchange);
    // The group belongs here: its owner, ribbon bar and display bar (the
    // tab's) are set; it is not added.
    void Adopt(CTKRibbonGroup* group);
    // The first visible group whose rectangle holds the point.
    CTKRibbonGroup* HitTest(CPoint point) const;
    CTKRibbonTab* GetParentTab() const { return m_pParentTab; }

    // Lays out the visible groups in a row `width` wide with the margins
    // (left, top, right; bottom unused) and sets the scroll offset.
    void Reposition(CDC* dc, int width, CRect margins);
    // Shrinks (or widens) the groups' widths until they fit `available`.
    void Fit(CDC* dc, std::vector<int>& widths, int available);
    // The groups' widths with 7 between each two non-empty ones.
    static int GetGroupsWidth(const std::vector<int>& widths);

    CArray<CTKRibbonGroup*, CTKRibbonGroup*> m_arrGroups;
    CTKRibbonTab* m_pParentTab;
    // The scroll offset of the groups row: what scrolling asks for, clamped
    // by Reposition.
    int m_nScrollPos;
    // Reposition's verdict on the two scroll buttons of the row: shown while
    // there is something to scroll to at that end.
    BOOL m_bScrollLeft;
    BOOL m_bScrollRight;

private:
    void Renumber();
    // Applies the verdict on the scroll buttons to the bar that shows the
    // groups.
    void ShowScrollButtons();
};
