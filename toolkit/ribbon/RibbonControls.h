// The ribbon bar's control collection. Besides the user's controls it
// holds the ribbon's own: the tab control, the quick-access buttons and
// every group's controls, option and popup buttons; emptying it keeps the
// ribbon's own buttons, and copying or saving it takes the user's controls
// only.
#pragma once
#include "toolkit/commandbars/Controls.h"

class CTKRibbonBar;

class CTKRibbonControls : public CTKControls {
    DECLARE_DYNCREATE(CTKRibbonControls)
public:
    // Also detaches the control from its group.
    void Remove(CTKControl* control) override;
    // A removed system button is forgotten by the bar, however it goes.
    void OnControlRemoved(CTKControl* control) override;
    // Empties the collection and adds clones of the other's user controls.
    void CopyFrom(CTKControls* other, BOOL recursive = FALSE) override;
    // A user control: not temporary, in no group, and none of the ribbon's
    // own buttons.
    BOOL ShouldSerializeControl(CTKControl* control) const override;
    // The tab control, the quick-access buttons and the groups' option and
    // popup buttons stay.
    BOOL IsKeptOnRemoveAll(CTKControl* control) const override;

private:
    CTKRibbonBar* GetRibbonBar() const;
};
