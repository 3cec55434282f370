// What the paint manager draws around the command bars: the status bar with
// its panes, switch panes and size gripper, the message bar and its
// buttons, key tips, the check-box and radio glyphs of check and radio
// controls, and the dock-bar and workspace fills.
#include "toolkit/commandbars/KeyboardTip.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/themes/PaintManager.h"

#include <algorithm>

namespace {

// Markup measured without a limit.
const int kUnlimited = 32767;

}  // namespace

// ---------------------------------------------------------------------------
// Status bar

void CTKPaintManager::FillStatusBar(CDC* dc, const TKSTATUSBAR* statusBar)
{
    // When the status bar visual style is on and the app is themed, the theme paints the whole
    // client area with part 0 and state 0, and the plain button-face fill is skipped.
    CRect client = statusBar->rcClient;
    if (m_bStatusBarVisualStyle && m_themeStatusBar.IsAppThemed()) {
        m_themeStatusBar.DrawThemeBackground(dc->GetSafeHdc(), 0, 0, client, nullptr);
        return;
    }
    Rectangle(dc, client, COLOR_BTNFACE, -1);
}

// Draws only when the pane is hot, pressed or checked. Otherwise it returns FALSE and leaves the
// background already painted. With no owning bar, only bChecked can make it draw.
// DrawStatusBarPane ignores the result.
BOOL CTKPaintManager::DrawStatusBarButtonFace(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane)
{
    const TKSTATUSBAR* bar = pane->pStatusBar;
    const BOOL hot = bar && bar->pHotPane == pane;
    const BOOL pressed = bar && bar->pPressedPane == pane;
    if (!hot && !pressed && !pane->bChecked) return FALSE;
    DrawStateRectangle(dc, rect, hot, pressed, TRUE, pane->bChecked, FALSE, 1, 1);
    return TRUE;
}

void CTKPaintManager::DrawStatusBarPane(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane)
{
    const TKSTATUSBAR* bar = pane->pStatusBar;
    const BOOL enabled = pane->IsEnabled();
    // A disabled pane shows its text only if the bar sets bShowDisabledText; the icon is drawn
    // either way.
    const BOOL showText = enabled || (bar && bar->bShowDisabledText);

    // (COLORREF)-1 means the pane has no background of its own. The fill is inset one pixel on
    // each side unless the pane has tksbpsNoBorders.
    if (pane->clrBackground != (COLORREF)-1) {
        CRect fill = rect;
        if (!(pane->dwStyle & tksbpsNoBorders)) fill.DeflateRect(1, 1);
        dc->FillSolidRect(fill, pane->clrBackground);
    }
    if (pane->bButton) DrawStatusBarButtonFace(dc, rect, pane);

    // The pane font stays selected for the rest of the method. GetTextExtent during alignment and
    // the default markup font both depend on it being selected first.
    CTKFontDC font(dc, pane->pFont);
    rect.DeflateRect(pane->rcMargins.left, pane->rcMargins.top, pane->rcMargins.right, pane->rcMargins.bottom);

    const BOOL hot = bar && bar->pHotPane == pane;
    const BOOL pressed = bar && bar->pPressedPane == pane;
    // Color precedence: the hot or pressed state color for enabled button panes, then a custom
    // clrText on any enabled pane overrides it, and a disabled pane always uses gray text.
    COLORREF color = m_clrText;
    if (pane->bButton && enabled && (hot || pressed))
        color = GetStateTextColor(hot, pressed, enabled, FALSE, FALSE, 1, 1);
    if (!enabled) color = GetColor(COLOR_GRAYTEXT);
    else if (pane->clrText != (COLORREF)-1) color = pane->clrText;
    // The markup default font is taken from the font just selected and the chosen color. It must
    // be set before any markup measure or render call.
    if (bar && bar->pMarkupContext) {
        HFONT current = static_cast<HFONT>(::GetCurrentObject(dc->GetSafeHdc(), OBJ_FONT));
        MarkupSetDefaultFont(bar->pMarkupContext, current, color);
    }

    CTKImageManagerIcon* icon = pane->pIcon;
    const int iconWidth = icon ? icon->GetWidth() : 0;
    const BOOL hasText = showText && (pane->pMarkup || !pane->strText.IsEmpty());
    int x = rect.left;
    // Example: rect.left 10, rect.right 110, text 40 wide and a 16-pixel icon give a width of
    // 40+16+2 = 58. Right alignment starts at 110-58 = 52 and center at (10+110-58)/2 = 31.
    // Content as wide as the rect or wider stays left-aligned.
    if (pane->nAlignment == tksbaCenter || pane->nAlignment == tksbaRight) {
        int width = 0;
        if (hasText)
            width = pane->pMarkup ? MarkupMeasureElement(pane->pMarkup, kUnlimited, kUnlimited).cx
                                  : dc->GetTextExtent(pane->strText).cx;
        if (icon) width += iconWidth + (hasText ? 2 : 0);
        if (width < rect.Width())
            x = pane->nAlignment == tksbaRight ? rect.right - width : (rect.left + rect.right - width) / 2;
    }
    // The icon is drawn vertically centered and only if the whole rect is at least as wide as the
    // icon. A skipped icon does not advance x, so the text keeps the full area.
    if (icon && rect.Width() >= iconWidth) {
        const int iconHeight = icon->GetHeight();
        const CPoint at(x, rect.top + (rect.Height() - iconHeight) / 2);
        icon->Draw(dc, at, enabled ? icon->GetIcon() : icon->GetDisabledIcon(), CSize(iconWidth, iconHeight));
        x += iconWidth + 2;
    }
    if (!hasText) return;
    const CRect text(x, rect.top, rect.right, rect.bottom);
    if (pane->pMarkup) {
        // Markup is measured against the remaining text area, then rendered in a band of its
        // measured height, centered vertically in that area.
        const SIZE size = MarkupMeasureElement(pane->pMarkup, text.Width(), text.Height());
        const CRect at(text.left, text.top + (text.Height() - size.cy) / 2, text.right,
                       text.top + (text.Height() - size.cy) / 2 + size.cy);
        MarkupRenderElement(pane->pMarkup, dc->GetSafeHdc(), at);
        return;
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(color);
    // DrawText takes a non-const rect, so a copy of the const text rect is passed. DT_NOPREFIX
    // draws '&' literally, and DT_VCENTER takes effect only with DT_SINGLELINE.
    CRect area = text;
    dc->DrawText(pane->strText, area, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_NOPREFIX);
}

int CTKPaintManager::DrawStatusBarSwitchPane(CDC* dc, CRect rect, TKSTATUSBARSWITCHPANE* pane)
{
    // A null dc means a sizing pass. Each switch gets width 18 and the total is returned, for
    // example 3 switches give 54. A drawing pass uses the stored nWidth values and returns 0.
    if (!dc) {
        for (TKSTATUSBARSWITCH& item : pane->switches) item.nWidth = 18;
        return 18 * static_cast<int>(pane->switches.size());
    }
    const TKSTATUSBAR* bar = pane->pStatusBar;
    // The bar's own image manager wins, and the paint manager's is the fallback.
    CTKImageManager* images = bar && bar->pImageManager ? bar->pImageManager : GetImageManager();
    int x = rect.left;
    for (const TKSTATUSBARSWITCH& item : pane->switches) {
        const CRect cell(x, rect.top, x + item.nWidth, rect.bottom);
        // A switch is enabled only when both the pane and the switch itself are enabled.
        const BOOL enabled = pane->IsEnabled() && item.bEnabled;
        DrawStateRectangle(dc, cell, item.bHot, item.bPressed, enabled, item.bChecked, FALSE, 1, 0);
        if (CTKImageManagerIcon* icon = images->GetImage(static_cast<UINT>(item.nIconId), 0)) {
            const CSize size(icon->GetWidth(), icon->GetHeight());
            const CPoint at(cell.left + (cell.Width() - size.cx) / 2, cell.top + (cell.Height() - size.cy) / 2);
            // Image precedence: the disabled image first, then the checked image, then the normal
            // one.
            IconHandle& image = !enabled ? icon->GetDisabledIcon() : item.bChecked ? icon->GetCheckedIcon() : icon->GetIcon();
            icon->Draw(dc, at, image, size);
        }
        x += item.nWidth;
    }
    return 0;
}

void CTKPaintManager::DrawStatusBarPaneBorder(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane, BOOL gripperPane)
{
    if (m_bStatusBarVisualStyle && m_themeStatusBar.IsAppThemed()) {
        // Themed borders use part 2 for the gripper pane and part 1 for the others. In the classic
        // branch, button panes get no 3D frame.
        m_themeStatusBar.DrawThemeBackground(dc->GetSafeHdc(), gripperPane ? 2 : 1, 0, rect, nullptr);
        return;
    }
    if (!pane->bButton) Draw3dRect(dc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
}

void CTKPaintManager::DrawStatusBarPaneSeparator(CDC* dc, CRect rect, const TKSTATUSBARPANE*)
{
    // The separator is a 2-pixel-wide 3D strip just left of rect.left, outside the pane's own
    // rect.
    Draw3dRect(dc, CRect(rect.left - 2, rect.top, rect.left, rect.bottom), COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
}

void CTKPaintManager::DrawStatusBarGripper(CDC* dc, CRect rect)
{
    if (m_bStatusBarVisualStyle && m_themeStatusBar.IsAppThemed()) {
        // The themed gripper is an 18-pixel-wide strip at the right edge, drawn with part 3.
        CRect gripper(rect.right - 18, rect.top, rect.right, rect.bottom);
        m_themeStatusBar.DrawThemeBackground(dc->GetSafeHdc(), 3, 0, gripper, nullptr);
        return;
    }
    // The classic gripper is three groups offset 0, 4 and 8 pixels from the corner. Each group has
    // two shadow diagonals and one highlight diagonal running from the bottom edge to the right
    // edge. For o=0 the first line runs from (w-3, h-2) to (w-1, h-4).
    const int w = rect.Width(), h = rect.Height();
    for (int o : {0, 4, 8}) {
        Line(dc, w - o - 3, h - 2, w - 1, h - o - 4, COLOR_BTNSHADOW);
        Line(dc, w - o - 4, h - 2, w - 1, h - o - 5, COLOR_BTNSHADOW);
        Line(dc, w - o - 5, h - 2, w - 1, h - o - 6, COLOR_BTNHIGHLIGHT);
    }
}

// ---------------------------------------------------------------------------
// Dock bars, message bars and key tips

void CTKPaintManager::FillDockBar(CDC* dc, CWnd* dockBar)
{
    CRect client;
    // The dock bar's whole client area is filled, whatever the update region is.
    dockBar->GetClientRect(&client);
    Rectangle(dc, client, COLOR_BTNFACE, -1);
}

void CTKPaintManager::FillMessageBar(CDC* dc, const TKMESSAGEBAR* messageBar)
{
    // The whole client is filled first, so the info-colored frame rect with its shadow outline is
    // painted on top of it.
    Rectangle(dc, messageBar->rcClient, COLOR_BTNFACE, -1);
    Rectangle(dc, messageBar->rcFrame, COLOR_INFOBK, COLOR_BTNSHADOW);
}

void CTKPaintManager::DrawMessageBarButton(CDC* dc, const TKMESSAGEBARBUTTON* button)
{
    const CRect rect = button->rcButton;
    // The SC_CLOSE button gets no face while idle and is drawn only as an X glyph. Other idle
    // buttons get a framed button-face rectangle.
    const BOOL close = button->nId == SC_CLOSE;
    if (button->bPressed) {
        Rectangle(dc, rect, COLOR_BTNFACE, -1);
        DrawStateRectangle(dc, rect, button->bHot, TRUE, TRUE, FALSE, FALSE, 1, 0);
    } else if (button->bHot) {
        Rectangle(dc, rect, COLOR_BTNFACE, -1);
        DrawStateRectangle(dc, rect, TRUE, FALSE, TRUE, FALSE, FALSE, 1, 0);
    } else if (!close) {
        Rectangle(dc, rect, COLOR_BTNFACE, COLOR_BTNSHADOW);
    }
    if (!close) return;
    // The X is two diagonal pairs of about 8 pixels through the center. Each pair is offset by one
    // pixel, so every stroke is 2 pixels thick.
    const int x = rect.CenterPoint().x, y = rect.CenterPoint().y;
    Line(dc, x - 4, y - 3, x + 3, y + 4);
    Line(dc, x - 3, y - 3, x + 4, y + 4);
    Line(dc, x - 4, y + 3, x + 3, y - 4);
    Line(dc, x - 3, y + 3, x + 4, y - 4);
}

void CTKPaintManager::DrawKeyboardTip(CDC* dc, CTKCommandBarKeyboardTip* tip, BOOL regionOnly)
{
    // A region-only request draws nothing here, and a null tip draws nothing as well.
    if (regionOnly || !tip) return;
    CRect client;
    tip->GetClientRect(&client);
    CTKFontDC font(dc, &m_fontStatus);
    Rectangle(dc, client, COLOR_INFOBK, -1);
    const COLORREF frame = ::GetSysColor(COLOR_BTNSHADOW);
    dc->Draw3dRect(client, frame, frame);
    dc->SetBkMode(TRANSPARENT);
    // The text color follows the tip's enabled flag: info text when enabled, gray text otherwise.
    dc->SetTextColor(GetColor(tip->m_bEnabled ? COLOR_INFOTEXT : COLOR_GRAYTEXT));
    dc->DrawText(tip->m_strTip, client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Only the first rect is filled, with the application workspace color; the second rect is unused.
void CTKPaintManager::FillWorkspace(CDC* dc, CRect rect, CRect)
{
    Rectangle(dc, rect, COLOR_APPWORKSPACE, -1);
}

// ---------------------------------------------------------------------------
// Check-box and radio glyphs

namespace {

// Both glyph kinds report a fixed 13x13 size. A call with draw FALSE or a null dc only measures.
CSize DrawButtonGlyph(CDC* dc, CTKWinThemeWrapper& theme, BOOL themed, BOOL radio, CRect rect, BOOL draw,
                      BOOL selected, BOOL pressed, int checked, BOOL enabled)
{
    const CSize size(13, 13);
    if (!draw || !dc) return size;
    if (themed) {
        // The theme state is 1 to 4 for normal, selected, selected and pressed, or disabled.
        // Adding 4 gives checked==1 and adding 8 gives checked==2. Example: enabled, selected,
        // pressed and checked==1 give s=2 and state 2+1+4 = 7. Part 2 is radio and part 3 is check
        // box.
        const int s = !enabled ? 3 : selected && pressed ? 2 : selected ? 1 : 0;
        const int state = s + 1 + (checked == 1 ? 4 : checked == 2 ? 8 : 0);
        theme.DrawThemeBackground(dc->GetSafeHdc(), radio ? 2 : 3, state, rect, nullptr);
        return size;
    }
    // In the classic branch, selected is not used, and checked==2 draws as checked and inactive.
    UINT flags = radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (checked) flags |= DFCS_CHECKED;
    if (pressed) flags |= DFCS_PUSHED;
    if (!enabled || checked == 2) flags |= DFCS_INACTIVE;
    ::DrawFrameControl(dc->GetSafeHdc(), rect, DFC_BUTTON, flags);
    return size;
}

}  // namespace

CSize CTKPaintManager::DrawCheckBoxMark(CDC* dc, CRect rect, BOOL draw, BOOL selected, BOOL pressed, int checked,
                                        BOOL enabled)
{
    // Check boxes and radio buttons share m_themeButton and the m_bCheckBoxVisualStyle switch.
    const BOOL themed = m_bCheckBoxVisualStyle && m_themeButton.IsAppThemed();
    return DrawButtonGlyph(dc, m_themeButton, themed, FALSE, rect, draw, selected, pressed, checked, enabled);
}

CSize CTKPaintManager::DrawRadioButtonMark(CDC* dc, CRect rect, BOOL draw, BOOL selected, BOOL pressed, int checked,
                                           BOOL enabled)
{
    // The only difference from DrawCheckBoxMark is passing TRUE for radio, which picks the radio
    // part or frame-control style.
    const BOOL themed = m_bCheckBoxVisualStyle && m_themeButton.IsAppThemed();
    return DrawButtonGlyph(dc, m_themeButton, themed, TRUE, rect, draw, selected, pressed, checked, enabled);
}
