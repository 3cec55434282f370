/*
 * Paints the flat command bars by turning each control state into colour-table indices and handing
 * them to Rectangle, line and triangle helpers. DrawStateRectangle and GetStateTextColor share one
 * branch order, so a control's fill, frame and text colour agree. Most Draw methods take a draw
 * flag and return the space their part needs; with draw FALSE or a null dc they only measure.
 * DrawControlPopupParent builds a popup item from the other operations: the background from
 * DrawStateRectangle or FillPopupLabel, then the check box, icon, check or radio mark and submenu
 * arrow, and last the base class pass. FillCommandBar paints the popup joint in the same fill that
 * DrawStateRectangle gives an open popup control.
 */
#include "toolkit/themes/OfficeTheme.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/ShadowManager.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/ImageManagerIcon.h"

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
    // m_pShadowManager is dereferenced without a check, so it must already be set when this
    // constructor body runs.
    m_pShadowManager->SetShadowOptions(CTKShadowManager::ForceShadows | CTKShadowManager::ClipByExclude);
}

// The branches pick a fill and a frame index, then one Rectangle call paints both; a state that
// needs no mark returns before painting. Order matters: disabled is tested before popuped, and
// popuped before checked. Example: enabled, selected and checked gives fill 33 and frame 50;
// enabled and checked alone gives fill 36 and frame 37, or fill 51 when checked is 2.
void CTKOfficeTheme::DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled,
                                        BOOL checked, BOOL popuped, int, int barPosition)
{
    int fill = -1, frame = -1;
    if (!enabled) {
        // A disabled control reached from the keyboard still gets a highlight: fill 41 inside a
        // popup bar, 33 when checked, otherwise 31, each with frame 32.
        if (IsKeyboardState(selected)) {
            fill = barPosition == tkbpPopup ? 41 : checked ? 33 : 31;
            frame = 32;
        } else if (checked) {
            // A disabled checked item inside a popup passes a fill of -1 and keeps only its frame
            // 58.
            fill = barPosition == tkbpPopup ? -1 : 36;
            frame = 58;
        } else {
            return;
        }
    } else if (popuped) {
        // Fill 30 with frame 43 matches the joint and the frame that FillCommandBar paints for the
        // opened popup, so the control and its popup read as one shape.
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

// Follows the same order of tests as DrawStateRectangle, so the text stays readable on the fill
// chosen there. Popup bars are decided first, from enabled and selected alone. Example: in a popup
// bar a disabled item gets entry 35, a selected one 45 and an idle one 44.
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

// Two nested one-pixel frames form a two-pixel border. The four pixels set two pixels in from each
// corner round off the inner corners. Example: a 100 by 40 client at the origin gets those pixels
// at (2,2), (97,2), (2,37) and (97,37).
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
        // A floating popup takes the popup face 41, a flat bar the system button face, and any
        // other bar entry 30.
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
        // Both windows must exist because the next steps convert between screen and client
        // coordinates. The joint is skipped when the opener sits in a popup bar, so submenus keep
        // their full frame.
        if (ownerBar && ownerBar->m_hWnd && bar->m_hWnd && ownerBar->GetType() != tkbtPopup) {
            CRect control = owner->GetRect();
            ownerBar->ClientToScreen(&control);
            CRect window;
            bar->GetWindowRect(&window);
            CRect joint;
            // The joint is where the popup window overlaps the opener control in screen
            // coordinates. It is shrunk by one pixel on each side whose length exceeds one, so the
            // frame 43 keeps its corners. Example: an 80 by 1 overlap becomes 78 by 1.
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
            // A docked bar that is not flat gets fill 30 in a button-face frame. The four pixels
            // one in from each corner are then set to button face, which rounds the corners. The
            // client rectangle from GetClientRect starts at 0,0, so these points need no offset.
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
    // Clearing draw when dc is null lets callers measure the gripper without a device context.
    draw = draw && dc;
    const int position = bar->GetPosition();
    // In a popup the gripper is the icon column, painted from one pixel left of the left border.
    // It reserves no layout space.
    if (position == tkbpPopup) {
        if (draw) {
            const CRect borders = bar->GetBorders();
            FillIntersectRect(dc, borders.left - 1, borders.top, GetPopupBarGripperWidth(bar),
                              client.Height() - borders.top - borders.bottom, FALSE);
        }
        return CSize(0, 0);
    }
    if (position == tkbpTop || position == tkbpBottom) {
        // Short lines from x 3 to x 6 on every second row, from y 5 to five pixels above the
        // bottom. The bar reserves 6 pixels of width for them.
        for (int y = 5; draw && y < client.bottom - 5; y += 2) HorizontalLine(dc, 3, y, 6, 38);
        return CSize(6, 0);
    }
    if (position == tkbpLeft || position == tkbpRight) {
        // The same pattern turned sideways, on every second column, reserving 8 pixels of height.
        for (int x = 5; draw && x < client.right - 5; x += 2) VerticalLine(dc, x, 3, 6, 38);
        return CSize(0, 8);
    }
    if (position == tkbpFloating) {
        // The base class draws the floating title and returns its size. A popup-type bar with
        // gripper style then gets its icon column, starting one pixel below the title and top
        // border.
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
    // The gripper height follows the text height with a 22-pixel minimum. Example: a text height
    // of 20 gives 24; a text height of 16 gives 22, which draws lines at y 6, 8, up to 18.
    const int g = m_nTextHeight >= 18 ? m_nTextHeight + 4 : 22;
    for (int y = 6; draw && dc && y < g - 2; y += 2) HorizontalLine(dc, 3, y, 6, 38);
    return CSize(6, g);
}

CSize CTKOfficeTheme::DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw)
{
    const BOOL popup = bar && bar->GetType() == tkbtPopup;
    // Measuring asks for 3 by 3 in popup bars and 6 by 6 elsewhere. A drawn separator reports no
    // size because its space was reserved by measuring.
    if (!draw || !control || !dc) return popup ? CSize(3, 3) : CSize(6, 6);
    const CRect r = control->GetRect();
    const CRect row = control->GetRowRect();
    // A control that starts a wrapped row gets a separator along the row break instead of one
    // between neighbouring controls.
    const BOOL wrapped = control->m_bRowStart;
    if (popup) {
        // In a popup the horizontal rule starts past the gripper column and the text gap. Example:
        // a gripper width of 24, a gap of 8 and r.left of 2 start it at x 33.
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
    // A control without a parent bar keeps its rectangle unchanged.
    CTKCommandBar* bar = control ? control->m_pParent : nullptr;
    if (!bar) return;
    if (bar->GetType() == tkbtPopup) {
        // Controls in popup-type bars widen by one pixel each side; combo boxes in other bars are
        // not adjusted at all.
        rect.InflateRect(1, 0);
        return;
    }
    if (control->m_nType == tkctComboBox) return;
    // Other controls shrink by one pixel across the bar's axis. A bar that is not popup-type but
    // sits in a popup position with large buttons shrinks vertically, as a horizontal bar would.
    if ((bar->GetFlags() & tkbfLargeButtons) && bar->GetPosition() == tkbpPopup) rect.DeflateRect(0, 1);
    else if (vertical) rect.DeflateRect(1, 0);
    else rect.DeflateRect(0, 1);
}

void CTKOfficeTheme::DrawStatusBarPaneBorder(CDC* dc, CRect rect, const TKSTATUSBARPANE*, BOOL)
{
    // Only a frame in the button-shadow colour, whatever the pane or gripper flag.
    Rectangle(dc, rect, -1, COLOR_BTNSHADOW);
}

void CTKOfficeTheme::DrawStatusBarPaneSeparator(CDC* dc, CRect rect, const TKSTATUSBARPANE*)
{
    // The separator sits two pixels left of the pane, in the gap before it.
    VerticalLine(dc, rect.left - 2, rect.top, rect.bottom, 39);
}

CSize CTKOfficeTheme::DrawTearOffGripper(CDC* dc, CRect rect, BOOL selected, BOOL draw)
{
    if (draw && dc) {
        // The strip is built from the rectangle's width and height at the origin, not from its
        // top-left corner.
        CRect strip(1, 1, rect.right + 1, rect.Height() + 1);
        Rectangle(dc, strip, 41, -1);
        strip.DeflateRect(1, 1);
        int n = rect.Width() / 2;
        // n is half the length of each grip line: 16 for widths of 54 or more, otherwise half the
        // width minus 10. Example: width 40 gives lines from c-10 to c+10; a width of 20 or less
        // gives n of 0 or below, and no lines are drawn.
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
    // The gripper always reserves 9 pixels of height, whether drawn or not.
    return CSize(0, 9);
}

void CTKOfficeTheme::FillIntersectRect(CDC* dc, int x, int y, int width, int height, BOOL iconColumn)
{
    // Entry 42 colours the icon column of expanded hidden items; entry 30 is the ordinary gripper
    // column.
    Rectangle(dc, CRect(x, y, x + width, y + height), iconColumn ? 42 : 30, -1);
}

void CTKOfficeTheme::DrawPopupResizeGripper(CDC* dc, CRect rect, int kind)
{
    // The gripper background is painted first, so the base class glyph sits on the popup's gripper
    // colour.
    Rectangle(dc, rect, 30, -1);
    CTKDefaultTheme::DrawPopupResizeGripper(dc, rect, kind);
}

// ---------------------------------------------------------------------------
// Popup items

void CTKOfficeTheme::FillPopupLabel(CDC* dc, CRect rect)
{
    Rectangle(dc, rect, 56, -1);
}

void CTKOfficeTheme::DrawSplitButtonPopupPart(CDC* dc, CTKControl* control)
{
    const CRect rect = control->GetRect();
    // The drop part is the strip m_nPopupSplitDropWidth wide at the right edge.
    const int x = rect.right - m_nPopupSplitDropWidth;
    const int selected = control->GetSelected();
    const BOOL enabled = control->GetEnabled();
    // While the submenu of a hot, enabled split item is open, its drop part is painted pressed,
    // with fill 33 and frame 32, and no divider.
    if (control->GetPopuped() && selected && enabled) {
        Rectangle(dc, CRect(x, rect.top, rect.right, rect.bottom), 33, 32);
        return;
    }
    // Otherwise the divider takes the hot frame colour 32, the colour 16 when merely enabled, or
    // the control's own disabled text colour.
    const COLORREF line = selected ? GetColor(32) : enabled ? GetColor(16) : GetControlTextColor(control);
    VerticalLine(dc, x, rect.top + 1, rect.bottom - 1, line);
}

void CTKOfficeTheme::DrawPopupBarArrow(CDC* dc, CTKControl* control)
{
    const CRect rect = control->GetRect();
    const BOOL openSplit = control->m_nType == tkctSplitButtonPopup && control->GetPopuped() &&
                           control->GetSelected() && control->GetEnabled();
    // Colour 47 is the text colour GetStateTextColor gives pressed controls, matching the pressed
    // fill of the open drop part.
    const COLORREF color = openSplit ? GetColor(47) : GetControlTextColor(control);
    const int x = rect.right - 11, cy = rect.CenterPoint().y;
    DrawFilledTriangle(dc, CPoint(x, cy - 3), CPoint(x + 3, cy), CPoint(x, cy + 3), color);
}

CSize CTKOfficeTheme::DrawControlPopupParent(CDC* dc, CTKControl* control, BOOL draw)
{
    // Measuring is left entirely to the base class.
    if (!draw) return CTKPaintManager::DrawControlPopupParent(dc, control, FALSE);

    CTKCommandBar* bar = control->m_pParent;
    const CRect rect = control->GetRect();
    const int type = control->m_nType;
    const int selected = control->GetSelected();
    int enabled = control->GetEnabled();
    // A split popup whose enabled value is 5 is painted as disabled throughout this method.
    if (type == tkctSplitButtonPopup && enabled == 5) enabled = FALSE;
    const int checked = control->GetChecked();
    const BOOL gripperStyle = bar && bar->HasGripperStyle();
    const BOOL doubleColumn = bar && bar->IsPopupBar() && static_cast<CTKPopupBar*>(bar)->m_bDoubleGripper;
    const CSize iconSize = control->GetIconSize();
    int g = GetPopupBarGripperWidth(bar);
    CTKImageManagerIcon* icon =
        control->GetStyle() != tkbsCaption ? control->GetImage(static_cast<int>(iconSize.cx)) : nullptr;

    // A hidden item shown by expanding has its own icon column.
    if (control->m_bExpandHidden && rect.left < g) FillIntersectRect(dc, rect.left - 1, rect.top, g, rect.Height(), TRUE);

    if (type == tkctLabel) {
        // A label without an icon gets no indent unless labels share the icon column.
        if (!m_bPopupLabelIconColumn && !icon) g = 0;
        const int indent = gripperStyle && m_bPopupLabelIconColumn && g >= rect.left ? g : 0;
        FillPopupLabel(dc, CRect(rect.left + indent, rect.top, rect.right, rect.bottom));
    } else {
        DrawStateRectangle(dc, rect, selected, FALSE, enabled, FALSE, FALSE, tkbtPopup, tkbpPopup);
        if (type == tkctSplitButtonPopup) DrawSplitButtonPopupPart(dc, control);
    }

    // The icon cell is at least four pixels wider than the icon or the text height. Example: a
    // 16-pixel icon with a text height of 13 gives a width of 20.
    const int cellWidth = std::max(static_cast<int>(iconSize.cx) + 4, m_nTextHeight + 4);
    CRect cell(rect.left, rect.top, rect.left + cellWidth, rect.bottom);
    // Without gripper style there is no column to align to, so the cell moves half the text gap
    // right.
    if (!gripperStyle) cell.OffsetRect(m_nPopupTextGap / 2, 0);
    // With a double gripper the icon sits in the second column, one cell width further right.
    if (doubleColumn) cell.OffsetRect(cellWidth, 0);
    const CPoint centre = cell.CenterPoint();
    const CSize boxSize(iconSize.cx + 4, iconSize.cy + 4);
    // The check box is four pixels larger than the icon and centred on the same point.
    const CRect box(CPoint(centre.x - boxSize.cx / 2, centre.y - boxSize.cy / 2), boxSize);

    if (checked) DrawStateRectangle(dc, box, selected, FALSE, enabled, checked, FALSE, tkbtPopup, tkbpPopup);
    if (icon) {
        const CSize size = GetStretchIconSize(icon, iconSize.cx, iconSize.cy);
        DrawImage(dc, CPoint(centre.x - size.cx / 2, centre.y - size.cy / 2), size, icon, selected, FALSE, enabled,
                  checked, FALSE, FALSE);
    }
    // The drawn mark appears only when no icon shows the check, or when the double column keeps
    // the icon apart from the box.
    if (checked && (!icon || doubleColumn)) {
        // A mark that stays readable on a dark checked fill.
        COLORREF mark = GetColor(40);
        // When the distance between checked fill 36 and black is 50 or less the mark is white,
        // otherwise black. Disabled items keep entry 40.
        if (enabled) mark = CTKColorManager::Distance(GetColor(36), RGB(0, 0, 0)) <= 50 ? RGB(255, 255, 255) : RGB(0, 0, 0);
        if (type == tkctRadioButton) DrawPopupRadioMark(dc, box, enabled, mark);
        else DrawPopupCheckMark(dc, box, enabled, mark);
    }
    if (type == tkctPopup || type == tkctButtonPopup || type == tkctSplitButtonPopup) DrawPopupBarArrow(dc, control);
    // The base class pass runs last, so whatever it draws lies over the background and marks
    // painted above.
    return CTKPaintManager::DrawControlPopupParent(dc, control, TRUE);
}

void CTKOfficeTheme::DrawSplitButtonFrame(CDC* dc, CTKControl* control, CRect rect)
{
    CTKCommandBar* bar = control->m_pParent;
    const int position = bar ? bar->GetPosition() : tkbpTop;
    const int s = control->GetSelected(), p = control->GetPressed(), e = control->GetEnabled();
    const BOOL u = control->GetPopuped(), c = control->GetChecked();
    // The drop part is highlighted separately only while the button is hot or pressed, enabled and
    // not open.
    const BOOL active = (s || p) && !u && e;
    if (control->GetStyle() != tkbsIconAndCaptionBelow) {
        // An open button is painted as one piece; otherwise the command part stops
        // m_nSplitDropWidth pixels from the right edge.
        const CRect command = u ? rect : CRect(rect.left, rect.top, rect.right - m_nSplitDropWidth, rect.bottom);
        DrawStateRectangle(dc, command, s, p, e, c, u, tkbtNormal, position);
        // The drop part starts one pixel left of its width, so its frame overlaps the command
        // part's right edge.
        if (active)
            DrawStateRectangle(dc, CRect(rect.right - m_nSplitDropWidth - 1, rect.top, rect.right, rect.bottom), TRUE,
                               FALSE, TRUE, FALSE, FALSE, tkbtNormal, position);
        // An enabled value of 4 draws the arrow as disabled.
        DrawDropDownGlyph(dc, control, CPoint(rect.right - 7, rect.CenterPoint().y), s, u, e && e != 4, FALSE);
        return;
    }
    // q marks a hot, pressed, closed, enabled button. It is first painted hot but unpressed as a
    // whole, and the pressed look is then limited to the command part.
    const BOOL q = s && p && e && !u;
    DrawStateRectangle(dc, rect, s, q ? 0 : p, e, c, u, tkbtNormal, position);
    if (!active) return;
    const int d = GetSplitDropDownHeight();
    const BOOL vertical = GetControlTextOrientation(control) == 1;
    CRect command = rect;
    if (vertical) {
        VerticalLine(dc, rect.left + d, rect.top, rect.bottom, GetColor(32));
        command.left = rect.left + d;
    } else {
        // The divider sits d+1 pixels above the bottom. Example: bottom 60 and d 12 put it at y
        // 47, which also becomes the command part's bottom.
        HorizontalLine(dc, rect.left, rect.bottom - d - 1, rect.right, GetColor(32));
        command.bottom = rect.bottom - d - 1;
    }
    if (q) DrawStateRectangle(dc, command, s, p, e, c, u, tkbtNormal, position);
}

// ---------------------------------------------------------------------------
// Edit and combo boxes

CSize CTKOfficeTheme::DrawControlEdit(CDC* dc, CTKControl* control, BOOL draw)
{
    int labelColumn = 0;
    const CSize size = MeasureEditControl(dc, control, FALSE, &labelColumn);
    if (!draw) return size;
    CTKPaintManager::DrawControlEdit(dc, control, TRUE);
    const CRect rect = control->GetRect();
    const CRect field(rect.left + labelColumn, rect.top, rect.right, rect.bottom);
    CTKCommandBar* bar = control->m_pParent;
    const int selected = control->GetSelected();
    if (control->GetEnabled()) {
        // The field is filled one pixel inside its edge. A hot field gets frame 32, a field in a
        // popup frame 53, and a toolbar field stays unframed.
        Rectangle(dc, CRect(field.left + 1, field.top + 1, field.right - 1, field.bottom - 1), COLOR_WINDOW, -1);
        if (selected) Rectangle(dc, field, -1, 32);
        else if (bar && bar->GetType() == tkbtPopup) Rectangle(dc, field, -1, 53);
    } else {
        // A disabled field keeps button face, with the hot frame only when it has keyboard focus.
        Rectangle(dc, CRect(field.left + 1, field.top, field.right, field.bottom), COLOR_BTNFACE,
                  IsKeyboardState(selected) ? 32 : 40);
    }
    DrawEditFieldParts(dc, control);
    return size;
}

CSize CTKOfficeTheme::DrawControlComboBox(CDC* dc, CTKControl* control, BOOL draw)
{
    int labelColumn = 0, dropWidth = 0;
    const CSize size = MeasureEditControl(dc, control, TRUE, &labelColumn, &dropWidth);
    if (!draw) return size;
    CTKFontDC font(dc, &m_fontIcon);
    CTKPaintManager::DrawControlComboBox(dc, control, TRUE);
    const CRect rect = control->GetRect();
    const CRect field(rect.left + labelColumn, rect.top, rect.right, rect.bottom);
    const CRect drop(rect.right - dropWidth, rect.top, rect.right, rect.bottom);
    CTKCommandBar* bar = control->m_pParent;
    const int selected = control->GetSelected();
    const BOOL enabled = control->GetEnabled();
    const BOOL dropped = control->GetPopuped();
    if (enabled) {
        // The white fill reaches one pixel into the drop area so no seam shows between field and
        // button.
        Rectangle(dc, CRect(field.left + 1, field.top + 1, drop.left + 1, field.bottom - 1), COLOR_WINDOW, -1);
        if (selected) {
            Rectangle(dc, field, COLOR_WINDOW, 32);
            // A hot combo draws its drop part as a hot button, pressed while the list is open.
            DrawStateRectangle(dc, drop, TRUE, dropped, TRUE, FALSE, FALSE, tkbtNormal,
                               bar ? bar->GetPosition() : tkbpTop);
        } else if (bar && bar->GetType() == tkbtPopup) {
            Rectangle(dc, field, -1, 53);
            Rectangle(dc, drop, 53, COLOR_WINDOW);
        } else {
            Rectangle(dc, drop, -1, COLOR_WINDOW);
        }
    } else {
        Rectangle(dc, CRect(field.left + 1, field.top, field.right, field.bottom), COLOR_BTNFACE,
                  IsKeyboardState(selected) ? 32 : 40);
    }
    DrawComboBoxText(dc, control, field, dropWidth);
    // The arrow colour follows the text colours of GetStateTextColor: 40 disabled, 47 open, 45
    // hot, 46 idle.
    const UINT mark = !enabled ? 40 : dropped ? 47 : selected ? 45 : 46;
    DrawComboExpandMark(dc, drop, mark);
    return size;
}

// ---------------------------------------------------------------------------
// Customisation list items

CSize CTKOfficeTheme::DrawControlListItem(CDC* dc, CTKControl* control, CRect rect, BOOL selected, BOOL draw,
                                          CTKCommandBarManager* manager)
{
    CSize icons(16, 16);
    // Icons default to 16 by 16 unless the manager gives a positive width.
    if (manager && manager->m_options.szIcons.cx > 0) icons = manager->m_options.szIcons;
    // Example: 16-pixel icons and a text height of 13 give a cell of 20 by 22.
    const CSize cell(std::max(static_cast<int>(icons.cx) + 4, m_nTextHeight + 4),
                     std::max(static_cast<int>(icons.cy) + 6, m_nTextHeight));
    if (!draw || !dc) return cell;
    Rectangle(dc, rect, 41, -1);
    FillIntersectRect(dc, rect.left, rect.top, cell.cx + 1, rect.Height(), FALSE);
    if (!control) return cell;
    if (selected) DrawStateRectangle(dc, rect, TRUE, FALSE, TRUE, FALSE, FALSE, tkbtPopup, tkbpPopup);

    const int type = control->m_nType;
    const int style = control->GetStyle();
    // Icons appear for the icon styles, and for automatic style except on plain popup items.
    if (style == tkbsIcon || style == tkbsIconAndCaption || (style == tkbsAutomatic && type != tkctPopup)) {
        if (CTKImageManagerIcon* icon = control->GetImage(static_cast<int>(icons.cx))) {
            const CSize size = GetStretchIconSize(icon, icons.cx, icons.cy);
            DrawImage(dc, CPoint(rect.left + (cell.cx - size.cx) / 2, rect.top + (rect.Height() - size.cy) / 2),
                      size, icon, selected, FALSE, TRUE, FALSE, FALSE, FALSE);
        }
    }
    const COLORREF textColor = GetStateTextColor(selected, FALSE, TRUE, FALSE, FALSE, tkbtPopup, tkbpPopup);
    CString caption = control->GetCaption();
    StripMnemonics(caption);
    if (manager && manager->IsLayoutRTL()) AdjustControlCaption(caption);
    CTKFontDC font(dc, &m_fontRegular);
    font.SetColor(textColor);
    dc->SetBkMode(TRANSPARENT);
    const CRect captionRect(rect.left + cell.cx + 8, rect.top, rect.right, rect.bottom);
    // Without DT_CALCRECT DrawText leaves the rectangle unchanged, so the const_cast does not
    // alter captionRect.
    dc->DrawText(caption, const_cast<CRect&>(captionRect), DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);

    const int cy = rect.CenterPoint().y;
    if (type == tkctPopup || type == tkctButtonPopup || type == tkctSplitButtonPopup) {
        DrawFilledTriangle(dc, CPoint(rect.right - 7, cy), CPoint(rect.right - 12, cy - 5),
                           CPoint(rect.right - 12, cy + 5), textColor);
        if (type == tkctSplitButtonPopup)
            VerticalLine(dc, rect.right - 20, rect.top + 1, rect.bottom - 1, GetColor(selected ? 32 : 16));
    }
    if (type == tkctComboBox || type == tkctEdit) {
        CRect measured(0, 0, 0, 0);
        // The caption's measured width places the mock field 13 pixels after the caption text.
        dc->DrawText(caption, measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        const CRect field(captionRect.left + measured.Width() + 13, rect.top, rect.right, rect.bottom);
        Rectangle(dc, field, COLOR_WINDOW, selected ? 32 : COLOR_BTNFACE);
        if (type == tkctComboBox) {
            // The mock drop button is m_nTextHeight+2 wide at the field's right edge.
            CRect button(field.right - m_nTextHeight - 2, field.top, field.right, field.bottom);
            button.DeflateRect(1, 1);
            DrawComboExpandMark(dc, button, COLOR_BTNTEXT);
        }
    }
    return cell;
}

// ---------------------------------------------------------------------------
// Images and check glyphs

void CTKOfficeTheme::DrawImage(CDC* dc, CPoint pt, CSize size, CTKImageManagerIcon* icon, BOOL selected,
                               BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped, BOOL toolBarImage)
{
    if (!icon || !dc) return;
    // Disabled icons and the third check state show a flat silhouette,
    // unless disabled pictures are asked for or the icon has alpha.
    const BOOL thirdState = enabled && checked == 2 && !pressed;
    // Icons with alpha skip the silhouette path and reach the base class.
    if (!icon->IsAlpha() && (thirdState || (!enabled && !m_bUseDisabledIcons))) {
        icon->DrawMonochrome(dc, pt, icon->GetIcon(), size, GetColor(40));
        return;
    }
    // The third check state is passed to the base class as not enabled.
    CTKDefaultTheme::DrawImage(dc, pt, size, icon, selected, pressed, enabled && !thirdState, checked, popuped,
                               toolBarImage);
}

CSize CTKOfficeTheme::DrawCheckBoxMark(CDC* dc, CRect rect, BOOL draw, BOOL selected, BOOL pressed, int checked,
                                       BOOL enabled)
{
    // With visual styles asked for and the application themed, the base class draws the themed
    // box.
    if (m_bCheckBoxVisualStyle && m_themeButton.IsAppThemed())
        return CTKPaintManager::DrawCheckBoxMark(dc, rect, draw, selected, pressed, checked, enabled);
    if (!draw || !dc) return CSize(13, 13);
    if (enabled)
        Rectangle(dc, rect, selected && pressed ? 33 : selected || pressed ? 31 : COLOR_WINDOW,
                  selected || pressed ? 32 : 52);
    else
        Rectangle(dc, rect, -1, 35);
    if (checked) {
        // Only an enabled, fully checked box uses button-text ink; the third state and disabled
        // boxes use entry 35.
        const COLORREF ink = GetColor(enabled && checked == 1 ? COLOR_BTNTEXT : 35);
        CTKPenDC pen(dc->GetSafeHdc(), ink);
        const int cx = rect.left + rect.Width() / 2, cy = rect.top + rect.Height() / 2;
        const int dir = IsDCRightToLeft(dc) ? -1 : 1;
        // Three stacked polylines give a three-pixel-thick tick. Example: with cx and cy of 6 and
        // dir 1, the first stroke runs (3,5), (5,7), (10,2). Right-to-left DCs mirror the tick
        // around cx.
        for (int t = cy + 1; t <= cy + 3; ++t) {
            const POINT stroke[3] = {{cx - 3 * dir, t - 2}, {cx - dir, t}, {cx + 4 * dir, t - 5}};
            ::Polyline(dc->GetSafeHdc(), stroke, 3);
        }
    }
    return CSize(13, 13);
}

CSize CTKOfficeTheme::DrawRadioButtonMark(CDC* dc, CRect rect, BOOL draw, BOOL selected, BOOL pressed, int checked,
                                          BOOL enabled)
{
    if (m_bCheckBoxVisualStyle && m_themeButton.IsAppThemed())
        return CTKPaintManager::DrawRadioButtonMark(dc, rect, draw, selected, pressed, checked, enabled);
    if (!draw || !dc) return CSize(13, 13);
    const UINT edge = !enabled ? 35 : selected || pressed ? 32 : 52;
    const UINT fill = !enabled ? 51 : selected && pressed ? 33 : selected || pressed ? 31 : COLOR_WINDOW;
    AlphaEllipse(dc, rect, GetColor(edge), GetColor(fill));
    if (checked) {
        const COLORREF dot = GetColor(enabled && checked == 1 ? COLOR_BTNTEXT : 35);
        // The dot is five pixels square, four in from the top-left, so it is centred in the
        // 13-pixel mark.
        AlphaEllipse(dc, CRect(rect.left + 4, rect.top + 4, rect.left + 9, rect.top + 9), dot, dot);
    }
    return CSize(13, 13);
}
