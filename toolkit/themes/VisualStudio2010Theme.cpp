/*
 * Draws the Visual Studio 2010 command-bar look on top of the Office 2003 theme. The constructor
 * sets fixed layout options, RefreshMetrics writes one fixed palette over the base colours, and
 * the drawing overrides read that palette. m_bLunaColorsApplied is set only in RefreshMetrics and
 * chooses between the gradient and solid variants in FillCommandBar and DrawStateRectangle.
 * Anything not handled here, such as floating bars, other button states and separator measuring,
 * goes to the Office 2003 drawing.
 */
#include "toolkit/themes/VisualStudio2010Theme.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/ShadowManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"

IMPLEMENT_DYNAMIC(CTKVisualStudio2010Theme, CTKOffice2003Theme)

CTKVisualStudio2010Theme::CTKVisualStudio2010Theme()
{
    // m_nPopupTextGap also decides where DrawCommandBarSeparator starts a popup's horizontal
    // separator line.
    m_nPopupTextGap = 10;
    m_pShadowManager->SetShadowOptions(CTKShadowManager::ForceShadows);
    m_bGripperWithoutHighlight = TRUE;
    m_bSingleLineSeparators = TRUE;
    m_nSeparatorInset = 2;
    m_bStatusBarVisualStyle = FALSE;
}

void CTKVisualStudio2010Theme::RefreshMetrics()
{
    // The base refresh runs first, so each value set below replaces the Office 2003 one instead of
    // being replaced by it.
    CTKOffice2003Theme::RefreshMetrics();

    m_grcToolBarFace.SetStandardValueSingle(RGB(188, 199, 216));
    m_grcDockBar.SetStandardValueSingle(RGB(156, 170, 193));
    m_bLunaColorsApplied = FALSE;
    // Colour 55 takes the colour manager's own value here, not a fixed RGB like its neighbours.
    SetStandardColor(55, GetColorManager()->GetColor(55));
    m_grcPopuped.SetStandardValueSingle(RGB(233, 236, 238));
    m_clrToolBarBorder.SetStandardValue(RGB(201, 210, 225));
    m_clrFloatingCaptionBack.SetStandardValue(RGB(72, 92, 127));
    m_grcExpandButton.SetStandardValueSingle(RGB(213, 220, 232));
    m_grcPopupColumnExpanded.SetStandardValue(RGB(203, 221, 246), RGB(121, 161, 220), 0.5f);
    m_grcExpandBall.SetStandardValue(RGB(227, 239, 254), RGB(129, 169, 226), 0.5f);
    m_clrStatusPaneBorder.SetStandardValue(RGB(255, 255, 255));
    m_pShadowManager->SetShadowColor(RGB(0, 0, 0));
    m_clrTearOffTrack.SetStandardValue(RGB(169, 199, 240));
    m_grcDisabledIcon.SetStandardValue(RGB(221, 227, 235), RGB(95, 100, 108), 0.5f);

    SetStandardColor(53, RGB(133, 145, 162));
    SetStandardColor(51, RGB(156, 170, 193));
    SetStandardColor(52, RGB(96, 114, 140));
    SetStandardColor(12, RGB(47, 65, 95));
    SetStandardColor(56, RGB(233, 236, 238));
    SetStandardColor(38, RGB(97, 115, 140));
    SetStandardColor(39, RGB(133, 145, 162));
    SetStandardColor(40, RGB(128, 128, 128));
    SetStandardColor(41, RGB(221, 226, 232));
    SetStandardColor(43, RGB(155, 167, 183));
    SetStandardColor(31, RGB(255, 243, 206));
    SetStandardColor(32, RGB(231, 195, 99));
    SetStandardColor(50, RGB(229, 195, 101));
    SetStandardColor(37, RGB(229, 195, 101));
    SetStandardColor(33, RGB(255, 235, 165));
    SetStandardColor(36, RGB(255, 239, 189));
    SetStandardColor(30, RGB(188, 199, 216));
    SetStandardColor(47, RGB(0, 0, 0));
    for (UINT index : {58u, 60u, 35u}) SetStandardColor(index, RGB(128, 128, 128));
    // This reads m_clrFloatingCaptionBack after it was set above, so colour 61 matches the
    // floating caption background. Placed before that assignment, it would copy whatever value the
    // member held before.
    SetStandardColor(61, m_clrFloatingCaptionBack.GetColor());
    m_grcPopupColumn.SetStandardValueSingle(RGB(233, 236, 238));

    // Here the flag means a system from Windows Vista on.
    m_bLunaColorsApplied = GetOSVersionInfo()->IsWinVistaOrGreater();
    // These are set for both branches. The block below then changes only the bar, border,
    // separator and indexed colours for systems before Vista.
    m_grcChecked.SetStandardValue(RGB(255, 251, 241), RGB(255, 238, 190), 0.5f);
    m_grcPressed.SetStandardValue(RGB(255, 232, 166), RGB(255, 232, 166), 0.5f);
    m_grcHot.SetStandardValue(RGB(255, 252, 242), RGB(255, 236, 181), 0.5f);
    // This replaces the white pane border set above and matches the colour FillStatusBar fills
    // with.
    m_clrStatusPaneBorder.SetStandardValue(RGB(41, 57, 85));
    m_clrText = RGB(255, 255, 255);
    SetStandardColor(46, RGB(28, 42, 63));
    m_clrPopupSeparator.SetStandardValue(RGB(190, 195, 203));
    if (!m_bLunaColorsApplied) {
        m_grcDockBar.SetStandardValueSingle(RGB(173, 186, 206));
        m_grcToolBarFace.SetStandardValueSingle(RGB(189, 199, 222));
        m_clrToolBarBorder.SetStandardValue(RGB(206, 211, 231));
        SetStandardColor(41, RGB(239, 239, 239));
        SetStandardColor(43, RGB(156, 166, 181));
        SetStandardColor(38, RGB(99, 113, 140));
        SetStandardColor(39, RGB(132, 146, 165));
        SetStandardColor(46, RGB(24, 40, 57));
        m_clrPopupSeparator.SetStandardValue(RGB(189, 195, 206));
    }
    RefreshExpandBall();
}

// Menu bars that are not floating get only a background and no frame: a gradient from Vista on,
// otherwise the dock-bar colour. Tool bars docked at the top or bottom, or at the left or right,
// get a rounded frame around a face built from one-pixel steps. Any other position uses the Office
// 2003 fill.
void CTKVisualStudio2010Theme::FillCommandBar(CDC* dc, CTKCommandBar* bar)
{
    CRect client;
    bar->GetClientRect(&client);
    const int position = bar->GetPosition();
    const int l = client.left, t = client.top, r = client.right, b = client.bottom;
    if (bar->GetType() == tkbtMenuBar && position != tkbpFloating) {
        if (m_bLunaColorsApplied) {
            // This is TRUE for upright bars (left, right or popup) and is passed as the gradient
            // direction.
            const BOOL horizontal = position == tkbpLeft || position == tkbpRight || position == tkbpPopup;
            GradientFill(dc, client, RGB(200, 209, 224), RGB(174, 185, 205), horizontal);
        } else {
            dc->FillSolidRect(client, m_grcDockBar.clrDark.GetColor());
        }
        return;
    }
    const COLORREF body = m_grcToolBarFace.clrDark.GetColor();
    if (position == tkbpTop || position == tkbpBottom) {
        // The button-face fill and FillBehindBar cover the corners that the rounded face below
        // leaves open.
        Rectangle(dc, client, COLOR_BTNFACE, -1);
        FillBehindBar(dc, bar, FALSE);
        // The top and bottom rows are inset 3 pixels on the left and 1 on the right, so the face's
        // corners round off inside the frame. For example, a client of (0,0,100,26) gives rows at
        // x 3..99 on y 1 and y 25, a body at x 2..100, y 2..25, and the frame (2,1,100,26). The
        // guards skip fills whose width or height would not be positive.
        if (r - l - 4 > 0) {
            dc->FillSolidRect(l + 3, t + 1, r - l - 4, 1, body);
            dc->FillSolidRect(l + 3, b - 1, r - l - 4, 1, body);
        }
        if (b - t - 3 > 0) dc->FillSolidRect(l + 2, t + 2, r - l - 2, b - t - 3, body);
        DrawRoundedFrame(dc, CRect(l + 2, t + 1, r, b), m_clrToolBarBorder);
        return;
    }
    if (position == tkbpLeft || position == tkbpRight) {
        // This is the same shape shifted for side-docked bars: the frame starts one pixel in from
        // the left and two from the top.
        Rectangle(dc, client, COLOR_BTNFACE, -1);
        FillBehindBar(dc, bar, TRUE);
        if (r - l - 3 > 0) {
            dc->FillSolidRect(l + 2, t + 2, r - l - 3, 1, body);
            dc->FillSolidRect(l + 2, b - 1, r - l - 3, 1, body);
        }
        if (b - t - 4 > 0) dc->FillSolidRect(l + 1, t + 3, r - l - 1, b - t - 4, body);
        DrawRoundedFrame(dc, CRect(l + 1, t + 2, r, b), m_clrToolBarBorder);
        return;
    }
    CTKOffice2003Theme::FillCommandBar(dc, bar);
}

void CTKVisualStudio2010Theme::DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled,
                                                  BOOL checked, BOOL popuped, int barType, int barPosition)
{
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    // This handles a hot popup item. enabled is not tested, so a selected disabled item gets the
    // same fill and frame.
    if (barType == tkbtPopup && barPosition == tkbpPopup && selected && !checked && !pressed) {
        if (m_bLunaColorsApplied) GradientRect(dc, inner, m_grcHot, FALSE);
        else Rectangle(dc, inner, 31, -1);
        DrawRoundedFrame(dc, rect, GetColor(32));
        return;
    }
    if (barType == tkbtMenuBar && selected && enabled && !checked && !pressed && !popuped) {
        DrawRoundedFrame(dc, rect, GetColor(32));
        // The frame is drawn first. Excluding the inner rectangle's four corner pixels gives the
        // fill rounded corners like the frame's, and SaveDC/RestoreDC removes that clipping again
        // so later drawing on the DC is not clipped.
        HDC hdc = dc->GetSafeHdc();
        const int saved = ::SaveDC(hdc);
        ExcludeCornerPixels(hdc, inner.left, inner.top, inner.right, inner.bottom);
        if (m_bLunaColorsApplied) GradientRect(dc, inner, m_grcHot, FALSE);
        else Rectangle(dc, inner, 31, -1);
        ::RestoreDC(hdc, saved);
        return;
    }
    CTKOffice2003Theme::DrawStateRectangle(dc, rect, selected, pressed, enabled, checked, popuped, barType,
                                           barPosition);
}

CSize CTKVisualStudio2010Theme::DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw)
{
    // Only drawing on popup bars is handled here. Measuring (draw FALSE), null pointers and other
    // bar types go to the Office 2003 version, so sizes always come from there.
    if (!draw || !dc || !control || !bar || bar->GetType() != tkbtPopup)
        return CTKOffice2003Theme::DrawCommandBarSeparator(dc, bar, control, draw);
    const CRect r = control->GetRect(), row = control->GetRowRect();
    const COLORREF color = m_clrPopupSeparator.GetColor();
    if (control->m_bRowStart) {
        dc->FillSolidRect(r.left - 2, row.top - 1, 1, row.Height() + 2, color);
    } else {
        const int x0 = r.left - 1 + GetPopupBarGripperWidth(bar) + m_nPopupTextGap;
        if (r.right + 1 > x0) dc->FillSolidRect(x0, r.top - 2, r.right + 1 - x0, 1, color);
    }
    return CSize(0, 0);
}

CRect CTKVisualStudio2010Theme::GetCommandBarBorders(CTKCommandBar* bar)
{
    // Popup bars get a 3-pixel border on every side; all other bars keep the Office 2003 borders.
    if (bar && bar->GetPosition() == tkbpPopup && bar->GetType() == tkbtPopup) return CRect(3, 3, 3, 3);
    return CTKOffice2003Theme::GetCommandBarBorders(bar);
}

void CTKVisualStudio2010Theme::FillStatusBar(CDC* dc, const TKSTATUSBAR* statusBar)
{
    // The whole client area gets one colour, the same as the pane border set in RefreshMetrics; no
    // panes are drawn here.
    dc->FillSolidRect(statusBar->rcClient, RGB(41, 57, 85));
}
