// One group of a ribbon tab: its caption, its controls (which live in the
// bar's control collection just before the group's option button), its
// option and popup buttons, and the layout that sizes its controls large,
// medium or small, shrinks it step by step and finally collapses it to its
// popup button. Drawn by the ribbon paint manager.
//
// A layout pass is BeginLayout -> MeasureWidth -> (Reduce / Expand and
// MeasureWidth again) -> Position -> EndLayout; the pass's record exists
// only in between, so sizes, collapse and row mode start fresh every pass.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/ribbon/RibbonGroups.h"

class CTKCommandBar;
class CTKControl;
class CTKControls;
class CTKPropExchange;
class CTKPropExchangeEnumerator;
class CTKRibbonBar;
class CTKRibbonGroupControlPopup;
class CTKRibbonGroupOption;
class CTKRibbonPaintManager;
class CTKRibbonTab;

class CTKRibbonGroup : public CCmdTarget {
    DECLARE_SERIAL(CTKRibbonGroup)
public:
    CTKRibbonGroup();
    ~CTKRibbonGroup() override;

    // Id 1 with code -2 (the repaint request while customising) redraws
    // the ribbon.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    // --- Virtual operations, in slot order. ---
    // Stores the rectangle and places the option and popup buttons in it.
    virtual void SetRect(CRect rect);
    virtual void Copy(CTKRibbonGroup* source);
    virtual void Draw(CDC* dc, CRect clip);
    // "Id", "IconId", "ShowOptionButton", "Caption", "ControlsGrouping",
    // "ControlsCentering", "Visible", the controls ("Controls", each with
    // its class) and the two buttons. Loading takes the collection, the
    // ribbon and the display bar from `owner` and puts the buttons and the
    // loaded controls into the display bar; without a ribbon the controls
    // are read past and dropped.
    virtual void DoPropExchange(CTKPropExchange* exchange, CTKRibbonGroups* owner = nullptr);
    // The visible controls side by side from the left + 4, their tops at
    // the caption height below the group's top.
    virtual void RepositionControlsSingleRow(CDC* dc);
    virtual void OnGroupAdded();
    virtual void OnGroupRemoved();
    // The caption in the group-caption font, plus the option button.
    virtual int GetCaptionWidth(CDC* dc) const;
    virtual void BeginLayout(CDC* dc);
    virtual void EndLayout();
    virtual int MeasureWidth(CDC* dc);
    // Shrinks the group by one step of `level` (0..3); FALSE when nothing
    // changed.
    virtual BOOL Reduce(int level, int excess);
    // Gives spare width to the group's last resizable gallery.
    virtual BOOL Expand(int extra);
    virtual void Position(int width, int x, int y);

    // --- The controls. ---
    int GetCount() const { return static_cast<int>(m_arrControls.GetSize()); }
    CTKControl* GetAt(int index) const;
    // A copy of `control` (of its class) joins the group at `index`
    // (outside 0..count-1: at the end) and the bar's collection just before
    // the option button; the given control is left as it was. Null when it
    // cannot be made.
    CTKControl* Add(CTKControl* control, int index = -1, BOOL recursive = FALSE);
    void RemoveAt(int index);
    void Remove(CTKControl* control);
    void RemoveAll();
    // The control's place in the group, -1 when it is another group's.
    int IndexOf(CTKControl* control) const;

    // --- State. ---
    CRect GetRect() const { return m_rcGroup; }
    CString GetCaption() const { return m_strCaption; }
    // The collapsed group's button shows the same caption.
    void SetCaption(LPCWSTR caption);
    int GetId() const { return m_nId; }
    int GetIndex() const { return m_nIndex; }
    BOOL IsControlsGrouping() const { return m_bControlsGrouping; }
    BOOL IsControlsCentering() const { return m_bControlsCentering; }
    BOOL IsReduced() const { return m_bReduced; }
    // Not collapsed and the show-option-button switch on.
    BOOL IsOptionButtonVisible() const { return !m_bReduced && m_bShowOptionButton; }
    // The visible switch; in the ribbon also its tab being the selected one.
    BOOL IsVisible() const;
    // The display bar is the ribbon (or a bar showing its groups) and its
    // highlighted group is this one.
    BOOL IsHighlighted() const;
    // The caption strip at the bottom of the group.
    CRect GetCaptionRect() const;
    // The tab whose groups hold this group (null outside one).
    CTKRibbonTab* GetParentTab() const;
    CTKRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }
    CTKRibbonGroupOption* GetControlGroupOption() const { return m_pControlGroupOption; }
    CTKRibbonGroupControlPopup* GetControlGroupPopup() const { return m_pControlGroupPopup; }

    BOOL m_bControlsCentering;
    BOOL m_bControlsGrouping;
    CString m_strCaption;
    int m_nIndex;
    CTKRibbonGroups* m_pGroups;   // owning collection (no reference)
    CRect m_rcGroup;
    CArray<CTKControl*, CTKControl*> m_arrControls;  // one reference each
    CTKCommandBar* m_pParent;     // the bar that shows the group
    CTKRibbonBar* m_pRibbonBar;   // the ribbon whose metrics apply
    int m_nId;
    int m_nIconId;
    CTKRibbonGroupOption* m_pControlGroupOption;        // one reference
    CTKRibbonGroupControlPopup* m_pControlGroupPopup;   // one reference
    BOOL m_bReduced;              // collapsed to its popup button
    BOOL m_bShowOptionButton;
    BOOL m_bVisible;
    int m_nAllowReduce;           // levels 0..3 need more than 0, 1, 2, 3
    int m_nRowsCount;             // grouping: 2 or 3 rows
    BOOL m_bAlignEditCaptions;
    CTKRibbonGroups::GroupLayout* m_pLayout;  // during a layout pass

protected:
    // The collection of the bar that shows the group (the ribbon's for a
    // group in the ribbon).
    CTKControls* GetDisplayControls() const;
    CTKRibbonPaintManager* GetRibbonPaintManager() const;
    int GetCaptionHeight() const;
    // The groups row less the caption band: the height controls stack in.
    int GetContentHeight() const;
    // Hide bit 0x80 set while the group is not visible, cleared otherwise.
    void UpdateTabHideFlag(CTKControl* control) const;
    // Where the option button stands in `controls` (their end when it is
    // not there): the group's controls stand just before it.
    int GetOptionIndex(CTKControls* controls) const;

private:
    // The "Control" sections of the group's saved controls.
    void LoadControls(CTKPropExchange* exchange, CTKPropExchangeEnumerator* controls);
    int MeasureColumns(CDC* dc);
    int MeasureGrouping(CDC* dc);
    // Row breaks of the control groups at `limit`; `anyRow` lets every row
    // wrap (else only the first). The number of rows.
    int WrapRows(int limit, BOOL anyRow);
    // Places the rows; the placed width.
    int PlaceRows();
    BOOL BalanceRows(int singleRowWidth);
    // The first record of the last run of `n` records, ending at index 2 or
    // later, of no gallery, for which `fits` (topmost, record) holds for
    // each, where no record but the topmost starts a control group (and,
    // when asked, one is large); -1 when none.
    template <class Fits>
    int FindRun(int n, Fits fits, BOOL needsLarge = FALSE) const;
    // Rows of small buttons the groups row holds.
    int GetSmallRows() const;
};
