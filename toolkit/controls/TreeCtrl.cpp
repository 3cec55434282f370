/*
 * Extends a tree view with multiple selection, per-item colours and fonts, label search,
 * rubber-band selection, hot tracking and its own painting. CTKTreeBase reaches the tree view only
 * through m_pTree, by sending it messages, and keeps its own state: per-item colour and font
 * records in m_mapItems, the range anchor for Shift selection, the item whose label is being
 * edited and the hot item. In multi-select mode a selection is the TVIS_SELECTED state on each
 * item, kept apart from the tree view's caret; SetItemState reconciles the two and sends the owner
 * TVN_SELCHANGING and TVN_SELCHANGED itself. CTKTreeCtrl sets m_pTree to itself and forwards its
 * window messages and reflected notifications to the base.
 */
#include "toolkit/controls/TreeCtrl.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"

#include <windowsx.h>

#include <cstdlib>
#include <cwctype>

namespace {

const UINT kCaretBit = 0x1;  // TVIS_FOCUSED: the item is the caret
// The mask for the item parts of the notifications built here: the handle and the item data are
// filled in.
const UINT kItemPartFlags = TVIF_HANDLE | TVIF_PARAM;

bool KeyDown(int vk)
{
    // The high bit of GetKeyState is set while the key is down, as of the message being handled.
    return (::GetKeyState(vk) & 0x8000) != 0;
}

// Keys that move the caret; without modifiers in multi-select mode, OnKeyDown first drops any
// extra selection for them.
bool IsNavigationKey(UINT ch)
{
    switch (ch) {
        case VK_BACK: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP:
        case VK_RIGHT: case VK_DOWN: case VK_MULTIPLY: case VK_ADD: case VK_SUBTRACT:
            return true;
        default: return false;
    }
}

// Only letters and the underscore count, so a whole-word search for "ab" matches inside "ab1" but
// not inside "abc".
bool IsWordChar(wchar_t c)
{
    return std::iswalpha(c) || c == L'_';
}

COLORREF ManagerColor(int index)
{
    return GetColorManager()->GetColor(static_cast<COLORREF>(index));
}

bool Contains(const CTKTreeBase::CItemList* list, HTREEITEM item)
{
    // A null list contains nothing, which is how a band that keeps no earlier selection is passed.
    if (!list) return false;
    for (POSITION pos = list->GetHeadPosition(); pos;)
        if (list->GetNext(pos) == item) return true;
    return false;
}

void RemoveFrom(CTKTreeBase::CItemList* list, HTREEITEM item)
{
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        // The position is saved before GetNext advances it; only the first occurrence is removed.
        POSITION at = pos;
        if (list->GetNext(pos) == item) {
            list->RemoveAt(at);
            return;
        }
    }
}

}  // namespace

// A colour of -1 means no override, and an empty face name means no font override.
CTKTreeBase::CLRFONT::CLRFONT() : logfont(), clrText((COLORREF)-1), clrBack((COLORREF)-1) {}

CTKTreeBase::CTKTreeBase()
    : m_bMultiSelect(FALSE), m_bBandLabels(TRUE), m_hAnchor(nullptr), m_hEditedItem(nullptr), m_hHotItem(nullptr),
      m_pTree(nullptr), m_bClickHandled(false), m_bLabelEditArmed(true), m_bInitOnSubclass(false)
{
    m_mapItems.InitHashTable(17);
}

CTKTreeBase::~CTKTreeBase() {}

// ---------------------------------------------------------------------------
// The tree view's messages

LRESULT CTKTreeBase::SendTree(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Without a tree window every query returns 0, which callers read as a null item or a failure.
    if (!m_pTree || !m_pTree->m_hWnd) return 0;
    return ::SendMessageW(m_pTree->m_hWnd, message, wParam, lParam);
}

HTREEITEM CTKTreeBase::GetNextItem(HTREEITEM item, UINT code) const
{
    return reinterpret_cast<HTREEITEM>(SendTree(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

BOOL CTKTreeBase::HasChildren(HTREEITEM item) const
{
    TVITEMW tvi = {};
    tvi.mask = TVIF_HANDLE | TVIF_CHILDREN;
    tvi.hItem = item;
    // A nonzero cChildren need not mean a child item exists, so callers still check the TVGN_CHILD
    // result for null.
    return SendTree(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tvi)) && tvi.cChildren != 0;
}

// The state goes straight to the tree view, with no caret reconciliation and no selection
// notifications.
BOOL CTKTreeBase::SetTreeItemState(HTREEITEM item, UINT state, UINT mask)
{
    TVITEMW tvi = {};
    tvi.mask = TVIF_HANDLE | TVIF_STATE;
    tvi.hItem = item;
    tvi.state = state;
    tvi.stateMask = mask;
    return SendTree(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tvi)) != 0;
}

BOOL CTKTreeBase::SelectCaret(HTREEITEM item)
{
    // A null item removes the caret.
    return SendTree(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != 0;
}

HTREEITEM CTKTreeBase::HitTestTree(CPoint point, UINT* flags) const
{
    TVHITTESTINFO info = {};
    info.pt = point;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendTree(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (flags) *flags = info.flags;
    return item;
}

BOOL CTKTreeBase::GetTreeItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const
{
    *reinterpret_cast<HTREEITEM*>(rect) = item;
    return SendTree(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)) != 0;
}

CString CTKTreeBase::GetLabel(HTREEITEM item) const
{
    // The call is qualified, so overrides of GetItemText are not used here.
    return m_pTree ? m_pTree->CTreeCtrl::GetItemText(item) : CString();
}

LPARAM CTKTreeBase::GetTreeItemData(HTREEITEM item) const
{
    TVITEMW tvi = {};
    tvi.mask = TVIF_HANDLE | TVIF_PARAM;
    tvi.hItem = item;
    // A failed query returns 0, the same as an item whose data is 0.
    return SendTree(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tvi)) ? tvi.lParam : 0;
}

DWORD CTKTreeBase::GetTreeStyle() const
{
    return m_pTree && m_pTree->m_hWnd ? m_pTree->GetStyle() : 0;
}

BOOL CTKTreeBase::HasTreeFocus() const
{
    return m_pTree && m_pTree->m_hWnd && ::GetFocus() == m_pTree->m_hWnd;
}

NMTREEVIEWW CTKTreeBase::MakeNotify(UINT code) const
{
    NMTREEVIEWW nm = {};
    nm.hdr.hwndFrom = m_pTree ? m_pTree->m_hWnd : nullptr;
    // The header looks like one the tree view itself sends; the id is 0 when there is no window.
    nm.hdr.idFrom = m_pTree && m_pTree->m_hWnd ? static_cast<UINT_PTR>(m_pTree->GetDlgCtrlID()) : 0;
    nm.hdr.code = code;
    return nm;
}

LRESULT CTKTreeBase::SendNotify(NMHDR* header)
{
    if (!m_pTree || !m_pTree->m_hWnd) return 0;
    // The owner gets the notification, or the parent when there is no owner. The result is the
    // receiver's reply, so a nonzero reply to TVN_SELCHANGING vetoes the change.
    HWND target = ::GetWindow(m_pTree->m_hWnd, GW_OWNER);
    if (!target) target = ::GetParent(m_pTree->m_hWnd);
    if (!target) return 0;
    return ::SendMessageW(target, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

BOOL CTKTreeBase::Init()
{
    return m_pTree && m_pTree->m_hWnd && ::IsWindow(m_pTree->m_hWnd);
}

// ---------------------------------------------------------------------------
// Navigation

HTREEITEM CTKTreeBase::GetNextItemDepthFirst(HTREEITEM item) const
{
    // Preorder over all items, expanded or not: first child, else next sibling, else the next
    // sibling of the nearest ancestor that has one. For roots A (children B, C) and D: A, B, C, D,
    // then null.
    if (!item) return nullptr;
    if (HasChildren(item)) {
        if (HTREEITEM child = GetNextItem(item, TVGN_CHILD)) return child;
    }
    if (HTREEITEM next = GetNextItem(item, TVGN_NEXT)) return next;
    for (HTREEITEM up = GetNextItem(item, TVGN_PARENT); up; up = GetNextItem(up, TVGN_PARENT))
        if (HTREEITEM next = GetNextItem(up, TVGN_NEXT)) return next;
    return nullptr;
}

HTREEITEM CTKTreeBase::GetPrevItem(HTREEITEM item) const
{
    // The reverse of the depth-first walk: the deepest last descendant of the previous sibling,
    // else the parent. From D this gives C; from B it gives A.
    if (HTREEITEM previous = GetNextItem(item, TVGN_PREVIOUS)) return GetLastItem(previous);
    return GetNextItem(item, TVGN_PARENT);
}

HTREEITEM CTKTreeBase::GetLastItem(HTREEITEM item) const
{
    // A null item means the whole tree: the walk starts at the last root, then descends through
    // last children regardless of expansion.
    if (!item) {
        item = GetRoot();
        while (HTREEITEM next = item ? GetNextItem(item, TVGN_NEXT) : nullptr) item = next;
    }
    while (item && HasChildren(item)) {
        HTREEITEM child = GetNextItem(item, TVGN_CHILD);
        if (!child) break;
        while (HTREEITEM next = GetNextItem(child, TVGN_NEXT)) child = next;
        item = child;
    }
    return item;
}

HTREEITEM CTKTreeBase::GetFirstSelectedItem() const
{
    // Only items reached through GetNextVisible are checked, so selected items inside collapsed
    // branches are not found; OnItemExpanding deselects children on collapse.
    for (HTREEITEM item = GetRoot(); item; item = GetNextVisible(item))
        if (IsSelected(item)) return item;
    return nullptr;
}

HTREEITEM CTKTreeBase::GetNextSelectedItem(HTREEITEM item) const
{
    for (item = item ? GetNextVisible(item) : nullptr; item; item = GetNextVisible(item))
        if (IsSelected(item)) return item;
    return nullptr;
}

HTREEITEM CTKTreeBase::GetPrevSelectedItem(HTREEITEM item) const
{
    for (item = item ? GetPrevVisible(item) : nullptr; item; item = GetPrevVisible(item))
        if (IsSelected(item)) return item;
    return nullptr;
}

int CTKTreeBase::GetSelectedCount() const
{
    int count = 0;
    // Each count walks all visible items.
    for (HTREEITEM item = GetFirstSelectedItem(); item; item = GetNextSelectedItem(item)) ++count;
    return count;
}

void CTKTreeBase::GetSelectedList(CItemList& list) const
{
    list.RemoveAll();
    for (HTREEITEM item = GetFirstSelectedItem(); item; item = GetNextSelectedItem(item)) list.AddTail(item);
}

// ---------------------------------------------------------------------------
// Selection

UINT CTKTreeBase::GetItemState(HTREEITEM item, UINT mask) const
{
    // The caret bit is not asked of the tree view; it is answered by comparing with the caret. For
    // the caret selected, a mask of caret and selected gives both bits back.
    UINT state = static_cast<UINT>(SendTree(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask & ~kCaretBit)) &
                 (mask & ~kCaretBit);
    if ((mask & kCaretBit) && item && item == GetCaret()) state |= kCaretBit;
    return state;
}

BOOL CTKTreeBase::IsSelected(HTREEITEM item) const
{
    // True only for a non-null item whose selected bit is set.
    return item && (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) ? 1 : 0;
}

BOOL CTKTreeBase::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    if (!item) return FALSE;
    // Single-select mode leaves everything to the tree view.
    if (!m_bMultiSelect) return SetTreeItemState(item, state, mask);

    HTREEITEM caret = GetCaret();
    const bool isCaret = item == caret;
    const bool caretSelected = caret && IsSelected(caret);
    const bool wasSelected = IsSelected(item) != 0;
    UINT outState = state & ~kCaretBit, outMask = mask & ~kCaretBit;
    // Moving the caret takes a different path on Windows Vista and later.
    const bool vista = GetOSVersionInfo()->IsWinVistaOrGreater();

    // Making the item the caret; moving the tree view's caret also selects its item, so the
    // branches below restore the states that the caller did not ask to change.
    if ((mask & kCaretBit) && (state & kCaretBit)) {
        const bool otherCaret = caret && !isCaret;
        if (vista) {
            if (otherCaret) {
                // The old caret is released and marked selected while the caret moves, then set
                // back to its earlier selected state once the new caret is in place.
                SelectCaret(nullptr);
                SetTreeItemState(caret, TVIS_SELECTED, TVIS_SELECTED);
            }
            if (!SelectCaret(item)) return FALSE;
            if (otherCaret) SetTreeItemState(caret, caretSelected ? TVIS_SELECTED : 0, TVIS_SELECTED);
        } else {
            // Before Vista this is done only when the old caret was selected, and the tree is
            // repainted at once.
            if (otherCaret && caretSelected) {
                SelectCaret(nullptr);
                SetTreeItemState(caret, TVIS_SELECTED, TVIS_SELECTED);
                m_pTree->UpdateWindow();
            }
            if (!SelectCaret(item)) return FALSE;
        }
        // Before Vista the new caret was already selected by the move, so no selection change or
        // notification follows.
        if ((mask & TVIS_SELECTED) && (state & TVIS_SELECTED) && !vista && (!isCaret || caretSelected)) {
            // The tree view has selected it already.
            outState &= ~TVIS_SELECTED;
            outMask &= ~TVIS_SELECTED;
        }
        // The caller did not ask about selection and the item was unselected, so the selection the
        // move gave it is undone, with notifications.
        if (!(mask & TVIS_SELECTED) && !wasSelected) {
            // Becoming the caret selected it: back to unselected.
            outMask |= TVIS_SELECTED;
            outState &= ~TVIS_SELECTED;
        }
    } else if ((mask & kCaretBit) && isCaret) {
        // Taking the caret from the present caret.
        SelectCaret(nullptr);
        // The item keeps the selection it had before losing the caret; a requested selection of an
        // already selected item is set directly, without notifications.
        if (!(mask & TVIS_SELECTED) && wasSelected) {
            SetTreeItemState(item, TVIS_SELECTED, TVIS_SELECTED);
        } else if ((mask & TVIS_SELECTED) && (state & TVIS_SELECTED) && wasSelected) {
            SetTreeItemState(item, TVIS_SELECTED, TVIS_SELECTED);
            outState &= ~TVIS_SELECTED;
            outMask &= ~TVIS_SELECTED;
        }
    }
    // Nothing is left for the item once the caret handling has done everything.
    if (!outMask) return TRUE;

    // A selection change goes out as TVN_SELCHANGING, in itemNew when selecting and in itemOld
    // when deselecting; a nonzero reply leaves the item unchanged and returns FALSE.
    if (outMask & TVIS_SELECTED) {
        NMTREEVIEWW nm = MakeNotify(TVN_SELCHANGINGW);
        TVITEMW& part = (outState & TVIS_SELECTED) ? nm.itemNew : nm.itemOld;
        part.mask = kItemPartFlags;
        part.hItem = item;
        part.state = outState;
        part.stateMask = outMask;
        part.lParam = GetTreeItemData(item);
        if (SendNotify(&nm.hdr)) return FALSE;
        SetTreeItemState(item, outState, outMask);
        nm.hdr.code = TVN_SELCHANGEDW;
        SendNotify(&nm.hdr);
        // With selection done, any other bits, such as bold, are set directly.
        outState &= ~TVIS_SELECTED;
        outMask &= ~TVIS_SELECTED;
    }
    if (outMask) return SetTreeItemState(item, outState, outMask);
    return TRUE;
}

BOOL CTKTreeBase::FocusItem(HTREEITEM item)
{
    // In multi-select mode the item becomes the selected caret; otherwise the tree view selects it
    // as usual.
    if (m_bMultiSelect) return SetItemState(item, kCaretBit | TVIS_SELECTED, kCaretBit | TVIS_SELECTED);
    return SelectCaret(item);
}

// A null item takes the caret away from the present caret.
void CTKTreeBase::SetCaretItem(HTREEITEM item)
{
    if (item) {
        SetItemState(item, kCaretBit, kCaretBit);
    } else if (HTREEITEM caret = GetCaret()) {
        SetItemState(caret, 0, kCaretBit);
    }
}

void CTKTreeBase::SelectAll(BOOL select, HTREEITEM except)
{
    // Only visible items change, `except` is skipped, and only items whose state differs are set,
    // so notifications go out for real changes alone.
    for (HTREEITEM item = GetRoot(); item; item = GetNextVisible(item))
        if (item != except && (IsSelected(item) != 0) != (select != FALSE))
            SetItemState(item, select ? TVIS_SELECTED : 0, TVIS_SELECTED);
}

void CTKTreeBase::SelectVisibleItems(BOOL select, HTREEITEM from)
{
    // From `from`, or from the first root when it is null, to the last visible item.
    for (HTREEITEM item = from ? from : GetRoot(); item; item = GetNextVisible(item))
        if ((IsSelected(item) != 0) != (select != FALSE)) SetItemState(item, select ? TVIS_SELECTED : 0, TVIS_SELECTED);
}

// Walking visible items top-down, the range starts at whichever end comes first, so the order of
// the ends does not matter. With visible A to E, first D and last B: B, C and D are selected and,
// with deselectOthers, A and E are cleared. A null end makes a one-item range; an end that is not
// visible lets the range run to the last visible item.
void CTKTreeBase::SelectRange(HTREEITEM first, HTREEITEM last, BOOL deselectOthers)
{
    if (!first) first = last;
    if (!last) last = first;
    bool inRange = false, done = false;
    for (HTREEITEM item = GetRoot(); item; item = GetNextVisible(item)) {
        bool starts = !inRange && !done && (item == first || item == last);
        if (starts) inRange = true;
        if (inRange) {
            if (!IsSelected(item)) SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
            // The other end (or the same item) closes the range.
            if ((item == first || item == last) && (!starts || first == last)) {
                inRange = false;
                done = true;
            }
        } else if (deselectOthers && IsSelected(item)) {
            SetItemState(item, 0, TVIS_SELECTED);
        }
    }
}

BOOL CTKTreeBase::SelectChildren(HTREEITEM parent, BOOL select, BOOL recurse)
{
    // TRUE is returned when the caret is among the items touched, so the caller can move the
    // caret.
    BOOL caretMet = FALSE;
    HTREEITEM caret = GetCaret();
    for (HTREEITEM child = GetNextItem(parent, TVGN_CHILD); child; child = GetNextItem(child, TVGN_NEXT)) {
        if (child == caret) caretMet = TRUE;
        if ((IsSelected(child) != 0) != (select != FALSE))
            SetItemState(child, select ? TVIS_SELECTED : 0, TVIS_SELECTED);
        // Only expanded children are descended into, matching the items the visible walks can
        // reach.
        if (recurse && (GetItemState(child, TVIS_EXPANDED) & TVIS_EXPANDED) && SelectChildren(child, select, TRUE))
            caretMet = TRUE;
    }
    return caretMet;
}

BOOL CTKTreeBase::EnableMultiSelect(BOOL multi)
{
    BOOL previous = m_bMultiSelect;
    // When leaving multi-select with a selected caret, every other item is cleared and the flag
    // goes off first, so FocusItem selects the caret through the tree view; with no selected
    // caret, everything visible is cleared. The previous mode is returned.
    if (previous && !multi) {
        HTREEITEM caret = GetCaret();
        if (caret && IsSelected(caret)) {
            SelectAll(FALSE, caret);
            m_bMultiSelect = FALSE;
            FocusItem(caret);
        } else {
            SelectVisibleItems(FALSE, nullptr);
        }
    }
    m_bMultiSelect = multi;
    return previous;
}

// ---------------------------------------------------------------------------
// Item appearance

CTKTreeBase::CLRFONT CTKTreeBase::GetOrMakeRecord(HTREEITEM item)
{
    // On a miss Lookup leaves the record at its defaults (no overrides); callers change one field
    // and store it back with SetAt.
    CLRFONT record;
    m_mapItems.Lookup(item, record);
    return record;
}

void CTKTreeBase::SetItemFont(HTREEITEM item, const LOGFONTW& font)
{
    CLRFONT record = GetOrMakeRecord(item);
    record.logfont = font;
    m_mapItems.SetAt(item, record);
}

BOOL CTKTreeBase::GetItemFont(HTREEITEM item, LOGFONTW* font)
{
    CLRFONT record;
    // FALSE when the item has no record or its record sets no face, as when only colours were set.
    if (!m_mapItems.Lookup(item, record) || record.logfont.lfFaceName[0] == 0) return FALSE;
    if (font) *font = record.logfont;
    return TRUE;
}

void CTKTreeBase::SetItemColor(HTREEITEM item, COLORREF color)
{
    CLRFONT record = GetOrMakeRecord(item);
    record.clrText = color;
    m_mapItems.SetAt(item, record);
    // The colour is used in DoPaint, so the whole tree is repainted.
    if (m_pTree && m_pTree->m_hWnd) m_pTree->Invalidate(TRUE);
}

void CTKTreeBase::SetItemBackColor(HTREEITEM item, COLORREF color)
{
    CLRFONT record = GetOrMakeRecord(item);
    record.clrBack = color;
    m_mapItems.SetAt(item, record);
    if (m_pTree && m_pTree->m_hWnd) m_pTree->Invalidate(TRUE);
}

COLORREF CTKTreeBase::GetItemColor(HTREEITEM item)
{
    CLRFONT record;
    // -1 means the item has no text colour override.
    return m_mapItems.Lookup(item, record) ? record.clrText : (COLORREF)-1;
}

COLORREF CTKTreeBase::GetItemBackColor(HTREEITEM item)
{
    CLRFONT record;
    return m_mapItems.Lookup(item, record) ? record.clrBack : (COLORREF)-1;
}

void CTKTreeBase::SetItemBold(HTREEITEM item, BOOL bold)
{
    // Bold goes through SetItemState, which sets bits other than selection directly.
    SetItemState(item, bold ? TVIS_BOLD : 0, TVIS_BOLD);
    if (m_pTree && m_pTree->m_hWnd) m_pTree->Invalidate(TRUE);
}

BOOL CTKTreeBase::IsItemBold(HTREEITEM item)
{
    return (GetItemState(item, TVIS_BOLD) & TVIS_BOLD) != 0;
}

// ---------------------------------------------------------------------------
// Colours

COLORREF CTKTreeBase::GetTreeBackColor()
{
    // A disabled tree uses the button face; otherwise the tree view's own background colour is
    // asked for when the common controls version is at least the one checked, and -1 from it falls
    // back to the window colour.
    if (!m_pTree->IsWindowEnabled()) return ManagerColor(COLOR_BTNFACE);
    if (GetComCtlVersion() >= 0x40047) {
        COLORREF color = static_cast<COLORREF>(SendTree(TVM_GETBKCOLOR));
        if (color != (COLORREF)-1) return color;
    }
    return ManagerColor(COLOR_WINDOW);
}

COLORREF CTKTreeBase::GetTreeTextColor()
{
    if (!m_pTree->IsWindowEnabled()) return ManagerColor(COLOR_GRAYTEXT);
    if (GetComCtlVersion() >= 0x40047) {
        COLORREF color = static_cast<COLORREF>(SendTree(TVM_GETTEXTCOLOR));
        if (color != (COLORREF)-1) return color;
    }
    return ManagerColor(COLOR_WINDOWTEXT);
}

COLORREF CTKTreeBase::GetSelectionBackColor(UINT state, BOOL focus, DWORD style, COLORREF defaultColor)
{
    // The order is: unselected items keep the default; focused or drop-highlighted selections use
    // the highlight; unfocused selections use the button face only with TVS_SHOWSELALWAYS, and
    // otherwise look unselected. A disabled tree uses grey text instead.
    if (!(state & (TVIS_SELECTED | TVIS_DROPHILITED))) return defaultColor;
    bool enabled = m_pTree->IsWindowEnabled() != FALSE;
    if (focus || (state & TVIS_DROPHILITED)) return ManagerColor(enabled ? COLOR_HIGHLIGHT : COLOR_GRAYTEXT);
    if (style & TVS_SHOWSELALWAYS) return ManagerColor(enabled ? COLOR_BTNFACE : COLOR_GRAYTEXT);
    return defaultColor;
}

COLORREF CTKTreeBase::GetSelectionTextColor(UINT state, BOOL focus, DWORD style, COLORREF defaultColor)
{
    if (!(state & (TVIS_SELECTED | TVIS_DROPHILITED))) return defaultColor;
    bool enabled = m_pTree->IsWindowEnabled() != FALSE;
    if (focus || (state & TVIS_DROPHILITED)) return ManagerColor(enabled ? COLOR_HIGHLIGHTTEXT : COLOR_BTNFACE);
    if (style & TVS_SHOWSELALWAYS) return ManagerColor(enabled ? COLOR_WINDOWTEXT : COLOR_BTNFACE);
    return defaultColor;
}

// ---------------------------------------------------------------------------
// Search

BOOL CTKTreeBase::MatchLabel(HTREEITEM item, const CString& text, BOOL caseSensitive, BOOL wholeWord) const
{
    CString label = GetLabel(item);
    // `text` must already be lower case for a search that ignores case; the callers lower it.
    if (!caseSensitive) label.MakeLower();
    for (int from = 0;;) {
        int at = label.Find(text, from);
        if (at < 0) return FALSE;
        if (!wholeWord) return TRUE;
        int end = at + text.GetLength();
        bool before = at > 0 && IsWordChar(label[at - 1]);
        // A match flanked by a word character is skipped and the search resumes one character on.
        // For "cat" in "concat cat", the hit at index 3 follows 'n', so the next hit at 7 is the
        // one accepted.
        bool after = end < label.GetLength() && IsWordChar(label[end]);
        if (!before && !after) return TRUE;
        from = at + 1;
    }
}

HTREEITEM CTKTreeBase::FindItem(LPCWSTR text, BOOL caseSensitive, BOOL down, BOOL wholeWord, HTREEITEM start)
{
    if (!text || !*text) return nullptr;
    // The search starts with the caret, or the first root, and that item itself is checked first.
    if (!start) start = GetCaret();
    if (!start) start = GetRoot();
    if (!start) return nullptr;
    CString needle = text;
    if (!caseSensitive) needle.MakeLower();
    bool wrapped = false;
    HTREEITEM item = start;
    do {
        // IsFindValid lets a match be rejected, and the walk then goes on.
        if (MatchLabel(item, needle, caseSensitive, wholeWord) && IsFindValid(item)) return item;
        HTREEITEM next = down ? GetNextItemDepthFirst(item) : GetPrevItem(item);
        if (!next) {
            // One wrap at the end of the tree; a second end ends the search.
            if (wrapped) return nullptr;
            wrapped = true;
            // After one wrap, down restarts at the first root and up at the last item; the search
            // ends on a second end or on returning to the start.
            next = down ? GetRoot() : GetLastItem(nullptr);
        }
        item = next;
    } while (item && item != start);
    return nullptr;
}

HTREEITEM CTKTreeBase::FindItemInBranch(LPCWSTR text, BOOL caseSensitive, BOOL wholeWord, HTREEITEM parent)
{
    // Only descendants are searched, downward, and each child's own descendants are checked before
    // the child itself.
    if (!text || !*text || !HasChildren(parent)) return nullptr;
    CString needle = text;
    if (!caseSensitive) needle.MakeLower();
    for (HTREEITEM child = GetNextItem(parent, TVGN_CHILD); child; child = GetNextItem(child, TVGN_NEXT)) {
        if (HasChildren(child)) {
            if (HTREEITEM found = FindItemInBranch(text, caseSensitive, wholeWord, child)) return found;
        }
        if (MatchLabel(child, needle, caseSensitive, wholeWord) && IsFindValid(child)) return child;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Mouse

void CTKTreeBase::OnLButtonDown(UINT flags, CPoint point)
{
    if (!m_bMultiSelect) {
        m_pTree->Default();
        return;
    }
    UINT hit = 0;
    HTREEITEM item = HitTestTree(point, &hit);
    // Expand buttons and state icons stay with the tree view.
    if (hit & (TVHT_ONITEMBUTTON | TVHT_ONITEMSTATEICON)) {
        m_pTree->Default();
        return;
    }
    if (GetTreeStyle() & TVS_EDITLABELS) {
        bool keys = (flags & (MK_SHIFT | MK_CONTROL)) != 0;
        // A plain click on the caret's label while armed reduces the selection to the caret and
        // lets the tree view start editing the label.
        if (!keys && (hit & TVHT_ONITEMLABEL) && m_bLabelEditArmed && item && item == GetCaret()) {
            SelectVisibleItems(FALSE, nullptr);
            FocusItem(item);
            m_pTree->Default();
            return;
        }
        // The next click edits only when this click landed on an item.
        m_bLabelEditArmed = (hit & TVHT_ONITEM) != 0;
    }
    OnButtonDown(TRUE, flags, point);
}

BOOL CTKTreeBase::OnButtonDown(BOOL left, UINT flags, CPoint point)
{
    if (!m_bMultiSelect) return TRUE;
    UINT hit = 0;
    HTREEITEM item = HitTestTree(point, &hit);
    // Expand buttons are left alone; in checkbox trees, a left click on the state icon is too.
    if (hit & TVHT_ONITEMBUTTON) return TRUE;
    if (left && (GetTreeStyle() & TVS_CHECKBOXES) && (hit & TVHT_ONITEMSTATEICON)) return TRUE;
    // A press on an item's icon or label waits for a click or a drag; a press anywhere else starts
    // a rubber band.
    if (item && !(hit & (TVHT_NOWHERE | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT))) {
        SelectOnButtonDown(item, left, flags);
        BeginDragDetect(item, left, flags, point);
        // The result tells whether the press finished as a click or a drag.
        return m_bClickHandled;
    }
    RubberBandSelect(flags, point);
    return TRUE;
}

void CTKTreeBase::SelectOnButtonDown(HTREEITEM item, BOOL left, UINT flags)
{
    bool shift = (flags & MK_SHIFT) != 0, ctrl = (flags & MK_CONTROL) != 0;
    if (left) {
        if (shift) {
            // Shift extends from the anchor, which defaults to the caret, to the clicked item; the
            // caret moves there, and Ctrl keeps the selection outside the range.
            if (!m_hAnchor) m_hAnchor = GetCaret();
            SetItemState(item, kCaretBit, kCaretBit);
            SelectRange(m_hAnchor, item, !ctrl);
        } else if (ctrl) {
            // The toggle waits for the release.
            m_hAnchor = nullptr;
        } else {
            // A plain press on an unselected item makes it the only selection; a press on a
            // selected item keeps the others, so several items can be dragged, and the release
            // narrows it down.
            if (!IsSelected(item)) SelectAll(FALSE, item);
            SetItemState(item, kCaretBit | TVIS_SELECTED, kCaretBit | TVIS_SELECTED);
            m_hAnchor = nullptr;
        }
    } else if (!shift) {
        if (ctrl) {
            // A right press with Ctrl only sets the anchor; with Shift, a right press changes
            // nothing.
            m_hAnchor = item;
        } else {
            if (!IsSelected(item)) SelectAll(FALSE, item);
            SetItemState(item, kCaretBit | TVIS_SELECTED, kCaretBit | TVIS_SELECTED);
        }
    }
}

void CTKTreeBase::BeginDragDetect(HTREEITEM item, BOOL left, UINT flags, CPoint point)
{
    // The loop holds the mouse capture until a button release, a click, or a move beyond the drag
    // threshold, a drag, and dispatches every other message itself.
    m_bClickHandled = false;
    HWND tree = m_pTree->m_hWnd;
    ::SetCapture(tree);
    const int cxDrag = ::GetSystemMetrics(SM_CXDRAG), cyDrag = ::GetSystemMetrics(SM_CYDRAG);
    enum { None, Drag, Click } outcome = None;
    MSG msg;
    while (outcome == None) {
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The program is ending: the quit goes back for the main loop.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // A GetMessage error or a lost capture ends the loop with neither outcome, so nothing is
        // sent and the press counts as not handled.
        if (got == -1 || ::GetCapture() != tree) break;
        if (msg.message == WM_MOUSEMOVE) {
            CPoint at(msg.lParam);
            if (msg.hwnd != tree) {
                ::MapWindowPoints(msg.hwnd, tree, &at, 1);
            }
            // The pointer must leave a box around the press: with a drag width of 4 pixels, a move
            // of 5 across starts a drag.
            if (std::abs(at.x - point.x) > cxDrag || std::abs(at.y - point.y) > cyDrag) outcome = Drag;
        } else if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) {
            outcome = Click;
        } else {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (::GetCapture() == tree) ::ReleaseCapture();
    if (outcome == None) return;

    NMTREEVIEWW nm = MakeNotify(0);
    nm.itemNew.mask = kItemPartFlags;
    nm.itemNew.hItem = item;
    nm.itemNew.lParam = GetTreeItemData(item);
    if (outcome == Click) {
        // On a left click without Shift, Ctrl toggles the item's selection and a plain click
        // narrows the selection to it; either way it becomes the caret.
        if (left && !(flags & MK_SHIFT)) {
            if (flags & MK_CONTROL) {
                SetItemState(item, (IsSelected(item) ? 0 : TVIS_SELECTED) | kCaretBit, kCaretBit | TVIS_SELECTED);
            } else {
                SelectAll(FALSE, item);
                SetItemState(item, kCaretBit | TVIS_SELECTED, kCaretBit | TVIS_SELECTED);
            }
        }
        if (::GetFocus() != tree) ::SetFocus(tree);
        nm.hdr.code = static_cast<UINT>(left ? NM_CLICK : NM_RCLICK);
        SendNotify(&nm.hdr);
    } else {
        // A drag first makes the item the selected caret; the begin-drag notification goes out
        // only when dragging is not disabled by style.
        SetItemState(item, kCaretBit | TVIS_SELECTED, kCaretBit | TVIS_SELECTED);
        if (!(GetTreeStyle() & TVS_DISABLEDRAGDROP)) {
            nm.ptDrag = point;
            nm.hdr.code = left ? TVN_BEGINDRAGW : TVN_BEGINRDRAGW;
            SendNotify(&nm.hdr);
        }
    }
    // Set only once a click or drag has been handled.
    m_bClickHandled = true;
}

void CTKTreeBase::OnRButtonDown(UINT flags, CPoint point)
{
    // Unless the style is TVS_SINGLEEXPAND, a right press off the items clears the selection and
    // one on an unselected item makes it the only selected caret; a selected item keeps the whole
    // selection.
    if (!(GetTreeStyle() & TVS_SINGLEEXPAND)) {
        UINT hit = 0;
        HTREEITEM item = HitTestTree(point, &hit);
        if (!item || !(hit & TVHT_ONITEM)) {
            SelectVisibleItems(FALSE, nullptr);
        } else if (!IsSelected(item)) {
            SelectVisibleItems(FALSE, nullptr);
            FocusItem(item);
        }
    }
    m_pTree->Default();
}

void CTKTreeBase::RubberBandSelect(UINT flags, CPoint point)
{
    HWND tree = m_pTree->m_hWnd;
    if (::GetFocus() != tree) ::SetFocus(tree);
    ::SetCapture(tree);
    // With Shift or Ctrl the earlier selection is kept in a list that the band adds to or toggles
    // against.
    const bool keep = (flags & (MK_SHIFT | MK_CONTROL)) != 0;
    CItemList kept;
    if (keep) GetSelectedList(kept);

    CClientDC dc(m_pTree);
    CRect client;
    m_pTree->GetClientRect(&client);
    const int cxDrag = ::GetSystemMetrics(SM_CXDRAG), cyDrag = ::GetSystemMetrics(SM_CYDRAG);
    ::SetTimer(tree, TimerBand, 75, nullptr);
    auto rowHeight = [this]() {
        CRect r;
        HTREEITEM root = GetRoot();
        if (!root) return 0;
        if (GetTreeItemRect(root, &r, FALSE)) return r.Height();
        // The row height comes from the first root's rectangle, else from the tree view; with no
        // items it is 0.
        return static_cast<int>(SendTree(TVM_GETITEMHEIGHT));
    };
    const int row = rowHeight();
    // The band's origin in scrolled coordinates: pixels across, rows down.
    const CPoint origin(point.x + ::GetScrollPos(tree, SB_HORZ), point.y + ::GetScrollPos(tree, SB_VERT) * row);
    auto originNow = [&]() {
        return CPoint(origin.x - ::GetScrollPos(tree, SB_HORZ), origin.y - ::GetScrollPos(tree, SB_VERT) * row);
    };
    bool started = false, escaped = false;
    CRect frame;
    const CSize thin(1, 1);

    auto process = [&](CPoint at) {
        CPoint start = originNow();
        if (!started) {
            // The band starts only beyond the drag threshold; without Shift or Ctrl the selection
            // is then cleared.
            if (std::abs(at.x - start.x) <= cxDrag && std::abs(at.y - start.y) <= cyDrag) return;
            started = true;
            if (!keep) SelectVisibleItems(FALSE, nullptr);
            m_pTree->UpdateWindow();
        } else {
            // DrawDragRect inverts pixels, so drawing the previous frame again erases it before
            // the new one is drawn.
            dc.DrawDragRect(frame, thin, nullptr, thin);
        }
        // A pointer above, below or beside the client area scrolls one line that way for each move
        // or tick.
        if (at.y < client.top) m_pTree->SendMessage(WM_VSCROLL, SB_LINEUP);
        else if (at.y >= client.bottom) m_pTree->SendMessage(WM_VSCROLL, SB_LINEDOWN);
        if (at.x < client.left) m_pTree->SendMessage(WM_HSCROLL, SB_LINELEFT);
        else if (at.x >= client.right) m_pTree->SendMessage(WM_HSCROLL, SB_LINERIGHT);
        start = originNow();
        frame = CRect(start, at);
        frame.NormalizeRect();
        SelectItemsInRect(frame, flags, keep ? &kept : nullptr);
        dc.DrawDragRect(frame, thin, nullptr, thin);
    };

    MSG msg;
    for (;;) {
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1 || ::GetCapture() != tree) break;
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) break;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            escaped = true;
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            CPoint at(msg.lParam);
            if (msg.hwnd != tree) ::MapWindowPoints(msg.hwnd, tree, &at, 1);
            process(at);
        } else if (msg.message == WM_TIMER && msg.hwnd == tree && msg.wParam == TimerBand) {
            CPoint at(msg.pt);
            ::ScreenToClient(tree, &at);
            // Ticks act only while the pointer is outside the client area.
            if (!client.PtInRect(at)) process(at);
            else ::DispatchMessageW(&msg);
        } else {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    ::KillTimer(tree, TimerBand);
    if (::GetCapture() == tree) ::ReleaseCapture();
    // The last frame is erased the same way it was drawn.
    if (started) dc.DrawDragRect(frame, thin, nullptr, thin);
    // Escape clears the whole selection, and so does a press with no band and no modifier keys.
    if (escaped || (!started && !keep)) SelectVisibleItems(FALSE, nullptr);
}

void CTKTreeBase::SelectItemsInRect(const RECT& rect, UINT flags, CItemList* kept)
{
    const bool ctrl = (flags & MK_CONTROL) != 0, shift = (flags & MK_SHIFT) != 0;
    for (HTREEITEM item = GetRoot(); item; item = GetNextVisible(item)) {
        CRect r;
        // With m_bBandLabels only the label rectangle is compared with the band, otherwise the
        // whole row.
        if (!GetTreeItemRect(item, &r, m_bBandLabels)) continue;
        CRect meet;
        bool meets = meet.IntersectRect(&r, &rect) != FALSE;
        bool listed = Contains(kept, item);
        bool selected = IsSelected(item) != 0;
        if (meets) {
            // Inside the band an unselected item is selected; with Ctrl a kept item is deselected,
            // and with Shift it leaves the list, so it is deselected once the band no longer
            // covers it.
            if (!selected && !listed) SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
            else if (listed && ctrl) SetItemState(item, 0, TVIS_SELECTED);
            else if (listed && shift) RemoveFrom(kept, item);
        } else if (listed) {
            // Outside the band, kept items stay selected and every other selected item is
            // deselected.
            if (!selected) SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
        } else if (selected) {
            SetItemState(item, 0, TVIS_SELECTED);
        }
    }
    m_pTree->UpdateWindow();
}

// ---------------------------------------------------------------------------
// Keyboard, focus, hot tracking, size

void CTKTreeBase::OnKeyDown(UINT ch, UINT, UINT)
{
    if (!m_bMultiSelect) {
        m_pTree->Default();
        return;
    }
    const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
    // A plain navigation key first clears the selection when more than one item is selected, or
    // when the one selected item is not the caret, so the tree view's caret move leaves one
    // selection.
    if (!ctrl && !shift && IsNavigationKey(ch)) {
        int count = GetSelectedCount();
        HTREEITEM caret = GetCaret();
        if (count > 1 || (count == 1 && GetFirstSelectedItem() != caret)) SelectVisibleItems(FALSE, nullptr);
    }
    const bool vertical = ch == VK_UP || ch == VK_DOWN || ch == VK_PRIOR || ch == VK_NEXT;
    HTREEITEM before = nullptr;
    if (vertical) {
        before = GetCaret();
        // Before a vertical move with Shift or Ctrl, the anchor defaults to the caret; a plain
        // vertical move drops the anchor.
        if (!m_hAnchor) m_hAnchor = before;
        if (!ctrl && !shift) m_hAnchor = nullptr;
    }
    m_pTree->Default();
    if (!vertical || !before || (!ctrl && !shift)) return;
    HTREEITEM target = nullptr;
    // After the tree view has handled the key, Page keys take the new caret as the target and
    // arrows take the neighbour of the earlier caret; Shift selects from the anchor to the target,
    // Ctrl only moves the caret.
    if (ch == VK_PRIOR || ch == VK_NEXT) target = GetCaret();
    else if (ch == VK_UP) target = GetPrevVisible(before);
    else target = GetNextVisible(before);
    if (!target) target = before;
    if (shift) SelectRange(m_hAnchor, target, TRUE);
    else SetCaretItem(target);
}

void CTKTreeBase::InvalidateSelectedLabels()
{
    // Selection colours depend on the focus, so the selected labels are repainted when it changes.
    for (HTREEITEM item = GetFirstSelectedItem(); item; item = GetNextSelectedItem(item)) {
        CRect r;
        if (GetTreeItemRect(item, &r, TRUE)) m_pTree->InvalidateRect(r, TRUE);
    }
}

void CTKTreeBase::OnSetFocus(CWnd*)
{
    // Invalidation comes before the default handling on focus gain and after it on focus loss.
    if (m_bMultiSelect) InvalidateSelectedLabels();
    m_pTree->Default();
}

void CTKTreeBase::OnKillFocus(CWnd*)
{
    m_pTree->Default();
    if (m_bMultiSelect) InvalidateSelectedLabels();
}

void CTKTreeBase::OnMouseMove(UINT, CPoint point)
{
    // The hot item is the one under the pointer's icon or label; a change repaints the tree and,
    // for a new hot item, starts a timer that notices the pointer leaving, since no mouse move
    // arrives then.
    if (GetTreeStyle() & TVS_TRACKSELECT) {
        UINT hit = 0;
        HTREEITEM item = HitTestTree(point, &hit);
        if (!(hit & TVHT_ONITEM)) item = nullptr;
        if (item != m_hHotItem) {
            m_hHotItem = item;
            if (item) ::SetTimer(m_pTree->m_hWnd, TimerHotTrack, 55, nullptr);
            m_pTree->Invalidate(FALSE);
        }
    }
    m_pTree->Default();
}

void CTKTreeBase::OnNcMouseMove(UINT, CPoint)
{
    // A move over the non-client area clears the hot item.
    if ((GetTreeStyle() & TVS_TRACKSELECT) && m_hHotItem) {
        m_hHotItem = nullptr;
        m_pTree->Invalidate(FALSE);
    }
    m_pTree->Default();
}

void CTKTreeBase::OnTimer(UINT_PTR id)
{
    if (id == TimerHotTrack && (GetTreeStyle() & TVS_TRACKSELECT)) {
        // With no hot item the timer stops; otherwise the position of the last message, in screen
        // coordinates, is tested against the window rectangle, and leaving it clears the hot item.
        if (!m_hHotItem) {
            ::KillTimer(m_pTree->m_hWnd, TimerHotTrack);
        } else {
            DWORD pos = ::GetMessagePos();
            CPoint at(GET_X_LPARAM(pos), GET_Y_LPARAM(pos));
            CRect window;
            m_pTree->GetWindowRect(&window);
            if (!window.PtInRect(at)) {
                ::KillTimer(m_pTree->m_hWnd, TimerHotTrack);
                m_hHotItem = nullptr;
                m_pTree->Invalidate(FALSE);
            }
        }
    }
    // Every timer also reaches the tree view, which has timers of its own.
    m_pTree->Default();
}

void CTKTreeBase::OnSize(UINT, int, int)
{
    m_pTree->Default();
    // While a label is being edited, the editor is moved to follow its label after the size
    // change: 3 pixels left of it and 1 above.
    if (!(GetTreeStyle() & TVS_EDITLABELS) || !m_hEditedItem) return;
    HWND editor = reinterpret_cast<HWND>(SendTree(TVM_GETEDITCONTROL));
    if (!editor) return;
    CRect label;
    if (!GetTreeItemRect(m_hEditedItem, &label, TRUE)) return;
    ::SetWindowPos(editor, nullptr, label.left - 3, label.top - 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::RedrawWindow(editor, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// ---------------------------------------------------------------------------
// Notifications

void CTKTreeBase::OnBeginLabelEdit(NMHDR* header, LRESULT* result)
{
    // The edited item is remembered so DoPaint leaves its label blank under the editor and OnSize
    // can move the editor.
    m_hEditedItem = reinterpret_cast<NMTVDISPINFOW*>(header)->item.hItem;
    *result = 0;
}

void CTKTreeBase::OnEndLabelEdit(NMHDR*, LRESULT* result)
{
    m_hEditedItem = nullptr;
    *result = 0;
}

void CTKTreeBase::OnItemExpanding(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (!m_bMultiSelect) return;
    auto* nm = reinterpret_cast<NMTREEVIEWW*>(header);
    UINT action = nm->action;
    // Only a collapse, or a collapse with reset, deselects the item's children, down through
    // expanded branches; if the caret was among them and the item is unselected, the caret moves
    // to the item.
    if ((action & 0xF) != TVE_COLLAPSE && !(action & TVE_COLLAPSERESET)) return;
    HTREEITEM item = nm->itemNew.hItem;
    if (SelectChildren(item, FALSE, TRUE) && !IsSelected(item)) SetCaretItem(item);
}

void CTKTreeBase::OnDeleteItem(NMHDR* header, LRESULT* result)
{
    // The item's colour and font record is dropped when the tree deletes the item.
    m_mapItems.RemoveKey(reinterpret_cast<NMTREEVIEWW*>(header)->itemOld.hItem);
    *result = 0;
}

BOOL CTKTreeBase::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN) return FALSE;
    HWND editor = reinterpret_cast<HWND>(SendTree(TVM_GETEDITCONTROL));
    // While a label is edited, key presses are dispatched straight to it and reported as handled,
    // so the dialog keeps neither Enter nor Escape.
    if ((GetTreeStyle() & TVS_EDITLABELS) && editor) {
        // The editor keeps Enter and Escape from the dialog.
        ::TranslateMessage(msg);
        ::DispatchMessageW(msg);
        return TRUE;
    }
    // Enter on the caret toggles its expansion and is swallowed; anything else goes on.
    if (msg->wParam == VK_RETURN) {
        if (HTREEITEM caret = GetCaret()) {
            SendTree(TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(caret));
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CTKTreeBase::OnNotify(WPARAM, LPARAM lParam, LRESULT*)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->code == static_cast<UINT>(TTN_SHOW)) {
        // When a tooltip appears, the tree's tooltip window is raised to the top; FALSE lets the
        // notification go on.
        if (HWND tips = reinterpret_cast<HWND>(SendTree(TVM_GETTOOLTIPS)))
            ::SetWindowPos(tips, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Painting

void CTKTreeBase::DoPaint(CDC* target, BOOL drawItems)
{
    // The background is filled in a buffer, the tree view paints into it through its default
    // WM_PAINT with the buffer's DC, and with drawItems each visible label is then drawn again
    // over it with this class's colours and fonts.
    CRect client;
    m_pTree->GetClientRect(&client);
    COLORREF back = GetTreeBackColor(), text = GetTreeTextColor();
    CTKBufferDC dc(target->m_hDC, client);
    dc.FillSolidRect(client, back);
    m_pTree->DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc.m_hDC), 0);
    if (!drawItems) return;

    int saved = dc.SaveDC();
    DWORD style = GetTreeStyle();
    HWND editor = reinterpret_cast<HWND>(SendTree(TVM_GETEDITCONTROL));
    bool editing = (style & TVS_EDITLABELS) && editor;
    // With no editor the edit has ended, so the label is no longer left blank.
    if (!editor) m_hEditedItem = nullptr;
    bool enabled = m_pTree->IsWindowEnabled() != FALSE;
    BOOL focus = HasTreeFocus();
    LOGFONTW treeFont = {};
    HFONT font = reinterpret_cast<HFONT>(SendTree(WM_GETFONT));
    if (!font || !::GetObjectW(font, sizeof treeFont, &treeFont))
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof treeFont, &treeFont);
    HTREEITEM dropTarget = GetNextItem(nullptr, TVGN_DROPHILITE);
    const OSVersionInfo* os = GetOSVersionInfo();

    // One more than the fully visible count includes a partly shown last row: ten full rows draw
    // eleven items.
    UINT count = static_cast<UINT>(SendTree(TVM_GETVISIBLECOUNT)) + 1;
    HTREEITEM item = GetFirstVisible();
    for (UINT n = 0; item && n < count; ++n, item = GetNextVisible(item)) {
        CRect label;
        if (!GetTreeItemRect(item, &label, TRUE)) continue;
        DrawItemDecoration(&dc, item, label, back);
        // The strip from the label to the right edge is cleared, covering the tree view's own
        // label so a wider label can be drawn.
        dc.FillSolidRect(CRect(label.left, label.top, client.right, label.bottom), back);
        UINT state = GetItemState(item, kCaretBit | TVIS_SELECTED | TVIS_DROPHILITED);
        // While a drop target exists, other selected items are drawn unselected, so only the
        // target looks highlighted.
        if (dropTarget && item != dropTarget) state &= ~TVIS_SELECTED;
        bool selectedLook = (state & (TVIS_SELECTED | TVIS_DROPHILITED)) != 0;
        COLORREF labelBack = GetSelectionBackColor(state, focus, style, back);
        COLORREF labelText = GetSelectionTextColor(state, focus, style, text);
        // The edited item's label is drawn in the background colour, leaving it blank under the
        // editor.
        if (item == m_hEditedItem) labelBack = labelText = back;
        LOGFONTW lf = treeFont;
        CLRFONT record;
        if (m_mapItems.Lookup(item, record)) {
            // Per-item colours apply only to unselected-looking items in an enabled tree; a font
            // override needs a face name.
            if (!selectedLook && enabled) {
                if (record.clrText != (COLORREF)-1) labelText = record.clrText;
                if (record.clrBack != (COLORREF)-1) labelBack = record.clrBack;
            }
            if (record.logfont.lfFaceName[0]) lf = record.logfont;
        }
        if (IsItemBold(item)) lf.lfWeight = FW_BOLD;
        if (style & TVS_TRACKSELECT) {
            // With hot tracking, only the hot item is underlined, and unless selected it takes the
            // hot colour, or the highlight colour on systems reported as Windows 95 or NT 4.
            lf.lfUnderline = item == m_hHotItem;
            if (item == m_hHotItem && !selectedLook)
                labelText = ManagerColor(os->IsWin95() || os->IsWinNT4() ? COLOR_HIGHLIGHT : COLOR_HOTLIGHT);
        }
        CFont itemFont;
        itemFont.CreateFontIndirect(&lf);
        HGDIOBJ oldFont = dc.SelectObject(itemFont.m_hObject);
        CString caption = GetLabel(item);
        CSize extent = dc.GetTextExtent(caption);
        // A label wider than its rectangle, as with a bold or override font, is widened to the
        // text plus 2 pixels.
        if (extent.cx > label.Width()) label.right = label.left + extent.cx + 2;
        dc.SetBkColor(labelBack);
        dc.SetTextColor(labelText);
        if (selectedLook) dc.FillSolidRect(label, labelBack);
        CRect textRect = label;
        textRect.OffsetRect(3, 0);
        dc.SetBkMode(OPAQUE);
        dc.DrawText(caption, textRect, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // Only the caret, outside label editing, in an enabled and focused tree, gets a focus
        // rectangle.
        if ((state & kCaretBit) && !editing && enabled && focus) {
            dc.SetTextColor(text);
            dc.DrawFocusRect(label);
        }
        // The font is selected out before its CFont is destroyed at the end of the iteration.
        dc.SelectObject(oldFont);
    }
    dc.RestoreDC(saved);
}

// ---------------------------------------------------------------------------
// The window side

CTKTreeCtrlBase::CTKTreeCtrlBase()
{
    // A window attached to an existing control is set up by Init at subclass time; PreCreateWindow
    // turns that off for windows created here.
    m_bInitOnSubclass = true;
}

CTKTreeCtrlBase::~CTKTreeCtrlBase() {}

void CTKTreeCtrlBase::PreSubclassWindow()
{
    CTreeCtrl::PreSubclassWindow();
    if (m_bInitOnSubclass) Init();
}

BOOL CTKTreeCtrlBase::PreCreateWindow(CREATESTRUCTW& cs)
{
    m_bInitOnSubclass = false;
    return CTreeCtrl::PreCreateWindow(cs);
}

BOOL CTKTreeCtrlBase::PreTranslateMessage(MSG* msg)
{
    // The base's handling of label editing and Enter comes first; MFC's runs only when the base
    // passes.
    if (CTKTreeBase::PreTranslateMessage(msg)) return TRUE;
    return CTreeCtrl::PreTranslateMessage(msg);
}

BOOL CTKTreeCtrlBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The base only reacts to tooltips, so the notification always goes on to the tree view's own
    // handling.
    CTKTreeBase::OnNotify(wParam, lParam, result);
    return CTreeCtrl::OnNotify(wParam, lParam, result);
}

IMPLEMENT_DYNAMIC(CTKTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CTKTreeCtrl, CTreeCtrl)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEMOVE()
    ON_WM_NCMOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_NOTIFY_REFLECT_EX(TVN_BEGINLABELEDITW, &CTKTreeCtrl::OnBeginLabelEdit)
    ON_NOTIFY_REFLECT_EX(TVN_ENDLABELEDITW, &CTKTreeCtrl::OnEndLabelEdit)
    ON_NOTIFY_REFLECT_EX(TVN_ITEMEXPANDINGW, &CTKTreeCtrl::OnItemExpanding)
    ON_NOTIFY_REFLECT_EX(TVN_DELETEITEMW, &CTKTreeCtrl::OnDeleteItemEx)
END_MESSAGE_MAP()

CTKTreeCtrl::CTKTreeCtrl()
{
    // The base reaches this window through m_pTree for every message it sends.
    m_pTree = this;
}

int CTKTreeCtrl::OnCreate(LPCREATESTRUCTW cs)
{
    // Init runs only after the tree window was created.
    if (CTreeCtrl::OnCreate(cs) == -1) return -1;
    Init();
    return 0;
}

// These handlers only pass messages to the base, which handles them.
void CTKTreeCtrl::OnLButtonDown(UINT flags, CPoint point) { CTKTreeBase::OnLButtonDown(flags, point); }
void CTKTreeCtrl::OnRButtonDown(UINT flags, CPoint point) { CTKTreeBase::OnRButtonDown(flags, point); }
void CTKTreeCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags) { CTKTreeBase::OnKeyDown(ch, repeat, flags); }
void CTKTreeCtrl::OnSetFocus(CWnd* oldWnd) { CTKTreeBase::OnSetFocus(oldWnd); }
void CTKTreeCtrl::OnKillFocus(CWnd* newWnd) { CTKTreeBase::OnKillFocus(newWnd); }
void CTKTreeCtrl::OnMouseMove(UINT flags, CPoint point) { CTKTreeBase::OnMouseMove(flags, point); }
void CTKTreeCtrl::OnNcMouseMove(UINT hitTest, CPoint point) { CTKTreeBase::OnNcMouseMove(hitTest, point); }
void CTKTreeCtrl::OnTimer(UINT_PTR id) { CTKTreeBase::OnTimer(id); }
void CTKTreeCtrl::OnSize(UINT type, int cx, int cy) { CTKTreeBase::OnSize(type, cx, cy); }

void CTKTreeCtrl::OnPaint()
{
    CPaintDC dc(this);
    // All painting goes through DoPaint, items included.
    DoPaint(&dc, TRUE);
}

BOOL CTKTreeCtrl::OnEraseBkgnd(CDC*)
{
    // The background is filled inside DoPaint's buffer, so no separate erase is needed.
    return TRUE;
}

BOOL CTKTreeCtrl::OnBeginLabelEdit(NMHDR* header, LRESULT* result)
{
    CTKTreeBase::OnBeginLabelEdit(header, result);
    // FALSE lets the parent receive the reflected notification as well.
    return FALSE;
}

BOOL CTKTreeCtrl::OnEndLabelEdit(NMHDR* header, LRESULT* result)
{
    CTKTreeBase::OnEndLabelEdit(header, result);
    return FALSE;
}

BOOL CTKTreeCtrl::OnItemExpanding(NMHDR* header, LRESULT* result)
{
    CTKTreeBase::OnItemExpanding(header, result);
    return FALSE;
}

BOOL CTKTreeCtrl::OnDeleteItemEx(NMHDR* header, LRESULT* result)
{
    CTKTreeBase::OnDeleteItem(header, result);
    // The record is dropped and the parent still gets the delete notification.
    return FALSE;
}
