/*
 * Paints command bars, popup menus, split buttons, combo and edit boxes, status bars and key tips
 * for the ribbon look, drawing mostly from named bitmap strips. Most painters try to load a strip
 * with LoadImage and fall back to the inherited painter when it is missing, so a partial image set
 * still renders. RefreshFonts and RefreshMetrics fill the fonts, sizes and colour fields that the
 * painters read later, so they must run before painting. A colour of (COLORREF)-1 is used
 * throughout to mean "no colour": the ini lookups return it when a key is absent, and the fill
 * steps skip it.
 */
#include "toolkit/themes/RibbonTheme.h"

#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarDefs.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/ControlComboBox.h"
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/KeyboardTip.h"
#include "toolkit/commandbars/ShadowManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/images/ImageManagerIcon.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/resources/ResourceManager.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroupControlPopup.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/themes/FramePaintManager.h"

#include <algorithm>
#include <cstdlib>

// Registers the class for run-time type checks with CTKOffice2007Theme as its base, so
// DYNAMIC_DOWNCAST and IsKindOf can recognise it.
IMPLEMENT_DYNAMIC(CTKRibbonTheme, CTKOffice2007Theme)

namespace {

const COLORREF kLightLine = RGB(245, 245, 245);
const COLORREF kMenuGray = RGB(141, 141, 141);
const CRect kNoMargins(0, 0, 0, 0);

// Builds an equal inset on all four sides, passed as the stretch margins of DrawImageFrame so a
// strip's corners keep their size while its middle is stretched.
CRect Margins(int all)
{
    return CRect(all, all, all, all);
}

}  // namespace

// Fields set to (COLORREF)-1 stay without a colour until RefreshMetrics reads the ini values. The
// frame paint manager is created and measured here, so it exists before the first RefreshMetrics
// call switches its status-bar and corner flags.
CTKRibbonTheme::CTKRibbonTheme()
    : m_clrEditNormal((COLORREF)-1), m_clrEditSelected(RGB(255, 255, 255)), m_clrEditDisabledBorder((COLORREF)-1),
      m_clrRibbonText((COLORREF)-1), m_clrRibbonGrayText(kMenuGray), m_clrMenuSeparator(RGB(197, 197, 197)),
      m_clrPopupGripperShadow(RGB(197, 197, 197)), m_bNoGroupSpacing(FALSE)
{
    m_pFramePaintManager = new CTKFramePaintManager(this);
    m_pFramePaintManager->RefreshMetrics();
    m_pFramePaintManager->m_bFrameStatusBar = TRUE;

    m_bClearTypeText = TRUE;
    m_nSplitDropWidth = 12;
    m_nPopupSplitDropWidth = 26;
    m_nRibbonOption = 22;
    m_strFaceName = L"Segoe UI";
    m_bKeepTahoma = TRUE;
    m_bPopupLabelIconColumn = FALSE;
    m_rcRibbonMargins = CRect(0, 0, 0, 1);
    m_pShadowManager->SetShadowOptions(1);
}

CTKRibbonTheme::~CTKRibbonTheme() {}

// Wraps IniColor for keys that may be absent: a missing key comes back as (COLORREF)-1 and is
// replaced by the given default, so the field never holds the no-colour value.
COLORREF CTKRibbonTheme::IniColorOr(LPCWSTR section, LPCWSTR key, COLORREF defaultValue) const
{
    const COLORREF color = IniColor(section, key);
    return color == (COLORREF)-1 ? defaultValue : color;
}

// Centres one frame of a strip in rect without scaling it. For example, a 16x16 frame in a 20x20
// rect at (0,0) is drawn at (2,2). A frame larger than the rect gives a negative offset and
// overhangs evenly. Returns FALSE when the strip cannot be loaded, which the check and radio
// painters use to pick their fallback.
BOOL CTKRibbonTheme::DrawImageCentred(CDC* dc, LPCWSTR name, const CRect& rect, int state, int states) const
{
    CTKResourceImage* image = LoadImage(name);
    if (!image) return FALSE;
    const CSize size = image->GetSource(state, states).Size();
    const CPoint at(rect.left + (rect.Width() - size.cx) / 2, rect.top + (rect.Height() - size.cy) / 2);
    return DrawImageFrame(dc, name, CRect(at, size), state, states);
}

// ---------------------------------------------------------------------------
// Fonts, metrics and colours

void CTKRibbonTheme::RefreshFonts()
{
    NONCLIENTMETRICSW metrics = {};
    LOGFONTW iconTitle = {};
    ReadSystemFonts(&metrics, &iconTitle);
    const LOGFONTW& menu = metrics.lfMenuFont;
    const BYTE charset = GetResourceManager()->GetFontCharset();
    const BOOL clearType = m_bClearTypeText && GetOSVersionInfo()->IsWinXPOrGreater();

    // The base height is the menu font's height without its sign. A set m_nFontHeight above 11
    // overrides it, and any result of 12 or less becomes 11, so an override of 12 also ends up as
    // 11.
    int h = std::abs(static_cast<int>(menu.lfHeight));
    if (m_nFontHeight > 11) h = m_nFontHeight;
    if (h <= 12) h = 11;

    LOGFONTW font = {};
    // Scales by 120/96 in integer steps. With h = 11 this gives 1320/96 = 13. With h = 16 it gives
    // 20.
    font.lfHeight = h * 120 / 96;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = charset;
    font.lfQuality = clearType ? CLEARTYPE_QUALITY : menu.lfQuality;
    lstrcpynW(font.lfFaceName, menu.lfFaceName, LF_FACESIZE);
    // The bar fonts take the preferred face where it is installed
    // (SetCommandBarsFontIndirect); the icon fonts keep the menu's face.
    const BOOL preferredFace = m_bKeepTahoma && FontExists(m_strFaceName);
    if (m_bUseSystemFont) SetCommandBarsFontIndirect(&font, TRUE);

    // Derived sizes get floors so small fonts keep usable controls. With h = 11: text height is
    // max(16 + 6, 22) = 22, edit height is max(22, 22) = 22, and the split drop width is max(11,
    // 12) = 12. With h = 16: the values are 30, 32 and 15.
    m_nTextHeight = std::max(h * 144 / 96 + 6, 22);
    m_nEditHeight = std::max(h * 195 / 96, 22);
    m_nSplitDropWidth = std::max(m_nTextHeight / 2, 12);

    // The icon fonts always use the menu's face name. Only the status font below can switch to
    // m_strFaceName.
    RecreateFont(m_fontIcon, font);
    LOGFONTW bold = font;
    bold.lfWeight = FW_BOLD;
    RecreateFont(m_fontIconBold, bold);

    // The small-caption and status fonts start from the system metrics, not from the scaled font.
    // They only take the resource charset and, when enabled, ClearType quality.
    LOGFONTW smCaption = metrics.lfSmCaptionFont, status = metrics.lfStatusFont;
    smCaption.lfCharSet = status.lfCharSet = charset;
    if (clearType) smCaption.lfQuality = status.lfQuality = CLEARTYPE_QUALITY;
    if (preferredFace) lstrcpynW(status.lfFaceName, m_strFaceName, LF_FACESIZE);
    RecreateFont(m_fontSmCaption, smCaption);
    RecreateFont(m_fontStatus, status);
}

void CTKRibbonTheme::RefreshMetrics()
{
    // The base refresh runs first so the values set below override whatever it loaded.
    CTKOffice2007Theme::RefreshMetrics();

    const LPCWSTR ribbon = L"Ribbon";
    // Group spacing counts as absent when there is no image set or when the ini value is zero.
    // This flag later selects alternate split-button frames and the frame's corner style.
    m_bNoGroupSpacing = (m_pImages ? m_pImages->GetImageInt(ribbon, L"GroupSpacing") : 0) == 0;
    // Standard slots 46 and 60 hold the enabled and disabled text colours for non-popup bars.
    // Slots 44 and 35 hold them for popups, and 45 holds the selected edit text in popups.
    // GetStateTextColor and DrawControlEdit read these slots.
    SetStandardColor(46, IniColor(ribbon, L"GroupClientText"));
    SetStandardColor(60, kMenuGray);
    m_clrEditNormal = IniColor(ribbon, L"ControlEditNormal");
    m_clrEditSelected = IniColorOr(ribbon, L"ControlEditSelected", RGB(255, 255, 255));
    SetStandardColor(44, IniColor(ribbon, L"MenuPopupText"));
    m_grcPopupColumn.SetStandardValueSingle(IniColor(ribbon, L"MenuPopupGripper"));
    SetIniGradient(m_grcPopupColumnExpanded, ribbon, L"MenuPopupExpandedGripperDark", L"MenuPopupExpandedGripperLight",
                   0.5f);
    m_pShadowManager->SetShadowColor(RGB(0, 0, 0));
    SetStandardColor(35, RGB(167, 167, 167));
    SetStandardColor(45, IniColor(ribbon, L"ControlHighlightText"));
    SetStandardColor(43, RGB(134, 134, 134));
    SetStandardColor(41, RGB(250, 250, 250));
    m_clrMenuSeparator = IniColorOr(ribbon, L"MenuPopupSeparator", RGB(197, 197, 197));
    m_grcExpandBall.SetStandardValue(RGB(233, 238, 238), RGB(233, 238, 238), 0.5f);
    m_clrRibbonText = IniColor(ribbon, L"RibbonText");
    m_clrRibbonGrayText = IniColorOr(ribbon, L"RibbonGrayText", kMenuGray);
    m_clrPopupGripperShadow = IniColorOr(ribbon, L"MenuPopupGripperShadow", RGB(197, 197, 197));
    // Without group spacing the skinned frame draws no status-bar edge and
    // rounds its bottom corners instead.
    m_pFramePaintManager->m_bFrameStatusBar = !m_bNoGroupSpacing;
    m_pFramePaintManager->m_bRoundBottomCorners = m_bNoGroupSpacing;
    // Falls back to the colour of standard slot 53, the same border that enabled edit and combo
    // fields use.
    m_clrEditDisabledBorder = IniColorOr(L"Toolbar", L"ControlEditDisabledBorder", GetColor(53));
    // Rebuilds the expand-ball artwork after its gradient was reset above.
    RefreshExpandBall();
}

// ---------------------------------------------------------------------------
// Text and edit colours

BOOL CTKRibbonTheme::IsOnRibbonGlass(CTKControl* control, const CRect& rect)
{
    // True only when the control sits directly on a ribbon bar and the rect lies in the ribbon
    // content area. The result is passed to DrawImageFrame so images over that area can be drawn
    // differently.
    CTKRibbonBar* bar = control ? DYNAMIC_DOWNCAST(CTKRibbonBar, control->m_pParent) : nullptr;
    return bar && GetRibbonPaintManager()->IsInRibbonContent(bar, rect);
}

COLORREF CTKRibbonTheme::GetRibbonTextColor(CTKRibbonBar* bar, CTKControl* control) const
{
    // Expects a non-null bar. Controls that are not in the quick-access area, or are not shown on
    // the ribbon, use the skin's ribbon text colour.
    if (!bar->IsQuickAccessControl(control) || !control->IsVisibleInRibbon()) return m_clrRibbonText;
    // Quick-access controls on the glass caption: white over the dark
    // caption of a maximised frame before Windows 7, else black.
    if (GetOSVersionInfo()->IsWin7OrGreater()) return RGB(0, 0, 0);
    CWnd* site = bar->GetSite();
    return site && (site->GetStyle() & WS_MAXIMIZE) ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

COLORREF CTKRibbonTheme::GetControlTextColor(CTKControl* control)
{
    // Controls inside a ribbon group, and controls not on a ribbon bar, keep the inherited
    // colours. The rules below apply only to controls placed directly on the ribbon bar.
    CTKRibbonBar* bar = DYNAMIC_DOWNCAST(CTKRibbonBar, control->m_pParent);
    if (!bar || control->m_pRibbonGroup) return CTKOffice2007Theme::GetControlTextColor(control);
    const BOOL enabled = control->GetEnabled();
    // Group popups, check boxes and radio buttons never take a highlighted colour: they use the
    // ribbon text colour or the ribbon gray.
    if (control->IsKindOf(RUNTIME_CLASS(CTKRibbonGroupControlPopup)) || control->m_nType == tkctCheckBox ||
        control->m_nType == tkctRadioButton)
        return enabled ? GetRibbonTextColor(bar, control) : m_clrRibbonGrayText;
    // Other controls use the ribbon colour only when idle. Any selection, press, check or open
    // popup hands the colour to the base theme.
    if (enabled && !control->GetSelected() && !control->GetPressed() && !control->GetChecked() &&
        !control->GetPopuped())
        return GetRibbonTextColor(bar, control);
    return enabled ? CTKOffice2007Theme::GetControlTextColor(control) : m_clrRibbonGrayText;
}

COLORREF CTKRibbonTheme::GetStateTextColor(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped,
                                           int barType, int)
{
    // Only an idle, enabled menu-bar item uses the menu-bar text colour. Any other state falls
    // through to the generic slots below.
    if (barType == tkbtMenuBar && enabled && !selected && !pressed && !checked && !popuped) return m_clrMenuBarText;
    if (barType == tkbtPopup) return GetColor(enabled ? 44 : 35);
    return GetColor(enabled ? 46 : 60);
}

COLORREF CTKRibbonTheme::GetControlEditBackColor(CTKControl* control)
{
    // Checked in this order, so a disabled control shows the button face even when it is selected.
    // An unselected edit in a popup uses slot 41, and elsewhere it uses m_clrEditNormal, which may
    // still be (COLORREF)-1.
    if (!control->GetEnabled()) return GetColor(COLOR_BTNFACE);
    if (control->GetSelected()) return m_clrEditSelected;
    CTKCommandBar* bar = control->m_pParent;
    if (!bar || bar->GetType() != tkbtPopup) return m_clrEditNormal;
    return GetColor(41);
}

// ---------------------------------------------------------------------------
// Bars and button states

void CTKRibbonTheme::FillCommandBar(CDC* dc, CTKCommandBar* bar)
{
    CRect client;
    bar->GetClientRect(&client);
    const int position = bar->GetPosition();
    // Popup bars are always drawn with the popup frame and return even if that image is missing.
    if (position == tkbpPopup) {
        DrawImageFrame(dc, L"POPUPBARFRAME", client, 0, 1, Margins(4), TRUE);
        return;
    }
    // Docked, non-flat bars use the face strip that matches their orientation. When that strip is
    // missing they drop through to the plain fill below.
    if (position <= tkbpRight && !IsFlatCommandBar(bar)) {
        const BOOL vertical = position == tkbpLeft || position == tkbpRight;
        if (DrawImageFrame(dc, vertical ? L"TOOLBARFACEVERTICAL" : L"TOOLBARFACEHORIZONTAL", client, 0, 1, Margins(5),
                           TRUE))
            return;
    }
    CTKOffice2003Theme::FillCommandBar(dc, bar);
}

// Maps a button state to a frame of the four-frame toolbar strip, or -1 to draw nothing. Disabled
// buttons draw only in keyboard state. An open popup wins over everything else. For example,
// checked, selected and not pressed gives frame 3; checked, idle and not pressed gives 2.
int CTKRibbonTheme::GetButtonFrame(int selected, int pressed, BOOL enabled, BOOL checked, BOOL popuped)
{
    if (!enabled) return IsKeyboardState(selected) ? 0 : -1;
    if (popuped) return 2;
    if (checked && !pressed) return selected ? 3 : 2;
    if (IsKeyboardState(pressed)) return 1;
    if (selected) return pressed ? 1 : 0;
    if (pressed) return 0;
    return -1;
}

void CTKRibbonTheme::DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled, BOOL checked,
                                        BOOL popuped, int barType, int barPosition)
{
    if (barType == tkbtPopup) {
        // Menu items take the large pictures only above 33 pixels.
        const BOOL large = rect.Height() > 33;
        if (barPosition == tkbpPopup && checked) {
            if (DrawImageFrame(dc, L"MENUCHECKEDITEM", rect, enabled ? 0 : 1, 2, Margins(2), TRUE)) return;
        } else if (barPosition == tkbpPopup && selected) {
            LPCWSTR name = enabled ? (large ? L"MENUSELECTEDITEM54" : L"MENUSELECTEDITEM22")
                                   : (large ? L"MENUSELECTEDDISABLEDITEM54" : L"MENUSELECTEDDISABLEDITEM22");
            // The selected menu item picture is checked before drawing. If present, a disabled
            // item is highlighted only in keyboard state, and otherwise nothing is drawn.
            if (!LoadImage(name)) {
                CTKOffice2003Theme::DrawStateRectangle(dc, rect, selected, pressed, enabled, checked, popuped, barType,
                                                       barPosition);
            } else if (enabled || IsKeyboardState(selected)) {
                DrawImageFrame(dc, name, rect, 0, 1, Margins(4), TRUE);
            }
            return;
        }
        CTKOffice2003Theme::DrawStateRectangle(dc, rect, selected, pressed, enabled, checked, popuped, barType,
                                               barPosition);
        return;
    }
    LPCWSTR name = rect.Height() >= 33 ? L"TOOLBARBUTTONS50" : L"TOOLBARBUTTONS22";
    if (!LoadImage(name)) {
        CTKOffice2003Theme::DrawStateRectangle(dc, rect, selected, pressed, enabled, checked, popuped, barType,
                                               barPosition);
        return;
    }
    const int frame = GetButtonFrame(selected, pressed, enabled, checked, popuped);
    // A frame of -1 from GetButtonFrame leaves the background untouched.
    if (frame >= 0) DrawImageFrame(dc, name, rect, frame, 4, Margins(8), TRUE);
}

// ---------------------------------------------------------------------------
// Split buttons

void CTKRibbonTheme::GetSplitButtonFrames(int e, int s, int p, BOOL c, BOOL u, BOOL n, int& command, int& dropDown)
{
    // Works out the frames for the command half (strip of six) and the drop-down half (strip of
    // five); -1 means that half is not drawn. When e is zero, only keyboard state paints anything.
    // Otherwise e values 5 and 4 force the command frame to 4 or the drop frame to 3 while the
    // button is active. For example, e = 1 and s = 1 with nothing else set reaches the s branch:
    // the command gets 5 and the drop-down gets 4. The n flag picks alternate drop frames when
    // group spacing is absent.
    command = dropDown = -1;
    if (e == 0) {
        if (IsKeyboardState(s)) command = 5, dropDown = 4;
        return;
    }
    const BOOL active = s || p || u;
    const BOOL commandDisabled = e == 5 && active, dropDisabled = e == 4 && active;
    if (u) command = n ? 1 : 5, dropDown = 2;
    else if (c && !s && !p) command = 2, dropDown = 2;
    else if (c && s && !p) command = 3, dropDown = s == 5 ? 0 : (n ? 2 : 4);
    else if (c && IsKeyboardState(p)) command = 1, dropDown = 0;
    else if (c && p == 1) command = s ? 1 : 2, dropDown = s ? 0 : (n ? 2 : 4);
    else if (IsKeyboardState(p)) command = 1, dropDown = n ? 4 : 0;
    else if (s && p == 1) command = 1, dropDown = n ? 4 : 0;
    else if (s) command = s == 4 ? 0 : 5, dropDown = s == 5 ? 0 : 4;
    else if (p == 1) command = 5, dropDown = 4;
    if (commandDisabled) command = 4;
    if (dropDisabled) dropDown = 3;
}

namespace {

// A control of a run of grouped controls that begins the run: it begins a
// group or starts a row.
BOOL StartsRun(const CTKControl* control)
{
    // Either flag begins a new run, so the first control after a separator or a row break gets the
    // left-hand picture.
    return control->m_bBeginGroup || control->m_bRowStart;
}

// The last control of its run: nothing follows it in keyboard order, or
// what follows starts the next run.
BOOL EndsRun(const CTKControl* control)
{
    const CTKControls* controls = control->m_pControls;
    if (!controls) return TRUE;
    // A search that wraps around returns an index at or before this one. That case, a missing
    // control, or a control that begins the next run all count as the end, so the right-hand drop
    // picture is used.
    const int next = controls->FindNextNavigable(control->m_nIndex, +1, TRUE, FALSE, TRUE);
    const CTKControl* following = controls->GetAt(next);
    return next <= control->m_nIndex || !following || StartsRun(following);
}

}  // namespace

void CTKRibbonTheme::DrawSplitButtonFrame(CDC* dc, CTKControl* control, CRect rect)
{
    // Only the caption-below style splits the button top and bottom. Every other style splits it
    // left and right.
    const BOOL large = control->GetStyle() == tkbsIconAndCaptionBelow;
    // Controls grouped side by side inside a ribbon group take the joined
    // pictures (frames one higher); a control that belongs to no group
    // keeps the plain ones.
    const BOOL grouped = control->m_pRibbonGroup && control->m_pRibbonGroup->IsControlsGrouping();
    LPCWSTR commandName = grouped  ? (StartsRun(control) ? L"TOOLBARBUTTONSSPECIALSPLITLEFT"
                                                         : L"TOOLBARBUTTONSSPECIALSPLITCENTER")
                          : large ? L"TOOLBARBUTTONSSPLIT50"
                                  : L"TOOLBARBUTTONSSPLIT22";
    LPCWSTR dropName = grouped  ? (EndsRun(control) ? L"TOOLBARBUTTONSSPECIALSPLITDROPDOWNRIGHT"
                                                    : L"TOOLBARBUTTONSSPECIALSPLITDROPDOWNCENTER")
                       : large ? L"TOOLBARBUTTONSSPLITDROPDOWN50"
                               : L"TOOLBARBUTTONSSPLITDROPDOWN22";
    const int offset = grouped ? 1 : 0;
    // Both halves need their strip. If either is missing, the whole button is painted by the base
    // theme.
    if (!LoadImage(commandName) || !LoadImage(dropName)) {
        CTKOffice2003Theme::DrawSplitButtonFrame(dc, control, rect);
        return;
    }
    const int e = control->GetEnabled(), s = control->GetSelected(), p = control->GetPressed();
    const BOOL c = control->GetChecked(), u = control->GetPopuped();
    int commandFrame = -1, dropFrame = -1;
    GetSplitButtonFrames(e, s, p, c, u, m_bNoGroupSpacing, commandFrame, dropFrame);

    // Large buttons give the bottom GetSplitDropDownHeight pixels to the drop-down. Small ones
    // give the right m_nSplitDropWidth pixels. For example, a rect 40 wide with a drop width of 12
    // splits at x = 28.
    CRect command = rect, drop = rect;
    if (large) {
        command.bottom = drop.top = rect.bottom - GetSplitDropDownHeight();
    } else {
        command.right = drop.left = rect.right - m_nSplitDropWidth;
    }
    // Grouped strips hold one more frame, so both the frame index and the frame count move up by
    // the offset.
    if (commandFrame >= 0)
        DrawImageFrame(dc, commandName, command, commandFrame + offset, 6 + offset, Margins(2), FALSE,
                       IsOnRibbonGlass(control, command));
    if (dropFrame >= 0)
        DrawImageFrame(dc, dropName, drop, dropFrame + offset, 5 + offset, Margins(2), FALSE,
                       IsOnRibbonGlass(control, drop));

    // The caption drawn after the frame takes this colour.
    dc->SetTextColor(e ? RGB(21, 66, 139) : kMenuGray);
    // The glyph sits centred in the drop-down column. With a 40-wide rect at x = 0 and a drop
    // width of 12, it is drawn at x = 40 - 6 - 1 = 33. Large ungrouped buttons draw no glyph here.
    // An e value of 4 draws the glyph disabled.
    dc->SetBkMode(TRANSPARENT);
    if (!large || grouped)
        DrawDropDownGlyph(dc, control, CPoint(rect.right - m_nSplitDropWidth / 2 - 1, rect.CenterPoint().y), s, u,
                          e != 0 && e != 4, FALSE);
}

// ---------------------------------------------------------------------------
// Combo and edit boxes

CSize CTKRibbonTheme::DrawControlComboBox(CDC* dc, CTKControl* control, BOOL draw)
{
    // Without the drop-down strip, the whole combo falls back to the base theme. A measuring call
    // (draw FALSE) returns the measured size and paints nothing.
    if (!LoadImage(L"TOOLBARBUTTONSCOMBODROPDOWN")) return CTKOffice2003Theme::DrawControlComboBox(dc, control, draw);
    int labelColumn = 0, dropWidth = 0;
    const CSize size = MeasureEditControl(dc, control, TRUE, &labelColumn, &dropWidth);
    if (!draw) return size;
    CTKFontDC font(dc, &m_fontIcon);
    // The base painter runs first, passing TRUE as its draw argument. The field, border, drop-down
    // and text are then painted over it.
    CTKPaintManager::DrawControlComboBox(dc, control, TRUE);

    const CRect rect = control->GetRect();
    // The label column is excluded from the field, and the drop-down takes the right dropWidth
    // pixels of the field.
    const CRect field(rect.left + labelColumn, rect.top, rect.right, rect.bottom);
    const CRect drop(field.right - dropWidth, field.top, field.right, field.bottom);
    CTKCommandBar* bar = control->m_pParent;
    const int selected = control->GetSelected();
    const BOOL enabled = control->GetEnabled(), dropped = control->GetPopuped();
    COLORREF fill = m_clrEditSelected, border = GetColor(53);
    int frame = 0;
    // Drop-down frames are 4 disabled, 3 open, 1 for an editable combo that is hovered without
    // focus, 2 for other selected states, and 0 when idle. An idle combo in a popup is not filled,
    // so the popup background shows through.
    if (!enabled) {
        fill = GetColor(COLOR_BTNFACE);
        if (!IsKeyboardState(selected)) border = m_clrEditDisabledBorder;
        frame = 4;
    } else if (dropped) {
        frame = 3;
    } else if (selected) {
        auto* combo = DYNAMIC_DOWNCAST(CTKControlComboBox, control);
        const BOOL editWithoutFocus = combo && combo->GetEditable() && !combo->IsFocused();
        frame = editWithoutFocus && selected == 1 ? 1 : 2;
    } else {
        fill = bar && bar->GetType() == tkbtPopup ? (COLORREF)-1 : m_clrEditNormal;
    }
    if (fill != (COLORREF)-1) dc->FillSolidRect(field, fill);
    dc->Draw3dRect(field, border, border);
    DrawImageFrame(dc, L"TOOLBARBUTTONSCOMBODROPDOWN", drop, frame, 5, Margins(2));
    DrawComboBoxText(dc, control, field, dropWidth);
    DrawDropDownGlyph(dc, control, drop.CenterPoint(), selected, dropped, enabled, FALSE);
    // The alpha channel is filled only for controls shown on the ribbon.
    if (control->IsVisibleInRibbon()) FillAlphaChannel(dc, rect);
    return size;
}

CSize CTKRibbonTheme::DrawControlEdit(CDC* dc, CTKControl* control, BOOL draw)
{
    int labelColumn = 0;
    const CSize size = MeasureEditControl(dc, control, FALSE, &labelColumn);
    if (!draw) return size;
    CTKCommandBar* bar = control->m_pParent;
    const BOOL popup = bar && bar->GetType() == tkbtPopup;
    const int selected = control->GetSelected();
    const BOOL enabled = control->GetEnabled();
    // Popups use slots 35, 45 and 44 for disabled, selected and normal text. Other bars use 46 and
    // 60. The colour is set before the base painter draws the text.
    dc->SetTextColor(GetColor(popup ? (!enabled ? 35 : selected ? 45 : 44) : (enabled ? 46 : 60)));
    CTKPaintManager::DrawControlEdit(dc, control, TRUE);

    const CRect rect = control->GetRect();
    const CRect field(rect.left + labelColumn, rect.top, rect.right, rect.bottom);
    COLORREF fill = (COLORREF)-1, border = GetColor(53);
    // Same fill rules as the combo, except a selected edit always gets the selected colour. An
    // idle edit in a popup stays unfilled.
    if (!enabled) {
        fill = GetColor(COLOR_BTNFACE);
        if (!IsKeyboardState(selected)) border = m_clrEditDisabledBorder;
    } else if (selected) {
        fill = m_clrEditSelected;
    } else if (!popup) {
        fill = m_clrEditNormal;
    }
    if (fill != (COLORREF)-1) dc->FillSolidRect(field, fill);
    dc->Draw3dRect(field, border, border);
    DrawEditFieldParts(dc, control);
    if (control->IsVisibleInRibbon()) FillAlphaChannel(dc, rect);
    return size;
}

void CTKRibbonTheme::DrawEditSpinButtons(CDC* dc, CTKControl* edit, CRect spin)
{
    if (!LoadImage(L"TOOLBARBUTTONSPINARROWSVERTICAL")) {
        CTKOffice2003Theme::DrawEditSpinButtons(dc, edit, spin);
        return;
    }
    const BOOL enabled = edit->GetEnabled();
    const int selected = edit->GetSelected(), pressed = edit->GetPressed();
    const int middle = spin.CenterPoint().y;
    // Splits the spin area at its vertical centre: the upper half is the up button and the lower
    // half is the down button.
    const CRect buttons[2] = {CRect(spin.left, spin.top, spin.right, middle),
                              CRect(spin.left, middle, spin.right, spin.bottom)};
    for (int i = 0; i < 2; ++i) {
        const int part = i == 0 ? CTKControlEdit::StateSpinUp : CTKControlEdit::StateSpinDown;
        // The face strip holds five frames per button (disabled, pressed, hot, other part hot,
        // idle). The down button's frames follow the up button's, hence face + 5 * i within ten
        // frames.
        const int face = !enabled ? 4 : selected == part && pressed == part ? 3 : selected == part ? 2 : selected ? 1 : 0;
        DrawImageFrame(dc, L"TOOLBARBUTTONSPINARROWSVERTICAL", buttons[i], face + 5 * i, 10, Margins(2));
        // Glyphs use four frames per direction across sixteen. A button under 13 pixels in either
        // direction takes the smaller glyph set. For example, a 20-pixel-high spin gives 10-pixel
        // halves, so it is drawn small.
        const int arrow = !enabled ? 3 : selected == part || pressed == part ? 2 : selected ? 1 : 0;
        const BOOL small = buttons[i].Width() < 13 || buttons[i].Height() < 13;
        DrawImageCentred(dc, small ? L"TOOLBARBUTTONSPINARROWGLYPHS" : L"CONTROLGALLERYSCROLLARROWGLYPHS", buttons[i],
                         arrow + 4 * i, 16);
    }
}

// ---------------------------------------------------------------------------
// Popup items

void CTKRibbonTheme::DrawSplitButtonPopupPart(CDC* dc, CTKControl* control)
{
    if (!LoadImage(L"MENUSPLITITEM") || !LoadImage(L"MENUSPLITDROPDOWN")) {
        CTKOffice2003Theme::DrawSplitButtonPopupPart(dc, control);
        return;
    }
    const CRect rect = control->GetRect();
    const int selected = control->GetSelected();
    const BOOL enabled = control->GetEnabled(), popuped = control->GetPopuped();
    // The drop-down column is the right m_nPopupSplitDropWidth pixels (26 by default) of the item.
    const int x = rect.right - m_nPopupSplitDropWidth;
    // The command half is painted only for tall, enabled items. For shorter or disabled items only
    // the drop-down column gets a picture.
    if (rect.Height() > 33 && enabled) {
        const int frame = !selected ? 0 : selected == 4 || (IsKeyboardState(selected) && !popuped) ? 2 : 1;
        DrawImageFrame(dc, L"MENUSPLITITEM", CRect(rect.left, rect.top, x, rect.bottom), frame, 3, Margins(2));
    }
    // The drop column is highlighted only while the item is selected and enabled; frame 2 is used
    // while its submenu is open.
    const int frame = selected && enabled ? (popuped ? 2 : 1) : 0;
    DrawImageFrame(dc, L"MENUSPLITDROPDOWN", CRect(x, rect.top, rect.right, rect.bottom), frame, 3, Margins(2));
}

void CTKRibbonTheme::DrawPopupBarArrow(CDC* dc, CTKControl* control)
{
    CTKResourceImage* glyph = LoadImage(L"MENUPOPUPGLYPH");
    if (!glyph) {
        CTKOffice2003Theme::DrawPopupBarArrow(dc, control);
        return;
    }
    const CRect rect = control->GetRect();
    const int frame = control->GetEnabled() ? 0 : 1;
    const CSize size = glyph->GetSource(frame, 2).Size();
    // The arrow's left edge sits 14 pixels in from the item's right edge and is centred
    // vertically.
    const CPoint at(rect.right - 14, rect.top + (rect.Height() - size.cy) / 2);
    DrawImageFrame(dc, L"MENUPOPUPGLYPH", CRect(at, size), frame, 2);
}

void CTKRibbonTheme::DrawPopupCheckMark(CDC* dc, CRect rect, BOOL enabled, COLORREF color)
{
    // Check and radio marks share one four-frame strip: frames 0 and 1 are the enabled and
    // disabled check, and 2 and 3 the radio dot.
    if (!DrawImageCentred(dc, L"MENUCHECKEDITEMMARK", rect, enabled ? 0 : 1, 4))
        CTKOffice2003Theme::DrawPopupCheckMark(dc, rect, enabled, color);
}

void CTKRibbonTheme::DrawPopupRadioMark(CDC* dc, CRect rect, BOOL enabled, COLORREF color)
{
    if (!DrawImageCentred(dc, L"MENUCHECKEDITEMMARK", rect, enabled ? 2 : 3, 4))
        CTKOffice2003Theme::DrawPopupRadioMark(dc, rect, enabled, color);
}

void CTKRibbonTheme::FillPopupLabel(CDC* dc, CRect rect)
{
    // The label is filled with slot 56 with no border colour, then given a one-pixel line along
    // its bottom edge.
    Rectangle(dc, rect, 56, -1);
    HorizontalLine(dc, rect.left, rect.bottom - 1, rect.right, RGB(197, 197, 197));
}

void CTKRibbonTheme::FillIntersectRect(CDC* dc, int x, int y, int width, int height, BOOL iconColumn)
{
    // The gripper column is filled from x + 1. A shadow line on its last pixel and a light line
    // just past it make the edge.
    GradientRect(dc, CRect(x + 1, y, x + width, y + height), iconColumn ? m_grcPopupColumnExpanded : m_grcPopupColumn,
                 TRUE);
    VerticalLine(dc, x + width - 1, y, y + height, m_clrPopupGripperShadow);
    VerticalLine(dc, x + width, y, y + height, kLightLine);
}

CSize CTKRibbonTheme::DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw)
{
    if (!bar || bar->GetType() != tkbtPopup) return CTKOffice2003Theme::DrawCommandBarSeparator(dc, bar, control, draw);
    // Separators in popups always report 2x2, even when nothing is drawn.
    if (!draw || !control || !dc) return CSize(2, 2);
    const CRect r = control->GetRect(), row = control->GetRowRect();
    // A separator that starts a row is drawn as a vertical line between columns. Otherwise a
    // dark-over-light horizontal pair is drawn, starting past the gripper column and text gap.
    if (control->m_bRowStart) {
        VerticalLine(dc, r.left - 2, row.top - 1, row.bottom + 1, m_clrMenuSeparator);
    } else {
        const int left = r.left - 1 + GetPopupBarGripperWidth(bar) + m_nPopupTextGap;
        HorizontalLine(dc, left, r.top - 2, r.right, m_clrMenuSeparator);
        HorizontalLine(dc, left, r.top - 1, r.right, kLightLine);
    }
    return CSize(2, 2);
}

void CTKRibbonTheme::DrawPopupResizeGripper(CDC* dc, CRect rect, int kind)
{
    if (!DrawImageFrame(dc, L"POPUPBARRESIZEGRIPPERFACE", rect, 0, 1, Margins(1))) {
        CTKOffice2003Theme::DrawPopupResizeGripper(dc, rect, kind);
        return;
    }
    LPCWSTR name = kind == 2 ? L"POPUPBARRESIZEGRIPPERHEIGHT" : L"POPUPBARRESIZEGRIPPERWIDTH";
    CTKResourceImage* glyph = LoadImage(name);
    if (!glyph) return;
    const CSize size = glyph->GetExtent();
    const CPoint at(kind == 2 ? rect.left + (rect.Width() - size.cx) / 2 : rect.right - size.cx, rect.bottom - size.cy);
    DrawImageFrame(dc, name, CRect(at, size), 0, 1);
}

// Builds a w-by-h region with the four corner pixels cut out: an inset top row, the full-width
// middle and an inset bottom row. For w = 10 and h = 5, the parts are (1,0)-(9,1), (0,1)-(10,4)
// and (1,4)-(9,5). The caller owns the result.
HRGN CTKRibbonTheme::CreateRoundedRegion(int w, int h)
{
    HRGN region = ::CreateRectRgn(1, 0, w - 1, 1);
    for (const RECT& r : {RECT{0, 1, w, h - 1}, RECT{1, h - 1, w - 1, h}}) {
        // Each part is merged and deleted at once, so only the combined region is left.
        HRGN part = ::CreateRectRgnIndirect(&r);
        ::CombineRgn(region, region, part, RGN_OR);
        ::DeleteObject(part);
    }
    return region;
}

void CTKRibbonTheme::SetCommandBarRegion(CTKCommandBar* bar)
{
    // Only popup bars that already have a window are clipped. After SetWindowRgn succeeds, the
    // region belongs to the system and must not be deleted here.
    if (!bar || bar->GetPosition() != tkbpPopup || !bar->GetSafeHwnd()) return;
    CRect client;
    bar->GetClientRect(&client);
    bar->SetWindowRgn(CreateRoundedRegion(client.Width(), client.Height()), TRUE);
}

// ---------------------------------------------------------------------------
// Check, radio and drop-down glyphs; the expand button

CSize CTKRibbonTheme::DrawCheckBoxMark(CDC* dc, CRect rect, BOOL draw, BOOL selected, BOOL pressed, int checked,
                                       BOOL enabled)
{
    // Both marks report 13x13 whether or not they draw, so layout can measure without a DC.
    const CSize size(13, 13);
    if (!draw || !dc) return size;
    const int base = !enabled ? 3 : pressed && selected ? 2 : selected ? 1 : 0;
    // The strip holds twelve frames in three sets of four (disabled, pressed, hot, normal):
    // unchecked, checked (1) and the third state (2). For example, a hot, checked box uses frame 1
    // + 4 = 5.
    const int frame = checked == 1 ? base + 4 : checked == 2 ? base + 8 : base;
    DrawImageFrame(dc, L"TOOLBARBUTTONCHECKBOX", rect, frame, 12);
    return size;
}

CSize CTKRibbonTheme::DrawRadioButtonMark(CDC* dc, CRect rect, BOOL draw, BOOL selected, BOOL pressed, int checked,
                                          BOOL enabled)
{
    const CSize size(13, 13);
    if (!draw || !dc) return size;
    const int base = !enabled ? 3 : pressed && selected ? 2 : selected ? 1 : 0;
    // The radio strip has eight frames: four states unchecked, then the same four checked.
    if (!DrawImageFrame(dc, L"TOOLBARBUTTONRADIOBUTTON", rect, base + (checked ? 4 : 0), 8))
        return CTKOffice2003Theme::DrawRadioButtonMark(dc, rect, draw, selected, pressed, checked, enabled);
    return size;
}

void CTKRibbonTheme::DrawDropDownGlyph(CDC* dc, CTKControl* control, CPoint point, BOOL selected, BOOL popuped,
                                       BOOL enabled, BOOL vertical)
{
    const int frame = !enabled ? 3 : selected ? 1 : 0;
    // The glyph box is 5x4 pixels around the point. Vertical glyphs always use the base theme,
    // because the strip only holds the horizontal arrow.
    const CRect glyph(point.x - 2, point.y - 2, point.x + 3, point.y + 2);
    if (vertical ||
        !DrawImageFrame(dc, L"TOOLBARBUTTONDROPDOWNGLYPH", glyph, frame, 4, kNoMargins, FALSE,
                        IsOnRibbonGlass(control, glyph)))
        CTKOffice2003Theme::DrawDropDownGlyph(dc, control, point, selected, popuped, enabled, vertical);
}

CSize CTKRibbonTheme::DrawSpecialControl(CDC* dc, int kind, CTKControl* control, CTKCommandBar* bar, BOOL draw,
                                         LPVOID parameter)
{
    const int position = bar ? bar->GetPosition() : tkbpTop;
    // Popups count as vertical along with left and right docking, so their expand button uses the
    // vertical picture.
    const BOOL vertical = position == tkbpLeft || position == tkbpRight || position == tkbpPopup;
    LPCWSTR name = vertical ? L"TOOLBAREXPANDBUTTONVERTICAL" : L"TOOLBAREXPANDBUTTONHORIZONTAL";
    if (kind != tkscExpandButton || !control || !LoadImage(name))
        return CTKOffice2003Theme::DrawSpecialControl(dc, kind, control, bar, draw, parameter);
    if (!draw) {
        // In the measuring pass, parameter points at the bar's size, and the button is placed as a
        // 12-pixel strip along the far edge: the bottom when vertical, the right otherwise. It
        // reports a zero size.
        if (parameter) {
            const CSize size = *static_cast<CSize*>(parameter);
            control->SetRect(vertical ? CRect(0, size.cy - 12, size.cx, size.cy)
                                      : CRect(size.cx - 12, 0, size.cx, size.cy));
        }
        return CSize(0, 0);
    }
    if (!dc) return CSize(0, 0);
    const CRect r = control->GetRect();
    const BOOL hot = control->GetSelected() != 0;
    DrawImageFrame(dc, name, r, control->GetPopuped() ? 2 : hot ? 1 : 0, 3, Margins(3));
    CRect glyph = r;
    glyph.OffsetRect(vertical ? -1 : 0, vertical ? 0 : -1);
    // In the drawing pass, the same parameter is read as a pointer to a BOOL flag and forwarded to
    // DrawExpandGlyph. The glyph is shifted one pixel against the bar's direction.
    DrawExpandGlyph(dc, glyph, vertical, parameter && *static_cast<BOOL*>(parameter), hot);
    return CSize(0, 0);
}

// ---------------------------------------------------------------------------
// Status bar

void CTKRibbonTheme::FillStatusBar(CDC* dc, const TKSTATUSBAR* statusBar)
{
    CTKResourceImage* divider = LoadImage(L"STATUSBARDEVIDER");
    // Without the light strip nothing is painted at all, with no fallback.
    if (!LoadImage(L"STATUSBARLIGHT")) return;
    const CRect& c = statusBar->rcClient;
    // The default split point is the client width minus two borders and a scroll-bar width.
    int w = c.Width() - 2 * ::GetSystemMetrics(SM_CXBORDER) - ::GetSystemMetrics(SM_CXVSCROLL);
    const int count = static_cast<int>(statusBar->panes.size());
    if (count > 0) {
        // The first visible pane after the divider index (limited to the last pane) moves the
        // split to 3 pixels left of that pane. For example, with four panes and a divider index of
        // 1, the first visible pane whose index is 2 or more sets the split.
        const int first = std::min(count - 1, statusBar->nDividerIndex + 1);
        for (const TKSTATUSBARPANE* pane : statusBar->panes) {
            if (pane->nIndex < first || !pane->bVisible) continue;
            w = pane->rcPane.left - 3;
            break;
        }
    }
    const int split = c.left + w - 3;
    // The dark part begins after the divider's width. Without a divider image, light and dark meet
    // at the split.
    const int dark = split + (divider ? divider->GetExtent().cx : 0);
    DrawImageFrame(dc, L"STATUSBARLIGHT", CRect(c.left, c.top, split, c.bottom), 0, 1);
    DrawImageFrame(dc, L"STATUSBARDEVIDER", CRect(split, c.top, dark, c.bottom), 0, 1);
    DrawImageFrame(dc, L"STATUSBARDARK", CRect(dark, c.top, c.right, c.bottom), 0, 1);
}

void CTKRibbonTheme::DrawStatusBarPaneBorder(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane, BOOL gripperPane)
{
    if (!LoadImage(L"STATUSBARSEPARATOR")) {
        CTKOffice2003Theme::DrawStatusBarPaneBorder(dc, rect, pane, gripperPane);
        return;
    }
    DrawStatusBarPaneSeparator(dc, rect, pane);
}

void CTKRibbonTheme::DrawStatusBarPaneSeparator(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane)
{
    const int divider = pane->pStatusBar ? pane->pStatusBar->nDividerIndex : 0;
    // Panes before the divider index get a 2-pixel separator at their right edge; the rest get one
    // at their left. It reaches 2 pixels above the pane, and those 2 pixels at top and bottom are
    // kept unstretched.
    const int x = pane->nIndex < divider ? rect.right : rect.left;
    if (!DrawImageFrame(dc, L"STATUSBARSEPARATOR", CRect(x - 2, rect.top - 2, x, rect.bottom), 0, 1, CRect(0, 2, 0, 2)))
        CTKOffice2003Theme::DrawStatusBarPaneSeparator(dc, rect, pane);
}

void CTKRibbonTheme::DrawStatusBarGripper(CDC* dc, CRect rect)
{
    CTKResourceImage* gripper = LoadImage(L"STATUSBARGRIPPER");
    if (!gripper) {
        CTKOffice2003Theme::DrawStatusBarGripper(dc, rect);
        return;
    }
    const CSize size = gripper->GetExtent();
    // The gripper is anchored at the bottom-right corner, lifted 4 pixels above the bottom edge.
    DrawImageFrame(dc, L"STATUSBARGRIPPER", CRect(CPoint(rect.right - size.cx, rect.bottom - 4 - size.cy), size), 0, 1);
}

int CTKRibbonTheme::DrawStatusBarSwitchPane(CDC* dc, CRect rect, TKSTATUSBARSWITCHPANE* pane)
{
    const int count = static_cast<int>(pane->switches.size());
    // Without a DC the call only measures. It stores each switch's width (19 at either end, 18 in
    // between) and returns the total: three switches give 19 + 18 + 19 = 56. The drawing pass
    // relies on those stored widths and returns 0.
    if (!dc) {
        int width = 0;
        for (int i = 0; i < count; ++i) {
            TKSTATUSBARSWITCH& item = pane->switches[i];
            item.nWidth = i == 0 || i == count - 1 ? 19 : 18;
            width += item.nWidth;
        }
        return width;
    }
    const TKSTATUSBAR* bar = pane->pStatusBar;
    // Icons come from the status bar's own image manager when it has one, otherwise from the
    // theme's manager.
    CTKImageManager* icons = bar && bar->pImageManager ? bar->pImageManager : GetImageManager();
    CTKResourceImage* image = LoadImage(L"STATUSBARSWITCHES");
    const BOOL mirrored = bar && (bar->dwExStyle & WS_EX_LAYOUTRTL);
    int x = rect.left;
    for (int i = 0; i < count; ++i) {
        const TKSTATUSBARSWITCH& item = pane->switches[i];
        const CRect cell(x, rect.top, x + item.nWidth, rect.bottom);
        x += item.nWidth;
        const BOOL enabled = pane->IsEnabled() && item.bEnabled;
        if (image) {
            // Six state frames: 5 disabled, 2 pressed, 4 hot and checked, 3 hot, 1 checked, 0
            // normal.
            const int frame = !enabled ? 5 : item.bPressed ? 2 : item.bHot && item.bChecked ? 4 : item.bHot ? 3
                                                                                   : item.bChecked ? 1 : 0;
            // Each frame is split into quarters: left end, middle, right end, and a single switch.
            // A right-to-left bar reflects the index as 3 minus it. The chosen quarter is drawn
            // with magenta as the transparent colour.
            int part = count == 1 ? 3 : i == 0 ? 0 : i == count - 1 ? 2 : 1;
            if (mirrored) part = 3 - part;
            CRect source = image->GetSource(frame, 6);
            const int quarter = source.Width() / 4;
            source.left += part * quarter;
            source.right = source.left + quarter;
            image->DrawImageTransparent(dc, cell, source, Margins(2), RGB(255, 0, 255));
        } else if (enabled && (item.bHot || item.bPressed || item.bChecked)) {
            // Without the switch strip, only switches that are enabled and hot, pressed or checked
            // get a standard toolbar state rectangle. Idle switches have no background.
            DrawStateRectangle(dc, cell, item.bHot, item.bPressed, TRUE, item.bChecked, FALSE, tkbtNormal, tkbpTop);
        }
        if (CTKImageManagerIcon* icon = icons->GetImage(static_cast<UINT>(item.nIconId), 16)) {
            const CSize size(icon->GetWidth(), icon->GetHeight());
            const CPoint at(cell.left + (cell.Width() - size.cx) / 2, cell.top + (cell.Height() - size.cy) / 2);
            // The hot icon is used only for a switch that is both hot and checked. Other disabled
            // switches use the disabled icon.
            IconHandle& picture = item.bHot && item.bChecked ? icon->GetHotIcon()
                                  : enabled                  ? icon->GetIcon()
                                                             : icon->GetDisabledIcon();
            icon->Draw(dc, at, picture, size);
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Key tips

void CTKRibbonTheme::DrawKeyboardTip(CDC* dc, CTKCommandBarKeyboardTip* tip, BOOL regionOnly)
{
    if (!tip) return;
    CRect client;
    tip->GetClientRect(&client);
    // A region-only call clips the tip window to the rounded shape and paints nothing.
    if (regionOnly) {
        tip->SetWindowRgn(CreateRoundedRegion(client.Width(), client.Height()), TRUE);
        return;
    }
    CTKFontDC font(dc, &m_fontStatus);
    const LPCWSTR window = L"Window";
    // The gradient is painted first, so the frame or the fallback border drawn next sits on top of
    // it.
    GradientFill(dc, client, IniColor(window, L"TooltipLight"), IniColor(window, L"TooltipDark"), FALSE);
    if (!DrawImageFrame(dc, L"TOOLTIPFRAME", client, 0, 1, Margins(3))) {
        const COLORREF border = IniColor(window, L"TooltipBorder");
        dc->Draw3dRect(client, border, border);
    }
    dc->SetBkMode(TRANSPARENT);
    // The tip's text is centred on a single line, grayed when the tip is disabled.
    dc->SetTextColor(GetColor(tip->m_bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    dc->DrawText(tip->m_strTip, client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
