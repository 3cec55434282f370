/*
 * Builds and paints the browser's legend strip and answers its tooltip hit tests. The constructor
 * turns each entry of the fixed table into an IconLegendItem, left to right, measuring its label
 * with the page's font; the strip owns the items, the two images and the tooltip context and
 * deletes them together. Paint positions items from the strip rectangle it is given, while
 * IconRectInPage and HitTest rebuild that position from the tab strip's window rectangle, so the
 * page must paint the strip just below the tab strip for the hit areas to match.
 */
#include "ui/browser/IconLegendStrip.h"

#include "toolkit/tooltips/ToolTipContext.h"
#include "ui/LocalizedText.h"
#include "ui/ResourceImage.h"
#include "ui/browser/StateOverlay.h"

namespace {

// kind and overlay pick the image tiles; label and tip are resource string ids.
struct LegendEntry {
    int kind;
    int overlay;
    UINT label;
    UINT tip;
};

// Unknown (lost) folder, deleted, raw, compressed, encrypted.
const LegendEntry kEntries[] = {
    {0, 0, 218, 219}, {0, 1, 220, 221}, {0, 2, 222, 223}, {2, -1, 224, 225}, {1, -1, 226, 227},
};

}  // namespace

IconLegendStrip::IconLegendStrip(CWnd* page, CFont* font, CWnd* tabStrip)
    : m_tips(new CTKToolTipContext), m_icons(new ResourceImage(L"iconlengend.png")),
      m_overlay(new ResourceImage(kOverlayImageName)), m_page(page), m_font(font), m_tabStrip(tabStrip)
{
    m_tips->SetStyle(CTKToolTipContext::StyleThemed);
    m_tips->ShowTitleAndDescription(TRUE);
    // Without a page window there is no DC, so every label is measured as zero wide.
    CDC* dc = page && page->m_hWnd ? page->GetDC() : nullptr;
    CFont* oldFont = dc && font ? dc->SelectObject(font) : nullptr;
    int x = 0;
    for (const LegendEntry& entry : kEntries) {
        auto* item = new IconLegendItem;
        item->kind = entry.kind;
        item->overlay = entry.overlay;
        item->label = ResText(entry.label);
        item->legend = this;
        item->tip = ResText(entry.tip);
        const int width = dc ? dc->GetTextExtent(item->label).cx : 0;
        item->left = x;
        item->top = 0;
        // The width is icon margin 26 plus the label plus a 5-pixel tail: a 40-pixel label spans 0
        // to 71, its text 26 to 66, and the next item starts at 71.
        item->right = x + width + 31;
        item->bottom = IconSize;
        x = item->right;
        m_items.push_back(item);
    }
    if (dc) {
        if (oldFont) dc->SelectObject(oldFont);
        page->ReleaseDC(dc);
    }
}

IconLegendStrip::~IconLegendStrip()
{
    delete m_icons;
    delete m_overlay;
    // The items are owned here and deleted one by one with the strip.
    for (IconLegendItem* item : m_items) delete item;
    m_items.clear();
    delete m_tips;
}

void IconLegendStrip::Paint(CDC* dc, const CRect& strip)
{
    const int x0 = strip.left;
    // The icon is centred vertically in the strip and moved down one more pixel.
    const int y0 = strip.top + (strip.Height() - IconSize) / 2 + 1;
    CFont* oldFont = m_font ? dc->SelectObject(m_font) : nullptr;
    for (const IconLegendItem* item : m_items) {
        CRect icon = item->IconSquare();
        icon.OffsetRect(x0, y0);
        // The icon is tile kind of the legend image, 16 pixels wide each: kind 2 reads x 32 to 48.
        BlendImagePart(dc->m_hDC, m_icons, CRect(item->kind * IconSize, 0, (item->kind + 1) * IconSize, IconSize), icon);
        if (item->overlay != -1 && m_overlay) {
            const int t = m_overlay->GetHeight();
            // The mark centred on the icon.
            const int d = (IconSize - t) / 2;
            BlendImageTile(dc->m_hDC, m_overlay, item->overlay, CRect(icon.left + d, icon.top + d, icon.left + d + t, icon.top + d + t));
        }
        CRect label(item->left + 26, 0, item->right - 5, IconSize);
        label.OffsetRect(x0, y0);
        dc->DrawText(item->label, label, DT_SINGLELINE | DT_NOPREFIX);
    }
    if (oldFont) dc->SelectObject(oldFont);
}

CRect IconLegendStrip::IconRectInPage(const IconLegendItem& item) const
{
    CRect tab(0, 0, 0, 0);
    if (m_tabStrip && m_tabStrip->m_hWnd && m_page && m_page->m_hWnd) {
        m_tabStrip->GetWindowRect(&tab);
        m_page->ScreenToClient(&tab);
    }
    // The strip is taken to start one pixel below the tab strip, with the icon (24-16)/2 = 4
    // pixels further down; without the windows both rectangles stay at the origin.
    const int top = tab.bottom + 1;
    const int y0 = top + (StripHeight - IconSize) / 2;
    CRect r = item.IconSquare();
    r.OffsetRect(tab.left, y0);
    return r;
}

IconLegendItem* IconLegendStrip::HitTest(CPoint point)
{
    // The first item whose icon square holds the point wins; the labels do not count.
    for (IconLegendItem* item : m_items)
        if (IconRectInPage(*item).PtInRect(point)) return item;
    return nullptr;
}

INT_PTR IconLegendStrip::OnToolHitTest(CWnd* page, CPoint point, TOOLINFOW* info)
{
    IconLegendItem* item = HitTest(point);
    // Items with no tip give no tool.
    if (!item || item->tip.IsEmpty()) return -1;
    // The item's address serves as the tool id, unique for each item while the strip lives.
    const INT_PTR id = reinterpret_cast<INT_PTR>(item);
    CTKToolTipContext::FillInToolInfoEx(info, page ? page->m_hWnd : nullptr, IconRectInPage(*item), id, item->tip,
                                        item->label, item->tip, nullptr);
    return id;
}

void IconLegendStrip::FilterToolTipMessage(CWnd* page, MSG* msg)
{
    if (m_tips) m_tips->FilterToolTipMessage(page, msg);
}
