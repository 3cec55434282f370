/*
 * Builds a tabbed page container on the common tab control. CTKTabBase owns a drawing theme and
 * computes the page area beside the strip. CTKTabExBase keeps m_arPages parallel to the native tab
 * items, so entry i is tab i, and it shows, sizes and hides the page windows. CTKTabCtrl is the
 * CTabCtrl window that routes messages into both. Init runs once the window exists, from OnCreate
 * or, for a subclassed control, from PreSubclassWindow. Reflected TCN_SELCHANGING and
 * TCN_SELCHANGE record the old index and then swap pages, keeping the frame's active view in step,
 * unless the owner answers first.
 */
#include "toolkit/tabs/TabCtrl.h"

#include "toolkit/common/DrawHelpers.h"
#include "toolkit/tabs/AuxData.h"

#include <algorithm>
#include <vector>

namespace {


// Estimated tab width: text extent plus 12 of padding, one more for a single-character caption,
// and 22 for an image. A 40-pixel caption with an image gives 40 + 12 + 22 = 74.
int TabWidth(CDC* dc, const CString& caption, BOOL image)
{
    return static_cast<int>(dc->GetTextExtent(caption).cx) + 12 + (caption.GetLength() == 1 ? 1 : 0) + (image ? 22 : 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// CTKTabBase

CTKTabBase::CTKTabBase()
    : m_bBoldSelected(TRUE), m_bPageBorders(FALSE), m_bAutoCondense(FALSE), m_pTabCtrl(nullptr), m_pButtons(nullptr), m_pTheme(nullptr),
      m_bInitOnSubclass(TRUE)
{
    // Starts on the base theme. m_pTabCtrl is still null here, so the metrics refresh cannot
    // redraw yet.
    SetTheme(0);
}

CTKTabBase::~CTKTabBase()
{
    delete m_pButtons;
    if (m_pTheme) m_pTheme->InternalRelease();
}

BOOL CTKTabBase::SetTheme(int id)
{
    if (m_pTheme) m_pTheme->InternalRelease();
    // Ids 4 and 5 pick the two derived themes; every other id falls back to the base theme.
    m_pTheme = id == 4 ? new CTKTabBaseThemeOfficeXP() : id == 5 ? new CTKTabBaseThemeOffice2003() : new CTKTabBaseTheme();
    RefreshMetrics();
    return m_pTheme != nullptr;
}

void CTKTabBase::RefreshMetrics()
{
    if (!m_pTheme) return;
    // The theme gets the control, which is null until a derived constructor sets it.
    m_pTheme->RefreshMetrics(m_pTabCtrl);
    if (m_pTabCtrl && m_pTabCtrl->m_hWnd)
        m_pTabCtrl->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

BOOL CTKTabBase::Init()
{
    if (m_pTabCtrl && m_pTabCtrl->m_hWnd) {
        // The shared auxiliary font is sent to the control with redraw requested.
        m_pTabCtrl->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetAuxData().m_font.GetSafeHandle()), TRUE);
        m_pTabCtrl->Invalidate(FALSE);
    }
    return TRUE;
}

void CTKTabBase::GetChildRect(RECT* out) const
{
    CRect rc(0, 0, 0, 0);
    // With no window or no selected tab, the page area is empty.
    if (!m_pTabCtrl || !m_pTabCtrl->m_hWnd || m_pTabCtrl->GetCurSel() == -1) {
        *out = rc;
        return;
    }
    m_pTabCtrl->GetClientRect(rc);
    CRect tab;
    m_pTabCtrl->GetItemRect(m_pTabCtrl->GetCurSel(), tab);
    // The strip thickness is the selected tab's size across the strip, grown by one pixel on each
    // side, times the row count (at least 1).
    tab.InflateRect(1, 1);
    DWORD style = m_pTabCtrl->GetStyle();
    BOOL vertical = (style & TCS_VERTICAL) != 0;
    int strip = (vertical ? tab.Width() : tab.Height()) * std::max(m_pTabCtrl->GetRowCount(), 1);
    // The page area is the client less the strip on the side where the tabs sit, with a 4-pixel
    // margin. Top tabs 20 high in 2 rows give (20 + 2) * 2 = 44, so the page starts at top 48.
    if (vertical && (style & TCS_RIGHT))
        rc.SetRect(rc.left + 4, rc.top + 4, rc.right - strip - 4, rc.bottom - 4);
    else if (vertical)
        rc.SetRect(rc.left + strip + 4, rc.top + 4, rc.right - 4, rc.bottom - 4);
    else if (style & TCS_BOTTOM)
        rc.SetRect(rc.left + 4, rc.top + 4, rc.right - 4, rc.bottom - strip - 4);
    else
        rc.SetRect(rc.left + 4, rc.top + strip + 4, rc.right - 4, rc.bottom - 4);
    *out = rc;
}

void CTKTabBase::PadCaptionForBoldFont(CString& caption)
{
    if (caption.IsEmpty() || !m_pTabCtrl) return;
    BOOL vertical = m_pTabCtrl->m_hWnd && (m_pTabCtrl->GetStyle() & TCS_VERTICAL);
    CTKAuxData& aux = GetAuxData();
    // A screen DC measures the text, so padding also works before the control has a window.
    HDC screen = ::GetDC(nullptr);
    CDC dc;
    dc.Attach(screen);
    HGDIOBJ old = dc.SelectObject((vertical ? aux.m_fontVertBold : aux.m_fontBold).GetSafeHandle());
    // The bold caption is measured once: the blanks added must not move the
    // goal (a blank wider in bold would make it run away).
    int bold = dc.GetTextExtent(caption).cx;
    dc.SelectObject((vertical ? aux.m_fontVert : aux.m_font).GetSafeHandle());
    // Blanks go alternately in front and behind until the normal-font width reaches the bold
    // width, or 256 blanks have been added.
    bool front = true;
    for (int guard = 0; dc.GetTextExtent(caption).cx < bold && guard < 256; ++guard, front = !front)
        caption = front ? L" " + caption : caption + L" ";
    dc.SelectObject(old);
    dc.Detach();
    ::ReleaseDC(nullptr, screen);
}

// ---------------------------------------------------------------------------
// CTKTabExBase

CTKTabExBase::CTKTabExBase()
    : m_nPopupIndex(0), m_nMenuId(0), m_bSendInitialUpdate(FALSE), m_pParentWnd(nullptr), m_pLastActiveView(nullptr),
      m_hwndLastActiveView(nullptr), m_pParentFrame(nullptr), m_nPrevSelection(-1)
{
    // The extended control does not draw the selected tab in bold by default.
    m_bBoldSelected = FALSE;
}

CTKTabExBase::~CTKTabExBase()
{
    // Each page record is owned here. The derived destructor runs first and has already emptied
    // the array when the object is a CTKTabCtrl.
    for (INT_PTR i = 0; i < m_arPages.GetSize(); ++i) delete m_arPages[i];
    m_arPages.RemoveAll();
}

BOOL CTKTabExBase::Init()
{
    if (!CTKTabBase::Init()) return FALSE;
    if (!m_pTabCtrl || !m_pTabCtrl->m_hWnd) return TRUE;
    // Descendant views get WM_INITIALUPDATE only when m_bSendInitialUpdate asks for it.
    if (m_bSendInitialUpdate) m_pTabCtrl->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    // For vertical tabs, UpdateFont replaces the font the base Init just set with the vertical
    // one.
    UpdateFont();
    m_pParentWnd = m_pTabCtrl->GetParent();
    m_pParentFrame = m_pTabCtrl->GetParentFrame();
    // A tab control in a floating bar works for the frame the bar floats for.
    if (m_pParentFrame && m_pParentFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
        m_pParentFrame = m_pParentFrame->GetParentFrame();
    // Pages are sized, and captions condensed, only once the parent and frame are known.
    RepositionTabs();
    if (m_bAutoCondense) Condense();
    // Clipping children keeps the tab control's painting off its page windows.
    m_pTabCtrl->ModifyStyle(0, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    return TRUE;
}

void CTKTabExBase::UpdateFont()
{
    if (!m_pTabCtrl || !m_pTabCtrl->m_hWnd) return;
    CTKAuxData& aux = GetAuxData();
    // Vertical tabs use the vertical font; if that font has no handle, the current font stays.
    CFont& font = (m_pTabCtrl->GetStyle() & TCS_VERTICAL) ? aux.m_fontVert : aux.m_font;
    if (!font.GetSafeHandle()) return;
    m_pTabCtrl->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
}

BOOL CTKTabExBase::AddToolTip(UINT id, LPCWSTR text)
{
    HWND tips = m_pTabCtrl ? m_pTabCtrl->GetToolTips() : nullptr;
    if (!tips) return FALSE;
    TOOLINFOW ti = {};
    // The version-1 structure size is used. An id of 0 registers the whole control window as the
    // tool instead of a numbered tab tool.
    ti.cbSize = TTTOOLINFOW_V1_SIZE;
    ti.hwnd = m_pTabCtrl->m_hWnd;
    ti.uId = id;
    ti.lpszText = const_cast<LPWSTR>(text);
    if (id == 0) {
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(m_pTabCtrl->m_hWnd);
    }
    return static_cast<BOOL>(::SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CTKTabExBase::SetTabTooltip(CRuntimeClass* viewClass, LPCWSTR text)
{
    SetTabTooltip(FindView(viewClass), text);
}

void CTKTabExBase::SetTabTooltip(int index, LPCWSTR text)
{
    CTKTcbItem* item = GetPage(index);
    if (!item) return;
    // The label is stored even when there is no tooltip window, so ResetToolTips can apply it
    // later.
    item->szToolTipLabel = text;
    HWND tips = m_pTabCtrl->GetToolTips();
    if (!tips) return;
    TOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V1_SIZE;
    ti.hwnd = m_pTabCtrl->m_hWnd;
    ti.uId = item->uiToolTipId;
    // The tip text points into the item's stored label, not into the caller's buffer.
    ti.lpszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(item->szToolTipLabel));
    ::SendMessageW(tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CTKTabExBase::ResetToolTips()
{
    for (int i = 0; i < GetPageCount(); ++i) {
        // Tool ids are renumbered to the current positions, so after an insert or delete, tool i
        // again belongs to tab i.
        m_arPages[i]->uiToolTipId = static_cast<UINT>(i);
        SetTabTooltip(i, m_arPages[i]->szToolTipLabel);
    }
}

BOOL CTKTabExBase::EnableToolTips(BOOL enable)
{
    HWND tips = m_pTabCtrl ? m_pTabCtrl->GetToolTips() : nullptr;
    if (!tips) return FALSE;
    ::SendMessageW(tips, TTM_ACTIVATE, enable, 0);
    return TRUE;
}

BOOL CTKTabExBase::AddControl(LPCWSTR caption, CWnd* page, int index, int image, LPARAM lParam)
{
    if (!page || !page->m_hWnd || !m_pTabCtrl || !m_pTabCtrl->m_hWnd) return FALSE;
    // With 3 pages, an index of -1 or 7 becomes 3, which appends.
    int count = GetPageCount();
    // The tab control refuses other negative indexes: pages and tabs would
    // disagree.
    if (index < 0 || index > count) index = count;
    ::SetParent(page->m_hWnd, m_pTabCtrl->m_hWnd);
    // The page is reparented under the tab control before its record is made.
    CTKTcbItem* item = new CTKTcbItem();
    item->pWnd = page;
    item->szTabLabel = caption;
    item->szToolTipLabel = caption;
    item->szCondensedLabel = caption;
    // The tool id is the tab count before insertion; ResetToolTips renumbers all ids afterwards.
    item->uiToolTipId = static_cast<UINT>(m_pTabCtrl->GetItemCount());
    // The page's styles are recorded before the theme adjusts them.
    item->dwStyle = static_cast<DWORD>(::GetWindowLongPtrW(page->m_hWnd, GWL_STYLE));
    item->dwExStyle = static_cast<DWORD>(::GetWindowLongPtrW(page->m_hWnd, GWL_EXSTYLE));
    TCITEMW tci = {};
    tci.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    tci.pszText = const_cast<LPWSTR>(caption);
    // Without an explicit image, the tab uses the image at its own index.
    tci.iImage = image == -1 ? index : image;
    tci.lParam = lParam;
    m_pTheme->AdjustPageStyle(this, item);
    // If the native insert fails, the record is deleted, so m_arPages stays parallel to the tabs.
    if (m_pTabCtrl->InsertItem(index, &tci) < 0) {
        delete item;
        return FALSE;
    }
    // Inserting at the same index as the native tab keeps entry i tied to tab i.
    m_arPages.InsertAt(index, item);
    AddToolTip(item->uiToolTipId, caption);
    ResetToolTips();
    // The new page becomes selected and visible at once.
    SetActiveView(index);
    return TRUE;
}

BOOL CTKTabExBase::AddView(LPCWSTR caption, CRuntimeClass* viewClass, CDocument* doc, CCreateContext* context,
                           int index, int image, LPARAM lParam)
{
    if (!context && !viewClass) return FALSE;
    CWnd* page = CreateTabView(viewClass, doc, context);
    if (!page) return FALSE;
    if (AddControl(caption, page, index, image, lParam)) return TRUE;
    // No tab for it: the page made for it goes again.
    BOOL selfDeleting = page->IsKindOf(RUNTIME_CLASS(CView));
    page->DestroyWindow();
    // MFC views delete themselves when their window is destroyed, so only other window classes are
    // deleted here.
    if (!selfDeleting) delete page;
    return FALSE;
}

CWnd* CTKTabExBase::CreateTabView(CRuntimeClass* viewClass, CDocument* doc, CCreateContext* context)
{
    if ((!context && !viewClass) || !m_pTabCtrl || !m_pTabCtrl->m_hWnd) return nullptr;
    CCreateContext built;
    // Without a context, one is built from the class and document, including the document's
    // template when there is a document.
    if (!context) {
        built.m_pNewViewClass = viewClass;
        built.m_pCurrentDoc = doc;
        built.m_pNewDocTemplate = doc ? doc->GetDocTemplate() : nullptr;
        context = &built;
    }
    CRuntimeClass* cls = context->m_pNewViewClass;
    if (!cls) return nullptr;
    CObject* object = nullptr;
    // CreateObject may throw; any exception becomes a null result.
    try {
        object = cls->CreateObject();
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    } catch (...) {
        return nullptr;
    }
    if (!object) return nullptr;
    // An object that is not a window is deleted and refused.
    CWnd* wnd = DYNAMIC_DOWNCAST(CWnd, object);
    if (!wnd) {
        delete object;
        return nullptr;
    }
    // Theme id 3 gives each new page a border.
    DWORD style = WS_CHILD | WS_VISIBLE | (m_pTheme && m_pTheme->GetThemeId() == 3 ? WS_BORDER : 0);
    // Each page gets the next pane id; the third page gets AFX_IDW_PANE_FIRST + 2.
    UINT id = AFX_IDW_PANE_FIRST + static_cast<UINT>(GetPageCount());
    // A view deletes itself when its window fails; any other window is ours
    // to delete.
    BOOL selfDeleting = wnd->IsKindOf(RUNTIME_CLASS(CView));
    if (!wnd->Create(nullptr, nullptr, style, CRect(0, 0, 0, 0), m_pTabCtrl, id, context) || !wnd->m_hWnd) {
        if (!selfDeleting) delete wnd;
        return nullptr;
    }
    if (m_bSendInitialUpdate) wnd->SendMessage(WM_INITIALUPDATE);
    // The page's owner becomes the tab control's parent rather than the tab control.
    wnd->SetOwner(m_pTabCtrl->GetParent());
    return wnd;
}

int CTKTabExBase::FindView(CRuntimeClass* viewClass) const
{
    // The first live page whose class is viewClass, or derives from it, wins; -1 means none.
    if (!viewClass) return -1;
    for (int i = 0; i < GetPageCount(); ++i) {
        CWnd* wnd = m_arPages[i]->pWnd;
        if (wnd && wnd->m_hWnd && wnd->IsKindOf(viewClass)) return i;
    }
    return -1;
}

CWnd* CTKTabExBase::GetView(CRuntimeClass* viewClass) const
{
    return GetView(FindView(viewClass));
}

CWnd* CTKTabExBase::GetView(int index) const
{
    CTKTcbItem* item = GetPage(index);
    return item && item->pWnd && item->pWnd->m_hWnd ? item->pWnd : nullptr;
}

CWnd* CTKTabExBase::GetActiveView() const
{
    return m_pTabCtrl ? GetView(m_pTabCtrl->GetCurSel()) : nullptr;
}

BOOL CTKTabExBase::IsPage(CWnd* wnd) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_arPages[i]->pWnd == wnd) return TRUE;
    return FALSE;
}

CString CTKTabExBase::GetViewName(CRuntimeClass* viewClass) const
{
    return GetViewName(FindView(viewClass));
}

CString CTKTabExBase::GetViewName(int index) const
{
    CTKTcbItem* item = GetPage(index);
    return item ? item->szTabLabel : CString();
}

void CTKTabExBase::ActivateView(CWnd* page)
{
    // All pages are hidden and disabled first, the target included, so only the target ends up
    // shown.
    for (int i = 0; i < GetPageCount(); ++i) {
        CWnd* wnd = m_arPages[i]->pWnd;
        if (wnd && wnd->m_hWnd) {
            wnd->ShowWindow(SW_HIDE);
            wnd->EnableWindow(FALSE);
        }
    }
    if (!page || !page->m_hWnd) return;
    // The frame's active view follows the pages once a page holds it.
    if (m_pParentFrame && m_pParentFrame->m_hWnd && ::IsChild(m_pParentFrame->m_hWnd, page->m_hWnd)) {
        // The frame's active view moves to the page only when it is currently another page of this
        // control. DYNAMIC_DOWNCAST gives null for a page that is not a view.
        CView* active = m_pParentFrame->GetActiveView();
        if (active && active != page && active->m_hWnd && ::GetParent(active->m_hWnd) == m_pTabCtrl->m_hWnd)
            m_pParentFrame->SetActiveView(DYNAMIC_DOWNCAST(CView, page), TRUE);
    }
    page->ShowWindow(SW_SHOW);
    page->EnableWindow(TRUE);
    page->SetFocus();
    // The page is shown, enabled and focused, then sized to the page area.
    ResizeTabView(page);
}

void CTKTabExBase::SetActiveView(int index)
{
    CTKTcbItem* item = GetPage(index);
    if (!item || !item->pWnd || !item->pWnd->m_hWnd) return;
    // SetCurSel sends no selection notifications, so the page is switched here directly.
    m_pTabCtrl->SetCurSel(index);
    ActivateView(item->pWnd);
}

void CTKTabExBase::SetActiveView(CRuntimeClass* viewClass)
{
    SetActiveView(FindView(viewClass));
}

void CTKTabExBase::SetActiveView(CWnd* page)
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_arPages[i]->pWnd == page) {
            SetActiveView(i);
            return;
        }
}

void CTKTabExBase::RemoveListItem(int index, BOOL destroy)
{
    CTKTcbItem* item = GetPage(index);
    if (!item) return;
    if (item->pWnd && item->pWnd->m_hWnd) {
        // With destroy, the window is destroyed; otherwise it is only hidden. Either way the
        // record is removed and deleted.
        if (destroy) {
            item->pWnd->DestroyWindow();
            item->pWnd = nullptr;
        } else {
            item->pWnd->ShowWindow(SW_HIDE);
        }
    }
    m_arPages.RemoveAt(index);
    delete item;
}

BOOL CTKTabExBase::IsFrameActiveView(CWnd* page) const
{
    return page && m_pParentFrame && m_pParentFrame->m_hWnd && m_pParentFrame->GetActiveView() == page;
}

void CTKTabExBase::RestoreFrameView()
{
    if (!m_pParentFrame || !m_pParentFrame->m_hWnd) return;
    // The view remembered may have been destroyed (and deleted) since: it is
    // trusted only while its window still maps to it.
    HWND h = m_hwndLastActiveView;
    if (m_pLastActiveView && ::IsWindow(h) && CWnd::FromHandlePermanent(h) == m_pLastActiveView) {
        m_pParentFrame->SetActiveView(m_pLastActiveView, TRUE);
        return;
    }
    // With no usable remembered view, the frame is left without an active view and the memory is
    // cleared.
    m_pParentFrame->SetActiveView(nullptr, FALSE);
    m_pLastActiveView = nullptr;
    m_hwndLastActiveView = nullptr;
}

void CTKTabExBase::DeleteView(CRuntimeClass* viewClass, BOOL destroy)
{
    DeleteView(FindView(viewClass), destroy);
}

void CTKTabExBase::DeleteView(int index, BOOL destroy)
{
    if (!GetPage(index)) return;
    // A page holding the frame's active view first hands it back before it is removed.
    if (IsFrameActiveView(GetPage(index)->pWnd)) RestoreFrameView();
    RemoveListItem(index, destroy);
    // Record and native tab go at the same index, keeping the two lists parallel.
    m_pTabCtrl->DeleteItem(index);
    if (GetPageCount() > 0) {
        // The tab before the removed one is selected, or else the new first tab: deleting index 2
        // of 4 selects 1, and deleting index 0 selects the new 0.
        SetActiveView(index == 0 ? 0 : index - 1);
        ResetToolTips();
    }
}

void CTKTabExBase::DeleteView(CWnd* page, BOOL destroy)
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_arPages[i]->pWnd == page) {
            DeleteView(i, destroy);
            return;
        }
}

BOOL CTKTabExBase::RemoveAllTabs(BOOL destroy)
{
    // If the frame's active view is one of the pages, it goes back to the remembered view when
    // that view still exists and is not a page; otherwise the frame gets none.
    if (m_pParentFrame && m_pParentFrame->m_hWnd && IsPage(m_pParentFrame->GetActiveView())) {
        HWND h = m_hwndLastActiveView;
        if (m_pLastActiveView && ::IsWindow(h) && CWnd::FromHandlePermanent(h) == m_pLastActiveView &&
            !IsPage(m_pLastActiveView))
            m_pParentFrame->SetActiveView(m_pLastActiveView, TRUE);
        else
            m_pParentFrame->SetActiveView(nullptr, TRUE);
    }
    // The remembered view and previous selection are dropped before the pages go.
    m_pLastActiveView = nullptr;
    m_hwndLastActiveView = nullptr;
    m_nPrevSelection = -1;
    while (GetPageCount() > 0) RemoveListItem(0, destroy);
    // The native items are cleared last, after every record has been removed.
    if (m_pTabCtrl && m_pTabCtrl->m_hWnd) m_pTabCtrl->DeleteAllItems();
    return TRUE;
}

void CTKTabExBase::RepositionTabs()
{
    if (!m_pTabCtrl || !m_pTabCtrl->m_hWnd || GetPageCount() == 0) return;
    CRect area;
    GetChildRect(area);
    // All pages are moved to the same page area in one deferred batch.
    HDWP dwp = ::BeginDeferWindowPos(GetPageCount());
    for (int i = 0; i < GetPageCount() && dwp; ++i) {
        CWnd* wnd = m_arPages[i]->pWnd;
        if (!wnd || !wnd->m_hWnd) continue;
        CRect rc;
        wnd->GetWindowRect(rc);
        m_pTabCtrl->ScreenToClient(rc);
        // Pages already in place are skipped, and an unchanged position or size is flagged so only
        // the changed part is applied.
        if (rc == area) continue;
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
        if (rc.TopLeft() == area.TopLeft()) flags |= SWP_NOMOVE;
        // A size change discards the old client bits instead of copying them into the new
        // rectangle.
        if (rc.Size() == area.Size())
            flags |= SWP_NOSIZE;
        else
            flags |= SWP_NOCOPYBITS;
        dwp = ::DeferWindowPos(dwp, wnd->m_hWnd, nullptr, area.left, area.top, area.Width(), area.Height(), flags);
    }
    // The batch is applied only while its handle is still valid.
    if (dwp) ::EndDeferWindowPos(dwp);
}

void CTKTabExBase::ResizeTabView(CWnd* page)
{
    if (!page || !page->m_hWnd) return;
    CRect area;
    GetChildRect(area);
    page->MoveWindow(area, TRUE);
}

int CTKTabExBase::HitTest(int x, int y) const
{
    TCHITTESTINFO info = {};
    // (0, 0) stands for the current cursor position, so a real point at the client origin is also
    // read from the cursor.
    if (x == 0 && y == 0) {
        ::GetCursorPos(&info.pt);
        m_pTabCtrl->ScreenToClient(&info.pt);
    } else {
        info.pt.x = x;
        info.pt.y = y;
    }
    return m_pTabCtrl->HitTest(&info);
}

void CTKTabExBase::AdjustPageStyles()
{
    for (int i = 0; i < GetPageCount(); ++i) m_pTheme->AdjustPageStyle(this, m_arPages[i]);
}

void CTKTabExBase::OnSelChanging()
{
    // The selection being left is remembered for OnSelChange.
    m_nPrevSelection = m_pTabCtrl->GetCurSel();
}

int CTKTabExBase::OnSelChange()
{
    int current = m_pTabCtrl->GetCurSel();
    // A change to no selection returns -1 and leaves the pages as they are.
    if (current == -1) return -1;
    CWnd* previous = GetView(m_nPrevSelection);
    if (m_nPrevSelection != -1 && previous) {
        previous->ShowWindow(SW_HIDE);
        previous->EnableWindow(FALSE);
        // A page that was the frame's active view hands it back before it is left.
        if (IsFrameActiveView(previous)) RestoreFrameView();
    }
    CWnd* page = GetView(current);
    if (!page) return 0;
    CView* view = DYNAMIC_DOWNCAST(CView, page);
    if (view && m_pParentFrame && m_pParentFrame->m_hWnd && ::IsChild(m_pParentFrame->m_hWnd, page->m_hWnd)) {
        CView* active = m_pParentFrame->GetActiveView();
        // The frame's active view is remembered only when it is not a page of this control, so
        // RestoreFrameView can give it back later.
        if (active && active->m_hWnd && ::GetParent(active->m_hWnd) != m_pTabCtrl->m_hWnd) {
            m_pLastActiveView = active;
            m_hwndLastActiveView = active->m_hWnd;
        }
        m_pParentFrame->SetActiveView(view, TRUE);
    }
    ActivateView(page);
    return 0;
}

BOOL CTKTabExBase::PreTranslateTabMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN) return FALSE;
    BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0;
    // Ctrl+Tab and F6 switch pages; Shift reverses the direction.
    if (!((msg->wParam == VK_TAB && ctrl) || msg->wParam == VK_F6)) return FALSE;
    int count = GetPageCount();
    // No pages: nothing to switch to (and no count to wrap by).
    if (count == 0) return FALSE;
    BOOL back = ::GetKeyState(VK_SHIFT) < 0;
    int current = m_pTabCtrl->GetCurSel();
    // With no valid selection, forward goes to the first page and backward to the last. Otherwise
    // the index wraps: with 3 pages, 2 forward gives 0, and 0 backward gives (0 + 3 - 1) % 3 = 2.
    int next;
    if (current < 0 || current >= count)
        next = back ? count - 1 : 0;
    else
        next = back ? (current + count - 1) % count : (current + 1) % count;
    SetActiveView(next);
    // After the switch, focus moves to the tab strip.
    m_pTabCtrl->SetFocus();
    return TRUE;
}

void CTKTabExBase::EnableAutoCondense(BOOL enable)
{
    // Condense runs either way, so switching off puts the full labels back.
    m_bAutoCondense = enable;
    Condense();
}

void CTKTabExBase::Condense()
{
    if (!m_pTabCtrl || !m_pTabCtrl->m_hWnd || m_pTabCtrl->GetItemCount() == 0) return;
    CClientDC dc(m_pTabCtrl);
    HGDIOBJ old = dc.SelectObject(reinterpret_cast<HGDIOBJ>(m_pTabCtrl->SendMessage(WM_GETFONT)));
    TEXTMETRICW tm;
    dc.GetTextMetrics(&tm);
    // Shrinking a tab stops once it is at most six average characters plus 12 pixels wide.
    int minimum = tm.tmAveCharWidth * 6 + 12;
    struct Work {
        CString caption;
        int width;
        BOOL image;
        bool done;
    };
    std::vector<Work> work;
    int total = 0;
    // Each tab starts from its full label, not its current condensed text, so the result is
    // recomputed from scratch.
    for (int i = 0; i < GetPageCount(); ++i) {
        TCITEMW tci = {};
        tci.mask = TCIF_IMAGE;
        m_pTabCtrl->GetItem(i, &tci);
        BOOL image = tci.iImage >= 0 && m_pTabCtrl->GetImageList() != nullptr;
        Work w = {m_arPages[i]->szTabLabel, 0, image, false};
        w.width = TabWidth(&dc, w.caption, image);
        total += w.width;
        work.push_back(w);
    }
    CRect client;
    m_pTabCtrl->GetClientRect(client);
    DWORD style = m_pTabCtrl->GetStyle();
    // Space is measured along the strip; a control of zero size is left untouched.
    int space = (style & TCS_VERTICAL) ? client.Height() : client.Width();
    if (space == 0) {
        dc.SelectObject(old);
        return;
    }
    if (m_bAutoCondense) {
        // The total gets a margin of 5 for vertical or multiline strips and 4 otherwise.
        total += (style & (TCS_VERTICAL | TCS_MULTILINE)) ? 5 : 4;
        while (total > space) {
            // Each round shortens the widest tab that can still shrink.
            Work* widest = nullptr;
            for (Work& w : work)
                if (!w.done && (!widest || w.width > widest->width)) widest = &w;
            if (!widest) break;
            // The ellipsis is added once; later steps keep it at the end.
            if (widest->caption.Right(3) != L"...") widest->caption += L"...";
            int before = widest->width;
            for (;;) {
                // A tab is finished once only the ellipsis remains or it is no wider than the
                // minimum.
                if (widest->caption == L"..." || widest->width <= minimum) {
                    widest->done = true;
                } else if (widest->caption.GetLength() >= 4) {
                    int n = widest->caption.GetLength();
                    // Each step drops one character before the ellipsis, so Report.txt... becomes
                    // Report.tx...; steps repeat until the tab is narrower than at the start of
                    // this round.
                    widest->caption = widest->caption.Left(n - 4) + L"...";
                }
                widest->width = TabWidth(&dc, widest->caption, widest->image);
                if (widest->done || widest->width < before) break;
            }
            // The total follows the change, which ends the outer loop once everything fits or no
            // tab can shrink further.
            total += widest->width - before;
        }
    }
    for (int i = 0; i < GetPageCount(); ++i) {
        // Only captions that differ from the stored condensed label are written to the native tab.
        if (work[i].caption == m_arPages[i]->szCondensedLabel) continue;
        m_arPages[i]->szCondensedLabel = work[i].caption;
        TCITEMW tci = {};
        tci.mask = TCIF_TEXT;
        tci.pszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(m_arPages[i]->szCondensedLabel));
        m_pTabCtrl->SetItem(i, &tci);
    }
    dc.SelectObject(old);
}

void CTKTabExBase::ShowContextMenu(CPoint point)
{
    // Nothing is shown without a menu id or a control.
    if (!m_nMenuId || !m_pTabCtrl) return;
    HMENU menu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nMenuId));
    if (!menu) return;
    HMENU popup = ::GetSubMenu(menu, m_nPopupIndex);
    // A menu without a popup at that place shows nothing.
    if (popup) {
        // The client point is converted to screen coordinates for TrackPopupMenu.
        m_pTabCtrl->ClientToScreen(&point);
        CWnd* top = m_pTabCtrl->GetTopLevelParent();
        // Menu commands go to the frame when there is one, else to the top-level window, else to
        // the control.
        HWND owner = m_pParentFrame && m_pParentFrame->m_hWnd ? m_pParentFrame->m_hWnd
                     : top                                    ? top->m_hWnd
                                                              : m_pTabCtrl->m_hWnd;
        ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, owner, nullptr);
    }
    ::DestroyMenu(menu);
}

// ---------------------------------------------------------------------------
// Windows

void CTKTabCtrlBase::PreSubclassWindow()
{
    CTabCtrl::PreSubclassWindow();
    // PreCreateWindow runs only for a control made through Create, where OnCreate calls Init. This
    // call therefore covers subclassed controls and does not run Init twice.
    if (m_bInitOnSubclass) Init();
}

BOOL CTKTabCtrlBase::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!CTabCtrl::PreCreateWindow(cs)) return FALSE;
    m_bInitOnSubclass = FALSE;
    return TRUE;
}

BOOL CTKTabCtrlBase::PreTranslateMessage(MSG* msg)
{
    // Ctrl+Tab and F6 are handled before normal translation.
    if (PreTranslateTabMessage(msg)) return TRUE;
    return CTabCtrl::PreTranslateMessage(msg);
}

BOOL CTKTabCtrlBase::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // Commands and their update-UI queries (code -1) go to the active page first, then are routed
    // as usual.
    if (nCode == CN_COMMAND || nCode == -1) {
        CWnd* page = GetActiveView();
        if (page && page->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    }
    return CTabCtrl::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

IMPLEMENT_DYNAMIC(CTKTabCtrl, CTabCtrl)

BEGIN_MESSAGE_MAP(CTKTabCtrl, CTabCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_RBUTTONDOWN()
    ON_WM_WINDOWPOSCHANGED()
    ON_NOTIFY_REFLECT_EX(TCN_SELCHANGING, &CTKTabCtrl::OnSelChangingReflect)
    ON_NOTIFY_REFLECT_EX(TCN_SELCHANGE, &CTKTabCtrl::OnSelChangeReflect)
    ON_MESSAGE(WM_TKSETCONTROLTHEME, &CTKTabCtrl::OnSetTheme)
    ON_WM_SETTINGCHANGE()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CTKTabCtrl::CTKTabCtrl()
{
    // The control binds itself as the base's tab control, then refreshes metrics again now that
    // the pointer is set.
    m_pTabCtrl = this;
    m_pButtons = new CTKTabCtrlButtons();
    m_pButtons->BindTab(this);
    RefreshMetrics();
}

CTKTabCtrl::~CTKTabCtrl()
{
    // Records are deleted and the array emptied here, so the base destructor finds nothing left.
    for (INT_PTR i = 0; i < m_arPages.GetSize(); ++i) delete m_arPages[i];
    m_arPages.RemoveAll();
}

int CTKTabCtrl::OnCreate(LPCREATESTRUCTW cs)
{
    if (CTabCtrl::OnCreate(cs) == -1) return -1;
    Init();
    return 0;
}

void CTKTabCtrl::OnDestroy()
{
    // Page windows are destroyed while the tab control still exists.
    RemoveAllTabs(TRUE);
    CTabCtrl::OnDestroy();
}

void CTKTabCtrl::OnPaint()
{
    CPaintDC paint(this);
    CTKBufferDC buffer(paint);
    // The theme draws the whole control through an off-screen buffer, which is why erasing is
    // skipped.
    m_pTheme->DrawTabCtrl(&buffer, this);
}

BOOL CTKTabCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CTKTabCtrl::OnRButtonDown(UINT, CPoint point)
{
    ShowContextMenu(point);
}

void CTKTabCtrl::OnWindowPosChanged(WINDOWPOS* pos)
{
    // A control that stays visible lays out its pages again. When it is hidden, a page holding the
    // frame's active view hands it back.
    if (!(pos->flags & SWP_HIDEWINDOW)) {
        RepositionTabs();
    } else {
        for (int i = 0; i < GetPageCount(); ++i)
            if (IsFrameActiveView(m_arPages[i]->pWnd)) RestoreFrameView();
    }
    CTabCtrl::OnWindowPosChanged(pos);
    // Captions are condensed after the base class has applied the new position and size.
    if (m_bAutoCondense) Condense();
}

LRESULT CTKTabCtrl::AskOwner(UINT message, WPARAM id)
{
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (!owner) owner = ::GetParent(m_hWnd);
    // Only a window of this process can take a message in this range.
    CWnd* wnd = owner ? CWnd::FromHandlePermanent(owner) : nullptr;
    if (!wnd) return 0;
    // The owner's window procedure is called directly with the control id and this control; a
    // nonzero answer means the owner took over the change.
    return wnd->WindowProc(message, id, reinterpret_cast<LPARAM>(this));
}

BOOL CTKTabCtrl::OnSelChangingReflect(NMHDR* hdr, LRESULT* result)
{
    *result = 0;
    // A result of 0 lets the change go ahead, and returning FALSE lets the parent receive the
    // notification too.
    if (!AskOwner(MsgSelChanging, hdr->idFrom)) OnSelChanging();
    return FALSE;
}

BOOL CTKTabCtrl::OnSelChangeReflect(NMHDR* hdr, LRESULT* result)
{
    *result = 0;
    // Unless the owner handled it, the previous page is swapped for the new one.
    if (!AskOwner(MsgSelChange, hdr->idFrom)) OnSelChange();
    return FALSE;
}

LRESULT CTKTabCtrl::OnSetTheme(WPARAM wParam, LPARAM)
{
    // wParam carries the theme id.
    SetTheme(static_cast<int>(wParam));
    return 0;
}

void CTKTabCtrl::OnSettingChange(UINT flags, LPCWSTR section)
{
    CTabCtrl::OnSettingChange(flags, section);
    RefreshMetrics();
    // Pages and other descendants get the same setting change after the control's metrics are
    // refreshed.
    SendMessageToDescendants(WM_SETTINGCHANGE, flags, reinterpret_cast<LPARAM>(section));
}

void CTKTabCtrl::OnSysColorChange()
{
    CTabCtrl::OnSysColorChange();
    RefreshMetrics();
    // Descendants are told of the colour change after the control's metrics are refreshed.
    SendMessageToDescendants(WM_SYSCOLORCHANGE);
}
