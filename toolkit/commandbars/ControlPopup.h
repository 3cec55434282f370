// The control that opens a popup bar: a sub-menu item (type 2), a button
// with a drop-down arrow (type 3) or a split button whose arrow opens the
// popup (type 4). It holds one reference on its popup bar.
#pragma once
#include "toolkit/commandbars/ControlButton.h"

class CTKControlPopup : public CTKControlButton {
    DECLARE_SERIAL(CTKControlPopup)
public:
    CTKControlPopup();
    ~CTKControlPopup() override;

    CTKCommandBar* GetCommandBar() const override { return m_pCommandBar; }
    BOOL GetPopuped() const override { return m_bPopuped; }
    // The popup bars compare too.
    BOOL Compare(CTKControl* other) override;
    // Recursive: the popup bar is cloned; else it is shared.
    void Copy(CTKControl* source, BOOL recursive = FALSE) override;

    // Releases the old bar, holds the new one.
    void SetCommandBar(CTKCommandBar* bar);
    // A popup control of the type (2, 3 or 4).
    static CTKControlPopup* CreateControlPopup(int type);

    BOOL m_bPopuped;
    CTKCommandBar* m_pCommandBar;  // one reference
    int m_nCommandBarId;
    BOOL m_bShowShadow;
};
