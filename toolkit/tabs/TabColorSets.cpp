// The nine colour sets: every colour a tab paint manager draws with, and the
// fills that depend on the visual style.
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/images/ResourceImages.h"
#include <uxtheme.h>
#include <vssym32.h>

#include "toolkit/tabs/TabPaintManager.h"

// Builds the colour sets a tab paint manager draws with: a base set whose RefreshMetrics fills
// every colour slot, and derived sets whose RefreshMetrics first call their parent's and then
// overwrite slots, so the last assignment in the chain wins. The fill and text methods only read
// those slots, so a refresh must run before painting. The refresh chain checks m_pPaintManager for
// null wherever it reads it, while several fill methods dereference it unchecked. Flags set during
// refresh, such as m_bLunaTheme, m_bGradientButton and the opened theme handles, choose which fill
// path runs at paint time. The native set draws through the system visual style and falls back to
// the default set when theming is off.
typedef CTKTabPaintManager::CColorSet CColorSet;

namespace {

// All bits set, which RGB never produces because its top byte is zero, so it can mark a slot as
// having no colour; the Office 2003 navigate button skips its frame when the border equals it.
const COLORREF kUnset = static_cast<COLORREF>(-1);

// The index is passed to GetColor cast to COLORREF; the indexes used throughout this file are
// taken as they stand.
COLORREF C(int index)
{
    return GetColorManager()->GetColor(static_cast<COLORREF>(index));
}

void Set(CTKPaintManagerColor& color, COLORREF value)
{
    color.SetStandardValue(value);
}

int SystemTheme()
{
    return GetColorManager()->GetCurrentSystemTheme();
}

// Returns FALSE when no resource images object exists, so callers can test this before IniColor,
// which dereferences the object unchecked.
BOOL ThemeImagesLoaded()
{
    CTKResourceImages* images = GetResourceImages();
    return images && images->IsIniLoaded();
}

// Precondition: ThemeImagesLoaded() returned TRUE, since the images pointer is not checked here.
COLORREF IniColor(LPCWSTR section, LPCWSTR key)
{
    return GetResourceImages()->GetImageColor(section, key);
}

// A header button is hot only when its owner's highlighted button is this very pointer.
BOOL IsHeaderButtonHot(CTKTabManagerNavigateButton* button)
{
    return button->GetOwner()->GetHighlightedButton() == button;
}

}  // namespace

// ---------------------------------------------------------------------------
// Base

CColorSet::CColorSet() : m_pPaintManager(nullptr) {}

// Resets every slot to a baseline; each derived RefreshMetrics calls its parent first and then
// overwrites, so the order of calls in the chain decides the final colours.
void CColorSet::RefreshMetrics()
{
    // Runs before the first C() lookup below.
    RefreshColorManager();
    m_clrHeaderFace.SetStandardValueSingle(C(15));
    // The auto-hide face starts as a copy of the header face; derived sets that change one often
    // set the other too.
    m_clrAutoHideFace.SetStandardValueFrom(m_clrHeaderFace);
    Set(m_clrFrameBorder, C(16));
    Set(m_clrControlFace, C(15));
    Set(m_clrPaneFace, C(15));
    Set(m_clrFrameHighlight, C(20));
    // A null paint manager is treated as any appearance other than 7.
    Set(m_clrButtonSelected, m_pPaintManager && m_pPaintManager->m_nAppearance == 7 ? C(5) : C(15));
    Set(m_clrButtonHighlighted, C(15));
    Set(m_clrButtonPressed, C(15));
    Set(m_clrButtonNormal, C(15));
    Set(m_clrButtonText, C(18));
    Set(m_clrInActiveButtonText, C(18));
    Set(m_clrSelectedText, C(18));
    Set(m_clrHighlightText, RGB(0, 0, 128));
    Set(m_clrDisabledText, C(17));
    m_clrButtonSelectedFace.SetStandardValueSingle(C(5));
    m_clrButtonSelectedFrame.SetStandardValueSingle(C(13));
    Set(m_clrBtnHighlight, C(20));
    Set(m_clrBtnShadow, C(16));
    Set(m_clrBtnDkShadow, C(21));
    Set(m_clrTabOutline, C(16));
    Set(m_clrTabSelectedOutline, C(16));
    Set(m_clrTabInnerLight, C(15));
    Set(m_clrTabInnerHighlight, C(15));
    // Only the first three Excel entries get colours; entries 3 to 5 start as kUnset.
    const COLORREF excel[6] = {C(18), C(16), C(18), kUnset, kUnset, kUnset};
    for (int i = 0; i < 6; ++i) Set(m_csExcelSelected[i], excel[i]);
    // Normal starts as a copy of selected, then entries 3 and 4 are filled, so m_csExcelNormal[5]
    // stays kUnset.
    for (int i = 0; i < 6; ++i) m_csExcelNormal[i] = m_csExcelSelected[i];
    Set(m_csExcelNormal[3], C(5));
    Set(m_csExcelNormal[4], C(16));
}

// Priority runs disabled, then inactive manager, then selected, then highlighted; for example a
// disabled selected item gets m_clrDisabledText. A null manager counts as active.
void CColorSet::SetTextColor(CDC* dc, CTKTabManagerItem* item)
{
    CTKTabManager* manager = item->GetTabManager();
    COLORREF color = !item->IsEnabled()                  ? m_clrDisabledText
                     : manager && !manager->IsActive()   ? m_clrInActiveButtonText
                     : item->IsSelected()                ? m_clrSelectedText
                     : item->IsHighlighted()             ? m_clrHighlightText
                                                         : m_clrButtonText;
    dc->SetTextColor(color);
}

// A first colour of -2 draws the 8x8 one-bit pattern in bits instead of a gradient; the Default
// set stores that value as its selected-button face.
void CColorSet::GradientFill(CDC* dc, LPCRECT rc, COLORREF first, COLORREF second, int position)
{
    if (first == static_cast<COLORREF>(-2)) {
        WORD bits[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, bits);
        HBRUSH brush = ::CreatePatternBrush(pattern);
        // The pattern brush's two colours come from the DC's background and text colours, so both
        // are set here and restored after the blit.
        COLORREF back = dc->SetBkColor(C(15)), text = dc->SetTextColor(C(20));
        HGDIOBJ old = ::SelectObject(*dc, brush);
        dc->PatBlt(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, PATCOPY);
        ::SelectObject(*dc, old);
        dc->SetBkColor(back);
        dc->SetTextColor(text);
        ::DeleteObject(brush);
        ::DeleteObject(pattern);
        return;
    }
    // Positions 2 and 3 reverse the ends; with m_bInvertGradient as well the two swaps cancel, so
    // position 2 with inversion draws in the same order as position 0 without it.
    if (position == 2 || position == 3) std::swap(first, second);
    if (m_pPaintManager && m_pPaintManager->m_bInvertGradient) std::swap(first, second);
    // Positions 0 and 2 pass FALSE as the last argument, positions 1 and 3 pass TRUE.
    BOOL horizontalRows = position == 0 || position == 2;
    GetDrawHelpers()->GradientFill(dc, rc, first, second, !horizontalRows);
}

// Precondition: m_pPaintManager is set, as it is read unchecked below.
void CColorSet::FillHeader(CDC* dc, CRect rc, CTKTabManager* manager)
{
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The parent may paint the background only when both ends of the header face equal the system
    // button face; if DrawParentBackground returns FALSE the gradient is drawn anyway.
    if (m_clrHeaderFace.clrLight.GetColor() == face && m_clrHeaderFace.clrDark.GetColor() == face &&
        manager->DrawParentBackground(dc, rc))
        return;
    GradientFill(dc, rc, m_clrHeaderFace, m_pPaintManager->GetPosition());
}

// Uses the selected item's colour, or m_clrButtonSelected when nothing is selected, and returns it
// so the caller can match the area it paints next.
COLORREF CColorSet::FillClient(CDC* dc, CRect rc, CTKTabManager* manager)
{
    CTKTabManagerItem* selected = manager->GetSelectedItem();
    COLORREF color = selected ? GetItemColor(selected) : m_clrButtonSelected.GetColor();
    dc->FillSolidRect(rc, color);
    return color;
}

// Selected items get a filled face and a 3D frame; other items get only a 2-pixel separator strip.
void CColorSet::FillStateButton(CDC* dc, CRect rc, CTKTabManagerItem* item)
{
    int position = m_pPaintManager->GetPosition();
    if (item->IsSelected()) {
        if (m_pPaintManager->m_bOneNoteColors)
            dc->FillSolidRect(rc, item->GetTabManager()->GetItemColor(item));
        else
            GradientFill(dc, rc, m_clrButtonSelectedFace, position);
        dc->Draw3dRect(rc, m_clrButtonSelectedFrame.clrLight, m_clrButtonSelectedFrame.clrDark);
        return;
    }
    CRect edge;
    // For rc (0,0,100,20) at position 0 the strip is (98,2,100,18) along the right side; at
    // positions 1 and 3 it runs along the bottom instead.
    if (position == 0 || position == 2)
        edge.SetRect(rc.right - 2, rc.top + 2, rc.right, rc.bottom - 2);
    else
        edge.SetRect(rc.left + 2, rc.bottom - 2, rc.right - 2, rc.bottom);
    dc->Draw3dRect(edge, C(16), C(20));
}

COLORREF CColorSet::FillPropertyButton(CDC* dc, CRect rc, CTKTabManagerItem* item)
{
    COLORREF color = GetItemColor(item);
    dc->FillSolidRect(rc, color);
    return color;
}

// rc is taken by reference: a pressed button shifts it by one pixel so whatever the caller draws
// inside afterwards looks pushed in.
void CColorSet::FillNavigateButton(CDC* dc, CTKTabManagerNavigateButton* button, CRect& rc)
{
    if (button->IsEnabled()) {
        if (button->IsPressed()) {
            dc->Draw3dRect(rc, C(16), C(20));
            rc.OffsetRect(1, 1);
        } else if (IsHeaderButtonHot(button)) {
            // The hot frame uses the pressed frame's colours reversed, so it looks raised rather
            // than sunken.
            dc->Draw3dRect(rc, C(20), C(16));
        }
    }
    dc->SetTextColor(C(18));
}

// With m_bOneNoteColors every item takes its manager's per-item colour, whether selected or not.
COLORREF CColorSet::GetItemColor(CTKTabManagerItem* item)
{
    if (m_pPaintManager->m_bOneNoteColors) return item->GetTabManager()->GetItemColor(item);
    return item->IsSelected() ? m_clrButtonSelected.GetColor() : m_clrButtonNormal.GetColor();
}

// ---------------------------------------------------------------------------
// 1

void CTKTabPaintManager::CColorSetDefault::RefreshMetrics()
{
    CColorSet::RefreshMetrics();
    // The -2 value makes GradientFill draw its pattern in place of a selected face.
    m_clrButtonSelectedFace.SetStandardValueSingle(static_cast<COLORREF>(-2));
    m_clrButtonSelectedFrame.SetStandardValue(C(16), C(20));
    const COLORREF selected[6] = {C(18), C(18), C(18), C(5), C(16), C(16)};
    for (int i = 0; i < 6; ++i) Set(m_csExcelSelected[i], selected[i]);
    for (int i = 0; i < 6; ++i) m_csExcelNormal[i] = m_csExcelSelected[i];
    // Normal keeps the selected colours only in entries 0 to 2; entries 3 to 5 are cleared to
    // kUnset.
    for (int i = 3; i < 6; ++i) Set(m_csExcelNormal[i], kUnset);
    // Appearance 7 swaps the selected and normal faces set by the base and uses a different frame
    // border.
    if (m_pPaintManager && m_pPaintManager->m_nAppearance == 7) {
        Set(m_clrButtonSelected, C(15));
        Set(m_clrButtonNormal, C(5));
        Set(m_clrFrameBorder, C(18));
    }
}

// ---------------------------------------------------------------------------
// 2

void CTKTabPaintManager::CColorSetVisualStudio2003::RefreshMetrics()
{
    CColorSetDefault::RefreshMetrics();
    // With no paint manager the appearance counts as 0, so the header override below still
    // applies.
    int appearance = m_pPaintManager ? m_pPaintManager->m_nAppearance : 0;
    if (appearance != 7 && appearance != 4) {
        m_clrHeaderFace.SetStandardValueSingle(C(48));
        if (appearance == 5) {
            Set(m_clrButtonText, C(49));
            Set(m_clrInActiveButtonText, C(49));
        }
    }
    // The screen DC exists only for the IsLowResolution test and is released straight away.
    HDC screen = ::GetDC(nullptr);
    BOOL low = IsLowResolution(screen);
    ::ReleaseDC(nullptr, screen);
    // On a low-resolution screen the auto-hide face falls back to the base face index instead of
    // the header's dark end.
    m_clrAutoHideFace.SetStandardValueSingle(low ? C(15) : m_clrHeaderFace.clrDark.GetColor());
}

void CTKTabPaintManager::CColorSetVisualStudio2003::FillNavigateButton(CDC* dc, CTKTabManagerNavigateButton* button,
                                                                      CRect& rc)
{
    // Appearances 7 and 4 keep the default look; the others use their own frame and text colours.
    int appearance = m_pPaintManager->m_nAppearance;
    if (appearance == 7 || appearance == 4) {
        CColorSetDefault::FillNavigateButton(dc, button, rc);
        return;
    }
    if (button->IsEnabled()) {
        if (button->IsPressed()) {
            dc->Draw3dRect(rc, C(18), C(15));
            rc.OffsetRect(1, 1);
        } else if (IsHeaderButtonHot(button)) {
            dc->Draw3dRect(rc, C(15), C(18));
        }
    }
    dc->SetTextColor(C(49));
}

// ---------------------------------------------------------------------------
// 4

CTKTabPaintManager::CColorSetOffice2003::CColorSetOffice2003() : m_bLunaTheme(FALSE) {}

// Theme 2 selects olive, 3 silver, and every other value blue, so themes 1, 4 and 5 from Office
// 2003 and the fixed 1 from Office 2007 all get blue.
void CTKTabPaintManager::CColorSetOffice2003::SetLunaPalette(int theme)
{
    struct Palette {
        COLORREF border, dark, shadow, stateFace, stateFrame, headerLight, headerDark, secondLight, secondDark, normal,
            hot, buttonFrame;
    };
    static const Palette blue = {RGB(59, 97, 156),   RGB(0, 53, 154),    RGB(117, 166, 241), RGB(255, 192, 111),
                                 RGB(0, 0, 128),     RGB(196, 218, 250), RGB(252, 253, 254), RGB(158, 190, 245),
                                 RGB(196, 218, 250), RGB(162, 192, 246), RGB(255, 240, 201), RGB(0, 0, 128)};
    static const Palette olive = {RGB(96, 128, 88),   RGB(96, 119, 107),  RGB(176, 194, 140), RGB(255, 192, 111),
                                  RGB(63, 93, 56),    RGB(242, 241, 228), RGB(252, 254, 254), RGB(217, 217, 167),
                                  RGB(242, 241, 228), RGB(208, 222, 170), RGB(255, 240, 199), RGB(63, 93, 56)};
    static const Palette silver = {RGB(124, 124, 148), RGB(118, 116, 146), RGB(186, 185, 206), RGB(255, 192, 111),
                                   RGB(75, 75, 111),   RGB(243, 243, 247), RGB(252, 254, 254), RGB(215, 215, 229),
                                   RGB(243, 243, 247), RGB(217, 217, 230), RGB(255, 238, 194), RGB(75, 75, 111)};
    const Palette& p = theme == 2 ? olive : theme == 3 ? silver : blue;
    Set(m_clrFrameBorder, p.border);
    Set(m_clrTabSelectedOutline, p.border);
    Set(m_clrBtnDkShadow, p.dark);
    Set(m_clrTabOutline, p.dark);
    Set(m_clrBtnShadow, p.shadow);
    Set(m_clrTabInnerLight, p.shadow);
    Set(m_clrTabInnerHighlight, RGB(255, 255, 255));
    m_clrButtonSelectedFace.SetStandardValueSingle(p.stateFace);
    m_clrButtonSelectedFrame.SetStandardValueSingle(p.stateFrame);
    m_clrHeaderFace.SetStandardValue(p.headerLight, p.headerDark);
    m_clrAutoHideFace.SetStandardValue(p.secondLight, p.secondDark);
    Set(m_clrButtonNormal, p.normal);
    // The selected button colour is the same for all three palettes.
    Set(m_clrButtonSelected, RGB(255, 194, 115));
    Set(m_clrButtonHighlighted, p.hot);
    Set(m_clrNavigateButtonBorder, p.buttonFrame);
}

// Runs the default refresh, applies the neutral Office 2003 colours, then lays a palette over them
// when one applies.
void CTKTabPaintManager::CColorSetOffice2003::RefreshMetrics()
{
    CColorSetDefault::RefreshMetrics();
    // Cleared on every refresh so a TRUE from an earlier refresh does not outlive a theme change.
    m_bLunaTheme = FALSE;
    m_clrHeaderFace.SetStandardValue(C(15), BlendColorsPercent(C(15), C(5), 205), 0.5f);
    m_clrButtonSelectedFace.SetStandardValueSingle(C(36));
    m_clrButtonSelectedFrame.SetStandardValueSingle(C(37));
    Set(m_clrButtonHighlighted, C(36));
    Set(m_clrButtonPressed, C(33));
    Set(m_clrHighlightText, C(18));
    m_clrAutoHideFace.SetStandardValueFrom(m_clrHeaderFace);
    // A null paint manager counts as palette colours allowed.
    if (!m_pPaintManager || !m_pPaintManager->IsLunaColorsDisabled()) {
        int theme = SystemTheme();
        // Only system themes 1 to 5 get a palette; other values keep the neutral colours with
        // index 36 for the selected button.
        if (theme >= 1 && theme <= 5) {
            SetLunaPalette(theme);
            m_bLunaTheme = TRUE;
        } else {
            Set(m_clrButtonSelected, C(36));
        }
    }
    // The palette branch is the only one that sets m_bLunaTheme, so only it gets this pressed
    // colour.
    if (m_bLunaTheme) Set(m_clrButtonPressed, RGB(254, 142, 75));
    // Runs after the palette so the first three Excel entries follow the palette's frame border.
    for (int i = 0; i < 3; ++i) {
        Set(m_csExcelSelected[i], m_clrFrameBorder.GetColor());
        Set(m_csExcelNormal[i], m_clrFrameBorder.GetColor());
    }
    for (int i = 3; i < 6; ++i) {
        Set(m_csExcelSelected[i], kUnset);
        Set(m_csExcelNormal[i], kUnset);
    }
    // Appearance 4 flattens both header faces, overriding any palette gradient.
    if (m_pPaintManager && m_pPaintManager->m_nAppearance == 4) {
        m_clrHeaderFace.SetStandardValueSingle(C(15));
        m_clrAutoHideFace.SetStandardValueSingle(C(15));
    }
}

// Pressed beats highlighted beats the item colour; the fill runs from a blend of that colour with
// white down to the colour, which is returned.
COLORREF CTKTabPaintManager::CColorSetOffice2003::FillPropertyButton(CDC* dc, CRect rc, CTKTabManagerItem* item)
{
    COLORREF c = GetItemColor(item);
    if (item->IsPressed())
        c = m_clrButtonPressed;
    else if (item->IsHighlighted())
        c = m_clrButtonHighlighted;
    GetDrawHelpers()->GradientFill(dc, rc, BlendColorsPercent(c, RGB(255, 255, 255), 300), c, FALSE);
    return c;
}

void CTKTabPaintManager::CColorSetOffice2003::FillNavigateButton(CDC* dc, CTKTabManagerNavigateButton* button, CRect& rc)
{
    BOOL pressed = button->IsPressed(), hot = IsHeaderButtonHot(button);
    // Disabled or idle buttons get only the text colour and no background.
    if (!button->IsEnabled() || (!pressed && !hot)) {
        dc->SetTextColor(C(18));
        return;
    }
    // The pushed look needs both pressed and hot; a pressed button with the pointer moved off it
    // is drawn with the hot colours.
    BOOL pushed = pressed && hot;
    if (m_bLunaTheme) {
        if (pushed)
            GetDrawHelpers()->GradientFill(dc, rc, RGB(254, 142, 75), RGB(255, 207, 139), FALSE);
        else
            GetDrawHelpers()->GradientFill(dc, rc, RGB(255, 242, 200), RGB(255, 212, 151), FALSE);
        COLORREF frame = m_clrNavigateButtonBorder;
        // The palette border is drawn unless it holds kUnset.
        if (frame != kUnset) dc->Draw3dRect(rc, frame, frame);
        dc->SetTextColor(C(18));
    } else {
        dc->FillSolidRect(rc, pushed ? C(33) : C(31));
        COLORREF frame = pushed ? C(50) : C(32);
        dc->Draw3dRect(rc, frame, frame);
        dc->SetTextColor(pushed ? C(47) : C(45));
    }
}

// ---------------------------------------------------------------------------
// 32, 128

void CTKTabPaintManager::CColorSetOffice2007::RefreshMetrics()
{
    // Builds on the Office 2003 refresh: with theme images the colours come from the image set's
    // ini sections, otherwise the blue palette is used.
    CColorSetOffice2003::RefreshMetrics();
    if (ThemeImagesLoaded()) {
        COLORREF border = IniColor(L"TabManager", L"FrameBorder");
        Set(m_clrFrameBorder, border);
        Set(m_clrTabSelectedOutline, border);
        COLORREF dark = IniColor(L"TabManager", L"DarkShadow");
        Set(m_clrBtnDkShadow, dark);
        Set(m_clrTabOutline, dark);
        COLORREF light = IniColor(L"TabManager", L"LightShadow");
        Set(m_clrBtnShadow, light);
        Set(m_clrTabInnerLight, light);
        Set(m_clrTabInnerHighlight, RGB(255, 255, 255));
        COLORREF face = IniColor(L"Ribbon", L"RibbonFace");
        m_clrHeaderFace.SetStandardValueSingle(face);
        m_clrAutoHideFace.SetStandardValueSingle(face);
        Set(m_clrButtonNormal, IniColor(L"Window", L"ButtonFace"));
        Set(m_clrButtonSelected, IniColor(L"Window", L"HighlightChecked"));
        Set(m_clrButtonHighlighted, IniColor(L"Window", L"HighlightSelected"));
        Set(m_clrNavigateButtonBorder, IniColor(L"Window", L"WindowFrame"));
        COLORREF text = IniColor(L"Ribbon", L"TabNormalText");
        Set(m_clrButtonText, text);
        Set(m_clrHighlightText, text);
        Set(m_clrSelectedText, IniColor(L"Ribbon", L"TabSelectedText"));
    } else {
        SetLunaPalette(1);
        Set(m_clrButtonPressed, C(33));
        Set(m_clrHighlightText, C(18));
    }
    // Set in both branches, so Office 2003 navigate buttons keep the palette gradient look for
    // this set.
    m_bLunaTheme = TRUE;
    // Copies the button text as it stands after either branch; Access replaces it afterwards.
    Set(m_clrNavigateButtonText, m_clrButtonText.GetColor());
}

void CTKTabPaintManager::CColorSetOffice2007::FillNavigateButton(CDC* dc, CTKTabManagerNavigateButton* button, CRect& rc)
{
    // Without theme images the plain default navigate button is drawn, not the Office 2003 one.
    if (!ThemeImagesLoaded()) {
        CColorSetDefault::FillNavigateButton(dc, button, rc);
        return;
    }
    // Buttons with no item take the navigate text colour; buttons with an item keep whatever text
    // colour the DC already holds unless they are pressed or hot.
    if (!button->GetItem()) dc->SetTextColor(m_clrNavigateButtonText);
    BOOL pressed = button->IsEnabled() && button->IsPressed(), hot = button->IsEnabled() && IsHeaderButtonHot(button);
    if (pressed || hot) {
        CTKResourceImage* image = GetResourceImages()->LoadFile(L"TOOLBARBUTTONS22");
        // Source 1 is used when pressed, 0 when only hot; nothing is drawn if the image fails to
        // load.
        if (image) image->DrawImage(dc, rc, image->GetSource(pressed ? 1 : 0, 4), CRect(8, 8, 8, 8));
        dc->SetTextColor(RGB(0, 0, 0));
    }
}

// Without theme images it returns early and keeps the Office 2007 fallback colours unchanged.
void CTKTabPaintManager::CColorSetOffice2007Access::RefreshMetrics()
{
    CColorSetOffice2007::RefreshMetrics();
    if (!ThemeImagesLoaded()) return;
    Set(m_clrButtonText, RGB(0, 0, 0));
    Set(m_clrSelectedText, RGB(0, 0, 0));
    Set(m_clrHighlightText, RGB(0, 0, 0));
    COLORREF border = IniColor(L"TabManager", L"AccessBorder");
    Set(m_clrFrameBorder, border);
    Set(m_clrTabSelectedOutline, border);
    COLORREF header = IniColor(L"TabManager", L"AccessHeader");
    m_clrHeaderFace.SetStandardValueSingle(header);
    m_clrAutoHideFace.SetStandardValueSingle(header);
    Set(m_clrNavigateButtonText, IniColor(L"Ribbon", L"TabNormalText"));
}

// ---------------------------------------------------------------------------
// 16, 64, 256

void CTKTabPaintManager::CColorSetVisualStudio2005::RefreshMetrics()
{
    // Starts from the Office 2003 colours; the overrides below run only when palette colours are
    // disabled, otherwise buttons stay solid.
    CColorSetOffice2003::RefreshMetrics();
    m_bGradientButton = FALSE;
    if (!m_pPaintManager || !m_pPaintManager->IsLunaColorsDisabled()) return;
    Set(m_clrButtonSelected, C(5));
    Set(m_clrSelectedText, C(8));
    Set(m_clrButtonHighlighted, C(36));
    Set(m_clrButtonPressed, C(33));
    Set(m_clrHighlightText, C(18));
    int theme = SystemTheme();
    // Themes 1, 2 and 3 get a flat header and gradient buttons; any other theme keeps solid
    // buttons.
    if (theme == 1 || theme == 2) {
        m_clrHeaderFace.SetStandardValueSingle(RGB(228, 226, 213));
        m_bGradientButton = TRUE;
    } else if (theme == 3) {
        Set(m_clrButtonNormal, RGB(245, 245, 248));
        m_clrHeaderFace.SetStandardValueSingle(RGB(238, 238, 238));
        m_bGradientButton = TRUE;
    }
    Set(m_clrFrameBorder, C(57));
    Set(m_clrTabSelectedOutline, C(57));
}

// Highlight beats the item colour even for a selected item; the gradient uses the same white blend
// as Office 2003.
COLORREF CTKTabPaintManager::CColorSetVisualStudio2005::FillPropertyButton(CDC* dc, CRect rc, CTKTabManagerItem* item)
{
    COLORREF c = item->IsHighlighted() ? m_clrButtonHighlighted.GetColor() : GetItemColor(item);
    if (m_bGradientButton)
        GetDrawHelpers()->GradientFill(dc, rc, BlendColorsPercent(c, RGB(255, 255, 255), 300), c, FALSE);
    else
        dc->FillSolidRect(rc, c);
    return c;
}

void CTKTabPaintManager::CColorSetVisualStudio2008::RefreshMetrics()
{
    // Like the 2005 set: overrides only when palette colours are disabled, then a per-theme table
    // chooses the button and border colours.
    CColorSetOffice2003::RefreshMetrics();
    m_bGradientButton = FALSE;
    if (!m_pPaintManager || !m_pPaintManager->IsLunaColorsDisabled()) return;
    Set(m_clrSelectedText, C(8));
    Set(m_clrButtonPressed, C(33));
    Set(m_clrHighlightText, C(18));
    Set(m_clrFrameBorder, C(57));
    Set(m_clrTabSelectedOutline, C(57));
    Set(m_clrButtonSelected, C(15));
    Set(m_clrButtonHighlighted, C(5));
    Set(m_clrButtonNormal, C(15));
    m_clrHeaderFace.SetStandardValueSingle(C(15));
    // Themes 1 and 4 share one row; a theme missing from the table keeps the flat index 15 and 5
    // colours and solid buttons.
    struct Theme {
        int id;
        COLORREF selected, hot, border;
    };
    static const Theme themes[] = {{2, RGB(182, 198, 141), RGB(175, 175, 142), RGB(147, 160, 112)},
                                   {3, RGB(225, 226, 236), RGB(255, 201, 128), RGB(147, 145, 176)},
                                   {5, RGB(210, 230, 250), RGB(129, 208, 241), RGB(105, 161, 191)},
                                   {1, RGB(193, 210, 238), RGB(167, 191, 227), RGB(152, 181, 226)},
                                   {4, RGB(193, 210, 238), RGB(167, 191, 227), RGB(152, 181, 226)}};
    int theme = SystemTheme();
    for (const Theme& t : themes) {
        if (t.id != theme) continue;
        Set(m_clrButtonSelected, t.selected);
        Set(m_clrButtonHighlighted, t.hot);
        Set(m_clrFrameBorder, t.border);
        // Only theme 5 also changes the normal button colour.
        if (theme == 5) Set(m_clrButtonNormal, RGB(152, 180, 210));
        Set(m_clrTabSelectedOutline, t.border);
        m_bGradientButton = TRUE;
    }
}

COLORREF CTKTabPaintManager::CColorSetVisualStudio2008::FillPropertyButton(CDC* dc, CRect rc, CTKTabManagerItem* item)
{
    // The highlight colour is used only for items that are not selected; selected items are always
    // gradient filled, from near white down to their colour.
    COLORREF c = item->IsHighlighted() && !item->IsSelected() ? m_clrButtonHighlighted.GetColor() : GetItemColor(item);
    if (m_bGradientButton || item->IsSelected())
        GetDrawHelpers()->GradientFill(dc, rc, RGB(253, 253, 253), c, FALSE);
    else
        dc->FillSolidRect(rc, c);
    return c;
}

// When whiteSelected is TRUE the refresh ends by making the selected button white, after every
// other choice.
CTKTabPaintManager::CColorSetVisualStudio2010::CColorSetVisualStudio2010(BOOL whiteSelected)
    : m_bFlatTheme(FALSE), m_bWhiteSelected(whiteSelected)
{
}

// Builds on the 2008 refresh and then overwrites nearly every slot, whether or not that refresh
// returned early.
void CTKTabPaintManager::CColorSetVisualStudio2010::RefreshMetrics()
{
    CColorSetVisualStudio2008::RefreshMetrics();
    // Here m_bLunaTheme means the OS is Vista or later; it picks the gradient fill for selected
    // items and the brighter colours below.
    m_bLunaTheme = GetOSVersionInfo()->IsWinVistaOrGreater();
    m_bFlatTheme = TRUE;
    Set(m_clrInActiveButtonText, RGB(206, 212, 221));
    Set(m_clrDisabledText, RGB(206, 212, 221));
    Set(m_clrSelectedText, RGB(0, 0, 0));
    Set(m_clrButtonText, RGB(255, 255, 255));
    Set(m_clrHighlightText, RGB(255, 255, 255));
    Set(m_clrButtonNormal, RGB(74, 93, 128));
    Set(m_clrButtonSelected, RGB(255, 232, 166));
    Set(m_clrButtonPressed, RGB(255, 232, 166));
    Set(m_clrButtonHighlighted, RGB(95, 107, 117));
    m_clrHeaderFace.SetStandardValueSingle(RGB(41, 56, 82));
    m_clrAutoHideFace.SetStandardValueSingle(RGB(41, 56, 82));
    m_clrNavigateButtonBorder.SetCustomValue(RGB(229, 195, 101));
    Set(m_clrFrameBorder, RGB(47, 65, 95));
    Set(m_clrTabSelectedOutline, RGB(47, 65, 95));
    Set(m_clrTabInnerLight, RGB(41, 58, 86));
    Set(m_clrTabInnerHighlight, RGB(41, 58, 86));
    Set(m_clrTabOutline, RGB(155, 167, 183));
    // Before Vista three button colours are replaced with alternates.
    if (!m_bLunaTheme) {
        Set(m_clrButtonHighlighted, RGB(74, 93, 115));
        Set(m_clrButtonNormal, RGB(57, 81, 115));
        Set(m_clrButtonSelected, RGB(255, 243, 206));
    }
    if (m_bWhiteSelected) Set(m_clrButtonSelected, RGB(255, 255, 255));
}

// Same priority as the base version, minus the check on whether the manager is active.
void CTKTabPaintManager::CColorSetVisualStudio2010::SetTextColor(CDC* dc, CTKTabManagerItem* item)
{
    COLORREF color = !item->IsEnabled()      ? m_clrDisabledText
                     : item->IsSelected()    ? m_clrSelectedText
                     : item->IsHighlighted() ? m_clrHighlightText
                                             : m_clrButtonText;
    dc->SetTextColor(color);
}

COLORREF CTKTabPaintManager::CColorSetVisualStudio2010::FillPropertyButton(CDC* dc, CRect rc, CTKTabManagerItem* item)
{
    // Selected items get a gradient from near white on Vista or later and a solid fill before;
    // highlighted and normal items are always solid.
    if (item->IsSelected()) {
        if (m_bLunaTheme)
            GetDrawHelpers()->GradientFill(dc, rc, RGB(255, 252, 242), m_clrButtonSelected, FALSE);
        else
            dc->FillSolidRect(rc, m_clrButtonSelected);
    } else if (item->IsHighlighted()) {
        dc->FillSolidRect(rc, m_clrButtonHighlighted);
    } else {
        dc->FillSolidRect(rc, GetItemColor(item));
    }
    return m_clrButtonHighlighted;
}

void CTKTabPaintManager::CColorSetVisualStudio2010::FillNavigateButton(CDC* dc, CTKTabManagerNavigateButton* button,
                                                                      CRect& rc)
{
    // A disabled button counts as neither pressed nor hot.
    BOOL pressed = button->IsEnabled() && button->IsPressed(), hot = button->IsEnabled() && IsHeaderButtonHot(button);
    if (pressed || hot) {
        // Pressed and hot gives the deeper fill; either one alone gives the pale fill.
        dc->FillSolidRect(rc, pressed && hot ? RGB(255, 232, 166) : RGB(255, 252, 244));
        COLORREF frame = m_clrNavigateButtonBorder;
        dc->Draw3dRect(rc, frame, frame);
        dc->SetTextColor(RGB(0, 0, 0));
    } else {
        // Idle buttons take one text colour with an item and another without.
        dc->SetTextColor(button->GetItem() ? RGB(117, 99, 61) : RGB(206, 212, 221));
    }
}

// ---------------------------------------------------------------------------
// 8: the system's visual style

CTKTabPaintManager::CColorSetWinNative::CColorSetWinNative() : m_themeTab(TRUE), m_themeToolbar(TRUE) {}

// Needs both theming turned on and an open tab theme handle; while this is FALSE each native fill
// falls back to the default set.
BOOL CTKTabPaintManager::CColorSetWinNative::IsAppThemed()
{
    return m_themeTab.IsAppThemed() && m_themeTab.GetHandle() != nullptr;
}

// Reopens the tab theme on every refresh so a style change is picked up.
void CTKTabPaintManager::CColorSetWinNative::RefreshMetrics()
{
    CColorSetDefault::RefreshMetrics();
    m_themeTab.OpenThemeData(nullptr, L"TAB");
    if (IsAppThemed()) {
        // With a visual style the 3D edge colours are cleared to kUnset.
        Set(m_clrBtnHighlight, kUnset);
        Set(m_clrBtnShadow, kUnset);
        Set(m_clrBtnDkShadow, kUnset);
        COLORREF color;
        if (SUCCEEDED(m_themeTab.GetThemeColor(TABP_PANE, 0, 3821, &color))) Set(m_clrPaneFace, color);
        if (SUCCEEDED(m_themeTab.GetThemeColor(TABP_TABITEM, TIS_NORMAL, TMT_TEXTCOLOR, &color)))
            Set(m_clrButtonText, color);
        if (SUCCEEDED(m_themeTab.GetThemeColor(TABP_TABITEM, TIS_SELECTED, TMT_TEXTCOLOR, &color)))
            Set(m_clrSelectedText, color);
        // Without a hot text colour in the style, highlighted text matches normal text.
        if (SUCCEEDED(m_themeTab.GetThemeColor(TABP_TABITEM, TIS_HOT, TMT_TEXTCOLOR, &color)))
            Set(m_clrHighlightText, color);
        else
            Set(m_clrHighlightText, m_clrButtonText.GetColor());
        Set(m_clrInActiveButtonText, m_clrButtonText.GetColor());
    }
    // Opened whether or not the tab theme opened, so state and navigate buttons can use toolbar
    // theming by themselves.
    m_themeToolbar.OpenThemeData(nullptr, L"TOOLBAR");
}

// Draws the themed pane and returns 0; positions 2 and 3 grow the area by one pixel on the bottom
// or right.
COLORREF CTKTabPaintManager::CColorSetWinNative::FillClient(CDC* dc, CRect rc, CTKTabManager* manager)
{
    if (!IsAppThemed()) return CColorSetDefault::FillClient(dc, rc, manager);
    int position = m_pPaintManager->GetPosition();
    if (position == 2) rc.bottom += 1;
    if (position == 3) rc.right += 1;
    m_themeTab.DrawThemeBackground(*dc, TABP_PANE, 0, rc, nullptr);
    return 0;
}

void CTKTabPaintManager::CColorSetWinNative::FillStateButton(CDC* dc, CRect rc, CTKTabManagerItem* item)
{
    // Only selected items get the themed checked look; others get the default separator.
    if (m_themeToolbar.GetHandle() && m_themeToolbar.IsAppThemed() && item->IsSelected()) {
        m_themeToolbar.DrawThemeBackground(*dc, TP_BUTTON, item->IsHighlighted() ? TS_HOTCHECKED : TS_CHECKED, rc,
                                           nullptr);
        return;
    }
    CColorSetDefault::FillStateButton(dc, rc, item);
}

COLORREF CTKTabPaintManager::CColorSetWinNative::FillPropertyButton(CDC* dc, CRect rc, CTKTabManagerItem* item)
{
    // Selected tabs grow by 2 pixels at position 0 and 1 pixel at position 1 so they overlap the
    // pane.
    if (!IsAppThemed()) return CColorSetDefault::FillPropertyButton(dc, rc, item);
    CTKTabManager* manager = item->GetTabManager();
    int position = m_pPaintManager->GetPosition();
    BOOL selected = item->IsSelected();
    if (selected) {
        if (position == 0) rc.bottom += 2;
        if (position == 1) rc.right += 1;
    }
    int index = item->GetIndex();
    // With 3 items, index 0 gets the left-edge part even when selected, index 2 gets the
    // right-edge part only when not selected, and a selected last item gets the plain part.
    int part = index == 0 ? TABP_TABITEMLEFTEDGE
               : index == manager->GetItemCount() - 1 && !selected ? TABP_TABITEMRIGHTEDGE
                                                                   : TABP_TABITEM;
    // State priority is selected, then hot, then normal.
    int state = selected ? TIS_SELECTED : item->IsHighlighted() ? TIS_HOT : TIS_NORMAL;
    // Position 0 is drawn straight onto the DC; every path returns the kUnset value.
    if (position == 0) {
        rc.InflateRect(1, 1, 1, 0);
        m_themeTab.DrawThemeBackground(*dc, part, state, rc, nullptr);
        return static_cast<COLORREF>(-1);
    }
    // Other positions: drawn upright into a bitmap and turned into place.
    BOOL vertical = position == 1 || position == 3;
    CRect place = rc;
    if (position == 1) place.InflateRect(1, 1, 0, 1);
    if (position == 2) place.InflateRect(1, 0, 1, 2);
    if (position == 3) place.InflateRect(0, 1, 2, 1);
    // Vertical positions swap width and height for the upright bitmap: a 20x80 place at position 1
    // gives an 80x20 upright bitmap and a 20x80 turned one.
    int w = vertical ? place.Height() : place.Width(), h = vertical ? place.Width() : place.Height();
    if (w <= 0 || h <= 0) return static_cast<COLORREF>(-1);
    DWORD* src = nullptr;
    HBITMAP upright = CreateTopDownDIB(w, h, &src);
    if (!upright) return static_cast<COLORREF>(-1);
    DWORD* dst = nullptr;
    HBITMAP turned = CreateTopDownDIB(place.Width(), place.Height(), &dst);
    // Each failure path frees whatever was already created before returning.
    if (!turned) {
        ::DeleteObject(upright);
        return static_cast<COLORREF>(-1);
    }
    CDC mem;
    mem.CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, upright);
    // Filled first so any pixels the theme leaves untouched carry a solid colour into the turned
    // copy.
    mem.FillSolidRect(0, 0, w, h, C(15));
    CRect r(0, 0, w, h);
    m_themeTab.DrawThemeBackground(mem, part, state, r, nullptr);
    ::GdiFlush();
    int pw = place.Width(), ph = place.Height();
    // src is read as w*h pixels row by row; each pixel is written to its turned spot in dst,
    // skipping any that fall outside it.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            DWORD p = src[y * w + x];
            int tx, ty;
            switch (position) {
            // At position 1, upright pixel (x,y) lands at (y,x); in the 80x20 example, (79,0)
            // becomes (0,79).
            case 1: tx = y, ty = x; break;                    // outer edge to the left
            case 2: tx = x, ty = ph - 1 - y; break;           // flipped
            default: tx = pw - 1 - y, ty = x; break;          // outer edge to the right
            }
            if (tx >= 0 && tx < pw && ty >= 0 && ty < ph) dst[ty * pw + tx] = p;
        }
    ::SelectObject(mem, old);
    dc->DrawState(place.TopLeft(), place.Size(), turned, DSS_NORMAL);
    ::DeleteObject(upright);
    ::DeleteObject(turned);
    return static_cast<COLORREF>(-1);
}

// Removes a single pixel from the clip region so later client painting leaves that corner alone;
// its place depends on the position, top-left for 0 and 1.
void CTKTabPaintManager::CColorSetWinNative::ExcludeClientCorner(CDC* dc, CRect rc, CTKTabManager* manager)
{
    if (!IsAppThemed()) return;
    CRect pixel;
    switch (m_pPaintManager->GetPosition()) {
    case 2: pixel.SetRect(rc.left, rc.bottom - 2, rc.left + 1, rc.bottom - 1); break;
    case 3: pixel.SetRect(rc.right - 2, rc.top, rc.right - 1, rc.top + 1); break;
    default: pixel.SetRect(rc.left, rc.top, rc.left + 1, rc.top + 1); break;
    }
    dc->ExcludeClipRect(pixel);
}

// Without a themed toolbar handle the default navigate button is drawn instead.
void CTKTabPaintManager::CColorSetWinNative::FillNavigateButton(CDC* dc, CTKTabManagerNavigateButton* button, CRect& rc)
{
    if (!m_themeToolbar.GetHandle() || !m_themeToolbar.IsAppThemed()) {
        CColorSetDefault::FillNavigateButton(dc, button, rc);
        return;
    }
    // Pressed beats hot beats normal; the background is drawn only for enabled buttons, but the
    // text colour is always set.
    int state = button->IsPressed() ? TS_PRESSED : IsHeaderButtonHot(button) ? TS_HOT : TS_NORMAL;
    if (button->IsEnabled()) m_themeToolbar.DrawThemeBackground(*dc, TP_BUTTON, state, rc, nullptr);
    dc->SetTextColor(C(18));
}
