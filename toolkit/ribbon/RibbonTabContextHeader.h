// The header drawn in the caption row above adjacent contextual tabs of one
// colour and caption, and the ribbon's list of them (which owns them).
#pragma once
#include "platform/mfc/Afx.h"

class CTKRibbonTab;

class CTKRibbonTabContextHeader {
public:
    // A header over the one tab, with its context caption and colour.
    explicit CTKRibbonTabContextHeader(CTKRibbonTab* tab);

    CTKRibbonTab* m_pFirstTab;
    CTKRibbonTab* m_pLastTab;
    CString m_strCaption;
    int m_nColor;
    CRect m_rcRect;   // ribbon coordinates, empty until laid out
};

class CTKRibbonTabContextHeaders {
public:
    CTKRibbonTabContextHeaders() {}
    ~CTKRibbonTabContextHeaders() { RemoveAll(); }

    int GetCount() const { return static_cast<int>(m_arrHeaders.GetSize()); }
    CTKRibbonTabContextHeader* GetHeader(int index) const { return m_arrHeaders[index]; }
    // Takes the header over.
    void Add(CTKRibbonTabContextHeader* header) { m_arrHeaders.Add(header); }
    void RemoveAll();
    // The first header whose rectangle holds the point, null for none.
    CTKRibbonTabContextHeader* HitTest(CPoint point) const;

private:
    CTKRibbonTabContextHeaders(const CTKRibbonTabContextHeaders&) = delete;
    CTKRibbonTabContextHeaders& operator=(const CTKRibbonTabContextHeaders&) = delete;
    CArray<CTKRibbonTabContextHeader*, CTKRibbonTabContextHeader*> m_arrHeaders;
};
