/*
 * Paints the ribbon from the theme's named resource pictures: the bar and tab row, tabs, the group
 * area and groups, the caption row, the system button, and the buttons and popups of the ribbon.
 * Most drawing goes through LoadImage, which fetches a picture by name, and DrawImageFrame, which
 * takes the part GetSource gives for one state out of a count of states and draws it into a
 * rectangle with fixed margins. RefreshMetrics fills the colours, heights and spacing that the
 * draw methods read, so it must run before painting. The tab row is drawn by a tab paint manager
 * built in the constructor; its nested appearance and colour sets call back into DrawRibbonTab,
 * FillContextTabBackground and GetTabState. IsInRibbonContent decides where text and pictures take
 * the glass drawing path.
 */
#include "toolkit/ribbon/RibbonPaintManager.h"

#include <algorithm>

#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/ImageManagerIcon.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonSystemMenu.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/themes/FramePaintManager.h"

namespace {
// The theme's pictures leave magenta undrawn, also where the ribbon would
// take every pixel of a picture with an alpha channel.
const COLORREF kMagenta = RGB(255, 0, 255);
// An all-ones value that serves as "no colour". It is the fallback for theme colours missing from
// the images, and FillSystemPopupBarParts tests for it to skip the recent-file list fill.
const COLORREF kNone = (COLORREF)-1;

// The text is taken by value, so the caller's string is untouched. Every '&' goes, doubled ones
// too: "&Clipboard" becomes "Clipboard", and "A && B" becomes "A  B".
CString StripAmpersands(CString text)
{
    text.Remove(L'&');
    return text;
}

// The ribbon bar that shows a control, null outside a ribbon.
CTKRibbonBar* RibbonBarOf(CTKControl* control)
{
    // DYNAMIC_DOWNCAST yields null when the parent is not a CTKRibbonBar, so a control on a plain
    // toolbar or popup gets null as well.
    return control ? DYNAMIC_DOWNCAST(CTKRibbonBar, control->m_pParent) : nullptr;
}
}  // namespace

// Until RefreshMetrics runs, the colours stay kNone and the heights keep these defaults;
// RefreshMetrics overwrites every one of them from the theme and system metrics.
CTKRibbonPaintManager::CTKRibbonPaintManager(CTKPaintManager* paintManager)
    : m_bHotTrackingGroups(TRUE), m_nTabsHeight(23), m_clrRecentFileListEdgeShadow(kNone),
      m_clrRecentFileListEdgeHighLight(kNone), m_nGroupSpacing(2), m_nGroupCaptionHeight(17),
      m_pTabPaintManager(nullptr), m_clrRibbonFace(kNone), m_clrGroupCaptionText(kNone), m_clrFileButtonText(kNone),
      m_clrMinimizedFrameEdgeHighLight(kNone), m_clrMinimizedFrameEdgeShadow(kNone), m_pPaintManager(paintManager),
      m_nFrameCaptionHeight(18), m_clrRibbonInactiveFace(kNone), m_rcFileButtonMargin(0, 0, 0, 0),
      m_nFileButtonImageCount(3), m_nFlatFrame(0), m_hCachedFrameIcon(nullptr), m_bCachedFrameIconAlpha(0)
{
    // The tab paint manager is built here, before anything can paint, so the other methods use
    // m_pTabPaintManager without a null check. Its appearance and colour sets keep a pointer back
    // to this object.
    m_pTabPaintManager = CreateTabPaintManager();
    m_pTabPaintManager->RefreshMetrics();
}

CTKRibbonPaintManager::~CTKRibbonPaintManager()
{
    // The tab paint manager is given up through InternalRelease, not delete. The group caption
    // font is deleted only if RefreshMetrics created one.
    if (m_pTabPaintManager) m_pTabPaintManager->InternalRelease();
    m_pTabPaintManager = nullptr;
    if (m_fontGroupCaption.m_hObject) m_fontGroupCaption.DeleteObject();
}

// ---------------------------------------------------------------------------
// Helpers

CTKResourceImage* CTKRibbonPaintManager::LoadImage(LPCWSTR name)
{
    // Returns null when there are no resource images or LoadFile finds nothing. Callers pass that
    // null on to DrawImageFrame, which then draws nothing and returns FALSE.
    CTKResourceImages* images = GetResourceImages();
    return images ? images->LoadFile(name) : nullptr;
}

int CTKRibbonPaintManager::GetRowHeight() const
{
    // The row height never drops below 22. An edit height of 20 gives 22, 25 gives 25, and with no
    // paint manager the result is 22.
    const int edit = m_pPaintManager ? m_pPaintManager->m_nEditHeight : 0;
    return edit >= 22 ? edit : 22;
}

CString CTKRibbonPaintManager::GetContextColorName(int color)
{
    // Only colours 1 to 7 have a name; 0 and anything outside that range give an empty name part.
    static const LPCWSTR names[] = {L"BLUE", L"YELLOW", L"GREEN", L"RED", L"PURPLE", L"CYAN", L"ORANGE"};
    return color >= 1 && color <= 7 ? CString(names[color - 1]) : CString();
}

CString CTKRibbonPaintManager::GetContextImageName(LPCWSTR pattern, int color)
{
    CString name;
    // The colour name fills the pattern's %s. For example, pattern "CONTEXTTAB%sCLIENT" with
    // colour 3 gives "CONTEXTTABGREENCLIENT".
    name.Format(pattern, GetContextColorName(color).GetString());
    return name;
}

BOOL CTKRibbonPaintManager::DrawImageFrame(CDC* dc, CTKResourceImage* image, const CRect& target, int state,
                                           int states, const CRect& margins, COLORREF transparent, BOOL glass)
{
    // FALSE means only "no image". An empty target still counts as drawn, so DrawContextHeaders
    // stops its loop only on a missing picture.
    if (!image) return FALSE;
    if (target.IsRectEmpty()) return TRUE;
    const CRect source = image->GetSource(state, states);
    if (glass) image->DrawImageEx(dc, target, source, margins, transparent, 1);
    else image->DrawImageTransparent(dc, target, source, margins, transparent);
    return TRUE;
}

void CTKRibbonPaintManager::DrawImageCentered(CDC* dc, CTKResourceImage* image, const CRect& rect, int state,
                                              int states, COLORREF transparent)
{
    if (!image) return;
    const CSize size = image->GetSource(state, states).Size();
    // Centres the state's source size in rect. A rect 40 wide with a 16-pixel-wide source puts the
    // left edge at 12.
    const CPoint origin((rect.left + rect.right - size.cx) / 2, (rect.top + rect.bottom - size.cy) / 2);
    DrawImageFrame(dc, image, CRect(origin, size), state, states, CRect(0, 0, 0, 0), transparent);
}

int CTKRibbonPaintManager::GetButtonState(CTKControl* control)
{
    // Popped or pressed gives 2 and wins over selected, which gives 1; anything else gives 0.
    // These index three-state pictures.
    return control->GetPopuped() || control->GetPressed() ? 2 : control->GetSelected() ? 1 : 0;
}

BOOL CTKRibbonPaintManager::IsInRibbonContent(CTKRibbonBar* bar, CRect rect) const
{
    // TRUE only for a visible bar with DWM on whose caption area meets rect. With a flat frame the
    // tab row counts as caption too, because the caption is stretched down by the tab height.
    // IntersectRect is nonzero only for a non-empty overlap.
    if (!bar || !bar->IsVisible() || !bar->IsDwmEnabled()) return FALSE;
    CRect caption = bar->GetCaptionRect();
    if (m_nFlatFrame) caption.bottom += bar->GetTabsHeight();
    CRect meet;
    return meet.IntersectRect(caption, rect);
}

void CTKRibbonPaintManager::FillTabPopupToolBar(CDC* dc, CTKCommandBar* bar)
{
    CRect client;
    bar->GetClientRect(&client);
    dc->FillSolidRect(client, m_clrRibbonFace);
}

void CTKRibbonPaintManager::GetTabState(CTKRibbonTab* tab, BOOL& selected, BOOL& focused, BOOL& hot,
                                        BOOL backstage) const
{
    CTKTabManager* manager = tab->GetTabManager();
    selected = manager && manager->GetSelectedItem() == tab;
    focused = selected && manager->IsActive();
    hot = manager && manager->GetHighlightedItem() == tab;
    // The raw state comes from the tab manager: focused needs selected plus an active manager. The
    // corrections below touch only a selected tab.
    if (!selected) return;
    CTKRibbonBar* bar = tab->m_pRibbonBar;
    if (!bar) return;
    CTKControl* tabControl = bar->m_pControlTab;
    const BOOL popupShown = tabControl && tabControl->GetPopuped();
    // In a minimized ribbon whose tab popup is closed, the selected tab must not look selected. It
    // shows hot only while the tab control is selected and the tab had focus.
    if (bar->IsRibbonMinimized() && !popupShown) {
        if (tabControl && tabControl->GetSelected() && focused) hot = TRUE;
        selected = focused = FALSE;
        return;
    }
    // With the popup open, a minimized ribbon keeps the tab selected but drops focus and hot. The
    // backstage check comes after the minimized cases and applies only when the caller asks for
    // it.
    if (bar->IsRibbonMinimized()) focused = hot = FALSE;
    if (backstage && bar->IsBackstageVisible()) selected = FALSE;
}

void CTKRibbonPaintManager::DrawFrameIcon(CDC* dc, CTKRibbonBar* bar, CRect rect, HICON icon)
{
    if (!icon) return;
    // The alpha check reruns only under DWM and only for an icon other than the cached one.
    // m_bCachedFrameIconAlpha becomes TRUE when the icon's colour bitmap has 32 bits per pixel.
    if (bar && bar->IsDwmEnabled() && icon != m_hCachedFrameIcon) {
        m_hCachedFrameIcon = icon;
        m_bCachedFrameIconAlpha = 0;
        ICONINFO info = {};
        if (::GetIconInfo(icon, &info)) {
            BITMAP bitmap = {};
            if (info.hbmColor && ::GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap))
                m_bCachedFrameIconAlpha = bitmap.bmBitsPixel == 32;
            // GetIconInfo hands back new bitmaps that the caller owns, so both are deleted here
            // once they have been inspected.
            if (info.hbmColor) ::DeleteObject(info.hbmColor);
            if (info.hbmMask) ::DeleteObject(info.hbmMask);
        }
    }
    // The drawing callback stretches the icon to the size of the place it is given. RefreshMetrics
    // empties m_frameIconDrawings whenever the metrics change.
    m_frameIconDrawings.Draw(dc, rect, icon, 0, [icon](HDC target, const RECT& place) {
        ::DrawIconEx(target, place.left, place.top, icon, place.right - place.left, place.bottom - place.top, 0,
                     nullptr, DI_NORMAL);
    });
}

void CTKRibbonPaintManager::DrawCaptionTextOnGlass(CDC* dc, CRect rect, const CString& text, CWnd* window,
                                                   BOOL active)
{
    CTKFramePaintManager* frame = m_pPaintManager ? m_pPaintManager->GetFramePaintManager() : nullptr;
    // The frame's caption font is used when there is a frame paint manager; otherwise the dc keeps
    // its current font, and the old font is restored only if one was swapped.
    CFont* oldFont = frame ? dc->SelectObject(&frame->m_fontCaption) : nullptr;
    const BOOL maximized = window && window->m_hWnd && ::IsZoomed(window->m_hWnd);
    // Text is white on a maximized window and black otherwise. It is always drawn through the
    // glass path, because the last argument is TRUE.
    dc->SetTextColor(maximized ? RGB(255, 255, 255) : 0);
    m_pPaintManager->DrawTextApi(dc, text, rect, 0x8824, TRUE);
    if (oldFont) dc->SelectObject(oldFont);
}

// ---------------------------------------------------------------------------
// Metrics and the tab paint manager

void CTKRibbonPaintManager::RefreshMetrics()
{
    // The frame icon drawings are dropped first, so nothing drawn under the old metrics is reused.
    m_frameIconDrawings.Clear();
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    // The base height is the menu font's height. A paint-manager font taller than 11 replaces it,
    // and anything up to 12 then becomes 11. A -12 menu font gives 11, so the caption height is
    // max(11*144/96 = 16, 17) = 17; a height of 16 gives 16*144/96 = 24.
    int h = std::abs(metrics.lfMenuFont.lfHeight);
    if (m_pPaintManager && m_pPaintManager->m_nFontHeight > 11) h = m_pPaintManager->m_nFontHeight;
    if (h <= 12) h = 11;

    LOGFONTW font = {};
    if (m_pPaintManager && m_pPaintManager->m_fontRegular.m_hObject)
        m_pPaintManager->m_fontRegular.GetLogFont(&font);
    else
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    // The group caption font is rebuilt from the regular font only while it has no handle or its
    // m_bStandardFont flag is set. A font with the flag clear stays as it is across refreshes.
    if (m_fontGroupCaption.m_bStandardFont || !m_fontGroupCaption.m_hObject) {
        if (m_fontGroupCaption.m_hObject) m_fontGroupCaption.DeleteObject();
        m_fontGroupCaption.CreateFontIndirect(&font);
    }

    // A row height of 22 gives tabs 23 high; a row height of 25 gives 27.
    m_nTabsHeight = GetRowHeight() <= 22 ? 23 : GetRowHeight() + 2;
    m_nGroupCaptionHeight = std::max(h * 144 / 96, 17);

    CTKResourceImages* images = GetResourceImages();
    // Theme colours come from the "Ribbon" section and default to kNone. Some keys fall back to a
    // colour read just before them, so the order of these reads matters.
    auto color = [images](LPCWSTR key, COLORREF fallback = kNone) {
        return images ? images->GetImageColor(L"Ribbon", key, fallback) : fallback;
    };
    m_clrRibbonFace = color(L"RibbonFace");
    // An inactive face missing from the theme reuses RibbonFace, which is why that colour is read
    // first.
    m_clrRibbonInactiveFace = color(L"RibbonInactiveFace", m_clrRibbonFace);

    // The tab manager's own refresh runs first, and the ribbon's font and text colours are set on
    // top of it afterwards.
    m_pTabPaintManager->RefreshMetrics();
    m_pTabPaintManager->SetFontIndirect(&font, TRUE);

    // The cast relies on the colour set being the CRibbonColorSet that CreateTabPaintManager
    // installs. The highlight text falls back to the normal tab text set on the line before.
    auto* colors = static_cast<CRibbonColorSet*>(m_pTabPaintManager->GetColorSet());
    colors->m_clrRibbonNormalText.SetStandardValue(color(L"TabNormalText"));
    colors->m_clrRibbonHighlightText.SetStandardValue(color(L"TabHighlightText", colors->m_clrRibbonNormalText));
    colors->m_clrRibbonSelectedText.SetStandardValue(color(L"TabSelectedText"));

    m_clrGroupCaptionText = color(L"GroupCaptionText");
    m_clrMinimizedFrameEdgeHighLight = color(L"MinimizedFrameEdgeHighLight");
    m_clrMinimizedFrameEdgeShadow = color(L"MinimizedFrameEdgeShadow");
    m_clrRecentFileListEdgeShadow = color(L"RecentFileListEdgeShadow");
    m_clrRecentFileListEdgeHighLight = color(L"RecentFileListEdgeHighLight");

    // The frame caption is one pixel taller than the system caption and at least 18. A 23-pixel
    // system caption gives 24.
    m_nFrameCaptionHeight = std::max(::GetSystemMetrics(SM_CYCAPTION) + 1, 18);

    // Each theme integer has a default equal to the constructor's value, so a missing key or
    // missing images leave the initial layout unchanged.
    m_nGroupSpacing = images ? images->GetImageInt(L"Ribbon", L"GroupSpacing", 2) : 2;
    m_nFlatFrame = images ? images->GetImageInt(L"Window", L"FlatFrame", 0) : 0;
    m_clrFileButtonText = color(L"FileButtonText");
    m_rcFileButtonMargin = images ? images->GetImageRect(L"Ribbon", L"FileButtonMargin", CRect(0, 0, 0, 0))
                                  : CRect(0, 0, 0, 0);
    m_nFileButtonImageCount = images ? images->GetImageInt(L"Ribbon", L"FileButtonImageCount", 3) : 3;
}

CTKTabPaintManager* CTKRibbonPaintManager::CreateTabPaintManager()
{
    // The tab manager receives the appearance and colour sets built with this object, so its
    // drawing and text colours come back to DrawRibbonTab and GetTabState.
    CTKTabPaintManager* tabs = new CTKTabPaintManager();
    tabs->SetAppearanceSet(new CRibbonAppearanceSet(this));
    tabs->SetLayout(1);
    tabs->SetColorSet(new CRibbonColorSet(this));
    tabs->m_bFillBackground = FALSE;
    tabs->m_bHotTracking = TRUE;
    // Mnemonic underlines show only with the keyboard cues (the ribbon
    // shows key tips instead).
    tabs->m_bDrawTextHidePrefix = TRUE;
    tabs->m_bDrawTextNoPrefix = FALSE;
    tabs->m_rcButtonMargin.SetRect(0, 2, 0, 2);
    tabs->m_rcButtonTextPadding.SetRect(4, 0, 4, 0);
    // DrawRibbonTab adds this extra length to a tab's content length to decide when tabs are
    // squeezed and need a separator.
    tabs->m_nItemLengthExtra = 21;
    tabs->m_bDrawTextEndEllipsis = FALSE;
    tabs->m_bDrawFocusRect = FALSE;
    tabs->m_nToolTipBehaviour = 2;
    tabs->m_bClearTypeText = m_pPaintManager ? m_pPaintManager->m_bClearTypeText : FALSE;
    tabs->m_bClipHeader = FALSE;
    return tabs;
}

// ---------------------------------------------------------------------------
// The bar, the tab row and the group area

void CTKRibbonPaintManager::FillRibbonBar(CDC* dc, CTKRibbonBar* bar)
{
    CRect rect;
    bar->GetClientRect(&rect);
    // Below a themed frame, the rows the frame caption takes are left out of the fill.
    if (bar->IsFrameThemeEnabled()) rect.top += m_nFrameCaptionHeight;
    const CRect tabRow = bar->GetTabControlRect();
    // The tab row and everything below it get the ribbon face. Both fills span the bar's full
    // width.
    dc->FillSolidRect(CRect(rect.left, tabRow.top, rect.right, tabRow.bottom), m_clrRibbonFace);
    dc->FillSolidRect(CRect(rect.left, tabRow.bottom, rect.right, rect.bottom), m_clrRibbonFace);
    if (m_nFlatFrame) {
        const CRect band(rect.left, tabRow.top, rect.right, tabRow.bottom);
        // With a flat frame under DWM, the band is first filled with 0 and then covered by the
        // bottom rows of RIBBONTABBACKGROUNDDWM. For a 30-pixel-tall image and tabs 23 high,
        // source rows 7 to 30 go into the band's last 23 rows; DrawRibbonFrameCaption draws rows 0
        // to 7 above it.
        if (bar->IsDwmEnabled()) {
            dc->FillSolidRect(band, 0);
            if (CTKResourceImage* image = LoadImage(L"RIBBONTABBACKGROUNDDWM")) {
                const CSize extent = image->GetExtent();
                const int h = std::min(m_nTabsHeight, (int)extent.cy);
                CRect source(0, extent.cy - h, extent.cx, extent.cy);
                image->DrawImage(dc, CRect(rect.left, tabRow.bottom - h, rect.right, tabRow.bottom), source,
                                 CRect(10, 0, 10, 0));
            }
        } else if (bar->IsFrameThemeEnabled() && !bar->GetFrameHook()->IsActive()) {
            // Under a themed frame that is not active, the band takes the inactive face instead.
            dc->FillSolidRect(band, m_clrRibbonInactiveFace);
        }
    }
    if (bar->IsQuickAccessBelowRibbon())
        DrawImageFrame(dc, LoadImage(L"RIBBONQUICKACCESSFRAME"), bar->GetQuickAccessRect(), 0, 1, CRect(3, 3, 3, 3), kMagenta);
    // The two edge lines at the bottom are drawn only when the groups are hidden and the
    // quick-access bar is not below the ribbon.
    if (bar->IsGroupsVisible() || bar->IsQuickAccessBelowRibbon()) return;
    m_pPaintManager->HorizontalLine(dc, rect.left, rect.bottom - 2, rect.right, m_clrMinimizedFrameEdgeShadow);
    m_pPaintManager->HorizontalLine(dc, rect.left, rect.bottom - 1, rect.right, m_clrMinimizedFrameEdgeHighLight);
}

void CTKRibbonPaintManager::FillGroupsArea(CDC* dc, CTKRibbonTab* tab, CRect rect)
{
    // A tab with a context colour uses its colour's client picture and stops there; when that
    // picture is missing, nothing is drawn at all, not even the plain RIBBONGROUPS.
    const int color = tab ? tab->GetContextColor() : 0;
    if (color) {
        CTKResourceImage* image = LoadImage(GetContextImageName(L"CONTEXTTAB%sCLIENT", color));
        if (!image) return;
        // Pictures more than 4 pixels wide get 8-pixel side margins; narrower ones get 1, so the
        // margins fit inside the picture.
        const CRect margins = image->GetExtent().cx > 4 ? CRect(8, 8, 8, 8) : CRect(1, 8, 1, 8);
        DrawImageFrame(dc, image, rect, 0, 1, margins, kMagenta);
        return;
    }
    DrawImageFrame(dc, LoadImage(L"RIBBONGROUPS"), rect, 0, 1, CRect(8, 8, 8, 8), kMagenta);
}

void CTKRibbonPaintManager::DrawRibbonTab(CDC* dc, CTKRibbonTab* tab)
{
    CTKTabManager* manager = tab->GetTabManager();
    CRect rect = tab->GetRect();
    // The tab's rect loses one pixel at the top, right and bottom before drawing. The separator
    // and context edges below are placed from this shrunk rect.
    rect.top += 1;
    rect.right -= 1;
    rect.bottom -= 1;
    BOOL selected, focused, hot;
    GetTabState(tab, selected, focused, hot);
    const int color = tab->GetContextColor();
    if (selected || hot) {
        if (!color) {
            // RIBBONTAB has six states: 5 selected and focused, 4 selected and hot, 3 selected, 2
            // pressed, 1 hot. State 0 is never drawn, because unselected tabs that are not hot
            // skip this block.
            const int state = selected ? (focused ? 5 : hot ? 4 : 3)
                                       : (manager && manager->GetPressedItem() == tab ? 2 : 1);
            DrawImageFrame(dc, LoadImage(L"RIBBONTAB"), rect, state, 6, CRect(5, 5, 5, 5), kMagenta);
        } else {
            CTKResourceImage* image = LoadImage(GetContextImageName(L"CONTEXTTAB%s", color));
            // A context picture under 70 pixels tall is read as three states. A taller one, or a
            // missing one, falls back to RIBBONTAB's top state for an active selection, or to a
            // five-state reading of the context picture otherwise.
            if (image && image->GetExtent().cy < 70) {
                const int state = selected ? (focused ? 2 : 1) : 0;
                DrawImageFrame(dc, image, rect, state, 3, CRect(5, 5, 5, 5), kMagenta);
            } else if (selected && (focused || hot)) {
                DrawImageFrame(dc, LoadImage(L"RIBBONTAB"), rect, 5, 6, CRect(5, 5, 5, 5), kMagenta);
            } else {
                DrawImageFrame(dc, image, rect, selected ? 3 : 1, 5, CRect(5, 5, 5, 5), kMagenta);
            }
        }
    }
    // A separator is drawn at the right edge of squeezed tabs. A tab whose content is 50 wide gets
    // one when its length is under 50 + 21 = 71.
    if (tab->GetLength() < tab->GetContentLength() + m_pTabPaintManager->m_nItemLengthExtra) {
        if (CTKResourceImage* separator = LoadImage(L"RIBBONTABSEPARATOR"))
            DrawImageFrame(dc, separator, CRect(rect.right, rect.top, rect.right + separator->GetExtent().cx,
                                                rect.bottom - 1),
                           0, 1, CRect(0, 0, 0, 0), kMagenta);
    }
    // One-pixel context edges mark the left of the first tab and the right of the last tab of a
    // context header.
    if (color && tab->m_pContextHeader) {
        CTKResourceImage* edge = LoadImage(L"CONTEXTTABSEPARATOR");
        if (tab->m_pContextHeader->m_pFirstTab == tab)
            DrawImageFrame(dc, edge, CRect(rect.left, rect.top, rect.left + 1, rect.bottom - 1), 0, 1,
                           CRect(0, 0, 0, 0), kMagenta);
        if (tab->m_pContextHeader->m_pLastTab == tab)
            DrawImageFrame(dc, edge, CRect(rect.right, rect.top, rect.right + 1, rect.bottom - 1), 0, 1,
                           CRect(0, 0, 0, 0), kMagenta);
    }
}

void CTKRibbonPaintManager::FillContextTabBackground(CDC* dc, CTKRibbonBar* bar, int top)
{
    CTKRibbonTabContextHeaders* headers = bar->GetContextHeaders();
    for (int i = 0; i < headers->GetCount(); ++i) {
        CTKRibbonTabContextHeader* header = headers->GetHeader(i);
        // Headers without a colour, or without both end tabs, are skipped.
        if (!header->m_nColor || !header->m_pFirstTab || !header->m_pLastTab) continue;
        const CRect last = header->m_pLastTab->GetRect();
        // The background spans from the first tab's left edge to the last tab's right edge, and
        // from top down to the last tab's bottom.
        DrawImageFrame(dc, LoadImage(GetContextImageName(L"CONTEXTTAB%sBACKGROUND", header->m_nColor)),
                       CRect(header->m_pFirstTab->GetRect().left, top, last.right, last.bottom), 0, 1,
                       CRect(2, 2, 2, 2), kMagenta);
    }
}

// ---------------------------------------------------------------------------
// Groups

void CTKRibbonPaintManager::DrawGroup(CDC* dc, CTKRibbonGroup* group)
{
    if (!group->m_bVisible) return;
    const CRect rect = group->GetRect();
    const CRect caption = GetGroupCaptionRect(group);
    // The body is the group rect without its bottom caption band, which GetGroupCaptionRect gives.
    const CRect body(rect.left, rect.top, rect.right, rect.bottom - m_nGroupCaptionHeight);
    CTKRibbonBar* bar = group->GetRibbonBar();
    // State 1, the highlighted look, goes only to the group the bar reports as highlighted.
    const int state = bar && bar->GetHighlightedGroup() == group ? 1 : 0;
    CTKRibbonTab* tab = group->GetParentTab();
    const int color = tab ? tab->GetContextColor() : 0;
    const CRect margins(5, 5, 5, 5);

    CTKResourceImage* client = nullptr;
    CTKResourceImage* band = nullptr;
    // A context colour with its own group-client picture uses that picture alone for the whole
    // group. Otherwise the generic context pictures, or the plain ones, supply both a client
    // picture and a caption band.
    if (color) {
        client = LoadImage(GetContextImageName(L"CONTEXTTAB%sGROUPCLIENT", color));
        if (!client) {
            client = LoadImage(L"CONTEXTTABGROUPCLIENT");
            band = LoadImage(L"CONTEXTTABGROUPCAPTION");
        }
    } else {
        client = LoadImage(L"RIBBONGROUPCLIENT");
        band = LoadImage(L"RIBBONGROUPCAPTION");
    }
    // With a band picture, body and caption are drawn separately; without one, the client picture
    // covers the whole group rect.
    if (band) {
        DrawImageFrame(dc, client, body, state, 2, margins, kMagenta);
        DrawImageFrame(dc, band, caption, state, 2, margins, kMagenta);
    } else {
        DrawImageFrame(dc, client, rect, state, 2, margins, kMagenta);
    }

    // The separator is three pixels wide, straddling the right edge from two pixels below the top
    // to five above the bottom. The caption text comes last so it lies over the pictures.
    DrawImageFrame(dc, LoadImage(L"RIBBONGROUPSEPARATOR"), CRect(rect.right - 1, rect.top + 2, rect.right + 2,
                                                                   rect.bottom - 5),
                   0, 1, CRect(0, 0, 0, 0), kMagenta);
    DrawGroupCaption(dc, group);
}

CRect CTKRibbonPaintManager::GetGroupCaptionRect(CTKRibbonGroup* group) const
{
    const CRect rect = group->GetRect();
    // The caption band is the bottom m_nGroupCaptionHeight rows of the group, for example rows 83
    // to 100 of a group 100 high when that height is 17.
    return CRect(rect.left, rect.bottom - m_nGroupCaptionHeight, rect.right, rect.bottom);
}

void CTKRibbonPaintManager::DrawGroupCaption(CDC* dc, CTKRibbonGroup* group)
{
    const CString text = StripAmpersands(group->GetCaption());
    // Captions empty after '&' removal draw nothing.
    if (text.IsEmpty()) return;
    CRect textRect = GetGroupCaptionRect(group);
    textRect.OffsetRect(0, -1);
    // The text rect moves up one pixel and gives up the option button's width at the right:
    // caption height plus 1, which is 18 for a 17-pixel caption. It then shrinks by 2 on every
    // side.
    if (group->IsOptionButtonVisible()) textRect.right -= m_nGroupCaptionHeight + 1;
    textRect.DeflateRect(2, 2);
    CFont* oldFont = dc->SelectObject(&m_fontGroupCaption);
    dc->SetTextColor(m_clrGroupCaptionText);
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(text, textRect, 0x8825);
    dc->SelectObject(oldFont);
}

CSize CTKRibbonPaintManager::DrawGroupOptionButton(CDC* dc, CTKControl* button, BOOL draw)
{
    // The size is the same whether drawing or only measuring, so layout can call this with draw
    // FALSE.
    if (draw) {
        const int state = button->GetPressed() ? 2 : button->GetSelected() ? 1 : 0;
        DrawImageFrame(dc, LoadImage(L"RIBBONOPTIONBUTTON"), button->GetRect(), state, 4, CRect(3, 2, 2, 2),
                       kMagenta);
    }
    return CSize(15, 14);
}

CSize CTKRibbonPaintManager::DrawGroupPopupButton(CDC* dc, CTKControl* control, BOOL draw)
{
    const int state = control->GetPopuped() ? 2 : control->GetSelected() ? 1 : 0;
    const CRect rect = control->GetRect();
    CTKRibbonGroup* group = control->m_pRibbonGroup;

    // A popup button with no group is the collapsed group placed in the quick-access bar. It draws
    // through the glass path when it lies in the ribbon's content area, and the toolbar drawing
    // gives its size.
    if (!group) {
        // The collapsed group placed in the quick-access bar.
        if (draw) {
            CTKRibbonBar* bar = RibbonBarOf(control);
            DrawImageFrame(dc, LoadImage(L"RIBBONGROUPQUICKACCESS"), rect, state, 3, CRect(2, 2, 2, 2), kMagenta,
                           IsInRibbonContent(bar, rect));
        }
        return m_pPaintManager->DrawControlToolBarParent(dc, control, draw);
    }

    if (draw) {
        CTKRibbonTab* tab = group->GetParentTab();
        const int color = tab ? tab->GetContextColor() : 0;
        // A context tab's own group-button picture wins. Plain tabs, or a missing context picture,
        // use RIBBONGROUPBUTTON.
        CTKResourceImage* face = color ? LoadImage(GetContextImageName(L"CONTEXTTAB%sGROUPBUTTON", color)) : nullptr;
        if (!face) face = LoadImage(L"RIBBONGROUPBUTTON");
        DrawImageFrame(dc, face, rect, state, 3, CRect(5, 5, 5, 5), kMagenta);
    }
    return DrawGroupPopupButtonContent(dc, control, draw);
}

CSize CTKRibbonPaintManager::DrawGroupPopupButtonContent(CDC* dc, CTKControl* control, BOOL draw)
{
    // The button is at least 42 wide and three rows tall. A text height of 20 gives 2*20-3 = 37,
    // so 42 is used.
    const int w = std::max(2 * m_pPaintManager->m_nTextHeight - 3, 42);
    const CRect rect = control->GetRect();
    CFont* oldFont = dc->SelectObject(m_pPaintManager->GetControlFont(control));
    CSize size(w, 3 * GetRowHeight());
    if (draw) {
        if (CTKImageManagerIcon* icon = control->GetImage(0)) {
            const CSize iconSize(icon->GetWidth(), icon->GetHeight());
            int top = rect.top + 4;
            // Icons narrower than 20 pixels sit on a centred RIBBONGROUPBUTTONICON frame and move
            // down from 4 to 9 pixels below the top.
            if (iconSize.cx < 20) {
                if (CTKResourceImage* frame = LoadImage(L"RIBBONGROUPBUTTONICON")) {
                    const CSize extent = frame->GetExtent();
                    const int left = (rect.left + rect.right - extent.cx) / 2;
                    DrawImageFrame(dc, frame, CRect(CPoint(left, rect.top + 2), extent), 0, 1, CRect(0, 0, 0, 0), kMagenta);
                }
                top = rect.top + 9;
            }
            m_pPaintManager->DrawImage(dc, CPoint((rect.left + rect.right - iconSize.cx) / 2, top), iconSize, icon,
                                       control->GetSelected(), control->GetPressed(), control->GetEnabled(), FALSE,
                                       control->GetPopuped(), TRUE);
        }
        // The caption ends two pixels above the group caption band's height from the bottom, and
        // it is as tall as the split drop-down height.
        const int b = rect.bottom - m_nGroupCaptionHeight - 2;
        dc->SetTextColor(m_pPaintManager->GetControlTextColor(control));
        dc->SetBkMode(TRANSPARENT);
        m_pPaintManager->DrawCaptionTwoLines(dc, control, control->GetCaption(),
                                             CRect(rect.left, b - m_pPaintManager->GetSplitDropDownHeight(),
                                                   rect.right, b),
                                             TRUE, TRUE, FALSE);
    } else {
        const CSize text = m_pPaintManager->DrawCaptionTwoLines(dc, control, control->GetCaption(), CRect(), FALSE,
                                                                TRUE, FALSE);
        // When measuring, a caption 5 pixels narrower than the minimum width or wider widens the
        // button to its text width plus 5.
        if (text.cx + 5 >= w) size.cx = text.cx + 5;
    }
    dc->SelectObject(oldFont);
    return size;
}

void CTKRibbonPaintManager::FillGroupPopupBar(CDC* dc, CTKCommandBar* popupBar, CTKRibbonGroup* group)
{
    dc->SetBkMode(TRANSPARENT);
    CRect client;
    popupBar->GetClientRect(&client);
    // The face fill comes first, so a missing picture still leaves a plain background.
    dc->FillSolidRect(client, m_clrRibbonFace);
    CTKRibbonTab* tab = group ? group->GetParentTab() : nullptr;
    const int color = tab ? tab->GetContextColor() : 0;
    CTKResourceImage* image = nullptr;
    // Context popups try the colour's popup picture, then its client picture. Plain popups try
    // RIBBONGROUPPOPUPBACKGROUND, then RIBBONGROUPS, which is inflated by 3 so its border lies
    // outside the client area.
    if (color) {
        image = LoadImage(GetContextImageName(L"CONTEXTTAB%sGROUPPOPUPBACKGROUND", color));
        if (!image) image = LoadImage(GetContextImageName(L"CONTEXTTAB%sCLIENT", color));
    } else {
        image = LoadImage(L"RIBBONGROUPPOPUPBACKGROUND");
        if (!image) {
            image = LoadImage(L"RIBBONGROUPS");
            client.InflateRect(3, 3);
        }
    }
    if (!image) return;
    // Pictures narrower than 8 pixels get 2-pixel side margins instead of 8.
    const int side = image->GetExtent().cx < 8 ? 2 : 8;
    DrawImageFrame(dc, image, client, 0, 1, CRect(side, 8, side, 8), kMagenta);
}

// ---------------------------------------------------------------------------
// The caption row

void CTKRibbonPaintManager::DrawQuickAccessArea(CDC* dc, CTKRibbonBar* bar, int top)
{
    // The area is drawn only for a visible quick-access bar above the ribbon, next to a round
    // system button (style 0), and only when it has visible controls.
    if (bar->IsQuickAccessBelowRibbon() || !bar->IsQuickAccessVisible()) return;
    CTKControl* system = bar->GetSystemButton();
    if (!system || system->GetStyle() != 0) return;
    CTKControls* quick = bar->m_pQuickAccessControls;
    if (!quick || quick->GetVisibleCount() == 0) return;
    const CRect qa = bar->GetQuickAccessRect();
    const BOOL glass = IsInRibbonContent(bar, qa);
    CTKResourceImage* image = LoadImage(glass ? L"RIBBONQUICKACCESSAREADWM" : L"RIBBONQUICKACCESSAREA");
    if (!image) return;
    // The picture starts 15 pixels left of the quick-access rect and keeps 16-pixel side margins.
    // It is drawn through the glass path when it lies in the ribbon's content area.
    image->m_bMirrorImage = 1;
    DrawImageFrame(dc, image, CRect(qa.left - 15, top, qa.right, top + bar->GetQuickAccessHeight()), 0, 1,
                   CRect(16, 3, 16, 3), kMagenta, glass);
}

void CTKRibbonPaintManager::DrawRibbonFrameCaption(CDC* dc, CTKRibbonBar* bar, BOOL active)
{
    const CRect caption = bar->GetCaptionRect();
    CRect client;
    bar->GetClientRect(&client);
    CTKFrameSkinHook* hook = bar->GetFrameHook();
    const CRect topMargins(0, 5, 0, 3);
    // Under DWM the caption is filled with 0. With a flat frame, the top rows of the DWM tab
    // background go just above the tab row: a 30-pixel image with tabs 23 high leaves 7 rows,
    // which are drawn above the tab top.
    if (bar->IsDwmEnabled()) {
        dc->FillSolidRect(caption, 0);
        CTKResourceImage* image = m_nFlatFrame ? LoadImage(L"RIBBONTABBACKGROUNDDWM") : nullptr;
        if (image) {
            const CSize extent = image->GetExtent();
            const int remaining = extent.cy - m_nTabsHeight;
            const CRect tabRow = bar->GetTabControlRect();
            if (remaining > 0)
                image->DrawImage(dc, CRect(client.left, tabRow.top - remaining, client.right, tabRow.top),
                                 CRect(0, 0, extent.cx, remaining), CRect(10, 0, 10, 0));
        }
    } else {
        // Without DWM, the caption is built from left, right and centre pictures with two states,
        // 0 active and 1 inactive. The centre stretches between the widths of the two ends.
        const int state = active ? 0 : 1;
        CTKResourceImage* left = LoadImage(L"FRAMETOPLEFT");
        CTKResourceImage* right = LoadImage(L"FRAMETOPRIGHT");
        const int leftWidth = left ? left->GetExtent().cx : 0, rightWidth = right ? right->GetExtent().cx : 0;
        DrawImageFrame(dc, left, CRect(caption.left, caption.top, caption.left + leftWidth, caption.bottom), state, 2,
                       topMargins, kMagenta);
        DrawImageFrame(dc, right, CRect(caption.right - rightWidth, caption.top, caption.right, caption.bottom), state,
                       2, topMargins, kMagenta);
        DrawImageFrame(dc, LoadImage(L"FRAMETOPCENTER"),
                       CRect(caption.left + leftWidth, caption.top, caption.right - rightWidth, caption.bottom), state,
                       2, topMargins, kMagenta);
    }

    // The quick-access area is drawn two pixels below its rect's top.
    DrawQuickAccessArea(dc, bar, bar->GetQuickAccessRect().top + 2);

    CTKControl* system = bar->GetSystemButton();
    CWnd* frame = bar->GetFrameSite();
    const BOOL roundButton = system && system->GetStyle() == 0;
    CTKFramePaintManager* framePaint = m_pPaintManager->GetFramePaintManager();
    const int border = hook ? hook->m_nBorderWidth : 0;
    // The small frame icon and its separator are drawn only when there is no round system button,
    // and only with a frame hook and a frame paint manager.
    if (!roundButton && hook && framePaint) {
        if (HICON icon = framePaint->GetFrameSmallIcon(frame)) {
            const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
            const int x = caption.left + border + 1;
            // The icon is centred in the caption and lowered by half the border only under DWM. A
            // caption bottom of 30, a 16-pixel icon and an 8-pixel border give 7 + 4 - 1 = 10.
            const int y = (caption.bottom - cy) / 2 + (bar->IsDwmEnabled() ? border : 0) / 2 - 1;
            DrawFrameIcon(dc, bar, CRect(x, y, x + cx, y + cy), icon);
            if (CTKResourceImage* separator = LoadImage(L"SYSTEMICONSEPARATOR")) {
                const CSize extent = separator->GetExtent();
                const CPoint at(x + cy + 6, y + cy / 2 - extent.cy / 2);
                DrawImageFrame(dc, separator, CRect(at, extent), 0, 1, CRect(0, 0, 0, 0), kMagenta);
            }
        }
    }

    // Context headers and then the title are drawn last, so they lie over the caption pictures.
    DrawContextHeaders(dc, bar, bar->GetContextHeaders());
    DrawFrameTitle(dc, bar, active);
}

void CTKRibbonPaintManager::DrawFrameTitle(CDC* dc, CTKRibbonBar* bar, BOOL active)
{
    CWnd* frame = bar->GetFrameSite();
    CTKFramePaintManager* framePaint = m_pPaintManager->GetFramePaintManager();
    CTKFrameSkinHook* hook = bar->GetFrameHook();
    const int border = hook ? hook->m_nBorderWidth : 0;
    const CRect caption = bar->GetCaptionRect();
    if (!frame || !framePaint) return;
    CString title;
    frame->GetWindowText(title);
    // The title goes into m_rcCaptionText, or into the whole caption when that rect is empty.
    CRect free = bar->m_rcCaptionText;
    if (free.IsRectEmpty()) free = caption;
    CFont* oldFont = dc->SelectObject(&framePaint->m_fontCaption);
    const CSize extent = dc->GetTextExtent(title);
    dc->SelectObject(oldFont);
    CRect text = free;
    // A title narrower than the free area is centred in it. A free area from 100 to 500 and a
    // 200-pixel title give a text rect from 200 to 400; a wider title keeps the full area.
    if (extent.cx < free.Width()) {
        text.left = free.left + (free.Width() - extent.cx) / 2;
        text.right = text.left + extent.cx;
    }
    // A maximized frame moves the title down by half the border width.
    if (::IsZoomed(frame->m_hWnd)) text.OffsetRect(0, border / 2);
    if (bar->IsDwmEnabled()) DrawCaptionTextOnGlass(dc, text, title, frame, active);
    else framePaint->DrawCaptionText(dc, text, frame, active);
}

void CTKRibbonPaintManager::DrawRibbonCaptionBar(CDC* dc, CTKRibbonBar* bar)
{
    const CRect caption = bar->GetCaptionRect();
    // The bar's caption uses state 0 of FRAMETOPCENTER, starting one pixel higher. The
    // quick-access area goes at the top, and headers are drawn only when there are any.
    DrawImageFrame(dc, LoadImage(L"FRAMETOPCENTER"), CRect(caption.left, caption.top - 1, caption.right,
                                                             caption.bottom),
                   0, 2, CRect(0, 5, 0, 3), kMagenta);
    DrawQuickAccessArea(dc, bar, 0);
    if (bar->GetContextHeaders()->GetCount()) DrawContextHeaders(dc, bar, bar->GetContextHeaders());
}

void CTKRibbonPaintManager::DrawFlatFrameEdges(CDC* dc, CTKRibbonBar* bar)
{
    // The edges are drawn only with a visible caption, a flat frame and a themed frame.
    if (!bar->IsCaptionVisible() || !m_nFlatFrame || !bar->IsFrameThemeEnabled()) return;
    CTKFramePaintManager* framePaint = m_pPaintManager->GetFramePaintManager();
    if (!framePaint) return;
    // Entry 2 of the active or inactive border colours is used, depending on whether the frame
    // hook is active.
    const COLORREF color =
        bar->GetFrameHook()->IsActive() ? framePaint->m_clrBorderActive[2] : framePaint->m_clrBorderInactive[2];
    CRect client;
    bar->GetClientRect(&client);
    const CRect tabRow = bar->GetTabControlRect();
    // The one-pixel lines sit just left of the client area and at its right edge, one pixel
    // shorter than the tab row.
    dc->FillSolidRect(client.left - 1, tabRow.top, 1, tabRow.Height() - 1, color);
    dc->FillSolidRect(client.right, tabRow.top, 1, tabRow.Height() - 1, color);
}

void CTKRibbonPaintManager::DrawContextHeaders(CDC* dc, CTKRibbonBar* bar, CTKRibbonTabContextHeaders* headers)
{
    if (!headers) return;
    // Header text uses the tab row's font and normal text colour.
    CFont* oldFont = dc->SelectObject(m_pTabPaintManager->GetFont(FALSE));
    dc->SetTextColor(static_cast<CRibbonColorSet*>(m_pTabPaintManager->GetColorSet())->m_clrRibbonNormalText);
    dc->SetBkMode(TRANSPARENT);
    CTKFrameSkinHook* hook = bar->GetFrameHook();
    for (int i = 0; i < headers->GetCount(); ++i) {
        CTKRibbonTabContextHeader* header = headers->GetHeader(i);
        // The loop stops at the first header whose colour picture is missing, so later headers go
        // undrawn.
        if (!DrawImageFrame(dc, LoadImage(GetContextImageName(L"CONTEXTTAB%sHEADER", header->m_nColor)),
                            header->m_rcRect, 0, 1, CRect(2, 4, 2, 2), kMagenta))
            break;
        // The text starts 6 pixels in and drops by the border width minus 2.
        CRect text = header->m_rcRect;
        text.left += 6;
        text.top += (hook ? hook->m_nBorderWidth : 0) - 2;
        if (bar->IsDwmEnabled()) DrawCaptionTextOnGlass(dc, text, header->m_strCaption, bar->GetFrameSite(),
                                                        hook->IsActive());
        else dc->DrawText(header->m_strCaption, text, 0x8824);
    }
    dc->SelectObject(oldFont);
}

// ---------------------------------------------------------------------------
// The system button

BOOL CTKRibbonPaintManager::IsRoundSystemButton(CTKControl* control)
{
    CTKRibbonBar* bar = RibbonBarOf(control);
    // The round look needs a ribbon bar showing both caption and tabs, and a style 0 button.
    return bar && bar->IsCaptionVisible() && bar->IsTabsVisible() && control->GetStyle() == 0;
}

int CTKRibbonPaintManager::ShiftSystemButton(CRect& rect)
{
    // A rect that starts above 0 moves down until its top is 0, and the shift is returned. A top
    // of -5 moves the rect down 5 and returns 5, which then lowers the frame icon.
    if (rect.top >= 0) return 0;
    const int offset = -rect.top;
    rect.OffsetRect(0, offset);
    return offset;
}

BOOL CTKRibbonPaintManager::DrawSystemButtonIcon(CDC* dc, CTKControl* control, CRect rect, BOOL wideOnly,
                                                 int offset)
{
    CTKImageManagerIcon* custom = control->GetImage(32);
    // In wideOnly mode only a custom image wider than 32 pixels is drawn, and it replaces the
    // whole round button.
    if (wideOnly && (!custom || custom->GetWidth() <= 32)) return FALSE;
    if (custom) {
        // Popped wins over selected, so a popped button does not also draw selected.
        const int popped = control->GetPopuped(), selected = !popped && control->GetSelected();
        const CSize size(custom->GetWidth(), custom->GetHeight());
        m_pPaintManager->DrawImage(dc, CPoint((rect.left + rect.right - size.cx) / 2,
                                              (rect.top + rect.bottom - size.cy) / 2),
                                   size, custom, selected, FALSE, control->GetEnabled(), FALSE, popped, FALSE);
        return TRUE;
    }
    CTKRibbonBar* bar = RibbonBarOf(control);
    CTKFramePaintManager* framePaint = m_pPaintManager->GetFramePaintManager();
    // Without a custom image, the frame's large icon is drawn 32x32, centred as if 33x31 and
    // lowered by offset. TRUE is returned even when there is no icon.
    if (HICON icon = bar && framePaint ? framePaint->GetFrameLargeIcon(bar->GetFrameSite()) : nullptr) {
        const int x = (rect.left + rect.right - 33) / 2, y = (rect.top + rect.bottom - 31) / 2 + offset;
        ::DrawIconEx(dc->GetSafeHdc(), x, y, icon, 32, 32, 0, nullptr, DI_NORMAL);
    }
    return TRUE;
}

void CTKRibbonPaintManager::DrawSystemButton(CDC* dc, CTKControl* control, CRect rect)
{
    CTKRibbonBar* bar = RibbonBarOf(control);
    const BOOL round = IsRoundSystemButton(control);
    const BOOL enabled = control->GetEnabled();
    if (round) {
        // A wide custom image ends the drawing here.
        if (DrawSystemButtonIcon(dc, control, rect, TRUE)) return;
        // s is 4 popped, 2 selected, 1 disabled, 0 normal. The three-frame picture maps 0 to frame
        // 0, 2 to frame 1, and both 1 and 4 to frame 2.
        const int s = control->GetPopuped() ? 4 : control->GetSelected() ? 2 : !enabled ? 1 : 0;
        CTKResourceImage* image = nullptr;
        // The 52-pixel picture is tried for rects at least 55 by 55; otherwise, or when it is
        // missing, FRAMESYSTEMBUTTON is used.
        if (rect.Width() >= 55 && rect.Height() >= 55) image = LoadImage(L"FRAMESYSTEMBUTTON52");
        if (!image) image = LoadImage(L"FRAMESYSTEMBUTTON");
        const int frame = s == 0 ? 0 : s == 2 ? 1 : 2;
        const int offset = ShiftSystemButton(rect);
        DrawImageCentered(dc, image, rect, frame, 3, kMagenta);
        DrawSystemButtonIcon(dc, control, rect, FALSE, offset);
        return;
    }

    CTKResourceImage* image = LoadImage(L"FILEBUTTON");
    // With no FILEBUTTON picture, the button is drawn as an ordinary toolbar control.
    if (!image) {
        m_pPaintManager->DrawControlToolBarParent(dc, control, TRUE);
        return;
    }
    CRect target = rect;
    // A seven-image FILEBUTTON uses 5 for disabled, 3 or 2 for popped with or without selection, 4
    // for keyboard state, 1 for selected and 0 for normal.
    if (m_nFileButtonImageCount == 7) {
        const int selected = control->GetSelected();
        const int state = !enabled ? 5
                          : control->GetPopuped() ? (selected ? 3 : 2)
                          : IsKeyboardState(selected) ? 4
                          : selected ? 1 : 0;
        CRect source = image->GetSource(state, 7);
        // A popped button extends its target one pixel down; otherwise the source loses its bottom
        // row.
        if (control->GetPopuped()) target.bottom += 1;
        else source.bottom -= 1;
        image->DrawImageTransparent(dc, target, source, CRect(3, 3, 3, 3), kMagenta);
    } else {
        const int state = control->GetPopuped() ? 2 : control->GetSelected() ? 1 : 0;
        DrawImageFrame(dc, image, target, state, 3, CRect(3, 3, 3, 3), kMagenta);
    }
    // Style 2 shows only its icon, centred. Icons 17 or more pixels tall are drawn at 16x16.
    if (control->GetStyle() == 2) {
        if (CTKImageManagerIcon* icon = control->GetImage(0)) {
            CSize size(icon->GetWidth(), icon->GetHeight());
            if (size.cy >= 17) size = CSize(16, 16);
            m_pPaintManager->DrawImage(dc, CPoint((rect.left + rect.right - size.cx) / 2,
                                                  (rect.top + rect.bottom - size.cy) / 2),
                                       size, icon, control->GetSelected(), control->GetPressed(), enabled, FALSE,
                                       control->GetPopuped(), TRUE);
        }
        return;
    }
    CFont* oldFont = dc->SelectObject(m_pPaintManager->GetControlFont(control));
    dc->SetTextColor(m_clrFileButtonText);
    dc->SetBkMode(TRANSPARENT);
    CRect text = rect;
    // The caption, without '&', takes the theme's file-button colour and draws through the glass
    // path when the button lies in the ribbon's content area.
    m_pPaintManager->DrawTextApi(dc, StripAmpersands(control->GetCaption()), text, 0x825,
                                 IsInRibbonContent(bar, rect));
    dc->SelectObject(oldFont);
}

// ---------------------------------------------------------------------------
// Buttons of the quick-access bar, the groups row and the popups

void CTKRibbonPaintManager::DrawQuickAccessButton(CDC* dc, CTKControl* control)
{
    // RIBBONQUICKACCESSBUTTON has five states: 4 disabled, otherwise 2 popped or pressed, 1
    // selected, 0 normal.
    const int state = !control->GetEnabled() ? 4 : GetButtonState(control);
    DrawImageFrame(dc, LoadImage(L"RIBBONQUICKACCESSBUTTON"), control->GetRect(), state, 5, CRect(2, 2, 2, 2),
                   kMagenta, control->IsVisibleInRibbon());
}

void CTKRibbonPaintManager::DrawQuickAccessMoreButton(CDC* dc, CTKControl* control)
{
    // The four-state more-button picture uses only states 0 to 2, from GetButtonState.
    DrawImageFrame(dc, LoadImage(L"RIBBONQUICKACCESSMORE"), control->GetRect(), GetButtonState(control), 4,
                   CRect(2, 2, 2, 2), kMagenta, control->IsVisibleInRibbon());
}

void CTKRibbonPaintManager::DrawGroupsScrollButton(CDC* dc, CTKControl* control, BOOL scrollLeft)
{
    // Face and glyph share one state: 2 pressed, 1 selected, 0 normal. Both get the mirror flag.
    const int state = control->GetPressed() ? 2 : control->GetSelected() ? 1 : 0;
    const CRect rect = control->GetRect();
    CTKResourceImage* face = LoadImage(scrollLeft ? L"RIBBONGROUPSSCROLLLEFT" : L"RIBBONGROUPSSCROLLRIGHT");
    if (face) {
        face->m_bMirrorImage = 1;
        DrawImageFrame(dc, face, rect, state, 3, CRect(4, 6, 3, 6), kMagenta);
    }
    CTKResourceImage* glyph = LoadImage(scrollLeft ? L"RIBBONGROUPSSCROLLLEFTGLYPH" : L"RIBBONGROUPSSCROLLRIGHTGLYPH");
    if (glyph) {
        glyph->m_bMirrorImage = 1;
        // The glyph is centred using its state-0 size, so every state must be the same size.
        const CSize size = glyph->GetSource(0, 3).Size();
        const CPoint at((rect.left + rect.right - size.cx) / 2, (rect.top + rect.bottom - size.cy) / 2);
        DrawImageFrame(dc, glyph, CRect(at, size), state, 3, CRect(0, 0, 0, 0), kMagenta);
    }
}

void CTKRibbonPaintManager::FillMorePopupBar(CDC* dc, CTKCommandBar* popup)
{
    CRect client;
    popup->GetClientRect(&client);
    CTKResourceImage* image = LoadImage(L"MOREPOPUPBARFRAME");
    // POPUPBARFRAME stands in when there is no MOREPOPUPBARFRAME picture.
    if (!image) image = LoadImage(L"POPUPBARFRAME");
    DrawImageFrame(dc, image, client, 0, 1, CRect(4, 4, 4, 4), kMagenta);
}

void CTKRibbonPaintManager::FillSystemPopupBar(CDC* dc, CTKCommandBar* popup)
{
    CRect client;
    popup->GetClientRect(&client);
    // The popup's own borders serve as the picture's margins. The list background comes from the
    // theme, or kNone when there are no images.
    DrawImageFrame(dc, LoadImage(L"RIBBONSYSTEMMENU"), client, 0, 1, popup->GetBorders(), kMagenta);
    FillSystemPopupBarParts(dc, popup, GetResourceImages() ? GetResourceImages()->GetImageColor(
                                                                 L"Ribbon", L"RecentFileListBackground", kNone)
                                                           : kNone);
}

void CTKRibbonPaintManager::FillSystemPopupBarParts(CDC* dc, CTKCommandBar* popup, COLORREF listBackground)
{
    // The system button that opened the menu shows through where the menu
    // covers it.
    CTKPopupBar* popupBar = DYNAMIC_DOWNCAST(CTKPopupBar, popup);
    CTKControl* button = popupBar ? popupBar->m_pControlPopup : nullptr;
    CTKRibbonBar* bar = RibbonBarOf(button);
    // The button's rect goes from bar client to popup client through screen coordinates, and the
    // button is redrawn only where it overlaps the popup's client area.
    if (button && bar && bar->m_hWnd && popup->m_hWnd && bar->IsCaptionVisible() &&
        button->IsKindOf(RUNTIME_CLASS(CTKRibbonControlSystemButton))) {
        CRect rect = button->GetRect();
        bar->ClientToScreen(&rect);
        popup->ScreenToClient(&rect);
        CRect client, overlap;
        popup->GetClientRect(&client);
        if (overlap.IntersectRect(rect, client)) DrawSystemButton(dc, button, rect);
    }
    // With no list colour nothing more is filled. Otherwise only the first visible recent-file
    // list gets the colour.
    if (listBackground == kNone) return;
    for (int i = 0; i < popup->GetControlCount(); ++i) {
        CTKControl* control = popup->GetControl(i);
        if (control->IsVisible() && control->IsKindOf(RUNTIME_CLASS(CTKRibbonControlSystemRecentFileList))) {
            dc->FillSolidRect(control->GetRect(), listBackground);
            break;
        }
    }
}

void CTKRibbonPaintManager::DrawSystemMenuButton(CDC* dc, CTKControl* control)
{
    DrawImageFrame(dc, LoadImage(L"RIBBONSYSTEMMENUBUTTON"), control->GetRect(), control->GetSelected() ? 1 : 0, 2,
                   CRect(2, 2, 2, 2), kMagenta);
    // The two-state picture goes under the toolbar drawing of the same control.
    m_pPaintManager->DrawControlToolBarParent(dc, control, TRUE);
}

BOOL CTKRibbonPaintManager::GetButtonGroupRun(CTKControl* control, BOOL& starts, BOOL& ends)
{
    CTKRibbonGroup* group = control->m_pRibbonGroup;
    // Runs exist only in a group with control grouping; otherwise FALSE leaves starts and ends
    // unset.
    if (!group || !group->IsControlsGrouping()) return FALSE;
    starts = control->m_bBeginGroup || control->m_bRowStart;
    ends = TRUE;
    if (CTKControls* controls = control->m_pControls) {
        const int next = controls->FindNextNavigable(control->m_nIndex, +1, FALSE);
        CTKControl* following = controls->GetAt(next);
        // A run ends when no later navigable control exists, when the search wraps back to or
        // before this index, or when the next control starts a group or row. For A (begin), B, C
        // (begin), A starts without ending, B ends, and C, if nothing follows it, both starts and
        // ends.
        ends = next <= control->m_nIndex || !following || following->m_bBeginGroup || following->m_bRowStart;
    }
    return TRUE;
}

BOOL CTKRibbonPaintManager::DrawButtonGroupControl(CDC* dc, CTKControl* control)
{
    // Controls of type 4 are left to other drawing, and so are missing pictures; FALSE tells the
    // caller.
    if (control->m_nType == 4) return FALSE;
    BOOL starts, ends;
    if (!GetButtonGroupRun(control, starts, ends)) return FALSE;
    // The four TOOLBARBUTTONSSPECIAL pictures give a lone button or the left, right or centre of a
    // run.
    const LPCWSTR name = starts && ends ? L"TOOLBARBUTTONSSPECIALSINGLE"
                         : starts       ? L"TOOLBARBUTTONSSPECIALLEFT"
                         : ends         ? L"TOOLBARBUTTONSSPECIALRIGHT"
                                        : L"TOOLBARBUTTONSSPECIALCENTER";
    CTKResourceImage* image = LoadImage(name);
    if (!image) return FALSE;
    const int selected = control->GetSelected(), pressed = control->GetPressed();
    const BOOL checked = control->GetChecked() != 0;
    int state;
    // Five states: disabled uses 1 or 0 depending on keyboard state, popped or checked-and-idle
    // uses 3, checked-and-selected uses 4, pressed uses 2, selected or pressed alone uses 1, else
    // 0.
    if (!control->GetEnabled()) state = IsKeyboardState(selected) ? 1 : 0;
    else if (control->GetPopuped()) state = 3;
    else if (checked && !selected && !pressed) state = 3;
    else if (checked && selected && !pressed) state = 4;
    else if (IsKeyboardState(pressed) || (selected && pressed)) state = 2;
    else if (selected || pressed) state = 1;
    else state = 0;
    DrawImageFrame(dc, image, control->GetRect(), state, 5, CRect(2, 2, 2, 2), kMagenta);
    return TRUE;
}

// ---------------------------------------------------------------------------
// The tab row's appearance and colour sets

CTKRibbonPaintManager::CRibbonAppearanceSet::CRibbonAppearanceSet(CTKRibbonPaintManager* ribbonPaintManager)
    : m_pRibbonPaintManager(ribbonPaintManager)
{
    m_rcHeaderMargin.SetRect(0, 1, 0, 0);
    m_bRoundedCorners = TRUE;
    m_bVisualStudio2005Style = FALSE;
    m_bFillAllButtons = TRUE;
}

int CTKRibbonPaintManager::CRibbonAppearanceSet::GetButtonHeight(const CTKTabManager* manager)
{
    // Tab buttons are one pixel taller than m_nTabsHeight.
    return m_pRibbonPaintManager->m_nTabsHeight + 1;
}

void CTKRibbonPaintManager::CRibbonAppearanceSet::DrawTabControl(CTKTabManager* manager, CDC* dc, CRect rcControl)
{
    // Context backgrounds go down before the base tab control drawing, so the tabs lie over them.
    // The first tab supplies the ribbon bar.
    CTKRibbonTab* first = manager->GetItemCount() ? DYNAMIC_DOWNCAST(CTKRibbonTab, manager->GetItem(0)) : nullptr;
    if (first && first->m_pRibbonBar)
        m_pRibbonPaintManager->FillContextTabBackground(dc, first->m_pRibbonBar, rcControl.top);
    CAppearanceSetPropertyPageFlat::DrawTabControl(manager, dc, rcControl);
}

void CTKRibbonPaintManager::CRibbonAppearanceSet::DrawSingleButton(CDC* dc, CTKTabManagerItem* item)
{
    // Ribbon tabs get their picture first; the base paint manager then draws icon and text on top.
    if (CTKRibbonTab* tab = DYNAMIC_DOWNCAST(CTKRibbonTab, item)) m_pRibbonPaintManager->DrawRibbonTab(dc, tab);
    m_pPaintManager->DrawSingleButtonIconAndText(dc, item, GetButtonDrawRect(item), TRUE);
}

void CTKRibbonPaintManager::CRibbonAppearanceSet::DrawText(CDC* dc, CTKTabManager* manager, const CString& text,
                                                           LPRECT rc, UINT format)
{
    // Measuring goes straight to DrawText, so sizes do not depend on the glass path.
    if (format & DT_CALCRECT) {
        dc->DrawText(text, rc, format);
        return;
    }
    CTKRibbonTab* first = manager && manager->GetItemCount() ? DYNAMIC_DOWNCAST(CTKRibbonTab, manager->GetItem(0))
                                                             : nullptr;
    // Text takes the glass path when it lies in the ribbon content of the bar that owns the first
    // tab.
    const BOOL glass = first && m_pRibbonPaintManager->IsInRibbonContent(first->m_pRibbonBar, CRect(rc));
    m_pRibbonPaintManager->GetPaintManager()->DrawTextApi(dc, text, rc, format, glass);
}

CTKRibbonPaintManager::CRibbonColorSet::CRibbonColorSet(CTKRibbonPaintManager* ribbonPaintManager)
    : m_pRibbonPaintManager(ribbonPaintManager)
{
}

void CTKRibbonPaintManager::CRibbonColorSet::SetTextColor(CDC* dc, CTKTabManagerItem* item)
{
    // Ribbon tabs replace the item's own selected and hot flags with GetTabState's. A tab in a
    // closed minimized ribbon thus takes the normal or highlight colour instead of the selected
    // one.
    BOOL selected = item->IsSelected(), focused = FALSE, hot = item->IsHighlighted();
    if (CTKRibbonTab* tab = DYNAMIC_DOWNCAST(CTKRibbonTab, item))
        m_pRibbonPaintManager->GetTabState(tab, selected, focused, hot);
    // Disabled wins over selected, selected over hot, and hot over normal.
    const COLORREF color = !item->IsEnabled() ? m_clrDisabledText.GetColor()
                           : selected         ? m_clrRibbonSelectedText.GetColor()
                           : hot              ? m_clrRibbonHighlightText.GetColor()
                                              : m_clrRibbonNormalText.GetColor();
    dc->SetTextColor(color);
}
