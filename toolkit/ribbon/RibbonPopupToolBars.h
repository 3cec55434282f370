// The two popups that show ribbon groups: the selected tab's groups while
// the ribbon is minimised (opened by the tab strip under the tab row), and
// the copy of one collapsed group (opened by its popup button). Each shows
// copies of the groups and their controls, laid out with the ribbon's
// metrics and drawn by its paint manager.
#pragma once
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/ribbon/RibbonScrollableBar.h"

class CTKRibbonBar;
class CTKRibbonGroup;
class CTKRibbonTab;

class CTKRibbonTabPopupToolBar : public CTKPopupToolBar, public CTKRibbonScrollableBar {
    DECLARE_DYNAMIC(CTKRibbonTabPopupToolBar)
public:
    // A copy of the tab (of its class) for the ribbon; without either the
    // popup is empty.
    explicit CTKRibbonTabPopupToolBar(CTKRibbonBar* ribbon = nullptr, CTKRibbonTab* tab = nullptr);
    ~CTKRibbonTabPopupToolBar() override;

    BOOL SetTrackingMode(int mode, BOOL selectFirst = TRUE, BOOL keyboard = FALSE) override;
    CSize GetIconSize() const override;
    CSize GetButtonSize() const override;
    BOOL IsKeyboardCuesVisible() const override;
    void DrawCommandBar(CDC* dc, CRect clip) override;
    void EnsureVisible(CTKControl* control) override;
    // The ribbon's width and groups height, just under the tab row (above
    // it when the work area ends sooner).
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    BOOL HandleNavigationKey(UINT code) override;
    // The rectangle of the place and size as it is: no flipping.
    CRect CalcPopupRect(int x, int y, int cx, int cy) override;

    void OnScroll(BOOL scrollLeft) override;
    CRect GetGroupsRect() const override { return m_rcGroups; }
    CTKRibbonGroup* HitTestGroup(CPoint point) const override;
    void RelayoutGroups() override;

    CTKRibbonTab* GetTab() const { return m_pTab; }
    CTKRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }

    CTKRibbonTab* m_pTab;  // the copy shown (owned)
    CTKRibbonBar* m_pRibbonBar;
    CRect m_rcGroups;

protected:
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()
};

class CTKRibbonGroupPopupToolBar : public CTKPopupToolBar, public CTKRibbonScrollableBar {
    DECLARE_SERIAL(CTKRibbonGroupPopupToolBar)
public:
    // A copy of the group (of its class) in its ribbon; without a group the
    // popup is empty.
    explicit CTKRibbonGroupPopupToolBar(CTKRibbonGroup* group = nullptr);
    ~CTKRibbonGroupPopupToolBar() override;

    BOOL SetTrackingMode(int mode, BOOL selectFirst = TRUE, BOOL keyboard = FALSE) override;
    CSize GetIconSize() const override;
    CSize GetButtonSize() const override;
    BOOL IsKeyboardCuesVisible() const override;
    void DrawCommandBar(CDC* dc, CRect clip) override;
    // The group copy at its natural width; groups height - 7 high.
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    BOOL HandleNavigationKey(UINT code) override;
    CTKCommandBar* Clone(BOOL recursive = FALSE) override;

    void OnScroll(BOOL) override {}
    CRect GetGroupsRect() const override;
    CTKRibbonGroup* HitTestGroup(CPoint point) const override;

    // The group leaves its tab: the popup closes and neither it nor its
    // copy names the group or its collection any more.
    void ForgetGroup();
    CTKRibbonGroup* GetGroupCopy() const { return m_pGroupCopy; }
    CTKRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }

    CTKRibbonGroup* m_pGroupCopy;  // owned
    CTKRibbonBar* m_pRibbonBar;
    CTKRibbonGroup* m_pGroup;      // the group it was opened for (no reference)

protected:
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()
};
