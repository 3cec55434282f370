/*
 * Provides two variants of the Office 2003 theme. Whidbey keeps the Office 2003 drawing and only
 * rewrites colours in RefreshMetrics, choosing them by the colour manager's current system theme:
 * blue and olive share one set, silver has its own, and any other theme keeps the base colours.
 * Visual Studio 2008 derives from it. Its RefreshMetrics runs Whidbey's first and then sets the
 * popup hot colours, the popup column and, for Aero, a full palette, which its drawing overrides
 * read. Its DrawStateRectangle and DrawCommandBarSeparator handle only hot popup items, menu-bar
 * items, open items and popup separators, and pass everything else to Whidbey.
 */
#include "toolkit/themes/WhidbeyTheme.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/ShadowManager.h"

IMPLEMENT_DYNAMIC(CTKWhidbeyTheme, CTKOffice2003Theme)
IMPLEMENT_DYNAMIC(CTKVisualStudio2008Theme, CTKWhidbeyTheme)

// ---------------------------------------------------------------------------
// Whidbey

CTKWhidbeyTheme::CTKWhidbeyTheme()
{
    // The Office 2003 refresh applies no fixed set: the colours follow the
    // colour manager's style below.
    m_nSystemThemeSetting = CTKColorManager::ThemeNone;
    m_bSingleLineSeparators = TRUE;
}

void CTKWhidbeyTheme::RefreshMetrics()
{
    // The base refresh runs first, so the values set below win. m_grcPopupColumn is copied from
    // the tool-bar face only at the end, after the switch has settled that face.
    CTKOffice2003Theme::RefreshMetrics();

    // This is the default for every theme and is replaced in the blue, olive and silver cases. On
    // a low-resolution display it falls back to the plain colour 15.
    m_grcExpandButton.SetStandardValue(BlendColorsPercent(GetColor(5), GetColor(15), 550), GetColor(16), 0.5f);
    if (GetColorManager()->IsLowResolution(nullptr)) m_grcExpandButton.SetStandardValueSingle(GetColor(15));

    // Any theme without a case here keeps what the base refresh set, apart from the expand button
    // above.
    switch (GetColorManager()->GetCurrentSystemTheme()) {
    case CTKColorManager::ThemeBlue:
    // Blue and olive share the face, dock bar, border and popup column colours. Olive differs only
    // in the expand button's dark end, the disabled-icon gradient and colours 31, 36, 33 and 47.
    case CTKColorManager::ThemeOlive: {
        // The theme is read again here because one case label serves both themes.
        const BOOL olive = GetColorManager()->GetCurrentSystemTheme() == CTKColorManager::ThemeOlive;
        m_grcToolBarFace.SetStandardValue(RGB(250, 249, 245), RGB(192, 192, 168), 0.75f);
        if (olive) m_grcExpandButton.SetStandardValue(RGB(238, 237, 234), RGB(176, 172, 158), 0.75f);
        else m_grcExpandButton.SetStandardValue(RGB(238, 237, 234), RGB(152, 152, 126), 0.75f);
        m_grcDockBar.SetStandardValue(RGB(229, 229, 215), RGB(244, 241, 231), 0.5f);
        m_clrToolBarBorder.SetStandardValue(RGB(163, 163, 124));
        m_grcPopupColumnExpanded.SetStandardValueSingle(RGB(204, 199, 186));
        // This copies the face just set, so in these two themes the expand ball matches the tool
        // bar.
        m_grcExpandBall.SetStandardValueFrom(m_grcToolBarFace);
        if (olive) {
            m_grcDisabledIcon.SetStandardValue(RGB(236, 233, 216), RGB(172, 168, 153), 0.5f);
            SetStandardColor(31, RGB(182, 198, 141));
            SetStandardColor(36, RGB(182, 198, 141));
            SetStandardColor(33, RGB(147, 160, 112));
            SetStandardColor(47, RGB(255, 255, 255));
        } else {
            m_grcDisabledIcon.SetStandardValue(RGB(247, 245, 249), RGB(122, 121, 153), 0.5f);
        }
        break;
    }
    case CTKColorManager::ThemeSilver: {
        m_grcToolBarFace.SetStandardValue(RGB(243, 244, 250), RGB(153, 151, 181), 0.75f);
        m_grcExpandButton.SetStandardValue(RGB(179, 178, 200), RGB(118, 116, 146), 0.75f);
        m_grcDockBar.SetStandardValue(RGB(215, 215, 229), RGB(243, 243, 247), 0.5f);
        m_clrToolBarBorder.SetStandardValue(RGB(124, 124, 148));
        m_grcPopupColumnExpanded.SetStandardValue(RGB(215, 215, 226), RGB(133, 131, 162), 0.5f);
        m_grcExpandBall.SetStandardValue(RGB(232, 232, 241), RGB(176, 174, 197), 0.5f);
        m_grcDisabledIcon.SetStandardValue(RGB(247, 245, 249), RGB(122, 121, 153), 0.5f);
        // Silver also sets the tear-off track and floating caption colours, which blue and olive
        // leave at their base values.
        for (UINT index : {60u, 35u}) SetStandardColor(index, RGB(141, 141, 141));
        SetStandardColor(39, RGB(110, 109, 143));
        SetStandardColor(38, RGB(84, 84, 117));
        SetStandardColor(30, RGB(219, 218, 228));
        SetStandardColor(31, RGB(255, 238, 194));
        for (UINT index : {32u, 37u, 50u}) SetStandardColor(index, RGB(75, 75, 111));
        SetStandardColor(33, RGB(254, 128, 62));
        SetStandardColor(36, RGB(255, 192, 111));
        SetStandardColor(47, RGB(0, 0, 0));
        SetStandardColor(61, RGB(122, 121, 153));
        m_clrTearOffTrack.SetStandardValue(RGB(192, 192, 211));
        m_clrFloatingCaptionBack.SetStandardValue(RGB(122, 121, 153));
        break;
    }
    default:
        break;
    }
    // This runs for every theme, so in Whidbey popup icon columns always share the tool-bar face
    // gradient; Visual Studio 2008 replaces the value afterwards.
    m_grcPopupColumn.SetStandardValueFrom(m_grcToolBarFace);
    RefreshExpandBall();
}

// ---------------------------------------------------------------------------
// Visual Studio 2008

CTKVisualStudio2008Theme::CTKVisualStudio2008Theme()
{
    // m_nPopupTextGap also moves the start of the horizontal popup separator in
    // DrawCommandBarSeparator.
    m_nPopupTextGap = 10;
    m_pShadowManager->SetShadowOptions(CTKShadowManager::ForceShadows);
}

void CTKVisualStudio2008Theme::RefreshMetrics()
{
    // Whidbey's refresh runs first. The popup hot colours below start from the system highlight
    // colours and are overridden for the blue, Royale, olive, silver and Aero themes, so any other
    // theme shows hot popup items in the system selection colours.
    CTKWhidbeyTheme::RefreshMetrics();

    // This replaces the column colour that Whidbey copied from the tool-bar face.
    m_grcPopupColumn.SetStandardValue(BlendColorsPercent(GetColor(15), GetColor(5), 40), GetColor(15), 0.5f);
    m_grcPopupHot.SetStandardValueSingle(GetColor(COLOR_HIGHLIGHT));
    m_clrPopupHotBorder.SetStandardValue(GetColor(COLOR_HIGHLIGHT));
    m_clrPopupHotText.SetStandardValue(GetColor(COLOR_HIGHLIGHTTEXT));

    switch (GetColorManager()->GetCurrentSystemTheme()) {
    case CTKColorManager::ThemeBlue:
    // Royale shares the blue colours here, though Whidbey's switch gives it no case of its own.
    case CTKColorManager::ThemeRoyale:
        m_clrPopupHotBorder.SetStandardValue(RGB(152, 181, 226));
        m_grcPopupHot.SetStandardValue(RGB(239, 243, 250), RGB(193, 210, 238), 0.5f);
        m_clrPopupHotText.SetStandardValue(RGB(0, 0, 0));
        m_grcPopupColumn.SetStandardValueSingle(RGB(241, 241, 241));
        m_grcPopupColumnExpanded.SetStandardValueSingle(RGB(215, 227, 234));
        SetStandardColor(56, RGB(221, 231, 238));
        break;
    case CTKColorManager::ThemeOlive:
        m_clrPopupHotBorder.SetStandardValue(RGB(147, 160, 112));
        m_grcPopupHot.SetStandardValue(RGB(239, 242, 227), RGB(194, 207, 158), 0.5f);
        m_clrPopupHotText.SetStandardValue(RGB(0, 0, 0));
        m_grcPopupColumn.SetStandardValue(RGB(247, 246, 239), RGB(233, 230, 214), 0.5f);
        break;
    case CTKColorManager::ThemeSilver:
        m_clrPopupHotBorder.SetStandardValue(RGB(255, 192, 111));
        m_grcPopupHot.SetStandardValue(RGB(255, 246, 204), RGB(255, 194, 115), 0.5f);
        m_clrPopupHotText.SetStandardValue(RGB(0, 0, 0));
        m_grcPopupColumn.SetStandardValue(RGB(232, 233, 242), RGB(193, 193, 211), 0.5f);
        SetStandardColor(39, RGB(110, 109, 143));
        m_grcPopuped.SetStandardValue(RGB(232, 233, 241), RGB(192, 191, 209), 0.5f);
        break;
    // Aero gets a whole palette here because Whidbey's switch left it at the base colours. Setting
    // m_bLunaColorsApplied makes DrawStateRectangle fill hot menu-bar items with the m_grcHot
    // gradient set here.
    case CTKColorManager::ThemeAero:
        m_clrPopupHotBorder.SetStandardValue(RGB(150, 217, 249));
        m_grcPopupHot.SetStandardValue(RGB(241, 248, 251), RGB(186, 228, 246), 0.5f);
        m_clrPopupHotText.SetStandardValue(RGB(0, 0, 0));
        m_grcPopupColumn.SetStandardValue(RGB(244, 247, 252), RGB(212, 216, 230), 0.5f);
        m_grcDockBar.SetStandardValue(RGB(233, 236, 250), RGB(244, 247, 252), 0.5f);
        m_clrToolBarBorder.SetStandardValue(RGB(181, 190, 206));
        m_grcToolBarFace.SetStandardValue(RGB(250, 250, 253), RGB(196, 203, 219), 0.75f);
        m_clrFloatingCaptionBack.SetStandardValue(RGB(128, 128, 128));
        m_grcPopuped.SetStandardValue(RGB(255, 255, 255), RGB(118, 184, 219), 0.5f);
        m_grcExpandButton.SetStandardValue(RGB(195, 202, 218), RGB(233, 236, 250), 0.75f);
        m_clrStatusPaneBorder.SetStandardValue(RGB(160, 160, 180));
        m_pShadowManager->SetShadowColor(RGB(0, 0, 0));
        m_grcDisabledIcon.SetStandardValue(RGB(244, 247, 252), RGB(113, 124, 152), 0.5f);
        SetStandardColor(53, RGB(240, 240, 240));
        for (UINT index : {38u, 39u}) SetStandardColor(index, RGB(160, 160, 180));
        SetStandardColor(40, RGB(128, 128, 128));
        SetStandardColor(41, RGB(240, 240, 240));
        SetStandardColor(43, RGB(160, 160, 160));
        SetStandardColor(31, RGB(182, 228, 247));
        for (UINT index : {32u, 50u}) SetStandardColor(index, RGB(41, 153, 255));
        SetStandardColor(37, RGB(48, 127, 177));
        for (UINT index : {33u, 36u}) SetStandardColor(index, RGB(206, 237, 250));
        SetStandardColor(30, RGB(233, 236, 250));
        SetStandardColor(47, RGB(0, 0, 0));
        m_grcChecked.SetStandardValue(RGB(237, 248, 253), RGB(129, 192, 224), 0.5f);
        m_grcHot.SetStandardValue(RGB(237, 248, 253), RGB(129, 192, 224), 0.5f);
        m_grcPressed.SetStandardValue(RGB(228, 245, 252), RGB(124, 177, 204), 0.5f);
        m_bLunaColorsApplied = TRUE;
        break;
    default:
        break;
    }
}

// A hot popup item gets m_grcPopupHot inside a rounded m_clrPopupHotBorder frame, and other popup
// states go to Whidbey. A hot menu-bar item gets a layered frame. An open, enabled item on any
// other bar gets the m_grcPopuped gradient framed with colour 32. Because of the if/else chain, a
// checked or pressed popup item never reaches the open-item branch.
void CTKVisualStudio2008Theme::DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled,
                                                  BOOL checked, BOOL popuped, int barType, int barPosition)
{
    if (barType == tkbtPopup && barPosition == tkbpPopup) {
        if (selected && !checked && !pressed) {
            CRect inner = rect;
            inner.DeflateRect(1, 1);
            GradientRect(dc, inner, m_grcPopupHot, FALSE);
            DrawRoundedFrame(dc, rect, m_clrPopupHotBorder);
            return;
        }
    } else if (barType == tkbtMenuBar && selected && enabled && !checked && !pressed) {
        // The outer ring is light with its four corner pixels left out, and the next ring is the
        // colour-32 frame. That frame's corners are set to a 50% blend of frame and light so they
        // look rounded. The fill then goes two pixels inside the rectangle.
        const COLORREF light = GetColor(COLOR_WINDOW), frame = GetColor(32);
        const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
        dc->FillSolidRect(l + 1, t, r - l - 2, 1, light);
        dc->FillSolidRect(l + 1, b - 1, r - l - 2, 1, light);
        dc->FillSolidRect(l, t + 1, 1, b - t - 2, light);
        dc->FillSolidRect(r - 1, t + 1, 1, b - t - 2, light);
        CRect inner = rect;
        inner.DeflateRect(1, 1);
        dc->Draw3dRect(inner, frame, frame);
        const COLORREF corner = BlendColorsPercent(frame, light, 50);
        for (CPoint p : {inner.TopLeft(), CPoint(inner.right - 1, inner.top), CPoint(inner.left, inner.bottom - 1),
                         CPoint(inner.right - 1, inner.bottom - 1)})
            dc->SetPixel(p, corner);
        inner.DeflateRect(1, 1);
        // Unlike the popup branch, this one also takes open items, filling them with m_grcPopuped.
        if (popuped) GradientRect(dc, inner, m_grcPopuped, FALSE);
        else if (m_bLunaColorsApplied) GradientRect(dc, inner, m_grcHot, FALSE);
        else Rectangle(dc, inner, 31, -1);
        return;
    } else if (popuped && enabled) {
        FillGradientRect(dc, rect, m_grcPopuped, FALSE, GetColor(32));
        return;
    }
    CTKWhidbeyTheme::DrawStateRectangle(dc, rect, selected, pressed, enabled, checked, popuped, barType, barPosition);
}

COLORREF CTKVisualStudio2008Theme::GetStateTextColor(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked,
                                                     BOOL popuped, int barType, int barPosition)
{
    // checked is not tested, so a hot checked popup item also gets the hot text colour. The
    // fallback calls CTKOfficeTheme directly, skipping any override in the classes between it and
    // this one.
    if (barType == tkbtPopup && barPosition == tkbpPopup && enabled && selected && !pressed)
        return m_clrPopupHotText.GetColor();
    return CTKOfficeTheme::GetStateTextColor(selected, pressed, enabled, checked, popuped, barType, barPosition);
}

CSize CTKVisualStudio2008Theme::DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw)
{
    // Only drawing on a popup bar shown as a popup is handled here. Measuring and other bars go to
    // Whidbey, which therefore decides the separator's size.
    if (!draw || !dc || !control || !bar || bar->GetType() != tkbtPopup || bar->GetPosition() != tkbpPopup)
        return CTKWhidbeyTheme::DrawCommandBarSeparator(dc, bar, control, draw);
    const CRect r = control->GetRect(), row = control->GetRowRect();
    // Each separator is two one-pixel lines: colour 39, then the button highlight beside it. A
    // row-start control gets vertical lines two and one pixels to its left. Other controls get
    // horizontal lines two and one pixels above, running from x0 (past the gripper and
    // m_nPopupTextGap) to one pixel past the control.
    if (control->m_bRowStart) {
        VerticalLine(dc, r.left - 2, row.top - 1, row.bottom + 1, 39);
        VerticalLine(dc, r.left - 1, row.top - 1, row.bottom + 1, COLOR_BTNHIGHLIGHT);
    } else {
        const int x0 = r.left - 1 + GetPopupBarGripperWidth(bar) + m_nPopupTextGap;
        HorizontalLine(dc, x0, r.top - 2, r.right + 1, 39);
        HorizontalLine(dc, x0, r.top - 1, r.right + 1, COLOR_BTNHIGHLIGHT);
    }
    return CSize(0, 0);
}

CRect CTKVisualStudio2008Theme::GetCommandBarBorders(CTKCommandBar* bar)
{
    // Popup bars get one pixel more on the left and right than on the top and bottom.
    if (bar && bar->GetPosition() == tkbpPopup && bar->GetType() == tkbtPopup) return CRect(4, 3, 4, 3);
    return CTKWhidbeyTheme::GetCommandBarBorders(bar);
}

void CTKVisualStudio2008Theme::FillIntersectRect(CDC* dc, int x, int y, int width, int height, BOOL iconColumn)
{
    // The base fill comes first, then two lines just right of the area, at x + width and x + width
    // + 1, over its full height. They are drawn whether or not iconColumn is set.
    CTKWhidbeyTheme::FillIntersectRect(dc, x, y, width, height, iconColumn);
    VerticalLine(dc, x + width, y, y + height, 39);
    VerticalLine(dc, x + width + 1, y, y + height, COLOR_BTNHIGHLIGHT);
}

void CTKVisualStudio2008Theme::AdjustExcludeRect(CRect& rect, CTKControl* control, BOOL)
{
    // For controls on popup bars, the excluded rectangle is widened by one pixel on each side. A
    // null control or parent, or any other bar, leaves it unchanged, and the vertical flag is not
    // used.
    if (control && control->m_pParent && control->m_pParent->GetType() == tkbtPopup) rect.InflateRect(1, 0);
}
