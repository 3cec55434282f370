// The ribbon in system colours: the ribbon paint manager's geometry, states
// and order of drawing, its pictures replaced by markup texts whose colours
// follow the Windows colour scheme and by small glyphs drawn with GDI.
// Contextual tabs and headers keep the theme's pictures; a composited frame
// keeps the picture caption.
#pragma once
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonSystemFrameTheme.h"


class CTKRibbonSystemTheme : public CTKRibbonPaintManager {
public:
    explicit CTKRibbonSystemTheme(CTKPaintManager* paintManager);
    ~CTKRibbonSystemTheme() override;

    void FillGroupsArea(CDC* dc, CTKRibbonTab* tab, CRect rect) override;
    void FillRibbonBar(CDC* dc, CTKRibbonBar* bar) override;
    void RefreshMetrics() override;
    void DrawGroup(CDC* dc, CTKRibbonGroup* group) override;
    CSize DrawGroupPopupButton(CDC* dc, CTKControl* control, BOOL draw) override;
    CSize DrawGroupOptionButton(CDC* dc, CTKControl* button, BOOL draw) override;
    void DrawRibbonTab(CDC* dc, CTKRibbonTab* tab) override;
    void FillGroupPopupBar(CDC* dc, CTKCommandBar* popupBar, CTKRibbonGroup* group) override;
    void DrawRibbonFrameCaption(CDC* dc, CTKRibbonBar* bar, BOOL active) override;
    void DrawRibbonCaptionBar(CDC* dc, CTKRibbonBar* bar) override;
    void DrawSystemButton(CDC* dc, CTKControl* control, CRect rect) override;
    void DrawQuickAccessButton(CDC* dc, CTKControl* control) override;
    void DrawQuickAccessMoreButton(CDC* dc, CTKControl* control) override;
    void DrawGroupsScrollButton(CDC* dc, CTKControl* control, BOOL scrollLeft) override;
    void FillMorePopupBar(CDC* dc, CTKCommandBar* popup) override;
    void FillSystemPopupBar(CDC* dc, CTKCommandBar* popup) override;
    void DrawSystemMenuButton(CDC* dc, CTKControl* control) override;
    // Draws the face of a grouped button that is not selected and answers
    // FALSE: the caller draws the control over it.
    BOOL DrawButtonGroupControl(CDC* dc, CTKControl* control) override;

    void RenderMarkup(CDC* dc, CRect rect, LPCWSTR text) { m_markup.Render(dc, rect, text); }
    void RenderMarkupKept(CDC* dc, CRect rect, LPCWSTR text, int sideWidth = 0)
    {
        m_markup.RenderKept(dc, rect, text, sideWidth);
    }
    // The fourteen numbers of the quick-access outline for the quick-access
    // rectangle and height, in the outline's order.
    static void GetQuickAccessOutline(CRect quickAccess, int height, int values[14]);

protected:
    // The outline around the quick-access controls in the caption, from
    // `top` to `bottom`, when they are shown above the ribbon.
    void DrawQuickAccessOutline(CDC* dc, CTKRibbonBar* bar, int top, int bottom);
    // The face of a quick-access button: the theme's state rectangle.
    void DrawQuickAccessFace(CDC* dc, CTKControl* control);

    CTKMarkupTexts m_markup;
};
