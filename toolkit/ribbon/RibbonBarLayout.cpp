// The ribbon's rows: its height for a width, the caption, tab, groups and
// quick-access rows, the frame's caption buttons and title, and the headers
// of contextual tabs.
#include "toolkit/ribbon/RibbonBar.h"

#include <algorithm>

#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/tabs/TabPaintManager.h"
#include "toolkit/themes/FramePaintManager.h"
#include "toolkit/themes/PaintManager.h"

namespace {

// Controls whose IDs fall in this range are treated as frame caption buttons and are never laid
// out as loose controls.
const int kFirstSystemCommand = 0xF020;  // SC_MINIMIZE
const int kLastSystemCommand = 0xF120;   // SC_RESTORE

// A control the tab row lays out from the left or the right: not in a
// group, not a caption button, not one the ribbon places itself.
BOOL IsLooseControl(const CTKRibbonBar* bar, CTKControl* control)
{
    if (control->m_pRibbonGroup) return FALSE;
    if (control->m_nId >= kFirstSystemCommand && control->m_nId <= kLastSystemCommand) return FALSE;
    return control != bar->GetSystemButton() && control != bar->m_pControlTab &&
           control != bar->m_pControlScrollLeft && control != bar->m_pControlScrollRight &&
           !bar->IsQuickAccessControl(control);
}

// Sets or clears just one hide flag, leaving the others as they are.
void SetHidden(CTKControl* control, DWORD flag, BOOL hidden)
{
    if (hidden) control->m_dwHideFlags |= flag;
    else control->m_dwHideFlags &= ~flag;
}

// The rectangle of the size centred vertically in the row at x.
CRect CentredIn(const CRect& row, int x, CSize size)
{
    // Vertical centring in the row: for a row at top 20, 30 high, and a 16-high control, the top
    // is 27.
    const int top = row.top + (row.Height() - size.cy) / 2;
    return CRect(x, top, x + size.cx, top + size.cy);
}

// The window's system menu, null without a window or menu.
CMenu* SystemMenu(HWND window)
{
    // Returns null when the handle maps to no window or the window has no system menu, so callers
    // can skip the menu lookups.
    CWnd* frame = CWnd::FromHandle(window);
    CMenu* menu = frame ? frame->GetSystemMenu(FALSE) : nullptr;
    return menu && menu->m_hMenu ? menu : nullptr;
}

}  // namespace

// With DWM composition the caption starts below the frame border; otherwise at 0.
int CTKRibbonBar::GetCaptionTopOffset() const
{
    return IsDwmEnabled() ? m_pFrameHook->m_nBorderWidth : 0;
}

// Starts from the frame caption height and, when quick access sits in the caption, grows to fit
// the quick-access row or the tab height less 2, whichever is larger.
int CTKRibbonBar::GetCaptionHeight() const
{
    if (!IsCaptionVisible()) return 0;
    CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
    int height = ribbon ? ribbon->m_nFrameCaptionHeight : 0;
    if (m_bShowQuickAccess && !m_bShowQuickAccessBelow) {
        const int tabs = ribbon ? ribbon->m_nTabsHeight : 0;
        height = std::max(height, std::max(m_nQuickAccessHeight, tabs - 2));
    }
    return height;
}

void CTKRibbonBar::MeasureQuickAccessHeight(CDC* dc)
{
    // The row is the button height plus 4, raised to the tallest visible quick-access control plus
    // 4.
    int height = GetButtonSize().cy + 4;
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* control = GetControl(i);
        if (IsQuickAccessControl(control) && control->IsVisible(tkhfWrap))
            height = std::max(height, static_cast<int>(control->GetSize(dc).cy) + 4);
    }
    m_nQuickAccessHeight = height;
}

// Returns the bar's size for a width. The bar is shown only when the width reaches the minimum
// visible width and the site's window is at least the minimum height; -1 for the height means the
// minimum width is used. A hidden bar reports height 0, and only LM_COMMIT moves controls.
CSize CTKRibbonBar::CalcDockingLayout(int length, DWORD mode, int)
{
    m_bGroupReducedChanged = FALSE;
    int siteHeight = INT_MAX;
    CWnd* site = GetSite();
    if (site && site->GetSafeHwnd()) {
        CRect window;
        site->GetWindowRect(&window);
        siteHeight = window.Height();
    }
    const int minHeight = m_nMinVisibleHeight == -1 ? m_nMinVisibleWidth : m_nMinVisibleHeight;
    const BOOL shown = length >= m_nMinVisibleWidth && siteHeight >= minHeight;
    // A change of visibility alters the frame's non-client area, so the hook is asked to refresh
    // the frame later.
    if (shown != m_bRibbonBarVisible) {
        m_bRibbonBarVisible = shown;
        if (m_pFrameHook) m_pFrameHook->DelayRefreshFrame();
    }

    CClientDC client(this);  // the screen's without a window
    CDC* dc = &client;
    CTKFontDC font(dc, GetPaintManager()->GetCommandBarFont(this));
    MeasureQuickAccessHeight(dc);
    // The height sums the rows: for example a 26 caption, a 0 offset, a 93 groups row and a 23 tab
    // row give 142 before the quick-access row.
    int height = GetCaptionHeight() + GetCaptionTopOffset() + GetVisibleGroupsHeight() + GetTabsHeight();
    // Quick access below the groups adds its row plus 1; a minimised ribbon with quick access on
    // top adds 2 instead.
    if (m_bShowQuickAccessBelow) height += m_nQuickAccessHeight + 1;
    else if (!IsGroupsVisible()) height += 2;
    if (!shown) height = 0;

    if (mode & LM_COMMIT) {
        RepositionControls(dc, length, height);
        // Repositioning groups may reduce or expand them, which changes which controls exist, so
        // command states are refreshed once afterwards.
        if (m_bGroupReducedChanged) {
            m_bGroupReducedChanged = FALSE;
            UpdateCommandState();
        }
        // The frame's title changed: the caption shows the new one.
        if (m_dwRibbonState & StateCaptionChanged) {
            m_dwRibbonState &= ~StateCaptionChanged;
            Redraw(nullptr, FALSE);
        }
    }
    return CSize(length, height);
}

// Lays the rows out in a fixed order that later steps rely on. The quick-access row starts after
// the left controls, and the tab strip fills what the left and right controls leave. The context
// headers use the caption text rectangle, which the caption buttons shrink first, and the tab
// rectangles set by the strip.
void CTKRibbonBar::RepositionControls(CDC* dc, int width, int)
{
    const int tabsHeight = GetTabsHeight(), groupsHeight = GetVisibleGroupsHeight();
    const int quickHeight = m_nQuickAccessHeight;
    const BOOL captionVisible = IsCaptionVisible();

    // 1-2. The caption, tab and groups rows.
    int border = 4, top = 0;
    if (captionVisible) {
        border = m_pFrameHook ? m_pFrameHook->m_nBorderWidth : 0;
        const int offset = GetCaptionTopOffset(), caption = GetCaptionHeight();
        // The caption rectangle extends one border width past each side and above, so it covers
        // the frame edges it paints over.
        m_rcCaption.SetRect(-border, offset - border, width + border, offset + caption);
        top = caption + offset;
        m_rcCaptionText.SetRect(0, 0, width, m_rcCaption.bottom);
        m_rcHeader = m_rcCaptionText;
        // Without a frame hook there is no title to place, so the header stays empty.
        if (!m_pFrameHook) m_rcHeader.SetRectEmpty();
    } else {
        m_rcCaption.SetRectEmpty();
        m_rcCaptionText.SetRectEmpty();
        m_rcHeader.SetRectEmpty();
    }
    // The tab row is inset 2 pixels at each side, and its right edge never falls left of 2 when
    // the bar is very narrow.
    m_rcTabControl.SetRect(2, top, std::max(2, width - 2), top + tabsHeight);
    m_rcGroups.SetRect(0, m_rcTabControl.bottom, width, m_rcTabControl.bottom + groupsHeight);

    // 4-5. Room for the round system button (or the frame icon) and the
    // quick-access row.
    CTKControl* system = m_pControlSystemButton;
    // A style-0 system button spans the quick-access and tab rows, less 3 pixels; any other style
    // reserves only the small icon width plus 10.
    const int systemOffset =
        system && system->GetStyle() == 0 ? quickHeight + tabsHeight - 3 : ::GetSystemMetrics(SM_CXSMICON) + 10;
    if (m_bShowQuickAccessBelow)
        m_rcQuickAccess.SetRect(0, m_rcGroups.bottom, width, m_rcGroups.bottom + quickHeight);
    else
        m_rcQuickAccess.SetRect(systemOffset + 3, m_rcCaption.top + border - 2, m_rcCaption.right,
                                m_rcCaption.top + border + quickHeight - 3);

    // 6-7. The system button and the loose controls from the left.
    int cursor = 2;
    RepositionSystemButton(dc, systemOffset, border, cursor);
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* control = GetControl(i);
        if (!IsLooseControl(this, control) || (control->GetFlags() & tkcfRightAlign)) continue;
        // Loose controls hide with the tab row; the tkhfType flag is cleared again once tabs show.
        SetHidden(control, tkhfType, !m_bTabsVisible);
        if (!control->IsVisible()) continue;
        const CSize size = control->GetSize(dc);
        if (control->m_bBeginGroup) cursor += 6;
        control->SetRect(CentredIn(m_rcTabControl, cursor, size));
        control->m_rcRowRect = m_rcTabControl;
        control->m_bRowStart = FALSE;
        cursor += size.cx;
    }

    // 8-9. The quick-access bar moves into the tab row without a caption.
    if (m_bShowQuickAccess && !m_bShowQuickAccessBelow && !captionVisible)
        m_rcQuickAccess.SetRect(cursor + 5, m_rcTabControl.top, width, m_rcTabControl.bottom);
    int quickCursor = 0;
    RepositionQuickAccess(dc, width, systemOffset, border, quickCursor);
    // In the tab row the tab strip then begins where quick access ends.
    if (!m_bShowQuickAccessBelow && !captionVisible && m_bShowQuickAccess) cursor = quickCursor;

    // 10. The loose controls from the right.
    int right = width;
    // Walks from the last control, so the last right-aligned control ends up rightmost.
    for (int i = GetControlCount() - 1; i >= 0; --i) {
        CTKControl* control = GetControl(i);
        if (!IsLooseControl(this, control) || !(control->GetFlags() & tkcfRightAlign)) continue;
        SetHidden(control, tkhfType, !m_bTabsVisible);
        if (!control->IsVisible()) continue;
        const CSize size = control->GetSize(dc);
        control->SetRect(CentredIn(m_rcTabControl, right - size.cx, size));
        control->m_rcRowRect = m_rcTabControl;
        control->m_bRowStart = TRUE;
        control->m_bBeginGroup = FALSE;
        right -= size.cx;
    }

    // 11. The tab strip between them.
    if (CTKRibbonControlTab* tabControl = GetControlTab()) {
        CRect strip(0, m_rcTabControl.top, 0, m_rcTabControl.bottom + 1);
        // The strip spans the gap only when tabs show and at least 6 pixels remain; otherwise it
        // has zero width and the tab painter is not called.
        if (m_bTabsVisible && right - cursor >= 6) strip.SetRect(cursor, m_rcTabControl.top, right, m_rcTabControl.bottom + 1);
        SetHidden(tabControl, tkhfHidden, !m_bTabsVisible);
        tabControl->SetRect(strip);
        CTKTabPaintManager* tabPaint = tabControl->GetPaintManager();
        if (tabPaint && !strip.IsRectEmpty()) tabPaint->RepositionTabControl(tabControl, dc, strip);
    }

    // 12. The selected tab's groups (they show the scroll buttons they need).
    ShowScrollButtons(FALSE, FALSE);
    CTKRibbonTab* selected = static_cast<CTKRibbonTab*>(GetSelectedTab());
    if (!IsBackstageVisible() && selected && selected->GetGroups()) {
        CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
        // Positive group spacing in the paint manager becomes a fixed 4-pixel margin.
        const int spacing = ribbon && ribbon->m_nGroupSpacing > 0 ? 4 : 0;
        selected->GetGroups()->Reposition(dc, m_rcGroups.Width(), CRect(spacing, m_rcGroups.top + 3, spacing + 4, 0));
    }
    if (!IsGroupsVisible()) ShowScrollButtons(FALSE, FALSE);  // minimised: no row to scroll

    // 13. The frame's caption buttons, the title and the contextual headers.
    if (m_pFrameHook) RepositionCaptionButtons(dc, width);
    if (captionVisible) RepositionContextHeaders();
    else RemoveContextHeaders();
}

// Places the system button in one of four ways. A non-zero style uses the paint manager's margins
// in the tab row and moves the cursor past it. Without a caption it sits centred at the left of
// the tab row. With a caption and tabs it takes a systemOffset-wide box from the caption top. With
// a caption but no tabs it is centred in the caption.
void CTKRibbonBar::RepositionSystemButton(CDC* dc, int systemOffset, int border, int& cursor)
{
    CTKControl* system = m_pControlSystemButton;
    if (!system) return;
    const BOOL captionVisible = IsCaptionVisible();
    // With neither caption nor tabs there is nowhere to show it, so it is hidden with the wrap
    // flag.
    SetHidden(system, tkhfWrap, !captionVisible && !m_bTabsVisible);
    const CSize size = system->GetSize(dc);
    CRect rect;
    if (system->GetStyle() != 0) {
        CTKRibbonPaintManager* ribbon = GetRibbonPaintManager();
        const CRect margin = ribbon ? ribbon->m_rcFileButtonMargin : CRect(0, 0, 0, 0);
        rect.SetRect(margin.left, m_rcTabControl.top + margin.top, margin.left + size.cx, m_rcTabControl.bottom);
        cursor = rect.right + margin.right + 3;
    } else if (!captionVisible) {
        rect = CentredIn(m_rcTabControl, 0, size);
    } else if (m_bTabsVisible) {
        const int top = m_rcCaption.top + border - 1;
        rect.SetRect(0, top, systemOffset, top + systemOffset - 1);
        cursor = systemOffset;
    } else {
        const CRect row(0, m_rcCaption.top + border, 0, m_rcCaption.bottom);
        rect = CentredIn(row, 0, size);
        // With no tab row to span, quick access in the caption starts just after the button, 15
        // pixels on.
        if (m_bShowQuickAccess && !m_bShowQuickAccessBelow) m_rcQuickAccess.left = size.cx + 15;
    }
    system->SetRect(rect);
    system->m_bRowStart = TRUE;
}

// Places the quick-access controls left to right from the row's left edge and hides each command
// that passes the limit. The More button is shown whenever a command overflows.
void CTKRibbonBar::RepositionQuickAccess(CDC* dc, int width, int, int border, int& cursor)
{
    const BOOL captionVisible = IsCaptionVisible();
    const BOOL below = m_bShowQuickAccessBelow;
    const BOOL inCaption = !below && captionVisible, inTabRow = !below && !captionVisible;
    CTKControl* system = m_pControlSystemButton;
    const BOOL styledSystem = system && system->GetStyle() != 0;
    // The limit keeps room for the caption buttons: for a width of 800, a caption height of 26 and
    // a border of 4 it is 800 - 90 = 710. It is width - 15 below the groups and width - 115 with
    // DWM.
    int limit = width - 3 * (captionVisible ? GetCaptionHeight() + border : 0);
    if (below) limit = width - 15;
    else if (IsDwmEnabled()) limit = width - 115;
    // Controls in the caption sit 2 pixels lower, or 1 pixel beside a styled system button; below
    // the groups or in the tab row they are not shifted.
    const int lift = below || inTabRow ? 0 : styledSystem ? 1 : 2;

    if (m_pControlQuickAccessMore) m_pControlQuickAccessMore->m_dwHideFlags |= tkhfHidden;
    cursor = m_rcQuickAccess.left + (below ? 2 : 0);
    BOOL overflow = FALSE, placedCommand = FALSE;
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* control = GetControl(i);
        if (!IsQuickAccessControl(control)) continue;
        const BOOL isMore = control == m_pControlQuickAccessMore, isCustomize = control == m_pControlQuickAccess;
        const BOOL command = !isMore && !isCustomize;
        // Once one command overflows, every later control except More is hidden too.
        SetHidden(control, tkhfWrap,
                  !m_bRibbonBarVisible || !m_bShowQuickAccess || (overflow && !isMore) ||
                      (!captionVisible && !m_bTabsVisible));
        if (!control->IsVisible()) continue;
        const CSize size = control->GetSize(dc);
        // A 12-pixel gap separates the customize button from the commands when they sit in the
        // caption next to a style-0 system button.
        if (isCustomize && placedCommand && inCaption && system && !styledSystem) cursor += 12;
        if (control->m_bBeginGroup) cursor += 6;
        // Only commands are tested against the limit; the More and customize buttons are always
        // placed.
        if (command && cursor + size.cx > limit) {
            control->m_dwHideFlags |= tkhfWrap;
            overflow = TRUE;
            if (m_pControlQuickAccessMore) m_pControlQuickAccessMore->m_dwHideFlags &= ~tkhfHidden;
            continue;
        }
        CRect rect = CentredIn(m_rcQuickAccess, cursor, size);
        rect.OffsetRect(0, lift);
        control->SetRect(rect);
        control->m_rcRowRect = m_rcQuickAccess;
        if (command) placedCommand = TRUE;
        // In the caption or below the groups, the More and customize buttons are placed at the
        // cursor without advancing it; in the tab row every control advances it.
        if (command || inTabRow) cursor += size.cx;
    }
    // The quick-access row is trimmed to where its last control ends, which the caption title and
    // context headers then avoid.
    if (!below) m_rcQuickAccess.right = cursor;
}

// ---------------------------------------------------------------------------
// The caption row

CRect CTKRibbonBar::GetQuickAccessExtent() const
{
    // With quick access in the caption, the extent adds the customize button's width plus 2, or 12
    // pixels without one; otherwise it is the system button's rectangle.
    if (m_bShowQuickAccess && !m_bShowQuickAccessBelow) {
        CRect extent = m_rcQuickAccess;
        extent.right += m_pControlQuickAccess ? m_pControlQuickAccess->GetRect().Width() + 2 : 12;
        return extent;
    }
    return m_pControlSystemButton ? m_pControlSystemButton->GetRect() : CRect(0, 0, 0, 0);
}

CTKRibbonBar::CTKRibbonBarControlCaptionButton* CTKRibbonBar::FindCaptionButton(UINT id) const
{
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* control = GetControl(i);
        // Both the ID and the class must match, so an ordinary control with a system-command ID is
        // not taken for a caption button.
        if (control->m_nId == static_cast<int>(id) && control->IsKindOf(RUNTIME_CLASS(CTKRibbonBarControlCaptionButton)))
            return static_cast<CTKRibbonBarControlCaptionButton*>(control);
    }
    return nullptr;
}

// Removes the button when it is not wanted. Otherwise it is created on first use, with its tooltip
// taken from the system menu text cut at the tab. It is then placed as a square as high as the
// content at its right edge, and the content shrinks by that side.
void CTKRibbonBar::PlaceCaptionButton(UINT id, BOOL wanted, BOOL enabled, CRect& content)
{
    CTKRibbonBarControlCaptionButton* button = FindCaptionButton(id);
    if (!wanted) {
        if (button) m_pControls->Remove(button);
        return;
    }
    if (!button) {
        button = new CTKRibbonBarControlCaptionButton();
        m_pControls->AddWithId(button, static_cast<int>(id), nullptr, -1, TRUE);
        button->m_strCaption.Empty();
        button->m_strDescriptionText.Empty();
        CString tooltip;
        if (CMenu* menu = SystemMenu(m_pFrameHook->m_hwndFrame)) {
            menu->GetMenuString(id, tooltip, MF_BYCOMMAND);
            const int tab = tooltip.Find(L'\t');
            // The part after a tab in a menu string is its shortcut text, which the tooltip drops.
            if (tab >= 0) tooltip = tooltip.Left(tab);
        }
        button->SetTooltip(tooltip);
    }
    button->m_pFrameHook = m_pFrameHook;
    button->m_nEnabled = enabled ? TRUE : FALSE;
    const int side = content.Height();
    button->SetRect(CRect(content.right - side, content.top, content.right, content.bottom));
    content.right -= side;
}

void CTKRibbonBar::RepositionCaptionButtons(CDC* dc, int width)
{
    if (!m_pFrameHook) return;
    CRect content = m_rcCaptionText;
    // The caption content starts after the quick-access extent, or 70 pixels in with a system
    // button and 30 without.
    if (m_bShowQuickAccess && !m_bShowQuickAccessBelow)
        content.left = GetQuickAccessExtent().right;
    else
        content.left += m_pControlSystemButton ? 70 : 30;
    content.top += GetCaptionTopOffset();
    content.bottom -= 3;

    const DWORD style = m_pFrameHook->GetStyle(), exStyle = m_pFrameHook->GetStyle(TRUE);
    // A maximised child window shows no caption buttons of its own here.
    const BOOL maximisedChild = (style & WS_CHILD) && (style & WS_MAXIMIZE);
    const BOOL sysMenu = (style & WS_SYSMENU) && !maximisedChild;
    const BOOL minMax = sysMenu && !(exStyle & WS_EX_TOOLWINDOW) && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    const BOOL maximised = (style & WS_MAXIMIZE) != 0;
    BOOL closeEnabled = TRUE;
    if (CMenu* menu = SystemMenu(m_pFrameHook->m_hwndFrame)) {
        const UINT state = menu->GetMenuState(SC_CLOSE, MF_BYCOMMAND);
        // A state of -1 means the menu has no Close item, which is treated as enabled.
        closeEnabled = state == static_cast<UINT>(-1) || !(state & (MF_GRAYED | MF_DISABLED));
    }
    const BOOL glass = IsDwmEnabled();
    const int contentRight = content.right;
    // Each call takes its square from the right, so Close ends rightmost, then Restore or
    // Maximize, then Minimize. With DWM glass none is placed and 100 pixels are reserved instead.
    PlaceCaptionButton(SC_CLOSE, !glass && sysMenu, closeEnabled, content);
    PlaceCaptionButton(SC_RESTORE, !glass && minMax && maximised, (style & WS_MAXIMIZEBOX) != 0, content);
    PlaceCaptionButton(SC_MAXIMIZE, !glass && minMax && !maximised, (style & WS_MAXIMIZEBOX) != 0, content);
    PlaceCaptionButton(SC_MINIMIZE, !glass && minMax, (style & WS_MINIMIZEBOX) != 0, content);
    if (glass) content.right -= 100;
    content.right = std::max(content.right, content.left);
    m_rcCaptionText = content;
    // The width the buttons took: for a right edge of 800 and three 23-pixel buttons, the content
    // ends at 731 and taken is 69.
    const int taken = contentRight - content.right;
    m_nCaptionButtonsWidth = taken;

    // The title, centred on the bar where the buttons leave room.
    CString title;
    ::GetWindowTextW(m_pFrameHook->m_hwndFrame, title.GetBuffer(512), 512);
    title.ReleaseBuffer();
    m_strCaptionText = title;
    CTKFramePaintManager* framePaint = GetPaintManager()->GetFramePaintManager();
    CTKFontDC font(dc, framePaint ? &framePaint->m_fontCaption : nullptr);
    const int textWidth = dc->GetTextExtent(title).cx + 20;
    // The band is symmetric about the bar's middle, so the title centres on the whole bar. With a
    // width of 800, taken 69 and a text width of 200, it runs from 300 to 500.
    const CRect band(taken, content.top, std::max(taken, width - taken), content.bottom);
    int w = std::min(textWidth, band.Width());
    CRect rect(band.left + (band.Width() - w) / 2, content.top, 0, content.bottom);
    rect.right = rect.left + w;
    // When centring would put the title left of the content, it is pushed right to the content's
    // left edge.
    if (rect.left < content.left) rect.OffsetRect(content.left - rect.left, 0);
    CRect overlap;
    // A title that would overlap quick access is centred in the content span instead.
    if (overlap.IntersectRect(rect, GetQuickAccessExtent())) {
        w = std::min(textWidth, content.Width());
        rect.left = content.left + (content.Width() - w) / 2;
        rect.right = rect.left + w;
    }
    // The title is clipped at the content's right edge but never given a negative width.
    rect.right = std::max<int>(rect.left, std::min<int>(rect.right, content.right));
    m_rcHeader = rect;
    // The hook's caption-button records follow these buttons.
    m_pFrameHook->LayoutCaptionButtons();
}

void CTKRibbonBar::RemoveContextHeaders()
{
    // Tabs drop their header pointers before the array is emptied, so none keeps a header that is
    // no longer listed.
    for (int i = 0; i < GetTabCount(); ++i) GetTab(i)->m_pContextHeader = nullptr;
    m_arrContextHeaders.RemoveAll();
}

// Rebuilds the contextual headers from the tab positions, fits them into the caption span, and
// moves the title out of their way.
void CTKRibbonBar::RepositionContextHeaders()
{
    RemoveContextHeaders();
    CRect content = m_rcCaptionText;
    if (m_bShowQuickAccess && !m_bShowQuickAccessBelow && !m_pFrameHook) content.left = GetQuickAccessExtent().right;

    // Adjacent visible tabs of one colour and caption share a header.
    CTKRibbonTabContextHeader* previous = nullptr;
    for (int i = 0; i < GetTabCount(); ++i) {
        CTKRibbonTab* tab = GetTab(i);
        // A hidden tab, or one without a context colour or caption, breaks a run, so tabs on
        // either side of it get separate headers.
        if (!tab->IsVisible() || tab->GetContextColor() == 0 || tab->GetContextCaption().IsEmpty()) {
            previous = nullptr;
            continue;
        }
        // A tab joining a run widens the header to its right edge and points back to it.
        if (previous && previous->m_nColor == tab->GetContextColor() && previous->m_strCaption == tab->GetContextCaption()) {
            previous->m_pLastTab = tab;
            previous->m_rcRect.right = tab->GetRect().right;
            tab->m_pContextHeader = previous;
            continue;
        }
        previous = new CTKRibbonTabContextHeader(tab);
        // A new header spans its first tab horizontally and runs from 4 pixels below the caption's
        // top to the caption's bottom.
        previous->m_rcRect.SetRect(tab->GetRect().left, m_rcCaption.top + 4, tab->GetRect().right, m_rcCaption.bottom);
        m_arrContextHeaders.Add(previous);
    }
    const int count = m_arrContextHeaders.GetCount();
    if (count == 0) return;

    // Fitted into the content span, 40 pixels kept for each; dropped all
    // when they cannot be.
    const int kMinimum = 40;
    // The left pass pushes headers right of the content start, keeping each at least 40 wide. For
    // a start of 150 and a header at 120..180 it becomes 150..190. The pass stops at the first
    // header already clear of the bound.
    int bound = content.left;
    for (int i = 0; i < count; ++i) {
        CRect& rect = m_arrContextHeaders.GetHeader(i)->m_rcRect;
        if (rect.left >= bound) break;
        rect.left = bound;
        rect.right = std::max<int>(rect.right, bound + kMinimum);
        bound = rect.right;
    }
    const int leftBound = bound;
    bound = content.right;
    // The right pass does the same from the right edge; if it pushes a header left of what the
    // left pass reserved, the headers cannot fit and all are removed.
    for (int i = count - 1; i >= 0; --i) {
        CRect& rect = m_arrContextHeaders.GetHeader(i)->m_rcRect;
        if (rect.right <= bound) break;
        rect.right = bound;
        rect.left = std::min<int>(rect.left, bound - kMinimum);
        bound = rect.left;
        if (bound < leftBound) {
            RemoveContextHeaders();
            return;
        }
    }

    // The title steps aside to the side of the headers where it lies.
    const CRect first = m_arrContextHeaders.GetHeader(0)->m_rcRect;
    const CRect last = m_arrContextHeaders.GetHeader(count - 1)->m_rcRect;
    const CRect band(first.left, m_rcCaption.top + 6, last.right, m_rcCaption.bottom);
    CRect overlap;
    // The title moves only when it exists and overlaps the band the headers cover.
    if (m_rcHeader.IsRectEmpty() || !overlap.IntersectRect(band, m_rcHeader)) return;
    const int w = m_rcHeader.Width();
    // When the headers lie left of the title's centre, the title moves to their right, clipped at
    // the content's right edge; otherwise it moves to their left, clipped at the content's left
    // edge.
    if (band.CenterPoint().x < m_rcHeader.CenterPoint().x) {
        m_rcHeader.left = last.right;
        m_rcHeader.right = std::max<int>(m_rcHeader.left, std::min<int>(last.right + w, content.right));
    } else {
        m_rcHeader.right = first.left;
        m_rcHeader.left = std::min<int>(m_rcHeader.right, std::max<int>(first.left - w, content.left));
    }
}
