// The small launcher in the bottom-right corner of a ribbon group's caption:
// it runs the group's command id. The group places it (SetRect); it finds its
// group through its RibbonGroup field.
#pragma once
#include "toolkit/commandbars/ControlButton.h"

class CTKRibbonGroupOption : public CTKControlButton {
    DECLARE_SERIAL(CTKRibbonGroupOption)
public:
    CTKRibbonGroupOption();

    // In a group the ribbon paint manager draws it; outside one, a button.
    void Draw(CDC* dc) override;
    CTKControl* Clone(BOOL recursive = FALSE) override;
};
