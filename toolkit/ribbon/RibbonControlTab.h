// The control that carries the ribbon's tab strip: a popup control of the
// ribbon bar (selected, focused and opened from the keyboard like any bar
// control) and the tab manager whose items are the ribbon's tabs. Every way
// of switching tabs ends in SetSelectedItem, which asks the site first.
#pragma once
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/tabs/TabManager.h"

class CTKRibbonBar;
class CTKRibbonTab;

class CTKRibbonControlTab : public CTKControlPopup, public CTKTabManager {
    DECLARE_SERIAL(CTKRibbonControlTab)
public:
    CTKRibbonControlTab();
    ~CTKRibbonControlTab() override;

    // --- Control operations. ---
    void SetFocused(BOOL focused) override;
    BOOL IsFocused() const override { return m_bFocused; }
    // The control's settings, then the tabs as the array "Tab", each with
    // its class (a class that is not a ribbon tab fails the load).
    void DoPropExchange(CTKPropExchange* exchange) override;
    // The source strip's tabs, each of its own class, replace these.
    void Copy(CTKControl* source, BOOL recursive = FALSE) override;
    int OnHookKeyDown(UINT key, LPARAM keyData) override;
    // Opening: refused unless the ribbon is minimised with a selected tab;
    // then a new popup of that tab's groups.
    BOOL OnSetPopup(BOOL open) override;
    // Keyboard states (2, 3) focus the strip and, unless minimised, close
    // the bar's open popup; 0 leaves the strip.
    BOOL SetSelected(int selected) override;
    BOOL OnLButtonDblClk(CPoint point) override;
    // A press goes to the strip's click handling (tabs, scroll buttons).
    BOOL OnLButtonDown(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    // The strip through the ribbon's tab paint manager.
    void Draw(CDC* dc) override;

    // --- Tab manager operations. ---
    void Reposition() override;
    CString GetItemTooltip(const CTKTabManagerItem* item) const override;
    void SetSelectedItem(CTKTabManagerItem* item) override;
    CTKTabPaintManager* GetPaintManager() const override;
    void RedrawControl(LPCRECT rect, BOOL animate) override;
    BOOL DrawIcon(CDC* dc, CPoint pt, CTKTabManagerItem* item, BOOL draw, CSize& size) const override;
    void OnItemClick(CTKTabManagerItem* item) override;

    // --- Accessibility: child 0 is the strip, child n the tab n - 1. ---
    HRESULT get_accChildCount(long* count) override;
    HRESULT get_accName(VARIANT child, BSTR* name) override;
    HRESULT get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT get_accState(VARIANT child, VARIANT* state) override;
    HRESULT get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT accSelect(long flags, VARIANT child) override;
    HRESULT accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
    HRESULT accHitTest(long left, long top, VARIANT* child) override;
    HRESULT accDoDefaultAction(VARIANT child) override;

    CTKRibbonBar* GetRibbonBar() const;
    CTKRibbonTab* GetTab(int index) const;
    // A new tab at the index (appended outside 0..count-1), its bar and
    // parent this control's ribbon.
    CTKRibbonTab* InsertTab(int index, LPCWSTR caption, int id = 0);

    BOOL m_bFocused;
};
