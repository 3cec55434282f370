#include "toolkit/themes/OfficeTheme.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/ShadowManager.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTKOfficeTheme, CTKDefaultTheme)

CTKOfficeTheme::CTKOfficeTheme()
{
    m_bFlatMenuBar = TRUE;
    m_bFadedIcons = TRUE;
    m_bIconShadow = TRUE;
    m_bUseDisabledIcons = TRUE;
    m_bAutoDisabledIcons = TRUE;
    m_bEmbossDisabledText = FALSE;
    m_nPopupTextGap = 8;
    m_pShadowManager->SetShadowOptions(CTKShadowManager::ForceShadows | CTKShadowManager::ClipByExclude);
}

void CTKOfficeTheme::DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled,
                                        BOOL checked, BOOL popuped, int, int barPosition)
{
    int fill = -1, frame = -1;
    if (!enabled) {
        if (IsKeyboardState(selected)) {
            fill = barPosition == tkbpPopup ? 41 : checked ? 33 : 31;
            frame = 32;
        } else if (checked) {
            fill = barPosition == tkbpPopup ? -1 : 36;
            frame = 58;
        } else {
            return;
        }
    } else if (popuped) {
        fill = 30, frame = 43;
    } else if (checked && !selected && !pressed) {
        fill = checked == 2 ? 51 : 36, frame = 37;
    } else if (IsKeyboardState(pressed) || (selected && (pressed || checked))) {
        fill = 33, frame = 50;
    } else if (selected || pressed) {
        fill = 31, frame = 32;
    } else {
        return;
    }
    Rectangle(dc, rect, fill, frame);
}

COLORREF CTKOfficeTheme::GetStateTextColor(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped,
                                           int barType, int barPosition)
{
    UINT index;
    if (barType == tkbtPopup) index = !enabled ? 35 : selected ? 45 : 44;
    else if (!enabled) index = 60;
    else if (popuped) index = 46;
    else if (checked && !selected && !pressed) index = 45;
    else if (IsKeyboardState(pressed) || (selected && (pressed || checked))) index = 47;
    else if (selected || pressed) index = 45;
    else index = barPosition == tkbpPopup ? 44 : 46;
    return GetColor(index);
}

void CTKOfficeTheme::DrawFloatingFrame(CDC* dc, CRect client, COLORREF frame)
{
    dc->Draw3dRect(client, frame, frame);
    CRect inner = client;
    inner.DeflateRect(1, 1);
    dc->Draw3dRect(inner, frame, frame);
    const int w = client.Width(), h = client.Height();
    for (CPoint p : {CPoint(2, 2), CPoint(w - 3, 2), CPoint(2, h - 3), CPoint(w - 3, h - 3)})
        dc->SetPixel(client.left + p.x, client.top + p.y, frame);
}

void CTKOfficeTheme::FillCommandBar(CDC* dc, CTKCommandBar* bar)
{
    CRect client;
    bar->GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    switch (bar->GetPosition()) {
    case tkbpFloating: {
        const UINT fill = bar->GetType() == tkbtPopup ? 41 : IsFlatCommandBar(bar) ? COLOR_BTNFACE : 30;
        Rectangle(dc, client, static_cast<int>(fill), -1);
        DrawFloatingFrame(dc, client, GetColor(61));
        break;
    }
    case tkbpPopup: {
        Rectangle(dc, client, 41, 43);
        // The popup and the control that opened it look joined.
        CTKControlPopup* owner = bar->IsPopupBar() ? static_cast<CTKPopupBar*>(bar)->m_pControlPopup : nullptr;
        CTKCommandBar* ownerBar = owner ? owner->m_pParent : nullptr;
        if (ownerBar && ownerBar->m_hWnd && bar->m_hWnd && ownerBar->GetType() != tkbtPopup) {
            CRect control = owner->GetRect();
            ownerBar->ClientToScreen(&control);
            CRect window;
            bar->GetWindowRect(&window);
            CRect joint;
            if (joint.IntersectRect(&window, &control)) {
                bar->ScreenToClient(&joint);
                if (joint.Width() > 1) joint.DeflateRect(1, 0);
                if (joint.Height() > 1) joint.DeflateRect(0, 1);
                Rectangle(dc, joint, 30, -1);
            }
        }
        break;
    }
    default:
        if (IsFlatCommandBar(bar)) {
            Rectangle(dc, client, COLOR_BTNFACE, -1);
        } else {
            Rectangle(dc, client, 30, COLOR_BTNFACE);
            const COLORREF face = GetColor(COLOR_BTNFACE);
            for (CPoint p : {CPoint(1, 1), CPoint(w - 2, 1), CPoint(1, h - 2), CPoint(w - 2, h - 2)})
                dc->SetPixel(p, face);
        }
        break;
    }
}

CSize CTKOfficeTheme::DrawCommandBarGripper(CDC* dc, CTKCommandBar* bar, BOOL draw)
{
    if (bar->IsDialogBar()) return DrawDialogBarGripper(dc, bar, draw);
    CRect client;
    bar->GetClientRect(&client);
    draw = draw && dc;
    const int position = bar->GetPosition();
    if (position == tkbpPopup) {
        if (draw) {
            const CRect borders = bar->GetBorders();
            FillIntersectRect(dc, borders.left - 1, borders.top, GetPopupBarGripperWidth(bar),
                              client.Height() - borders.top - borders.bottom, FALSE);
        }
        return CSize(0, 0);
    }
    if (position == tkbpTop || position == tkbpBottom) {
        for (int y = 5; draw && y < client.bottom - 5; y += 2) HorizontalLine(dc, 3, y, 6, 38);
        return CSize(6, 0);
    }
    if (position == tkbpLeft || position == tkbpRight) {
        for (int x = 5; draw && x < client.right - 5; x += 2) VerticalLine(dc, x, 3, 6, 38);
        return CSize(0, 8);
    }
    if (position == tkbpFloating) {
        const CSize title = CTKPaintManager::DrawCommandBarGripper(dc, bar, draw);
        if (draw && bar->GetType() == tkbtPopup && bar->HasGripperStyle()) {
            const CRect borders = bar->GetBorders();
            const int top = title.cy + borders.top + 1;
            FillIntersectRect(dc, borders.left - 1, top, GetPopupBarGripperWidth(bar),
                              client.bottom - borders.bottom - top, FALSE);
        }
        return title;
    }
    return CSize(0, 0);
}

CSize CTKOfficeTheme::DrawDialogBarGripper(CDC* dc, CTKCommandBar*, BOOL draw)
{
    const int g = m_nTextHeight >= 18 ? m_nTextHeight + 4 : 22;
    for (int y = 6; draw && dc && y < g - 2; y += 2) HorizontalLine(dc, 3, y, 6, 38);
    return CSize(6, g);
}

CSize CTKOfficeTheme::DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw)
{
    const BOOL popup = bar && bar->GetType() == tkbtPopup;
    if (!draw || !control || !dc) return popup ? CSize(3, 3) : CSize(6, 6);
    const CRect r = control->GetRect();
    const CRect row = control->GetRowRect();
    const BOOL wrapped = control->m_bRowStart;
    if (popup) {
        if (wrapped) VerticalLine(dc, r.left - 2, row.top - 1, row.bottom + 1, 39);
        else HorizontalLine(dc, GetPopupBarGripperWidth(bar) + m_nPopupTextGap + r.left - 1, r.top - 2, r.right + 1, 39);
    } else if (bar->IsVerticalPosition()) {
        if (wrapped) VerticalLine(dc, row.right + 2, row.top + 4, row.bottom, 39);
        else HorizontalLine(dc, row.left, r.top - 4, row.right, 39);
    } else {
        if (wrapped) HorizontalLine(dc, row.left, row.top - 4, row.right, 39);
        else VerticalLine(dc, r.left - 4, row.top, row.bottom, 39);
    }
    return CSize(0, 0);
}

void CTKOfficeTheme::AdjustExcludeRect(CRect& rect, CTKControl* control, BOOL vertical)
{
    CTKCommandBar* bar = control ? control->m_pParent : nullptr;
    if (!bar) return;
    if (bar->GetType() == tkbtPopup) {
        rect.InflateRect(1, 0);
        return;
    }
    if (control->m_nType == tkctComboBox) return;
    if ((bar->GetFlags() & tkbfLargeButtons) && bar->GetPosition() == tkbpPopup) rect.DeflateRect(0, 1);
    else if (vertical) rect.DeflateRect(1, 0);
    else rect.DeflateRect(0, 1);
}

void CTKOfficeTheme::DrawStatusBarPaneBorder(CDC* dc, CRect rect, const TKSTATUSBARPANE*, BOOL)
{
    Rectangle(dc, rect, -1, COLOR_BTNSHADOW);
}

void CTKOfficeTheme::DrawStatusBarPaneSeparator(CDC* dc, CRect rect, const TKSTATUSBARPANE*)
{
    VerticalLine(dc, rect.left - 2, rect.top, rect.bottom, 39);
}

CSize CTKOfficeTheme::DrawTearOffGripper(CDC* dc, CRect rect, BOOL selected, BOOL draw)
{
    if (draw && dc) {
        CRect strip(1, 1, rect.right + 1, rect.Height() + 1);
        Rectangle(dc, strip, 41, -1);
        strip.DeflateRect(1, 1);
        int n = rect.Width() / 2;
        n = n > 26 ? 16 : n - 10;
        const int c = strip.CenterPoint().x;
        if (selected) {
            Rectangle(dc, strip, 31, 32);
            for (int y : {4, 6})
                if (n > 0) HorizontalLine(dc, c - n, y, c + n, 45);
        } else {
            Rectangle(dc, strip, 30, -1);
            for (int y : {3, 5, 7})
                if (n > 0) HorizontalLine(dc, c - n, y, c + n, 38);
        }
    }
    return CSize(0, 9);
}

void CTKOfficeTheme::FillIntersectRect(CDC* dc, int x, int y, int width, int height, BOOL iconColumn)
{
    Rectangle(dc, CRect(x, y, x + width, y + height), iconColumn ? 42 : 30, -1);
}
