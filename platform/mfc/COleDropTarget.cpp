/*
 * Connects a window to OLE drag and drop. Register gives the system an embedded IDropTarget whose
 * methods forward to the owner's virtual handlers, and the default handlers refuse every drop.
 * During a drag the current IDataObject is held in m_dataObject from DragEnter until DragLeave or
 * Drop. Screen points are turned into the window's client coordinates before the handlers see
 * them. The destructor revokes the registration, which must happen before the object goes away,
 * since the system holds a pointer to the embedded interface.
 */
#include "platform/mfc/COleDropTarget.h"

void COleDataObject::Attach(IDataObject* data, BOOL autoRelease)
{
    // Any object held before is released first.
    Release();
    m_lpDataObject = data;
    if (data && autoRelease) data->AddRef();
}

void COleDataObject::Release()
{
    if (m_lpDataObject) m_lpDataObject->Release();
    m_lpDataObject = nullptr;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) const
{
    if (!m_lpDataObject) return FALSE;
    // Only content in global memory is asked about, for any index (-1), so a format offered only
    // as a stream or file counts as unavailable.
    FORMATETC fe = {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return m_lpDataObject->QueryGetData(&fe) == S_OK;
}

IDataObject* COleDataObject::GetIDataObject(BOOL addRef) const
{
    // With addRef the caller owns one reference and must release it.
    if (m_lpDataObject && addRef) m_lpDataObject->AddRef();
    return m_lpDataObject;
}

COleDropTarget::COleDropTarget() : m_hWnd(nullptr)
{
    m_xDropTarget.m_pOwner = this;
}

COleDropTarget::~COleDropTarget()
{
    Revoke();
}

BOOL COleDropTarget::Register(CWnd* wnd)
{
    if (!wnd || !::IsWindow(wnd->m_hWnd)) return FALSE;
    // A window registered earlier is revoked first, so one target serves one window at a time; on
    // failure m_hWnd stays null.
    Revoke();
    if (FAILED(::RegisterDragDrop(wnd->m_hWnd, &m_xDropTarget))) return FALSE;
    m_hWnd = wnd->m_hWnd;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    // Null after revoking, so the destructor's Revoke does nothing for a target that is not
    // registered.
    if (m_hWnd) ::RevokeDragDrop(m_hWnd);
    m_hWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    // The default handlers refuse: no effect during the drag and no drop.
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd*) {}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

CPoint COleDropTarget::ClientPoint(POINTL pt) const
{
    // OLE gives the point in screen coordinates.
    POINT p = {pt.x, pt.y};
    ::ScreenToClient(m_hWnd, &p);
    return CPoint(p.x, p.y);
}

// The object lives as long as its owner; the system's references are not
// counted against it (the registration is revoked before it goes).
ULONG COleDropTarget::XDropTarget::AddRef() { return 2; }
// Constant counts: the system's Release never reaches zero and never frees anything.
ULONG COleDropTarget::XDropTarget::Release() { return 1; }

HRESULT COleDropTarget::XDropTarget::QueryInterface(REFIID iid, void** out)
{
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDropTarget) {
        *out = static_cast<IDropTarget*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT COleDropTarget::XDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect)
{
    COleDropTarget* t = m_pOwner;
    // The data object is kept for DragOver, which receives no IDataObject of its own.
    t->m_dataObject.Attach(data);
    DROPEFFECT e = t->OnDragEnter(CWnd::FromHandle(t->m_hWnd), &t->m_dataObject, keyState, t->ClientPoint(pt));
    // The handler's effect is handed back to the system for the drag feedback.
    if (effect) *effect = e;
    return S_OK;
}

HRESULT COleDropTarget::XDropTarget::DragOver(DWORD keyState, POINTL pt, DWORD* effect)
{
    COleDropTarget* t = m_pOwner;
    DROPEFFECT e = t->OnDragOver(CWnd::FromHandle(t->m_hWnd), &t->m_dataObject, keyState, t->ClientPoint(pt));
    if (effect) *effect = e;
    return S_OK;
}

HRESULT COleDropTarget::XDropTarget::DragLeave()
{
    COleDropTarget* t = m_pOwner;
    t->OnDragLeave(CWnd::FromHandle(t->m_hWnd));
    // Released after the handler, so OnDragLeave can still read it.
    t->m_dataObject.Release();
    return S_OK;
}

HRESULT COleDropTarget::XDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect)
{
    COleDropTarget* t = m_pOwner;
    t->m_dataObject.Attach(data);
    // The effects the source allows reach OnDrop as its DROPEFFECT argument.
    DROPEFFECT e = effect ? *effect : DROPEFFECT_NONE;
    BOOL ok = t->OnDrop(CWnd::FromHandle(t->m_hWnd), &t->m_dataObject, e, t->ClientPoint(pt));
    (void)keyState;
    // A refused drop reports no effect to the source; an accepted one leaves the effects as they
    // came in.
    if (effect && !ok) *effect = DROPEFFECT_NONE;
    // Released after every drop, since the drag ends here.
    t->m_dataObject.Release();
    return S_OK;
}
