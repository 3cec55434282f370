/*
 * Implements the base paint manager's lifetime, the global theme instance, the metrics, the fonts,
 * the colour table and the small drawing helpers. A process-wide holder keeps one global instance.
 * GetGlobalInstance makes theme 0 on first use, SetTheme and SetCustomTheme swap the instance by
 * reference counting, and each installation runs RefreshMetrics. RefreshMetrics drives the rest in
 * a fixed order: RefreshFonts (which calls SetCommandBarsFontIndirect and measures the text
 * height), then RefreshStandardColors, the derived colours and visual styles, and finally the
 * sub-painters. Two static seams replace the system font read and the animation sleep, and an
 * atomic counter tracks live instances.
 */
#include "toolkit/themes/PaintManager.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/ScrollBarPaintManager.h"
#include "toolkit/commandbars/ShadowManager.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/common/ToolkitLifetime.h"
#include "toolkit/images/ImageManagerIcon.h"
#include "toolkit/resources/ResourceManager.h"
#include "toolkit/ribbon/RibbonSystemFrameTheme.h"
#include "toolkit/ribbon/RibbonSystemTheme.h"
#include "toolkit/themes/DefaultTheme.h"
#include "toolkit/themes/NativeXPTheme.h"
#include "toolkit/themes/Office2007Theme.h"
#include "toolkit/themes/RibbonTheme.h"
#include "toolkit/themes/VisualStudio2010Theme.h"
#include "toolkit/themes/WhidbeyTheme.h"

#include <algorithm>
#include <atomic>

IMPLEMENT_DYNAMIC(CTKPaintManager, CCmdTarget)

CTKPaintManager::SleepFunction CTKPaintManager::s_pfnSleep = nullptr;

namespace {

// Raised in every constructor and lowered in every destructor, so GetInstanceCount reports objects
// not yet destroyed.
std::atomic<LONG> g_liveCount{0};
// When set, ReadSystemFonts returns this function's answer and skips the system calls entirely.
CTKPaintManager::SystemFontsSource g_pfnSystemFonts = nullptr;

// The global instance, released by the holder's destructor at process exit.
// The holder is made after the toolkit services that a paint manager still
// uses while it goes (colours, visual styles, the resource manager), so that
// it is destroyed before them (see ToolkitLifetime.h).
struct GlobalPaintManager {
    CTKPaintManager* instance = nullptr;
    ~GlobalPaintManager()
    {
        CTKPaintManager::ReleaseGlobalInstance();
        TraceTeardown("paint manager");
    }
};
GlobalPaintManager& Global()
{
    // The lambda runs once, on the first call. It touches the colour manager, the resource manager
    // and the visual-style wrapper before the holder exists.
    static GlobalPaintManager& global = []() -> GlobalPaintManager& {
        GetColorManager();
        GetResourceManager();
        CTKWinThemeWrapper probe;
        probe.IsThemeActive();
        // Constructed only after those calls, so as a function-local static it is destroyed before
        // any static they finished building.
        static GlobalPaintManager holder;
        return holder;
    }();
    return global;
}

}  // namespace

// Both reads are always attempted. Either one failing makes the result FALSE, but the other's
// filled data stays. RefreshFonts ignores the result and relies on its zeroed structs instead.
BOOL CTKPaintManager::ReadSystemFonts(NONCLIENTMETRICSW* metrics, LOGFONTW* iconTitle)
{
    if (g_pfnSystemFonts) return g_pfnSystemFonts(metrics, iconTitle);
    BOOL ok = NonClientMetricsInit(metrics);
    if (!::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(LOGFONTW), iconTitle, 0)) ok = FALSE;
    return ok;
}

// A standard font (or one without a handle) is made again from the LOGFONT.
void CTKPaintManager::RecreateFont(CTKPaintManagerFont& font, const LOGFONTW& logFont)
{
    // A non-standard font that already has a handle is kept across refreshes. RecreateFont
    // replaces only standard fonts or empty handles.
    if (!font.m_bStandardFont && font.m_hObject) return;
    if (font.m_hObject) font.DeleteObject();
    font.CreateFontIndirect(&logFont);
}

CTKPaintManager::CTKPaintManager()
    : m_clrText(0), m_clrInfoText(0), m_bThickCheckMark(FALSE), m_bStatusBarVisualStyle(FALSE),
      m_bCheckBoxVisualStyle(FALSE), m_bClearTypeText(FALSE), m_bFlatToolBar(FALSE), m_bFlatMenuBar(FALSE),
      m_nPopupTextGap(4), m_bPopupFrameOption(FALSE), m_bCaptionSpacingOption(FALSE), m_bPopupLabelIconColumn(TRUE),
      m_bWrapLargeCaptions(TRUE), m_nSplitDropWidth(11), m_nPopupSplitDropWidth(20), m_bLargeIconsFromText(FALSE),
      m_nRibbonOption(20), m_pGalleryPaintManager(nullptr), m_pSliderPaintManager(nullptr),
      m_pProgressPaintManager(nullptr), m_pRibbonPaintManager(nullptr), m_pFramePaintManager(nullptr),
      m_pfnSetLayeredWindowAttributes(nullptr), m_rcRibbonMargins(0, 0, 0, 0), m_bKeepTahoma(FALSE),
      m_strFaceName(L"Tahoma"), m_nTextHeight(0), m_nEditHeight(0), m_nFontHeight(0), m_bUseSystemFont(TRUE),
      m_bEmbossDisabledText(TRUE), m_nThemeId(0), m_bFadedIcons(FALSE), m_bUseDisabledIcons(FALSE),
      m_bIconShadow(FALSE), m_bAutoDisabledIcons(FALSE), m_nAnimationSteps(10), m_nAnimationDuration(100),
      m_nKeyboardCuesOverride(-1), m_nSystemThemeSetting(CTKColorManager::ThemeUnknown), m_pShadowManager(nullptr)
{
    ++g_liveCount;
    // Gallery, slider and progress painters and the shadow manager are made eagerly. Frame and
    // ribbon painters are made on first request.
    m_pGalleryPaintManager = new CTKControlGalleryPaintManager(this);
    m_pSliderPaintManager = new CTKSliderPaintManager(this);
    m_pProgressPaintManager = new CTKProgressPaintManager(this);
    m_pShadowManager = new CTKShadowManager;
    // The layered-window entry is looked up at run time and stays null when USER32 is not loaded
    // or lacks it.
    if (HMODULE user = ::GetModuleHandleW(L"USER32"))
        m_pfnSetLayeredWindowAttributes =
            reinterpret_cast<SetLayeredWindowAttributesProc>(
                reinterpret_cast<void*>(::GetProcAddress(user, "SetLayeredWindowAttributes")));
}

CTKPaintManager::~CTKPaintManager()
{
    // Painters made with new are deleted directly. The ribbon painter and the shadow manager are
    // reference counted, so they are released instead.
    delete m_pGalleryPaintManager;
    delete m_pSliderPaintManager;
    delete m_pProgressPaintManager;
    delete m_pFramePaintManager;
    if (m_pRibbonPaintManager) m_pRibbonPaintManager->InternalRelease();
    m_pRibbonPaintManager = nullptr;
    if (m_pShadowManager) m_pShadowManager->InternalRelease();
    // Closes the visual-style handles that RefreshMetrics may have opened.
    m_themeStatusBar.CloseThemeData();
    m_themeButton.CloseThemeData();
    --g_liveCount;
}

LONG CTKPaintManager::GetInstanceCount()
{
    return g_liveCount;
}

void CTKPaintManager::SetSystemFontsSource(SystemFontsSource source)
{
    g_pfnSystemFonts = source;
}

void CTKPaintManager::SetSleepFunction(SleepFunction sleep)
{
    s_pfnSleep = sleep;
}

// ---------------------------------------------------------------------------
// The global instance

CTKPaintManager* CTKPaintManager::GetGlobalInstance()
{
    // Id 0 is not in CreateTheme's switch, so first use gives the default theme.
    if (!Global().instance) SetTheme(0);
    return Global().instance;
}

CTKPaintManager* CTKPaintManager::CreateTheme(int id)
{
    // An id it does not know makes the default theme, keeping the id asked
    // for.
    CTKPaintManager* paintManager;
    // Ids 1 to 9 pick a theme class. Any other id, including 0 or 42, gives CTKDefaultTheme.
    switch (id) {
    case 1: paintManager = new CTKOfficeTheme; break;
    case 2: paintManager = new CTKOffice2003Theme; break;
    case 3: paintManager = new CTKNativeXPTheme; break;
    case 4: paintManager = new CTKWhidbeyTheme; break;
    case 5: paintManager = new CTKOffice2007Theme; break;
    case 6: paintManager = new CTKRibbonTheme; break;
    case 7: paintManager = new CTKVisualStudio2008Theme; break;
    case 8: paintManager = new CTKVisualStudio6Theme; break;
    case 9: paintManager = new CTKVisualStudio2010Theme; break;
    default: paintManager = new CTKDefaultTheme; break;
    }
    // The requested id is stored even when the default theme was substituted. For example, id 42
    // gives a default theme with m_nThemeId 42.
    paintManager->m_nThemeId = id;
    return paintManager;
}

void CTKPaintManager::SetTheme(int id)
{
    SetCustomTheme(CreateTheme(id));
    // SetCustomTheme stamps id 10, so the requested id is written back afterwards.
    Global().instance->m_nThemeId = id;
}

void CTKPaintManager::SetCustomTheme(CTKPaintManager* paintManager)
{
    // A null argument leaves the global instance and its metrics untouched.
    if (!paintManager) return;
    CTKPaintManager*& current = Global().instance;
    if (paintManager == current) {
        // Installing the installed one must not free it: the caller's extra
        // reference goes (when it gave one) and the object stays.
        if (paintManager->m_dwRef > 1) paintManager->InternalRelease();
    } else {
        // The previous instance loses the global reference and is destroyed if nothing else holds
        // it.
        if (current) current->InternalRelease();
        current = paintManager;
    }
    // Every installation, fresh or repeated, refreshes metrics, so fonts, colours and visual
    // styles exist before the instance is used.
    current->m_nThemeId = 10;
    current->RefreshMetrics();
}

void CTKPaintManager::ReleaseGlobalInstance()
{
    CTKPaintManager*& current = Global().instance;
    // The global pointer is cleared before the release. It therefore never points at an object
    // being released, and the next GetGlobalInstance builds a new theme 0.
    CTKPaintManager* old = current;
    current = nullptr;
    if (old) old->InternalRelease();
}

// ---------------------------------------------------------------------------
// Metrics and colours

COLORREF CTKPaintManager::GetColor(UINT index) const
{
    // Values at or above ColorCount pass through as COLORREFs. A colour whose numeric value is
    // below ColorCount, such as pure black (0), is read as a table index instead.
    if (index >= static_cast<UINT>(CTKColorManager::ColorCount)) return static_cast<COLORREF>(index);
    return m_arrColors[index].GetColor();
}

void CTKPaintManager::SetColors(int count, const UINT* indexes, const COLORREF* colors)
{
    // Out-of-range indexes are skipped silently. A count of zero or less does nothing, and both
    // arrays must hold count entries.
    for (int i = 0; i < count; ++i)
        if (indexes[i] < static_cast<UINT>(CTKColorManager::ColorCount)) m_arrColors[indexes[i]].SetCustomValue(colors[i]);
}

int CTKPaintManager::GetCurrentSystemTheme() const
{
    CTKColorManager* colors = GetColorManager();
    // Unknown follows the colour manager's current theme, or ThemeNone when its Luna colours are
    // disabled. Auto uses the detected theme, and any other setting is returned as it is.
    if (m_nSystemThemeSetting == CTKColorManager::ThemeUnknown)
        return colors->IsLunaColorsDisabled() ? CTKColorManager::ThemeNone : colors->GetCurrentSystemTheme();
    if (m_nSystemThemeSetting == CTKColorManager::ThemeAuto) return colors->GetDetectedSystemTheme();
    return m_nSystemThemeSetting;
}

int CTKPaintManager::GetControlHeight() const
{
    // For example, text height 19 gives 22, and 25 gives 25.
    return std::max(m_nTextHeight, 22);
}

int CTKPaintManager::GetSplitDropDownHeight() const
{
    // With a set edit height, text height 19 gives 21. Otherwise, 19 gives 2*max(22,22)-17 = 27,
    // and 25 gives 2*28-17 = 39.
    if (m_nEditHeight > 0) return 2 * m_nTextHeight - 17;
    return 2 * std::max(m_nTextHeight + 3, 22) - 17;
}

CSize CTKPaintManager::GetLargeIconSize(BOOL large) const
{
    if (m_bLargeIconsFromText) {
        // Text height 19 makes control height 22, so s is 18. Small: 18/8 = 2, giving 16. Large:
        // 36/8 = 4, giving 32. The result is a multiple of 8, at least 16.
        int s = GetControlHeight() - 4;
        if (large) s *= 2;
        s = std::max(s / 8, 2) * 8;
        return CSize(s, s);
    }
    return large ? CSize(32, 32) : CSize(16, 16);
}

CSize CTKPaintManager::GetStretchIconSize(CTKImageManagerIcon* icon, int width, int height) const
{
    if (!icon) return CSize(width, height);
    CSize extent = icon->GetExtent();
    // An empty picture has no proportions to keep.
    if (extent.cx <= 0 || extent.cy <= 0) return CSize(width, height);
    // The extra 1 lets the height limit win only when the width-fitted height exceeds it by more
    // than a pixel. Icon 16x32 in 40x40: 40*32/16 = 80 > 41, giving (20, 40). Icon 32x16: 20 ≤ 41,
    // giving (40, 20).
    if (height + 1 < width * extent.cy / extent.cx) return CSize(height * extent.cx / extent.cy, height);
    return CSize(width, width * extent.cy / extent.cx);
}

void CTKPaintManager::RefreshMetrics()
{
    // Fonts and the standard colours come first, because every GetColor below reads the table they
    // fill.
    RefreshFonts();
    RefreshStandardColors();
    m_pShadowManager->SetShadowColor(RGB(0, 0, 0));

    // The status-bar visual style may replace this button-text colour.
    m_clrText = GetColor(COLOR_BTNTEXT);
    m_clrInfoText = GetColor(COLOR_INFOTEXT);
    m_clrFloatingCaptionBack.SetStandardValue(GetColor(COLOR_BTNSHADOW));
    m_clrFloatingCaptionText.SetStandardValue(GetColor(COLOR_BTNHIGHLIGHT));
    m_grcDisabledIcon.SetStandardValue(GetColor(COLOR_BTNFACE), GetColor(COLOR_BTNSHADOW), 0.5f);

    // Closing before reopening means that turning the option off leaves no visual style open.
    m_themeStatusBar.CloseThemeData();
    if (m_bStatusBarVisualStyle) {
        m_themeStatusBar.OpenThemeData(nullptr, L"STATUS");
        COLORREF color = 0;
        // The text colour changes only when the app is themed and the theme query succeeds.
        // Otherwise the button-text colour stays.
        if (m_themeStatusBar.IsAppThemed() && SUCCEEDED(m_themeStatusBar.GetThemeColor(1, 0, 3803, &color)))
            m_clrText = color;
    }
    m_themeButton.CloseThemeData();
    if (m_bCheckBoxVisualStyle) m_themeButton.OpenThemeData(nullptr, L"BUTTON");

    // Sub-painters refresh after this manager's own values are set.
    m_pGalleryPaintManager->RefreshMetrics();
    m_pSliderPaintManager->RefreshMetrics();
    m_pProgressPaintManager->RefreshMetrics();
    // Frame and ribbon painters are refreshed only if already made. Their getters refresh them at
    // creation instead.
    if (m_pFramePaintManager) m_pFramePaintManager->RefreshMetrics();
    if (m_pRibbonPaintManager) m_pRibbonPaintManager->RefreshMetrics();
}

void CTKPaintManager::RefreshStandardColors()
{
    // Only standard values are replaced here, so custom values from SetColors survive the refresh.
    RefreshColorManager();
    CTKColorManager* colors = GetColorManager();
    for (UINT i = 0; i < static_cast<UINT>(CTKColorManager::ColorCount); ++i)
        m_arrColors[i].SetStandardValue(colors->GetColor(i));
}

void CTKPaintManager::RefreshFonts()
{
    // Zeroed so that a failed read leaves zero fields rather than garbage.
    NONCLIENTMETRICSW metrics = {};
    LOGFONTW iconTitle = {};
    ReadSystemFonts(&metrics, &iconTitle);
    const BYTE charset = GetResourceManager()->GetFontCharset();
    // ClearType quality is applied only when asked for and on XP or later.
    const BOOL clearType = m_bClearTypeText && GetOSVersionInfo()->IsWinXPOrGreater();

    if (m_bUseSystemFont) {
        const LOGFONTW& menu = metrics.lfMenuFont;
        LOGFONTW logFont = {};
        // A negative (character-height) value is clamped to at least 11 pixels: -8 becomes -11,
        // while -12 stays. Positive cell heights are kept as they are.
        logFont.lfHeight = menu.lfHeight >= 0 ? menu.lfHeight : std::min(menu.lfHeight, static_cast<LONG>(-11));
        logFont.lfWeight = menu.lfWeight;
        logFont.lfItalic = menu.lfItalic;
        logFont.lfQuality = menu.lfQuality;
        logFont.lfCharSet = charset;
        lstrcpynW(logFont.lfFaceName, menu.lfFaceName, LF_FACESIZE);
        // A set font height overrides the menu font's height, with values under 13 treated as 11.
        // For example, 10 gives 11*120/96 = 13, and 16 gives 20.
        if (m_nFontHeight > 0) logFont.lfHeight = (m_nFontHeight < 13 ? 11 : m_nFontHeight) * 120 / 96;
        if (clearType) logFont.lfQuality = CLEARTYPE_QUALITY;
        // Passing TRUE lets SetCommandBarsFontIndirect substitute the preferred face.
        SetCommandBarsFontIndirect(&logFont, TRUE);
    }

    iconTitle.lfCharSet = charset;
    LOGFONTW smCaption = metrics.lfSmCaptionFont;
    LOGFONTW status = metrics.lfStatusFont;
    smCaption.lfCharSet = charset;
    status.lfCharSet = charset;
    if (clearType) iconTitle.lfQuality = smCaption.lfQuality = status.lfQuality = CLEARTYPE_QUALITY;

    // Each of these is rebuilt only while standard or without a handle.
    RecreateFont(m_fontSmCaption, smCaption);
    RecreateFont(m_fontIcon, iconTitle);
    LOGFONTW iconBold = iconTitle;
    iconBold.lfWeight = FW_BOLD;
    // SetCommandBarsFontIndirect deletes this font's handle, so after it runs the bold icon font
    // is always rebuilt here.
    RecreateFont(m_fontIconBold, iconBold);
    RecreateFont(m_fontStatus, status);
}

void CTKPaintManager::SetCommandBarsFontIndirect(const LOGFONTW* logFont, BOOL useStandardFace)
{
    // The choice is recorded even for a null LOGFONT, which then changes nothing else.
    m_bUseSystemFont = useStandardFace;
    if (!logFont) return;
    LOGFONTW font = *logFont;
    if (m_bClearTypeText && GetOSVersionInfo()->IsWinXPOrGreater()) font.lfQuality = CLEARTYPE_QUALITY;

    // All five handles are dropped before recreation. This includes the bold icon font, which
    // RefreshFonts rebuilds from the icon-title font.
    for (CFont* f : {&m_fontRegular, &m_fontBold, &m_fontVertical, &m_fontVerticalBold, static_cast<CFont*>(&m_fontIconBold)})
        if (f->m_hObject) f->DeleteObject();

    // Once the given face matches the preferred face (case-insensitively), the flag latches TRUE.
    // This function never resets it.
    if (m_strFaceName.CompareNoCase(font.lfFaceName) == 0) m_bKeepTahoma = TRUE;
    // The preferred face replaces the given one only when that face is installed, the flag is
    // latched and the standard face was asked for.
    if (FontExists(m_strFaceName) && m_bKeepTahoma && useStandardFace)
        lstrcpynW(font.lfFaceName, m_strFaceName, LF_FACESIZE);

    m_fontRegular.CreateFontIndirect(&font);
    LOGFONTW bold = font;
    bold.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&bold);

    LOGFONTW vertical = font;
    // Escapement 2700 (tenths of a degree) runs the text downward for vertical bars.
    vertical.lfEscapement = 2700;
    vertical.lfOrientation = 900;
    // The vertical fonts take their face from GetDefaultFontFaceName, not from the given LOGFONT.
    lstrcpynW(vertical.lfFaceName, GetDefaultFontFaceName(m_bKeepTahoma), LF_FACESIZE);
    m_fontVertical.CreateFontIndirect(&vertical);
    vertical.lfWeight = FW_BOLD;
    m_fontVerticalBold.CreateFontIndirect(&vertical);

    // The regular font is measured on the screen DC, and the previous font is restored before the
    // DC is released.
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, m_fontRegular.m_hObject);
    SIZE space = {};
    ::GetTextExtentPoint32W(screen, L" ", 1, &space);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    // For example, a space 13 pixels high gives a text height of 19.
    m_nTextHeight = space.cy + 6;
}

// ---------------------------------------------------------------------------
// Simple virtual operations

COLORREF CTKPaintManager::GetControlEditBackColor(CTKControl* control)
{
    // Window colour when enabled, button-face colour when disabled.
    return GetColor(control->GetEnabled() ? COLOR_WINDOW : COLOR_BTNFACE);
}

void CTKPaintManager::DrawControlFace(CDC* dc, CTKControl* control)
{
    // Controls of a ribbon draw through the ribbon's painter, which comes
    // with the ribbon.
    CTKCommandBar* bar = control->m_pParent;
    // A control without a bar is drawn as if in a normal bar at the top.
    DrawStateRectangle(dc, control->GetRect(), control->GetSelected(), control->GetPressed(), control->GetEnabled(),
                       control->GetChecked(), control->GetPopuped(), bar ? bar->GetType() : tkbtNormal,
                       bar ? bar->GetPosition() : tkbpTop);
}

COLORREF CTKPaintManager::GetControlTextColor(CTKControl* control)
{
    CTKCommandBar* bar = control->m_pParent;
    const int barType = bar ? bar->GetType() : tkbtNormal;
    const int position = bar ? bar->GetPosition() : tkbpTop;
    BOOL enabled = control->GetEnabled();
    // For split-button popups, a GetEnabled value of 4 (caption-below style) or 5 (other styles)
    // counts as disabled, and zero stays disabled.
    if (control->m_nType == tkctSplitButtonPopup)
        enabled = control->GetStyle() == tkbsIconAndCaptionBelow ? enabled != 4 && enabled : enabled != 5 && enabled;
    // Outside popups, check boxes and radio buttons get the text colour of no state, whatever
    // their hover, press or check.
    if ((control->m_nType == tkctCheckBox || control->m_nType == tkctRadioButton) && barType != tkbtPopup)
        return GetStateTextColor(FALSE, FALSE, enabled, FALSE, FALSE, barType, position);
    return GetStateTextColor(control->GetSelected(), control->GetPressed(), enabled, control->GetChecked(),
                             control->GetPopuped(), barType, position);
}

CSize CTKPaintManager::DrawCommandBarGripper(CDC* dc, CTKCommandBar* bar, BOOL draw)
{
    // Only floating bars have a title strip. Every other case measures and draws nothing.
    if (!dc || !bar || bar->GetPosition() != tkbpFloating) return CSize(0, 0);
    CRect client;
    bar->GetClientRect(&client);
    CTKFontDC font(dc, &m_fontSmCaption);
    const int height = dc->GetTextExtent(CString(L" ")).cy;
    // The strip is at least 18 high. For example, text height 13 gives 18, and 16 gives 19.
    const int bottom = height < 15 ? 18 : height + 3;
    const CRect strip(3, 3, client.right - 3, bottom);
    if (draw) {
        dc->SetBkMode(TRANSPARENT);
        dc->FillSolidRect(strip, m_clrFloatingCaptionBack);
        dc->SetTextColor(m_clrFloatingCaptionText);
        // The title leaves 2*(bottom-3) pixels free at the right, for example 30 when bottom is
        // 18.
        CRect title(5, 3, client.right - 3 - 2 * (bottom - 3), bottom);
        dc->DrawText(bar->GetTitle(), title, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    // The strip's size without its 3-pixel margins.
    return CSize(client.right - 6, bottom - 3);
}

CRect CTKPaintManager::GetCommandBarBorders(CTKCommandBar*)
{
    return CRect(2, 2, 2, 2);
}

CRect CTKPaintManager::GetSplitButtonCommandRect(CTKControl* control)
{
    CRect rect = control->GetRect();
    CTKCommandBar* bar = control->m_pParent;
    // In popups the drop part is the right 20 pixels. Caption-below buttons lose the drop-down
    // height at the left (vertical text) or at the bottom. Other buttons lose 11+1 pixels at the
    // right.
    if (bar && bar->GetType() == tkbtPopup) {
        rect.right -= m_nPopupSplitDropWidth;
    } else if (control->GetStyle() == tkbsIconAndCaptionBelow) {
        if (GetControlTextOrientation(control) == 1) rect.left += GetSplitDropDownHeight();
        else rect.bottom -= GetSplitDropDownHeight();
    } else {
        rect.right -= m_nSplitDropWidth + 1;
    }
    return rect;
}

void CTKPaintManager::SetCommandBarRegion(CTKCommandBar*) {}

void CTKPaintManager::FillIntersectRect(CDC*, int, int, int, int, BOOL) {}

CFont* CTKPaintManager::GetControlFont(CTKControl* control)
{
    // The default item uses the bold variant of the font for its orientation.
    BOOL bold = control->GetDefaultItem();
    if (GetControlTextOrientation(control) == 1) return bold ? &m_fontVerticalBold : &m_fontVertical;
    return bold ? &m_fontBold : &m_fontRegular;
}

CFont* CTKPaintManager::GetCommandBarFont(CTKCommandBar* bar)
{
    if (bar) {
        const int orientation = bar->GetTextOrientation();
        // Orientation 0 means follow the bar's position, so vertical docking also gets the
        // vertical font.
        if (orientation == 1 || (orientation == 0 && bar->IsVerticalPosition())) return &m_fontVertical;
    }
    return &m_fontRegular;
}

int CTKPaintManager::GetControlTextOrientation(CTKControl* control)
{
    CTKCommandBar* bar = control->m_pParent;
    // Without a bar, text is horizontal. A bar's explicit orientation wins, and 0 defers to its
    // position.
    if (!bar) return 2;
    if (bar->GetTextOrientation() != 0) return bar->GetTextOrientation();
    return bar->IsVerticalPosition() ? 1 : 2;
}

void CTKPaintManager::AdjustControlCaption(CString&) {}

int CTKPaintManager::GetPopupBarGripperWidth(CTKCommandBar* bar)
{
    if (!bar || bar->GetType() != tkbtPopup) return 0;
    // Only popup bars can double the column. For example, an image width of 23 gives 24, or 47
    // when doubled.
    const BOOL doubleColumn = bar->IsPopupBar() && static_cast<CTKPopupBar*>(bar)->m_bDoubleGripper;
    return (doubleColumn ? 2 : 1) * GetPopupBarImageSize(bar).cx + 1;
}

CTKControlGalleryPaintManager* CTKPaintManager::GetGalleryPaintManager()
{
    return m_pGalleryPaintManager;
}

CTKSliderPaintManager* CTKPaintManager::GetSliderPaintManager()
{
    return m_pSliderPaintManager;
}

CTKProgressPaintManager* CTKPaintManager::GetProgressPaintManager()
{
    return m_pProgressPaintManager;
}

CTKFramePaintManager* CTKPaintManager::GetFramePaintManager()
{
    // Made lazily and refreshed at once, because RefreshMetrics skips absent painters. The
    // destructor deletes it.
    if (!m_pFramePaintManager) {
        m_pFramePaintManager = new CTKRibbonSystemFrameTheme(this);
        m_pFramePaintManager->RefreshMetrics();
    }
    return m_pFramePaintManager;
}

CTKRibbonPaintManager* CTKPaintManager::GetRibbonPaintManager()
{
    // Made lazily like the frame painter. It is reference counted and released in the destructor.
    if (!m_pRibbonPaintManager) {
        m_pRibbonPaintManager = new CTKRibbonSystemTheme(this);
        m_pRibbonPaintManager->RefreshMetrics();
    }
    return m_pRibbonPaintManager;
}

BOOL CTKPaintManager::IsFlatCommandBar(CTKCommandBar* bar)
{
    // The && binds first. A menu bar uses the menu-bar flag, and a null bar or any other bar uses
    // the tool-bar flag.
    return bar && bar->GetType() == tkbtMenuBar ? m_bFlatMenuBar : m_bFlatToolBar;
}

CSize CTKPaintManager::GetPopupBarImageSize(CTKCommandBar* bar)
{
    // For example, a 16x16 icon with text height 19 gives (max(20,23), max(22,19)) = (23, 22).
    CSize icon = bar ? bar->GetIconSize() : CSize(16, 16);
    return CSize(std::max(static_cast<int>(icon.cx) + 4, m_nTextHeight + 4),
                 std::max(static_cast<int>(icon.cy) + 6, m_nTextHeight));
}

// ---------------------------------------------------------------------------
// Drawing helpers

void CTKPaintManager::Rectangle(CDC* dc, CRect rect, int fillIndex, int borderIndex)
{
    // A fill of -1 skips the fill.
    if (fillIndex != -1) dc->FillSolidRect(rect, GetColor(static_cast<UINT>(fillIndex)));
    // A border equal to the fill index, or -1, is skipped, so one colour gives a plain filled
    // rectangle.
    if (borderIndex != fillIndex && borderIndex != -1) {
        COLORREF border = GetColor(static_cast<UINT>(borderIndex));
        dc->Draw3dRect(rect, border, border);
    }
}

void CTKPaintManager::Draw3dRect(CDC* dc, CRect rect, int topLeftIndex, int bottomRightIndex)
{
    dc->Draw3dRect(rect, GetColor(static_cast<UINT>(topLeftIndex)), GetColor(static_cast<UINT>(bottomRightIndex)));
}

void CTKPaintManager::HorizontalLine(CDC* dc, int x0, int y, int x1, COLORREF color)
{
    // The colour goes through GetColor, so it may be a table index or a COLORREF. The line covers
    // x0 up to, but not including, x1.
    dc->FillSolidRect(x0, y, x1 - x0, 1, GetColor(color));
}

void CTKPaintManager::VerticalLine(CDC* dc, int x, int y0, int y1, COLORREF color)
{
    dc->FillSolidRect(x, y0, 1, y1 - y0, GetColor(color));
}

void CTKPaintManager::Line(CDC* dc, int x0, int y0, int x1, int y1)
{
    // Draws with the DC's current pen and leaves the current position at the end point.
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
}

void CTKPaintManager::Line(CDC* dc, int x0, int y0, int x1, int y1, int colorIndex)
{
    CTKPenDC pen(dc->GetSafeHdc(), GetColor(static_cast<UINT>(colorIndex)));
    Line(dc, x0, y0, x1, y1);
}

void CTKPaintManager::AlphaEllipse(CDC* dc, CRect rect, COLORREF edge, COLORREF fill)
{
    // A non-square or empty rectangle draws nothing.
    if (rect.Width() != rect.Height() || rect.Width() <= 0) return;
    DrawSmoothDisc(dc, rect, GetColor(edge), GetColor(fill));
}

void CTKPaintManager::GradientFill(CDC* dc, LPCRECT rect, COLORREF from, COLORREF to, BOOL horizontal, LPCRECT clip)
{
    GetDrawHelpers()->GradientFillClipped(dc, rect, from, to, horizontal, clip);
}

void CTKPaintManager::FillAlphaChannel(CDC* dc, CRect rect)
{
    // An empty rectangle, or a failure to make the memory DC or the DIB, leaves the target
    // unchanged.
    if (rect.IsRectEmpty()) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return;
    BITMAPINFO info = {};
    // A negative height makes a top-down 32-bit DIB. Rows have no padding, and the first byte row
    // maps to rect.top.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), rect.Width(), -rect.Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(dc->GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) {
        if (dib) ::DeleteObject(dib);
        return;
    }
    HGDIOBJ old = ::SelectObject(memory.m_hDC, dib);
    ::BitBlt(memory.m_hDC, 0, 0, rect.Width(), rect.Height(), dc->GetSafeHdc(), rect.left, rect.top, SRCCOPY);
    ::GdiFlush();
    BYTE* p = static_cast<BYTE*>(bits);
    // Byte 3 of each 4-byte pixel is alpha. For example, a 10x4 rectangle sets bytes 3, 7, …, 159.
    for (int i = 0; i < rect.Width() * rect.Height(); ++i) p[i * 4 + 3] = 255;
    ::BitBlt(dc->GetSafeHdc(), rect.left, rect.top, rect.Width(), rect.Height(), memory.m_hDC, 0, 0, SRCCOPY);
    ::SelectObject(memory.m_hDC, old);
    ::DeleteObject(dib);
}

void CTKPaintManager::DrawTextApi(CDC* dc, const CString& text, LPRECT rect, UINT format, BOOL composited)
{
    // The buffered path runs only when composition is requested, the app is themed and a buffer
    // opens. Every other case falls through to DrawText.
    if (composited) {
        CTKWinThemeWrapper globals;
        globals.OpenThemeData(nullptr, L"GLOBALS");
        if (globals.IsAppThemed()) {
            HDC paintDC = nullptr;
            HPAINTBUFFER buffer = globals.BeginBufferedPaint(dc->GetSafeHdc(), rect, BPBF_DIB, nullptr, &paintDC);
            if (buffer && paintDC) {
                ::BitBlt(paintDC, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                         dc->GetSafeHdc(), rect->left, rect->top, SRCCOPY);
                // The buffer DC gets the target DC's current font, and the original is restored
                // after drawing.
                HGDIOBJ oldFont = ::SelectObject(paintDC, ::GetCurrentObject(dc->GetSafeHdc(), OBJ_FONT));
                DTTOPTS options = {};
                options.dwSize = sizeof options;
                // Composited drawing writes alpha along with colour, using the target DC's text
                // colour.
                options.dwFlags = DTT_COMPOSITED | DTT_TEXTCOLOR;
                options.crText = dc->GetTextColor();
                globals.DrawThemeTextEx(paintDC, 0, 0, text, text.GetLength(), format, rect, &options);
                ::SelectObject(paintDC, oldFont);
                // TRUE copies the buffer back onto the target before returning.
                globals.EndBufferedPaint(buffer, TRUE);
                return;
            }
        }
    }
    dc->DrawText(text, rect, format);
}
