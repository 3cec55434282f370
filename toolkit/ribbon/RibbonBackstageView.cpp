/*
 * Implements the ribbon's backstage view, a child window that covers the frame's client area below
 * the ribbon tabs and holds a column of tab and command items, with the active tab's page window
 * to the right of it. Popup from the system button starts tracking and calls
 * CreateBackstageWindow, which hooks the frame and keyboard, lays out, hides the frame's other
 * children and selects the default item. Closing always goes through SetTrackingMode(FALSE), which
 * destroys the window; OnDestroy then removes the hooks, shows the hidden children again, returns
 * the page to the frame and clears the button's popped state. Three pointers drive drawing:
 * m_pHotItem under the mouse, m_pSelectedItem chosen by mouse or keys, and m_pActiveTab whose page
 * is shown. RecalcLayout sets the item rectangles that hit testing and drawing read.
 */
#include "toolkit/ribbon/RibbonBackstageView.h"

#include <algorithm>

#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/HookManager.h"
#include "toolkit/commandbars/KeyboardManager.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonSystemMenu.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
// Colour key of the theme pictures: pixels of this colour are drawn transparent.
const COLORREF kMagenta = RGB(255, 0, 255);

// Frame `state` of `states` of the theme's picture over the target with the
// sizing margins; nothing when the theme has no such picture.
void DrawPicture(CDC* dc, LPCWSTR name, const CRect& target, int state, int states, const CRect& margins)
{
    CTKResourceImages* images = GetResourceImages();
    CTKResourceImage* image = images ? images->LoadFile(name) : nullptr;
    if (!image || target.IsRectEmpty()) return;
    // GetSource picks frame `state` out of `states` frames, and the margins mark edges kept
    // unstretched.
    image->DrawImageTransparent(dc, target, image->GetSource(state, states), margins, kMagenta);
}

// A multi-line edit box (its class compared without case, as far as the
// first 31 characters go).
BOOL IsMultiLineEdit(HWND hWnd)
{
    // A 32-character buffer, so longer class names are cut to 31 characters before the comparison.
    wchar_t name[32] = {};
    if (!hWnd || !::GetClassNameW(hWnd, name, 32)) return FALSE;
    return ::lstrcmpiW(name, L"Edit") == 0 && (::GetWindowLongW(hWnd, GWL_STYLE) & ES_MULTILINE) != 0;
}

HWND PageOf(const CTKControl* item)
{
    const auto* tab = DYNAMIC_DOWNCAST(CTKRibbonBackstageTab, const_cast<CTKControl*>(item));
    // Null for a null item, a command, or a tab whose page window no longer exists.
    return tab ? tab->GetControlPaneHwnd() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Items

IMPLEMENT_SERIAL(CTKRibbonBackstageCommand, CTKControl, VERSIONABLE_SCHEMA | 38)
IMPLEMENT_SERIAL(CTKRibbonBackstageTab, CTKControl, VERSIONABLE_SCHEMA | 38)

CTKRibbonBackstageTab::CTKRibbonBackstageTab() : m_hwndControl(nullptr), m_nMinPageWidth(0), m_nMinPageHeight(0) {}

void CTKRibbonBackstageTab::Copy(CTKControl* source, BOOL recursive)
{
    CTKControl::Copy(source, recursive);
    if (const auto* tab = DYNAMIC_DOWNCAST(CTKRibbonBackstageTab, source)) {
        // Copies the handle, so the copy and the source share one page window.
        m_hwndControl = tab->m_hwndControl;
        m_nMinPageWidth = tab->m_nMinPageWidth;
        m_nMinPageHeight = tab->m_nMinPageHeight;
    }
}

HWND CTKRibbonBackstageTab::GetControlPaneHwnd() const
{
    // A destroyed page window is reported as no page.
    return m_hwndControl && ::IsWindow(m_hwndControl) ? m_hwndControl : nullptr;
}

// ---------------------------------------------------------------------------
// The view

IMPLEMENT_SERIAL(CTKRibbonBackstageView, CTKCommandBar, VERSIONABLE_SCHEMA | 38)

BEGIN_MESSAGE_MAP(CTKRibbonBackstageView, CTKCommandBar)
    ON_WM_PAINT()
    ON_WM_KEYDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_GETDLGCODE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTKRibbonBackstageView::CTKRibbonBackstageView()
    : m_nMenuWidth(0), m_pHotItem(nullptr), m_pSelectedItem(nullptr), m_pActiveTab(nullptr),
      m_pSystemButton(nullptr)
{
    LOGFONTW font = {};
    ::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0);
    font.lfHeight = -11;
    m_fontCommand.CreateFontIndirect(&font);
    font.lfHeight = -12;
    m_fontTab.CreateFontIndirect(&font);
}

CTKRibbonBackstageView::~CTKRibbonBackstageView()
{
    // Closed while this is still a view: the frame gets its children back.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    // Drops every hook still registered for this view.
    CTKHookManager::GetInstance()->RemoveHookAll(this);
}

CTKCommandBar* CTKRibbonBackstageView::Clone(BOOL recursive)
{
    auto* clone = new CTKRibbonBackstageView;
    // The manager is set before Copy so that the copied controls find it.
    clone->SetCommandBarManager(GetCommandBarManager());
    clone->Copy(this, recursive);
    return clone;
}

CWnd* CTKRibbonBackstageView::GetFrame() const
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    return manager ? manager->GetSite() : nullptr;
}

CTKCommandBar* CTKRibbonBackstageView::GetRibbon() const
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    CTKCommandBar* menuBar = manager ? manager->GetMenuBar() : nullptr;
    // Null unless the manager's menu bar is a ribbon.
    return menuBar && menuBar->IsRibbonBar() ? menuBar : nullptr;
}

void CTKRibbonBackstageView::RefreshRibbonControls()
{
    CTKCommandBar* ribbon = GetRibbon();
    if (!ribbon) return;
    TKHoldReference hold(ribbon);
    // Each ribbon control re-evaluates its enabled state so the ribbon follows the view opening or
    // closing.
    for (int i = 0; i < ribbon->GetControlCount(); ++i) ribbon->GetControl(i)->OnEnabledChanged();
    ribbon->Redraw(nullptr, FALSE);
}

BOOL CTKRibbonBackstageView::IsCommand(const CTKControl* item)
{
    return item && item->IsKindOf(RUNTIME_CLASS(CTKRibbonBackstageCommand));
}

// ---------------------------------------------------------------------------
// Opening and closing

BOOL CTKRibbonBackstageView::Popup(CTKControl* control, BOOL)
{
    // Only the ribbon's system button can open the view.
    auto* button = DYNAMIC_DOWNCAST(CTKRibbonControlSystemButton, control);
    if (!button) return FALSE;
    if (!m_pCommandBarManager) SetCommandBarManager(button->GetCommandBarManager());
    CTKCommandBarManager* manager = GetCommandBarManager();
    CWnd* frame = GetFrame();
    if (!manager || !frame || !frame->m_hWnd) return FALSE;

    TKHoldReference hold(this);
    m_pSystemButton = button;
    // Other tracked popups close before this one starts tracking.
    manager->CloseTrackedPopups();
    SetTrackingMode(TRUE, FALSE, FALSE);
    // The press that opened the view ends over the ribbon, which tracks no
    // more: its release must not close the view.
    if (::GetKeyState(VK_LBUTTON) < 0) GetThreadMouseManager()->m_bSkipNextButtonUp = TRUE;
    button->m_bPopuped = TRUE;
    m_pHotItem = m_pSelectedItem = nullptr;
    // If the window cannot be made, tracking, the button's popped flag and the opener are undone
    // in reverse order.
    if (!CreateBackstageWindow()) {
        SetTrackingMode(FALSE, TRUE, FALSE);
        button->m_bPopuped = FALSE;
        m_pSystemButton = nullptr;
        return FALSE;
    }
    RefreshRibbonControls();
    return TRUE;
}

BOOL CTKRibbonBackstageView::CreateBackstageWindow()
{
    CWnd* frame = GetFrame();
    // An existing window is reused; it starts empty and RecalcLayout gives it its size and shows
    // it.
    if (!m_hWnd && !CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW)), L"",
                             WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), frame, 0))
        return FALSE;
    // The frame hook lets OnHookMessage follow the frame's resizing, closing and Escape.
    CTKHookManager::GetInstance()->SetHook(frame->m_hWnd, this);
    GetCommandBarManager()->GetKeyboardManager()->HookKeyboard(this);
    RecalcLayout();
    HideFrameChildren(frame->m_hWnd);
    SetFocus();
    // The first item that reports itself as default is selected, which activates its page when it
    // is a tab.
    for (int i = 0; i < GetControlCount(); ++i) {
        if (GetControl(i)->GetDefaultItem()) {
            SetSelectedItem(GetControl(i));
            break;
        }
    }
    return TRUE;
}

void CTKRibbonBackstageView::HideFrameChildren(HWND frame)
{
    m_arrHiddenWindows.RemoveAll();
    for (HWND child = ::GetWindow(frame, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // The view itself and the top dock bar (which holds the ribbon) stay visible.
        if (child == m_hWnd || ::GetDlgCtrlID(child) == AFX_IDW_DOCKBAR_TOP) continue;
        // Windows already hidden or disabled are not recorded, so closing never shows a window
        // that was hidden before opening.
        if (!::IsWindowVisible(child) || !::IsWindowEnabled(child)) continue;
        m_arrHiddenWindows.Add(child);
    }
    for (INT_PTR i = 0; i < m_arrHiddenWindows.GetSize(); ++i) ::ShowWindow(m_arrHiddenWindows[i], SW_HIDE);
}

void CTKRibbonBackstageView::ShowHiddenFrameChildren(HWND frame)
{
    // A remembered window may have gone meanwhile (and its handle been given
    // to another window) or moved elsewhere: only children of the frame show.
    for (INT_PTR i = 0; i < m_arrHiddenWindows.GetSize(); ++i) {
        HWND window = m_arrHiddenWindows[i];
        if (frame && ::IsWindow(window) && ::GetParent(window) == frame) ::ShowWindow(window, SW_SHOWNOACTIVATE);
    }
    m_arrHiddenWindows.RemoveAll();
}

BOOL CTKRibbonBackstageView::SetTrackingMode(int mode, BOOL selectFirst, BOOL keyboard)
{
    TKHoldReference hold(this);
    // Nothing more happens when the base class refuses the change.
    if (!CTKCommandBar::SetTrackingMode(mode, selectFirst, keyboard)) return FALSE;
    RefreshRibbonControls();
    // Leaving tracking destroys the window, and OnDestroy does the rest of the closing.
    if (!mode && m_hWnd) DestroyWindow();
    return TRUE;
}

void CTKRibbonBackstageView::Close()
{
    SetTrackingMode(FALSE, TRUE, FALSE);
}

void CTKRibbonBackstageView::OnTrackLost()
{
    Close();
}

void CTKRibbonBackstageView::OnDestroy()
{
    TKHoldReference hold(this);
    // Reached when the window is destroyed while still tracking (from the destructor, for
    // example). The base version is called because this class's SetTrackingMode would destroy the
    // window again.
    if (m_nTrackingMode) {
        CTKCommandBar::SetTrackingMode(FALSE, TRUE, FALSE);
        RefreshRibbonControls();
    }
    CWnd* frame = GetFrame();
    HWND frameWnd = frame ? frame->m_hWnd : nullptr;
    if (frameWnd) CTKHookManager::GetInstance()->RemoveHook(frameWnd, this);
    ShowHiddenFrameChildren(frameWnd);
    // The window still exists here, so the page is hidden, handed back to the frame and the layout
    // redone.
    SetActiveTab(nullptr);
    if (CTKRibbonControlSystemButton* opener = m_pSystemButton) {
        opener->m_bPopuped = FALSE;
        if (CTKCommandBar* bar = opener->m_pParent) bar->Redraw(nullptr, FALSE);
    }
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (manager) {
        // The frame lays out its bars again now that its children are visible.
        manager->RecalcFrameLayout();
        manager->GetKeyboardManager()->UnhookKeyboard(this);
    }
    m_pSystemButton = nullptr;
    m_pHotItem = nullptr;
    CTKCommandBar::OnDestroy();
}

// ---------------------------------------------------------------------------
// Items, tabs and commands

void CTKRibbonBackstageView::SetSelectedItem(CTKControl* item)
{
    if (item == m_pSelectedItem) return;
    m_pSelectedItem = item;
    // Selecting a command leaves the active tab as it was; selecting a tab also makes it active.
    if (item && !IsCommand(item)) SetActiveTab(item);
    if (m_hWnd) Invalidate(FALSE);
}

void CTKRibbonBackstageView::SetActiveTab(CTKControl* tab)
{
    HWND oldPage = PageOf(m_pActiveTab);
    m_pActiveTab = tab;
    HWND page = PageOf(tab);
    // The page becomes a child of the view; WS_EX_CONTROLPARENT lets the dialog navigation in
    // PreTranslateMessage move into its controls.
    if (page && m_hWnd) {
        ::SetWindowLongW(page, GWL_STYLE, (::GetWindowLongW(page, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
        ::SetWindowLongW(page, GWL_EXSTYLE, ::GetWindowLongW(page, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
        ::SetParent(page, m_hWnd);
    }
    // The previous page is hidden and handed back to the frame, unless it is the page being shown.
    if (oldPage && oldPage != page) {
        ::ShowWindow(oldPage, SW_HIDE);
        CWnd* frame = GetFrame();
        if (frame && frame->m_hWnd) ::SetParent(oldPage, frame->m_hWnd);
    }
    if (m_hWnd) RecalcLayout();
}

void CTKRibbonBackstageView::OnExecuteCommand(CTKControl* command)
{
    TKHoldReference hold(this);
    TKHoldReference holdCommand(command);
    // The view is closed before the command runs, so the command acts with the frame's children
    // visible again.
    Close();
    command->OnExecute();
}

CTKControl* CTKRibbonBackstageView::HitTestItem(CPoint point) const
{
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* item = GetControl(i);
        // The first visible item whose rectangle holds the point; hidden items have empty
        // rectangles anyway.
        if (item->IsVisible() && item->GetRect().PtInRect(point)) return item;
    }
    return nullptr;
}

int CTKRibbonBackstageView::FindNextItem(int index, int direction) const
{
    const int count = GetControlCount();
    for (int step = 1; step <= count; ++step) {
        // With no start index the search begins at the first item going down or the last going up.
        // Otherwise it wraps: with 5 items, index 4 and direction +1 gives (5 % 5 + 5) % 5 = 0,
        // and index 0 with -1 gives (-1 % 5 + 5) % 5 = 4. It returns -1 when no item is visible.
        const int i = index < 0 ? (direction > 0 ? step - 1 : count - step)
                                : ((index + direction * step) % count + count) % count;
        if (GetControl(i)->IsVisible()) return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Layout

void CTKRibbonBackstageView::RecalcLayout()
{
    CWnd* frame = GetFrame();
    if (!m_hWnd || !frame || !frame->m_hWnd) return;
    CRect client;
    frame->GetClientRect(&client);
    int top = client.top;
    // The view starts below the ribbon's caption and tabs; without a visible ribbon it covers the
    // whole client area.
    if (auto* ribbon = DYNAMIC_DOWNCAST(CTKRibbonBar, GetRibbon()); ribbon && ribbon->IsVisible())
        top += ribbon->GetTabsHeight() + ribbon->GetCaptionHeight() + ribbon->GetCaptionTopOffset() + 1;
    ::SetWindowPos(m_hWnd, HWND_TOP, client.left, top, client.Width(), std::max<int>(client.bottom - top, 0),
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);

    CClientDC dc(this);
    CFont* oldFont = dc.SelectObject(&m_fontCommand);
    // The height of "X" in the command font sets the row heights: below 20 commands take 26 and
    // tabs 37 (tabs up to 26 also stay 37); at 22, for example, commands take 28 and tabs 37, and
    // at 30 tabs take 40.
    const int x = dc.GetTextExtent(L"X", 1).cy;
    const int commandHeight = x < 20 ? 26 : x + 6;
    const int tabHeight = x < 27 ? 37 : x + 10;

    // The column is as wide as the widest caption plus room for its icon (40 plus the icon width)
    // or 33 without one, but never narrower than MinMenuWidth.
    m_nMenuWidth = MinMenuWidth;
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* item = GetControl(i);
        if (!item->IsVisible()) continue;
        dc.SelectObject(IsCommand(item) ? &m_fontCommand : &m_fontTab);
        CRect text(0, 0, 0, 0);
        dc.DrawText(item->GetCaption(), text, DT_CALCRECT | DT_SINGLELINE | DT_HIDEPREFIX);
        CTKImageManagerIcon* icon = item->GetImage(16);
        m_nMenuWidth = std::max<int>(m_nMenuWidth, text.Width() + (icon ? 40 + icon->GetWidth() : 33));
    }
    dc.SelectObject(oldFont);

    int y = ItemsTop;
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* item = GetControl(i);
        if (!item->IsVisible()) {
            // Hidden items get an empty rectangle, so hit testing and drawing skip them.
            item->SetRect(CRect(0, 0, 0, 0));
        } else if (IsCommand(item)) {
            item->SetRect(CRect(CommandInset, y, m_nMenuWidth - CommandInset, y + commandHeight));
            y += commandHeight + CommandGap;
        } else {
            item->SetRect(CRect(0, y, m_nMenuWidth, y + tabHeight));
            y += tabHeight + TabGap;
        }
    }

    if (HWND page = PageOf(m_pActiveTab)) {
        const auto* tab = static_cast<const CTKRibbonBackstageTab*>(m_pActiveTab);
        CRect view;
        GetClientRect(&view);
        // The page fills the view right of the column, at least its minimum
        // size; it ends at the view's bottom unless its minimum is more.
        const int width = std::max<int>(view.Width(), m_nMenuWidth + tab->m_nMinPageWidth) - m_nMenuWidth;
        // Worked example: view width 800, column 200, minimum page width 700: max(800, 900) - 200
        // = 700, so the page extends past the view's right edge.
        const int height = std::max<int>(view.Height(), tab->m_nMinPageHeight + PageTop) - PageTop;
        ::SetWindowPos(page, nullptr, m_nMenuWidth, PageTop, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    Invalidate(FALSE);
}

// ---------------------------------------------------------------------------
// Drawing

void CTKRibbonBackstageView::OnPaint()
{
    CPaintDC paint(this);
    CTKBufferDC dc(paint);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, kWhite);
    dc.SetBkMode(TRANSPARENT);
    CTKResourceImages* images = GetResourceImages();
    const COLORREF fallback = ::GetSysColor(COLOR_BTNTEXT);
    const COLORREF textColor =
        images ? images->GetImageColor(L"Ribbon", L"BackstageMenuTextColor", fallback) : fallback;

    // A 2-pixel border over the top, then the column background starting below it.
    DrawPicture(&dc, L"BackstageTopBorder", CRect(0, 0, client.right, 2), 0, 1, CRect(0, 0, 0, 0));
    // The column's edge lines keep their width.
    DrawPicture(&dc, L"BackstageMenuBackground", CRect(0, 2, m_nMenuWidth, client.bottom), 0, 1, CRect(0, 0, 2, 0));
    for (int i = 0; i < GetControlCount(); ++i) DrawItem(&dc, GetControl(i), textColor);
}

void CTKRibbonBackstageView::DrawItem(CDC* dc, CTKControl* item, COLORREF textColor)
{
    const CRect rect = item->GetRect();
    if (!item->IsVisible() || rect.IsRectEmpty()) return;
    const BOOL command = IsCommand(item);
    const BOOL active = item == m_pActiveTab;
    const CRect margins(2, 2, 2, 2);
    if (command) {
        // A command shows frame 0 of the three-frame picture when it is under the mouse or
        // selected.
        if (item == m_pHotItem || item == m_pSelectedItem) DrawPicture(dc, L"BackstageMenuCommand", rect, 0, 3, margins);
    } else if (item == m_pHotItem || active) {
        // A tab uses frame 1 of 4 when active and frame 0 when it is only under the mouse.
        DrawPicture(dc, L"BackstageMenuPage", rect, active ? 1 : 0, 4, margins);
        CTKResourceImages* images = GetResourceImages();
        CTKResourceImage* notch = active && images ? images->LoadFile(L"BackstageMenuPageGlyph") : nullptr;
        if (notch) {
            const CSize size = notch->GetExtent();
            // The notch is centred vertically against the right edge: in a row from 40 to 77 with
            // a notch 11 high, top = (117 - 11) / 2 = 53.
            const int top = (rect.top + rect.bottom - size.cy) / 2;
            DrawPicture(dc, L"BackstageMenuPageGlyph", CRect(rect.right - size.cx, top, rect.right, top + size.cy), 0,
                        1, CRect(0, 0, 0, 0));
        }
    }

    // Captions start 15 pixels in for commands and 21 for tabs; an icon takes that place and
    // pushes the text 7 pixels past it.
    CRect text(rect.left + (command ? 15 : 21), rect.top + 2, rect.right - 2, rect.bottom - 2);
    if (CTKImageManagerIcon* icon = item->GetImage(16)) {
        const CSize size(icon->GetWidth(), icon->GetHeight());
        icon->Draw(dc, CPoint(text.left, (text.top + text.bottom - size.cy) / 2), size);
        text.left += size.cx + 7;
    }
    CFont* oldFont = dc->SelectObject(command ? &m_fontCommand : &m_fontTab);
    // Active tabs draw white text on their highlight.
    dc->SetTextColor(active ? kWhite : textColor);
    dc->DrawText(item->GetCaption(), text, DT_SINGLELINE | DT_VCENTER | DT_HIDEPREFIX);
    dc->SelectObject(oldFont);
}

// ---------------------------------------------------------------------------
// Input

UINT CTKRibbonBackstageView::OnGetDlgCode()
{
    // All keys come to OnKeyDown instead of being taken by dialog navigation.
    return DLGC_WANTALLKEYS;
}

void CTKRibbonBackstageView::OnKeyDown(UINT key, UINT, UINT)
{
    switch (key) {
    case VK_TAB:
        // Moves focus into the active page: WM_NEXTDLGCTL with a zero wParam advances to its next
        // control.
        if (HWND page = PageOf(m_pActiveTab)) {
            ::SetFocus(page);
            ::SendMessageW(page, WM_NEXTDLGCTL, 0, FALSE);
            // A page that is no dialog: its first tab stop.
            if (::GetFocus() == page)
                if (HWND first = ::GetNextDlgTabItem(page, nullptr, FALSE)) ::SetFocus(first);
        }
        break;
    case VK_ESCAPE:
        Close();
        break;
    case VK_UP:
    case VK_DOWN: {
        const int direction = key == VK_UP ? -1 : 1;
        // Moves from the selected item, or else from the active tab; when neither is found, start
        // stays -1 and the first or last visible item is chosen.
        CTKControl* from = m_pSelectedItem ? m_pSelectedItem : m_pActiveTab;
        int start = -1;
        for (int i = 0; from && i < GetControlCount(); ++i)
            if (GetControl(i) == from) start = i;
        const int index = FindNextItem(start, direction);
        if (index >= 0) SetSelectedItem(GetControl(index));
        break;
    }
    default:
        break;
    }
}

void CTKRibbonBackstageView::OnMouseMove(UINT, CPoint point)
{
    m_pHotItem = HitTestItem(point);
    // The request is renewed on every move so that WM_MOUSELEAVE clears the hot item.
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    Invalidate(FALSE);
}

void CTKRibbonBackstageView::OnMouseLeave()
{
    if (!m_pHotItem) return;
    m_pHotItem = nullptr;
    Invalidate(FALSE);
}

void CTKRibbonBackstageView::OnLButtonDown(UINT, CPoint point)
{
    // The default handling runs before focus and selection change.
    Default();
    SetFocus();
    SetSelectedItem(HitTestItem(point));
}

void CTKRibbonBackstageView::OnLButtonUp(UINT, CPoint point)
{
    CTKControl* item = HitTestItem(point);
    // A command runs only when released over the same command the press selected.
    if (item && IsCommand(item) && item == m_pSelectedItem) OnExecuteCommand(item);
}

BOOL CTKRibbonBackstageView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // IDCANCEL, sent from PreTranslateMessage or by a page, closes the view.
    if (LOWORD(wParam) == IDCANCEL) {
        Close();
        return TRUE;
    }
    return CTKCommandBar::OnCommand(wParam, lParam);
}

BOOL CTKRibbonBackstageView::PreTranslateMessage(MSG* msg)
{
    if (CTKCommandBar::PreTranslateMessage(msg)) return TRUE;
    if (!m_hWnd) return FALSE;
    CWnd* site = GetFrame();
    auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, site);
    // While the frame shows a modal dialog, its messages are left to that dialog.
    if (frame && frame->InModalState()) return FALSE;
    // A multi-line edit keeps Escape from the dialog keys: it closes here.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_CANCEL) &&
        IsMultiLineEdit(msg->hwnd)) {
        HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
        // Closes unless the view has a disabled cancel control.
        if (!cancel || ::IsWindowEnabled(cancel)) {
            SendMessage(WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        }
    }
    // Key messages go through dialog navigation of the view and its pages, so Tab and arrows move
    // between page controls.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) return ::IsDialogMessageW(m_hWnd, msg);
    return FALSE;
}

int CTKRibbonBackstageView::OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM&, LRESULT& result)
{
    // The keyboard manager's keys (and the wheel) go on to their windows:
    // the view and its pages handle them there.
    if (!hWnd) return m_nTrackingMode ? StopAsking : NotHandled;
    CWnd* frame = GetFrame();
    if (!m_hWnd || !frame || hWnd != frame->m_hWnd) return NotHandled;
    switch (message) {
    case WM_CLOSE:
        Close();
        // Returning NotHandled lets the frame go on closing after the view closes.
        return NotHandled;
    case WM_ACTIVATEAPP:
        if (wParam) SetFocus();
        return NotHandled;
    case WM_WINDOWPOSCHANGED:
        RecalcLayout();
        return NotHandled;
    case WM_KEYDOWN:
        // Escape closes the view only while the frame is enabled, that is, with no modal window
        // over it.
        if (wParam == VK_ESCAPE && frame->IsWindowEnabled()) {
            Close();
            result = 0;
            return Handled;
        }
        // Other frame keys are not handled here, and the hook is told to stop asking.
        return StopAsking;
    case WM_KEYUP:
        return StopAsking;
    default:
        return NotHandled;
    }
}

// ---------------------------------------------------------------------------
// The ribbon's side

BOOL CTKRibbonBar::IsBackstageVisible() const
{
    CTKControl* button = m_pControlSystemButton;
    if (!button || !button->IsVisible()) return FALSE;
    CTKCommandBar* bar = button->GetCommandBar();
    // Visible only when the system button's command bar is a backstage view with a visible window.
    return bar && bar->m_hWnd && ::IsWindowVisible(bar->m_hWnd) && bar->IsKindOf(RUNTIME_CLASS(CTKRibbonBackstageView));
}
