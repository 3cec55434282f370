/*
 * Provides the ribbon's application menu: the system button that opens it, the popup bar with
 * command buttons along its lower edge, side pages as tall as the menu, captions, plain, numbered
 * and pinnable list items, and a recent-file list. Drawing goes through the ribbon paint manager
 * where the paint manager has one; some controls then fall back to the base drawing and others
 * draw nothing. The recent-file list rebuilds its items whenever the bar sizes it, inserting one
 * item per file right after itself. Pinnable file items write a toggled pin back to the
 * application's recent-file list.
 */
#include "toolkit/ribbon/RibbonSystemMenu.h"

#include <algorithm>
#include <vector>

#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ControlLists.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/images/ImageManagerIcon.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/themes/PaintManager.h"

namespace {

// The pins of the pinable items: pinned (image 0) and not (image 1).
const UINT kPinIds[2] = {1, 2};
const UINT kPinsResource = 9619;

CTKRibbonPaintManager* RibbonPainterOf(const CTKControl* control)
{
    // A control without a paint manager yields null, so callers skip the ribbon drawing.
    CTKPaintManager* paintManager = control->GetPaintManager();
    return paintManager ? paintManager->GetRibbonPaintManager() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The system button

IMPLEMENT_SERIAL(CTKRibbonControlSystemButton, CTKControlPopup, VERSIONABLE_SCHEMA | 38)

CTKRibbonControlSystemButton::CTKRibbonControlSystemButton() : m_bCloseOnDoubleClick(TRUE)
{
    m_dwFlags = tkcfManualUpdate | tkcfNoMovable;
    m_bShowShadow = FALSE;
    EnableAutomation();
}

CSize CTKRibbonControlSystemButton::GetSize(CDC* dc)
{
    CSize size = CTKControlPopup::GetSize(dc);
    // A styled button is at least 56 by 23: a base size of 40 by 20 becomes 56 by 23, while 80 by
    // 30 stays as it is.
    if (GetStyle() != 0) size = CSize(std::max<int>(size.cx, 56), std::max<int>(size.cy, 23));
    return size;
}

void CTKRibbonControlSystemButton::Draw(CDC* dc)
{
    // Without a ribbon paint manager the button draws nothing.
    if (CTKRibbonPaintManager* ribbon = RibbonPainterOf(this)) ribbon->DrawSystemButton(dc, this, GetRect());
}

BOOL CTKRibbonControlSystemButton::OnLButtonDblClk(CPoint)
{
    // Open popups are closed first so that neither the close nor the execute leaves a menu
    // hanging.
    if (CTKCommandBarManager* manager = GetCommandBarManager()) manager->CloseTrackedPopups();
    CWnd* site = m_pParent ? m_pParent->GetSite() : nullptr;
    // A double click closes the window only when the button has style 0, its site is a top-level
    // window that exists and closing is enabled; in every other case it executes like a click.
    if (GetStyle() == 0 && site && site->m_hWnd && !(site->GetStyle() & WS_CHILD) && m_bCloseOnDoubleClick)
        site->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    else
        OnExecute();
    return TRUE;
}

void CTKRibbonControlSystemButton::PlacePopupRect(CRect& rect, BOOL vertical)
{
    if (m_pParent && m_pParent->IsKindOf(RUNTIME_CLASS(CTKRibbonBar))) {
        // On a ribbon bar, a styled button leaves the popup rectangle unchanged.
        if (GetStyle() != 0) return;
        if (CTKRibbonPaintManager::IsRoundSystemButton(this) &&
            DYNAMIC_DOWNCAST(CTKRibbonSystemPopupBar, m_pCommandBar)) {
            // A round button whose popup is the application menu has the rectangle's bottom raised
            // by 18 pixels.
            rect.bottom -= 18;
            return;
        }
    }
    CTKControlPopup::PlacePopupRect(rect, vertical);
}

// ---------------------------------------------------------------------------
// The application menu

IMPLEMENT_SERIAL(CTKRibbonSystemPopupBar, CTKPopupBar, VERSIONABLE_SCHEMA | 38)

BEGIN_MESSAGE_MAP(CTKRibbonSystemPopupBar, CTKPopupBar)
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CTKRibbonSystemPopupBar::CTKRibbonSystemPopupBar()
{
    ShowGripper(FALSE);
}

CRect CTKRibbonSystemPopupBar::GetBorders()
{
    return CRect(BorderLeft, BorderTop, BorderRight, BorderBottom);
}

void CTKRibbonSystemPopupBar::FillCommandBarEntry(CDC* dc)
{
    CTKPaintManager* paintManager = GetPaintManager();
    if (CTKRibbonPaintManager* ribbon = paintManager ? paintManager->GetRibbonPaintManager() : nullptr)
        ribbon->FillSystemPopupBar(dc, this);
}

CTKRibbonSystemPopupBar* CTKRibbonSystemPopupBar::FromControl(CTKControl* control)
{
    return control ? DYNAMIC_DOWNCAST(CTKRibbonSystemPopupBar, control->m_pParent) : nullptr;
}

LRESULT CTKRibbonSystemPopupBar::OnNcHitTest(CPoint point)
{
    // The point is in screen coordinates. Over the system button that opened this menu the bar
    // reports itself transparent, so the mouse reaches the button beneath it.
    CTKControl* opener = m_pControlPopup;
    if (opener && opener->IsKindOf(RUNTIME_CLASS(CTKRibbonControlSystemButton)) && opener->m_pParent &&
        opener->m_pParent->m_hWnd) {
        CRect button = opener->GetRect();
        opener->m_pParent->ClientToScreen(&button);
        if (button.PtInRect(point)) return HTTRANSPARENT;
    }
    return CTKPopupBar::OnNcHitTest(point);
}

CSize CTKRibbonSystemPopupBar::CalcDynamicLayout(int length, DWORD mode)
{
    // The bottom buttons stay out of the command columns.
    std::vector<CTKControl*> buttons;
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* control = GetControl(i);
        if (!control->IsKindOf(RUNTIME_CLASS(CTKRibbonControlSystemPopupBarButton))) continue;
        // Bottom buttons are hidden during the base layout so that they take no place in the
        // command columns.
        control->m_dwHideFlags |= tkhfType;
        buttons.push_back(control);
    }
    const CSize size = CTKPopupBar::CalcDynamicLayout(length, mode);
    if (buttons.empty()) return size;

    HDC hdc = ::GetDC(m_hWnd);
    CDC* dc = CDC::FromHandle(hdc);
    CTKFontDC font(dc, GetPaintManager()->GetCommandBarFont(this));
    // Buttons are placed from right to left, the last one rightmost: with widths 60 and 80, the
    // last spans x-80 to x, and the one before it ends at x-86.
    int x = size.cx - BorderRight + 1;
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        CTKControl* button = *it;
        // The hide bit is cleared before measuring so that GetSize sees a visible control.
        button->m_dwHideFlags &= ~static_cast<DWORD>(tkhfType);
        const int width = button->GetSize(dc).cx;
        // Each button runs from BorderBottom-4 above the bar's bottom down to 3 pixels above it.
        button->SetRect(CRect(x - width, size.cy - BorderBottom + 4, x, size.cy - 3));
        x -= width + 6;
    }
    // The font is released before the screen DC is returned.
    font.ReleaseFont();
    ::ReleaseDC(m_hWnd, hdc);
    return size;
}

CTKCommandBar* CTKRibbonSystemPopupBar::Clone(BOOL recursive)
{
    auto* clone = new CTKRibbonSystemPopupBar;
    // The manager is set before Copy so the copied controls belong to the same manager.
    clone->SetCommandBarManager(GetCommandBarManager());
    clone->Copy(this, recursive);
    return clone;
}

// ---------------------------------------------------------------------------
// A page beside the menu

IMPLEMENT_SERIAL(CTKRibbonSystemPopupBarPage, CTKPopupBar, VERSIONABLE_SCHEMA | 38)

CTKRibbonSystemPopupBarPage::CTKRibbonSystemPopupBarPage() : m_nMinHeight(0) {}

CSize CTKRibbonSystemPopupBarPage::CalcDynamicLayout(int length, DWORD mode)
{
    CSize size = CTKPopupBar::CalcDynamicLayout(length, mode);
    CTKRibbonSystemPopupBar* menu = CTKRibbonSystemPopupBar::FromControl(m_pControlPopup);
    if (!menu) return size;
    if (menu->m_hWnd) {
        CRect window;
        menu->GetWindowRect(&window);
        // The minimum height is the menu window's height less its top and bottom borders and 2. It
        // is only updated while the menu has a window; otherwise the last value, 0 at first, is
        // kept.
        m_nMinHeight = window.Height() - CTKRibbonSystemPopupBar::BorderBottom - CTKRibbonSystemPopupBar::BorderTop - 2;
    }
    size.cy = std::max<int>(size.cy, m_nMinHeight);
    return size;
}

CTKCommandBar* CTKRibbonSystemPopupBarPage::Clone(BOOL recursive)
{
    auto* clone = new CTKRibbonSystemPopupBarPage;
    clone->SetCommandBarManager(GetCommandBarManager());
    clone->Copy(this, recursive);
    return clone;
}

void CTKRibbonSystemPopupBarPage::AdjustExcludeRect(CRect& rect, BOOL vertical)
{
    if (!CTKRibbonSystemPopupBar::FromControl(m_pControlPopup)) {
        CTKPopupBar::AdjustExcludeRect(rect, vertical);
        return;
    }
    // Beside the application menu, the excluded area starts just below the menu's top border and
    // reaches one pixel further right.
    rect.top = CTKRibbonSystemPopupBar::BorderTop + 1;
    rect.right += 1;
}

// ---------------------------------------------------------------------------
// The bottom buttons

IMPLEMENT_SERIAL(CTKRibbonControlSystemPopupBarButton, CTKControlButton, VERSIONABLE_SCHEMA | 38)

BOOL CTKRibbonControlSystemPopupBarButton::IsKindSpecific() const
{
    // The ribbon look and size apply only while the button sits on the application menu.
    return m_pParent && m_pParent->IsKindOf(RUNTIME_CLASS(CTKRibbonSystemPopupBar));
}

CSize CTKRibbonControlSystemPopupBarButton::GetSize(CDC* dc)
{
    if (!IsKindSpecific()) return CTKControlButton::GetSize(dc);
    return GetPaintManager()->DrawControlToolBarParent(dc, this, FALSE);
}

void CTKRibbonControlSystemPopupBarButton::Draw(CDC* dc)
{
    CTKRibbonPaintManager* ribbon = IsKindSpecific() ? RibbonPainterOf(this) : nullptr;
    if (ribbon) ribbon->DrawSystemMenuButton(dc, this);
    else CTKControlButton::Draw(dc);
}

// ---------------------------------------------------------------------------
// List captions and items

IMPLEMENT_SERIAL(CTKRibbonControlSystemPopupBarListCaption, CTKControl, VERSIONABLE_SCHEMA | 38)

CTKRibbonControlSystemPopupBarListCaption::CTKRibbonControlSystemPopupBarListCaption()
{
    // A caption takes a row of its own, cannot be moved and is skipped by focus moves.
    m_dwFlags = tkcfWrapRow | tkcfNoMovable | tkcfManualUpdate | tkcfSkipFocus;
    m_nWidth = 300;
    m_nHeight = 27;
}

void CTKRibbonControlSystemPopupBarListCaption::Draw(CDC* dc)
{
    CTKPaintManager* paintManager = GetPaintManager();
    const CRect rect = GetRect();
    CTKFontDC font(dc, &paintManager->m_fontBold);
    dc->SetTextColor(paintManager->GetControlTextColor(this));
    dc->SetBkMode(TRANSPARENT);
    CRect text(rect.left + 7, rect.top + 4, rect.right, rect.bottom - 5);
    dc->DrawText(GetCaption(), text, DT_SINGLELINE | DT_LEFT);
    if (CTKRibbonPaintManager* ribbon = RibbonPainterOf(this)) {
        paintManager->HorizontalLine(dc, rect.left, rect.bottom - 6, rect.right, ribbon->m_clrRecentFileListEdgeShadow);
        paintManager->HorizontalLine(dc, rect.left, rect.bottom - 5, rect.right,
                                     ribbon->m_clrRecentFileListEdgeHighLight);
    }
}

IMPLEMENT_SERIAL(CTKRibbonControlSystemPopupBarListItem, CTKControlButton, VERSIONABLE_SCHEMA | 38)

CTKRibbonControlSystemPopupBarListItem::CTKRibbonControlSystemPopupBarListItem() : m_bNumbered(FALSE)
{
    m_nWidth = 300;
    m_nHeight = 21;
}

void CTKRibbonControlSystemPopupBarListItem::DrawItemText(CDC* dc, CRect rect)
{
    CTKPaintManager* paintManager = GetPaintManager();
    CTKFontDC font(dc, paintManager->GetControlFont(this));
    dc->SetTextColor(paintManager->GetControlTextColor(this));
    dc->SetBkMode(TRANSPARENT);
    rect.left += 7;
    CString caption = GetCaption();
    const UINT oneLine = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    // "&1 name" draws "&1" in a number column and "name" after it. "&10 x" fails the check because
    // its third character is '0', so it is drawn whole.
    if (m_bNumbered && caption.GetLength() > 2 && caption[0] == L'&' && caption[2] == L' ') {
        // "&1 name": the mnemonic number in its own column.
        CRect number = rect;
        dc->DrawText(caption.Left(2), number, oneLine);
        caption = caption.Mid(3);
        // The text column starts after the width of one digit "0" plus 7 pixels.
        rect.left += dc->GetTextExtent(CString(L"0")).cx + 7;
    }
    dc->DrawText(caption, rect, oneLine | DT_END_ELLIPSIS);
}

void CTKRibbonControlSystemPopupBarListItem::Draw(CDC* dc)
{
    GetPaintManager()->DrawControlFace(dc, this);
    DrawItemText(dc, GetRect());
}

IMPLEMENT_SERIAL(CTKRibbonControlSystemPopupBarPinableListItem, CTKRibbonControlSystemPopupBarListItem,
                 VERSIONABLE_SCHEMA | 38)

CTKRibbonControlSystemPopupBarPinableListItem::CTKRibbonControlSystemPopupBarPinableListItem()
    : m_pPinImages(new CTKImageManager)
{
    // Loads two 16-by-16 icons from the pins resource under the ids in kPinIds.
    m_pPinImages->SetIconsFromResource(kPinsResource, kPinIds, 2, CSize(16, 16));
}

CTKRibbonControlSystemPopupBarPinableListItem::~CTKRibbonControlSystemPopupBarPinableListItem()
{
    // The image manager is reference-counted, so it is released rather than deleted.
    m_pPinImages->InternalRelease();
}

void CTKRibbonControlSystemPopupBarPinableListItem::Draw(CDC* dc)
{
    CTKPaintManager* paintManager = GetPaintManager();
    const CRect rect = GetRect(), pin = GetPinRect();
    const int barType = m_pParent ? m_pParent->GetType() : tkbtPopup;
    const int barPosition = m_pParent ? m_pParent->GetPosition() : tkbpPopup;
    // While the pin is selected, only the pin's rectangle shows the selection state; otherwise the
    // whole item does.
    paintManager->DrawStateRectangle(dc, m_nSelected == SelectedPin ? pin : rect, GetSelected(), GetPressed(),
                                     GetEnabled(), FALSE, FALSE, barType, barPosition);
    DrawItemText(dc, CRect(rect.left, rect.top, pin.left, rect.bottom));
    // A checked value of 1 shows the pinned image and any other value shows the unpinned one. The
    // image is drawn 22 pixels inside the right edge and centred vertically.
    if (CTKImageManagerIcon* image = m_pPinImages->GetImage(kPinIds[GetChecked() == 1 ? 0 : 1], 16)) {
        paintManager->DrawImage(dc, CPoint(rect.right - 22, (rect.top + rect.bottom) / 2 - 8), CSize(16, 16), image,
                                FALSE, FALSE, TRUE, FALSE, FALSE, FALSE);
    }
}

void CTKRibbonControlSystemPopupBarPinableListItem::OnMouseMove(CPoint point)
{
    CTKRibbonControlSystemPopupBarListItem::OnMouseMove(point);
    const BOOL overPin = GetPinRect().PtInRect(point);
    // Selection moves between the item and its pin only while the item is selected. Entering the
    // pin selects the pin, and leaving it inside the item selects the item again; each change
    // redraws.
    if (m_nSelected && m_nSelected != SelectedPin && overPin) {
        m_nSelected = SelectedPin;
        RedrawParent(FALSE);
    } else if (m_nSelected == SelectedPin && !overPin && GetRect().PtInRect(point)) {
        m_nSelected = 1;
        RedrawParent(FALSE);
    }
}

BOOL CTKRibbonControlSystemPopupBarPinableListItem::SetSelected(int selected)
{
    if (!CTKRibbonControlSystemPopupBarListItem::SetSelected(selected)) return FALSE;
    // Values 0, 2 and 3 skip the cursor check. Any other value moves the selection to the pin when
    // the cursor is over the pin.
    if (selected == 0 || selected == 2 || selected == 3) return TRUE;
    CPoint cursor;
    if (m_pParent && m_pParent->m_hWnd && ::GetCursorPos(&cursor)) {
        m_pParent->ScreenToClient(&cursor);
        if (GetPinRect().PtInRect(cursor)) {
            m_nSelected = SelectedPin;
            RedrawParent(FALSE);
        }
    }
    return TRUE;
}

void CTKRibbonControlSystemPopupBarPinableListItem::OnLButtonUp(CPoint point)
{
    // A release over the pin toggles the check (1 becomes 0, any other value becomes 1) instead of
    // executing the item.
    if (GetPinRect().PtInRect(point)) SetChecked(GetChecked() == 1 ? 0 : 1);
    else CTKRibbonControlSystemPopupBarListItem::OnLButtonUp(point);
}

// ---------------------------------------------------------------------------
// The recent-file list

IMPLEMENT_SERIAL(CTKRibbonControlSystemRecentFileList, CTKRibbonControlSystemPopupBarListCaption,
                 VERSIONABLE_SCHEMA | 38)
IMPLEMENT_DYNCREATE_NESTED(CTKRibbonControlSystemRecentFileList, CControlFileItem,
                           CTKRibbonControlSystemPopupBarListItem)
IMPLEMENT_DYNCREATE_NESTED(CTKRibbonControlSystemRecentFileList, CControlPinableFileItem,
                           CTKRibbonControlSystemPopupBarPinableListItem)

CTKRibbonControlSystemRecentFileList::CControlPinableFileItem::CControlPinableFileItem()
    : m_nFileIndex(0), m_pFileList(nullptr)
{
    m_bNumbered = TRUE;
}

void CTKRibbonControlSystemRecentFileList::CControlPinableFileItem::SetChecked(int checked)
{
    CTKRibbonControlSystemPopupBarPinableListItem::SetChecked(checked);
    CRecentFileList* list = m_pFileList ? m_pFileList->GetRecentFileList() : nullptr;
    // The pin state is written to the list entry at this item's index, pinned when checked is 1.
    if (list) list->SetPinned(m_nFileIndex, checked == 1);
}

CRecentFileList* CTKRibbonControlSystemRecentFileList::GetRecentFileList()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pRecentFileList : nullptr;
}

int CTKRibbonControlSystemRecentFileList::GetFirstMruId()
{
    return ID_FILE_MRU_FILE1;
}

void CTKRibbonControlSystemRecentFileList::OnCalcDynamicSize(DWORD)
{
    CRecentFileList* list = GetRecentFileList();
    CTKControls* controls = m_pControls;
    if (!list || list->GetSize() == 0 || !controls) return;
    const int firstId = GetFirstMruId(), size = list->GetSize();
    // Removes the following controls while their ids lie in the file range, which are the items of
    // the previous fill. With first id F and 4 files, followers with ids F to F+4 go, and the
    // first other control stops the loop.
    for (;;) {
        CTKControl* next = controls->GetAt(m_nIndex + 1);
        if (!next || next->m_nId < firstId || next->m_nId > firstId + size) break;
        controls->Remove(next);
    }
    // In customize mode no file items are added, and the caption itself is shown and enabled.
    if (IsCustomizeMode()) {
        SetHideFlags(0);
        SetEnabled(TRUE);
        return;
    }
    // Pinnable items are used only when the list's m_strOriginal is "PinableRecentFileList" and
    // the list has a pin array.
    const BOOL pinable = list->m_strOriginal == L"PinableRecentFileList" && list->HasPinArray();
    // The fill stops at the first empty entry, so files after a gap are not shown.
    for (int i = 0; i < size && !(*list)[i].IsEmpty(); ++i) {
        const CString path = (*list)[i];
        wchar_t title[MAX_PATH + 1] = {};
        AfxGetFileTitle(path, title, MAX_PATH);  // a title too long is cut
        CTKControl* item;
        if (pinable) {
            auto* pinableItem = new CControlPinableFileItem;
            pinableItem->m_nFileIndex = i;
            pinableItem->m_pFileList = this;
            pinableItem->m_nChecked = list->IsPinned(i) ? 1 : 0;
            item = pinableItem;
        } else {
            item = new CControlFileItem;
        }
        // Each item takes id firstId+i and sits right after the caption in file order. If an add
        // fails, the fill stops.
        if (!controls->AddWithId(item, firstId + i, L"", m_nIndex + 1 + i, TRUE)) break;
        // Files 1 to 9 are numbered 1 to 9. From the tenth file on, i + 1 exceeds 9 and 0 is
        // passed instead.
        item->SetCaption(FormatNumberedCaption(title, i + 1 <= 9 ? i + 1 : 0));
        item->SetFlags(tkcfShowPopupTip | tkcfManualUpdate);
        // The full path is the tooltip and the parameter, while the caption shows only the title.
        item->SetTooltip(path);
        item->SetParameter(path);
        item->SetDescription(L"");
    }
}
