// The drawing themes of the toolkit's common-controls tab control.
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/tabs/AuxData.h"
#include "toolkit/tabs/TabCtrl.h"
#include <vssym32.h>

#include <algorithm>

namespace {

// Looks up a colour by its numeric index in the shared colour manager; every index used in this
// file passes through here.
COLORREF C(int index)
{
    return GetColorManager()->GetColor(static_cast<COLORREF>(index));
}

// Paints a one-pixel-high run as a solid fill. A zero or negative length draws nothing, so a tab
// rect too small for its inset edges leaves no stray pixels.
void HLine(CDC* dc, int x, int y, int length, COLORREF color)
{
    if (length > 0) dc->FillSolidRect(x, y, length, 1, color);
}

void VLine(CDC* dc, int x, int y, int length, COLORREF color)
{
    if (length > 0) dc->FillSolidRect(x, y, 1, length, color);
}

}  // namespace

CTKTabBaseTheme::CTKTabBaseTheme() : m_bSystemDraw(FALSE), m_bUseVisualStyles(TRUE), m_nEdge(2), m_themeTab(TRUE)
{
    m_nThemeId = 0;
}

// Maps the tab control's style to one placement code used by every switch in this file: 0 when
// tabs are on top, 1 on the left, 2 on the bottom, 3 on the right. TCS_VERTICAL is checked first,
// so TCS_BOTTOM only counts for horizontal tabs.
int CTKTabBaseTheme::Position(CTabCtrl* tabCtrl)
{
    DWORD style = tabCtrl->GetStyle();
    if (style & TCS_VERTICAL) return (style & TCS_RIGHT) ? 3 : 1;
    return (style & TCS_BOTTOM) ? 2 : 0;
}

// Both the per-theme flag and the application's visual-style readiness must hold. DrawThemedTab
// clears the flag for a moment to force the classic path.
BOOL CTKTabBaseTheme::IsThemed()
{
    return m_bUseVisualStyles && m_themeTab.IsAppThemeReady();
}

// m_nEdge follows the system edge height, so every edge-based inset below scales with system
// metrics. The theme handle is opened for the TAB class with no window.
void CTKTabBaseTheme::RefreshMetrics(CTabCtrl*)
{
    m_clrText.SetStandardValue(C(18));
    m_clrSelectedText.SetStandardValue(C(18));
    m_nEdge = ::GetSystemMetrics(SM_CYEDGE);
    m_themeTab.OpenThemeData(nullptr, L"TAB");
}

COLORREF CTKTabBaseTheme::GetBackColor()
{
    return C(15);
}

// Puts back the page window's own border styles kept in the item. SWP_FRAMECHANGED makes the
// window recompute its non-client frame so the changed border shows. Nothing happens without page
// borders or a live page window.
void CTKTabBaseTheme::AdjustPageStyle(CTKTabBase* tabBase, CTKTcbItem* item)
{
    if (!tabBase->m_bPageBorders || !item->pWnd || !item->pWnd->m_hWnd) return;
    item->pWnd->ModifyStyle(0, item->dwStyle & WS_BORDER);
    item->pWnd->ModifyStyleEx(0, item->dwExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    item->pWnd->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// Paints the whole control in back-to-front order: background, client border, strip, every tab,
// the current tab again, then the page frame. UpdateButtons runs on every path, so the scroll and
// close buttons keep up with style changes on each paint.
void CTKTabBaseTheme::DrawTabCtrl(CDC* dc, CTKTabBase* tabBase)
{
    CTabCtrl* tabs = tabBase->m_pTabCtrl;
    CRect client;
    tabs->GetClientRect(client);
    dc->FillSolidRect(client, GetBackColor());
    if (m_bSystemDraw) {
        UpdateButtons(tabBase);
        // Under system drawing the control's default painting draws into the given DC after the
        // background fill.
        tabs->DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc->m_hDC), 0);
        return;
    }
    DrawClientBorder(dc, client);
    int count = tabs->GetItemCount();
    // With no tabs there is no item rect to size the strip from, so only the buttons are updated.
    if (count == 0) {
        UpdateButtons(tabBase);
        return;
    }
    DrawTabStrip(dc, tabBase, GetTabsRect(tabBase));
    for (int i = 0; i < count; ++i) DrawTabItem(dc, tabBase, i);
    // The current tab again, on top; none current: no second pass.
    int current = tabs->GetCurSel();
    if (current >= 0 && current < count) DrawTabItem(dc, tabBase, current);
    UpdateButtons(tabBase);
    if (tabBase->m_bPageBorders) {
        CRect page;
        tabBase->GetChildRect(page);
        // Grown by one pixel so the frame lies just outside the child area rather than over the
        // page.
        page.InflateRect(1, 1);
        DrawPageFrame(dc, page);
    }
}

void CTKTabBaseTheme::DrawClientBorder(CDC* dc, LPRECT lprc)
{
    // Skipped when themed because DrawTabStrip then paints the themed pane over the client area.
    if (IsThemed()) return;
    CRect rc(lprc);
    dc->Draw3dRect(rc, C(20), C(21));
    rc.DeflateRect(1, 1);
    dc->Draw3dRect(rc, C(15), C(16));
}

// Works out the strip that holds the tabs from the current tab's rect, or tab 0 when nothing is
// selected (GetCurSel returns -1). On the sides and bottom the strip runs from the client edge to
// the tab's far edge.
CRect CTKTabBaseTheme::GetTabsRect(CTKTabBase* tabBase)
{
    CTabCtrl* tabs = tabBase->m_pTabCtrl;
    CRect rc, tab;
    tabs->GetClientRect(rc);
    int current = std::max(tabs->GetCurSel(), 0);
    tabs->GetItemRect(current, tab);
    switch (Position(tabs)) {
    case 2: rc.top = tab.top; break;
    case 1: rc.right = tab.right; break;
    case 3: rc.left = tab.left; break;
    // For tabs on top the height covers every row. For example, 2 rows of 20-pixel tabs with
    // client top 0 and m_nEdge 2 give bottom = 2 * (20 + 0) + 2 = 42.
    default: rc.bottom = std::max(tabs->GetRowCount(), 1) * (tab.Height() + static_cast<int>(rc.top)) + m_nEdge; break;
    }
    return rc;
}

void CTKTabBaseTheme::DrawTabStrip(CDC* dc, CTKTabBase* tabBase, CRect strip)
{
    CTabCtrl* tabs = tabBase->m_pTabCtrl;
    CRect client;
    tabs->GetClientRect(client);
    int position = Position(tabs);
    if (IsThemed()) {
        // The themed pane is the client area less the strip. For bottom and right it overlaps the
        // strip by one pixel.
        CRect pane = client;
        switch (position) {
        case 2: pane.bottom = strip.top + 1; break;
        case 1: pane.left = strip.right; break;
        case 3: pane.right = strip.left + 1; break;
        default: pane.top = strip.bottom; break;
        }
        m_themeTab.DrawThemeBackground(*dc, TABP_PANE, 0, pane, nullptr);
        return;
    }
    // Classic look: fill the strip, then draw edge lines along the side that faces the page.
    dc->FillSolidRect(strip, GetBackColor());
    switch (position) {
    case 2:
        HLine(dc, client.left + 1, strip.top - 2, client.Width() - 2, C(16));
        HLine(dc, client.left, strip.top - 1, client.Width(), C(21));
        break;
    case 1: VLine(dc, strip.right, client.top, client.Height(), C(20)); break;
    case 3:
        VLine(dc, strip.left - 2, client.top, client.Height(), C(16));
        VLine(dc, strip.left - 1, client.top, client.Height(), C(21));
        break;
    default: HLine(dc, client.left, strip.bottom, client.Width() - 1, C(20)); break;
    }
}

void CTKTabBaseTheme::DrawThemedTab(CDC* dc, CTabCtrl* tabCtrl, CRect rc, BOOL selected)
{
    // Only top tabs get the themed part. For other placements the visual-style flag is cleared
    // around a call to DrawTab, so IsThemed fails there, the classic branch draws, and DrawTab
    // does not recurse back here. The flag is then restored.
    if (Position(tabCtrl) != 0) {
        // The turned parts are drawn in the classic look.
        BOOL use = m_bUseVisualStyles;
        m_bUseVisualStyles = FALSE;
        DrawTab(dc, tabCtrl, rc, selected);
        m_bUseVisualStyles = use;
        return;
    }
    // The selected tab is grown so it stands out over its neighbours, matching the classic top
    // case.
    if (selected) rc.InflateRect(2, 2, 2, 1);
    m_themeTab.DrawThemeBackground(*dc, TABP_TABITEM, selected ? TIS_SELECTED : TIS_NORMAL, rc, nullptr);
}

void CTKTabBaseTheme::DrawTab(CDC* dc, CTabCtrl* tabCtrl, CRect rc, BOOL selected)
{
    if (IsThemed()) {
        DrawThemedTab(dc, tabCtrl, rc, selected);
        return;
    }
    int position = Position(tabCtrl);
    // The selected tab grows on every side but the one facing the page, so it overlaps the strip
    // edge and joins the page.
    if (selected) {
        switch (position) {
        case 2: rc.InflateRect(2, 1, 2, 2); break;
        case 1: rc.InflateRect(2, 2, 1, 2); break;
        case 3: rc.InflateRect(1, 2, 2, 2); break;
        default: rc.InflateRect(2, 2, 2, 1); break;
        }
    }
    dc->FillSolidRect(rc, GetBackColor());
    int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    // The selected tab's left side runs to the bottom so it meets the page with no gap; an
    // unselected tab stops one pixel short.
    int sideEnd = selected ? B : B - 1;
    switch (position) {
    case 2:
        VLine(dc, L, T, B - T - 2, C(20));
        VLine(dc, L + 1, T, B - T - 2, C(15));
        HLine(dc, L + 2, B - 1, R - L - 4, C(21));
        HLine(dc, L + 2, B - 2, R - L - 4, C(16));
        VLine(dc, R - 1, T, B - T - 2, C(21));
        VLine(dc, R - 2, T, B - T - 2, C(16));
        break;
    case 1:
        HLine(dc, L + 2, T, R - L - 2, C(20));
        HLine(dc, L + 2, T + 1, R - L - 2, C(15));
        VLine(dc, L, T + 2, B - T - 4, C(20));
        VLine(dc, L + 1, T + 2, B - T - 4, C(15));
        HLine(dc, L + 2, B - 1, R - L - 2, C(21));
        HLine(dc, L + 2, B - 2, R - L - 2, C(16));
        break;
    case 3:
        HLine(dc, L, T, R - L - 2, C(20));
        HLine(dc, L, T + 1, R - L - 2, C(15));
        VLine(dc, R - 1, T + 2, B - T - 4, C(21));
        VLine(dc, R - 2, T + 2, B - T - 4, C(16));
        HLine(dc, L, B - 1, R - L - 2, C(21));
        HLine(dc, L, B - 2, R - L - 2, C(16));
        break;
    default:
        VLine(dc, L, T + 2, sideEnd - T - 2, C(20));
        VLine(dc, L + 1, T + 2, sideEnd - T - 2, C(15));
        // The top edges stop short of the right corner. The single pixels at (L+1, T+1) and (R-2,
        // T+1) round off the two upper corners.
        HLine(dc, L + 2, T, R - L - 5, C(20));
        HLine(dc, L + 2, T + 1, R - L - 5, C(15));
        dc->SetPixel(L + 1, T + 1, C(20));
        VLine(dc, R - 1, T + 2, (selected ? B - 2 : B - 1) - T - 2, C(21));
        VLine(dc, R - 2, T + 2, (selected ? B - 2 : B - 1) - T - 2, C(16));
        dc->SetPixel(R - 2, T + 1, C(21));
        break;
    }
}

// Draws one tab: frame, then picture, then text. A tab whose rect cannot be read is skipped.
void CTKTabBaseTheme::DrawTabItem(CDC* dc, CTKTabBase* tabBase, int index)
{
    CTabCtrl* tabs = tabBase->m_pTabCtrl;
    CRect rc;
    if (!tabs->GetItemRect(index, rc)) return;
    BOOL current = index == tabs->GetCurSel();
    DrawTab(dc, tabs, rc, current);
    // DrawTabImage moves rc past the picture, so the text that follows is laid out in the space
    // that is left.
    DrawTabImage(dc, tabs, rc, index);
    DrawTabText(dc, tabs, rc, index, current, tabBase->m_bBoldSelected);
}

// Draws the tab's image-list picture at an inset set by the placement. It then moves rc past the
// picture: left by width plus m_nEdge for horizontal tabs, down by height plus m_nEdge for
// vertical ones. With no image, no list or a failed lookup, rc stays as it was.
void CTKTabBaseTheme::DrawTabImage(CDC* dc, CTabCtrl* tabCtrl, CRect& rc, int index)
{
    TCITEMW tci = {};
    tci.mask = TCIF_IMAGE;
    HIMAGELIST list = tabCtrl->GetImageList();
    if (!tabCtrl->GetItem(index, &tci) || tci.iImage < 0 || !list) return;
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    CPoint pt = rc.TopLeft();
    switch (Position(tabCtrl)) {
    case 2: pt.Offset(2 * m_nEdge, 1); break;
    case 1: pt.Offset(m_nEdge, 2 * m_nEdge); break;
    case 3: pt.Offset(1, 2 * m_nEdge); break;
    default: pt.Offset(2 * m_nEdge, m_nEdge); break;
    }
    ImageList_Draw(list, tci.iImage, *dc, pt.x, pt.y, ILD_TRANSPARENT);
    if (Position(tabCtrl) == 0 || Position(tabCtrl) == 2)
        rc.left += cx + m_nEdge;
    else
        rc.top += cy + m_nEdge;
}

void CTKTabBaseTheme::DrawTabText(CDC* dc, CTabCtrl* tabCtrl, CRect rc, int index, BOOL selected, BOOL boldSelected)
{
    // The 256-wide buffer with a limit of 255 always leaves room for the terminator. Failure or
    // empty text returns before any DC state is changed.
    wchar_t text[256] = {};
    TCITEMW tci = {};
    tci.mask = TCIF_TEXT;
    tci.pszText = text;
    tci.cchTextMax = 255;
    if (!tabCtrl->GetItem(index, &tci) || !text[0]) return;
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColor = dc->SetTextColor(selected ? m_clrSelectedText.GetColor() : m_clrText.GetColor());
    CTKAuxData& aux = GetAuxData();
    BOOL vertical = Position(tabCtrl) == 1 || Position(tabCtrl) == 3;
    // Bold is used only when the tab is selected and bold selection is on. Vertical tabs take the
    // vertical font of the same weight.
    CFont& font = selected && boldSelected ? (vertical ? aux.m_fontVertBold : aux.m_fontBold)
                                           : (vertical ? aux.m_fontVert : aux.m_font);
    HGDIOBJ old = dc->SelectObject(font.GetSafeHandle());
    if (!vertical) {
        dc->DrawText(text, -1, rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    } else {
        CSize extent = dc->GetTextExtent(text, static_cast<int>(wcslen(text)));
        // Vertical text is placed by hand from its extent. For example, a 24-wide, 80-high rect
        // with text 50 long and 16 high gives left = right - (24 - 16 + 1) / 2 = right - 4 and top
        // = top + (80 - 50 + 1) / 2 = top + 15. DT_NOCLIP stops the now-narrow rect from cutting
        // the text.
        rc.left = rc.right - (rc.Width() - extent.cy + 1) / 2;
        rc.top = rc.top + (rc.Height() - extent.cx + 1) / 2;
        dc->DrawText(text, -1, rc, DT_SINGLELINE | DT_NOCLIP);
    }
    // Font, colour and background mode are put back in reverse order of change.
    dc->SelectObject(old);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}

// ---------------------------------------------------------------------------
// Flat

CTKTabBaseThemeOfficeXP::CTKTabBaseThemeOfficeXP()
{
    m_nThemeId = 4;
}

void CTKTabBaseThemeOfficeXP::RefreshMetrics(CTabCtrl* tabCtrl)
{
    CTKTabBaseTheme::RefreshMetrics(tabCtrl);
    m_clrText.SetStandardValue(C(49));
    m_clrSelectedText.SetStandardValue(C(18));
    // The flat theme uses twice the system edge, for example 2 becomes 4. Every edge-based inset
    // and image offset grows with it.
    m_nEdge *= 2;
}

void CTKTabBaseThemeOfficeXP::AdjustPageStyle(CTKTabBase* tabBase, CTKTcbItem* item)
{
    if (!tabBase->m_bPageBorders || !item->pWnd || !item->pWnd->m_hWnd) return;
    // Unlike the base version, this strips every border from the page window, since DrawPageFrame
    // draws the frame instead.
    item->pWnd->ModifyStyle(WS_BORDER, 0);
    item->pWnd->ModifyStyleEx(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, 0);
    item->pWnd->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void CTKTabBaseThemeOfficeXP::DrawTabStrip(CDC* dc, CTKTabBase* tabBase, CRect strip)
{
    CRect client;
    tabBase->m_pTabCtrl->GetClientRect(client);
    // Fills the strip with the flat strip colour and draws a line on the side that faces the page.
    dc->FillSolidRect(strip, C(48));
    switch (Position(tabBase->m_pTabCtrl)) {
    case 2: HLine(dc, strip.left, strip.top, strip.Width(), C(6)); break;
    case 1: VLine(dc, strip.right, strip.top, strip.Height(), C(20)); break;
    case 3: VLine(dc, strip.left - 1, strip.top, strip.Height(), C(20)); break;
    default:
        HLine(dc, strip.left, strip.bottom - 2, strip.Width(), C(20));
        HLine(dc, strip.left, strip.bottom - 1, strip.Width(), C(15));
        break;
    }
}

void CTKTabBaseThemeOfficeXP::DrawTab(CDC* dc, CTabCtrl* tabCtrl, CRect rc, BOOL selected)
{
    int position = Position(tabCtrl);
    // An unselected tab gets no fill, only a separator line: after its right edge when horizontal,
    // below it when vertical.
    if (!selected) {
        if (position == 0 || position == 2)
            VLine(dc, rc.right + (position == 0 ? 2 : 1), rc.top + 2, rc.Height() - 3, C(16));
        else
            HLine(dc, rc.left + 2, rc.bottom + 3, rc.Width() - 4, C(16));
        return;
    }
    // The selected tab is shifted and grown toward the page. Its frame is then drawn on three
    // sides, leaving the side that faces the page open so tab and page join.
    switch (position) {
    case 2: rc.SetRect(rc.left + 2, rc.top - 2, rc.right + 2, rc.bottom + 1); break;
    case 1: rc.SetRect(rc.left - 1, rc.top + 2, rc.right + 2, rc.bottom + 2); break;
    case 3: rc.SetRect(rc.left - 2, rc.top + 2, rc.right + 1, rc.bottom + 2); break;
    default: rc.SetRect(rc.left + 2, rc.top - 1, rc.right + 2, rc.bottom + 2); break;
    }
    dc->FillSolidRect(rc, GetBackColor());
    switch (position) {
    case 2:
        VLine(dc, rc.left, rc.top, rc.Height() - 1, C(20));
        HLine(dc, rc.left, rc.bottom - 1, rc.Width(), C(6));
        VLine(dc, rc.right - 1, rc.top, rc.Height(), C(6));
        break;
    case 1:
        HLine(dc, rc.left, rc.top, rc.Width(), C(20));
        VLine(dc, rc.left, rc.top, rc.Height(), C(20));
        HLine(dc, rc.left, rc.bottom - 1, rc.Width(), C(6));
        break;
    case 3:
        HLine(dc, rc.left, rc.top, rc.Width(), C(20));
        VLine(dc, rc.right - 1, rc.top, rc.Height(), C(6));
        HLine(dc, rc.left, rc.bottom - 1, rc.Width(), C(6));
        break;
    default:
        VLine(dc, rc.left, rc.top + 1, rc.Height() - 1, C(20));
        HLine(dc, rc.left, rc.top, rc.Width(), C(20));
        VLine(dc, rc.right - 1, rc.top, rc.Height(), C(6));
        break;
    }
}

void CTKTabBaseThemeOfficeXP::DrawTabImage(CDC* dc, CTabCtrl* tabCtrl, CRect& rc, int index)
{
    // The flat looks sit the picture half an edge lower.
    int edge = m_nEdge;
    if (Position(tabCtrl) == 0 || Position(tabCtrl) == 2) {
        CRect moved = rc;
        // For example, with m_nEdge 4 a top tab moves up by 4 / 2 - 4 = -2. After the base offset
        // of m_nEdge, the net drop is 2, half an edge. Bottom tabs move by 2 - 1 = +1.
        moved.top += edge / 2 - (Position(tabCtrl) == 0 ? edge : 1);
        CTKTabBaseTheme::DrawTabImage(dc, tabCtrl, moved, index);
        // Only the left shift is copied back; it is the only change the base makes for horizontal
        // tabs. The temporary top change does not reach the text rect.
        rc.left = moved.left;
        return;
    }
    CTKTabBaseTheme::DrawTabImage(dc, tabCtrl, rc, index);
}

void CTKTabBaseThemeOfficeXP::DrawPageFrame(CDC* dc, LPRECT rc)
{
    dc->Draw3dRect(rc, C(52), C(52));
}

// ---------------------------------------------------------------------------
// Gradients

CTKTabBaseThemeOffice2003::CTKTabBaseThemeOffice2003()
{
    m_nThemeId = 5;
}

COLORREF CTKTabBaseThemeOffice2003::GetBackColor()
{
    return GetColorManager()->GetGradientColor(2).clrDark;
}

void CTKTabBaseThemeOffice2003::RefreshMetrics(CTabCtrl* tabCtrl)
{
    CTKTabBaseThemeOfficeXP::RefreshMetrics(tabCtrl);
    COLORREF back = GetBackColor();
    // Default colours come from the current back colour. A recognised system colour scheme then
    // replaces them with the fixed sets in the switch. Schemes 1, 4 and 5 share one set, and any
    // other scheme keeps the defaults.
    m_clrStrip.SetStandardValue(back, BlendColorsPercent(back, C(5), 205), 0.5f);
    m_clrShadow.SetStandardValue(C(16));
    m_clrHighlight.SetStandardValue(C(20));
    m_clrBorder.SetStandardValue(C(21));
    m_clrSelectedTab.SetStandardValue(C(36));
    m_clrTab.SetStandardValue(back);
    switch (GetColorManager()->GetCurrentSystemTheme()) {
    case 1:
    case 4:
    case 5:
        m_clrStrip.SetStandardValue(0xFADAC4, 0xFEFDFC, 0.5f);
        m_clrShadow.SetStandardValue(0xF1A675);
        m_clrBorder.SetStandardValue(0x9A3500);
        m_clrSelectedTab.SetStandardValue(0x73C2FF);
        m_clrTab.SetStandardValue(0xF6C0A2);
        break;
    case 2:
        m_clrStrip.SetStandardValue(0xE4F1F2, 0xFEFEFC, 0.5f);
        m_clrShadow.SetStandardValue(0x8CC2B0);
        m_clrBorder.SetStandardValue(0x6B7760);
        m_clrSelectedTab.SetStandardValue(0x73C2FF);
        m_clrTab.SetStandardValue(0xAADED0);
        break;
    case 3:
        m_clrStrip.SetStandardValue(0xF7F3F3, 0xFEFEFC, 0.5f);
        m_clrShadow.SetStandardValue(0xCEB9BA);
        m_clrBorder.SetStandardValue(0x927476);
        m_clrSelectedTab.SetStandardValue(0x73C2FF);
        m_clrTab.SetStandardValue(0xE6D9D9);
        break;
    default:
        break;
    }
    // Resets both text colours after the flat parent changed the normal text colour, so gradient
    // tabs use one text colour.
    m_clrText.SetStandardValue(C(18));
    m_clrSelectedText.SetStandardValue(C(18));
}

void CTKTabBaseThemeOffice2003::DrawTabStrip(CDC* dc, CTKTabBase* tabBase, CRect strip)
{
    int position = Position(tabBase->m_pTabCtrl);
    COLORREF light = m_clrStrip.clrLight, dark = m_clrStrip.clrDark;
    // For bottom tabs the two gradient ends are swapped. Left and right tabs use the gradient's
    // other direction.
    if (position == 2) std::swap(light, dark);
    GetDrawHelpers()->GradientFill(dc, strip, light, dark, position == 1 || position == 3);
    COLORREF border = m_clrBorder;
    switch (position) {
    case 2: HLine(dc, strip.left, strip.top - 1, strip.Width(), border); break;
    case 1: VLine(dc, strip.right, strip.top, strip.Height(), border); break;
    case 3: VLine(dc, strip.left - 1, strip.top, strip.Height(), border); break;
    default: HLine(dc, strip.left, strip.bottom - 2, strip.Width(), border); break;
    }
}

// Fills the tab with a gradient from a brightened blend of its base colour down to the base. It
// returns the base colour so DrawTab can paint the joining line in the same colour.
COLORREF CTKTabBaseThemeOffice2003::FillTabGradient(CDC* dc, CTabCtrl* tabCtrl, CRect rc, BOOL selected)
{
    int position = Position(tabCtrl);
    COLORREF c = selected ? m_clrSelectedTab.GetColor() : m_clrTab.GetColor();
    COLORREF light = BlendColorsPercent(c, RGB(255, 255, 255), 300), dark = c;
    if (position == 2) std::swap(light, dark);
    GetDrawHelpers()->GradientFill(dc, rc, light, dark, position == 1 || position == 3);
    return c;
}

void CTKTabBaseThemeOffice2003::DrawTab(CDC* dc, CTabCtrl* tabCtrl, CRect rc, BOOL selected)
{
    COLORREF c = FillTabGradient(dc, tabCtrl, rc, selected);
    COLORREF border = m_clrBorder;
    dc->Draw3dRect(rc, border, border);
    // The two top corner pixels are repainted in the back colour to round the tab.
    dc->SetPixel(rc.left, rc.top, GetBackColor());
    dc->SetPixel(rc.right - 1, rc.top, GetBackColor());
    if (!selected) return;
    CRect client;
    tabCtrl->GetClientRect(client);
    // The selected tab paints a line in its own base colour across the full client width or height
    // at its page-facing edge. This covers the strip border there so the tab reads as joined to
    // the page.
    switch (Position(tabCtrl)) {
    case 2: HLine(dc, client.left, rc.top, client.Width(), c); break;
    case 1: VLine(dc, rc.right - 1, client.top, client.Height(), c); break;
    case 3: VLine(dc, rc.left, client.top, client.Height(), c); break;
    default: HLine(dc, client.left, rc.bottom - 1, client.Width(), c); break;
    }
}

void CTKTabBaseThemeOffice2003::DrawPageFrame(CDC* dc, LPRECT rc)
{
    COLORREF c = GetColorManager()->GetLunaColor(39);
    dc->Draw3dRect(rc, c, c);
}

// ---------------------------------------------------------------------------
// The buttons window

void CTKTabBaseTheme::UpdateButtons(CTKTabBase* tabBase)
{
    CTabCtrl* tabs = tabBase->m_pTabCtrl;
    CTKTabCtrlButtons* buttons = tabBase->m_pButtons;
    if (!tabs || !tabs->m_hWnd || !buttons) return;
    DWORD style = tabs->GetStyle();
    // Takes over the scroll arrows and shows the buttons only for theme ids 4 to 6, single-line
    // horizontal tabs, and no auto-condense. Otherwise the buttons are hidden. GetDlgItem(1)
    // fetches the tab control's own scroll-arrow child by its ID.
    if (m_nThemeId >= 4 && m_nThemeId <= 6 && !(style & (TCS_VERTICAL | TCS_MULTILINE)) && !tabBase->m_bAutoCondense) {
        buttons->AttachScroller(tabs->GetDlgItem(1));
        buttons->ShowButtons(TRUE);
    } else {
        buttons->ShowButtons(FALSE);
    }
}

COLORREF CTKTabBaseThemeOfficeXP::FillButtonsBack(CDC* dc, CTKTabCtrlButtons* buttons)
{
    CRect rc;
    buttons->GetClientRect(rc);
    dc->FillSolidRect(rc, C(48));
    // Counts as bottom only when TCS_BOTTOM is set without TCS_VERTICAL. The separator line then
    // goes along the top edge instead of the bottom.
    BOOL bottom = (buttons->m_pTabCtrl->GetStyle() & (TCS_BOTTOM | TCS_VERTICAL)) == TCS_BOTTOM;
    if (bottom)
        HLine(dc, rc.left, rc.top, rc.Width(), C(18));
    else
        HLine(dc, rc.left, rc.bottom - 1, rc.Width(), C(20));
    return C(49);
}

COLORREF CTKTabBaseThemeOffice2003::FillButtonsBack(CDC* dc, CTKTabCtrlButtons* buttons)
{
    CRect rc;
    buttons->GetClientRect(rc);
    GetDrawHelpers()->GradientFill(dc, rc, m_clrStrip.clrLight, m_clrStrip.clrDark, FALSE);
    // The gradient version returns 0, which is black as a COLORREF.
    return 0;
}

void CTKTabBaseThemeOfficeXP::DrawButton(CDC* dc, CTKTabCtrlButton* button, COLORREF glyph)
{
    CRect rc = button->rc;
    BOOL disabled = button->Is(CTKTabCtrlButton::Disabled);
    // Disabled buttons get no border. Pressed ones get a sunken border and shift the glyph one
    // pixel down and right. Hot ones get a raised border.
    if (!disabled) {
        if (button->Is(CTKTabCtrlButton::Pressed)) {
            dc->Draw3dRect(rc, RGB(0, 0, 0), GetSysColor(COLOR_3DLIGHT));
            rc.OffsetRect(1, 1);
        } else if (button->Is(CTKTabCtrlButton::Hot)) {
            dc->Draw3dRect(rc, GetSysColor(COLOR_3DLIGHT), RGB(0, 0, 0));
        }
    }
    CPen pen(PS_SOLID, 1, glyph);
    CBrush brush(glyph);
    HGDIOBJ oldPen = ::SelectObject(*dc, pen);
    // A disabled button selects the null brush, so its arrow is drawn as an outline only.
    HGDIOBJ oldBrush = ::SelectObject(*dc, disabled ? ::GetStockObject(NULL_BRUSH) : static_cast<HGDIOBJ>(brush));
    int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    if (button->Is(CTKTabCtrlButton::KindClose)) {
        // Two pairs of lines one pixel apart draw a close cross two pixels thick.
        const int lines[4][4] = {{L + 3, T + 3, R - 4, B - 5}, {L + 4, T + 3, R - 3, B - 5},
                                 {L + 3, B - 6, R - 4, T + 2}, {L + 4, B - 6, R - 3, T + 2}};
        for (const auto& l : lines) {
            dc->MoveTo(l[0], l[1]);
            dc->LineTo(l[2], l[3]);
        }
    } else if (button->Is(CTKTabCtrlButton::KindLeft)) {
        // The left arrow's tip is at R - 9 and points left; the right arrow mirrors it from the
        // left edge.
        DrawTriangle(dc, CPoint(R - 5, T + 2), CPoint(R - 9, T + 6), CPoint(R - 5, T + 10));
    } else {
        DrawTriangle(dc, CPoint(L + 4, T + 2), CPoint(L + 8, T + 6), CPoint(L + 4, T + 10));
    }
    ::SelectObject(*dc, oldPen);
    ::SelectObject(*dc, oldBrush);
}
