// The command bar of a menu: a sub-menu, the drop-down of a popup control
// or a context menu. Its controls form a column (or, with bar flag
// 0x200000, a row). This declares it as data; showing it, placing it and
// tracking it come with the popup behaviour.
#pragma once
#include "toolkit/commandbars/CommandBar.h"

class CTKControlPopup;

class CTKPopupBar : public CTKCommandBar {
    DECLARE_DYNCREATE(CTKPopupBar)
public:
    CTKPopupBar();

    BOOL IsPopupBar() const override { return TRUE; }
    CTKCommandBar* GetParentCommandBar() const override;
    void Copy(CTKCommandBar* source, BOOL recursive = FALSE) override;

    // A new popup bar of the process-wide popup-bar class for the manager.
    static CTKPopupBar* CreatePopupBar(CTKCommandBarManager* manager);
    // The class CreatePopupBar makes (a CTKPopupBar or a descendant).
    static CRuntimeClass* m_pPopupBarClass;

    CTKControlPopup* m_pControlPopup;  // the control whose popup this is (no reference)
    CPoint m_ptPopup;
    CRect m_rcExclude;
    UINT m_popupFlags;
    BOOL m_bDynamicLayout;
    BOOL m_bCollapsed;       // some controls are hidden as rarely used
    BOOL m_bExpanded;
    BOOL m_bExpanding;
    BOOL m_bTearOffPopup;
    CRect m_rcTearOffGripper;
    CRect m_rcResizeGripper;
    int m_nResizeType;
    BOOL m_bShowShadow;
    CRect m_rcBorders;       // left, top, right, bottom of the popup tool-bar layout
    int m_nMaxHeight;
    BOOL m_bUnlimitedItemWidth;  // items are not limited to a third of the work area
    BOOL m_bDoubleGripper;   // a double icon column
};
