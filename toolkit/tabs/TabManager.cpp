/*
 * Keeps the tab list for a control and drives its mouse and keyboard handling, with the header
 * buttons (scroll arrows and close) and the close buttons each tab can own. The manager holds one
 * reference per tab in m_arrItems and drops it on removal. After OnRemoved a tab has a null
 * m_pTabManager, which every later check relies on. Any change to the list goes through
 * OnItemsChanged, which renumbers m_nIndex, resets the rows and repositions. Clicks, drags and
 * button presses run modal capture loops fed by TabLoopNextMessage. A tab is held by a reference
 * and a button by a shared alive flag, so either can be deleted from a message dispatched inside
 * the loop without the loop touching freed memory.
 */
#include "toolkit/tabs/TabManager.h"

#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/ImageManagerIcon.h"
#include "toolkit/resources/ResourceManager.h"
#include "toolkit/tabs/TabPaintManager.h"
#include "toolkit/tooltips/ToolTipContext.h"

#include <algorithm>
#include <vector>

namespace {

CString LoadTabString(UINT id)
{
    CString text;
    GetResourceManager()->LoadString(&text, id);
    return text;
}

// Asks for WM_MOUSELEAVE once the pointer leaves the window.
void TrackLeave(HWND hWnd)
{
    TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, hWnd, 0};
    ::TrackMouseEvent(&tme);
}

CPoint MessagePoint(const MSG& msg)
{
    // Mouse coordinates in lParam are signed 16-bit values. The casts keep positions left of or
    // above the window negative under capture, so 0xFFFB becomes -5.
    return CPoint(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
}

// Holds a reference on a tab for the life of a loop.
class ItemHold {
public:
    // While the hold lives, the tab stays allocated even if it is removed from the manager.
    explicit ItemHold(CTKTabManagerItem* item) : m_item(item) { m_item->InternalAddRef(); }
    ~ItemHold() { m_item->InternalRelease(); }

private:
    CTKTabManagerItem* m_item;
};

}  // namespace

// Reads one message and classifies it for the capture loops. Keyboard input other than Escape is
// swallowed without dispatch.
TabLoopEvent TabLoopNextMessage(HWND hWnd, CPoint& point)
{
    MSG msg;
    // WM_QUIT is posted again so the outer message loop still ends, and the capture loop is
    // cancelled.
    if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return TabLoopCancel;
    }
    // Losing capture ends the loop, but the message itself is still dispatched.
    if (::GetCapture() != hWnd) {
        ::DispatchMessageW(&msg);
        return TabLoopCancel;
    }
    switch (msg.message) {
    case WM_CANCELMODE:
    case WM_RBUTTONDOWN:
        return TabLoopCancel;
    case WM_KEYDOWN:
        return msg.wParam == VK_ESCAPE ? TabLoopCancel : TabLoopSkip;
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return TabLoopSkip;
    case WM_MOUSEMOVE:
        point = MessagePoint(msg);
        return TabLoopMove;
    case WM_LBUTTONUP:
        point = MessagePoint(msg);
        return TabLoopRelease;
    // Everything else, such as painting, is dispatched so the window keeps working during the
    // loop.
    default:
        ::DispatchMessageW(&msg);
        return TabLoopDispatched;
    }
}

HBITMAP CreateTopDownDIB(int cx, int cy, DWORD** bits)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = cx;
    // A negative height makes the DIB top-down: pixel (x,y) is bits[y*cx + x].
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pixels = nullptr;
    // A zero or negative size gives no bitmap and null bits.
    HBITMAP dib = cx > 0 && cy > 0 ? ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0) : nullptr;
    *bits = dib ? static_cast<DWORD*>(pixels) : nullptr;
    return dib;
}

// ---------------------------------------------------------------------------
// Navigate buttons

CTKTabManagerNavigateButton::CTKTabManagerNavigateButton(CTKTabManager* owner, int id, int mode)
    : m_nID(id), m_nMode(mode), m_pManager(owner), m_rcButton(0, 0, 0, 0), m_bEnabled(TRUE), m_bPressed(FALSE),
      m_pItem(nullptr), m_alive(std::make_shared<bool>(true))
{
}

CTKTabManagerNavigateButton::~CTKTabManagerNavigateButton()
{
    *m_alive = false;
    // The alive flag tells a running PerformClick loop to stop touching this button. The manager's
    // hover pointer must not outlive it.
    if (m_pManager && m_pManager->m_pHighlightedNavigateButton == this) m_pManager->m_pHighlightedNavigateButton = nullptr;
}

void CTKTabManagerNavigateButton::AdjustWidth(int& length)
{
    if (!m_pManager->IsNavigateButtonVisible(this)) return;
    // A visible button takes its size along the header from the available length.
    length -= m_pManager->IsHorizontal() ? GetSize().cx : GetSize().cy;
}

CSize CTKTabManagerNavigateButton::GetSize() const
{
    CTKTabPaintManager* paint = m_pManager->GetPaintManager();
    // Without a paint manager, buttons are 14 by 15.
    return paint ? paint->m_szNavigateButton : CSize(14, 15);
}

// Each visible button takes the far end of the header rectangle and shrinks it, so successive
// calls stack buttons inward. A hidden button gets an empty rectangle.
void CTKTabManagerNavigateButton::Reposition(CRect& rcHeader)
{
    if (!m_pManager->IsNavigateButtonVisible(this)) {
        m_rcButton.SetRectEmpty();
        return;
    }
    CSize size = GetSize();
    if (m_pManager->IsHorizontal()) {
        int middle = (rcHeader.top + rcHeader.bottom) / 2;
        // The button is centred across the header, with the odd pixel above, as in the per-tab
        // button placement.
        m_rcButton.SetRect(rcHeader.right - size.cx, middle + size.cy / 2 - size.cy, rcHeader.right, middle + size.cy / 2);
        rcHeader.right -= size.cx;
    } else {
        int left = (rcHeader.left + rcHeader.right) / 2 - size.cx / 2;
        m_rcButton.SetRect(left, rcHeader.bottom - size.cy, left + size.cx, rcHeader.bottom);
        rcHeader.bottom -= size.cy;
    }
}

void CTKTabManagerNavigateButton::Draw(CDC* dc)
{
    // An empty rectangle means hidden or not yet placed, so nothing is drawn.
    if (m_rcButton.IsRectEmpty()) return;
    CTKTabPaintManager* paint = m_pManager->GetPaintManager();
    CRect rc = m_rcButton;
    if (paint) paint->DrawNavigateButton(dc, this, rc);
}

void CTKTabManagerNavigateButton::PerformClick(HWND hWnd, CPoint point)
{
    // Nothing happens while any window holds capture or when the button is disabled.
    if (::GetCapture() || !m_bEnabled) return;
    // The button (a tab's close button) may be deleted by a message the loop
    // dispatches or by its own action: nothing touches it after that.
    std::shared_ptr<bool> alive = m_alive;
    CTKTabManager* manager = m_pManager;
    ::SetCapture(hWnd);
    DWORD tick = ::GetTickCount();
    BOOL result = FALSE;
    for (;;) {
        // While enabled, OnExecute(TRUE) repeats about every 20 milliseconds, with the first call
        // after 20. Scroll arrows act on these calls; close buttons ignore them.
        if (m_bEnabled && ::GetTickCount() - tick > 20) {
            tick = ::GetTickCount();
            OnExecute(TRUE);
            if (!*alive) break;
        }
        // The pressed look follows whether the pointer is over the button.
        BOOL pressed = m_rcButton.PtInRect(point);
        if (pressed != m_bPressed) {
            m_bPressed = pressed;
            manager->RedrawControl(m_rcButton, TRUE);
        }
        MSG msg;
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // Short waits keep the repeat going without spinning.
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        TabLoopEvent event = TabLoopNextMessage(hWnd, point);
        if (event == TabLoopCancel) break;
        if (event == TabLoopRelease) {
            // A release counts as a click only over the button.
            result = m_rcButton.PtInRect(point);
            break;
        }
        if (!*alive) break;
    }
    if (::GetCapture() == hWnd) ::ReleaseCapture();
    if (!*alive) return;
    m_bPressed = FALSE;
    // The final point refreshes the hover state before the full redraw.
    manager->PerformMouseMove(hWnd, point);
    manager->RedrawControl(nullptr, FALSE);
    if (result && *alive) OnExecute(FALSE);  // the last use of the button
}

void CTKTabManagerNavigateButtons::RemoveAll()
{
    // The array owns its buttons: each one is deleted before the slots are cleared.
    for (INT_PTR i = 0; i < GetSize(); ++i) delete GetAt(i);
    CArray<CTKTabManagerNavigateButton*, CTKTabManagerNavigateButton*>::RemoveAll();
}

void CTKTabManager::CNavigateButtonArrow::AdjustWidth(int& length)
{
    // Only arrows that are always shown reserve header space; automatic ones appear only when
    // needed.
    if (m_nMode == ModeAlways) CTKTabManagerNavigateButton::AdjustWidth(length);
}

void CTKTabManager::CNavigateButtonArrow::Reposition(CRect& rcHeader)
{
    int layout = m_pManager->GetLayout();
    // Layout 4 never shows arrows. Automatic arrows are also hidden in layout 1.
    if (layout == 4) {
        m_rcButton.SetRectEmpty();
        return;
    }
    if (m_nMode == ModeAuto) {
        if (layout == 1) {
            m_rcButton.SetRectEmpty();
            return;
        }
        CTKTabPaintManager* paint = m_pManager->GetPaintManager();
        CRect margin = paint ? paint->GetAppearanceSet()->GetHeaderMargin() : CRect(0, 0, 0, 0);
        int offset = m_pManager->GetScrollOffset();
        // Automatic arrows hide when every tab fits and nothing is scrolled. Offset is never
        // positive, so offset >= 0 means 0. For example, tabs 300, offset 0, margins 2+2 and
        // header 310 give 297 <= 306, so the arrows are hidden.
        if (m_pManager->GetItemsLength() + offset - margin.left - 1 <=
                m_pManager->GetRectLength(rcHeader) - margin.right - margin.left &&
            offset >= 0) {
            m_rcButton.SetRectEmpty();
            return;
        }
    }
    CTKTabManagerNavigateButton::Reposition(rcHeader);
}

CTKTabManager::CNavigateButtonArrowLeft::CNavigateButtonArrowLeft(CTKTabManager* owner, int mode)
    : CNavigateButtonArrow(owner, IdArrowLeft, mode)
{
    m_strToolTip = LoadTabString(9800);
}

void CTKTabManager::CNavigateButtonArrowLeft::Reposition(CRect& rcHeader)
{
    // The tooltip follows the header orientation on every reposition.
    m_strToolTip = LoadTabString(m_pManager->IsHorizontal() ? 9800 : 9803);
    // Left is enabled only while the header is scrolled.
    m_bEnabled = m_pManager->GetScrollOffset() < 0;
    CNavigateButtonArrow::Reposition(rcHeader);
}

void CTKTabManager::CNavigateButtonArrowLeft::DrawEntry(CDC* dc, CRect rc)
{
    CPoint c = rc.CenterPoint();
    // Horizontally the triangle points left, with its tip at c.x-2; vertically it points up.
    if (m_pManager->IsHorizontal())
        DrawTriangle(dc, CPoint(c.x + 2, c.y - 5), CPoint(c.x - 2, c.y - 1), CPoint(c.x + 2, c.y + 3));
    else
        DrawTriangle(dc, CPoint(c.x - 5, c.y + 2), CPoint(c.x - 1, c.y - 2), CPoint(c.x + 3, c.y + 2));
}

void CTKTabManager::CNavigateButtonArrowLeft::OnExecute(BOOL tick)
{
    // Direction 0 moves the offset back toward 0.
    if (tick) m_pManager->Scroll(0);
}

CTKTabManager::CNavigateButtonArrowRight::CNavigateButtonArrowRight(CTKTabManager* owner, int mode)
    : CNavigateButtonArrow(owner, IdArrowRight, mode)
{
    m_strToolTip = LoadTabString(9801);
}

void CTKTabManager::CNavigateButtonArrowRight::Reposition(CRect& rcHeader)
{
    m_strToolTip = LoadTabString(m_pManager->IsHorizontal() ? 9801 : 9804);
    CTKTabPaintManager* paint = m_pManager->GetPaintManager();
    CRect margin = paint ? paint->GetAppearanceSet()->GetHeaderMargin() : CRect(0, 0, 0, 0);
    // Right stays enabled while the tabs reach past the header less 28 pixels. For example, header
    // 300, margins 2+2, tabs 400 and offset -100 give 268 < 300.
    m_bEnabled = m_pManager->GetRectLength(rcHeader) - margin.left - margin.right - 28 <
                 m_pManager->GetItemsLength() + m_pManager->GetScrollOffset();
    CNavigateButtonArrow::Reposition(rcHeader);
}

void CTKTabManager::CNavigateButtonArrowRight::DrawEntry(CDC* dc, CRect rc)
{
    CPoint c = rc.CenterPoint();
    if (m_pManager->IsHorizontal())
        DrawTriangle(dc, CPoint(c.x - 2, c.y - 5), CPoint(c.x + 2, c.y - 1), CPoint(c.x - 2, c.y + 3));
    else
        DrawTriangle(dc, CPoint(c.x - 5, c.y - 2), CPoint(c.x - 1, c.y + 2), CPoint(c.x + 3, c.y - 2));
}

void CTKTabManager::CNavigateButtonArrowRight::OnExecute(BOOL tick)
{
    if (tick) m_pManager->Scroll(1);
}

CTKTabManager::CNavigateButtonClose::CNavigateButtonClose(CTKTabManager* owner, int mode)
    : CTKTabManagerNavigateButton(owner, IdClose, mode)
{
    m_strToolTip = LoadTabString(9802);
}

void CTKTabManager::CNavigateButtonClose::DrawEntry(CDC* dc, CRect rc)
{
    CPoint c = rc.CenterPoint();
    // Each diagonal of the cross is two adjacent one-pixel lines.
    const int lines[4][4] = {{-4, -3, 3, 4}, {-3, -3, 4, 4}, {-4, 3, 3, -4}, {-3, 3, 4, -4}};
    for (const auto& l : lines) {
        dc->MoveTo(c.x + l[0], c.y + l[1]);
        dc->LineTo(c.x + l[2], c.y + l[3]);
    }
}

void CTKTabManager::CNavigateButtonClose::OnExecute(BOOL tick)
{
    // Closing happens only on release over the button, never on repeats.
    if (!tick) m_pManager->OnNavigateButtonClick(this);
}

CTKTabManager::CNavigateButtonTabClose::CNavigateButtonTabClose(CTKTabManager* owner, CTKTabManagerItem* item,
                                                                int mode)
    : CNavigateButtonClose(owner, mode)
{
    // m_pItem ties the button to its tab for visibility checks and for clearing hover on deletion.
    m_pItem = item;
}

// ---------------------------------------------------------------------------
// Items

IMPLEMENT_DYNAMIC(CTKTabManagerItem, CCmdTarget)

CTKTabManagerItem::CTKTabManagerItem()
    : m_nLength(0), m_nContentLength(0), m_nImage(-1), m_nIndex(-1), m_bEnabled(TRUE), m_bVisible(TRUE),
      m_hwndChild(nullptr), m_dwData(0), m_rcItem(0, 0, 0, 0), m_clrItem(0), m_pTabManager(nullptr), m_nItemRow(0),
      m_bClosable(TRUE)
{
    EnableAutomation();
}

CTKTabManagerItem::~CTKTabManagerItem()
{
    // A tab owns its own buttons and deletes them.
    m_arrNavigateButtons.RemoveAll();
}

void CTKTabManagerItem::SetVisible(BOOL visible)
{
    if (m_bVisible == visible) return;
    m_bVisible = visible;
    if (m_pTabManager) m_pTabManager->Reposition();
}

void CTKTabManagerItem::OnRemoved()
{
    // Detached, the tab's getters fall back to its own fields, and Remove does nothing.
    m_arrNavigateButtons.RemoveAll();
    m_pTabManager = nullptr;
    m_nIndex = -1;
}

void CTKTabManagerItem::SetCaption(LPCWSTR caption)
{
    // A null caption is stored as empty. An unchanged value skips the reposition.
    CString text(caption ? caption : L"");
    if (text == m_strCaption) return;
    m_strCaption = text;
    if (m_pTabManager) m_pTabManager->Reposition();
}

CString CTKTabManagerItem::GetCaption() const
{
    // While attached, the caption comes from the manager's GetItemCaption.
    return m_pTabManager ? m_pTabManager->GetItemCaption(this) : m_strCaption;
}

CString CTKTabManagerItem::GetTooltip() const
{
    return m_pTabManager ? m_pTabManager->GetItemTooltip(this) : m_strToolTip;
}

void CTKTabManagerItem::SetEnabled(BOOL enabled)
{
    if (m_bEnabled == enabled) return;
    m_bEnabled = enabled;
    if (m_pTabManager) m_pTabManager->Reposition();
}

void CTKTabManagerItem::SetImageIndex(int image)
{
    if (m_nImage == image) return;
    m_nImage = image;
    if (m_pTabManager) m_pTabManager->Reposition();
}

void CTKTabManagerItem::Select()
{
    // Selecting goes through the click handler rather than setting the selection directly.
    if (m_pTabManager) m_pTabManager->OnItemClick(this);
}

void CTKTabManagerItem::Remove()
{
    // A removed tab has no owner: it can delete nothing.
    if (m_pTabManager && m_nIndex >= 0) m_pTabManager->DeleteItem(m_nIndex);
}

COLORREF CTKTabManagerItem::GetColor()
{
    return m_pTabManager ? m_pTabManager->GetItemColor(this) : m_clrItem;
}

void CTKTabManagerItem::SetRect(const CRect& rc)
{
    m_rcItem = rc;
    // The tab's buttons lose their rectangles here. They get new ones only when the tab is
    // painted, so a tab not painted has no clickable buttons.
    for (INT_PTR i = 0; i < m_arrNavigateButtons.GetSize(); ++i) m_arrNavigateButtons[i]->SetRect(CRect(0, 0, 0, 0));
}

BOOL CTKTabManagerItem::IsSelected() const
{
    return m_pTabManager && m_pTabManager->m_pSelected == this;
}

BOOL CTKTabManagerItem::IsHighlighted() const
{
    return m_pTabManager && m_pTabManager->m_pHighlighted == this;
}

BOOL CTKTabManagerItem::IsPressed() const
{
    return m_pTabManager && m_pTabManager->m_pPressed == this;
}

void CTKTabManagerItem::DrawImage(CDC* dc, CRect rc, CTKImageManagerIcon* icon)
{
    if (!icon) return;
    CTKTabPaintManager* paint = m_pTabManager ? m_pTabManager->GetPaintManager() : nullptr;
    // Square icons are drawn rotated in vertical headers when the paint manager asks for it.
    if (rc.Width() == rc.Height() && paint && paint->m_bRotateImageOnVerticalDraw && !m_pTabManager->IsHorizontal()) {
        DrawRotatedImage(dc, rc, icon);
        return;
    }
    // Precedence is disabled, then hot, then selected, then normal.
    IconHandle& handle = !m_bEnabled      ? icon->GetDisabledIcon()
                         : IsHighlighted() ? icon->GetHotIcon()
                         : IsSelected()    ? icon->GetCheckedIcon()
                                           : icon->GetIcon();
    icon->Draw(dc, rc.TopLeft(), handle, rc.Size());
}

// Copies the background under rc, turns it a quarter clockwise, draws the icon upright on it, then
// turns the result a quarter counter-clockwise. The background thus lands back in place with the
// icon turned.
void CTKTabManagerItem::DrawRotatedImage(CDC* dc, CRect rc, CTKImageManagerIcon* icon)
{
    int n = rc.Width();
    DWORD *first = nullptr, *second = nullptr;
    HBITMAP a = CreateTopDownDIB(n, n, &first);
    HBITMAP b = CreateTopDownDIB(n, n, &second);
    // If either bitmap cannot be made, the icon is drawn unrotated.
    if (!a || !b) {
        if (a) ::DeleteObject(a);
        if (b) ::DeleteObject(b);
        IconHandle& handle = icon->GetIcon();
        icon->Draw(dc, rc.TopLeft(), handle, rc.Size());
        return;
    }
    CDC mem;
    mem.CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, a);
    ::BitBlt(mem, 0, 0, n, n, *dc, rc.left, rc.top, SRCCOPY);
    ::GdiFlush();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) second[x * n + (n - 1 - y)] = first[y * n + x];
    ::SelectObject(mem, b);
    IconHandle& handle = !m_bEnabled ? icon->GetDisabledIcon() : icon->GetIcon();
    icon->Draw(&mem, CPoint(0, 0), handle, CSize(n, n));
    ::GdiFlush();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) first[(n - 1 - x) * n + y] = second[y * n + x];
    ::SelectObject(mem, old);
    dc->DrawState(rc.TopLeft(), rc.Size(), a, DSS_NORMAL);
    ::DeleteObject(a);
    ::DeleteObject(b);
}

// ---------------------------------------------------------------------------
// Rows

TabRowIndexer::TabRowIndexer(CTKTabManager* manager) : m_pRows(nullptr), m_nRowCount(0), m_pManager(manager)
{
    // There is always at least one row.
    SetRowCount(1);
}

TabRowIndexer::~TabRowIndexer()
{
    delete[] m_pRows;
}

TabRowIndexer::ROW* TabRowIndexer::SetRowCount(int count)
{
    // Counts below 1 become 1. New rows start empty as {0,-1}. Rows are reallocated only on a
    // count change, but row 0 is always reset to span every tab, so no tabs gives 0..-1.
    if (count < 1) count = 1;
    if (count != m_nRowCount) {
        delete[] m_pRows;
        m_pRows = new ROW[count];
        m_nRowCount = count;
        for (int i = 0; i < count; ++i) m_pRows[i] = ROW{0, -1};
    }
    m_pRows[0].nFirstItem = 0;
    m_pRows[0].nLastItem = m_pManager->GetItemCount() - 1;
    return m_pRows;
}

// ---------------------------------------------------------------------------
// Manager

CTKTabManager::CTKTabManager()
    : m_pSelected(nullptr), m_pHighlighted(nullptr), m_pPressed(nullptr), m_pHighlightedNavigateButton(nullptr),
      m_nHeaderOffset(0), m_bAllowReorder(TRUE), m_bActive(TRUE), m_nCloseItemMode(0), m_rcHeaderRect(0, 0, 0, 0),
      m_rcControl(0, 0, 0, 0), m_rcClient(0, 0, 0, 0), m_themeTab(new CTKWinThemeWrapper(TRUE)), m_pRowIndexer(nullptr),
      m_nScrollDelta(20), m_pMarkupContext(nullptr)
{
    // The header buttons are left arrow, right arrow and close, in that order. Close starts as
    // ModeNever, so it is hidden.
    m_arrNavigateButtons.Add(new CNavigateButtonArrowLeft(this, CTKTabManagerNavigateButton::ModeAuto));
    m_arrNavigateButtons.Add(new CNavigateButtonArrowRight(this, CTKTabManagerNavigateButton::ModeAuto));
    m_arrNavigateButtons.Add(new CNavigateButtonClose(this, CTKTabManagerNavigateButton::ModeNever));
    m_pRowIndexer = new TabRowIndexer(this);
}

CTKTabManager::~CTKTabManager()
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
        m_arrItems[i]->OnRemoved();
        // Each tab is detached before the manager's reference is released.
        m_arrItems[i]->InternalRelease();
    }
    m_arrItems.RemoveAll();
    m_pSelected = m_pHighlighted = m_pPressed = nullptr;
    m_arrNavigateButtons.RemoveAll();
    delete m_pRowIndexer;
}

CString CTKTabManager::GetItemCaption(const CTKTabManagerItem* item) const
{
    return item->m_strCaption;
}

DWORD_PTR CTKTabManager::GetItemValue(const CTKTabManagerItem* item) const
{
    return item->m_dwData;
}

COLORREF CTKTabManager::GetItemColor(const CTKTabManagerItem* item) const
{
    COLORREF c = item->m_clrItem;
    // Values 0x1000000..0x1000007 are automatic colour slots resolved by GetAutoTabColor. Any
    // other value is a plain colour.
    if (c >= 0x1000000 && c <= 0x1000007) return GetAutoTabColor(static_cast<int>(c - 0x1000000));
    return c;
}

CString CTKTabManager::GetItemTooltip(const CTKTabManagerItem* item) const
{
    return item->m_strToolTip;
}

void CTKTabManager::OnItemsChanged()
{
    for (int i = 0; i < GetItemCount(); ++i) m_arrItems[i]->m_nIndex = i;
    // Rows of the last layout may name tabs that are gone.
    m_pRowIndexer->SetRowCount(1);
    Reposition();
}

void CTKTabManager::SetSelectedItem(CTKTabManagerItem* item)
{
    if (item == m_pSelected) return;
    m_pSelected = item;
    Reposition();
    // A new selection is scrolled into view.
    EnsureVisible(item);
}

void CTKTabManager::ClickItem(CTKTabManagerItem* item)
{
    // OnBeforeItemClick can veto the click. It is asked even when no tab was found.
    if (OnBeforeItemClick(item) && item) OnItemClick(item);
}

void CTKTabManager::GetItemMetrics(CSize* fixed, CSize* minimum, CSize* maximum) const
{
    CTKTabPaintManager* paint = GetPaintManager();
    if (fixed) *fixed = CSize(paint ? paint->m_nFixedTabWidth : 70, 0);
    if (minimum) *minimum = CSize(paint ? paint->m_nMinTabWidth : 0, 0);
    if (maximum) *maximum = CSize(paint ? paint->m_nMaxTabWidth : 0, 0);
}

int CTKTabManager::GetItemsLength() const
{
    CTKTabPaintManager* paint = GetPaintManager();
    // Layout 5 gives every tab the button height. Otherwise tab lengths from the last layout are
    // summed.
    if (paint && paint->GetLayout() == 5)
        return GetItemCount() * paint->GetAppearanceSet()->GetButtonHeight(this);
    int total = 0;
    for (int i = 0; i < GetItemCount(); ++i) total += m_arrItems[i]->m_nLength;
    return total;
}

BOOL CTKTabManager::IsDrawStaticFrame() const
{
    CTKTabPaintManager* paint = GetPaintManager();
    return paint && paint->m_bStaticFrame;
}

int CTKTabManager::GetPosition() const
{
    CTKTabPaintManager* paint = GetPaintManager();
    return paint ? paint->GetPosition() : 0;
}

int CTKTabManager::GetLayout() const
{
    CTKTabPaintManager* paint = GetPaintManager();
    return paint ? paint->GetLayout() : 0;
}

BOOL CTKTabManager::IsHorizontal() const
{
    int position = GetPosition();
    return position == 0 || position == 2;
}

void CTKTabManager::Scroll(int direction)
{
    // Direction 1 moves the offset down by m_nScrollDelta (20 by default); any other value moves
    // it up. For example, -40 becomes -20, and SetScrollOffset stops it at 0.
    SetScrollOffset(direction == 1 ? m_nHeaderOffset - m_nScrollDelta : m_nHeaderOffset + m_nScrollDelta);
}

CTKTabManagerItem* CTKTabManager::AddItem(int index, CTKTabManagerItem* item)
{
    // Without a tab given, a new one is made. An index out of range appends.
    if (!item) item = new CTKTabManagerItem();
    item->m_pTabManager = this;
    if (index < 0 || index > GetItemCount()) index = GetItemCount();
    m_arrItems.InsertAt(index, item);
    CTKTabPaintManager* paint = GetPaintManager();
    // Tabs cycle through the 8 colour slots on the paint manager's counter, so counter 10 gives
    // slot 2.
    int counter = paint ? paint->m_nItemColor++ : 0;
    item->m_clrItem = 0x1000000 + static_cast<COLORREF>(counter % 8);
    // A nonzero close mode gives each new tab its own close button in that mode.
    if (m_nCloseItemMode != 0)
        item->m_arrNavigateButtons.Add(new CNavigateButtonTabClose(this, item, m_nCloseItemMode));
    OnItemsChanged();
    return item;
}

BOOL CTKTabManager::DeleteItem(int index)
{
    if (index < 0 || index >= GetItemCount()) return FALSE;
    CTKTabManagerItem* item = m_arrItems[index];
    BOOL wasSelected = item == m_pSelected;
    if (m_pHighlighted == item) m_pHighlighted = nullptr;
    if (m_pPressed == item) m_pPressed = nullptr;
    if (m_pHighlightedNavigateButton && m_pHighlightedNavigateButton->m_pItem == item)
        m_pHighlightedNavigateButton = nullptr;
    if (wasSelected) {
        // Nothing may keep pointing at the tab; its page goes out of sight
        // before the owner is asked about a neighbour (it may refuse).
        m_pSelected = nullptr;
        if (item->m_hwndChild && ::IsWindow(item->m_hwndChild)) ::ShowWindow(item->m_hwndChild, SW_HIDE);
    }
    m_arrItems.RemoveAt(index);
    item->OnRemoved();
    item->InternalRelease();
    // Renumbering before SetCurSel makes the same index pick the neighbour that moved into the
    // gap. Deleting index 3 of 5 selects the old index 4, and deleting the last tab selects the
    // new last one through the clamp.
    for (int i = 0; i < GetItemCount(); ++i) m_arrItems[i]->m_nIndex = i;
    m_pRowIndexer->SetRowCount(1);
    if (wasSelected) SetCurSel(index);
    OnItemsChanged();
    return TRUE;
}

void CTKTabManager::DeleteAllItems()
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
        m_arrItems[i]->OnRemoved();
        m_arrItems[i]->InternalRelease();
    }
    m_arrItems.RemoveAll();
    m_pPressed = m_pSelected = m_pHighlighted = nullptr;
    m_pHighlightedNavigateButton = nullptr;
    OnItemsChanged();
}

void CTKTabManager::SetCurSel(int index)
{
    if (GetItemCount() == 0) {
        SetSelectedItem(nullptr);
        return;
    }
    // The index is clamped into range.
    index = std::max(0, std::min(index, GetItemCount() - 1));
    SetSelectedItem(m_arrItems[index]);
}

int CTKTabManager::GetCurSel() const
{
    return m_pSelected ? m_pSelected->m_nIndex : -1;
}

CTKTabManagerItem* CTKTabManager::HitTest(CPoint point) const
{
    // A tab is hit only inside the control and, when a header rectangle is set, inside it. The
    // first enabled, visible tab containing the point wins.
    if (!m_rcControl.PtInRect(point)) return nullptr;
    if (!m_rcHeaderRect.IsRectEmpty() && !m_rcHeaderRect.PtInRect(point)) return nullptr;
    for (int i = 0; i < GetItemCount(); ++i) {
        CTKTabManagerItem* item = m_arrItems[i];
        if (item->m_rcItem.PtInRect(point) && item->IsEnabled() && item->IsVisible()) return item;
    }
    return nullptr;
}

CTKTabManagerItem* CTKTabManager::FindNextFocusable(int index, int step) const
{
    if (step == 0) return nullptr;
    // The search starts one step from index, so (-1,+1) finds the first tab and (count,-1) the
    // last. Hidden and disabled tabs are skipped.
    for (index += step; index >= 0 && index < GetItemCount(); index += step) {
        CTKTabManagerItem* item = m_arrItems[index];
        if (!item || (item->IsVisible() && item->IsEnabled())) return item;
    }
    return nullptr;
}

CTKTabManagerNavigateButton* CTKTabManager::HitTestNavigateButton(CPoint point, BOOL headerOnly, int* index) const
{
    // Header buttons are tried before the buttons of the tab under the point. A disabled button
    // under the point gives null rather than letting the search go on.
    const CTKTabManagerNavigateButtons* lists[2] = {&m_arrNavigateButtons, nullptr};
    if (!headerOnly) {
        CTKTabManagerItem* item = HitTest(point);
        if (item) lists[1] = &item->m_arrNavigateButtons;
    }
    for (const CTKTabManagerNavigateButtons* list : lists) {
        if (!list) continue;
        for (INT_PTR i = 0; i < list->GetSize(); ++i) {
            CTKTabManagerNavigateButton* button = list->GetAt(i);
            if (!button->m_rcButton.PtInRect(point)) continue;
            if (!button->m_bEnabled) return nullptr;
            if (index) *index = static_cast<int>(i);
            return button;
        }
    }
    return nullptr;
}

CTKTabManagerNavigateButton* CTKTabManager::FindNavigateButton(int id) const
{
    for (INT_PTR i = 0; i < m_arrNavigateButtons.GetSize(); ++i)
        if (m_arrNavigateButtons[i]->m_nID == id) return m_arrNavigateButtons[i];
    return nullptr;
}

void CTKTabManager::EnsureVisible(CTKTabManagerItem* item)
{
    CTKTabPaintManager* paint = GetPaintManager();
    if (item && paint) paint->EnsureVisible(this, item);
}

void CTKTabManager::SetScrollOffset(int offset)
{
    // The offset is never positive, and an unchanged value skips the reposition.
    if (offset > 0) offset = 0;
    if (offset == m_nHeaderOffset) return;
    m_nHeaderOffset = offset;
    Reposition();
}

void CTKTabManager::SetActive(BOOL active)
{
    if (m_bActive == active) return;
    m_bActive = active;
    Reposition();
}

BOOL CTKTabManager::IsNavigateButtonAutoVisible(CTKTabManagerNavigateButton* button) const
{
    // Automatic visibility: non-close buttons always show. The header close button follows whether
    // the selected tab is closable. A tab's own close button shows only on the selected tab.
    if (button->m_nID != CTKTabManagerNavigateButton::IdClose) return TRUE;
    CTKTabManagerItem* item = button->m_pItem ? button->m_pItem : m_pSelected;
    if (!item) return FALSE;
    if (button->m_pItem && item != m_pSelected) return FALSE;
    return item->IsClosable();
}

BOOL CTKTabManager::IsNavigateButtonVisible(CTKTabManagerNavigateButton* button) const
{
    if (button->m_nMode == CTKTabManagerNavigateButton::ModeAuto) return IsNavigateButtonAutoVisible(button);
    if (button->m_nMode == CTKTabManagerNavigateButton::ModeAlways)
        return button->m_pItem ? button->m_pItem->IsClosable() : TRUE;
    // ModeNever, like any other mode, means hidden.
    return FALSE;
}

void CTKTabManager::PerformMouseMove(HWND hWnd, CPoint point)
{
    CTKTabPaintManager* paint = GetPaintManager();
    if (!paint) return;
    CTKTabPaintManager::CAppearanceSet* set = paint->GetAppearanceSet();
    // While the top parent is inactive or the mouse is locked, only the hover highlight is
    // dropped.
    if (!IsTopParentActive(hWnd) || IsMouseLocked()) {
        if (m_pHighlighted) {
            // The rectangle is taken before the pointer is cleared, because it is computed from
            // the tab.
            CRect rc = set->GetButtonDrawRect(m_pHighlighted);
            m_pHighlighted = nullptr;
            RedrawControl(rc, TRUE);
        }
        return;
    }
    if (paint->m_bHotTracking) {
        CTKTabManagerItem* item = HitTest(point);
        if (item != m_pHighlighted) {
            if (m_pHighlighted) {
                CRect rc = set->GetButtonDrawRect(m_pHighlighted);
                m_pHighlighted = nullptr;
                RedrawControl(rc, TRUE);
            }
            m_pHighlighted = item;
            if (item) {
                RedrawControl(set->GetButtonDrawRect(item), FALSE);
                // TrackLeave asks for WM_MOUSELEAVE once the pointer leaves the window.
                TrackLeave(hWnd);
            }
        }
    }
    CTKTabManagerNavigateButton* button = HitTestNavigateButton(point, FALSE);
    if (button != m_pHighlightedNavigateButton) {
        if (m_pHighlightedNavigateButton) RedrawControl(m_pHighlightedNavigateButton->m_rcButton, TRUE);
        m_pHighlightedNavigateButton = button;
        if (button) {
            RedrawControl(button->m_rcButton, FALSE);
            TrackLeave(hWnd);
        }
    }
}

// A button under the point takes the click. Otherwise a tab is reordered by drag, selected at
// once, or tracked until release, depending on the settings.
BOOL CTKTabManager::PerformClick(HWND hWnd, CPoint point, BOOL buttonsOnly)
{
    CTKTabManagerNavigateButton* button = HitTestNavigateButton(point, FALSE);
    if (button) {
        button->PerformClick(hWnd, point);
        return TRUE;
    }
    if (buttonsOnly) return FALSE;
    CTKTabManagerItem* item = HitTest(point);
    if (!item || !OnBeforeItemClick(item)) return FALSE;
    CTKTabPaintManager* paint = GetPaintManager();
    if (IsAllowReorder())
        TrackDragItem(hWnd, point, item);
    else if (!paint || paint->m_bSelectOnButtonDown)
        OnItemClick(item);
    else
        TrackClick(hWnd, point, item);
    return TRUE;
}

void CTKTabManager::TrackClick(HWND hWnd, CPoint point, CTKTabManagerItem* item)
{
    ItemHold hold(item);
    CTKTabPaintManager* paint = GetPaintManager();
    BOOL hot = paint && paint->m_bHotTracking;
    if (hot) m_pHighlighted = item;
    m_pPressed = item;
    // The tab repaints pressed before the loop starts.
    Reposition();
    ::SetCapture(hWnd);
    BOOL released = FALSE;
    BOOL inside = TRUE;
    while (::GetCapture() == hWnd) {
        TabLoopEvent event = TabLoopNextMessage(hWnd, point);
        if (event == TabLoopCancel) break;
        if (event == TabLoopMove) {
            inside = item->m_rcItem.PtInRect(point);
            // The tab stays highlighted only while the pointer is over it and it still belongs
            // here.
            CTKTabManagerItem* over = inside && item->m_pTabManager == this ? item : nullptr;
            if (hot && over != m_pHighlighted) {
                m_pHighlighted = over;
                RedrawControl(item->m_rcItem, TRUE);
            }
        } else if (event == TabLoopRelease) {
            inside = item->m_rcItem.PtInRect(point);
            released = TRUE;
            break;
        }
    }
    if (::GetCapture() == hWnd) ::ReleaseCapture();
    m_pPressed = nullptr;
    PerformMouseMove(hWnd, point);
    RedrawControl(nullptr, FALSE);
    // A tab removed meanwhile belongs to no one: no click.
    if (released && inside && item->m_pTabManager == this) OnItemClick(item);
}

void CTKTabManager::TrackDragItem(HWND hWnd, CPoint point, CTKTabManagerItem* item)
{
    ItemHold hold(item);
    CTKTabManagerItem* oldSelected = m_pSelected;
    if (oldSelected) oldSelected->InternalAddRef();
    CTKTabPaintManager* paint = GetPaintManager();
    // The dragged tab shows as selected during the drag. The old selection keeps an extra
    // reference so it can be restored afterwards.
    m_pSelected = item;
    if (paint && paint->m_bHotTracking) m_pHighlighted = item;
    Reposition();
    std::vector<CRect> places;
    // Hit tests use the positions from before the drag, so tabs that shift as they are swapped do
    // not make the target move.
    for (int i = 0; i < GetItemCount(); ++i) places.push_back(m_arrItems[i]->m_rcItem);
    int oldIndex = item->m_nIndex;
    ::SetCapture(hWnd);
    while (::GetCapture() == hWnd) {
        TabLoopEvent event = TabLoopNextMessage(hWnd, point);
        if (event == TabLoopCancel || event == TabLoopRelease) break;
        if (event != TabLoopMove || item->m_pTabManager != this) continue;
        int count = GetItemCount();
        // Tabs removed during the drag leave saved places past the end.
        int limit = std::min(count, static_cast<int>(places.size()));
        for (int j = 0; j < limit; ++j) {
            if (j == item->m_nIndex || !places[j].PtInRect(point)) continue;
            // The tab moves by swaps with adjacent tabs, each renumbered and reported. Moving from
            // 1 to 4 swaps 1 with 2, 2 with 3, then 3 with 4.
            while (item->m_nIndex != j) {
                int from = item->m_nIndex;
                int to = from + (j > from ? 1 : -1);
                CTKTabManagerItem* neighbour = m_arrItems[to];
                m_arrItems[to] = item;
                m_arrItems[from] = neighbour;
                OnItemsChanged();
                OnSwapItems(item, neighbour);
            }
            break;
        }
    }
    if (::GetCapture() == hWnd) ::ReleaseCapture();
    PerformMouseMove(hWnd, point);
    // The remembered selection comes back only while it is still a tab here.
    m_pSelected = oldSelected && oldSelected->m_pTabManager == this ? oldSelected : nullptr;
    if (oldSelected) oldSelected->InternalRelease();
    if (item->m_pTabManager != this) return;
    // After the drag, the dragged tab is clicked. A move is reported only when its index ended up
    // different.
    OnItemClick(item);
    if (item->m_pTabManager == this && item->m_nIndex != oldIndex) OnItemMoved(item, oldIndex, item->m_nIndex);
}

BOOL CTKTabManager::PerformKeyDown(HWND hWnd, UINT key)
{
    if (GetItemCount() == 0) return FALSE;
    // In right-to-left windows, Left and Right swap.
    if (hWnd && (::GetWindowLongPtrW(hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL)) {
        if (key == VK_LEFT)
            key = VK_RIGHT;
        else if (key == VK_RIGHT)
            key = VK_LEFT;
    }
    int index = GetCurSel();
    int count = GetItemCount();
    BOOL horizontal = IsHorizontal();
    switch (key) {
    case VK_HOME:
        ClickItem(FindNextFocusable(-1, +1));
        return TRUE;
    case VK_END:
        ClickItem(FindNextFocusable(count, -1));
        return TRUE;
    case VK_LEFT:
    case VK_UP:
        // Left moves only in horizontal headers, and Up only in vertical ones. Either key is
        // consumed even when nothing moves.
        if ((key == VK_LEFT) == horizontal && m_pSelected && index > 0) ClickItem(FindNextFocusable(index, -1));
        return TRUE;
    case VK_RIGHT:
    case VK_DOWN:
        if ((key == VK_RIGHT) == horizontal && m_pSelected && index < count - 1)
            ClickItem(FindNextFocusable(index, +1));
        return TRUE;
    }
    // Keys not handled here are left to the caller.
    return FALSE;
}

INT_PTR CTKTabManager::PerformToolHitTest(HWND hWnd, CPoint point, TOOLINFOW* info) const
{
    if (IsMouseLocked()) return -1;
    int index = -1;
    CTKTabManagerNavigateButton* button = HitTestNavigateButton(point, FALSE, &index);
    if (button) {
        // A button without a tooltip gives no tool. Its tool ID is its index within its own button
        // list.
        if (button->m_strToolTip.IsEmpty()) return -1;
        CTKToolTipContext::FillInToolInfo(info, hWnd, button->m_rcButton, index, button->m_strToolTip);
        return index;
    }
    CTKTabPaintManager* paint = GetPaintManager();
    CTKTabManagerItem* item = HitTest(point);
    if (!item || !paint || paint->m_nToolTipBehaviour == 0) return -1;
    // Behaviour 0 gives no tab tooltips. Behaviour 2 gives them only to tabs shorter than their
    // content, such as length 80 against content 100.
    if (paint->m_nToolTipBehaviour == 2 && item->m_nLength >= item->m_nContentLength) return -1;
    CString text = GetItemTooltip(item);
    if (text.IsEmpty()) return -1;
    CString caption = GetItemCaption(item);
    CTKToolTipContext::FillInToolInfoEx(info, hWnd, item->m_rcItem, item->m_nIndex, text, caption, text, nullptr);
    return item->m_nIndex;
}
