/*
 * Paints command bars, popup items, grippers, separators, edit and combo fields and icons in a
 * look made of button-face faces and two-colour raised or sunken frames, all from system colour
 * indexes, by overriding hooks of CTKPaintManager. DrawStateRectangle, GetStateTextColor and
 * DrawImage are the core. The item, split-button, edit and list-item painters work out
 * sub-rectangles and pass the control's selected, pressed, enabled, checked and popuped values
 * through them. Calls with draw FALSE only measure and return sizes, and several painters hand the
 * measuring or a final pass to the base class. DrawClassicGripper serves this class and its
 * double-gripper subclass, which differ only in bar count and reserved size.
 */
#include "toolkit/themes/DefaultTheme.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/images/ImageManagerIcon.h"

#include <algorithm>

// Registers runtime class information, which DYNAMIC_DOWNCAST and IsKindOf checks against this
// theme need.
IMPLEMENT_DYNAMIC(CTKDefaultTheme, CTKPaintManager)

CTKDefaultTheme::CTKDefaultTheme() : m_nNormalTextColorIndex(COLOR_BTNTEXT)
{
    // Icons start plain: no faded idle image and no lifted shadow when hot (see DrawImage).
    m_bFadedIcons = FALSE;
    m_bIconShadow = FALSE;
}

void CTKDefaultTheme::RefreshMetrics()
{
    CTKPaintManager::RefreshMetrics();
    // Base metrics are refreshed first; the floating caption then takes the active-caption colours
    // as its standard values.
    m_clrFloatingCaptionBack.SetStandardValue(GetColor(COLOR_ACTIVECAPTION));
    m_clrFloatingCaptionText.SetStandardValue(GetColor(COLOR_CAPTIONTEXT));
}

// ---------------------------------------------------------------------------
// Faces

void CTKDefaultTheme::DrawCheckedPattern(CDC* dc, CRect rect)
{
    // Eight scan lines of an 8×8 one-bit bitmap, one WORD per row because monochrome rows passed
    // to CreateBitmap are word-aligned.
    static const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = ::CreatePatternBrush(pattern);
    HDC hdc = dc->GetSafeHdc();
    // PatBlt paints the one-bit brush in the DC's background and text colours, set here to button
    // face and highlight. All three settings are restored before the brush and bitmap are deleted,
    // because a GDI object must not be deleted while it is selected into a DC.
    HGDIOBJ oldBrush = ::SelectObject(hdc, brush);
    COLORREF oldBack = ::SetBkColor(hdc, GetColor(COLOR_BTNFACE));
    COLORREF oldText = ::SetTextColor(hdc, GetColor(COLOR_BTNHIGHLIGHT));
    ::PatBlt(hdc, rect.left, rect.top, rect.Width(), rect.Height(), PATCOPY);
    ::SetTextColor(hdc, oldText);
    ::SetBkColor(hdc, oldBack);
    ::SelectObject(hdc, oldBrush);
    ::DeleteObject(brush);
    ::DeleteObject(pattern);
}

// Chooses, from the state flags, between a dithered face, a solid highlight bar, a sunken
// shadow/highlight frame, a raised highlight/shadow frame, or nothing at rest.
void CTKDefaultTheme::DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled,
                                         BOOL checked, BOOL popuped, int barType, int barPosition)
{
    // Popup bars are handled first. A checked popup item without the frame option falls through to
    // the generic rules below.
    if (barType == tkbtPopup) {
        // With the frame option on a popup, a checked item gets the pattern inside a sunken frame
        // and a hot or pressed one a solid highlight; anything else draws nothing.
        if (m_bPopupFrameOption && barPosition == tkbpPopup) {
            if (checked) {
                DrawCheckedPattern(dc, rect);
                Draw3dRect(dc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
            } else if (selected || pressed) {
                Rectangle(dc, rect, COLOR_HIGHLIGHT, COLOR_HIGHLIGHT);
            }
            return;
        }
        if (!checked) {
            if (selected || pressed) Rectangle(dc, rect, COLOR_HIGHLIGHT, COLOR_HIGHLIGHT);
            return;
        }
    }
    // Disabled controls never get a face: only a sunken frame, and only when checked or when
    // IsKeyboardState accepts the selected value.
    if (!enabled) {
        if (checked || IsKeyboardState(selected)) Draw3dRect(dc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        return;
    }
    if (checked) {
        // The dither marks a checked button at rest; once it is hot or pressed only the sunken
        // frame remains.
        if (!selected && !pressed) DrawCheckedPattern(dc, rect);
        Draw3dRect(dc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        return;
    }
    // For the remaining unchecked case the frame is sunken when popped up, when IsKeyboardState
    // accepts pressed, or when hot and pressed together. It is raised when only one of selected or
    // pressed is set.
    if (popuped || IsKeyboardState(pressed) || (selected && pressed))
        Draw3dRect(dc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    else if (selected || pressed)
        Draw3dRect(dc, rect, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
}

// Any disabled state gives gray text. On popup bars a hot unchecked item takes highlight text, to
// stand on the highlight bar from DrawStateRectangle. m_nNormalTextColorIndex starts as
// COLOR_BTNTEXT, so the other branches only differ once that index is changed.
COLORREF CTKDefaultTheme::GetStateTextColor(BOOL selected, BOOL, BOOL enabled, BOOL checked, BOOL, int barType,
                                            int barPosition)
{
    if (!enabled) return GetColor(COLOR_GRAYTEXT);
    if (barType == tkbtPopup) {
        if (selected && !checked) return GetColor(COLOR_HIGHLIGHTTEXT);
        return GetColor(static_cast<UINT>(m_nNormalTextColorIndex));
    }
    return GetColor(barPosition == tkbpPopup ? static_cast<UINT>(m_nNormalTextColorIndex) : COLOR_BTNTEXT);
}

// Every bar is first filled with button face. Floating and popup bars then get a two-pixel border:
// an outer face/dark-shadow frame and, one pixel in, a highlight/shadow frame. Docked bars get the
// single raised frame unless IsFlatCommandBar accepts them.
void CTKDefaultTheme::FillCommandBar(CDC* dc, CTKCommandBar* bar)
{
    CRect client;
    bar->GetClientRect(&client);
    Rectangle(dc, client, COLOR_BTNFACE, COLOR_BTNFACE);
    const int position = bar->GetPosition();
    if (position == tkbpFloating || position == tkbpPopup) {
        Draw3dRect(dc, client, COLOR_BTNFACE, COLOR_3DDKSHADOW);
        client.DeflateRect(1, 1);
        Draw3dRect(dc, client, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    } else if (!IsFlatCommandBar(bar)) {
        Draw3dRect(dc, client, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    }
}

// ---------------------------------------------------------------------------
// Popup items

CSize CTKDefaultTheme::DrawControlPopupParent(CDC* dc, CTKControl* control, BOOL draw)
{
    // Measuring is left wholly to the base; this override only adds backgrounds, icon, check mark
    // and arrow when drawing.
    if (!draw) return CTKPaintManager::DrawControlPopupParent(dc, control, FALSE);

    CTKCommandBar* bar = control->m_pParent;
    CTKFontDC font(dc, GetControlFont(control));
    const CRect rect = control->GetRect();
    const int type = control->m_nType;
    const int selected = control->GetSelected();
    int enabled = control->GetEnabled();
    // A split-button popup whose enabled value reads 5 is treated as disabled for every colour and
    // state choice below.
    if (type == tkctSplitButtonPopup && enabled == 5) enabled = FALSE;
    const int checked = control->GetChecked();
    const BOOL doubleColumn = bar && bar->IsPopupBar() && static_cast<CTKPopupBar*>(bar)->m_bDoubleGripper;
    const CSize iconSize = control->GetIconSize();
    // The icon column takes the text height or the icon width plus 4, whichever is larger: a
    // 16-pixel icon with 18-pixel text gives 20. The check mark gets a 20×20 square centred on
    // that column.
    const int w = std::max(m_nTextHeight, static_cast<int>(iconSize.cx) + 4);
    CRect cell(rect.left, rect.top, rect.left + w, rect.bottom);
    CRect checkArea(CPoint(cell.CenterPoint().x - 10, cell.CenterPoint().y - 10), CSize(20, 20));

    // Items shown by expanding hidden commands get a 3D-light background, with FillIntersectRect
    // applied over a strip as wide as the popup gripper.
    if (control->m_bExpandHidden) {
        Rectangle(dc, rect, COLOR_3DLIGHT, COLOR_3DLIGHT);
        FillIntersectRect(dc, rect.left, rect.top, GetPopupBarGripperWidth(bar), rect.Height(), TRUE);
    }
    // Checked is passed as FALSE so a hot checked item still gets highlight text. This colour
    // later serves the submenu arrow and the disabled split divider.
    const COLORREF textColor = GetStateTextColor(selected, FALSE, enabled, FALSE, FALSE, tkbtPopup, tkbpPopup);
    if (m_bPopupFrameOption && selected)
        DrawStateRectangle(dc, rect, selected, FALSE, TRUE, FALSE, FALSE, tkbtPopup, tkbpPopup);

    int faceStart = rect.left;
    // A checked item gets its state rectangle in the first column, and its face then starts one
    // pixel right of that column.
    if (checked) {
        DrawStateRectangle(dc, cell, selected, FALSE, enabled, checked, FALSE, tkbtPopup, tkbpPopup);
        faceStart = cell.right + 1;
    }
    // In a double-gripper popup the icon and check mark move to a second column of the same width.
    // The checked frame drawn above stays in the first.
    if (doubleColumn) {
        cell.OffsetRect(w + 1, 0);
        checkArea.OffsetRect(w + 1, 0);
    }
    // Caption-only items never show an icon; otherwise the icon is looked up at the column's icon
    // width.
    CTKImageManagerIcon* icon =
        control->GetStyle() != tkbsCaption ? control->GetImage(static_cast<int>(iconSize.cx)) : nullptr;
    if (icon) {
        const CSize size = GetStretchIconSize(icon, iconSize.cx, iconSize.cy);
        // Without the frame option the icon cell takes the raised or sunken look of a normal bar.
        // In double-column mode checked is dropped here, because the first column already shows
        // it.
        if (!m_bPopupFrameOption)
            DrawStateRectangle(dc, cell, selected, FALSE, enabled, doubleColumn ? FALSE : checked, FALSE, tkbtNormal,
                               tkbpPopup);
        // Centres the image in the cell: a 22-pixel cell and a 16-pixel image put it 3 pixels in.
        const CPoint at(cell.left + (cell.Width() - size.cx) / 2, cell.top + (cell.Height() - size.cy) / 2);
        DrawImage(dc, at, size, icon, selected, FALSE, enabled, checked, FALSE, FALSE);
        faceStart = cell.right + 1;
    }
    // The mark is drawn for checked items without an icon, and in double-column mode also beside
    // an icon. Radio-button items use DrawPopupRadioMark, the rest DrawPopupCheckMark.
    if (checked && (!icon || doubleColumn)) {
        const COLORREF mark = GetColor(enabled ? static_cast<UINT>(m_nNormalTextColorIndex) : COLOR_GRAYTEXT);
        if (type == tkctRadioButton) DrawPopupRadioMark(dc, checkArea, enabled, mark);
        else DrawPopupCheckMark(dc, checkArea, enabled, mark);
    }

    const CRect face(faceStart, rect.top, rect.right, rect.bottom);
    // Items that open a submenu get a right-pointing arrow 11 pixels from the right edge.
    if (type == tkctPopup || type == tkctButtonPopup || type == tkctSplitButtonPopup) {
        COLORREF arrow = textColor;
        const BOOL popuped = control->GetPopuped();
        // An open split-button popup that is hot and enabled shows its 20-pixel drop part sunken
        // and the rest as a hot bar. The arrow then uses the normal text colour instead of
        // highlight text.
        if (type == tkctSplitButtonPopup && popuped && selected && enabled) {
            Draw3dRect(dc, CRect(rect.right - 20, rect.top, rect.right, rect.bottom), COLOR_BTNSHADOW,
                       COLOR_BTNHIGHLIGHT);
            if (!m_bPopupFrameOption)
                DrawStateRectangle(dc, CRect(faceStart, rect.top, rect.right - 20, rect.bottom), selected, FALSE, TRUE,
                                   FALSE, FALSE, tkbtPopup, tkbpPopup);
            arrow = GetColor(static_cast<UINT>(m_nNormalTextColorIndex));
        } else {
            if (selected && !m_bPopupFrameOption)
                DrawStateRectangle(dc, face, selected, FALSE, TRUE, FALSE, FALSE, tkbtPopup, tkbpPopup);
            if (type == tkctSplitButtonPopup) {
                // The divider between command and drop part takes the disabled text colour, the
                // shadow colour when hot, or the normal text colour.
                COLORREF line = !enabled ? textColor
                                         : GetColor(selected ? COLOR_BTNSHADOW : static_cast<UINT>(m_nNormalTextColorIndex));
                VerticalLine(dc, rect.right - 20, rect.top + 1, rect.bottom - 1, line);
            }
        }
        const int x = rect.right - 11, y = rect.CenterPoint().y;
        // The triangle has its apex at (x+3, y) and a 6-pixel upright base at x.
        DrawFilledTriangle(dc, CPoint(x, y - 3), CPoint(x + 3, y), CPoint(x, y + 3), arrow);
    } else if (selected && !m_bPopupFrameOption) {
        DrawStateRectangle(dc, face, selected, FALSE, TRUE, FALSE, FALSE, tkbtPopup, tkbpPopup);
    }
    font.ReleaseFont();
    // The base pass runs last, so anything it paints lies over these backgrounds.
    return CTKPaintManager::DrawControlPopupParent(dc, control, TRUE);
}

// In caption-below style a drop strip GetSplitDropDownHeight deep is split off: on the left when
// the text orientation is 1, otherwise along the bottom. Other styles reserve the rightmost 12
// pixels. A control without a parent bar is treated as top-docked.
void CTKDefaultTheme::DrawSplitButtonFrame(CDC* dc, CTKControl* control, CRect rect)
{
    CTKCommandBar* bar = control->m_pParent;
    const int position = bar ? bar->GetPosition() : tkbpTop;
    const int s = control->GetSelected(), p = control->GetPressed(), e = control->GetEnabled();
    const BOOL u = control->GetPopuped(), c = control->GetChecked();
    CRect command, drop;
    if (control->GetStyle() == tkbsIconAndCaptionBelow) {
        const int d = GetSplitDropDownHeight();
        if (GetControlTextOrientation(control) == 1) {
            command = CRect(rect.left + d, rect.top, rect.right, rect.bottom);
            drop = CRect(rect.left, rect.top, rect.left + d, rect.bottom);
        } else {
            command = CRect(rect.left, rect.top, rect.right, rect.bottom - d);
            drop = CRect(rect.left, rect.bottom - d, rect.right, rect.bottom);
        }
    } else {
        command = CRect(rect.left, rect.top, rect.right - 12, rect.bottom);
        drop = CRect(rect.right - 12, rect.top, rect.right, rect.bottom);
    }
    // The command part looks hot while the drop part is open. The drop part is drawn hot whenever
    // the control is hot, pressed or open and enabled, and sunken when open because popuped is
    // passed through.
    DrawStateRectangle(dc, command, s || u, p, e, c, FALSE, tkbtNormal, position);
    if ((s || p || u) && e) DrawStateRectangle(dc, drop, TRUE, FALSE, e, FALSE, u, tkbtNormal, position);
    // Only the 12-pixel side layout gets the drop-down glyph, centred 7 pixels from the right. The
    // glyph's enabled flag is false when e is 0 or 4.
    if (control->GetStyle() != tkbsIconAndCaptionBelow)
        DrawDropDownGlyph(dc, control, CPoint(rect.right - 7, rect.CenterPoint().y), s, u, e != 4 && e, FALSE);
}

// ---------------------------------------------------------------------------
// Grippers, separators and borders

namespace {

// The gripper of the classic looks: `bars` raised grip bars 4 pixels apart
// along a docked bar's side (`horizontal` and `vertical` the room they take),
// the base's title strip on a floating bar, a dialog bar's own gripper.
CSize DrawClassicGripper(CTKDefaultTheme* theme, CDC* dc, CTKCommandBar* bar, BOOL draw, int bars, CSize horizontal,
                         CSize vertical)
{
    // Dialog bars use their own gripper in every position.
    if (bar->IsDialogBar()) return theme->DrawDialogBarGripper(dc, bar, draw);
    CRect client;
    bar->GetClientRect(&client);
    // Without a DC the call only measures.
    draw = draw && dc;
    switch (bar->GetPosition()) {
    case tkbpTop:
    case tkbpBottom:
        // Each grip bar is 3 pixels wide, starting at x = 3 and repeated every 4 pixels. Two bars
        // span 3–6 and 7–10, inside the 10 pixels reserved for two bars.
        for (int i = 0; draw && i < bars; ++i)
            theme->Draw3dRect(dc, CRect(3 + 4 * i, 3, 6 + 4 * i, client.bottom - 3), COLOR_BTNHIGHLIGHT,
                              COLOR_BTNSHADOW);
        return horizontal;
    case tkbpLeft:
    case tkbpRight:
        for (int i = 0; draw && i < bars; ++i)
            theme->Draw3dRect(dc, CRect(3, 3 + 4 * i, client.right - 3, 6 + 4 * i), COLOR_BTNHIGHLIGHT,
                              COLOR_BTNSHADOW);
        return vertical;
    case tkbpFloating:
        // The qualified call goes straight to the base's gripper without virtual dispatch, so it
        // never re-enters this theme's DrawCommandBarGripper override.
        return theme->CTKPaintManager::DrawCommandBarGripper(dc, bar, draw);
    default:
        // Other positions reserve no gripper space.
        return CSize(0, 0);
    }
}

}  // namespace

CSize CTKDefaultTheme::DrawCommandBarGripper(CDC* dc, CTKCommandBar* bar, BOOL draw)
{
    // One grip bar, reserving 6 pixels across on horizontal bars and 8 pixels down on vertical
    // ones.
    return DrawClassicGripper(this, dc, bar, draw, 1, CSize(6, 0), CSize(0, 8));
}

CSize CTKVisualStudio6Theme::DrawCommandBarGripper(CDC* dc, CTKCommandBar* bar, BOOL draw)
{
    // Two grip bars, with 10 pixels reserved in either orientation.
    return DrawClassicGripper(this, dc, bar, draw, 2, CSize(10, 0), CSize(0, 10));
}

CSize CTKDefaultTheme::DrawDialogBarGripper(CDC* dc, CTKCommandBar*, BOOL draw)
{
    // The height tracks the text height plus 4 but never drops below 22: text of 18 gives 22, text
    // of 20 gives 24.
    const int g = m_nTextHeight >= 18 ? m_nTextHeight + 4 : 22;
    if (draw && dc) Draw3dRect(dc, CRect(3, 3, 6, g), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    return CSize(6, g);
}

CSize CTKDefaultTheme::DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw)
{
    const BOOL popup = bar && bar->GetType() == tkbtPopup;
    // Measuring, or a missing DC or control, returns the gap a separator takes: 8 pixels on
    // popups, 6 elsewhere.
    if (!draw || !control || !dc) return popup ? CSize(8, 8) : CSize(6, 6);
    const CRect r = control->GetRect();
    const CRect row = control->GetRowRect();
    // A control that starts a new row gets its separator line across the row break instead of
    // beside the control.
    const BOOL wrapped = control->m_bRowStart;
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
    // Each line is 2 pixels thick, so the shadow/highlight frame shows as an etched groove.
    // Drawing returns no size.
    Draw3dRect(dc, line, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    return CSize(0, 0);
}

void CTKDefaultTheme::AdjustExcludeRect(CRect& rect, CTKControl* control, BOOL vertical)
{
    // Combo boxes and parentless controls keep their rectangle. Popup items narrow by one pixel
    // each side; docked controls widen by one pixel along the bar.
    if (!control || !control->m_pParent || control->m_nType == tkctComboBox) return;
    if (control->m_pParent->GetType() == tkbtPopup) rect.DeflateRect(1, 0);
    else if (vertical) rect.InflateRect(0, 1);
    else rect.InflateRect(1, 0);
}

CRect CTKDefaultTheme::GetCommandBarBorders(CTKCommandBar* bar)
{
    // Popup bars keep a 3-pixel border on every side; other bars use the base borders.
    if (bar && bar->GetType() == tkbtPopup) return CRect(3, 3, 3, 3);
    return CTKPaintManager::GetCommandBarBorders(bar);
}

CSize CTKDefaultTheme::DrawSpecialControl(CDC* dc, int kind, CTKControl* control, CTKCommandBar* bar, BOOL draw,
                                          LPVOID parameter)
{
    // Close and customize buttons that are pressed or hot, or an open customize button, get their
    // rectangle repainted in face colour before the base draws the button.
    if (draw && dc && control && (kind == tkscCloseButton || kind == tkscCustomizeButton)) {
        if (control->GetPressed() || control->GetSelected() || (kind == tkscCustomizeButton && control->GetPopuped()))
            Rectangle(dc, control->GetRect(), COLOR_BTNFACE, COLOR_BTNFACE);
    }
    return CTKPaintManager::DrawSpecialControl(dc, kind, control, bar, draw, parameter);
}

CSize CTKDefaultTheme::DrawTearOffGripper(CDC* dc, CRect rect, BOOL selected, BOOL draw)
{
    // The strip leaves one pixel free at the bottom and takes the active caption colour when hot,
    // the inactive one otherwise.
    if (draw && dc)
        Rectangle(dc, CRect(rect.left, rect.top, rect.right, rect.bottom - 1),
                  selected ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION, -1);
    // The tear-off strip always reports 8 pixels of height, whether drawn or not.
    return CSize(0, 8);
}

void CTKDefaultTheme::DrawPopupResizeGripper(CDC* dc, CRect rect, int kind)
{
    // Each dot is a 2×2 square in colour index 38 over a window-coloured 2×2 square offset one
    // pixel down and right.
    auto dot = [&](int x, int y) {
        Rectangle(dc, CRect(x + 1, y + 1, x + 3, y + 3), COLOR_WINDOW, -1);
        Rectangle(dc, CRect(x, y, x + 2, y + 2), 38, -1);
    };
    // Kind 2 draws four dots in a row near the top, centred: x = cx-8, cx-4, cx, cx+4.
    if (kind == 2) {
        const int cx = rect.CenterPoint().x;
        for (int x = cx - 8; x <= cx + 4; x += 4) dot(x, rect.top + 3);
        return;
    }
    // Other kinds draw three dots, 4 pixels apart, in a triangle at the bottom-right corner.
    for (CPoint p : {CPoint(rect.right - 3, rect.bottom - 3), CPoint(rect.right - 7, rect.bottom - 3),
                     CPoint(rect.right - 3, rect.bottom - 7)})
        dot(p.x - 1, p.y - 1);
}

CSize CTKDefaultTheme::GetPopupBarImageSize(CTKCommandBar* bar)
{
    // Without a bar a 16×16 icon is assumed. Each side is the icon plus 4 or the text height,
    // whichever is larger.
    CSize icon = bar ? bar->GetIconSize() : CSize(16, 16);
    return CSize(std::max(static_cast<int>(icon.cx) + 4, m_nTextHeight),
                 std::max(static_cast<int>(icon.cy) + 4, m_nTextHeight));
}

// ---------------------------------------------------------------------------
// Icons

void CTKDefaultTheme::DrawImage(CDC* dc, CPoint pt, CSize size, CTKImageManagerIcon* icon, BOOL selected,
                                BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped, BOOL)
{
    // Nothing is drawn without an icon or a DC.
    if (!icon || !dc) return;
    auto disabledImage = [&]() {
        // The disabled image is generated from the two disabled-icon colours only on first need,
        // when auto-disabled icons are on and the icon has none yet.
        if (m_bAutoDisabledIcons && !icon->HasDisabledIcon())
            icon->CreateDisabledIcon(m_grcDisabledIcon.clrLight, m_grcDisabledIcon.clrDark);
        icon->Draw(dc, pt, icon->GetDisabledIcon(), size);
    };
    auto hotImage = [&]() {
        // With icon shadows, a hot icon's shadow goes one pixel down-right and the hot image one
        // pixel up-left, a two-pixel lift.
        if (m_bIconShadow) {
            icon->Draw(dc, CPoint(pt.x + 1, pt.y + 1), icon->GetShadowIcon(), size);
            icon->Draw(dc, CPoint(pt.x - 1, pt.y - 1), icon->GetHotIcon(), size);
        } else {
            icon->Draw(dc, pt, icon->GetHotIcon(), size);
        }
    };
    // Branch order matters: disabled first, then checked value 2, open, checked, hot, idle, and
    // last the pressed values of a control that is not hot.
    const CPoint down(pt.x + 1, pt.y + 1);
    if (!enabled) {
        if (m_bUseDisabledIcons || icon->IsAlpha()) {
            disabledImage();
        } else {
            // Embossed disabled look: the plain icon is stamped in highlight one pixel down-right,
            // then in shadow at the point itself.
            icon->DrawMonochrome(dc, down, icon->GetIcon(), size, GetColor(COLOR_BTNHIGHLIGHT));
            icon->DrawMonochrome(dc, pt, icon->GetIcon(), size, GetColor(COLOR_BTNSHADOW));
        }
    } else if (checked == 2 && !pressed) {
        if (icon->IsAlpha()) disabledImage();
        else icon->DrawMonochrome(dc, pt, icon->GetCheckedIcon(), size, GetColor(COLOR_BTNSHADOW));
    } else if (popuped) {
        icon->Draw(dc, pt, checked ? icon->GetCheckedIcon() : icon->GetIcon(), size);
    } else if (checked) {
        icon->Draw(dc, pt, icon->GetCheckedIcon(), size);
    } else if (selected) {
        if (pressed) icon->Draw(dc, down, icon->GetPressedIcon(), size);
        else hotImage();
    } else if (!pressed) {
        // An idle icon is drawn faded only when m_bFadedIcons is set, which the constructor
        // clears.
        icon->Draw(dc, pt, m_bFadedIcons ? icon->GetFadedIcon() : icon->GetIcon(), size);
    } else if (pressed == 1) {
        hotImage();
    } else {
        icon->Draw(dc, down, icon->GetPressedIcon(), size);
    }
}

// ---------------------------------------------------------------------------
// Edit and combo boxes

void CTKDefaultTheme::DrawControlEditFrame(CDC* dc, CRect rect, BOOL enabled, int selected)
{
    // Enabled fields get a sunken outer frame only when selected is nonzero, and always a
    // face-coloured frame one pixel in. Disabled fields get only the inner frame, in shadow or
    // highlight depending on IsKeyboardState.
    if (enabled) {
        if (selected) Draw3dRect(dc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        rect.DeflateRect(1, 1);
        Draw3dRect(dc, rect, COLOR_BTNFACE, COLOR_BTNFACE);
    } else {
        rect.DeflateRect(1, 1);
        const int index = IsKeyboardState(selected) ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
        Draw3dRect(dc, rect, index, index);
    }
}

void CTKDefaultTheme::DrawComboBoxDropButton(CDC* dc, CRect rect, BOOL enabled, BOOL selected, BOOL dropped)
{
    // The button is inset 1 on the left and 2 on the top, right and bottom: (0,0,20,20) becomes
    // (1,2,18,18).
    rect = CRect(rect.left + 1, rect.top + 2, rect.right - 2, rect.bottom - 2);
    CRect arrow = rect;
    if (enabled) {
        Rectangle(dc, rect, COLOR_BTNFACE, -1);
        // The pixel column just left of the button is repainted in face colour while the button is
        // open or hot.
        const CRect column(rect.left - 1, rect.top, rect.left, rect.bottom);
        if (dropped) {
            Rectangle(dc, column, COLOR_BTNFACE, -1);
            Draw3dRect(dc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
            // An open button is sunken and its arrow shifts one pixel down-right. A disabled
            // button gets no face, only the arrow.
            arrow.OffsetRect(1, 1);
        } else if (selected) {
            Rectangle(dc, column, COLOR_BTNFACE, -1);
            Draw3dRect(dc, rect, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        } else {
            Draw3dRect(dc, rect, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT);
        }
    }
    DrawComboExpandMark(dc, arrow, GetColor(COLOR_BTNTEXT));
}

void CTKDefaultTheme::DrawEditSpinButtons(CDC* dc, CTKControl* edit, CRect spin)
{
    const BOOL enabled = edit->GetEnabled();
    const int pressed = edit->GetPressed();
    // The spin rectangle splits at its vertical centre, inset one pixel on the left, right and
    // top.
    CRect upper(spin.left + 1, spin.top + 1, spin.right - 1, spin.CenterPoint().y);
    CRect lower(spin.left + 1, upper.bottom, spin.right - 1, spin.bottom);
    if (enabled && edit->GetSelected()) {
        Rectangle(dc, spin, COLOR_BTNFACE, -1);
        // A sunken half marks the pressed button; window/shadow frames give the raised look.
        if (pressed == 4) Draw3dRect(dc, upper, COLOR_BTNSHADOW, COLOR_WINDOW);
        else Draw3dRect(dc, upper, COLOR_WINDOW, COLOR_BTNSHADOW);
        if (pressed == 5) Draw3dRect(dc, lower, COLOR_BTNSHADOW, COLOR_WINDOW);
        else Draw3dRect(dc, lower, COLOR_WINDOW, COLOR_BTNSHADOW);
    } else if (enabled) {
        // Enabled but not hot: one face-coloured panel one pixel inside the spin rectangle, with
        // no separate halves.
        CRect inner = spin;
        inner.DeflateRect(1, 1);
        Rectangle(dc, inner, COLOR_BTNFACE, COLOR_WINDOW);
    }
    const COLORREF color = GetColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    CPoint c = upper.CenterPoint();
    // The up arrow has its apex one pixel above the half's centre and a 4-pixel base one pixel
    // below; the down arrow mirrors it.
    DrawFilledTriangle(dc, CPoint(c.x, c.y - 1), CPoint(c.x - 2, c.y + 1), CPoint(c.x + 2, c.y + 1), color);
    c = lower.CenterPoint();
    DrawFilledTriangle(dc, CPoint(c.x, c.y + 1), CPoint(c.x - 2, c.y - 1), CPoint(c.x + 2, c.y - 1), color);
}

CSize CTKDefaultTheme::DrawControlEdit(CDC* dc, CTKControl* control, BOOL draw)
{
    int labelColumn = 0;
    // Measuring also yields the label column width, so the field is placed to the right of the
    // label.
    CSize size = MeasureEditControl(dc, control, FALSE, &labelColumn);
    if (!draw) return size;
    // The base draws first; the field background, frame and inner parts are painted over it.
    CTKPaintManager::DrawControlEdit(dc, control, TRUE);
    const CRect rect = control->GetRect();
    const CRect field(rect.left + labelColumn, rect.top, rect.right, rect.bottom);
    const BOOL enabled = control->GetEnabled();
    // Enabled fields get a window-coloured interior one pixel inside the frame.
    if (enabled) Rectangle(dc, CRect(field.left + 1, field.top + 1, field.right - 1, field.bottom - 1), COLOR_WINDOW, -1);
    DrawControlEditFrame(dc, field, enabled, control->GetSelected());
    DrawEditFieldParts(dc, control);
    return size;
}

void CTKDefaultTheme::DrawEditFieldParts(CDC* dc, CTKControl* control)
{
    auto* edit = DYNAMIC_DOWNCAST(CTKControlEdit, control);
    // Controls that are not CTKControlEdit have no field parts.
    if (!edit) return;
    const CRect rect = edit->GetRect();
    // The edit icon goes 4 pixels past the label.
    edit->DrawEditIcon(dc, rect.left + edit->m_nLabelWidth + 4, rect.top, rect.bottom);
    if (edit->m_bShowSpinButtons) DrawEditSpinButtons(dc, control, edit->GetSpinButtonsRect());
    const CRect buddy = edit->GetBuddyButtonRect();
    // An empty buddy rectangle means there is no buddy button.
    if (buddy.IsRectEmpty()) return;
    // Hot and pressed apply to the buddy only when the edit's state equals StateBuddy.
    const BOOL hot = edit->GetSelected() == CTKControlEdit::StateBuddy;
    const BOOL pressed = edit->GetPressed() == CTKControlEdit::StateBuddy;
    const BOOL enabled = edit->GetEnabled();
    DrawStateRectangle(dc, buddy, hot, pressed, enabled, FALSE, FALSE, tkbtNormal, tkbpTop);
    // The buddy icon is fetched at 16 pixels by m_nBuddyButtonId; without one only the button
    // frame shows.
    CTKImageManagerIcon* icon = edit->GetImageManager()->GetImage(static_cast<UINT>(edit->m_nBuddyButtonId), 16);
    if (!icon) return;
    const CSize size = GetStretchIconSize(icon, 16, 16);
    DrawImage(dc, CPoint(buddy.left + (buddy.Width() - size.cx) / 2, buddy.top + (buddy.Height() - size.cy) / 2),
              size, icon, hot, pressed, enabled, FALSE, FALSE, FALSE);
}

CSize CTKDefaultTheme::DrawControlComboBox(CDC* dc, CTKControl* control, BOOL draw)
{
    int labelColumn = 0, dropWidth = 0;
    // Measuring yields both the label column and the drop-button width.
    CSize size = MeasureEditControl(dc, control, TRUE, &labelColumn, &dropWidth);
    if (!draw) return size;
    // The combo text is drawn in the icon font.
    CTKFontDC font(dc, &m_fontIcon);
    CTKPaintManager::DrawControlComboBox(dc, control, TRUE);
    const CRect rect = control->GetRect();
    const CRect field(rect.left + labelColumn, rect.top, rect.right, rect.bottom);
    const BOOL enabled = control->GetEnabled();
    if (enabled) Rectangle(dc, CRect(field.left + 1, field.top + 1, field.right - 1, field.bottom - 1), COLOR_WINDOW, -1);
    DrawComboBoxText(dc, control, field, dropWidth);
    DrawComboBoxDropButton(dc, CRect(rect.right - dropWidth, rect.top, rect.right, rect.bottom), enabled,
                           control->GetSelected(), control->GetPopuped());
    // The frame goes last, over the text and the drop button.
    DrawControlEditFrame(dc, field, enabled, control->GetSelected());
    return size;
}

// ---------------------------------------------------------------------------
// Customisation list items

CSize CTKDefaultTheme::DrawControlListItem(CDC* dc, CTKControl* control, CRect rect, BOOL selected, BOOL draw,
                                           CTKCommandBarManager* manager)
{
    // The icon size comes from the manager's options when their width is positive, else 16×16.
    CSize icons(16, 16);
    if (manager && manager->m_options.szIcons.cx > 0) icons = manager->m_options.szIcons;
    const CSize cell(std::max(m_nTextHeight, static_cast<int>(icons.cx) + 4),
                     std::max(m_nTextHeight, static_cast<int>(icons.cy) + 4));
    // The cell size is returned whether or not anything is drawn; a missing control leaves just
    // the face fill.
    if (!draw || !dc) return cell;
    Rectangle(dc, rect, COLOR_BTNFACE, -1);
    if (!control) return cell;

    const int type = control->m_nType;
    const int style = control->GetStyle();
    CRect text = rect;
    // Icons appear only for icon styles, or for automatic style on non-popup types. When one is
    // drawn, the text highlight starts right of the icon cell.
    if (style == tkbsIcon || style == tkbsIconAndCaption || (style == tkbsAutomatic && type != tkctPopup)) {
        if (CTKImageManagerIcon* icon = control->GetImage(static_cast<int>(icons.cx))) {
            const CRect iconCell(rect.left, rect.top, rect.left + cell.cx, rect.bottom);
            const CSize size = GetStretchIconSize(icon, icons.cx, icons.cy);
            DrawStateRectangle(dc, iconCell, selected, FALSE, TRUE, FALSE, FALSE, tkbtNormal, tkbpPopup);
            DrawImage(dc,
                      CPoint(iconCell.left + (iconCell.Width() - size.cx) / 2,
                             iconCell.top + (iconCell.Height() - size.cy) / 2),
                      size, icon, selected, FALSE, TRUE, FALSE, FALSE, FALSE);
            text.left = iconCell.right + 1;
        }
    }
    if (selected) Rectangle(dc, text, COLOR_HIGHLIGHT, -1);
    const UINT textIndex = selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT;
    const COLORREF textColor = GetColor(textIndex);
    CString caption = control->GetCaption();
    StripMnemonics(caption);
    if (manager && manager->IsLayoutRTL()) AdjustControlCaption(caption);
    CTKFontDC font(dc, &m_fontRegular);
    font.SetColor(textColor);
    dc->SetBkMode(TRANSPARENT);
    // The caption always starts 4 pixels past the icon cell, whether or not an icon was drawn.
    CRect captionRect(rect.left + cell.cx + 4, rect.top, rect.right, rect.bottom);
    dc->DrawText(caption, captionRect, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);

    const int cy = rect.CenterPoint().y;
    if (type == tkctPopup || type == tkctButtonPopup || type == tkctSplitButtonPopup) {
        // Submenu types get a right-pointing arrow, apex 7 pixels from the right and 10 pixels
        // tall. Split buttons also get a divider 20 pixels from the right.
        DrawFilledTriangle(dc, CPoint(rect.right - 7, cy), CPoint(rect.right - 12, cy - 5),
                           CPoint(rect.right - 12, cy + 5), textColor);
        if (type == tkctSplitButtonPopup) VerticalLine(dc, rect.right - 20, rect.top + 1, rect.bottom - 1, textIndex);
    }
    // Edit and combo items show a field: the caption is measured with DT_CALCRECT, and the field
    // starts 9 pixels after the caption's end.
    if (type == tkctComboBox || type == tkctEdit) {
        CRect measured(0, 0, 0, 0);
        dc->DrawText(caption, measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        CRect field(captionRect.left + measured.Width() + 9, rect.top, rect.right, rect.bottom);
        Rectangle(dc, field, selected ? COLOR_HIGHLIGHT : COLOR_BTNFACE, COLOR_WINDOW);
        if (type == tkctComboBox) {
            // The combo button is the text height plus 2 wide at the field's right edge, less one
            // pixel on each side.
            CRect button(field.right - m_nTextHeight - 2, field.top, field.right, field.bottom);
            button.DeflateRect(1, 1);
            if (selected) Rectangle(dc, button, COLOR_BTNFACE, COLOR_WINDOW);
            else {
                Rectangle(dc, button, COLOR_BTNFACE, -1);
                Draw3dRect(dc, button, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
            }
            DrawComboExpandMark(dc, button, GetColor(COLOR_BTNTEXT));
        }
    }
    return cell;
}
