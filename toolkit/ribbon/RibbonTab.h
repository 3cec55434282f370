// One page of the ribbon: a tab of the ribbon's tab strip that owns the
// groups shown while it is selected. Tabs of one contextual task carry a
// context colour (0 an ordinary tab, 1 blue, 2 yellow, 3 green, 4 red,
// 5 purple, 6 cyan, 7 orange) and the caption of their header.
#pragma once
#include "toolkit/tabs/TabManager.h"

class CTKCommandBar;
class CTKPropExchange;
class CTKRibbonBar;
class CTKRibbonControlTab;
class CTKRibbonGroup;
class CTKRibbonGroups;
class CTKRibbonTabContextHeader;

class CTKRibbonTab : public CTKTabManagerItem {
    DECLARE_SERIAL(CTKRibbonTab)
public:
    CTKRibbonTab();
    ~CTKRibbonTab() override;

    // Hiding the selected tab selects the first focusable one.
    void SetVisible(BOOL visible) override;
    // The tab's groups go with it.
    void OnRemoved() override;
    // Caption, tooltip, context colour and caption, id and visibility; the
    // selection when the source is its strip's selected tab; then copies of
    // the source's groups.
    virtual void Copy(CTKRibbonTab* source);
    // "Caption", "ToolTip", "ContextColor", "ContextCaption", "Id",
    // "Visible", "Selected", then the groups in "Groups". Loading takes the
    // bar from the owning strip.
    virtual void DoPropExchange(CTKPropExchange* exchange, CTKRibbonControlTab* owner = nullptr);

    CTKRibbonGroups* GetGroups() const { return m_pGroups; }
    // The first group with that id, null for none.
    CTKRibbonGroup* FindGroup(int id) const;
    int GetContextColor() const { return m_nContextColor; }
    void SetContextColor(int color) { m_nContextColor = color; }
    CString GetContextCaption() const { return m_strContextCaption; }
    void SetContextCaption(LPCWSTR caption) { m_strContextCaption = caption; }
    CTKRibbonTabContextHeader* GetContextHeader() const { return m_pContextHeader; }
    int GetId() const { return m_nId; }

    CTKRibbonGroups* m_pGroups;   // one reference
    CTKRibbonBar* m_pRibbonBar;
    CTKCommandBar* m_pParent;     // the bar that shows its groups (the ribbon or a popup)
    int m_nId;
    int m_nContextColor;
    CString m_strContextCaption;
    CTKRibbonTabContextHeader* m_pContextHeader;  // set when headers are built
    CString m_strKeyboardTip;
};
