#include "toolkit/themes/DefaultTheme.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"

IMPLEMENT_DYNAMIC(CTKDefaultTheme, CTKPaintManager)

CTKDefaultTheme::CTKDefaultTheme() : m_nNormalTextColorIndex(COLOR_BTNTEXT) {}

void CTKDefaultTheme::FillCommandBar(CDC* dc, CTKCommandBar* bar)
{
    CRect client;
    bar->GetClientRect(&client);
    dc->FillSolidRect(client, GetColor(COLOR_BTNFACE));
    int position = bar->GetPosition();
    if (position == tkbpFloating || position == tkbpPopup) {
        dc->Draw3dRect(client, GetColor(COLOR_BTNFACE), GetColor(COLOR_3DDKSHADOW));
        client.DeflateRect(1, 1);
        dc->Draw3dRect(client, GetColor(COLOR_BTNHIGHLIGHT), GetColor(COLOR_BTNSHADOW));
    } else if (!IsFlatCommandBar(bar)) {
        dc->Draw3dRect(client, GetColor(COLOR_BTNHIGHLIGHT), GetColor(COLOR_BTNSHADOW));
    }
}

COLORREF CTKDefaultTheme::GetStateTextColor(BOOL selected, BOOL, BOOL enabled, BOOL, BOOL, int barType, int)
{
    if (!enabled) return GetColor(COLOR_GRAYTEXT);
    if (barType == tkbtPopup && selected) return GetColor(COLOR_HIGHLIGHTTEXT);
    return GetColor(m_nNormalTextColorIndex);
}

void CTKDefaultTheme::DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled,
                                         BOOL checked, BOOL popuped, int barType, int)
{
    if (barType == tkbtPopup) {
        if (selected) dc->FillSolidRect(rect, GetColor(COLOR_HIGHLIGHT));
        return;
    }
    if (!enabled) return;
    if (pressed || checked || popuped) dc->Draw3dRect(rect, GetColor(COLOR_BTNSHADOW), GetColor(COLOR_BTNHIGHLIGHT));
    else if (selected) dc->Draw3dRect(rect, GetColor(COLOR_BTNHIGHLIGHT), GetColor(COLOR_BTNSHADOW));
}

CSize CTKDefaultTheme::DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw)
{
    BOOL popup = bar && bar->GetType() == tkbtPopup;
    if (!draw || !control) return popup ? CSize(8, 8) : CSize(6, 6);
    CRect r = control->GetRect();
    CRect row = control->GetRowRect();
    BOOL wrapped = control->m_bRowStart;
    CRect line;
    if (popup) {
        line = wrapped ? CRect(r.left - 5, row.top + 3, r.left - 3, row.bottom - 3)
                       : CRect(r.left + 11, r.top - 5, r.right - 11, r.top - 3);
    } else if (bar->IsVerticalPosition()) {
        line = wrapped ? CRect(row.right + 2, row.top + 4, row.right + 4, row.bottom)
                       : CRect(row.left, r.top - 4, row.right, r.top - 2);
    } else {
        line = wrapped ? CRect(row.left + 4, row.top - 4, row.right, row.top - 2)
                       : CRect(r.left - 4, row.top, r.left - 2, row.bottom);
    }
    dc->Draw3dRect(line, GetColor(COLOR_BTNSHADOW), GetColor(COLOR_BTNHIGHLIGHT));
    return CSize(0, 0);
}

CRect CTKDefaultTheme::GetCommandBarBorders(CTKCommandBar* bar)
{
    if (bar && bar->GetType() == tkbtPopup) return CRect(3, 3, 3, 3);
    return CTKPaintManager::GetCommandBarBorders(bar);
}
