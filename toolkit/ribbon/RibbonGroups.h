// The ordered groups of one ribbon tab and the scroll offset of the groups
// row. Holds one reference on each group.
#pragma once
#include "platform/mfc/Afx.h"

class CTKRibbonGroup;
class CTKRibbonTab;

class CTKRibbonGroups : public CCmdTarget {
public:
    explicit CTKRibbonGroups(CTKRibbonTab* parentTab = nullptr);
    ~CTKRibbonGroups() override;

    int GetCount() const { return static_cast<int>(m_arrGroups.GetSize()); }
    CTKRibbonGroup* GetAt(int index) const;
    // Takes over the caller's reference; sets the group's owner, ribbon bar
    // and display bar from the tab and renumbers.
    CTKRibbonGroup* InsertAt(int index, CTKRibbonGroup* group);
    void RemoveAll();
    CTKRibbonTab* GetParentTab() const { return m_pParentTab; }

    CArray<CTKRibbonGroup*, CTKRibbonGroup*> m_arrGroups;
    CTKRibbonTab* m_pParentTab;
    int m_nScrollPos;

private:
    void Renumber();
};
