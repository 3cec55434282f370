/*
 * Hosts one ActiveX control in a framework window and keeps a process-wide flag that turns hosting
 * on. CreateControl creates the control in process, hands it this object's client site and
 * activates it in place in the site window's client area. CloseControl releases the three
 * interface pointers in the reverse order of their acquisition, and the destructor runs it too.
 * The two nested site interfaces forward QueryInterface to the object's interface map and keep no
 * reference count, so they live as long as the site object. Answers about position and window
 * context come from the site window's client rectangle.
 */
#include "platform/mfc/OleControlSite.h"

#include <atomic>

namespace {

// Atomic, so the flag can be set and read on different threads without a data race; nothing here
// ever clears it.
std::atomic<bool> g_containerEnabled{false};

}  // namespace

void AfxEnableControlContainer()
{
    g_containerEnabled = true;
}

BOOL AfxControlContainerEnabled()
{
    return g_containerEnabled ? TRUE : FALSE;
}

IMPLEMENT_INTERFACE_PART_OFFSET(COleControlSite, OleClientSite)
IMPLEMENT_INTERFACE_PART_OFFSET(COleControlSite, OleInPlaceSite)
BEGIN_INTERFACE_MAP(COleControlSite, CCmdTarget)
    INTERFACE_PART(COleControlSite, IID_IOleClientSite, OleClientSite)
    INTERFACE_PART(COleControlSite, IID_IOleInPlaceSite, OleInPlaceSite)
    INTERFACE_PART(COleControlSite, IID_IOleWindow, OleInPlaceSite)
END_INTERFACE_MAP()

COleControlSite::COleControlSite(CWnd* site)
    : m_pWndSite(site), m_pObject(nullptr), m_pOleObject(nullptr), m_pInPlaceObject(nullptr)
{
}

COleControlSite::~COleControlSite()
{
    CloseControl();
}

HRESULT COleControlSite::CreateControl(REFCLSID clsid)
{
    // Only in-process servers are accepted; the other interfaces are queried from this IUnknown.
    HRESULT hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                    reinterpret_cast<void**>(&m_pObject));
    if (FAILED(hr)) return hr;
    hr = m_pObject->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&m_pOleObject));
    if (FAILED(hr)) {
        // Releasing here leaves all three pointers null, so the destructor's later CloseControl
        // does nothing more.
        CloseControl();
        return hr;
    }
    // The site is given before DoVerb so that, during activation, the control can ask it for its
    // window and context.
    m_pOleObject->SetClientSite(&m_xOleClientSite);
    CRect client;
    ::GetClientRect(m_pWndSite->m_hWnd, &client);
    hr = m_pOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &m_xOleClientSite, 0, m_pWndSite->m_hWnd, &client);
    // m_pInPlaceObject stays null when the control lacks IOleInPlaceObject, and SyncExtent and
    // OnPosRectChange then do nothing.
    m_pObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&m_pInPlaceObject));
    return S_OK;
}

void COleControlSite::SyncExtent()
{
    // Does nothing before in-place activation or after the site window's handle is gone.
    if (!m_pInPlaceObject || !m_pWndSite->m_hWnd) return;
    CRect client;
    ::GetClientRect(m_pWndSite->m_hWnd, &client);
    // The same rectangle serves as position and clip, so a 200 by 100 client area gives the
    // control exactly 0,0,200,100.
    m_pInPlaceObject->SetObjectRects(&client, &client);
}

void COleControlSite::CloseControl()
{
    // Deactivating in place comes before Close, and SetClientSite(nullptr) comes before the last
    // Release so the control drops its pointer to this site; each pointer is nulled, so a second
    // call does nothing.
    if (m_pInPlaceObject) {
        m_pInPlaceObject->InPlaceDeactivate();
        m_pInPlaceObject->Release();
        m_pInPlaceObject = nullptr;
    }
    if (m_pOleObject) {
        m_pOleObject->Close(OLECLOSE_NOSAVE);
        m_pOleObject->SetClientSite(nullptr);
        m_pOleObject->Release();
        m_pOleObject = nullptr;
    }
    if (m_pObject) {
        m_pObject->Release();
        m_pObject = nullptr;
    }
}

// The site lives as long as its window; the control's references do not
// decide that.
ULONG COleControlSite::XOleClientSite::AddRef()
{
    return 1;
}

ULONG COleControlSite::XOleClientSite::Release()
{
    return 1;
}

HRESULT COleControlSite::XOleClientSite::QueryInterface(REFIID iid, LPVOID* object)
{
    // Both nested parts answer from one interface map, so a control holding the client site can
    // reach IOleInPlaceSite, and IOleWindow resolves to the in-place site.
    METHOD_PROLOGUE(COleControlSite, OleClientSite)
    return static_cast<HRESULT>(pThis->InternalQueryInterface(&iid, object));
}

HRESULT COleControlSite::XOleClientSite::SaveObject()
{
    return E_NOTIMPL;
}

HRESULT COleControlSite::XOleClientSite::GetMoniker(DWORD, DWORD, IMoniker** moniker)
{
    // Out pointers are nulled before a failure code is returned, as COM expects.
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT COleControlSite::XOleClientSite::GetContainer(IOleContainer** container)
{
    if (container) *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT COleControlSite::XOleClientSite::ShowObject()
{
    return S_OK;
}

HRESULT COleControlSite::XOleClientSite::OnShowWindow(BOOL)
{
    return S_OK;
}

HRESULT COleControlSite::XOleClientSite::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}

ULONG COleControlSite::XOleInPlaceSite::AddRef()
{
    return 1;
}

ULONG COleControlSite::XOleInPlaceSite::Release()
{
    return 1;
}

HRESULT COleControlSite::XOleInPlaceSite::QueryInterface(REFIID iid, LPVOID* object)
{
    METHOD_PROLOGUE(COleControlSite, OleInPlaceSite)
    return static_cast<HRESULT>(pThis->InternalQueryInterface(&iid, object));
}

HRESULT COleControlSite::XOleInPlaceSite::GetWindow(HWND* window)
{
    METHOD_PROLOGUE(COleControlSite, OleInPlaceSite)
    if (!window) return E_POINTER;
    *window = pThis->m_pWndSite->m_hWnd;
    // E_FAIL when the site window has no handle.
    return *window ? S_OK : E_FAIL;
}

HRESULT COleControlSite::XOleInPlaceSite::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}

HRESULT COleControlSite::XOleInPlaceSite::CanInPlaceActivate()
{
    return S_OK;
}

HRESULT COleControlSite::XOleInPlaceSite::OnInPlaceActivate()
{
    return S_OK;
}

HRESULT COleControlSite::XOleInPlaceSite::OnUIActivate()
{
    return S_OK;
}

HRESULT COleControlSite::XOleInPlaceSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                                           LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info)
{
    METHOD_PROLOGUE(COleControlSite, OleInPlaceSite)
    if (frame) *frame = nullptr;
    if (document) *document = nullptr;
    CRect client;
    ::GetClientRect(pThis->m_pWndSite->m_hWnd, &client);
    if (position) *position = client;
    if (clip) *clip = client;
    if (info) {
        info->fMDIApp = FALSE;
        info->hwndFrame = ::GetParent(pThis->m_pWndSite->m_hWnd);
        info->haccel = nullptr;
        info->cAccelEntries = 0;
    }
    return S_OK;
}

HRESULT COleControlSite::XOleInPlaceSite::Scroll(SIZE)
{
    return E_NOTIMPL;
}

HRESULT COleControlSite::XOleInPlaceSite::OnUIDeactivate(BOOL)
{
    return S_OK;
}

HRESULT COleControlSite::XOleInPlaceSite::OnInPlaceDeactivate()
{
    return S_OK;
}

HRESULT COleControlSite::XOleInPlaceSite::DiscardUndoState()
{
    return E_NOTIMPL;
}

HRESULT COleControlSite::XOleInPlaceSite::DeactivateAndUndo()
{
    return E_NOTIMPL;
}

HRESULT COleControlSite::XOleInPlaceSite::OnPosRectChange(LPCRECT position)
{
    METHOD_PROLOGUE(COleControlSite, OleInPlaceSite)
    if (pThis->m_pInPlaceObject && position) pThis->m_pInPlaceObject->SetObjectRects(position, position);
    return S_OK;
}
