// The large drop-down button that stands for a whole ribbon group once the
// layout has collapsed it; pressing it opens a popup that shows the group.
// Measured and drawn by the ribbon paint manager.
#pragma once
#include "toolkit/commandbars/ControlPopup.h"

class CTKRibbonBar;
class CTKRibbonGroup;

class CTKRibbonGroupControlPopup : public CTKControlPopup {
    DECLARE_SERIAL(CTKRibbonGroupControlPopup)
public:
    explicit CTKRibbonGroupControlPopup(CTKRibbonGroup* group = nullptr);

    // Hidden with a hidden action or a hide bit outside the mask; otherwise
    // the group's visible switch decides (whichever tab is selected).
    BOOL IsVisible(DWORD hideMask = 0) const override;
    BOOL IsKindSpecific() const override { return TRUE; }
    CSize GetSize(CDC* dc) override;
    void Draw(CDC* dc) override;
    void Copy(CTKControl* source, BOOL recursive = FALSE) override;
    BOOL OnSetPopup(BOOL open) override;
    void OnLButtonUp(CPoint) override {}
    // The group popup's bar is never part of the saved bar list.
    void GenerateCommandBarList(DWORD&, CTKCommandBarList*, TKPROPEXCHANGEOPTIONS*) override {}
    CTKControl* Clone(BOOL recursive = FALSE) override;

    // The ribbon bar the parent bar belongs to (null for another parent).
    CTKRibbonBar* GetParentRibbonBar() const;

    CTKRibbonGroup* m_pGroup;  // no reference

private:
    CSize DrawButton(CDC* dc, BOOL draw);
};
