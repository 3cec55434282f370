/*
 * Draws the push-button backgrounds and the check-box, radio and group-box glyphs for a family of
 * button theme variants, and each constructor sets its own theme id and a few flags.
 * RefreshMetrics fills the shared colour members: the edges, the background, and the pushed, hot
 * and checked fills. The Draw methods read those members, so metrics must be refreshed before
 * drawing. Every push background first offers the button to DrawSharedBackground and paints only
 * when that returns false. The ultra-flat class holds the state-to-fill logic in
 * DrawFlatBackground, which derived variants reuse with their own colours. The resource variant
 * draws frames cut from resource images and falls back to the base theme when an image cannot be
 * loaded.
 */
#include "toolkit/controls/ButtonThemes.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/controls/Button.h"
#include "toolkit/images/ResourceImages.h"

#include <cmath>

namespace {

// Passed as the transparent colour to every resource-image draw below.
const COLORREF kMagenta = RGB(255, 0, 255);

// A checked button draws as down, just like a pushed one.
bool IsDown(CTKButton* button)
{
    return button->IsPushed() || button->GetChecked();
}

// One-pixel outline with the same colour on all four sides.
void Frame(CDC* dc, const CRect& r, COLORREF color)
{
    dc->Draw3dRect(r, color, color);
}

}  // namespace

// ---------------------------------------------------------------------------
// Flat

CTKButtonFlatTheme::CTKButtonFlatTheme()
{
    m_nThemeId = 1;
    m_bFlatGlyphs = TRUE;
}

void CTKButtonFlatTheme::DrawButtonBackground(CDC* dc, CTKButton* button)
{
    // When the shared path has already drawn the background, nothing more is painted.
    if (DrawSharedBackground(dc, button)) return;
    CRect r = button->GetButtonRect();
    dc->FillSolidRect(r, button->GetBackColor());
    // A default push button gets an extra outer window-frame line, and the rest of the frame moves
    // one pixel inward so both lines show.
    if (button->GetButtonStyle() == BS_DEFPUSHBUTTON) {
        Frame(dc, r, TKColor(COLOR_WINDOWFRAME));
        r.DeflateRect(1, 1);
    }
    Frame(dc, r, TKColor(COLOR_WINDOWFRAME));
    r.DeflateRect(1, 1);
    // Inside the dark outline, a window-colour line gives the flat edge a light inner rim.
    Frame(dc, r, TKColor(COLOR_WINDOW));
}

// ---------------------------------------------------------------------------
// Ultra-flat and its family

CTKButtonUltraFlatTheme::CTKButtonUltraFlatTheme() : m_bThemeGlyphColors(TRUE)
{
    m_nThemeId = 2;
    m_nFocusInset = 3;
    m_bFlatGlyphs = TRUE;
}

// Derives the three state fills from the background. Pushed mixes the 3D shadow with the
// background, hot mixes the background with the window colour, and checked combines window,
// TKColor(30) and the new hot colour per channel. Hot must be set before checked, because checked
// reads it.
void CTKButtonUltraFlatTheme::RefreshFlatColors(COLORREF background)
{
    m_crPushedBack.SetStandardValue(BlendColorsPercent(TKColor(COLOR_3DSHADOW), background, 50));
    m_crHotBack.SetStandardValue(BlendColorsPercent(background, TKColor(COLOR_WINDOW), 30));
    COLORREF window = TKColor(COLOR_WINDOW), c30 = TKColor(30), hot = m_crHotBack.GetColor();
    auto channel = [](int w, int t, int h) {
        // Each channel takes 40% of the window value, half of the TKColor(30) value and a tenth of
        // the hot value, all truncated. For 255, 200 and 240 that gives 102 + 100 + 24 = 226.
        int v = static_cast<int>(w * 0.4) + t / 2 + h / 10;
        return v > 255 ? 255 : v;
    };
    m_crCheckedBack.SetStandardValue(RGB(channel(GetRValue(window), GetRValue(c30), GetRValue(hot)),
                                         channel(GetGValue(window), GetGValue(c30), GetGValue(hot)),
                                         channel(GetBValue(window), GetBValue(c30), GetBValue(hot))));
}

void CTKButtonUltraFlatTheme::RefreshMetrics(CTKButton* button)
{
    // Base metrics come first. Both edges are then set to the same shadow colour, so the frame
    // looks flat rather than raised.
    CTKButtonTheme::RefreshMetrics(button);
    m_crLightEdge.SetStandardValue(TKColor(COLOR_3DSHADOW));
    m_crShadowEdge.SetStandardValue(TKColor(COLOR_3DSHADOW));
    // A null button is accepted; the 3D face colour then stands in for its background.
    COLORREF background = button ? button->GetBackColor() : TKColor(COLOR_3DFACE);
    m_crBackground.SetStandardValue(background);
    RefreshFlatColors(background);
}

void CTKButtonUltraFlatTheme::DrawFlatBackground(CDC* dc, CTKButton* button, BOOL defaultFrame, COLORREF normalFill)
{
    CRect r = button->GetButtonRect();
    // The extra outer line appears only when the caller asks for it and the button is the default
    // push button; the fill then starts one pixel inside.
    if (defaultFrame && button->GetButtonStyle() == BS_DEFPUSHBUTTON) {
        Frame(dc, r, m_crShadowEdge);
        r.DeflateRect(1, 1);
    }
    bool hot = button->IsHighlighted() != FALSE, pushed = button->IsPushed() != 0, checked = button->GetChecked() != 0;
    COLORREF fill;
    // Hot and not pushed: a checked button shows the pushed fill, otherwise the hot fill. Hovering
    // over a checked toggle therefore gives m_crPushedBack.
    if (hot && !pushed) {
        fill = checked ? m_crPushedBack : m_crHotBack;
    } else if (!hot && !pushed && !checked) {
        dc->FillSolidRect(r, normalFill);
        Frame(dc, r, m_crShadowEdge);
        return;
    } else if (!pushed) {
        fill = m_crCheckedBack;
    } else {
        fill = m_crPushedBack;
    }
    dc->FillSolidRect(r, fill);
    // Every non-idle state is framed with the light edge.
    Frame(dc, r, m_crLightEdge);
}

void CTKButtonUltraFlatTheme::DrawButtonBackground(CDC* dc, CTKButton* button)
{
    if (DrawSharedBackground(dc, button)) return;
    DrawFlatBackground(dc, button, TRUE, button->GetBackColor());
}

void CTKButtonUltraFlatTheme::DrawCheckBox(CDC* dc, CTKButton* button)
{
    // With the visual style on, the base theme draws the glyph.
    if (UseVisualStyle(button)) {
        CTKButtonTheme::DrawCheckBox(dc, button);
        return;
    }
    CRect glyph = CalcRect(dc, button, RectCheckGlyph);
    bool enabled = button->IsWindowEnabled() != FALSE;
    bool hot = button->IsHighlighted() != FALSE, pushed = button->IsPushed() != 0;
    COLORREF fill, frame;
    if (enabled) {
        // With theme glyph colours, hot and pushed together give the pushed fill and either one
        // alone gives the hot fill. Without them, only hot plus pushed darkens the box to the 3D
        // face colour.
        if (m_bThemeGlyphColors)
            fill = hot && pushed ? m_crPushedBack.GetColor() : (hot || pushed) ? m_crHotBack.GetColor() : TKColor(COLOR_WINDOW);
        else
            fill = hot && pushed ? TKColor(COLOR_3DFACE) : TKColor(COLOR_WINDOW);
        frame = hot || pushed ? m_crLightEdge.GetColor() : m_crShadowEdge.GetColor();
    } else {
        fill = TKColor(COLOR_3DFACE);
        frame = TKColor(35);
    }
    dc->FillSolidRect(glyph, fill);
    Frame(dc, glyph, frame);
    // A zero state draws no mark. State 2 takes the same mark colour as a disabled box.
    int state = button->GetChecked();
    if (!state) return;
    CTKPenDC pen(dc->m_hDC, TKColor(!enabled || state == 2 ? 35 : COLOR_BTNTEXT));
    int x = (glyph.left + glyph.right) / 2, y = (glyph.top + glyph.bottom) / 2 + 1;
    int mirror = IsDCRightToLeft(dc) ? -1 : 1;
    // Three polylines one pixel apart give the tick a three-pixel stroke. Each runs from 3 px left
    // of centre down to 1 px left of centre, then up to 4 px right. A mirror of -1 flips the tick
    // horizontally for a right-to-left DC.
    for (int i = 0; i < 3; ++i) {
        POINT points[3] = {{x - 3 * mirror, y + i - 2}, {x - 1 * mirror, y + i}, {x + 4 * mirror, y + i - 5}};
        dc->Polyline(points, 3);
    }
}

void CTKButtonUltraFlatTheme::DrawRadioButton(CDC* dc, CTKButton* button)
{
    if (UseVisualStyle(button)) {
        CTKButtonTheme::DrawRadioButton(dc, button);
        return;
    }
    CRect glyph = CalcRect(dc, button, RectRadioGlyph);
    bool enabled = button->IsWindowEnabled() != FALSE;
    bool hot = button->IsHighlighted() != FALSE, pushed = button->IsPushed() != 0;
    COLORREF fill, rim;
    // Disabled glyphs ignore the hot and pushed state.
    if (!enabled) {
        fill = TKColor(51);
        rim = TKColor(35);
    } else if (m_bThemeGlyphColors) {
        fill = hot && pushed ? m_crPushedBack.GetColor() : (hot || pushed) ? m_crHotBack.GetColor() : TKColor(COLOR_WINDOW);
        rim = hot || pushed ? m_crLightEdge.GetColor() : m_crShadowEdge.GetColor();
    } else {
        fill = hot && pushed ? TKColor(COLOR_3DFACE) : TKColor(COLOR_WINDOW);
        // Without theme glyph colours, the rim stays the shadow edge in every enabled state.
        rim = m_crShadowEdge.GetColor();
    }
    DrawSmoothCircle(dc, glyph.left, glyph.top, glyph.right, glyph.bottom, rim, fill);
    int state = button->GetChecked();
    if (state) {
        COLORREF dot = TKColor(!enabled || state == 2 ? 35 : COLOR_BTNTEXT);
        // The dot covers pixels 4 to 8 from the glyph's top-left corner, with rim and fill in one
        // colour. Any nonzero check state, including 2, draws it.
        DrawSmoothCircle(dc, glyph.left + 4, glyph.top + 4, glyph.left + 9, glyph.top + 9, dot, dot);
    }
}

void CTKButtonUltraFlatTheme::DrawGroupBox(CDC* dc, CTKButton* button)
{
    CRect frame = CalcRect(dc, button, RectGroupFrame);
    CRect caption = CalcRect(dc, button, RectGroupCaption);
    // BS_CENTER covers both alignment bits, so only right-aligned text matches; centred text
    // counts as not right. The caption's cut-out then shifts by the edge width, rightward for a
    // right-aligned caption and leftward otherwise.
    bool right = (button->GetStyle() & BS_CENTER) == BS_RIGHT;
    caption.OffsetRect(right ? m_nEdgeWidth : -m_nEdgeWidth, 0);
    // Excluding the caption from the clip keeps the frame line from crossing the text.
    dc->ExcludeClipRect(caption);
    // Group-box style 1 draws only a one-pixel top line; any other style draws the full outline.
    if (button->GetGroupBoxStyle() == 1) dc->FillSolidRect(frame.left, frame.top, frame.Width(), 1, m_crShadowEdge);
    else Frame(dc, frame, m_crShadowEdge);
    // This clears the whole clip region rather than restoring an earlier one, so later drawing on
    // the DC is unclipped.
    dc->SelectClipRgn(nullptr);
}

void CTKButtonUltraFlatTheme::DrawSmoothCircle(CDC* dc, int left, int top, int right, int bottom, COLORREF rim,
                                               COLORREF fill)
{
    // Centre and radius work in pixel centres. For left 0 and right 13, the centre is 6.0 and the
    // radius 5.75.
    double cx = (left + right - 1) / 2.0, cy = (top + bottom - 1) / 2.0;
    double radius = (right - left - 1) / 2.0 - 0.25;
    for (int j = top; j < bottom; ++j)
        for (int i = left; i < right; ++i) {
            double d = std::sqrt((i - cx) * (i - cx) + (j - cy) * (j - cy));
            // Pixels within one unit of the radius (4.75 to 6.75 in that example) are blended
            // using the signed distance d - radius, from -1 to 1. Pixels closer to the centre take
            // the plain fill.
            if (d >= radius - 1 && d <= radius + 1) {
                BlendPixelColor(dc, i, j, rim, fill, d - radius);
            } else if (d < radius - 1) {
                dc->SetPixel(i, j, fill);
            }
        }
}

// ---------------------------------------------------------------------------
// Office 2000

CTKButtonOffice2000Theme::CTKButtonOffice2000Theme()
{
    m_nThemeId = 3;
    m_nFocusInset = 2;
    // This variant gives glyphs fixed window and 3D face colours instead of the hot and pushed
    // fills.
    m_bThemeGlyphColors = FALSE;
}

void CTKButtonOffice2000Theme::DrawButtonBackground(CDC* dc, CTKButton* button)
{
    if (DrawSharedBackground(dc, button)) return;
    CRect r = button->GetButtonRect();
    dc->FillSolidRect(r, button->GetBackColor());
    bool down = IsDown(button);
    // Swapping highlight and shadow makes a pushed or checked button look sunken and any other
    // button look raised.
    dc->Draw3dRect(r, down ? m_crShadowEdge : m_crHighlight, down ? m_crHighlight : m_crShadowEdge);
}

// ---------------------------------------------------------------------------
// Office XP

CTKButtonOfficeXPTheme::CTKButtonOfficeXPTheme()
{
    m_nThemeId = 4;
    m_nFocusInset = 2;
    m_bOffsetWhenPushed = FALSE;
}

void CTKButtonOfficeXPTheme::RefreshMetrics(CTKButton* button)
{
    // Colours come from the colour manager's numbered entries instead of from the button's own
    // background.
    CTKButtonTheme::RefreshMetrics(button);
    m_crLightEdge.SetStandardValue(TKColor(32));
    m_crShadowEdge.SetStandardValue(TKColor(COLOR_3DSHADOW));
    m_crBackground.SetStandardValue(TKColor(30));
    m_crPushedBack.SetStandardValue(TKColor(33));
    m_crHotBack.SetStandardValue(TKColor(31));
    m_crCheckedBack.SetStandardValue(TKColor(36));
}

void CTKButtonOfficeXPTheme::DrawButtonBackground(CDC* dc, CTKButton* button)
{
    if (DrawSharedBackground(dc, button)) return;
    // No default-button line here, and the idle fill is the theme background rather than the
    // button's back colour.
    DrawFlatBackground(dc, button, FALSE, m_crBackground);
}

// ---------------------------------------------------------------------------
// Office 2003

CTKButtonOffice2003Theme::CTKButtonOffice2003Theme() : m_bThemedSystemColors(FALSE)
{
    m_nThemeId = 5;
}

void CTKButtonOffice2003Theme::RefreshMetrics(CTKButton* button)
{
    // The parent's colours are loaded first, so without a system colour theme this variant keeps
    // them.
    CTKButtonOfficeXPTheme::RefreshMetrics(button);
    int theme = GetColorManager()->GetCurrentSystemTheme();
    m_bThemedSystemColors = theme != CTKColorManager::ThemeNone;
    if (!m_bThemedSystemColors) return;
    // The state fills are shared by every system theme. The switch picks background and edges per
    // theme, and its default case covers every theme other than olive and silver.
    m_crHotBack.SetStandardValue(RGB(0xFF, 0xEE, 0xC2));
    m_crPushedBack.SetStandardValue(RGB(0xFE, 0x80, 0x3E));
    m_crCheckedBack.SetStandardValue(RGB(0xFF, 0xC0, 0x6F));
    switch (theme) {
        case CTKColorManager::ThemeOlive:
            m_crBackground.SetStandardValue(RGB(0xC5, 0xD4, 0x9F));
            m_crShadowEdge.SetStandardValue(RGB(0xA4, 0xB9, 0x7F));
            m_crLightEdge.SetStandardValue(RGB(0x3F, 0x5D, 0x38));
            break;
        case CTKColorManager::ThemeSilver:
            m_crBackground.SetStandardValue(RGB(0xC0, 0xC0, 0xD3));
            m_crShadowEdge.SetStandardValue(RGB(0xA5, 0xAC, 0xB2));
            m_crLightEdge.SetStandardValue(RGB(0x4B, 0x4B, 0x0B));
            break;
        default:
            m_crBackground.SetStandardValue(RGB(0xA9, 0xC7, 0xF0));
            m_crShadowEdge.SetStandardValue(RGB(0x7F, 0x9D, 0xB9));
            m_crLightEdge.SetStandardValue(RGB(0x00, 0x00, 0x80));
            break;
    }
}

void CTKButtonOffice2003Theme::DrawButtonBackground(CDC* dc, CTKButton* button)
{
    // Without themed system colours, the button draws exactly like the parent variant.
    if (!m_bThemedSystemColors) {
        CTKButtonOfficeXPTheme::DrawButtonBackground(dc, button);
        return;
    }
    if (DrawSharedBackground(dc, button)) return;
    CRect r = button->GetButtonRect();
    bool hot = button->IsHighlighted() != FALSE, pushed = button->IsPushed() != 0, checked = button->GetChecked() != 0;
    if (hot || pushed || checked) {
        // Pushed wins over hot, and a button that is only checked takes slot 8. The slot picks a
        // gradient from the colour manager.
        int slot = pushed ? 9 : hot ? 10 : 8;
        GetDrawHelpers()->GradientFillGradient(dc, r, GetColorManager()->GetGradientColor(slot), FALSE);
        Frame(dc, r, m_crLightEdge);
    } else {
        dc->FillSolidRect(r, m_crBackground);
        Frame(dc, r, m_crShadowEdge);
    }
}

// ---------------------------------------------------------------------------
// Resource pictures

CTKButtonResourceTheme::CTKButtonResourceTheme()
{
    m_nThemeId = 6;
    m_nFocusInset = 2;
}

void CTKButtonResourceTheme::RefreshMetrics(CTKButton* button)
{
    CTKButtonUltraFlatTheme::RefreshMetrics(button);
    m_crLightEdge.SetStandardValue(TKColor(COLOR_3DSHADOW));
    // The shadow edge, which the inherited group-box frame uses, is read from the resource images.
    m_crShadowEdge.SetStandardValue(GetResourceImages()->GetImageColor(L"Controls", L"GroupBoxFrame", (COLORREF)-1));
}

void CTKButtonResourceTheme::DrawButtonBackground(CDC* dc, CTKButton* button)
{
    if (DrawSharedBackground(dc, button)) return;
    CTKResourceImage* image = GetResourceImages()->LoadFile(L"PUSHBUTTON");
    // Without the image, the base theme's background is drawn.
    if (!image) {
        CTKButtonTheme::DrawButtonBackground(dc, button);
        return;
    }
    bool hot = button->IsHighlighted() != FALSE, pushed = button->IsPushed() != 0, checked = button->GetChecked() != 0;
    int frame = 0;
    // The image holds five frames. Disabled (3) wins over every other state, then pushed or
    // checked-but-not-hot (2), hot (1) and default button (4), with 0 for the rest. A checked
    // button under the pointer therefore shows the hot frame.
    if (!button->IsWindowEnabled()) frame = 3;
    else if (pushed || (checked && !hot)) frame = 2;
    else if (hot) frame = 1;
    else if (button->GetButtonStyle() == BS_DEFPUSHBUTTON) frame = 4;
    image->DrawImageTransparent(dc, button->GetButtonRect(), image->GetSource(frame, 5), CRect(4, 4, 4, 4), kMagenta);
}

void CTKButtonResourceTheme::DrawCheckBox(CDC* dc, CTKButton* button)
{
    CTKResourceImage* image = UseVisualStyle(button) ? nullptr : GetResourceImages()->LoadFile(L"TOOLBARBUTTONCHECKBOX");
    if (!image) {
        CTKButtonTheme::DrawCheckBox(dc, button);
        return;
    }
    int state = button->GetChecked();
    // Twelve frames in three groups of four. GlyphState picks the position within a group; checked
    // adds 4 and state 2 adds 8. For example, GlyphState 1 with state 2 gives frame 9.
    int frame = GlyphState(button) + (state == 1 ? 4 : state == 2 ? 8 : 0);
    image->DrawImageTransparent(dc, CalcRect(dc, button, RectCheckGlyph), image->GetSource(frame, 12), CRect(0, 0, 0, 0),
                                kMagenta);
}

void CTKButtonResourceTheme::DrawRadioButton(CDC* dc, CTKButton* button)
{
    CTKResourceImage* image =
        UseVisualStyle(button) ? nullptr : GetResourceImages()->LoadFile(L"TOOLBARBUTTONRADIOBUTTON");
    if (!image) {
        CTKButtonTheme::DrawRadioButton(dc, button);
        return;
    }
    // Eight frames; any nonzero check state selects the second group of four.
    int frame = GlyphState(button) + (button->GetChecked() ? 4 : 0);
    image->DrawImageTransparent(dc, CalcRect(dc, button, RectRadioGlyph), image->GetSource(frame, 8), CRect(0, 0, 0, 0),
                                kMagenta);
}
