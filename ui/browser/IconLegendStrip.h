// The legend of the marks the browser's views put on found files, painted
// by the browser page into its status strip below the tab strip: three
// icons with their marks (lost folder, deleted, carved) and two text-colour
// samples (compressed, encrypted), each with a short label and, over its
// icon, a tooltip that says more. Not a window: the page paints it, asks it
// for tools in its own tool hit test and hands it its messages for the tips.
#pragma once
#include "platform/mfc/Afx.h"

#include <vector>

class CTKToolTipContext;
class IconLegendStrip;
class ResourceImage;

struct IconLegendItem {
    int kind;     // the tile of "iconlengend.png"
    int overlay;  // the tile of "ADDITIVESTATE.PNG", -1 for none
    CString label;
    IconLegendStrip* legend;
    CString tip;
    int left, top, right, bottom;  // relative to the strip's origin; top 0, bottom 16

    // The icon's square, relative to the strip's origin.
    CRect IconSquare() const { return CRect(left + 5, 0, left + 21, 16); }
};

class IconLegendStrip {
public:
    enum { StripHeight = 24, IconSize = 16 };

    // The page window (its tooltips, its font for measuring and drawing the
    // labels) and the tab strip the status strip lies below.
    IconLegendStrip(CWnd* page, CFont* font, CWnd* tabStrip);
    ~IconLegendStrip();

    // Draws every item into the status strip.
    void Paint(CDC* dc, const CRect& strip);
    // The item whose icon square contains the page client point, or null.
    IconLegendItem* HitTest(CPoint point);
    // The page's tool hit test: the item's id, or -1.
    INT_PTR OnToolHitTest(CWnd* page, CPoint point, TOOLINFOW* info);
    // Relays the page's messages to the tips.
    void FilterToolTipMessage(CWnd* page, MSG* msg);

    const std::vector<IconLegendItem*>& GetItems() const { return m_items; }
    CTKToolTipContext* GetToolTipContext() const { return m_tips; }
    // The icon square of an item in page client coordinates (as hit-tested).
    CRect IconRectInPage(const IconLegendItem& item) const;

private:
    IconLegendStrip(const IconLegendStrip&) = delete;
    IconLegendStrip& operator=(const IconLegendStrip&) = delete;

    CTKToolTipContext* m_tips;
    ResourceImage* m_icons;
    ResourceImage* m_overlay;
    std::vector<IconLegendItem*> m_items;
    CWnd* m_page;
    CFont* m_font;
    CWnd* m_tabStrip;
};
