/*
 * Draws command bars, dock bars, menus, separators, grippers and the edit, combo and spin parts
 * through the platform visual-styles API, and falls back to CTKDefaultTheme's drawing when styles
 * are off. RefreshMetrics reopens six theme handles against the main window and derives colours
 * and the flat-menu flag from them. Every drawing method then reads those handles and colours, so
 * RefreshMetrics must run before drawing and again after a theme change. Most methods first test
 * IsNativeThemed or the handle of their own class. Popup-menu parts also require IsMenuThemed.
 */
#include "toolkit/themes/NativeXPTheme.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/common/DrawHelpers.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTKNativeXPTheme, CTKDefaultTheme)

namespace {

const int kBorderSizeProperty = 2403;  // TMT_BORDERSIZE
const int kTextColorProperty = 3803;   // TMT_TEXTCOLOR
const int kBorderColorProperty = 3801;  // TMT_BORDERCOLOR
const int kFlatMenusSysBool = 1001;    // TMT_FLATMENUS
const int kEdgeHighlightColorProperty = 3805;  // TMT_EDGEHIGHLIGHTCOLOR
const int kEdgeShadowColorProperty = 3806;     // TMT_EDGESHADOWCOLOR
const DWORD kDockedTopStyle = 0x1000;          // kDockedTopStyle

// The application's main window handle, or null when there is none. RefreshMetrics opens every
// theme handle against it.
HWND MainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

}  // namespace

// Each theme wrapper is built with TRUE, and the colours stay zero until RefreshMetrics fills
// them. The inherited flags are set to the visual-styles look, for example faded icons without
// shadows and menu text taken from COLOR_MENUTEXT.
CTKNativeXPTheme::CTKNativeXPTheme()
    : m_themeRebar(TRUE), m_themeToolBar(TRUE), m_themeComboBox(TRUE), m_themeWindow(TRUE), m_themeSpin(TRUE),
      m_themeMenu(TRUE), m_clrRebarEdgeShadow(0), m_clrRebarEdgeHighlight(0), m_bFlatMenus(TRUE),
      m_clrToolBarHotText(0), m_clrToolBarPressedText(0)
{
    m_bFadedIcons = TRUE;
    m_bIconShadow = FALSE;
    m_nNormalTextColorIndex = COLOR_MENUTEXT;
    m_bStatusBarVisualStyle = TRUE;
    m_bCheckBoxVisualStyle = TRUE;
    m_bPopupFrameOption = TRUE;
    m_bThickCheckMark = TRUE;
}

CTKNativeXPTheme::~CTKNativeXPTheme()
{
    // Closes all six handles that RefreshMetrics opens.
    for (CTKWinThemeWrapper* theme :
         {&m_themeMenu, &m_themeSpin, &m_themeWindow, &m_themeComboBox, &m_themeToolBar, &m_themeRebar})
        theme->CloseThemeData();
}

BOOL CTKNativeXPTheme::IsNativeThemed()
{
    // Counts as native only when both the rebar and the toolbar handles report the app as themed.
    // The combo, window and menu handles are tested separately by the methods that use them.
    return m_themeRebar.IsAppThemed() && m_themeToolBar.IsAppThemed();
}

void CTKNativeXPTheme::RefreshMetrics()
{
    // The base runs first so that GetColor and m_arrColors hold the system values before the theme
    // overrides below replace some of them.
    CTKDefaultTheme::RefreshMetrics();

    const HWND main = MainWindow();
    const struct {
        CTKWinThemeWrapper* theme;
        LPCWSTR name;
    } classes[] = {{&m_themeToolBar, L"TOOLBAR"}, {&m_themeRebar, L"REBAR"}, {&m_themeComboBox, L"COMBOBOX"},
                   {&m_themeWindow, L"WINDOW"},   {&m_themeSpin, L"SPIN"},   {&m_themeMenu, L"MENU"}};
    for (const auto& c : classes) {
        // Each handle is closed before it is reopened, so a repeated refresh replaces the handle
        // from the previous theme instead of keeping it.
        c.theme->CloseThemeData();
        c.theme->OpenThemeData(main, c.name);
    }
    // The menu styles serve only where the popup-menu parts exist.
    int borderSize = 0;
    // Only the success of this read matters here; when it fails, the menu handle is closed.
    if (IsMenuThemed() && FAILED(m_themeMenu.GetThemeInt(9, 0, kBorderSizeProperty, &borderSize)))
        m_themeMenu.CloseThemeData();

    BOOL flat = FALSE;
    // If the system query itself fails, flat menus count as off.
    m_bFlatMenus = ::SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0) ? flat : FALSE;

    // The rebar edge colours feed the 3D edge that FillCommandBar draws around non-flat bars. Each
    // one falls back to the matching system button colour.
    if (FAILED(m_themeRebar.GetThemeColor(3, 0, kEdgeShadowColorProperty, &m_clrRebarEdgeShadow)))
        m_clrRebarEdgeShadow = GetColor(COLOR_BTNSHADOW);
    if (FAILED(m_themeRebar.GetThemeColor(3, 0, kEdgeHighlightColorProperty, &m_clrRebarEdgeHighlight)))
        m_clrRebarEdgeHighlight = GetColor(COLOR_BTNHIGHLIGHT);

    // The theme's toolbar text colour replaces the standard value of COLOR_BTNTEXT, so from here
    // on every GetColor(COLOR_BTNTEXT) returns the theme's colour.
    if (m_themeToolBar.IsAppThemed()) {
        COLORREF text = 0;
        if (SUCCEEDED(m_themeToolBar.GetThemeColor(0, 0, kTextColorProperty, &text)))
            m_arrColors[COLOR_BTNTEXT].SetStandardValue(text);
    }
    // Both state colours start as button text, possibly theme-overridden just above, and each is
    // replaced only when its own state's colour reads successfully. GetStateTextColor returns them
    // for selected toolbar items.
    m_clrToolBarHotText = m_clrToolBarPressedText = GetColor(COLOR_BTNTEXT);
    COLORREF color = 0;
    if (SUCCEEDED(m_themeToolBar.GetThemeColor(1, 2, kTextColorProperty, &color))) m_clrToolBarHotText = color;
    if (SUCCEEDED(m_themeToolBar.GetThemeColor(1, 3, kTextColorProperty, &color))) m_clrToolBarPressedText = color;

    // Menus also count as flat when the rebar theme's system flag says so. When they are still not
    // flat, the menu highlight is mapped to the ordinary highlight colour.
    if (!m_bFlatMenus && m_themeRebar.IsAppThemed()) m_bFlatMenus = m_themeRebar.GetThemeSysBool(kFlatMenusSysBool);
    if (!m_bFlatMenus) m_arrColors[COLOR_MENUHILIGHT].SetStandardValue(GetColor(COLOR_HIGHLIGHT));
}

// ---------------------------------------------------------------------------
// Bars

void CTKNativeXPTheme::FillCommandBar(CDC* dc, CTKCommandBar* bar)
{
    if (!IsNativeThemed()) {
        CTKDefaultTheme::FillCommandBar(dc, bar);
        return;
    }
    CRect client;
    bar->GetClientRect(&client);
    const int position = bar->GetPosition();
    // A popup gets one of three looks. With menu styles, the outer part must draw before the inner
    // part goes 3 px inside it. With flat menus, it gets a single shadow-coloured border.
    // Otherwise it gets a doubled 3D border.
    if (position == tkbpPopup) {
        if (IsMenuThemed() && SUCCEEDED(Draw(m_themeMenu, dc, 10, 0, client))) {
            CRect inner = client;
            inner.DeflateRect(3, 3);
            Draw(m_themeMenu, dc, 9, 0, inner);
        } else if (m_bFlatMenus) {
            Rectangle(dc, client, COLOR_MENU, COLOR_BTNSHADOW);
        } else {
            Rectangle(dc, client, COLOR_MENU, -1);
            Draw3dRect(dc, client, COLOR_BTNFACE, COLOR_3DDKSHADOW);
            client.DeflateRect(1, 1);
            Draw3dRect(dc, client, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        }
        return;
    }
    // A floating bar gets 3-px window-frame strips on its left, right and bottom edges only; the
    // top is covered by the caption band that DrawCommandBarGripper paints.
    if (position == tkbpFloating) {
        if (bar->GetType() == tkbtPopup) {
            Rectangle(dc, client, COLOR_MENU, -1);
        } else {
            Rectangle(dc, client, COLOR_BTNFACE, -1);
            Draw(m_themeToolBar, dc, 0, 0, client);
        }
        Draw(m_themeWindow, dc, 10, 1, CRect(client.left, client.top, client.left + 3, client.bottom));
        Draw(m_themeWindow, dc, 11, 1, CRect(client.right - 3, client.top, client.right, client.bottom));
        Draw(m_themeWindow, dc, 12, 1, CRect(client.left, client.bottom - 3, client.right, client.bottom));
        return;
    }
    // The parent's client rectangle is translated into bar coordinates, so the rebar background
    // lines up across neighbouring bars. For example, a parent at screen (100,50) sized 800x60
    // with the bar at screen (300,80) gives the rectangle (-200,-30)-(600,30).
    if (position == tkbpTop && bar->GetParent()) {
        // The dock bar's rebar background, mapped into the bar.
        CRect parent;
        bar->GetParent()->GetClientRect(&parent);
        bar->GetParent()->ClientToScreen(&parent);
        bar->ScreenToClient(&parent);
        Draw(m_themeRebar, dc, 0, 0, parent);
    } else {
        Rectangle(dc, client, COLOR_BTNFACE, -1);
    }
    Draw(m_themeRebar, dc, 3, 0, client);
    if (!IsFlatCommandBar(bar)) dc->Draw3dRect(client, m_clrRebarEdgeHighlight, m_clrRebarEdgeShadow);
}

void CTKNativeXPTheme::FillDockBar(CDC* dc, CWnd* dockBar)
{
    CRect client;
    dockBar->GetClientRect(&client);
    // Dock bars keep their side in the low bits of their bar style (top 0).
    const BOOL top = (dockBar->GetStyle() & kDockedTopStyle) != 0;
    // Only top-docked dock bars get the rebar background, and only when native styles are on.
    if (IsNativeThemed() && top) Draw(m_themeRebar, dc, 0, 0, client);
    else Rectangle(dc, client, COLOR_BTNFACE, -1);
}

CSize CTKNativeXPTheme::DrawCommandBarGripper(CDC* dc, CTKCommandBar* bar, BOOL draw)
{
    if (!IsNativeThemed()) return CTKDefaultTheme::DrawCommandBarGripper(dc, bar, draw);
    if (bar->IsDialogBar()) return DrawDialogBarGripper(dc, bar, draw);
    CRect client;
    bar->GetClientRect(&client);
    // Nothing is drawn without a device context, even when drawing was requested.
    draw = draw && dc;
    const int position = bar->GetPosition();
    // A popup menu with menu styles paints its gripper column inside the same 3-px inset that
    // FillCommandBar uses, and it reserves no size for it.
    if (bar->GetType() == tkbtPopup && position == tkbpPopup) {
        if (IsMenuThemed()) {
            if (draw) {
                CRect inner = client;
                inner.DeflateRect(3, 3);
                inner.right = inner.left + GetPopupBarGripperWidth(bar);
                Draw(m_themeMenu, dc, 13, 0, inner);
            }
            return CSize(0, 0);
        }
        return CTKDefaultTheme::DrawCommandBarGripper(dc, bar, draw);
    }
    // A horizontal dock reserves 8 px of width and paints the grip from 2 to 8 px. Vertical docks
    // do the same along the height.
    if (position == tkbpTop || position == tkbpBottom) {
        if (draw) Draw(m_themeRebar, dc, 1, 1, CRect(client.left + 2, client.top, client.left + 8, client.bottom));
        return CSize(8, 0);
    }
    if (position == tkbpLeft || position == tkbpRight) {
        if (draw) Draw(m_themeRebar, dc, 2, 1, CRect(client.left, client.top + 2, client.right, client.top + 8));
        return CSize(0, 8);
    }
    // The caption height is the text height, but at least 15, and the band adds 3 px. With a
    // 200-px-wide bar and 13-px text, h is 15, the band is 18 and the title rectangle runs from x
    // 5 to 167. That leaves room at the right for the caption buttons. Only h is reported as the
    // height.
    if (position == tkbpFloating) {
        if (!dc) return CSize(0, 0);
        CTKFontDC font(dc, &m_fontSmCaption);
        const int h = std::max(static_cast<int>(dc->GetTextExtent(CString(L" ")).cy), 15);
        const int band = h + 3;
        if (draw) {
            Draw(m_themeWindow, dc, 2, 1, CRect(client.left, client.top, client.right, client.top + band));
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(m_clrFloatingCaptionText);
            CRect title(5, 3, client.Width() - 2 * band + 3, band);
            dc->DrawText(bar->GetTitle(), title, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        }
        return CSize(client.Width(), h);
    }
    return CSize(0, 0);
}

CSize CTKNativeXPTheme::DrawDialogBarGripper(CDC* dc, CTKCommandBar* dialogBar, BOOL draw)
{
    if (!IsNativeThemed()) return CTKDefaultTheme::DrawDialogBarGripper(dc, dialogBar, draw);
    // The height follows the text but never drops below 22: text 20 gives 24, and anything under
    // 18 gives 22.
    const int height = m_nTextHeight >= 18 ? m_nTextHeight + 4 : 22;
    if (draw && dc) Draw(m_themeRebar, dc, 1, 1, CRect(2, 3, 8, height));
    return CSize(8, height);
}

CSize CTKNativeXPTheme::DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw)
{
    // The default path also handles measuring and missing objects; the native path below only
    // draws and reports zero size.
    if (!IsNativeThemed() || !draw || !dc || !control || !bar)
        return CTKDefaultTheme::DrawCommandBarSeparator(dc, bar, control, draw);
    const CRect r = control->GetRect(), row = control->GetRowRect();
    const BOOL wrapped = control->m_bRowStart;
    if (bar->GetType() == tkbtPopup) {
        // A separator in a themed popup sits in a 6-px band that ends 2 px above its control and
        // starts after the gripper column. Separators at the start of a wrapped row use the
        // default path.
        if (bar->GetPosition() == tkbpPopup && IsMenuThemed() && !wrapped) {
            Draw(m_themeMenu, dc, 15, 0, CRect(r.left + GetPopupBarGripperWidth(bar), r.top - 8, r.right, r.top - 2));
            return CSize(0, 0);
        }
        return CTKDefaultTheme::DrawCommandBarSeparator(dc, bar, control, draw);
    }
    // On vertical bars, a control that starts a new row gets a separator to the right of the row.
    // Any other control gets one 6 px above it. Horizontal bars mirror this.
    if (bar->IsVerticalPosition()) {
        if (wrapped) Draw(m_themeToolBar, dc, 5, 0, CRect(row.right, row.top + 4, row.right + 5, row.bottom));
        else Draw(m_themeToolBar, dc, 6, 0, CRect(row.left, r.top - 6, row.right, r.top));
    } else {
        if (wrapped) Draw(m_themeToolBar, dc, 6, 0, CRect(row.left + 4, row.top - 5, row.right, row.top));
        else Draw(m_themeToolBar, dc, 5, 0, CRect(r.left - 6, row.top, r.left, row.bottom));
    }
    return CSize(0, 0);
}

void CTKNativeXPTheme::AdjustExcludeRect(CRect& rect, CTKControl* control, BOOL vertical)
{
    if (!IsNativeThemed()) {
        CTKDefaultTheme::AdjustExcludeRect(rect, control, vertical);
        return;
    }
    // Combo boxes and controls without a parent bar leave the rectangle unchanged.
    if (!control || !control->m_pParent || control->m_nType == tkctComboBox) return;
    // The rectangle shrinks 3 px on the left and right and grows 3 px on the top and bottom. For
    // example, 100x20 becomes 94x26.
    if (control->m_pParent->GetType() == tkbtPopup) rect.InflateRect(-3, 3);
}

// ---------------------------------------------------------------------------
// Faces and text

void CTKNativeXPTheme::DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled,
                                          BOOL checked, BOOL popuped, int barType, int barPosition)
{
    if (!IsNativeThemed()) {
        CTKDefaultTheme::DrawStateRectangle(dc, rect, selected, pressed, enabled, checked, popuped, barType,
                                            barPosition);
        return;
    }
    const BOOL popupItem = barType == tkbtPopup && barPosition == tkbpPopup;
    // A checked popup item with the frame option gets the menu theme's check-background part, in
    // its enabled or disabled state.
    if (popupItem && checked && m_bPopupFrameOption && IsMenuThemed()) {
        Draw(m_themeMenu, dc, 12, enabled ? 2 : 1, rect);
        return;
    }
    // Toolbar items, and checked popup items that were not handled above, use toolbar button
    // states. Disabled wins first, then an open popup, then checked but not pressed, then pressed.
    if (!popupItem || checked) {
        // On an enabled item, a checked value of 2 is treated as unchecked.
        if (enabled && checked == 2) checked = FALSE;
        int state;
        if (!enabled) state = checked ? 3 : 4;
        else if (popuped) state = 3;
        else if (checked && !pressed) state = selected ? 6 : 5;
        else if ((selected && pressed) || IsKeyboardState(pressed)) state = 3;
        else state = selected ? 2 : 1;
        Draw(m_themeToolBar, dc, 1, state, rect);
        return;
    }
    // An unchecked popup item is painted only while selected or pressed; otherwise
    // FillCommandBar's background shows through.
    if (selected || pressed) {
        if (IsMenuThemed()) Draw(m_themeMenu, dc, 14, 2, rect);
        else Rectangle(dc, rect, COLOR_MENUHILIGHT, COLOR_HIGHLIGHT);
    }
}

namespace {

// True only for a popup control on a menu bar that is not shown as a popup, when the theme reports
// that bar as flat. The control must not be null.
BOOL IsFlatMenuBarItem(CTKPaintManager* theme, CTKControl* control)
{
    CTKCommandBar* bar = control->m_pParent;
    return control->m_nType == tkctPopup && bar && bar->GetType() == tkbtMenuBar && bar->GetPosition() != tkbpPopup &&
           theme->IsFlatCommandBar(bar);
}

}  // namespace

void CTKNativeXPTheme::DrawControlFace(CDC* dc, CTKControl* control)
{
    // A flat menu-bar item gets a solid highlight fill while it is active and no face otherwise.
    // GetControlTextColor pairs this fill with highlight text.
    if (IsFlatMenuBarItem(this, control)) {
        if (control->GetSelected() || control->GetPopuped() || control->GetPressed())
            Rectangle(dc, control->GetRect(), COLOR_HIGHLIGHT, -1);
        return;
    }
    CTKDefaultTheme::DrawControlFace(dc, control);
}

COLORREF CTKNativeXPTheme::GetControlTextColor(CTKControl* control)
{
    if (IsFlatMenuBarItem(this, control) && (control->GetSelected() || control->GetPopuped() || control->GetPressed()))
        return GetColor(COLOR_HIGHLIGHTTEXT);
    return CTKDefaultTheme::GetControlTextColor(control);
}

COLORREF CTKNativeXPTheme::GetStateTextColor(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped,
                                             int barType, int barPosition)
{
    // Themed popup menus use the normal text colour index, which is COLOR_MENUTEXT unless it has
    // been changed, or gray text when disabled.
    if (barType == tkbtPopup && barPosition == tkbpPopup && IsMenuThemed())
        return GetColor(enabled ? static_cast<UINT>(m_nNormalTextColorIndex) : COLOR_GRAYTEXT);
    if (barType != tkbtPopup && IsNativeThemed()) {
        // Selected toolbar items take the hot or pressed colours that RefreshMetrics read from the
        // toolbar theme.
        if (enabled && selected) return pressed ? m_clrToolBarPressedText : m_clrToolBarHotText;
        return GetColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    }
    return CTKDefaultTheme::GetStateTextColor(selected, pressed, enabled, checked, popuped, barType, barPosition);
}

void CTKNativeXPTheme::DrawSplitButtonFrame(CDC* dc, CTKControl* control, CRect rect)
{
    if (!IsNativeThemed()) {
        CTKDefaultTheme::DrawSplitButtonFrame(dc, control, rect);
        return;
    }
    const BOOL selected = control->GetSelected(), pressed = control->GetPressed(), popuped = control->GetPopuped();
    // State precedence here is disabled, then pressed while selected, then checked, then open
    // popup or selected, then normal.
    int state;
    if (!control->GetEnabled()) state = 4;
    else if (pressed && selected) state = 3;
    else if (control->GetChecked()) state = 5;
    else if (popuped || selected) state = 2;
    else state = 1;
    Draw(m_themeToolBar, dc, 3, state, CRect(rect.left, rect.top, rect.right - 12, rect.bottom));
    // The arrow strip is the rightmost 12 px, so a rectangle from 0 to 60 splits into 0 to 48 and
    // 48 to 60. The strip keeps the pressed state while its popup is open.
    Draw(m_themeToolBar, dc, 4, popuped ? 3 : state, CRect(rect.right - 12, rect.top, rect.right, rect.bottom));
}

// ---------------------------------------------------------------------------
// Popup parts

void CTKNativeXPTheme::DrawPopupCheckMark(CDC* dc, CRect rect, BOOL enabled, COLORREF color)
{
    if (IsMenuThemed()) Draw(m_themeMenu, dc, 11, enabled ? 1 : 2, rect);
    else CTKDefaultTheme::DrawPopupCheckMark(dc, rect, enabled, color);
}

void CTKNativeXPTheme::DrawPopupRadioMark(CDC* dc, CRect rect, BOOL enabled, COLORREF color)
{
    if (IsMenuThemed()) Draw(m_themeMenu, dc, 11, enabled ? 3 : 4, rect);
    else CTKDefaultTheme::DrawPopupRadioMark(dc, rect, enabled, color);
}

void CTKNativeXPTheme::FillIntersectRect(CDC* dc, int x, int y, int width, int height, BOOL)
{
    if (IsMenuThemed()) Draw(m_themeMenu, dc, 13, 0, CRect(x, y, x + width, y + height));
}

int CTKNativeXPTheme::GetPopupBarGripperWidth(CTKCommandBar* bar)
{
    const int width = CTKDefaultTheme::GetPopupBarGripperWidth(bar);
    // The extra 3 px match the 3-px inset that themed popups draw inside. A zero width stays zero.
    return IsMenuThemed() && width > 0 ? width + 3 : width;
}

void CTKNativeXPTheme::DrawControlMDIButton(CDC* dc, CTKControl* control)
{
    if (m_themeWindow.IsAppThemed()) {
        const int part = control->m_nId == 9152 ? 22 : control->m_nId == 9153 ? 16 : 20;
        const int state = !control->GetEnabled() ? 4 : control->GetPressed() ? 3 : control->GetSelected() ? 2 : 1;
        // When the themed draw fails, the default theme draws the button instead.
        if (SUCCEEDED(Draw(m_themeWindow, dc, part, state, control->GetRect()))) return;
    }
    CTKDefaultTheme::DrawControlMDIButton(dc, control);
}

CSize CTKNativeXPTheme::DrawSpecialControl(CDC* dc, int kind, CTKControl* control, CTKCommandBar* bar, BOOL draw,
                                           LPVOID parameter)
{
    // Close and customize buttons bypass CTKDefaultTheme and use the base paint manager's drawing
    // while the toolbar theme is on.
    if ((kind == tkscCloseButton || kind == tkscCustomizeButton) && m_themeToolBar.IsAppThemed())
        return CTKPaintManager::DrawSpecialControl(dc, kind, control, bar, draw, parameter);
    return CTKDefaultTheme::DrawSpecialControl(dc, kind, control, bar, draw, parameter);
}

// ---------------------------------------------------------------------------
// Edit and combo parts

void CTKNativeXPTheme::DrawControlEditFrame(CDC* dc, CRect rect, BOOL enabled, int selected)
{
    if (!m_themeComboBox.IsAppThemed()) {
        CTKDefaultTheme::DrawControlEditFrame(dc, rect, enabled, selected);
        return;
    }
    COLORREF border = 0;
    // Draws a one-pixel border in the combo theme's border colour, enabled or disabled. When that
    // colour is missing, it uses button shadow.
    if (FAILED(m_themeComboBox.GetThemeColor(1, enabled ? 1 : 4, kBorderColorProperty, &border)))
        border = GetColor(COLOR_BTNSHADOW);
    dc->Draw3dRect(rect, border, border);
}

void CTKNativeXPTheme::DrawComboBoxDropButton(CDC* dc, CRect rect, BOOL enabled, BOOL selected, BOOL dropped)
{
    if (!m_themeComboBox.IsAppThemed()) {
        CTKDefaultTheme::DrawComboBoxDropButton(dc, rect, enabled, selected, dropped);
        return;
    }
    const int state = !enabled ? 4 : dropped ? 3 : selected ? 2 : 1;
    // The button is drawn 2 px further left than its rectangle and inset by 1 px at the top, right
    // and bottom.
    Draw(m_themeComboBox, dc, 1, state, CRect(rect.left - 2, rect.top + 1, rect.right - 1, rect.bottom - 1));
}

void CTKNativeXPTheme::DrawEditSpinButtons(CDC* dc, CTKControl* edit, CRect spin)
{
    if (!IsNativeThemed()) {
        CTKDefaultTheme::DrawEditSpinButtons(dc, edit, spin);
        return;
    }
    const int middle = spin.CenterPoint().y;
    const BOOL enabled = edit->GetEnabled(), selected = edit->GetSelected();
    const int pressed = edit->GetPressed();
    // The spin splits at its vertical centre; for example, top 10 and bottom 30 give halves 10 to
    // 20 and 20 to 30. The edit's pressed value is compared with 4 for the upper half and 5 for
    // the lower half.
    for (int part = 1; part <= 2; ++part) {
        const int value = part == 1 ? 4 : 5;
        const int state = !enabled ? 4 : selected && pressed == value ? 3 : selected == value ? 2 : 1;
        const CRect half = part == 1 ? CRect(spin.left, spin.top, spin.right, middle)
                                     : CRect(spin.left, middle, spin.right, spin.bottom);
        Draw(m_themeSpin, dc, part, state, half);
    }
}
