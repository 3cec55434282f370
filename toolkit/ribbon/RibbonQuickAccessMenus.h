// The popup of the quick-access bar's more button: a small tool bar that
// holds copies of the commands that found no room in the row, then a copy
// of the customise button. It sizes its buttons like the ribbon's.
#pragma once
#include "toolkit/commandbars/PopupBar.h"

class CTKControl;
class CTKRibbonBar;

class CTKRibbonBarMorePopupToolBar : public CTKPopupToolBar {
    DECLARE_DYNAMIC(CTKRibbonBarMorePopupToolBar)
public:
    explicit CTKRibbonBarMorePopupToolBar(CTKRibbonBar* ribbon = nullptr);

    CSize GetIconSize() const override;
    CSize GetButtonSize() const override;
    void FillCommandBarEntry(CDC* dc) override;

    CTKRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }
    // The ribbon is going: the popup answers for no ribbon any more.
    void ForgetRibbonBar() { m_pRibbonBar = nullptr; }

private:
    // No reference: the ribbon holds the popup through its more button.
    CTKRibbonBar* m_pRibbonBar;
};

// The ribbon of a quick-access button: its own bar, or the ribbon of the
// more popup that shows a copy of it; null elsewhere.
CTKRibbonBar* GetQuickAccessRibbon(const CTKControl* button);
