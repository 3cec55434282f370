/*
 * Paints the ribbon in system colours. RefreshMetrics reads the Windows colour scheme into the
 * colour fields that the fills and glyphs use, so a scheme change shows only after it runs again.
 * Surfaces are either filled with the ribbon face colour or drawn from markup texts picked by the
 * control's state, popped first, then selected, then plain. RenderMarkupKept passes a side width
 * within which corners lie. Arrows, chevrons and the option glyph are drawn with GDI around the
 * control's centre point. Contextual tabs, toolbar-style system buttons and a composited caption
 * go to the base paint manager.
 */
#include "toolkit/ribbon/RibbonSystemTheme.h"

#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonMarkupTemplates.h"
#include "toolkit/ribbon/RibbonSystemFrameTheme.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/themes/FramePaintManager.h"

namespace {
// The side width of the groups' and collapsed groups' markup: their corners
// and margins lie within it.
const int kGroupSides = 6;
}  // namespace

CTKRibbonSystemTheme::CTKRibbonSystemTheme(CTKPaintManager* paintManager) : CTKRibbonPaintManager(paintManager) {}

CTKRibbonSystemTheme::~CTKRibbonSystemTheme() {}

void CTKRibbonSystemTheme::RefreshMetrics()
{
    // The base runs first, so for any field it also sets, the system colours assigned below win.
    CTKRibbonPaintManager::RefreshMetrics();
    // Done on every refresh, so m_markup holds nothing from the previous colour scheme.
    m_markup.Clear();
    m_clrRibbonFace = ::GetSysColor(COLOR_BTNFACE);
    m_clrMinimizedFrameEdgeShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_clrMinimizedFrameEdgeHighLight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_clrGroupCaptionText = ::GetSysColor(COLOR_BTNTEXT);
    // The three tab text states all take the button text colour, so a tab's caption keeps one
    // colour whether selected, hot or neither.
    auto* colors = static_cast<CRibbonColorSet*>(m_pTabPaintManager->GetColorSet());
    colors->m_clrRibbonHighlightText.SetStandardValue(::GetSysColor(COLOR_BTNTEXT));
    colors->m_clrRibbonNormalText.SetStandardValue(::GetSysColor(COLOR_BTNTEXT));
    colors->m_clrRibbonSelectedText.SetStandardValue(::GetSysColor(COLOR_BTNTEXT));
    m_clrRecentFileListEdgeShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_clrRecentFileListEdgeHighLight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_nGroupSpacing = 2;
    m_nFlatFrame = 0;
}

// ---------------------------------------------------------------------------
// The bar, the tab row and the group area

void CTKRibbonSystemTheme::FillRibbonBar(CDC* dc, CTKRibbonBar* bar)
{
    CRect rect;
    bar->GetClientRect(&rect);
    // With the frame theme on, the top m_nFrameCaptionHeight pixels belong to the caption and are
    // left out of the face fill.
    if (bar->IsFrameThemeEnabled()) rect.top += m_nFrameCaptionHeight;
    dc->FillSolidRect(rect, m_clrRibbonFace);
    // A quick-access bar below the ribbon gets a one-pixel frame in the shadow colour.
    if (bar->IsQuickAccessBelowRibbon()) {
        const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
        dc->Draw3dRect(bar->GetQuickAccessRect(), shadow, shadow);
    }
    // The etched edge is drawn only when the groups are hidden and the quick-access bar is not
    // below; with a client bottom of 120 the shadow line lies at y 118 and the highlight at y 119.
    if (bar->IsGroupsVisible() || bar->IsQuickAccessBelowRibbon()) return;
    m_pPaintManager->HorizontalLine(dc, rect.left, rect.bottom - 2, rect.right, m_clrMinimizedFrameEdgeShadow);
    m_pPaintManager->HorizontalLine(dc, rect.left, rect.bottom - 1, rect.right, m_clrMinimizedFrameEdgeHighLight);
}

void CTKRibbonSystemTheme::FillGroupsArea(CDC* dc, CTKRibbonTab*, CRect rect)
{
    // Its gradients run top to bottom; its corners lie within 8 pixels.
    RenderMarkupKept(dc, rect, g_lpszRibbonMarkup[tkrmGroupsArea], 8);
}

void CTKRibbonSystemTheme::DrawRibbonTab(CDC* dc, CTKRibbonTab* tab)
{
    // Tabs with a context colour keep the base theme's pictures.
    if (tab->GetContextColor()) {
        CTKRibbonPaintManager::DrawRibbonTab(dc, tab);
        return;
    }
    CRect rect = tab->GetRect();
    rect.top += 1;
    rect.right -= 1;
    rect.bottom -= 1;
    BOOL selected, focused, hot;
    GetTabState(tab, selected, focused, hot, FALSE);
    // Selected and focused outranks selected and hot; a tab that is neither selected nor hot gets
    // no markup, so the bar's fill shows through.
    const int markup = selected && focused ? tkrmTabSelectedFocused
                       : selected && hot   ? tkrmTabSelectedHot
                       : selected          ? tkrmTabSelected
                       : hot               ? tkrmTabHot
                                           : -1;
    if (markup >= 0) RenderMarkupKept(dc, rect, g_lpszRibbonMarkup[markup]);
}

void CTKRibbonSystemTheme::FillGroupPopupBar(CDC* dc, CTKCommandBar* popupBar, CTKRibbonGroup*)
{
    // Set on the caller's DC, so text drawn later over this fill leaves it showing.
    dc->SetBkMode(TRANSPARENT);
    CRect client;
    popupBar->GetClientRect(&client);
    dc->FillSolidRect(client, m_clrRibbonFace);
}

// ---------------------------------------------------------------------------
// Groups

void CTKRibbonSystemTheme::DrawGroup(CDC* dc, CTKRibbonGroup* group)
{
    // A hidden group draws nothing, not even its caption.
    if (!group->m_bVisible) return;
    const CRect rect = group->GetRect(), caption = GetGroupCaptionRect(group);
    CTKRibbonBar* bar = group->GetRibbonBar();
    // Their gradients run top to bottom; their corners lie within the sides.
    if (bar && bar->GetHighlightedGroup() == group) {
        RenderMarkupKept(dc, rect, g_lpszRibbonMarkup[tkrmGroupHighlighted], kGroupSides);
        RenderMarkupKept(dc, caption, g_lpszRibbonMarkup[tkrmGroupCaptionHighlighted], kGroupSides);
        // Drawn last, over both the body and the caption.
        RenderMarkupKept(dc, rect, g_lpszRibbonMarkup[tkrmGroupHighlightedTop], kGroupSides);
    } else {
        RenderMarkupKept(dc, rect, g_lpszRibbonMarkup[tkrmGroup], kGroupSides);
        RenderMarkupKept(dc, caption, g_lpszRibbonMarkup[tkrmGroupCaption], kGroupSides);
    }
    // The caption text comes after the backgrounds so they do not cover it.
    DrawGroupCaption(dc, group);
}

CSize CTKRibbonSystemTheme::DrawGroupPopupButton(CDC* dc, CTKControl* control, BOOL draw)
{
    if (!control->m_pRibbonGroup) {
        // The collapsed group placed in the quick-access bar.
        if (draw) m_pPaintManager->DrawControlFace(dc, control);
        // Without a group, the face is painted only in the draw pass, while the size comes from
        // toolbar-style drawing in both passes.
        return m_pPaintManager->DrawControlToolBarParent(dc, control, draw);
    }
    if (draw) {
        // Popped outranks selected.
        const int markup = control->GetPopuped()    ? tkrmGroupPopupButtonPopped
                           : control->GetSelected() ? tkrmGroupPopupButtonSelected
                                                    : tkrmGroupPopupButton;
        RenderMarkupKept(dc, control->GetRect(), g_lpszRibbonMarkup[markup], kGroupSides);
    }
    // The background is painted only when drawing; the content's size is returned in both passes.
    return DrawGroupPopupButtonContent(dc, control, draw);
}

CSize CTKRibbonSystemTheme::DrawGroupOptionButton(CDC* dc, CTKControl* button, BOOL draw)
{
    // The measuring pass answers the fixed 15 x 14 without touching the DC; the drawing pass
    // returns the same size.
    if (!draw) return CSize(15, 14);
    const CRect rect = button->GetRect();
    m_pPaintManager->DrawStateRectangle(dc, rect, button->GetSelected(), button->GetPressed(), button->GetEnabled(),
                                        FALSE, FALSE, tkbtNormal, 0);
    // A corner with an arrow out of it: black, lit in white.
    const int x = (rect.left + rect.right - 6) / 2, y = (rect.top + rect.bottom - 8) / 2;
    {
        // The blocks bound the black pen and brush, then the white pen, to the strokes drawn with
        // them.
        CTKPenDC pen(dc->GetSafeHdc(), RGB(0, 0, 0));
        CTKBrushDC brush(dc->GetSafeHdc(), RGB(0, 0, 0));
        dc->MoveTo(x, y + 5);
        dc->LineTo(x, y);
        dc->LineTo(x + 6, y);
        m_pPaintManager->Line(dc, x + 3, y + 3, x + 7, y + 7);
        DrawTriangle(dc, CPoint(x + 3, y + 6), CPoint(x + 6, y + 3), CPoint(x + 6, y + 6));
    }
    {
        // The white strokes lie one pixel right of and below the black ones, lighting their edges.
        CTKPenDC pen(dc->GetSafeHdc(), RGB(255, 255, 255));
        dc->MoveTo(x + 1, y + 5);
        dc->LineTo(x + 1, y + 1);
        dc->LineTo(x + 6, y + 1);
        dc->MoveTo(x + 4, y + 7);
        dc->LineTo(x + 7, y + 7);
        dc->LineTo(x + 7, y + 2);
        dc->SetPixel(x + 4, y + 3, RGB(255, 255, 255));
    }
    return CSize(15, 14);
}

// ---------------------------------------------------------------------------
// The caption row

void CTKRibbonSystemTheme::GetQuickAccessOutline(CRect qa, int height, int values[14])
{
    // The values are relative to the outline's rectangle, since qa.left is never used: a
    // 100-pixel-wide rectangle of height 26 gives e 22, f 11, g 111 and values 11, 0, 11, 22, 100,
    // 22, 111, 22, 111, 11, 111, 0, 100, 0.
    const int e = height - 4, f = e / 2, g = qa.Width() + 11;
    const int outline[14] = {f, 0, f, e, g - f, e, g, e, g, f, g, 0, g - f, 0};
    // The caller's array must hold at least fourteen ints.
    for (int i = 0; i < 14; ++i) values[i] = outline[i];
}

void CTKRibbonSystemTheme::DrawQuickAccessOutline(CDC* dc, CTKRibbonBar* bar, int top, int bottom)
{
    // Only a visible quick-access bar above the ribbon gets an outline.
    if (bar->IsQuickAccessBelowRibbon() || !bar->IsQuickAccessVisible()) return;
    CTKControls* quick = bar->m_pQuickAccessControls;
    // Nothing is drawn for no controls or no visible ones.
    if (!quick || quick->GetVisibleCount() == 0) return;
    const CRect qa = bar->GetQuickAccessRect();
    int values[14];
    GetQuickAccessOutline(qa, bar->GetQuickAccessHeight(), values);
    const std::wstring outline = FormatQuickAccessOutline(values);
    // The rectangle starts 14 pixels left of the quick-access rect and ends 3 before its right, so
    // its width is qa.Width() + 11, the outline's g.
    RenderMarkup(dc, CRect(qa.left - 14, top, qa.right - 3, bottom), outline.c_str());
}

void CTKRibbonSystemTheme::DrawRibbonFrameCaption(CDC* dc, CTKRibbonBar* bar, BOOL active)
{
    // A composited frame keeps the base theme's caption.
    if (bar->IsDwmEnabled()) {
        CTKRibbonPaintManager::DrawRibbonFrameCaption(dc, bar, active);
        return;
    }
    // The band covers every pixel under it: over a plain fill it is kept at
    // its narrowest (its gradient runs top to bottom). Its sides take in the
    // frame's borders, where it reaches past the bar.
    const CRect caption = bar->GetCaptionRect();
    dc->FillSolidRect(caption, m_clrRibbonFace);
    RenderMarkupKept(dc, caption, g_lpszRibbonMarkup[active ? tkrmCaptionActive : tkrmCaptionInactive], 16);
    const CRect qa = bar->GetQuickAccessRect();
    // The outline spans from 4 pixels below the quick-access top to that top plus the quick-access
    // height.
    DrawQuickAccessOutline(dc, bar, qa.top + 4, qa.top + bar->GetQuickAccessHeight());
    CTKFramePaintManager* framePaint = m_pPaintManager->GetFramePaintManager();
    // The frame's small icon is drawn only when the bar has no system button and a frame paint
    // manager exists; it sits 10 pixels in from the caption's left and centred by height, e.g. a
    // caption 30 high and an icon 16 high give y = 7.
    if (!bar->GetSystemButton() && framePaint) {
        if (HICON icon = framePaint->GetFrameSmallIcon(bar->GetFrameSite())) {
            const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
            const int x = caption.left + 10, y = (caption.Height() - cy) / 2;
            DrawFrameIcon(dc, bar, CRect(x, y, x + cx, y + cy), icon);
        }
    }
    // Headers and title come after the background band so they lie over it.
    DrawContextHeaders(dc, bar, bar->GetContextHeaders());
    DrawFrameTitle(dc, bar, active);
}

void CTKRibbonSystemTheme::DrawRibbonCaptionBar(CDC* dc, CTKRibbonBar* bar)
{
    const CRect caption = bar->GetCaptionRect();
    // Plain rendering, always the active caption markup, started one pixel above the caption rect.
    RenderMarkup(dc, CRect(caption.left, caption.top - 1, caption.right, caption.bottom),
                 g_lpszRibbonMarkup[tkrmCaptionActive]);
    // Here the outline runs from y 2 to two pixels above the quick-access height.
    DrawQuickAccessOutline(dc, bar, 2, bar->GetQuickAccessHeight() - 2);
    if (bar->GetContextHeaders()->GetCount()) DrawContextHeaders(dc, bar, bar->GetContextHeaders());
}

// ---------------------------------------------------------------------------
// The system button

void CTKRibbonSystemTheme::DrawSystemButton(CDC* dc, CTKControl* control, CRect rect)
{
    // A button that is not round is drawn like a toolbar button.
    if (!IsRoundSystemButton(control)) {
        m_pPaintManager->DrawControlToolBarParent(dc, control, TRUE);
        return;
    }
    // When the call with TRUE answers nonzero, no orb or second icon call follows.
    if (DrawSystemButtonIcon(dc, control, rect, TRUE)) return;
    // The shift applied to rect is passed on to the icon drawn over the orb.
    const int offset = ShiftSystemButton(rect);
    const CPoint centre = rect.CenterPoint();
    // A 46 x 45 orb around the centre: a centre of (30, 25) gives (7, 3, 53, 48).
    const CRect orb(centre.x - 23, centre.y - 22, centre.x + 23, centre.y + 23);
    const int markup = control->GetPopuped()    ? tkrmSystemButtonPopped
                       : control->GetSelected() ? tkrmSystemButtonSelected
                                                : tkrmSystemButton;
    RenderMarkupKept(dc, orb, g_lpszRibbonMarkup[markup]);
    // The icon comes after the orb so it lies on top.
    DrawSystemButtonIcon(dc, control, rect, FALSE, offset);
}

// ---------------------------------------------------------------------------
// Buttons of the quick-access bar, the groups row and the popups

void CTKRibbonSystemTheme::DrawQuickAccessFace(CDC* dc, CTKControl* control)
{
    m_pPaintManager->DrawStateRectangle(dc, control->GetRect(), control->GetSelected(), control->GetPressed(),
                                        control->GetEnabled(), FALSE, control->GetPopuped(), tkbtNormal, 0);
}

void CTKRibbonSystemTheme::DrawQuickAccessButton(CDC* dc, CTKControl* control)
{
    DrawQuickAccessFace(dc, control);
    // A bar over a downward triangle, lit one pixel below.
    const CPoint c = control->GetRect().CenterPoint();
    const COLORREF colors[2] = {::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNTEXT)};
    // Pass 0 draws the lit copy at the centre, pass 1 the dark copy one pixel higher, so the lit
    // one shows only below it; with a centre y of 10 the lit bar lies at y 8 and the dark one at y
    // 7.
    for (int i = 0; i < 2; ++i) {
        const int y = c.y - i;
        dc->FillSolidRect(c.x - 2, y - 2, 5, 1, colors[i]);
        DrawFilledTriangle(dc, CPoint(c.x - 2, y + 1), CPoint(c.x + 2, y + 1), CPoint(c.x, y + 3), colors[i]);
    }
}

void CTKRibbonSystemTheme::DrawQuickAccessMoreButton(CDC* dc, CTKControl* control)
{
    DrawQuickAccessFace(dc, control);
    // Two chevrons pointing right, the dark ones inside the lit ones.
    const CPoint c = control->GetRect().CenterPoint();
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), text = ::GetSysColor(COLOR_BTNTEXT);
    // The lit chevrons reach two pixels either side of the centre row at x offsets -3 and 1; the
    // dark ones, one pixel each side, are drawn after so they sit inside.
    for (int dx : {-3, 1}) {
        DrawFilledTriangle(dc, CPoint(c.x + dx, c.y - 2), CPoint(c.x + dx + 2, c.y), CPoint(c.x + dx, c.y + 2),
                           light);
    }
    for (int dx : {-3, 1}) {
        DrawFilledTriangle(dc, CPoint(c.x + dx, c.y - 1), CPoint(c.x + dx + 1, c.y), CPoint(c.x + dx, c.y + 1),
                           text);
    }
}

void CTKRibbonSystemTheme::DrawGroupsScrollButton(CDC* dc, CTKControl* control, BOOL scrollLeft)
{
    const CRect rect = control->GetRect();
    {
        // The markup covers every pixel but its two bottom rows, which it
        // leaves alone: over a plain fill the rest is kept.
        const CRect face(rect.left, rect.top, rect.right, rect.bottom - 2);
        // The clip keeps the markup off the two bottom rows; RestoreDC lifts it again before the
        // arrow.
        const int saved = dc->SaveDC();
        dc->IntersectClipRect(&face);
        dc->FillSolidRect(face, m_clrRibbonFace);
        RenderMarkupKept(dc, rect, g_lpszRibbonMarkup[scrollLeft ? tkrmScrollLeft : tkrmScrollRight]);
        dc->RestoreDC(saved);
    }
    const CPoint c = rect.CenterPoint();
    const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
    // A three-pixel-wide, five-pixel-high triangle pointing in the scroll direction.
    if (scrollLeft)
        DrawFilledTriangle(dc, CPoint(c.x - 1, c.y), CPoint(c.x + 1, c.y - 2), CPoint(c.x + 1, c.y + 2), text);
    else
        DrawFilledTriangle(dc, CPoint(c.x - 1, c.y - 2), CPoint(c.x + 1, c.y), CPoint(c.x - 1, c.y + 2), text);
}

void CTKRibbonSystemTheme::FillMorePopupBar(CDC* dc, CTKCommandBar* popup)
{
    CRect client;
    popup->GetClientRect(&client);
    dc->FillSolidRect(client, m_clrRibbonFace);
    // A one-pixel frame in the colour manager's shadow colour around the face fill.
    const COLORREF frame = GetColorManager()->GetColor(COLOR_BTNSHADOW);
    dc->Draw3dRect(client, frame, frame);
}

void CTKRibbonSystemTheme::FillSystemPopupBar(CDC* dc, CTKCommandBar* popup)
{
    CRect client;
    popup->GetClientRect(&client);
    // The markup comes first so the parts painted by FillSystemPopupBarParts lie over it.
    RenderMarkup(dc, client, g_lpszRibbonMarkup[tkrmSystemPopupBar]);
    FillSystemPopupBarParts(dc, popup, GetColorManager()->GetColor(30));
}

void CTKRibbonSystemTheme::DrawSystemMenuButton(CDC* dc, CTKControl* control)
{
    RenderMarkup(dc, control->GetRect(),
                 g_lpszRibbonMarkup[control->GetSelected() ? tkrmSystemMenuButtonSelected : tkrmSystemMenuButton]);
    // The control itself is drawn toolbar-style over its markup background.
    m_pPaintManager->DrawControlToolBarParent(dc, control, TRUE);
}

BOOL CTKRibbonSystemTheme::DrawButtonGroupControl(CDC* dc, CTKControl* control)
{
    BOOL starts, ends;
    // Selected buttons and those outside a button run get nothing here and are left to the
    // caller's own drawing.
    if (control->GetSelected() != 0 || !GetButtonGroupRun(control, starts, ends)) return FALSE;
    // A run of one button, both first and last, takes the system menu button's markup.
    const int markup = starts && ends ? tkrmSystemMenuButton
                       : starts       ? tkrmButtonGroupFirst
                       : ends         ? tkrmButtonGroupLast
                                      : tkrmButtonGroupInside;
    RenderMarkup(dc, control->GetRect(), g_lpszRibbonMarkup[markup]);
    return FALSE;
}
