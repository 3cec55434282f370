// The commands of the ribbon's quick-access bar. Each one is also a member
// of the ribbon bar's controls (after the system button), so that the bar
// lays it out, draws it and routes its command; this collection holds a
// reference of its own. Its default controls are the application's list of
// commands that the customise menu offers.
#pragma once
#include "toolkit/commandbars/Controls.h"

class CTKRibbonBar;

class CTKRibbonQuickAccessControls : public CTKControls {
    DECLARE_DYNAMIC(CTKRibbonQuickAccessControls)
public:
    explicit CTKRibbonQuickAccessControls(CTKRibbonBar* ribbon = nullptr);
    ~CTKRibbonQuickAccessControls() override;

    void Remove(CTKControl* control) override;
    void OnControlAdded(CTKControl* control) override;
    void OnControlRemoved(CTKControl* control) override;
    // The controls keep the ribbon bar as their collection and parent.
    void RefreshIndexes() override;

    // The index of the control (searched from the end), -1 when it is not
    // a member.
    int IndexOf(const CTKControl* control) const;
    BOOL Contains(const CTKControl* control) const { return IndexOf(control) >= 0; }
    // The first member that stands for the same command as the control:
    // the same id, control type and class, and visible but for lack of
    // room. Null for none.
    CTKControl* FindDuplicate(const CTKControl* control) const;
    // The application's default commands (the customise menu lists them).
    CTKOriginalControls* GetDefaultControls() const { return m_pDefaultControls; }

    CTKRibbonBar* m_pRibbonBar;

private:
    CTKOriginalControls* m_pDefaultControls;  // owned
};
