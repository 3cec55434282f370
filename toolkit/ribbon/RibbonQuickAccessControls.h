// The commands of the ribbon's quick-access bar. Each one is also a member
// of the ribbon bar's controls (after the system button), so that the bar
// lays it out, draws it and routes its command; this collection holds a
// reference of its own.
#pragma once
#include "toolkit/commandbars/Controls.h"

class CTKRibbonBar;

class CTKRibbonQuickAccessControls : public CTKControls {
public:
    explicit CTKRibbonQuickAccessControls(CTKRibbonBar* ribbon = nullptr);

    void Remove(CTKControl* control) override;
    void OnControlAdded(CTKControl* control) override;
    void OnControlRemoved(CTKControl* control) override;
    // The controls keep the ribbon bar as their collection and parent.
    void RefreshIndexes() override;

    BOOL Contains(const CTKControl* control) const;

    CTKRibbonBar* m_pRibbonBar;
};
