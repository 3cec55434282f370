/*
 * Implements the document/view/frame trio. A CDocTemplate slices its newline-separated resource
 * string. A CDocument keeps a list of its views, each of which points back to it, and AddView and
 * RemoveView keep both sides in step. Commands route from the frame to its active view, then the
 * view's document, the frame's own map and the application. A frame lays out its bars by passing a
 * shared AFX_SIZEPARENTPARAMS to every child through WM_SIZEPARENT, shows status-bar prompts, and
 * tells its owned floating windows when it is activated or deactivated.
 */
#include "platform/mfc/DocView.h"
#include "platform/mfc/CWinApp.h"

// ---------------------------------------------------------------------------
// CDocument

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocTemplate::CDocTemplate(UINT resourceId, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                           CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
}

void CDocTemplate::LoadTemplate()
{
    m_bLoaded = TRUE;
    // The string is loaded only once, and only when no string was set beforehand.
    if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const
{
    if (!m_bLoaded) const_cast<CDocTemplate*>(this)->LoadTemplate();
    text.Empty();
    int start = 0;
    // Skips `index` newline-separated parts. For "Doc\n\nText", index 2 skips to offset 5 and
    // yields "Text", while index 1 yields the empty part and the function returns FALSE.
    for (int part = 0; part < static_cast<int>(index); ++part) {
        int next = m_strDocStrings.Find(L'\n', start);
        if (next < 0) return FALSE;
        start = next + 1;
    }
    int end = m_strDocStrings.Find(L'\n', start);
    text = m_strDocStrings.Mid(start, end < 0 ? m_strDocStrings.GetLength() - start : end - start);
    return !text.IsEmpty();
}

CDocument::CDocument() : m_pDocTemplate(nullptr) {}

CDocument::~CDocument()
{
    while (!m_viewList.IsEmpty()) m_viewList.RemoveHead()->m_pDocument = nullptr;
}

void CDocument::AddView(CView* view)
{
    // Adding a view that is already attached here does nothing. A view attached to another
    // document is first detached from it, so a view belongs to at most one document.
    if (!view || view->m_pDocument == this) return;
    if (view->m_pDocument) view->m_pDocument->RemoveView(view);
    m_viewList.AddTail(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
        // The position is saved before GetNext advances it, because RemoveAt needs the node that
        // matched.
        POSITION at = pos;
        if (m_viewList.GetNext(pos) == view) {
            m_viewList.RemoveAt(at);
            view->m_pDocument = nullptr;
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// CView

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_MESSAGE(WM_INITIALUPDATE, &CView::OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() : m_pDocument(nullptr) {}

CView::~CView()
{
    if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return CWnd::PreCreateWindow(cs);
}

void CView::PostNcDestroy()
{
    // Views are deleted when their window is destroyed, so they must be allocated with new.
    delete this;
}

int CView::OnCreate(LPCREATESTRUCTW cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    // The create context arrives through lpCreateParams; without one, the view starts with no
    // document.
    if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // A frame never keeps a view that is gone as its active one.
    if (CFrameWnd* frame = GetParentFrame())
        if (frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

void CView::OnInitialUpdate()
{
    Invalidate(TRUE);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // The view's own message map is checked first, and only unhandled commands reach its document.
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

// ---------------------------------------------------------------------------
// CFrameWnd

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUIMessage)
    ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, &CFrameWnd::OnPopMessageString)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
    : m_nIdleFlags(0), m_bHelpMode(FALSE), m_nIDLastMessage(0), m_nIDTracking(0), m_cModalStack(0),
      m_pViewActive(nullptr), m_bInRecalcLayout(FALSE)
{
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // The active view (and through it the document) gets first chance, then the frame's map, then
    // the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* layout, HWND hWnd, LPCRECT rect)
{
    if (!hWnd || !rect) return;
    HWND parent = ::GetParent(hWnd);
    CRect old;
    ::GetWindowRect(hWnd, &old);
    // The window rectangle is in screen coordinates; it is mapped into the parent's client space
    // so that it can be compared with `rect`.
    if (parent) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&old), 2);
    if (old == *rect) return;
    const UINT flags = SWP_NOACTIVATE | SWP_NOZORDER;
    const int cx = rect->right - rect->left;
    const int cy = rect->bottom - rect->top;
    // Inside a deferred batch the move is queued; otherwise, or when the batch handle is null, it
    // is applied at once.
    if (layout && layout->hDWP) layout->hDWP = ::DeferWindowPos(layout->hDWP, hWnd, nullptr, rect->left, rect->top, cx, cy, flags);
    else ::SetWindowPos(hWnd, nullptr, rect->left, rect->top, cx, cy, flags);
}

void CFrameWnd::RepositionBars(UINT leftOver, LPCRECT client, BOOL stretch)
{
    AFX_SIZEPARENTPARAMS layout = {};
    CRect rect;
    if (client) rect = *client;
    else ::GetClientRect(m_hWnd, &rect);
    layout.rect = rect;
    layout.bStretch = stretch;
    int children = 0;
    // Children are counted first so that BeginDeferWindowPos can reserve a slot for each.
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) ++children;
    layout.hDWP = ::BeginDeferWindowPos(children);
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        if (static_cast<UINT>(::GetDlgCtrlID(child)) == leftOver) continue;
        ::SendMessageW(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    // The pane with id leftOver gets whatever layout.rect holds after every other child has had
    // its WM_SIZEPARENT.
    if (HWND pane = ::GetDlgItem(m_hWnd, leftOver)) AfxRepositionWindow(&layout, pane, &layout.rect);
    // All queued moves are applied here together.
    if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // The flag stops a nested call, for example from a WM_SIZE caused by the repositioning, from
    // running the layout again while one is in progress.
    if (m_bInRecalcLayout || !m_hWnd) return;
    m_bInRecalcLayout = TRUE;
    RepositionBars(AFX_IDW_PANE_FIRST);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    if (m_nIdleFlags & idleLayout) {
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
        if (m_hWnd) ::UpdateWindow(m_hWnd);
    }
    // Flags are cleared after every idle pass, so each request is acted on once.
    m_nIdleFlags = 0;
}

void CFrameWnd::GetMessageString(UINT id, CString& text) const
{
    CString full;
    text.Empty();
    if (!full.LoadString(id)) return;
    int newline = full.Find(L'\n');
    // Only the text before the first newline is shown. For example, "Copy\nCopy" gives "Copy".
    text = newline < 0 ? full : full.Left(newline);
}

void CFrameWnd::OnSize(UINT type, int, int)
{
    Default();
    // A minimized frame keeps its layout until it is restored.
    if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnActivate(UINT state, CWnd* other, BOOL)
{
    Default();
    if (state != WA_INACTIVE) {
        NotifyFloatingWindows(FS_ACTIVATE);
        return;
    }
    // One of its own floating windows taking the activation keeps them.
    if (other && other->m_hWnd && ::GetWindow(other->m_hWnd, GW_OWNER) == m_hWnd) return;
    // While this message runs the frame is still the active window: the
    // owned windows hear of the change once it is done.
    for (HWND hWnd : AfxGetOwnedWindows(m_hWnd)) ::PostMessageW(hWnd, WM_FLOATSTATUS, FS_DEACTIVATE, 0);
}

void CFrameWnd::NotifyFloatingWindows(DWORD flags)
{
    for (HWND hWnd : AfxGetOwnedWindows(m_hWnd))
        if (::IsWindow(hWnd)) ::SendMessageW(hWnd, WM_FLOATSTATUS, flags, 0);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUIMessage(WPARAM, LPARAM)
{
    OnIdleUpdateCmdUI();
    return 0;
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    UINT last = m_nIDLastMessage;
    CString text;
    LPCWSTR shown = reinterpret_cast<LPCWSTR>(lParam);
    // Text in lParam wins over a string id; wParam 0 with no text clears the status bar.
    if (!shown && wParam) {
        GetMessageString(static_cast<UINT>(wParam), text);
        shown = text;
    }
    if (HWND status = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR)) ::SetWindowTextW(status, shown ? shown : L"");
    m_nIDLastMessage = static_cast<UINT>(wParam);
    m_nIDTracking = static_cast<UINT>(wParam);
    // The previous id is returned so the caller can put it back later.
    return last;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    return SendMessage(WM_SETMESSAGESTRING, wParam, lParam);
}

BOOL CFrameWnd::Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, DWORD exStyle)
{
    return CreateEx(exStyle, className, title, style, rect, parent, 0);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* old = m_pViewActive;
    // Activating the view that is already active does nothing; with notify FALSE the pointer is
    // swapped silently.
    if (view == old) return;
    m_pViewActive = view;
    if (!notify) return;
    if (old) old->OnActivateView(FALSE, view, old);
    // The old view may have handed activation on while it was told.
    if (view && m_pViewActive == view) view->OnActivateView(TRUE, view, old);
}

// ---------------------------------------------------------------------------
// CMiniDockFrameWnd

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CFrameWnd)

BOOL CMiniDockFrameWnd::Create(CWnd* parent, DWORD)
{
    // A zero rectangle; the window is expected to be sized later.
    return CreateEx(WS_EX_TOOLWINDOW, nullptr, nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                    CRect(0, 0, 0, 0), parent, 0);
}

// ---------------------------------------------------------------------------
// CWnd's frame lookup

CFrameWnd* CWnd::GetParentFrame() const
{
    if (!m_hWnd) return nullptr;
    // The search starts at the parent or owner, not at this window, and only permanent frame
    // objects count.
    for (HWND h = AfxGetParentOwner(m_hWnd); h; h = AfxGetParentOwner(h)) {
        CWnd* wnd = FromHandlePermanent(h);
        if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(wnd);
    }
    return nullptr;
}
