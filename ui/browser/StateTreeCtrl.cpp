/*
 * Draws its own check boxes over the place where the tree view would put the state image;
 * DrawItemDecoration also adds the hover look and the overlay mark. In file-node mode a box's
 * value comes from the node's properties; in plain mode it comes from the item's state-image bits.
 * Clicks and double-clicks on the state icon, and the space key, all go through ToggleCheck, which
 * sends WM_NOTIFY to the owner before any change is made locally. Mouse moves are compared with
 * m_lastMouse so that the tree repaints only when the hovered box changes. The image lists are
 * built in OnCreate or in PreSubclassWindow, depending on how the window came to exist.
 */
#include "ui/browser/StateTreeCtrl.h"

#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "ui/ParentChain.h"
#include "ui/ResourceImage.h"
#include "ui/browser/StateOverlay.h"

#include <algorithm>
#include <vector>

namespace {

// Pixels of this colour in the strips are masked out and drawn as transparent.
const COLORREF kMaskColor = RGB(0, 255, 0);
// Stands for "mouse outside the control"; a real client point is never (-1, -1).
const CPoint kNoMouse(-1, -1);

// Check image of a node's mark: none 1, partial 3, all 2.
const int kImageOfMark[3] = {1, 3, 2};

// The bitmap is cut into cx-wide images. If creating the list or loading the bitmap fails, the
// list is left empty with no report. The loaded bitmap is deleted after Add, because the image
// list keeps the images itself.
void AddStrip(CImageList& list, int cx, int cy, int initial, UINT bitmapId)
{
    if (!list.Create(cx, cy, ILC_COLOR24 | ILC_MASK, initial, 1)) return;
    HBITMAP bitmap = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(bitmapId));
    if (!bitmap) return;
    list.Add(bitmap, kMaskColor);
    ::DeleteObject(bitmap);
}

}  // namespace

IMPLEMENT_DYNAMIC(CStateTreeCtrl, CTKTreeCtrl)

BEGIN_MESSAGE_MAP(CStateTreeCtrl, CTKTreeCtrl)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CStateTreeCtrl::CStateTreeCtrl() : m_fileNodeMode(1), m_lastMouse(kNoMouse), m_overlay(nullptr), m_initOnSubclass(1) {}

CStateTreeCtrl::~CStateTreeCtrl()
{
    // Only a window attached permanently to this object is destroyed. The overlay is deleted after
    // the window, so drawing can never reach a freed image.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    delete m_overlay;
    m_overlay = nullptr;
}

void CStateTreeCtrl::LoadOverlayImage()
{
    // Deleting the previous image first means repeated calls replace it rather than keep two.
    delete m_overlay;
    m_overlay = new ResourceImage(kOverlayImageName);
}

void CStateTreeCtrl::CreateImageLists()
{
    // Deleting the lists first lets this be called again, from either creation path, and start
    // fresh.
    m_stateImages.DeleteImageList();
    m_itemImages.DeleteImageList();
    AddStrip(m_stateImages, 16, 13, 7, IDB_STATE_TREE_CHECKS);
    AddStrip(m_itemImages, 16, 16, 2, IDB_STATE_TREE_ITEMS);
    SetImageList(m_stateImages.GetSafeHandle(), TVSIL_STATE);
    SetImageList(m_itemImages.GetSafeHandle(), TVSIL_NORMAL);
}

void CStateTreeCtrl::PreSubclassWindow()
{
    CTKTreeCtrl::PreSubclassWindow();
    // A control made by Create also passes through here before WM_CREATE. PreCreateWindow clears
    // the flag on that path so that OnCreate alone builds the lists. A control subclassed from a
    // dialog template never sees PreCreateWindow or OnCreate, so it builds them here.
    if (m_initOnSubclass) CreateImageLists();
}

BOOL CStateTreeCtrl::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!CTKTreeCtrl::PreCreateWindow(cs)) return FALSE;
    m_initOnSubclass = 0;
    return TRUE;
}

int CStateTreeCtrl::OnCreate(LPCREATESTRUCTW cs)
{
    if (CTKTreeCtrl::OnCreate(cs) == -1) return -1;
    CreateImageLists();
    return 0;
}

HTREEITEM CStateTreeCtrl::InsertCheckItem(LPCWSTR text, CTreeCtrl* tree, int image, int selectedImage,
                                          HTREEITEM parent)
{
    // `tree` lets another tree control be filled with the same kind of item; null means this one.
    if (!tree) tree = this;
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    // A null text is inserted as an empty label.
    insert.item.pszText = const_cast<LPWSTR>(text ? text : L"");
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    // State image 1 is the unchecked box.
    insert.item.state = INDEXTOSTATEIMAGEMASK(1);
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    HTREEITEM item = tree->InsertItem(&insert);
    if (item) CTKTreeBase::SetItemState(item, INDEXTOSTATEIMAGEMASK(1), TVIS_STATEIMAGEMASK);
    return item;
}

int CStateTreeCtrl::GetCheckImage(HTREEITEM item)
{
    if (!item) return 0;
    if (m_fileNodeMode) {
        auto* node = reinterpret_cast<CFileNode*>(GetItemData(item));
        IFileProperties* p = node ? node->GetProperties() : nullptr;
        if (!p) return 0;
        const uint8_t mark = p->GetCheckState();
        // Mark 0 gives 1 (unchecked), 1 gives 3 (partly checked) and 2 gives 2 (checked); any
        // larger mark gives 0, no box.
        return mark <= 2 ? kImageOfMark[mark] : 0;
    }
    // The state-image index sits in bits 12 to 15. Example: state 0x2000 gives 2, checked. Indexes
    // 4 to 7 are the hover images, and those count as no box.
    const int image = static_cast<int>((CTKTreeBase::GetItemState(item, TVIS_STATEIMAGEMASK) & 0xF000) >> 12);
    return image <= 3 ? image : 0;
}

CRect CStateTreeCtrl::GetCheckBoxRect(HTREEITEM item)
{
    CRect label;
    if (!item || !GetItemRect(item, &label, TRUE)) return CRect(0, 0, 0, 0);
    const int mid = (label.top + label.bottom) / 2;
    // Example: a label (60, 20, 120, 38) has mid 29, so the box is (25, 23, 41, 38). Its bottom is
    // cut at the label's bottom instead of mid + 10 = 39.
    return CRect(label.left - 35, mid - 6, label.left - 19, std::min<int>(label.bottom, mid + 10));
}

int CStateTreeCtrl::ToggleCheck(HTREEITEM item)
{
    if (!item) return 0;
    const int current = GetCheckImage(item);
    // An item without a box takes no clicks.
    if (current < 1) return 0;
    StateTreeCheckNotify notify = {};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    notify.hdr.code = kStateTreeCheckClicked;
    notify.checkImage = current;
    notify.item = item;
    notify.notHandled = 1;
    CWnd* owner = GetOwner();
    // Without an owner, the notification goes to the parent window.
    HWND target = owner ? owner->m_hWnd : ::GetParent(m_hWnd);
    // Sent, never posted: the record lives on this stack.
    if (target) ::SendMessageW(target, WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
    // The click counts as handled only when there was a target to send to and the owner cleared
    // notHandled.
    if (target && notify.notHandled == 0) return 1;
    // The owner's handler runs inside SendMessage, so the window is checked again before its items
    // are touched.
    if (!m_fileNodeMode && ::IsWindow(m_hWnd)) {
        // 1 becomes 2, 2 becomes 3, 3 becomes 1.
        const int next = current % 3 + 1;
        CTKTreeBase::SetItemState(item, INDEXTOSTATEIMAGEMASK(next), TVIS_STATEIMAGEMASK);
    }
    // A plain-mode cycle still returns 0; only the owner's handling gives 1.
    return 0;
}

void CStateTreeCtrl::DrawItemDecoration(CDC* dc, HTREEITEM item, const CRect& label, COLORREF back)
{
    const int mid = (label.top + label.bottom) / 2;
    int image = GetCheckImage(item);
    // The tree view's own state image goes in any case: an item without a
    // box shows none.
    dc->FillSolidRect(CRect(label.left - 35, label.top, label.left - 19, label.bottom), back);
    if (image >= 1) {
        CRect client;
        GetClientRect(&client);
        CRect box = GetCheckBoxRect(item);
        // The box is clipped to the client area, so the hover look applies only to the visible
        // part of a box at the edge.
        box.IntersectRect(box, client);
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        // The three hover images follow the three plain ones. Example: a checked box (2) under the
        // mouse draws image 5.
        if (box.PtInRect(cursor)) image += 3;
        ImageList_Draw(m_stateImages.GetSafeHandle(), image, dc->m_hDC, label.left - 35, mid - 6, ILD_NORMAL);
    }
    if (m_overlay && m_fileNodeMode) {
        const int tile = OverlayTileOfNode(reinterpret_cast<CFileNode*>(GetItemData(item)));
        const int h = m_overlay->GetHeight();
        // The mark is a square as high as the strip; its right edge sits 3 pixels left of the
        // label and its bottom 7 pixels below the middle. Example: h 10, label left 60, mid 29
        // gives (47, 26, 57, 36).
        if (tile >= 0) BlendImageTile(dc->m_hDC, m_overlay, tile, CRect(label.left - h - 3, mid + 7 - h, label.left - 3, mid + 7));
    }
}

void CStateTreeCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    UINT hitFlags = 0;
    HTREEITEM item = HitTest(point, &hitFlags);
    // When the owner handled the click, the tree view never sees it. Otherwise the base class
    // still handles it, selection included.
    if (item && (hitFlags & TVHT_ONITEMSTATEICON) && ToggleCheck(item) == 1) return;
    CTKTreeBase::OnLButtonDown(flags, point);
}

void CStateTreeCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    UINT hitFlags = 0;
    HTREEITEM item = HitTest(point, &hitFlags);
    // A double-click on a box toggles it; OnLButtonDown has already toggled on the first click.
    // The base class is skipped, so the item does not expand or collapse.
    if (item && (hitFlags & TVHT_ONITEMSTATEICON)) {
        ToggleCheck(item);
        return;
    }
    CTKTreeCtrl::OnLButtonDblClk(flags, point);
}

void CStateTreeCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    // With nothing selected ToggleCheck gets null and does nothing. Space always goes on to the
    // base class afterwards.
    if (ch == VK_SPACE) ToggleCheck(GetSelectedItem());
    CTKTreeBase::OnKeyDown(ch, repeat, flags);
}

CRect CStateTreeCtrl::HoveredBox(CPoint point)
{
    if (point == kNoMouse) return CRect(0, 0, 0, 0);
    HTREEITEM item = HitTest(point, nullptr);
    // An item without a box has no hover area.
    if (!item || GetCheckImage(item) < 1) return CRect(0, 0, 0, 0);
    const CRect box = GetCheckBoxRect(item);
    return box.PtInRect(point) ? box : CRect(0, 0, 0, 0);
}

void CStateTreeCtrl::TrackHover(CPoint point)
{
    // Repaints when the pointer enters a box, leaves one or moves between two.
    if (HoveredBox(point) != HoveredBox(m_lastMouse)) Invalidate(FALSE);
    // WM_MOUSELEAVE ends the tracking. OnMouseLeave sets m_lastMouse back to kNoMouse, so the next
    // move asks for tracking again.
    if (m_lastMouse == kNoMouse && point != kNoMouse) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, HOVER_DEFAULT};
        ::TrackMouseEvent(&track);
    }
    m_lastMouse = point;
}

void CStateTreeCtrl::OnMouseMove(UINT flags, CPoint point)
{
    CTKTreeBase::OnMouseMove(flags, point);
    TrackHover(point);
}

void CStateTreeCtrl::OnMouseLeave()
{
    TrackHover(kNoMouse);
}

void CStateTreeCtrl::OnDestroy()
{
    // Every item in depth-first order (parents before their children),
    // deleted from the back: each is a leaf when it goes.
    std::vector<HTREEITEM> items;
    // Goes down to the first child when there is one. Otherwise it climbs to the nearest ancestor,
    // itself included, that has a next sibling and moves to that sibling. The loop ends when it
    // climbs above the root items.
    for (HTREEITEM item = GetRootItem(); item;) {
        items.push_back(item);
        if (HTREEITEM child = GetChildItem(item)) {
            item = child;
            continue;
        }
        while (item && !GetNextSiblingItem(item)) item = GetParentItem(item);
        if (item) item = GetNextSiblingItem(item);
    }
    // Redrawing is turned off so the deletions do not repaint the tree one by one.
    SetRedraw(FALSE);
    for (auto it = items.rbegin(); it != items.rend(); ++it) DeleteItem(*it);
    CTKTreeCtrl::OnDestroy();
}

void CStateTreeCtrl::OnSetFocus(CWnd* oldWnd)
{
    // A WM_SETFOCUS message, with the window that lost the focus in wParam, is handed to
    // PreTranslateUpParentChain before the base handler runs.
    MSG msg = {m_hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(oldWnd ? oldWnd->m_hWnd : nullptr), 0, 0, {0, 0}};
    PreTranslateUpParentChain(m_hWnd, &msg);
    CTKTreeBase::OnSetFocus(oldWnd);
}
