// One group of a ribbon tab: its caption, its controls (which live in the
// ribbon bar's collection), its option and popup buttons, and the switches
// the group layout reads. Drawn by the ribbon paint manager.
#pragma once
#include "platform/mfc/Afx.h"

class CTKCommandBar;
class CTKControl;
class CTKRibbonBar;
class CTKRibbonGroups;
class CTKRibbonTab;

class CTKRibbonGroup : public CCmdTarget {
    DECLARE_DYNCREATE(CTKRibbonGroup)
public:
    CTKRibbonGroup();
    ~CTKRibbonGroup() override;

    virtual void SetRect(CRect rect) { m_rcGroup = rect; }

    CRect GetRect() const { return m_rcGroup; }
    CString GetCaption() const { return m_strCaption; }
    void SetCaption(LPCWSTR caption) { m_strCaption = caption; }
    int GetId() const { return m_nId; }
    int GetIndex() const { return m_nIndex; }
    BOOL IsControlsGrouping() const { return m_bControlsGrouping; }
    BOOL IsControlsCentering() const { return m_bControlsCentering; }
    BOOL IsReduced() const { return m_bReduced; }
    BOOL IsOptionButtonVisible() const { return m_bShowOptionButton; }
    // The visible switch; in the ribbon also its tab being the selected one.
    BOOL IsVisible() const;
    // The tab whose groups hold this group (null outside one).
    CTKRibbonTab* GetParentTab() const;
    CTKRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }
    CTKControl* GetControlGroupOption() const { return m_pControlGroupOption; }
    CTKControl* GetControlGroupPopup() const { return m_pControlGroupPopup; }

    // The group's controls in order; each holds one reference while listed.
    int GetCount() const { return static_cast<int>(m_arrControls.GetSize()); }
    CTKControl* GetAt(int index) const;
    void Add(CTKControl* control);
    void RemoveAll();

    BOOL m_bControlsCentering;
    BOOL m_bControlsGrouping;
    CString m_strCaption;
    int m_nIndex;
    CTKRibbonGroups* m_pGroups;   // owning collection (no reference)
    CRect m_rcGroup;
    CArray<CTKControl*, CTKControl*> m_arrControls;
    CTKCommandBar* m_pParent;     // the bar that shows the group
    CTKRibbonBar* m_pRibbonBar;   // the ribbon whose metrics apply
    int m_nId;
    int m_nIconId;
    // The option and popup buttons; the ribbon's group layout creates them
    // (null until then).
    CTKControl* m_pControlGroupOption;
    CTKControl* m_pControlGroupPopup;
    BOOL m_bReduced;              // collapsed to its popup button
    BOOL m_bShowOptionButton;
    BOOL m_bVisible;
    int m_nAllowReduce;
    int m_nRowsCount;
    BOOL m_bAlignEditCaptions;
};
