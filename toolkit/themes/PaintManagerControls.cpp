// The paint manager's own measuring and drawing of controls: the dispatch by
// control type, the popup item, the tool-bar control (icon, caption,
// drop-down arrow, split part, the large style, check boxes and radio
// buttons), captions with keyboard cues, the measuring of edit and combo
// boxes, and the small glyphs every theme shares.
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/ControlComboBox.h"
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/ImageManagerIcon.h"
#include "toolkit/themes/PaintManager.h"

#include <algorithm>

namespace {

// Takes LONG values such as CSize members and returns the larger one as int.
int Max(LONG a, LONG b)
{
    return static_cast<int>(std::max(a, b));
}

// Exchanges width and height, turning a horizontal measure into the one a vertical control needs.
CSize Swap(CSize size)
{
    return CSize(size.cy, size.cx);
}

// The size of one line of text in the DC's font (ampersands as given).
CSize MeasureLine(CDC* dc, const CString& text, UINT format = DT_NOPREFIX)
{
    // DT_CALCRECT grows the empty rectangle to fit the text without drawing it; the default
    // DT_NOPREFIX means an ampersand is measured as a character.
    CRect r(0, 0, 0, 0);
    dc->DrawText(text, r, DT_CALCRECT | DT_SINGLELINE | format);
    return r.Size();
}

// True for the three types that open a popup; a large button shows a drop-down arrow only for
// these.
BOOL OpensPopup(int type)
{
    return type == tkctPopup || type == tkctButtonPopup || type == tkctSplitButtonPopup;
}

}  // namespace

// A positive fixed width or height on the control overrides the measured one. For a vertical
// control the stored width runs along the bar, so the two are exchanged: m_nWidth 80 and m_nHeight
// 0 on a vertical control give size.cy = 80, with cx left as measured.
CSize CTKPaintManager::AdjustControlSize(const CTKControl* control, CSize size, BOOL vertical)
{
    int width = vertical ? control->m_nHeight : control->m_nWidth;
    int height = vertical ? control->m_nWidth : control->m_nHeight;
    if (width > 0) size.cx = width;
    if (height > 0) size.cy = height;
    return size;
}

// Edit and combo boxes go to their own routines whatever their parent, then popup items, then
// everything else as a tool-bar control. With draw FALSE each routine only measures and returns
// the size.
CSize CTKPaintManager::DrawControl(CDC* dc, CTKControl* control, BOOL draw)
{
    if (control->m_nType == tkctEdit) return DrawControlEdit(dc, control, draw);
    if (control->m_nType == tkctComboBox) return DrawControlComboBox(dc, control, draw);
    if (control->m_pParent && control->m_pParent->GetType() == tkbtPopup)
        return DrawControlPopupParent(dc, control, draw);
    return DrawControlToolBarParent(dc, control, draw);
}

BOOL CTKPaintManager::IsKeyboardCuesVisible(CTKControl* control) const
{
    // A non-negative override turns cues on (non-zero) or off (zero) for every control; otherwise
    // the parent bar decides, and a control without a parent shows them.
    if (m_nKeyboardCuesOverride >= 0) return m_nKeyboardCuesOverride != 0;
    return control->m_pParent ? control->m_pParent->IsKeyboardCuesVisible() : TRUE;
}

CSize CTKPaintManager::DrawControlText(CDC* dc, const CString& text, CRect rect, UINT format, BOOL draw,
                                       BOOL selected, BOOL enabled)
{
    // Measuring ignores rect and format and uses DT_CALCRECT without DT_NOPREFIX, so a mnemonic
    // ampersand adds no width.
    if (!draw) {
        CRect measured(0, 0, 0, 0);
        dc->DrawText(text, measured, DT_CALCRECT);
        return measured.Size();
    }
    // Disabled, unselected text is embossed: a highlight-coloured copy one pixel down and right
    // first, then the normal text over it.
    if (!enabled && !selected && m_bEmbossDisabledText) {
        COLORREF old = dc->SetTextColor(GetColor(COLOR_BTNHIGHLIGHT));
        CRect moved = rect;
        moved.OffsetRect(1, 1);
        dc->DrawText(text, moved, format | DT_SINGLELINE | DT_VCENTER);
        dc->SetTextColor(old);
    }
    dc->DrawText(text, rect, format | DT_SINGLELINE | DT_VCENTER);
    // In drawing mode the returned size is always zero.
    return CSize(0, 0);
}

// ---------------------------------------------------------------------------
// Popup items

CSize CTKPaintManager::DrawControlPopupParent(CDC* dc, CTKControl* control, BOOL draw)
{
    CTKCommandBar* bar = control->m_pParent;
    // g is the gripper width less one. A label with no image, or in caption style, gives up this
    // icon column unless m_bPopupLabelIconColumn keeps it.
    int g = GetPopupBarGripperWidth(bar) - 1;
    const CSize cell = GetPopupBarImageSize(bar);
    const int style = control->GetStyle();
    int height = cell.cy;
    if (control->m_nType == tkctLabel) {
        const BOOL noImage = style == tkbsCaption || !control->GetImage(static_cast<int>(control->GetIconSize().cx));
        if (noImage && !m_bPopupLabelIconColumn) g = 0;
        // Caption-style labels are one text line high instead of one image cell.
        if (style == tkbsCaption) height = m_nTextHeight;
    }
    CTKFontDC font(dc, GetControlFont(control));
    const CRect rect = draw ? control->GetRect() : CRect(0, 0, 0, 0);
    const int selected = control->GetSelected();
    // A split popup button whose enabled value is exactly 5 is drawn as disabled.
    const BOOL enabled = control->GetEnabled() && !(control->m_nType == tkctSplitButtonPopup && control->GetEnabled() == 5);

    CString caption = control->GetCaption();
    UINT format = DT_END_ELLIPSIS;
    // Popup items follow their bar's own answer (the override is for tool
    // bars).
    if (bar && !bar->IsKeyboardCuesVisible()) {
        StripMnemonics(caption);
        format |= DT_NOPREFIX;
    }
    if (bar && bar->IsLayoutRTL()) AdjustControlCaption(caption);
    // Only plain buttons show a shortcut; its measured width reserves room at the right.
    const CString shortcut = control->m_nType == tkctButton ? control->GetShortcutText() : CString();
    const CSize shortcutSize = shortcut.IsEmpty() ? CSize(0, 0) : DrawControlText(dc, shortcut, CRect(), DT_RIGHT, FALSE, selected, enabled);

    // The caption starts after the gripper and the text gap and, when there is a shortcut, ends
    // that shortcut's width plus 19 before the right edge; the shortcut is right-aligned 19 from
    // that edge, so the two do not overlap.
    CRect captionRect(rect.left + g + m_nPopupTextGap, rect.top, rect.right, rect.bottom);
    if (shortcutSize.cx) captionRect.right -= shortcutSize.cx + 19;
    const CRect shortcutRect(rect.left + g + 8, rect.top, rect.right - 19, rect.bottom);
    if (draw) dc->SetTextColor(GetControlTextColor(control));

    const CSize captionSize = DrawControlText(dc, caption, CRect(), format, FALSE, selected, enabled);
    // Example: caption 60, shortcut 40, text gap 8 and g 23 give 60 + 40 + 8 + 23 + 32 = 163.
    const int regularWidth = captionSize.cx + shortcutSize.cx + m_nPopupTextGap + g + 32;
    const CString description = control->GetDescription();
    // Caption-and-description items put the caption in bold on a top line one text line plus 10
    // high, with the description word-wrapped beneath it.
    if (style == tkbsCaptionAndDescription && !description.IsEmpty()) {
        const int lineHeight = MeasureLine(dc, L" ").cy + 10;
        if (draw) {
            CTKFontDC bold(dc, &m_fontBold);
            CRect top(captionRect.left, rect.top, captionRect.right, rect.top + lineHeight);
            DrawControlText(dc, caption, top, format, TRUE, selected, enabled);
            // The description is drawn after the bold font is released.
            bold.ReleaseFont();
            CRect below(captionRect.left, top.bottom, rect.right - 10, rect.bottom);
            dc->DrawText(description, below, DT_WORDBREAK | DT_NOPREFIX);
            return CSize(0, 0);
        }
        // Measuring wraps the description at about half its single-line width: a 300-pixel line is
        // wrapped in a box 160 wide. The item is at least regularWidth wide and at least one image
        // cell high.
        const int w = MeasureLine(dc, description).cx;
        CRect box(0, 0, (w + 20) / 2, 0);
        dc->DrawText(description, box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        CSize size(std::max(m_nPopupTextGap + w / 2 + g + 32, regularWidth),
                   std::max(box.Height() + lineHeight + 19, static_cast<int>(cell.cy)));
        return AdjustControlSize(control, size, FALSE);
    }
    if (draw) {
        DrawControlText(dc, caption, captionRect, format, TRUE, selected, enabled);
        if (!shortcut.IsEmpty()) DrawControlText(dc, shortcut, shortcutRect, DT_RIGHT, TRUE, selected, enabled);
    }
    return AdjustControlSize(control, CSize(regularWidth, height), FALSE);
}

// ---------------------------------------------------------------------------
// Controls of tool bars

void CTKPaintManager::DrawCaptionText(CDC* dc, CTKControl* control, const CString& caption, CRect rect, BOOL centre,
                                      BOOL vertical)
{
    // Vertical text always drops mnemonics, ignores centre and is drawn unclipped with DrawText.
    // Horizontal text is centred vertically, follows the keyboard-cue setting and goes through
    // DrawTextApi.
    const BOOL enabled = control->GetEnabled() != 0;
    CString text = caption;
    UINT format = DT_SINGLELINE;
    if (vertical) {
        StripMnemonics(text);
        format |= DT_NOPREFIX | DT_NOCLIP;
    } else {
        format |= DT_VCENTER | (centre ? DT_CENTER : 0);
        if (!IsKeyboardCuesVisible(control)) {
            StripMnemonics(text);
            format |= DT_NOPREFIX;
        }
    }
    // Unlike DrawControlText, the emboss applies whenever the control is disabled, selected or
    // not.
    if (!enabled && m_bEmbossDisabledText) {
        COLORREF old = dc->SetTextColor(GetColor(COLOR_BTNHIGHLIGHT));
        CRect moved = rect;
        moved.OffsetRect(1, 1);
        if (vertical) dc->DrawText(text, moved, format);
        else DrawTextApi(dc, text, moved, format, FALSE);
        dc->SetTextColor(old);
    }
    if (vertical) dc->DrawText(text, rect, format);
    else DrawTextApi(dc, text, rect, format, FALSE);
}

CSize CTKPaintManager::DrawCaptionLine(CDC* dc, CTKControl* control, const CString& caption, CRect rect, BOOL draw,
                                       BOOL arrow, BOOL centre, BOOL vertical)
{
    // Measuring the stripped caption keeps the mnemonic ampersand out of the width.
    CString stripped = caption;
    StripMnemonics(stripped);
    const CSize text = MeasureLine(dc, stripped);
    if (draw) {
        // length is the text plus 5 for the arrow, so text and arrow are centred together as one
        // unit.
        const int length = text.cx + (arrow ? 5 : 0);
        if (vertical) {
            // Vertical text runs downwards from the top of its column.
            const int top = centre ? rect.top + (rect.Height() - length) / 2 : rect.top;
            // The column is anchored (width - line height) / 2 left of the right edge: a rect 24
            // wide with text 16 high gives x = right - 4.
            const int x = rect.right - (rect.Width() - text.cy) / 2;
            DrawCaptionText(dc, control, caption, CRect(x, top, x + text.cy, top + text.cx), FALSE, TRUE);
            // The arrow sits 5 past the end of the text, matching the 5 added to length.
            if (arrow)
                DrawDropDownGlyph(dc, control, CPoint(rect.CenterPoint().x, top + text.cx + 5), control->GetSelected(),
                                  control->GetPopuped(), control->GetEnabled(), TRUE);
        } else {
            const int left = centre ? rect.left + (rect.Width() - length) / 2 : rect.left;
            DrawCaptionText(dc, control, caption, CRect(left, rect.top, left + text.cx + 1, rect.bottom), FALSE, FALSE);
            if (arrow)
                DrawDropDownGlyph(dc, control, CPoint(left + text.cx + 5, rect.CenterPoint().y), control->GetSelected(),
                                  control->GetPopuped(), control->GetEnabled(), FALSE);
        }
    }
    // Room for the arrow is 8, plus 2 more unless m_bCaptionSpacingOption is set: text of 40 by 13
    // with an arrow measures 50 by 13, or 13 by 50 when vertical.
    CSize size(text.cx + (arrow ? 8 + (m_bCaptionSpacingOption ? 0 : 2) : 0), text.cy);
    return vertical ? Swap(size) : size;
}

// Splits at the space nearest the middle, trying left of centre before right. Example: "Paste
// Special" has n = 13; positions 6 and 7 are letters, then position 5 is the space, giving "Paste"
// and "Special". Returns FALSE, with the whole caption in first, when wrapping is off, the caption
// is under 4 characters or there is no inner space.
BOOL CTKPaintManager::SplitLargeCaption(const CString& caption, CString& first, CString& second) const
{
    first = caption;
    second.Empty();
    const int n = caption.GetLength();
    if (!m_bWrapLargeCaptions || n < 4) return FALSE;
    // The positions n/2 - j and n/2 + j + 1 in turn, j = 0, 1, ...
    for (int j = 0; j <= n / 2; ++j) {
        for (int at : {n / 2 - j, n / 2 + j + 1}) {
            if (at > 0 && at < n && caption[at] == L' ') {
                first = caption.Left(at);
                second = caption.Mid(at + 1);
                return TRUE;
            }
        }
    }
    return FALSE;
}

CSize CTKPaintManager::DrawCaptionTwoLines(CDC* dc, CTKControl* control, const CString& caption, CRect rect,
                                           BOOL draw, BOOL arrow, BOOL vertical)
{
    CString first, second;
    // The result is ignored: when no split happens, second stays empty and first holds the whole
    // caption.
    SplitLargeCaption(caption, first, second);
    CString firstStripped = first, secondStripped = second;
    StripMnemonics(firstStripped);
    StripMnemonics(secondStripped);
    const CSize firstSize = MeasureLine(dc, firstStripped);
    const CSize secondSize = MeasureLine(dc, secondStripped);
    if (draw) {
        const BOOL selected = control->GetSelected(), popuped = control->GetPopuped();
        const BOOL enabled = control->GetEnabled();
        // Centring reserves 9 for the arrow horizontally and 8 vertically, while the returned size
        // counts 8.
        const int arrowLength = vertical ? 8 : 9;
        if (vertical) {
            // Vertically the first line takes the right half and the second the left half;
            // horizontally the first takes the upper half and the second the lower.
            const int mid = rect.CenterPoint().x;
            CRect right(mid, rect.top, rect.right, rect.bottom), left(rect.left, rect.top, mid, rect.bottom);
            DrawCaptionLine(dc, control, first, right, TRUE, FALSE, TRUE, TRUE);
            if (!second.IsEmpty()) {
                const int length = secondSize.cx + (arrow ? arrowLength : 0);
                const int top = left.top + (left.Height() - length) / 2;
                const int x = left.right - (left.Width() - secondSize.cy) / 2;
                DrawCaptionText(dc, control, second, CRect(x, top, x + secondSize.cy, top + secondSize.cx), FALSE, TRUE);
                if (arrow)
                    DrawDropDownGlyph(dc, control, CPoint(left.CenterPoint().x, top + secondSize.cx + 5), selected,
                                      popuped, enabled, TRUE);
            } else if (arrow) {
                // With nothing on the second line, the arrow alone is centred in that half.
                DrawDropDownGlyph(dc, control, left.CenterPoint(), selected, popuped, enabled, TRUE);
            }
        } else {
            const int mid = rect.CenterPoint().y;
            CRect upper(rect.left, rect.top, rect.right, mid), lower(rect.left, mid, rect.right, rect.bottom);
            DrawCaptionText(dc, control, first, upper, TRUE, FALSE);
            if (!second.IsEmpty()) {
                const int length = secondSize.cx + (arrow ? arrowLength : 0);
                const int left = lower.left + (lower.Width() - length) / 2;
                DrawCaptionText(dc, control, second, CRect(left, lower.top, left + secondSize.cx + 1, lower.bottom),
                                FALSE, FALSE);
                if (arrow)
                    DrawDropDownGlyph(dc, control, CPoint(left + secondSize.cx + 5, lower.CenterPoint().y), selected,
                                      popuped, enabled, FALSE);
            } else if (arrow) {
                DrawDropDownGlyph(dc, control, lower.CenterPoint(), selected, popuped, enabled, FALSE);
            }
        }
    }
    // The height is a fixed 24 whatever the font. The width is the longer line, counting 8 for the
    // arrow on the second: lines of 50 and 30 with an arrow give 50 by 24.
    CSize size(Max(firstSize.cx, secondSize.cx + (arrow ? 8 : 0)), 24);
    return vertical ? Swap(size) : size;
}

// The caption is measured first, in the same orientation. With an icon the caption follows the
// icon cell; without one it is centred in the whole rect.
CSize CTKPaintManager::DrawIconAndCaption(CDC* dc, CTKControl* control, const CString& caption, BOOL hasIcon,
                                          CSize cell, CRect rect, BOOL draw, BOOL arrow, BOOL vertical)
{
    // spacing is 1 unless m_bCaptionSpacingOption is set, and moves the caption one pixel closer
    // to the icon.
    const int spacing = m_bCaptionSpacingOption ? 0 : 1;
    const CSize text = DrawCaptionLine(dc, control, caption, CRect(), FALSE, arrow, FALSE, vertical);
    if (vertical) {
        // text is swapped: cx the line's height, cy its length.
        if (draw) {
            CRect area(rect.left, hasIcon ? rect.top + cell.cy : rect.top, rect.right, rect.bottom);
            DrawCaptionLine(dc, control, caption, area, TRUE, arrow, !hasIcon, TRUE);
        }
        // Vertical sizes add 8 below a caption on its own, or the icon cell plus 3.
        if (!hasIcon) return CSize(Max(cell.cx, text.cx + 6), text.cy + 8);
        return CSize(Max(cell.cx, text.cx + 6), text.cy + cell.cy + 3);
    }
    if (draw) {
        CRect area(hasIcon ? rect.left + cell.cx - spacing : rect.left, rect.top, rect.right, rect.bottom);
        DrawCaptionLine(dc, control, caption, area, TRUE, arrow, !hasIcon, FALSE);
    }
    if (!hasIcon) return CSize(text.cx + 8, Max(cell.cy, text.cy + 6));
    // Example: text of 40 by 13, a 23 by 22 cell and spacing 1 give 40 + 23 + 4 - 1 = 66 by
    // max(22, 19) = 22.
    return CSize(text.cx + cell.cx + 4 - spacing, Max(cell.cy, text.cy + 6));
}

// Large buttons are at least 42 wide, or twice the control height less 3 when that is larger.
// Their height is 3 edit heights or, without an edit height, the icon height plus the drop-down
// strip plus 7. The icon is centred 3 below the top and the caption fills a strip d high just
// above the bottom; vertically the strip is a column d wide at the left, with the icon to its
// right.
CSize CTKPaintManager::DrawControlLargeButton(CDC* dc, CTKControl* control, CTKImageManagerIcon* icon,
                                              CSize iconSize, CRect rect, BOOL draw, BOOL vertical)
{
    const int d = GetSplitDropDownHeight();
    CSize size(std::max(2 * GetControlHeight() - 3, 42),
               m_nEditHeight > 0 ? 3 * m_nEditHeight : static_cast<int>(iconSize.cy) + d + 7);
    if (vertical) size = Swap(size);
    const BOOL arrow = OpensPopup(control->m_nType);
    if (draw) {
        if (icon) {
            CPoint at = vertical ? CPoint(rect.left + 4 + d, rect.top + (rect.Height() - iconSize.cy) / 2)
                                 : CPoint(rect.left + (rect.Width() - iconSize.cx) / 2, rect.top + 3);
            DrawImage(dc, at, iconSize, icon, control->GetSelected(), control->GetPressed(), control->GetEnabled(),
                      control->GetChecked(), control->GetPopuped(), TRUE);
        }
        CRect strip = vertical ? CRect(rect.left + 1, rect.top, rect.left + 1 + d, rect.bottom)
                               : CRect(rect.left, rect.bottom - d - 1, rect.right, rect.bottom - 1);
        DrawCaptionTwoLines(dc, control, control->GetCaption(), strip, TRUE, arrow, vertical);
    }
    // A visible caption can widen the button to the caption width plus 5, or lengthen a vertical
    // one to the caption length plus 6.
    if (control->IsCaptionVisible()) {
        CSize caption = DrawCaptionTwoLines(dc, control, control->GetCaption(), CRect(), FALSE, arrow, vertical);
        if (vertical) size.cy = Max(size.cy, caption.cy + 6);
        else size.cx = Max(size.cx, caption.cx + 5);
    }
    return size;
}

// Used on bars that show text below icons: the icon is centred 4 below the top and the caption
// starts 4 above the bottom of the button cell. Default items use the bold font.
CSize CTKPaintManager::DrawControlCaptionBelow(CDC* dc, CTKControl* control, CTKImageManagerIcon* icon,
                                               CSize iconSize, CRect rect, BOOL draw)
{
    CTKFontDC font(dc, control->GetDefaultItem() ? &m_fontBold : &m_fontRegular);
    const CSize cell = control->GetButtonSize();
    const BOOL split = control->m_nType == tkctSplitButtonPopup;
    const BOOL arrow = control->m_nType == tkctPopup;
    const CSize text = DrawCaptionLine(dc, control, control->GetCaption(), CRect(), FALSE, arrow, TRUE, FALSE);
    if (draw) {
        CRect area = rect;
        // A split button keeps its drop part, m_nSplitDropWidth wide, out of the area, and its
        // measured width gains 11.
        if (split) area.right -= m_nSplitDropWidth;
        DrawImage(dc, CPoint(area.left + (area.Width() - iconSize.cx) / 2, area.top + 4), iconSize, icon,
                  control->GetSelected(), control->GetPressed(), control->GetEnabled(), control->GetChecked(),
                  control->GetPopuped(), TRUE);
        if (control->IsCaptionVisible())
            DrawCaptionLine(dc, control, control->GetCaption(),
                            CRect(area.left, area.top + cell.cy - 4, area.right, area.bottom), TRUE, arrow, TRUE, FALSE);
    }
    int w = Max(cell.cx, text.cx + 10) + (split ? 11 : 0);
    int h = cell.cy + text.cy;
    // The width is never less than the height: a 23 by 22 cell under text of 30 by 13 gives w = 40
    // and h = 35, so 40 by 35.
    return CSize(std::max(w, h), h);
}

CSize CTKPaintManager::DrawControlCheckBox(CDC* dc, CTKControl* control, CRect rect, BOOL draw, BOOL vertical)
{
    const int selected = control->GetSelected();
    const BOOL enabled = control->GetEnabled();
    const BOOL radio = control->m_nType == tkctRadioButton;
    // Passing FALSE for drawing asks the mark routine only for the glyph's size.
    const CSize glyph = radio ? DrawRadioButtonMark(dc, CRect(), FALSE, FALSE, FALSE, 0, TRUE)
                              : DrawCheckBoxMark(dc, CRect(), FALSE, FALSE, FALSE, 0, TRUE);
    const CSize text = DrawCaptionLine(dc, control, control->GetCaption(), CRect(), FALSE, FALSE, FALSE, vertical);
    if (draw) {
        CRect glyphRect, captionRect;
        // Horizontally the glyph sits 3 from the left and is centred vertically, with the caption
        // 5 past it; vertically the glyph is centred 3 below the top and the caption starts 5
        // under it.
        if (vertical) {
            glyphRect = CRect(CPoint(rect.left + (rect.Width() - glyph.cx) / 2, rect.top + 3), glyph);
            captionRect = CRect(rect.left, rect.top + glyph.cy + 5, rect.right, rect.bottom);
        } else {
            glyphRect = CRect(CPoint(rect.left + 3, rect.top + (rect.Height() - glyph.cy) / 2), glyph);
            captionRect = CRect(rect.left + glyph.cx + 5, rect.top, rect.right, rect.bottom);
        }
        if (radio)
            DrawRadioButtonMark(dc, glyphRect, TRUE, selected, control->GetPressed(), control->GetChecked(), enabled);
        else
            DrawCheckBoxMark(dc, glyphRect, TRUE, selected, control->GetPressed(), control->GetChecked(), enabled);
        DrawCaptionLine(dc, control, control->GetCaption(), captionRect, TRUE, FALSE, FALSE, vertical);
        // A selected value of 2 or 3 adds a focus rectangle around the caption text, inflated by
        // one pixel and drawn with the button text and face colours, which are restored
        // afterwards.
        if (selected == 2 || selected == 3) {
            CRect focus = vertical ? CRect(captionRect.left, captionRect.top, captionRect.right, captionRect.top + text.cy)
                                   : CRect(captionRect.left, rect.top + (rect.Height() - text.cy) / 2,
                                           captionRect.left + text.cx, rect.top + (rect.Height() + text.cy) / 2);
            focus.InflateRect(1, 1);
            COLORREF oldText = dc->SetTextColor(GetColor(COLOR_BTNTEXT));
            COLORREF oldBack = dc->SetBkColor(GetColor(COLOR_BTNFACE));
            dc->DrawFocusRect(focus);
            dc->SetTextColor(oldText);
            dc->SetBkColor(oldBack);
        }
    }
    if (vertical) return CSize(Max(glyph.cx, text.cx), glyph.cy + text.cy + 5);
    // Example: a 13 by 13 glyph and text of 50 by 15 give 13 + 50 + 5 = 68 by 15.
    return CSize(glyph.cx + text.cx + 5, Max(glyph.cy, text.cy));
}

// Combo, edit and custom controls return zero here. For the rest, the face or split frame is drawn
// first, then one of four layouts is used: large, check or radio, caption below the icon on bars
// that ask for it, or icon beside caption. Every other result passes through AdjustControlSize.
CSize CTKPaintManager::DrawControlToolBarParent(CDC* dc, CTKControl* control, BOOL draw)
{
    CTKCommandBar* bar = control->m_pParent;
    const int type = control->m_nType;
    if (type == tkctComboBox || type == tkctEdit || type == tkctCustom) return CSize(0, 0);
    CTKFontDC font(dc, GetControlFont(control));
    const CRect rect = draw ? control->GetRect() : CRect(0, 0, 0, 0);
    const int style = control->GetStyle();
    const BOOL vertical = GetControlTextOrientation(control) == 1;
    // Automatic style shows an icon on every type except plain popups.
    const BOOL showIcon = style == tkbsIcon || style == tkbsIconAndCaption || style == tkbsIconAndCaptionBelow ||
                          (style == tkbsAutomatic && type != tkctPopup);
    CSize iconSize = control->GetIconSize();
    // The large style takes its icon size from the bar's large size, or from this manager's when
    // there is no bar; an icon that is found may then be stretched.
    if (style == tkbsIconAndCaptionBelow) iconSize = bar ? bar->GetLargeIconSize(TRUE) : GetLargeIconSize(TRUE);
    CTKImageManagerIcon* icon = showIcon ? control->GetImage(static_cast<int>(iconSize.cx)) : nullptr;
    if (icon) iconSize = GetStretchIconSize(icon, iconSize.cx, iconSize.cy);
    const CSize cell = control->GetButtonSize();

    if (draw) {
        if (type == tkctSplitButtonPopup) DrawSplitButtonFrame(dc, control, rect);
        else DrawControlFace(dc, control);
        dc->SetTextColor(GetControlTextColor(control));
    }

    CSize size;
    if (style == tkbsIconAndCaptionBelow) {
        size = DrawControlLargeButton(dc, control, icon, iconSize, rect, draw, vertical);
    } else if (type == tkctCheckBox || type == tkctRadioButton) {
        size = DrawControlCheckBox(dc, control, rect, draw, vertical);
    } else if (icon && bar && bar->GetShowTextBelowIcons()) {
        // The caption-below layout picks its own regular or bold font, so the control font is
        // released first.
        font.ReleaseFont();
        size = DrawControlCaptionBelow(dc, control, icon, iconSize, rect, draw);
    } else {
        const BOOL captionShown = control->IsCaptionVisible();
        const CString caption = control->GetCaption();
        if (draw && icon) {
            CPoint at;
            // A button without a caption has its icon centred; otherwise the icon sits 3 in from
            // the top when vertical, or from the left.
            if (!captionShown && (type == tkctButton || type == tkctButtonPopup))
                at = CPoint(rect.left + (rect.Width() - iconSize.cx) / 2, rect.top + (rect.Height() - iconSize.cy) / 2);
            else if (vertical)
                at = CPoint(rect.left + (rect.Width() - iconSize.cx) / 2, rect.top + 3);
            else
                at = CPoint(rect.left + 3, rect.top + (rect.Height() - iconSize.cy) / 2);
            DrawImage(dc, at, iconSize, icon, control->GetSelected(), control->GetPressed(), control->GetEnabled(),
                      control->GetChecked(), control->GetPopuped(), TRUE);
        }
        if (type == tkctPopup) {
            if (!captionShown) {
                if (draw)
                    DrawDropDownGlyph(dc, control, CPoint(rect.right - 7, rect.CenterPoint().y), control->GetSelected(),
                                      control->GetPopuped(), control->GetEnabled(), vertical);
                // A popup without a caption gets only the arrow, 7 from the right, and is the cell
                // height plus 7 wide: a cell 22 high gives 29 by 22.
                size = CSize(cell.cy + 7, cell.cy);
            } else if (icon) {
                size = DrawIconAndCaption(dc, control, caption, TRUE, cell, rect, draw, TRUE, vertical);
            } else {
                // Menu-bar popups draw no arrow, but the measure always counts room for one; 6 is
                // then added in both directions.
                const BOOL menuBar = bar && bar->GetType() == tkbtMenuBar;
                if (draw) DrawCaptionLine(dc, control, caption, rect, TRUE, !menuBar, TRUE, vertical);
                size = DrawCaptionLine(dc, control, caption, rect, FALSE, TRUE, TRUE, vertical);
                size = CSize(size.cx + 6, size.cy + 6);
            }
        } else if (type == tkctSplitButtonPopup) {
            if (captionShown) {
                // The caption of a split button is laid out left of the drop part, whose width is
                // added afterwards. Without a caption the size is the button cell, or 22 by 22
                // with no icon, plus the drop part.
                CRect area(rect.left, rect.top, rect.right - m_nSplitDropWidth, rect.bottom);
                size = DrawIconAndCaption(dc, control, caption, icon != nullptr, cell, area, draw, FALSE, vertical);
                size.cx += m_nSplitDropWidth;
            } else {
                size = icon ? cell : CSize(22, 22);
                size.cx += m_nSplitDropWidth;
            }
        } else if (captionShown) {
            size = DrawIconAndCaption(dc, control, caption, icon != nullptr, cell, rect, draw, FALSE, vertical);
        } else {
            size = cell;
        }
    }
    return AdjustControlSize(control, size, vertical);
}

// ---------------------------------------------------------------------------
// Edit and combo boxes

CSize CTKPaintManager::MeasureEditControl(CDC* dc, CTKControl* control, BOOL comboBox, int* labelColumn,
                                          int* dropWidth)
{
    // Works out an edit or combo box's size and its label column, and writes the column, and for a
    // combo the drop-button width, into the control. Both out-pointers may be null.
    CTKCommandBar* bar = control->m_pParent;
    const BOOL popup = bar && bar->GetType() == tkbtPopup;
    const BOOL labelShown = control->IsCaptionVisible();
    // Without a fixed m_nEditHeight, the height is the icon font's line plus 7 (a combo whose line
    // is under 13 uses 20), raised to the regular font's line plus 7 when a label shows: a
    // 15-pixel line gives 22.
    int height = m_nEditHeight;
    if (height <= 0) {
        CTKFontDC font(dc, &m_fontIcon);
        const int text = MeasureLine(dc, L" ").cy;
        height = comboBox && text < 13 ? 20 : text + 7;
        if (labelShown) {
            font.SetFont(&m_fontRegular);
            height = std::max(height, static_cast<int>(MeasureLine(dc, L" ").cy) + 7);
        }
    }
    int labelWidth = 0;
    if (labelShown) {
        CTKFontDC font(dc, &m_fontRegular);
        CString caption = control->GetCaption();
        StripMnemonics(caption);
        // The label is measured without mnemonics, plus 5.
        labelWidth = MeasureLine(dc, caption).cx + 5;
    }
    int column = 0, width = control->m_nWidth;
    // In a popup the column follows the gripper and the text gap, and the gripper adds to the
    // width. On a tool bar a shown icon adds its width plus 4 to the column and lifts the height
    // to at least the icon's height.
    if (popup) {
        const int gripper = GetPopupBarGripperWidth(bar);
        column = gripper + m_nPopupTextGap + labelWidth;
        width = gripper + control->m_nWidth;
    } else {
        const int style = control->GetStyle();
        const CSize iconSize = control->GetIconSize();
        if ((style == tkbsIcon || style == tkbsIconAndCaption) && control->GetImage(static_cast<int>(iconSize.cx))) {
            column = static_cast<int>(iconSize.cx) + 4;
            height = std::max(height, static_cast<int>(iconSize.cy));
        }
        column += labelWidth;
    }
    if (labelColumn) *labelColumn = column;
    // An edit box places its window right of the column.
    if (auto* edit = DYNAMIC_DOWNCAST(CTKControlEdit, control)) edit->m_nLabelWidth = column;
    // The drop button is 9/14 of the height plus 1, and at least 15: height 22 gives 15, height 30
    // gives 20.
    const int drop = std::max(MulDiv(height, 9, 14) + 1, 15);
    // So does a combo box, left of its drop-down button.
    if (auto* combo = DYNAMIC_DOWNCAST(CTKControlComboBox, control)) {
        combo->m_nLabelWidth = column;
        combo->m_nDropDownWidth = drop;
    }
    if (dropWidth) *dropWidth = drop;
    return CSize(width, height);
}

// Draws only the parts around the field, the tool-bar icon and the label text, starting at the
// same column MeasureEditControl computes. The icon is drawn even when the caption is hidden.
void CTKPaintManager::DrawEditLabel(CDC* dc, CTKControl* control)
{
    CTKCommandBar* bar = control->m_pParent;
    const BOOL popup = bar && bar->GetType() == tkbtPopup;
    const CRect rect = control->GetRect();
    const BOOL enabled = control->GetEnabled();
    int x = popup ? rect.left + GetPopupBarGripperWidth(bar) + m_nPopupTextGap : rect.left;
    if (!popup) {
        const int style = control->GetStyle();
        const CSize iconSize = control->GetIconSize();
        CTKImageManagerIcon* icon = style == tkbsIcon || style == tkbsIconAndCaption
                                        ? control->GetImage(static_cast<int>(iconSize.cx))
                                        : nullptr;
        if (icon) {
            DrawImage(dc, CPoint(rect.left + 3, rect.top + (rect.Height() - iconSize.cy) / 2), iconSize, icon,
                      control->GetSelected(), FALSE, enabled, FALSE, FALSE, TRUE);
            x = rect.left + static_cast<int>(iconSize.cx) + 4;
        }
    }
    if (!control->IsCaptionVisible()) return;
    CTKFontDC font(dc, &m_fontRegular);
    // The colour is the unselected, unpressed state colour for the bar's type and position, or for
    // a normal top bar when there is no bar.
    font.SetColor(GetStateTextColor(FALSE, FALSE, enabled, FALSE, FALSE, bar ? bar->GetType() : tkbtNormal,
                                    bar ? bar->GetPosition() : tkbpTop));
    dc->SetBkMode(TRANSPARENT);
    CString caption = control->GetCaption();
    StripMnemonics(caption);
    // The label starts 2 past the column and is centred vertically.
    CRect label(x + 2, rect.top, rect.right, rect.bottom);
    dc->DrawText(caption, label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

CSize CTKPaintManager::DrawControlEdit(CDC* dc, CTKControl* control, BOOL draw)
{
    // Only the label and icon are drawn here; the returned size comes from the measure.
    if (draw) DrawEditLabel(dc, control);
    return MeasureEditControl(dc, control, FALSE);
}

void CTKPaintManager::DrawComboBoxText(CDC* dc, CTKControl* control, const CRect& field, int dropWidth)
{
    // The text keeps 3 from the left and 1 from top and bottom, and stops dropWidth - 1 before the
    // right edge so it stays clear of the drop button. Other control types are ignored.
    if (auto* combo = DYNAMIC_DOWNCAST(CTKControlComboBox, control))
        combo->DrawText(dc, CRect(field.left + 3, field.top + 1, field.right - dropWidth + 1, field.bottom - 1));
}

CSize CTKPaintManager::DrawControlComboBox(CDC* dc, CTKControl* control, BOOL draw)
{
    if (draw) DrawEditLabel(dc, control);
    return MeasureEditControl(dc, control, TRUE);
}

// ---------------------------------------------------------------------------
// Glyphs

void CTKPaintManager::DrawPopupCheckMark(CDC* dc, CRect rect, BOOL, COLORREF color)
{
    // Each pass draws two polylines one row apart, giving a tick two pixels thick; the thick
    // option adds a pass one row lower, covering three rows. Right-to-left DCs get a different set
    // of points. The BOOL argument is not used.
    const int cx = rect.left + rect.Width() / 2, cy = rect.top + rect.Height() / 2;
    // The colour is a COLORREF already: black would read as table index 0.
    CTKPenDC pen(dc->GetSafeHdc(), color);
    const BOOL rtl = IsDCRightToLeft(dc);
    const int passes = m_bThickCheckMark ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int dy = pass; dy <= pass + 1; ++dy) {
            POINT points[3];
            if (rtl) {
                points[0] = {cx - 4, cy - 3 + dy};
                points[1] = {cx, cy + 1 + dy};
                points[2] = {cx + 3, cy - 2 + dy};
            } else {
                points[0] = {cx - 4, cy - 1 + dy};
                points[1] = {cx - 2, cy + 1 + dy};
                points[2] = {cx + 3, cy - 4 + dy};
            }
            ::Polyline(dc->GetSafeHdc(), points, 3);
        }
    }
}

void CTKPaintManager::DrawPopupRadioMark(CDC* dc, CRect rect, BOOL, COLORREF color)
{
    // A 6 by 6 square centred in rect, with color passed as both colours.
    const CRect square(CPoint(rect.left + (rect.Width() - 6) / 2, rect.top + (rect.Height() - 6) / 2), CSize(6, 6));
    AlphaEllipse(dc, square, color, color);
}

void CTKPaintManager::DrawComboExpandMark(CDC* dc, CRect rect, COLORREF color)
{
    // Half the width less 4 sets the triangle's size when the half is above 5, otherwise 2: a rect
    // 16 wide gives f = 4, a triangle 8 wide and 4 high, raised by f / 2 to centre it. Here color
    // goes through GetColor.
    int f = rect.Width() / 2;
    f = f > 5 ? f - 4 : 2;
    const int x = rect.CenterPoint().x, y = rect.CenterPoint().y - f / 2;
    DrawFilledTriangle(dc, CPoint(x - f, y), CPoint(x + f, y), CPoint(x, y + f), GetColor(color));
}

void CTKPaintManager::DrawDropDownGlyph(CDC* dc, CTKControl*, CPoint point, BOOL selected, BOOL popuped,
                                        BOOL enabled, BOOL vertical)
{
    // The colour is the state colour for a normal top bar whatever the control. The glyph is a
    // small triangle pointing down, or pointing left when vertical.
    const COLORREF color = GetStateTextColor(selected, FALSE, enabled, FALSE, popuped, tkbtNormal, tkbpTop);
    const int x = point.x, y = point.y;
    if (vertical) DrawFilledTriangle(dc, CPoint(x + 2, y - 2), CPoint(x + 2, y + 2), CPoint(x, y), color);
    else DrawFilledTriangle(dc, CPoint(x - 2, y - 1), CPoint(x + 2, y - 1), CPoint(x, y + 1), color);
}

void CTKPaintManager::CreateMarlettFont(CDC* dc, CFont& font)
{
    // Marlett is found only under the symbol or default character set.
    LOGFONTW logFont = {};
    // points shrinks as horizontal DPI grows, while the height grows with vertical DPI: at 96 by
    // 96, points is 80 and lfHeight -11; at 144 by 144, points is 53 and lfHeight is again -11.
    const int dpi = dc->GetDeviceCaps(LOGPIXELSY);
    const int points = MulDiv(80, 96, dc->GetDeviceCaps(LOGPIXELSX));
    logFont.lfHeight = -MulDiv(points, dpi, 720);
    logFont.lfCharSet = SYMBOL_CHARSET;
    lstrcpynW(logFont.lfFaceName, L"Marlett", LF_FACESIZE);
    font.CreateFontIndirect(&logFont);
}

void CTKPaintManager::DrawControlMDIButton(CDC* dc, CTKControl* control)
{
    // A fresh Marlett font is made on each call, and the control's m_strParameter is drawn in it,
    // centred over the face.
    CFont marlett;
    CreateMarlettFont(dc, marlett);
    DrawControlFace(dc, control);
    CTKFontDC font(dc, &marlett);
    font.SetColor(GetControlTextColor(control));
    dc->SetBkMode(TRANSPARENT);
    CRect rect = control->GetRect();
    dc->DrawText(control->m_strParameter, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

CSize CTKPaintManager::DrawSpecialControl(CDC* dc, int kind, CTKControl* control, CTKCommandBar* bar, BOOL draw,
                                          LPVOID parameter)
{
    // The expand item of a popup is measured before its control exists.
    if (!control) return kind == tkscExpandItem ? CSize(0, 12) : CSize(0, 0);
    const CRect r = control->GetRect();
    switch (kind) {
    case tkscExpandButton: {
        // Bars that are vertical or in the popup position use the vertical shape.
        const BOOL vertical = bar && (bar->IsVerticalPosition() || bar->GetPosition() == tkbpPopup);
        // When measuring, parameter points to the bar's size and the button becomes an 11-pixel
        // strip 2 in from the end edge: a 200 by 26 bar gives (187, 2, 198, 24). When drawing, the
        // same pointer is read as a BOOL saying items are hidden.
        if (!draw) {
            if (parameter) {
                const CSize barSize = *static_cast<CSize*>(parameter);
                control->SetRect(vertical ? CRect(2, barSize.cy - 13, barSize.cx - 2, barSize.cy - 2)
                                          : CRect(barSize.cx - 13, 2, barSize.cx - 2, barSize.cy - 2));
            }
            return CSize(0, 0);
        }
        if (!dc) return CSize(0, 0);
        DrawControlFace(dc, control);
        const COLORREF color = GetControlTextColor(control);
        const BOOL hidden = parameter && *static_cast<BOOL*>(parameter);
        CTKPenDC pen(dc->GetSafeHdc(), color);
        if (!vertical) {
            const int m = r.CenterPoint().x;
            DrawFilledTriangle(dc, CPoint(m - 2, r.bottom - 7), CPoint(m + 2, r.bottom - 7), CPoint(m, r.bottom - 5),
                               color);
            // Hidden items add two chevrons at offsets 1 and 5, each stroked twice, one pixel
            // apart.
            if (hidden) {
                for (int k : {1, 5})
                    for (int d = 0; d < 2; ++d) {
                        POINT points[3] = {{r.left + k + d, r.top + 4}, {r.left + k + d + 2, r.top + 6},
                                           {r.left + k + d - 1, r.top + 9}};
                        ::Polyline(dc->GetSafeHdc(), points, 3);
                    }
            }
        } else {
            DrawFilledTriangle(dc, CPoint(r.left + 6, r.top + 3), CPoint(r.left + 6, r.top + 7),
                               CPoint(r.left + 4, r.top + 5), color);
            if (hidden) {
                for (int k : {1, 5})
                    for (int d = 0; d < 2; ++d) {
                        POINT points[3] = {{r.right - 8, r.top + k + d}, {r.right - 6, r.top + k + d + 2},
                                           {r.right - 3, r.top + k + d - 1}};
                        ::Polyline(dc->GetSafeHdc(), points, 3);
                    }
            }
        }
        return CSize(0, 0);
    }
    case tkscExpandItem:
        if (draw && dc) {
            // The expand item draws four strokes at offsets 1, 2, 5 and 6 in black, making two
            // double strokes; its height is always 12.
            DrawControlFace(dc, control);
            CTKPenDC pen(dc->GetSafeHdc(), RGB(0, 0, 0));
            const int c = r.CenterPoint().x, t = r.top;
            for (int k : {1, 2, 5, 6}) {
                POINT points[3] = {{c - 2, t + k + 1}, {c, t + k + 3}, {c + 3, t + k}};
                ::Polyline(dc->GetSafeHdc(), points, 3);
            }
        }
        return CSize(0, 12);
    case tkscCloseButton:
    case tkscCustomizeButton: {
        if (!draw || !dc) return CSize(0, 0);
        // Close and customize buttons use the control's text colour while selected or pressed, and
        // the floating caption text colour otherwise. The close button draws a one-character
        // Marlett string with no face; the customize button draws its face and a small downward
        // triangle.
        const COLORREF color = control->GetSelected() || control->GetPressed() ? GetControlTextColor(control)
                                                                             : m_clrFloatingCaptionText.GetColor();
        if (kind == tkscCloseButton) {
            CFont marlett;
            CreateMarlettFont(dc, marlett);
            CTKFontDC font(dc, &marlett);
            font.SetColor(color);
            dc->SetBkMode(TRANSPARENT);
            CRect rect = r;
            dc->DrawText(CString(L"r"), rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else {
            DrawControlFace(dc, control);
            const int c = r.CenterPoint().x, m = r.CenterPoint().y;
            DrawFilledTriangle(dc, CPoint(c - 3, m - 2), CPoint(c + 3, m - 2), CPoint(c, m + 1), color);
        }
        return CSize(0, 0);
    }
    default:
        return CSize(0, 0);
    }
}
