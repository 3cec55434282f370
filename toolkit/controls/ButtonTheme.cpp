/*
 * Draws every part of a button for the default theme. DrawButton looks at the button's kind: a
 * push button is built from background, text, icon, drop-down arrow and focus rectangle, in that
 * order, while check boxes, radio buttons and group boxes draw a glyph or frame and then the
 * shared caption. Push-button layout comes from CalcRects, and the parts of the other kinds come
 * from CalcRect; both read the button only through its getters. RefreshMetrics is the only place
 * that opens the window-theme data and sets the standard colours. A caption goes through the
 * button's markup element when the button has both an element and a context, and through DrawText
 * otherwise.
 */
#include "toolkit/controls/ButtonTheme.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/controls/Button.h"
#include "toolkit/images/ImageManagerIcon.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/markup/MarkupVisual.h"

#include <vssym32.h>

#include <algorithm>

namespace {

// The UI state's cues hidden for this window.
bool HidesFocus(CTKButton* button)
{
    // WM_QUERYUISTATE returns the window's UISF_ flags; while the focus cue is hidden, no focus
    // rectangle is drawn.
    return (button->SendMessage(WM_QUERYUISTATE) & UISF_HIDEFOCUS) != 0;
}

bool HidesAccelerators(CTKButton* button)
{
    // When set, captions are drawn with DT_HIDEPREFIX, so '&' prefixes are not underlined.
    return (button->SendMessage(WM_QUERYUISTATE) & UISF_HIDEACCEL) != 0;
}

bool HasFocus(CTKButton* button)
{
    // Compares the exact HWND, so focus on any other window does not count.
    return ::GetFocus() == button->m_hWnd;
}

}  // namespace

COLORREF TKColor(int index)
{
    // The index is passed through unchanged as the colour manager's key, so system indices such as
    // COLOR_GRAYTEXT are used directly.
    return GetColorManager()->GetColor(static_cast<COLORREF>(index));
}

// Border and edge sizes are read once from the system metrics here and are not refreshed later.
CTKButtonTheme::CTKButtonTheme()
    : m_bOffsetWhenPushed(TRUE), m_nFocusInset(4), m_bFlatGlyphs(FALSE), m_bToolbarStyle(FALSE),
      m_nBorderWidth(::GetSystemMetrics(SM_CXBORDER)), m_nBorderHeight(::GetSystemMetrics(SM_CYBORDER)),
      m_nEdgeHeight(::GetSystemMetrics(SM_CYEDGE)), m_nEdgeWidth(::GetSystemMetrics(SM_CXEDGE))
{
    // Id 0 identifies the default theme.
    m_nThemeId = 0;
}

CTKButtonTheme::~CTKButtonTheme() {}

BOOL CTKButtonTheme::UseVisualStyle(CTKButton* button)
{
    // Both must hold: the button's own switch and the application being themed.
    return button->GetUseVisualStyle() && m_themeButton.IsAppThemed();
}

BOOL CTKButtonTheme::IsContentOffset(CTKButton* button)
{
    // With the visual style on, no offset is ever applied, whatever m_bOffsetWhenPushed says.
    return (button->GetChecked() || button->IsPushed()) && m_bOffsetWhenPushed && !UseVisualStyle(button);
}

int CTKButtonTheme::GlyphState(CTKButton* button)
{
    // Disabled wins over everything else; pushed counts only while highlighted, so a button held
    // down with the mouse outside it returns 0.
    if (!button->IsWindowEnabled()) return 3;
    if (button->IsHighlighted() && button->IsPushed()) return 2;
    if (button->IsHighlighted()) return 1;
    return 0;
}

void CTKButtonTheme::RefreshMetrics(CTKButton* button)
{
    // Reopens the theme data for the TOOLBAR or BUTTON class each time; with a null button the
    // data is opened without a window.
    m_themeButton.OpenThemeData(button ? button->m_hWnd : nullptr, m_bToolbarStyle ? L"TOOLBAR" : L"BUTTON");
    // Refreshed first so that the colours read below follow the current system colours.
    RefreshColorManager();
    m_crDisabledText.SetStandardValue(TKColor(COLOR_GRAYTEXT));
    m_crLightEdge.SetStandardValue(TKColor(COLOR_3DFACE));
    m_crShadowEdge.SetStandardValue(TKColor(COLOR_3DSHADOW));
    m_crHighlight.SetStandardValue(TKColor(COLOR_3DHIGHLIGHT));
    m_crDarkShadow.SetStandardValue(TKColor(COLOR_3DDKSHADOW));
    m_crBackground.SetStandardValue(TKColor(COLOR_3DFACE));
}

COLORREF CTKButtonTheme::GetTextColor(CTKButton* button)
{
    return button->IsWindowEnabled() ? button->GetTextColor() : m_crDisabledText.GetColor();
}

void CTKButtonTheme::DrawButton(CDC* dc, CTKButton* button)
{
    // The order matters: the background goes first, and the text, icon and arrow are painted over
    // it. Only push styles 1 to 3 get an arrow, so PushNormal and PushDropDownNoArrow have none.
    if (button->IsPushButton()) {
        DrawButtonBackground(dc, button);
        DrawButtonText(dc, button);
        DrawPushButtonIcon(dc, button);
        int style = button->GetPushButtonStyle();
        if (style >= CTKButton::PushDropDown && style <= CTKButton::PushSplit) DrawPushButtonDropDown(dc, button);
        if (HasFocus(button) && button->GetShowFocus()) DrawFocusRect(dc, button);
        return;
    }
    switch (button->GetButtonStyle()) {
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: DrawRadioButton(dc, button); break;
        case BS_GROUPBOX:
            // Group-box style 2 draws nothing at all, not even its caption.
            if (button->GetGroupBoxStyle() == 2) return;
            DrawGroupBox(dc, button);
            break;
        case BS_USERBUTTON:
        // These kinds, and any unknown kind, paint nothing and skip the caption.
        case BS_PUSHBOX: return;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: DrawCheckBox(dc, button); break;
        default: return;
    }
    // The caption is drawn after the glyph or frame, so it lies on top of them.
    DrawButtonCaption(dc, button);
}

BOOL CTKButtonTheme::DrawSharedBackground(CDC* dc, CTKButton* button)
{
    // An idle flat button (not hot, pushed or checked) draws no background at all; TRUE tells the
    // caller to stop.
    if (button->GetFlatStyle() && !button->IsHighlighted() && !button->IsPushed() && !button->GetChecked()) return TRUE;
    if (!UseVisualStyle(button)) return FALSE;
    DrawVisualStyleBackground(dc, button);
    return TRUE;
}

void CTKButtonTheme::DrawButtonBackground(CDC* dc, CTKButton* button)
{
    // Classic look: a fill, a dark outer ring for a default button, then two bevel rings whose
    // light and dark sides swap while the button is down. That gives three rings for a default
    // button and two for the others.
    if (DrawSharedBackground(dc, button)) return;
    bool down = button->IsPushed() || button->GetChecked();
    CRect r = button->GetButtonRect();
    dc->FillSolidRect(r, button->GetBackColor());
    if (button->GetButtonStyle() == BS_DEFPUSHBUTTON) {
        dc->Draw3dRect(r, m_crDarkShadow, m_crDarkShadow);
        r.DeflateRect(1, 1);
    }
    dc->Draw3dRect(r, down ? m_crDarkShadow : m_crHighlight, down ? m_crHighlight : m_crDarkShadow);
    r.DeflateRect(1, 1);
    dc->Draw3dRect(r, down ? m_crShadowEdge : m_crLightEdge, down ? m_crLightEdge : m_crShadowEdge);
}

void CTKButtonTheme::DrawVisualStyleBackground(CDC* dc, CTKButton* button)
{
    int state = PBS_NORMAL;
    // Priority is disabled, pushed, hot, checked, defaulted, so a checked button under the mouse
    // shows as hot. A toolbar-style theme never shows the defaulted look.
    if (!button->IsWindowEnabled()) state = PBS_DISABLED;
    else if (button->IsPushed()) state = PBS_PRESSED;
    else if (button->IsHighlighted()) state = PBS_HOT;
    else if (button->GetChecked()) state = PBS_PRESSED;
    else if (button->GetButtonStyle() == BS_DEFPUSHBUTTON && !m_bToolbarStyle) state = PBS_DEFAULTED;
    CRect r = button->GetButtonRect();
    m_themeButton.DrawThemeBackground(dc->m_hDC, BP_PUSHBUTTON, state, r, nullptr);
}

void CTKButtonTheme::DrawFocusRect(CDC* dc, CTKButton* button)
{
    if (HidesFocus(button)) return;
    dc->SetTextColor(TKColor(COLOR_BTNTEXT));
    dc->SetBkColor(TKColor(COLOR_WINDOW));
    CRect r = button->GetButtonRect();
    // With the default inset of 4, the dotted rectangle lies 4 px inside the button on every side.
    r.DeflateRect(m_nFocusInset, m_nFocusInset);
    dc->DrawFocusRect(r);
}

void CTKButtonTheme::CalcRects(CDC* dc, CTKButton* button, CRect* textRect, UINT* textFlags, CRect* imageRect)
{
    DWORD style = button->GetStyle();
    UINT flags = DT_SINGLELINE;
    if (button->GetExStyle() & WS_EX_RTLREADING) flags |= DT_RTLREADING;
    // Multiline swaps DT_SINGLELINE for word breaking with edit-control line handling.
    if (style & BS_MULTILINE) flags = (flags & ~DT_SINGLELINE) | DT_WORDBREAK | DT_EDITCONTROL;

    // The work area is the button rectangle less the border gap on each side, less room for the
    // arrow. For example, 100 px wide with gap 3 leaves 94; PushSplit then subtracts 2*3+12 = 18,
    // leaving 76.
    const int gap = button->GetBorderGap();
    CRect work = button->GetButtonRect();
    work.DeflateRect(gap, gap);
    int pushStyle = button->GetPushButtonStyle();
    if (pushStyle == CTKButton::PushDropDown || pushStyle == CTKButton::PushDropRight) work.right -= gap + 12;
    else if (pushStyle == CTKButton::PushSplit) work.right -= 2 * gap + 12;

    CString text = button->GetButtonText();
    CSize image = button->GetImageSize();
    int relation = button->GetTextImageRelation();
    // Without an image width or without text, the relation falls back to overlay, and image and
    // text are each placed on their own.
    if (image.cx == 0 || text.IsEmpty()) relation = CTKButton::RelationOverlay;
    int cx = image.cx, cy = image.cy;
    int available = work.Width();
    // Above or below adds the image gap to the image height. Before or after adds it to the image
    // width and takes that from the text's width: available 76, image 16, gap 4 gives cx 20 and
    // available 56.
    if (relation == CTKButton::ImageAboveText || relation == CTKButton::ImageBelowText) {
        cy += button->GetImageGap();
    } else if (relation == CTKButton::ImageBeforeText || relation == CTKButton::ImageAfterText) {
        cx += button->GetImageGap();
        available -= cx;
    }

    int tw = 0, th = 0;
    if (!text.IsEmpty()) {
        CSize measured;
        // The measuring width is clamped to 0, and the measured width is capped to the available
        // width, so long text is clipped rather than widening the layout.
        if (MeasureMarkupCaption(button, std::max(available, 0), work.Height(), &measured)) {
            tw = std::min<int>(available, measured.cx);
            th = measured.cy;
        } else {
            CRect calc(0, 0, std::max(available, 0), 0);
            dc->DrawText(text, calc, flags | DT_CALCRECT);
            tw = std::min(available, calc.Width());
            th = calc.Height();
        }
    }

    DWORD imageAlign = button->GetImageAlignment();
    DWORD textAlign = button->GetTextAlignment();
    // Masks with BS_CENTER (both horizontal bits) and BS_VCENTER; left and top are the fallback.
    // For example, work 10..86 with w 20 centred gives x = (10+86-20)/2 = 38.
    auto place = [&work](DWORD align, int w, int h, int& x, int& y) {
        DWORD horizontal = align & BS_CENTER, vertical = align & BS_VCENTER;
        x = horizontal == BS_RIGHT ? work.right - w : horizontal == BS_CENTER ? (work.left + work.right - w) / 2 : work.left;
        y = vertical == BS_BOTTOM ? work.bottom - h : vertical == BS_VCENTER ? (work.top + work.bottom - h) / 2 : work.top;
    };
    int ix, iy, tx, ty;
    place(imageAlign, cx, cy, ix, iy);
    place(textAlign, tw, th, tx, ty);

    const int imageGap = button->GetImageGap();
    DWORD textHorizontal = textAlign & BS_CENTER, textVertical = textAlign & BS_VCENTER;
    // For the side-by-side and stacked relations, the text's alignment places the image and text
    // as one block, overriding the image's own alignment.
    switch (relation) {
        case CTKButton::ImageAboveText:
            // The block of text height plus image height is placed as a whole, and the text is
            // then pushed below the image.
            iy = textVertical == BS_BOTTOM    ? work.bottom - th - cy
                 : textVertical == BS_VCENTER ? (work.top + work.bottom - th - cy) / 2
                                              : work.top;
            ty = std::max(ty, iy + cy);
            break;
        case CTKButton::ImageBelowText:
            iy = textVertical == BS_BOTTOM    ? work.bottom - cy
                 : textVertical == BS_VCENTER ? (th + work.top + work.bottom - cy) / 2
                                              : th + work.top;
            iy += imageGap;
            // If the image below overlaps the text, the text moves up to sit one gap above it.
            if (iy < ty + imageGap + th) ty = iy - imageGap - th;
            break;
        case CTKButton::ImageBeforeText:
            // A horizontal alignment with neither BS_LEFT nor BS_RIGHT falls to the centring case.
            // For example, work 10..86, tw 40 and cx 20 give ix = (10+86-60)/2 = 18, and tx
            // becomes max(tx, 38).
            ix = textHorizontal == BS_RIGHT  ? work.right - tw - cx
                 : textHorizontal == BS_LEFT ? work.left
                                             : (work.left + work.right - tw - cx) / 2;
            tx = std::max(tx, ix + cx);
            break;
        case CTKButton::ImageAfterText:
            ix = textHorizontal == BS_RIGHT  ? work.right - cx
                 : textHorizontal == BS_LEFT ? work.left + tw
                                             : (work.left + tw + work.right - cx) / 2;
            ix += imageGap;
            // If the image after the text would overlap it, the text moves left to end one gap
            // before the image.
            if (ix < tx + imageGap + tw) tx = ix - imageGap - tw;
            break;
        default: break;
    }
    // These flags align each line within the text rectangle, which matters for multiline text
    // narrower than the rectangle.
    if (textHorizontal == BS_RIGHT) flags |= DT_RIGHT;
    else if (textHorizontal == BS_CENTER) flags |= DT_CENTER;
    // Each output is optional, so a caller asks only for the rectangles it needs.
    if (textRect) textRect->SetRect(tx, ty, tx + tw, ty + th);
    if (textFlags) *textFlags = flags;
    if (imageRect) imageRect->SetRect(ix, iy, ix + cx, iy + cy);
}

void CTKButtonTheme::DrawButtonText(CDC* dc, CTKButton* button)
{
    CString text = button->GetButtonText();
    if (text.IsEmpty()) return;
    CRect r;
    UINT flags = 0;
    CalcRects(dc, button, &r, &flags, nullptr);
    // The offset is applied after layout, so pushing moves the text without changing the computed
    // layout.
    if (IsContentOffset(button)) r.OffsetRect(1, 1);
    dc->SetTextColor(GetTextColor(button));
    // A markup caption returns here; the prefix flag applies only to plain text.
    if (RenderMarkupCaption(dc, button, r, GetTextColor(button))) return;
    if (HidesAccelerators(button)) flags |= DT_HIDEPREFIX;
    dc->DrawText(text, r, flags);
}

BOOL CTKButtonTheme::MeasureMarkupCaption(CTKButton* button, int width, int height, CSize* size)
{
    CTKMarkupUIElement* element = button->GetMarkupElement();
    CTKMarkupContext* context = button->GetMarkupContext();
    if (!element || !context) return FALSE;
    // The font is taken from WM_GETFONT on every measure, so the markup follows the button's
    // current font.
    context->SetDefaultFontFromHandle(reinterpret_cast<HFONT>(button->SendMessage(WM_GETFONT)));
    const SIZE measured = MarkupMeasureElement(element, width, height);
    *size = CSize(measured.cx, measured.cy);
    return TRUE;
}

BOOL CTKButtonTheme::RenderMarkupCaption(CDC* dc, CTKButton* button, const CRect& rect, COLORREF color)
{
    CTKMarkupUIElement* element = button->GetMarkupElement();
    CTKMarkupContext* context = button->GetMarkupContext();
    if (!element || !context) return FALSE;
    // The default colour is set on every render, so a disabled button's grey reaches the markup
    // too.
    context->SetDefaultTextColor(color);
    MarkupRenderElement(element, dc->m_hDC, rect);
    return TRUE;
}

void CTKButtonTheme::DrawPushButtonIcon(CDC* dc, CTKButton* button)
{
    CSize size = button->GetImageSize();
    // A zero image size means there is nothing to draw.
    if (size.cx == 0 && size.cy == 0) return;
    CRect imageRect;
    CalcRects(dc, button, nullptr, nullptr, &imageRect);
    CPoint place = imageRect.TopLeft();
    if (IsContentOffset(button)) place.Offset(1, 1);
    CTKImageManagerIcon* icon = button->GetIcon();
    // In toolbar style, a disabled icon is greyed by DSS_DISABLED and an idle one is drawn as is.
    // Hot or down uses the pressed icon only while pushed, so a checked but unpushed button shows
    // the hot icon.
    if (m_bToolbarStyle && icon && !icon->GetIcon().IsEmpty()) {
        bool down = button->IsPushed() || button->GetChecked();
        if (!button->IsWindowEnabled()) {
            dc->DrawState(place, icon->GetExtent(), icon->GetIcon().GetIcon(), DSS_DISABLED);
        } else if (!button->IsHighlighted() && !down) {
            dc->DrawState(place, icon->GetExtent(), icon->GetIcon().GetIcon(), DSS_NORMAL);
        } else {
            IconHandle& handle = button->IsPushed() ? icon->GetPressedIcon() : icon->GetHotIcon();
            dc->DrawState(place, size, handle.GetIcon(), DSS_NORMAL);
        }
        return;
    }
    // Otherwise the button's own virtual DrawImage draws at the computed place.
    button->DrawImage(dc, CRect(place, size));
}

void CTKButtonTheme::DrawPushButtonDropDown(CDC* dc, CTKButton* button)
{
    const int gap = button->GetBorderGap();
    CRect r = button->GetButtonRect();
    r.DeflateRect(gap, gap);
    // With text or an icon, the arrow takes the last 16 px of the work area; alone, it is centred
    // in the whole area.
    if (!button->GetButtonText().IsEmpty() || button->GetIcon()) r.left = r.right - 16;
    if (IsContentOffset(button)) r.OffsetRect(1, 1);
    bool enabled = button->IsWindowEnabled() != FALSE;
    COLORREF color = TKColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // The centre is found by integer halving. PushDropDown gives an 8x4 triangle pointing down,
    // and PushDropRight gives a 4x8 triangle pointing right.
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    switch (button->GetPushButtonStyle()) {
        case CTKButton::PushDropDown:
            DrawFilledTriangle(dc, CPoint(cx - 4, cy - 2), CPoint(cx + 4, cy - 2), CPoint(cx, cy + 2), color);
            break;
        case CTKButton::PushDropRight:
            DrawFilledTriangle(dc, CPoint(cx - 2, cy - 4), CPoint(cx - 2, cy + 4), CPoint(cx + 2, cy), color);
            break;
        case CTKButton::PushSplit: {
            // The split arrow sits 1 px right of centre, and a two-pixel separator (a shadow
            // column, then a highlight column) runs down the left edge of the arrow area.
            DrawFilledTriangle(dc, CPoint(cx - 3, cy - 2), CPoint(cx + 5, cy - 2), CPoint(cx + 1, cy + 2), color);
            COLORREF separator = UseVisualStyle(button) ? ::GetSysColor(COLOR_BTNSHADOW)
                                 : enabled             ? m_crShadowEdge.GetColor()
                                                       : TKColor(COLOR_GRAYTEXT);
            dc->FillSolidRect(r.left, r.top, 1, r.Height(), separator);
            dc->FillSolidRect(r.left + 1, r.top, 1, r.Height(), ::GetSysColor(COLOR_BTNHIGHLIGHT));
            break;
        }
        default: break;
    }
}

CRect CTKButtonTheme::CalcRect(CDC* dc, CTKButton* button, int part)
{
    CRect r = button->GetButtonRect();
    DWORD style = button->GetStyle();
    switch (part) {
        case RectCheckGlyph:
        case RectRadioGlyph: {
            CSize glyph = button->GetGlyphSize(part == RectCheckGlyph);
            DWORD vertical = button->GetTextAlignment() & BS_VCENTER;
            // The glyph lines up with the first text line, measured as the height of a space. With
            // h 16 and a glyph 13 high, BS_TOP moves the top down (16+4-13)/2 = 3 px.
            int h = dc->GetTextExtent(L" ", 1).cy;
            if (vertical == BS_TOP) r.top += (h + h / 4 - glyph.cy) / 2;
            else if (vertical == BS_BOTTOM) r.top = r.bottom + (h + h / 4 - glyph.cy) / 2 - h - h / 4;
            else r.top = (r.top + r.bottom - glyph.cy) / 2;
            r.bottom = r.top + glyph.cy;
            // BS_LEFTTEXT puts the glyph at the right edge and the text before it.
            if (style & BS_LEFTTEXT) r.left = r.right - glyph.cx;
            else r.right = r.left + glyph.cx;
            break;
        }
        case RectCheckCaption:
        case RectRadioCaption: {
            CSize glyph = button->GetGlyphSize(part == RectCheckCaption);
            // The caption starts 3 px beyond the glyph, on whichever side the glyph is not.
            if (style & BS_LEFTTEXT) r.right -= glyph.cx + 3;
            else r.left += glyph.cx + 3;
            break;
        }
        case RectGroupCaption: {
            CString text = button->GetButtonText();
            // An empty caption gives an empty rectangle, so the group box excludes nothing from
            // its frame.
            if (text.IsEmpty()) return CRect(0, 0, 0, 0);
            // Mnemonics are stripped so that '&' is not measured.
            StripMnemonics(text);
            CSize extent = dc->GetTextExtent(text);
            int w = extent.cx + 2 * m_nEdgeWidth;
            bool right = (style & BS_CENTER) == BS_RIGHT;
            // Style 1 puts the caption flush against the edge; other styles indent it by the
            // border width plus 8 px on the left or 6 px on the right.
            if (button->GetGroupBoxStyle() == 1) {
                if (right) r.left = r.right - w;
                else r.right = r.left + w;
            } else if (right) {
                r.right -= m_nBorderWidth + 6;
                r.left = r.right - w;
            } else {
                r.left += m_nBorderWidth + 8;
                r.right = r.left + w;
            }
            r.bottom = r.top + extent.cy;
            break;
        }
        // The frame starts half a text line down, so its top edge runs through the middle of the
        // caption.
        case RectGroupFrame: r.top += dc->GetTextExtent(L" ", 1).cy / 2; break;
        case RectPushCaption: r.DeflateRect(m_nEdgeWidth, m_nEdgeHeight); break;
        default: break;
    }
    return r;
}

void CTKButtonTheme::DrawCheckBox(CDC* dc, CTKButton* button)
{
    CRect glyph = CalcRect(dc, button, RectCheckGlyph);
    int checked = button->GetChecked();
    UINT kind = button->GetButtonStyle();
    bool threeState = kind == BS_3STATE || kind == BS_AUTO3STATE;
    bool enabled = button->IsWindowEnabled() != FALSE;
    if (UseVisualStyle(button)) {
        // The visual-style states are 1 to 4 for normal, hot, pressed and disabled, plus 4 when
        // checked, plus 4 more when a three-state box is indeterminate. An enabled, hot,
        // indeterminate box gives 2+4+4 = 10.
        int state = !enabled ? 4 : button->IsPushed() ? 3 : button->IsHighlighted() ? 2 : 1;
        if (checked) state += 4;
        // State 2 on a box that is not three-state draws simply as checked.
        if (checked == 2 && threeState) state += 4;
        m_themeButton.DrawThemeBackground(dc->m_hDC, BP_CHECKBOX, state, glyph, nullptr);
        return;
    }
    UINT flags = DFCS_BUTTONCHECK;
    if (m_bFlatGlyphs) flags |= DFCS_FLAT;
    if (checked) flags |= DFCS_CHECKED;
    if (!enabled) flags |= DFCS_INACTIVE;
    if (button->IsPushed()) flags |= DFCS_PUSHED;
    if (checked == 2 && threeState) flags |= DFCS_BUTTON3STATE;
    dc->DrawFrameControl(glyph, DFC_BUTTON, flags);
}

void CTKButtonTheme::DrawRadioButton(CDC* dc, CTKButton* button)
{
    CRect glyph = CalcRect(dc, button, RectRadioGlyph);
    bool checked = button->GetChecked() != 0;
    bool enabled = button->IsWindowEnabled() != FALSE;
    if (UseVisualStyle(button)) {
        // Same numbering as the check box, with no mixed states.
        int state = !enabled ? 4 : button->IsPushed() ? 3 : button->IsHighlighted() ? 2 : 1;
        if (checked) state += 4;
        m_themeButton.DrawThemeBackground(dc->m_hDC, BP_RADIOBUTTON, state, glyph, nullptr);
        return;
    }
    UINT flags = DFCS_BUTTONRADIO;
    if (m_bFlatGlyphs) flags |= DFCS_FLAT;
    if (checked) flags |= DFCS_CHECKED;
    if (!enabled) flags |= DFCS_INACTIVE;
    if (button->IsPushed()) flags |= DFCS_PUSHED;
    dc->DrawFrameControl(glyph, DFC_BUTTON, flags);
}

void CTKButtonTheme::DrawGroupBox(CDC* dc, CTKButton* button)
{
    CRect frame = CalcRect(dc, button, RectGroupFrame);
    CRect caption = CalcRect(dc, button, RectGroupCaption);
    bool right = (button->GetStyle() & BS_CENTER) == BS_RIGHT;
    // The caption gap moves one edge width outward, and its rectangle is cut from the clip region
    // so the frame line breaks under the text.
    caption.OffsetRect(right ? m_nEdgeWidth : -m_nEdgeWidth, 0);
    dc->ExcludeClipRect(caption);
    UINT flat = m_bFlatGlyphs ? (BF_FLAT | BF_MONO) : 0;
    bool visual = UseVisualStyle(button) != FALSE;
    // Style 1 draws only a top line. With the visual style, its colour starts as the button shadow
    // colour and is then asked of the theme's group-box border hint.
    if (button->GetGroupBoxStyle() == 1) {
        if (visual) {
            COLORREF line = ::GetSysColor(COLOR_BTNSHADOW);
            m_themeButton.GetThemeColor(BP_GROUPBOX, GBS_NORMAL, TMT_BORDERCOLORHINT, &line);
            dc->FillSolidRect(frame.left, frame.top, frame.Width(), 1, line);
        } else {
            dc->DrawEdge(frame, EDGE_ETCHED, BF_TOP | flat);
        }
    } else if (visual) {
        m_themeButton.DrawThemeBackground(dc->m_hDC, BP_GROUPBOX,
                                          button->IsWindowEnabled() ? GBS_NORMAL : GBS_DISABLED, frame, nullptr);
    } else {
        dc->DrawEdge(frame, EDGE_ETCHED, BF_RECT | flat);
    }
    // Selecting no region removes the exclusion made above.
    dc->SelectClipRgn(nullptr);
}

void CTKButtonTheme::DrawButtonCaption(CDC* dc, CTKButton* button)
{
    dc->SetTextColor(GetTextColor(button));
    DWORD style = button->GetStyle();
    bool pushLike = button->IsPushButton() != FALSE;
    int part = RectPushCaption;
    // The caption part follows the kind; push-like buttons and unlisted kinds use the push caption
    // inside the edges.
    if (!pushLike) {
        switch (button->GetButtonStyle()) {
            case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE: part = RectCheckCaption; break;
            case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: part = RectRadioCaption; break;
            case BS_GROUPBOX: part = RectGroupCaption; break;
            default: break;
        }
    }
    CRect r = CalcRect(dc, button, part);
    bool multiline = (style & BS_MULTILINE) != 0;

    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
    CString text;
    CSize size(0, 0);
    UINT flags = multiline ? (DT_WORDBREAK | DT_NOCLIP | DT_EDITCONTROL) : (DT_SINGLELINE | DT_NOCLIP);
    // For a BS_BITMAP or BS_ICON button the caption is an image from BM_GETIMAGE. With no image,
    // nothing is drawn, not even a focus rectangle. Icons always take 16x16.
    if (style & BS_BITMAP) {
        bitmap = reinterpret_cast<HBITMAP>(button->SendMessage(BM_GETIMAGE, IMAGE_BITMAP));
        BITMAP bm = {};
        if (bitmap && ::GetObjectW(bitmap, sizeof bm, &bm)) size = CSize(bm.bmWidth, bm.bmHeight);
        if (!bitmap) return;
    } else if (style & BS_ICON) {
        icon = reinterpret_cast<HICON>(button->SendMessage(BM_GETIMAGE, IMAGE_ICON));
        if (!icon) return;
        size = CSize(16, 16);
    } else {
        text = button->GetButtonText();
        if (text.IsEmpty()) return;
        // A plain caption is measured with DT_CALCRECT, wrapped at the part's width.
        if (!MeasureMarkupCaption(button, r.Width(), r.Height(), &size)) {
            CRect calc(0, 0, r.Width(), 0);
            dc->DrawText(text, calc, flags | DT_CALCRECT);
            size = calc.Size();
        }
    }

    DWORD align = button->GetTextAlignment();
    // Only single-line push-like captions are inset by the border.
    int bw = pushLike && !multiline ? m_nBorderWidth : 0;
    int bh = pushLike && !multiline ? m_nBorderHeight : 0;
    int x, y;
    // The alignment sets both the content position and the matching DT flag. For example, r 0..100
    // and size 40 centred give x = 30.
    switch (align & BS_CENTER) {
        case BS_RIGHT: x = r.right - bw - size.cx; flags |= DT_RIGHT; break;
        case BS_CENTER: x = (r.left + r.right - size.cx) / 2; flags |= DT_CENTER; break;
        default: x = r.left + bw; break;
    }
    switch (align & BS_VCENTER) {
        case BS_TOP: y = r.top + bh; break;
        case BS_BOTTOM: y = r.bottom - bh - size.cy; flags |= DT_BOTTOM; break;
        default: y = (r.top + r.bottom - size.cy) / 2; flags |= DT_VCENTER; break;
    }
    CRect content(x, y, x + size.cx, y + size.cy);
    if (bitmap) {
        dc->DrawState(content.TopLeft(), size, bitmap, DSS_NORMAL);
    } else if (icon) {
        dc->DrawState(content.TopLeft(), size, icon, DSS_NORMAL);
    } else if (!RenderMarkupCaption(dc, button, content, dc->GetTextColor())) {
        if (button->GetExStyle() & WS_EX_RTLREADING) flags |= DT_RTLREADING;
        if (HidesAccelerators(button)) flags |= DT_HIDEPREFIX;
        // Multiline text is drawn into the measured content rectangle; a single line is drawn into
        // the whole part, where the DT flags place it.
        CRect target = multiline ? content : r;
        dc->DrawText(text, target, flags);
    }

    // A push-like button outlines its part less the border. Other buttons outline the content,
    // grown by the border and edge and clamped to the button rectangle.
    if (HasFocus(button) && button->GetShowFocus() && !HidesFocus(button)) {
        CRect focus;
        CRect all = button->GetButtonRect();
        if (pushLike) {
            focus = r;
            focus.DeflateRect(m_nBorderWidth, m_nBorderHeight);
        } else {
            focus.top = std::max<int>(y - m_nBorderHeight, all.top);
            focus.bottom = std::min<int>(all.bottom, focus.top + size.cy + m_nEdgeHeight);
            focus.left = std::max<int>(x - m_nBorderWidth, all.left);
            focus.right = std::min<int>(all.right, focus.left + m_nEdgeWidth + size.cx);
        }
        dc->SetTextColor(TKColor(COLOR_BTNTEXT));
        dc->SetBkColor(TKColor(COLOR_WINDOW));
        dc->DrawFocusRect(focus);
    }
}
