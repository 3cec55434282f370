/*
 * Drop-down lists for combo box controls, in three forms that share one list interface: a plain
 * popup bar that holds no items, a popup window wrapping a Windows list box, and a popup bar whose
 * first control is a gallery. The combo reaches the selection only through GetCurSel, SetCurSel,
 * FindString, GetText and the other slots of that interface. Keys come in through the hook.
 * OnHookKeyDown deals with Escape and Tab, plus Return in the two subclasses, and passes every
 * other key to ProcessHookKeyDown. That method calls the virtual MoveSelection and tells the combo
 * when GetCurSel changed. SetTrackingMode opens and closes a drop-down, sending CBN_DROPDOWN and
 * CBN_CLOSEUP to the combo's site.
 */
#include "toolkit/commandbars/ControlComboBoxPopup.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ControlComboBox.h"
#include "toolkit/commandbars/ControlGallery.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/resources/PropExchange.h"
#include "toolkit/themes/PaintManager.h"

#include <windowsx.h>

#include <utility>
#include <vector>

namespace {

// The list-box styles that ask for owner drawing.
const DWORD kOwnerDrawStyles = LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE;
// The gripper bit of the bar's style field: never a list-box style.
const DWORD kGripperStyle = 0x400000;

BOOL IsKeyDown(int key)
{
    // GetKeyState sets the high bit, which makes the SHORT negative, while the key is held down.
    return ::GetKeyState(key) < 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The base drop-down

IMPLEMENT_SERIAL(CTKControlComboBoxPopupBar, CTKPopupBar, VERSIONABLE_SCHEMA | 38)

CTKControlComboBoxPopupBar::CTKControlComboBoxPopupBar()
{
    m_bIgnoreMouseLock = TRUE;
    m_bHideCaret = FALSE;
}

CTKControlComboBox* CTKControlComboBoxPopupBar::GetOwnerCombo() const
{
    return DYNAMIC_DOWNCAST(CTKControlComboBox, m_pControlPopup);
}

int CTKControlComboBoxPopupBar::FindString(int, LPCWSTR) const
{
    return -1;
}

int CTKControlComboBoxPopupBar::FindStringExact(int, LPCWSTR) const
{
    return -1;
}

int CTKControlComboBoxPopupBar::SetTopIndex(int)
{
    return -1;
}

int CTKControlComboBoxPopupBar::HandleEscapeAndTab(UINT key, LPARAM flags)
{
    // Escape is NotHandled while the combo has the focus, so the combo gets it; otherwise the
    // popup bar closes as usual.
    CTKControlComboBox* combo = GetOwnerCombo();
    if (key == VK_ESCAPE) {
        if (combo && combo->IsFocused()) return NotHandled;
        return CTKPopupBar::OnHookKeyDown(key, flags);
    }
    if (key == VK_TAB) return NotHandled;
    // -1 marks every other key as not decided here, so the caller carries on with its own
    // handling.
    return -1;
}

BOOL CTKControlComboBoxPopupBar::OnHookKeyDown(UINT key, LPARAM flags)
{
    CTKControlComboBox* combo = GetOwnerCombo();
    // Without an owning combo the drop-down acts as an ordinary popup bar.
    if (!combo) return CTKPopupBar::OnHookKeyDown(key, flags);
    const int answer = HandleEscapeAndTab(key, flags);
    if (answer != -1) return answer;
    return ProcessHookKeyDown(combo, key, flags);
}

void CTKControlComboBoxPopupBar::MoveSelection(CTKControlComboBox*, UINT key, LPARAM keyData)
{
    CTKPopupBar::OnHookKeyDown(key, keyData);
}

BOOL CTKControlComboBoxPopupBar::ProcessHookKeyDown(CTKControlComboBox* combo, UINT key, LPARAM keyData)
{
    if (!combo) return FALSE;
    TKHoldReference hold(this);
    TKHoldReference holdCombo(combo);
    // The selection is read before the move so that only a real change notifies the combo.
    const int before = GetCurSel();
    const BOOL alt = IsKeyDown(VK_MENU);
    // Paging covers PgUp, PgDn, Up and Down. With an edit window these are the only keys the list
    // takes, and only without Alt. Every other key returns FALSE and goes on to the edit.
    const BOOL paging = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
    if (combo->HasWindow()) {
        if (!paging || alt) return FALSE;
    } else {
        // Without an edit window, Alt+Up, Alt+Down and F4 without Alt are left to the caller. Any
        // other key moves the selection.
        if ((key == VK_UP || key == VK_DOWN) && alt) return FALSE;
        if (key == VK_F4 && !alt) return FALSE;
    }
    MoveSelection(combo, key, keyData);
    // A key that leaves the selection where it was still counts as taken, but the combo is not
    // told.
    if (GetCurSel() == before) return TRUE;
    combo->OnSelChanged();
    if (combo->HasWindow()) {
        // After the edit takes the new text, all of it is selected and the caret is scrolled into
        // view.
        combo->m_pEdit->SetSel(0, -1);
        combo->m_pEdit->SendMessage(EM_SCROLLCARET, 0, 0);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// The list

IMPLEMENT_SERIAL(CTKControlComboBoxList, CTKControlComboBoxPopupBar, VERSIONABLE_SCHEMA | 38)

CTKControlComboBoxList::CTKControlComboBoxList() : m_nListIconId(-1), m_dwWindowStyles(0)
{
    // Style 0 gives a plain list box with no owner draw. Making the window now means
    // m_dwWindowStyles already matches, so the first Popup does not rebuild it.
    m_barPosition = tkbpList;
    m_dwStyle = 0;
    CreateListBox();
}

void CTKControlComboBoxList::CreateListBox()
{
    // The gripper bit shares the bar's style field and is removed before the value is passed as
    // list-box styles.
    const DWORD styles = m_dwStyle & ~kGripperStyle;
    // The window is rebuilt only when the list-box styles changed, or when there is no window yet.
    if (m_hWnd && styles == m_dwWindowStyles) return;
    // New list-box styles make the window anew; the items move over.
    std::vector<std::pair<CString, LPARAM>> items;
    if (m_hWnd) {
        for (int i = 0; i < GetCount(); ++i) {
            CString text;
            GetText(i, text);
            // Each item's text is saved with its item data, so the rebuilt box gets both back in
            // their old order.
            items.emplace_back(text, SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        }
        DestroyWindow();
    }
    m_dwWindowStyles = styles;
    const DWORD exStyle = WS_EX_CLIENTEDGE | WS_EX_TOOLWINDOW;
    CWnd* site = GetSite();
    // Owner-draw styles need a live site. Without one, the box is made as a plain popup, keeping
    // the owner-draw styles but with no owner.
    if ((styles & kOwnerDrawStyles) && site && site->m_hWnd) {
        // Made as the site's child so that the site gets the owner-draw
        // messages, then turned into a popup the site owns.
        if (!CreateEx(exStyle, L"LISTBOX", nullptr, styles | WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | LBS_NOTIFY,
                      CRect(0, 0, 0, 50), site, 0))
            return;
        ::SetParent(m_hWnd, nullptr);
        // After SetParent detaches it, the box becomes a top-level popup, and GWLP_HWNDPARENT sets
        // the site as its owner window.
        ModifyStyle(WS_CHILD, WS_POPUP);
        ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(site->m_hWnd));
    } else if (!CreateEx(exStyle, L"LISTBOX", nullptr, styles | WS_POPUP | WS_CLIPCHILDREN | WS_VSCROLL,
                         CRect(0, 0, 0, 50), nullptr, 0)) {
        // If creation fails, the function returns with no window and the saved items are not added
        // back.
        return;
    }
    CTKImageManager* images = GetImageManager();
    if (GetCommandBarManager() && m_nListIconId != -1 && images) {
        // The rows are sized to the list icon plus 4 pixels; for example, a 16-pixel icon gives
        // 20-pixel rows.
        if (CTKImageManagerIcon* icon = images->GetImage(static_cast<UINT>(m_nListIconId), 0))
            SendMessage(LB_SETITEMHEIGHT, 0, icon->GetHeight() + 4);
    }
    for (const auto& item : items) AddString(item.first, static_cast<DWORD_PTR>(item.second));
}

int CTKControlComboBoxList::AddString(LPCWSTR text, DWORD_PTR data)
{
    // AddString makes the window on demand, so items can be added before the first Popup.
    if (!m_hWnd) CreateListBox();
    // A null text is stored as an empty string.
    const int index = static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : L"")));
    // LB_ERR and LB_ERRSPACE are negative, so item data is set only on a real index, and the index
    // returned lets the caller spot a failure.
    if (index >= 0) SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
    return index;
}

int CTKControlComboBoxList::GetCount() const
{
    // With no window, the list counts as empty and has no selection.
    return m_hWnd ? static_cast<int>(::SendMessageW(m_hWnd, LB_GETCOUNT, 0, 0)) : 0;
}

int CTKControlComboBoxList::GetCurSel() const
{
    return m_hWnd ? static_cast<int>(::SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0)) : -1;
}

int CTKControlComboBoxList::FindString(int after, LPCWSTR text) const
{
    return m_hWnd ? static_cast<int>(::SendMessageW(m_hWnd, LB_FINDSTRING, static_cast<WPARAM>(after),
                                                    reinterpret_cast<LPARAM>(text)))
                  : -1;
}

int CTKControlComboBoxList::FindStringExact(int after, LPCWSTR text) const
{
    return m_hWnd ? static_cast<int>(::SendMessageW(m_hWnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(after),
                                                    reinterpret_cast<LPARAM>(text)))
                  : -1;
}

int CTKControlComboBoxList::SetTopIndex(int index)
{
    return m_hWnd ? static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index), 0)) : -1;
}

void CTKControlComboBoxList::SetCurSel(int index)
{
    if (m_hWnd) SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void CTKControlComboBoxList::GetText(int index, CString& text) const
{
    text.Empty();
    if (!m_hWnd || index < 0) return;
    const int length = static_cast<int>(::SendMessageW(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
    // LB_GETTEXTLEN returns LB_ERR (-1) for a bad index, so that case also leaves the text empty.
    if (length <= 0) return;
    // The buffer gets one extra character for the terminating null that LB_GETTEXT writes.
    std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
    ::SendMessageW(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&buffer[0]));
    text = buffer.c_str();
}

BOOL CTKControlComboBoxList::Popup(CTKControl* control, BOOL)
{
    auto* combo = DYNAMIC_DOWNCAST(CTKControlComboBox, control);
    // Only a combo box control can open this list.
    if (!combo) return FALSE;
    CreateListBox();
    if (!m_hWnd) return FALSE;
    TKHoldReference hold(this);
    m_pControlPopup = combo;
    CTKPaintManager* paintManager = GetPaintManager();
    // The list always uses the paint manager's icon font, whatever font the combo uses.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(paintManager->m_fontIcon.GetSafeHandle()), TRUE);
    if (CWnd* site = GetOwnerSite(); site && site->m_hWnd)
        site->SendMessage(TKWM_INITCOMMANDBAR, 0, reinterpret_cast<LPARAM>(this));
    const DWORD rtlStyles = WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;
    CTKCommandBarManager* manager = GetCommandBarManager();
    // A right-to-left layout turns on right alignment, RTL reading and a left scroll bar;
    // otherwise those styles are cleared.
    if (manager && manager->IsLayoutRTL()) ModifyStyleEx(WS_EX_LAYOUTRTL, rtlStyles);
    else ModifyStyleEx(rtlStyles, 0);

    SetTrackingMode(1, FALSE, FALSE);
    // The notifications sent while tracking starts can close the drop-down again, which clears
    // m_pControlPopup or destroys the window; in that case the list is not placed.
    if (!m_hWnd || m_pControlPopup != combo) return FALSE;
    UpdateLocation();
    // A remembered width wins over the combo's own width.
    const int width = m_nMRUWidth > 0 ? m_nMRUWidth : combo->GetRect().Width();
    // The row count is capped by the combo's drop-down item count and is never below 1. For
    // example, 20 items with a cap of 8 give 8 rows, and an empty list gives 1 row.
    const int rows = std::min(combo->GetDropDownItemCount(), std::max(GetCount(), 1));
    // The 4 extra pixels cover the frame PaintFrame draws, two pixels on each side; with 8 rows of
    // 20 pixels the height is 164.
    const int height = static_cast<int>(SendMessage(LB_GETITEMHEIGHT, 0, 0)) * rows + 4;
    SetPopupPos(width, height);
    EnableWindow(TRUE);
    return TRUE;
}

BOOL CTKControlComboBoxList::SetTrackingMode(int mode, BOOL selectFirst, BOOL keyboard)
{
    TKHoldReference hold(this);
    CTKControlComboBox* combo = GetOwnerCombo();
    TKHoldReference holdCombo(combo);
    // The window stays: the list lives as long as its combo.
    if (!CTKCommandBar::SetTrackingMode(mode, selectFirst, keyboard)) return FALSE;
    CTKMouseManager* mouse = GetThreadMouseManager();
    if (mode) {
        // Opening adds one lock to the thread's mouse manager, and closing removes it, so each
        // open must be followed by exactly one close.
        ++mouse->m_nLock;
        if (combo) {
            // The list's selection is synced from the combo before the site learns the list
            // dropped down.
            combo->UpdateListSelection();
            combo->NotifySite(CBN_DROPDOWN);
        }
        return TRUE;
    }
    if (combo) combo->NotifySite(CBN_CLOSEUP);
    --mouse->m_nLock;
    if (m_hWnd) ShowWindow(SW_HIDE);
    // The parent bar stops showing this control as popped up.
    if (CTKCommandBar* parent = GetParentCommandBar()) parent->SetPopupedControl(-1, FALSE);
    if (CWnd* site = GetSite(); site && site->m_hWnd)
        site->SendMessage(TKWM_UNINITCOMMANDBAR, 0, reinterpret_cast<LPARAM>(this));
    // Clearing the owner is done last, because the notifications above still need the combo.
    m_pControlPopup = nullptr;
    return TRUE;
}

BOOL CTKControlComboBoxList::OnHookKeyDown(UINT key, LPARAM flags)
{
    CTKControlComboBox* combo = GetOwnerCombo();
    if (!combo) return CTKPopupBar::OnHookKeyDown(key, flags);
    // While the edit is composing IME text, Escape, Tab and Return are not handled here and go on
    // to ProcessHookKeyDown.
    if (!combo->HasWindow() || !combo->m_pEdit->m_bImeComposing) {
        const int answer = HandleEscapeAndTab(key, flags);
        if (answer != -1) return answer;
        if (key == VK_RETURN) {
            TKHoldReference hold(combo);
            // Return executes the combo with the current selection.
            combo->OnExecute();
            return Handled;
        }
    }
    return ProcessHookKeyDown(combo, key, flags);
}

void CTKControlComboBoxList::MoveSelection(CTKControlComboBox* combo, UINT key, LPARAM keyData)
{
    if (!m_hWnd) return;
    if (combo->HasWindow()) {
        // With an edit window, the key goes straight to the list box's default procedure, which
        // moves the selection without any character lookup.
        DefWindowProc(WM_KEYDOWN, key, keyData);
        return;
    }
    // The dialog manager turns the key into its character too: a letter
    // selects the next item starting with it.
    MSG msg = {m_hWnd, WM_KEYDOWN, key, keyData, 0, {0, 0}};
    ::IsDialogMessageW(m_hWnd, &msg);
    MSG pending;
    while (m_hWnd && ::PeekMessageW(&pending, m_hWnd, WM_CHAR, WM_CHAR, PM_REMOVE)) ::DispatchMessageW(&pending);
}

int CTKControlComboBoxList::OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result)
{
    // While tracking, the wheel scrolls the list, whichever window the hook caught it in.
    if (m_nTrackingMode && message == WM_MOUSEWHEEL && m_hWnd) {
        DefWindowProc(message, wParam, lParam);
        return Handled;
    }
    return CTKControlComboBoxPopupBar::OnHookMessage(hWnd, message, wParam, lParam, result);
}

LRESULT CTKControlComboBoxList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE: {
        const LRESULT hit = DefWindowProc(LB_ITEMFROMPOINT, 0, lParam);
        // For LB_ITEMFROMPOINT, HIWORD is nonzero when the point is outside the client area, so
        // hovering only selects real rows.
        const int index = LOWORD(hit);
        if (!HIWORD(hit) && index != GetCurSel()) SetCurSel(index);
        return DefWindowProc(message, wParam, lParam);
    }
    case WM_LBUTTONDOWN:
    // Button-down and double-click are swallowed so the list box does not capture the mouse or act
    // on the click; the choice is made on button-up.
    case WM_LBUTTONDBLCLK:
        return 0;
    case WM_LBUTTONUP:
        if (CTKControlComboBox* combo = GetOwnerCombo()) {
            TKHoldReference hold(this);
            TKHoldReference holdCombo(combo);
            combo->OnSelChanged();
            // Releasing the button commits the hovered item. The combo learns the new selection
            // first, then executes it.
            combo->OnExecute();
        }
        return 0;
    case WM_MOUSEACTIVATE:
        // The list never takes activation, so the focus stays where the combo left it.
        return MA_NOACTIVATE;
    case WM_NCPAINT: {
        DefWindowProc(message, wParam, lParam);
        PaintFrame();
        return 0;
    }
    case WM_PAINT:
        PaintList();
        return 0;
    case WM_ERASEBKGND:
        return DefWindowProc(message, wParam, lParam);
    case WM_CREATE:
    case WM_DESTROY:
    case WM_NCDESTROY:
        // Only creation and destruction reach the bar's procedure. Every other message goes to the
        // list box's own procedure, so the bar's handlers never see it.
        return CTKControlComboBoxPopupBar::WindowProc(message, wParam, lParam);
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

void CTKControlComboBoxList::PaintFrame()
{
    // A window DC covers the non-client area, and the rectangle is moved to the window's own
    // origin.
    CWindowDC dc(this);
    CRect rect;
    GetWindowRect(&rect);
    rect.OffsetRect(-rect.left, -rect.top);
    CTKPaintManager* paintManager = GetPaintManager();
    // The outer ring uses a paint-manager color, and the inner ring uses the window color so it
    // merges with the background.
    dc.Draw3dRect(rect, paintManager->GetColor(43), paintManager->GetColor(43));
    rect.DeflateRect(1, 1);
    dc.Draw3dRect(rect, ::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_WINDOW));
}

void CTKControlComboBoxList::PaintList()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CTKBufferDC buffer(paint.GetSafeHdc(), client);
    buffer.FillSolidRect(client, ::GetSysColor(COLOR_WINDOW));
    // The background is filled first, then the list box paints through the buffer's DC passed in
    // wParam, so the screen is updated in one go.
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(buffer.GetSafeHdc()), 0);
}

BOOL CTKControlComboBoxList::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The site owns the box, so its owner-draw messages are reflected back here and answered by
    // the combo.
    if (message == WM_DRAWITEM) {
        DrawListItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult) *pResult = TRUE;
        return TRUE;
    }
    if (message == WM_MEASUREITEM) {
        MeasureListItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        if (pResult) *pResult = TRUE;
        return TRUE;
    }
    return CTKControlComboBoxPopupBar::OnChildNotify(message, wParam, lParam, pResult);
}

void CTKControlComboBoxList::DrawListItem(LPDRAWITEMSTRUCT item)
{
    if (CTKControlComboBox* combo = GetOwnerCombo()) combo->DrawItem(item);
}

void CTKControlComboBoxList::MeasureListItem(LPMEASUREITEMSTRUCT item)
{
    if (CTKControlComboBox* combo = GetOwnerCombo()) combo->MeasureItem(item);
}

void CTKControlComboBoxList::Copy(CTKCommandBar* source, BOOL recursive)
{
    CTKControlComboBoxPopupBar::Copy(source, recursive);
    auto* list = DYNAMIC_DOWNCAST(CTKControlComboBoxList, source);
    // Copying from itself is skipped, because the loop below would add items while it counts them.
    if (!list || list == this) return;
    m_nListIconId = list->m_nListIconId;
    if (!m_hWnd) CreateListBox();
    CString text;
    for (int i = 0; i < list->GetCount(); ++i) {
        list->GetText(i, text);
        AddString(text, static_cast<DWORD_PTR>(::SendMessageW(list->m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    }
}

void CTKControlComboBoxList::DoPropExchange(CTKPropExchange* exchange)
{
    CTKControlComboBoxPopupBar::DoPropExchange(exchange);
    // The icon id exists only in schemas after 23, and item data only from schema 37 on.
    if (exchange->GetSchema() > 23) {
        long iconId = m_nListIconId;
        ExchangeLongDefault(exchange, L"ListIconId", iconId, -1);
        m_nListIconId = static_cast<int>(iconId);
    }
    CTKPropExchange* items = exchange->GetSection(L"Items");
    if (!items) return;
    const BOOL itemData = exchange->GetSchema() >= 37;
    CString name;
    if (items->IsStoring()) {
        const int count = GetCount();
        items->WriteCount(static_cast<DWORD>(count));
        for (int i = 0; i < count; ++i) {
            CString text;
            GetText(i, text);
            name.Format(L"Item%i", i);
            // Written even when empty: loading stops at the first item
            // that is not there.
            items->ExchangeProp(name, TKProp_String, &text);
            if (itemData) {
                // Item data is stored as a long with default 0.
                long data = static_cast<long>(::SendMessageW(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
                name.Format(L"ItemData%i", i);
                ExchangeLongDefault(items, name, data, 0);
            }
        }
    } else {
        // On load, items are appended after any the list already holds.
        if (!m_hWnd) CreateListBox();
        const DWORD count = items->ReadCount();
        for (DWORD i = 0; i < count; ++i) {
            CString text;
            name.Format(L"Item%u", i);
            // A damaged count stops at the first item that is not there
            // (no default stands in for it) or where the archive ends.
            if (!items->ExchangeProp(name, TKProp_String, &text) || items->HasFailed()) break;
            long data = 0;
            if (itemData) {
                name.Format(L"ItemData%u", i);
                ExchangeLongDefault(items, name, data, 0);
            }
            // Going through ULONG zero-extends the data; a stored -1 comes back as 0xFFFFFFFF
            // rather than a sign-extended value on 64-bit. A failed add also ends the load.
            if (AddString(text, static_cast<DWORD_PTR>(static_cast<ULONG>(data))) < 0) break;
        }
    }
    // The section from GetSection is released on both the storing and the loading path.
    items->InternalRelease();
}

// ---------------------------------------------------------------------------
// The gallery drop-down

IMPLEMENT_SERIAL(CTKControlComboBoxGalleryPopupBar, CTKControlComboBoxPopupBar, VERSIONABLE_SCHEMA | 38)

BEGIN_MESSAGE_MAP(CTKControlComboBoxGalleryPopupBar, CTKControlComboBoxPopupBar)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CTKControlGallery* CTKControlComboBoxGalleryPopupBar::GetGallery() const
{
    // Whatever control sits at index 0 counts only if it is a gallery; otherwise every list slot
    // returns -1 or an empty text.
    return DYNAMIC_DOWNCAST(CTKControlGallery, GetControl(0));
}

int CTKControlComboBoxGalleryPopupBar::GetCurSel() const
{
    CTKControlGallery* gallery = GetGallery();
    // The selection is the gallery's hot item.
    return gallery ? gallery->m_nHotItem : -1;
}

int CTKControlComboBoxGalleryPopupBar::FindString(int after, LPCWSTR text) const
{
    CTKControlGallery* gallery = GetGallery();
    return gallery ? gallery->FindItem(after, text, FALSE) : -1;
}

int CTKControlComboBoxGalleryPopupBar::FindStringExact(int after, LPCWSTR text) const
{
    CTKControlGallery* gallery = GetGallery();
    return gallery ? gallery->FindItem(after, text, TRUE) : -1;
}

int CTKControlComboBoxGalleryPopupBar::SetTopIndex(int index)
{
    CTKControlGallery* gallery = GetGallery();
    return gallery ? gallery->SetTopIndex(index) : -1;
}

void CTKControlComboBoxGalleryPopupBar::SetCurSel(int index)
{
    if (CTKControlGallery* gallery = GetGallery()) gallery->SetHotItem(index);
}

void CTKControlComboBoxGalleryPopupBar::GetText(int index, CString& text) const
{
    CTKControlGallery* gallery = GetGallery();
    text = gallery ? gallery->GetItemCaption(index) : CString();
}

BOOL CTKControlComboBoxGalleryPopupBar::SetTrackingMode(int mode, BOOL selectFirst, BOOL keyboard)
{
    TKHoldReference hold(this);
    CTKControlComboBox* combo = GetOwnerCombo();
    TKHoldReference holdCombo(combo);
    // The popup bar's own tracking runs first; the combo steps follow only if it succeeds and an
    // owner exists.
    if (!CTKControlComboBoxPopupBar::SetTrackingMode(mode, selectFirst, keyboard)) return FALSE;
    if (!combo) return TRUE;
    if (mode) {
        // On opening, the gallery becomes the selected control, so the keyboard starts in it.
        if (GetGallery()) SetSelected(0, 0);
        combo->UpdateListSelection();
        combo->NotifySite(CBN_DROPDOWN);
    } else {
        combo->NotifySite(CBN_CLOSEUP);
    }
    return TRUE;
}

BOOL CTKControlComboBoxGalleryPopupBar::OnHookKeyDown(UINT key, LPARAM flags)
{
    CTKControlComboBox* combo = GetOwnerCombo();
    if (!combo) return CTKPopupBar::OnHookKeyDown(key, flags);
    // During IME composition, Escape, Tab and Return get no special handling.
    if (combo->HasWindow() && combo->m_pEdit->m_bImeComposing) return ProcessHookKeyDown(combo, key, flags);
    const int answer = HandleEscapeAndTab(key, flags);
    if (answer != -1) return answer;
    // Return executes only while the gallery is the selected control; on any other control it goes
    // to ProcessHookKeyDown.
    if (key == VK_RETURN && GetGallery() && m_nSelected == 0) {
        TKHoldReference hold(combo);
        combo->OnExecute();
        return Handled;
    }
    return ProcessHookKeyDown(combo, key, flags);
}

void CTKControlComboBoxGalleryPopupBar::OnLButtonUp(UINT flags, CPoint point)
{
    CTKControlGallery* gallery = GetGallery();
    CTKControlComboBox* combo = GetOwnerCombo();
    // A release inside the gallery commits its item. Anywhere else, the popup bar handles the
    // click.
    if (gallery && combo && gallery->GetRect().PtInRect(point)) {
        TKHoldReference hold(this);
        TKHoldReference holdCombo(combo);
        combo->OnSelChanged();
        combo->OnExecute();
        return;
    }
    CTKControlComboBoxPopupBar::OnLButtonUp(flags, point);
}
