/*
 * Lets a toolkit object answer accessibility clients. The embedded XAccessible is the object
 * clients hold, and it passes each IAccessible call to a virtual operation of the owning
 * CTKAccessible; the base versions answer E_NOTIMPL or S_FALSE until a derived class overrides
 * them. Reference counting and interface lookup go to the command target that GetAccessibleTarget
 * returns. The system entry points for raising events and for wrapping objects into message
 * results are looked up on first use, once per object, and remembered as found or missing.
 */
#include "toolkit/common/Accessible.h"

namespace {

// Marks a library whose entry points were looked for and found missing.
HMODULE const kMissing = reinterpret_cast<HMODULE>(static_cast<INT_PTR>(-1));

}  // namespace

// The embedded interface keeps a back pointer to this object, and copying is deleted, so that
// pointer always refers to the object that contains it.
CTKAccessible::CTKAccessible() : m_xAccessible(this) {}

CTKAccessible::~CTKAccessible()
{
    // Only oleacc.dll is freed because it was loaded here with LoadLibraryW. The user32.dll handle
    // came from GetModuleHandleW, which takes no reference.
    if (m_hOleAcc && m_hOleAcc != kMissing) ::FreeLibrary(m_hOleAcc);
}

// Base operations report E_NOTIMPL, so a derived class overrides only what it supports and clients
// get E_NOTIMPL for the rest.
HRESULT CTKAccessible::get_accParent(IDispatch**) { return E_NOTIMPL; }
HRESULT CTKAccessible::get_accChildCount(long*) { return E_NOTIMPL; }
HRESULT CTKAccessible::get_accChild(VARIANT, IDispatch**) { return E_NOTIMPL; }
HRESULT CTKAccessible::get_accName(VARIANT, BSTR*) { return E_NOTIMPL; }
HRESULT CTKAccessible::get_accValue(VARIANT, BSTR*) { return E_NOTIMPL; }
HRESULT CTKAccessible::get_accDescription(VARIANT, BSTR*) { return E_NOTIMPL; }
HRESULT CTKAccessible::get_accRole(VARIANT, VARIANT*) { return E_NOTIMPL; }
HRESULT CTKAccessible::get_accState(VARIANT, VARIANT*) { return E_NOTIMPL; }
HRESULT CTKAccessible::get_accHelp(VARIANT, BSTR*) { return E_NOTIMPL; }
HRESULT CTKAccessible::get_accHelpTopic(BSTR*, VARIANT, long*) { return E_NOTIMPL; }
HRESULT CTKAccessible::get_accKeyboardShortcut(VARIANT, BSTR*) { return E_NOTIMPL; }
// Focus and selection answer S_FALSE instead of E_NOTIMPL.
HRESULT CTKAccessible::get_accFocus(VARIANT*) { return S_FALSE; }
HRESULT CTKAccessible::get_accSelection(VARIANT*) { return S_FALSE; }
HRESULT CTKAccessible::get_accDefaultAction(VARIANT, BSTR*) { return E_NOTIMPL; }
HRESULT CTKAccessible::accSelect(long, VARIANT) { return E_NOTIMPL; }
HRESULT CTKAccessible::accLocation(long*, long*, long*, long*, VARIANT) { return E_NOTIMPL; }
HRESULT CTKAccessible::accNavigate(long, VARIANT, VARIANT*) { return E_NOTIMPL; }
HRESULT CTKAccessible::accHitTest(long, long, VARIANT*) { return E_NOTIMPL; }
HRESULT CTKAccessible::accDoDefaultAction(VARIANT) { return E_NOTIMPL; }
HRESULT CTKAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT CTKAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }
// With no target by default, XAccessible counts nothing and answers QueryInterface itself.
CCmdTarget* CTKAccessible::GetAccessibleTarget() { return nullptr; }

// Looks up NotifyWinEvent in user32.dll on the first call and keeps the pointer. If the module or
// the entry is absent, the handle becomes kMissing, and this call and every later one return
// without raising the event.
void CTKAccessible::AccessibleNotifyWinEvent(DWORD event, HWND hWnd, LONG objectId, LONG childId)
{
    if (m_hUser32 == kMissing) return;
    if (!m_hUser32) {
        m_hUser32 = ::GetModuleHandleW(L"user32.dll");
        if (m_hUser32)
            m_pfnNotifyWinEvent = reinterpret_cast<void(WINAPI*)(DWORD, HWND, LONG, LONG)>(
                reinterpret_cast<void*>(::GetProcAddress(m_hUser32, "NotifyWinEvent")));
        if (!m_pfnNotifyWinEvent) {
            m_hUser32 = kMissing;
            return;
        }
    }
    // Reached only once the pointer is bound, either just now or on an earlier call.
    m_pfnNotifyWinEvent(event, hWnd, objectId, childId);
}

// Binds both oleacc.dll entries together. A null m_hOleAcc means not tried yet. kMissing means the
// load or a lookup failed, and FALSE is returned at once from then on. Any other value means both
// pointers are set.
BOOL CTKAccessible::BindOleAcc()
{
    if (m_hOleAcc == kMissing) return FALSE;
    if (!m_hOleAcc) {
        m_hOleAcc = ::LoadLibraryW(L"oleacc.dll");
        if (!m_hOleAcc) {
            m_hOleAcc = kMissing;
            return FALSE;
        }
        m_pfnLresultFromObject = reinterpret_cast<LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN)>(
            reinterpret_cast<void*>(::GetProcAddress(m_hOleAcc, "LresultFromObject")));
        m_pfnAccessibleObjectFromWindow = reinterpret_cast<HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**)>(
            reinterpret_cast<void*>(::GetProcAddress(m_hOleAcc, "AccessibleObjectFromWindow")));
        // Both entries are required. If either is missing, the library is released and both
        // pointers are cleared, so no pointer into the unloaded module remains.
        if (!m_pfnLresultFromObject || !m_pfnAccessibleObjectFromWindow) {
            ::FreeLibrary(m_hOleAcc);
            m_hOleAcc = kMissing;
            m_pfnLresultFromObject = nullptr;
            m_pfnAccessibleObjectFromWindow = nullptr;
            return FALSE;
        }
    }
    return TRUE;
}

// Answers E_FAIL when oleacc.dll or its entries are unavailable; otherwise the call passes
// straight through.
HRESULT CTKAccessible::AccessibleObjectFromWindow(HWND hWnd, DWORD objectId, REFIID iid, void** object)
{
    if (!BindOleAcc()) return E_FAIL;
    return m_pfnAccessibleObjectFromWindow(hWnd, objectId, iid, object);
}

// Same fallback as above; here E_FAIL is returned as the LRESULT value.
LRESULT CTKAccessible::LresultFromObject(REFIID iid, WPARAM wParam, LPUNKNOWN object)
{
    if (!BindOleAcc()) return E_FAIL;
    return m_pfnLresultFromObject(iid, wParam, object);
}

// Examples: VT_EMPTY gives 0, and VT_I4 holding 3 gives 3. VT_BYREF|VT_I2 pointing at -2 gives -2
// after sign extension. A null reference or a VT_BSTR gives -1.
LONG GetChildIdFromVariant(const VARIANT* variant)
{
    if (!variant) return -1;
    switch (variant->vt) {
    case VT_EMPTY:
        return 0;
    case VT_I2:
        return variant->iVal;
    case VT_I4:
        return variant->lVal;
    case VT_BYREF | VT_I2:
        return variant->piVal ? *variant->piVal : -1;
    case VT_BYREF | VT_I4:
        return variant->plVal ? *variant->plVal : -1;
    // A VARIANT held by reference is unwrapped recursively; a null pvarVal ends as -1 through the
    // null check at the top.
    case VT_BYREF | VT_VARIANT:
        return GetChildIdFromVariant(variant->pvarVal);
    default:
        return -1;
    }
}

// The embedded interface: references and interfaces through the owner's
// command target, every accessibility call to the owner's operation.

STDMETHODIMP_(ULONG) CTKAccessible::XAccessible::AddRef()
{
    // Without a command target nothing is counted and 1 is returned, so the object's lifetime is
    // not governed by COM references.
    CCmdTarget* target = m_pOwner->GetAccessibleTarget();
    return target ? target->ExternalAddRef() : 1;
}

STDMETHODIMP_(ULONG) CTKAccessible::XAccessible::Release()
{
    CCmdTarget* target = m_pOwner->GetAccessibleTarget();
    return target ? target->ExternalRelease() : 1;
}

// The out pointer is cleared first, so every failing path leaves nullptr. With a target, the
// lookup goes through the target. Without one, IUnknown, IDispatch and IAccessible all map to this
// object, with no AddRef because counting does nothing in that case.
STDMETHODIMP CTKAccessible::XAccessible::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    CCmdTarget* target = m_pOwner->GetAccessibleTarget();
    if (target) return static_cast<HRESULT>(target->ExternalQueryInterface(&iid, object));
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IAccessible)) {
        *object = static_cast<IAccessible*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

// IDispatch late binding is not offered, so clients have to call through the IAccessible vtable.
STDMETHODIMP CTKAccessible::XAccessible::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
STDMETHODIMP CTKAccessible::XAccessible::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
STDMETHODIMP CTKAccessible::XAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
STDMETHODIMP CTKAccessible::XAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

// Every IAccessible call from here on goes to the owner's virtual operation of the same name, with
// its arguments unchanged. Overriding the owner's method is therefore enough to change what
// clients receive.
STDMETHODIMP CTKAccessible::XAccessible::get_accParent(IDispatch** parent)
{
    return m_pOwner->get_accParent(parent);
}
STDMETHODIMP CTKAccessible::XAccessible::get_accChildCount(long* count)
{
    return m_pOwner->get_accChildCount(count);
}
STDMETHODIMP CTKAccessible::XAccessible::get_accChild(VARIANT child, IDispatch** dispatch)
{
    return m_pOwner->get_accChild(child, dispatch);
}
STDMETHODIMP CTKAccessible::XAccessible::get_accName(VARIANT child, BSTR* name)
{
    return m_pOwner->get_accName(child, name);
}
STDMETHODIMP CTKAccessible::XAccessible::get_accValue(VARIANT child, BSTR* value)
{
    return m_pOwner->get_accValue(child, value);
}
STDMETHODIMP CTKAccessible::XAccessible::get_accDescription(VARIANT child, BSTR* description)
{
    return m_pOwner->get_accDescription(child, description);
}
STDMETHODIMP CTKAccessible::XAccessible::get_accRole(VARIANT child, VARIANT* role)
{
    return m_pOwner->get_accRole(child, role);
}
STDMETHODIMP CTKAccessible::XAccessible::get_accState(VARIANT child, VARIANT* state)
{
    return m_pOwner->get_accState(child, state);
}
STDMETHODIMP CTKAccessible::XAccessible::get_accHelp(VARIANT child, BSTR* help)
{
    return m_pOwner->get_accHelp(child, help);
}
STDMETHODIMP CTKAccessible::XAccessible::get_accHelpTopic(BSTR* helpFile, VARIANT child, long* topic)
{
    return m_pOwner->get_accHelpTopic(helpFile, child, topic);
}
STDMETHODIMP CTKAccessible::XAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut)
{
    return m_pOwner->get_accKeyboardShortcut(child, shortcut);
}
STDMETHODIMP CTKAccessible::XAccessible::get_accFocus(VARIANT* child)
{
    return m_pOwner->get_accFocus(child);
}
STDMETHODIMP CTKAccessible::XAccessible::get_accSelection(VARIANT* children)
{
    return m_pOwner->get_accSelection(children);
}
STDMETHODIMP CTKAccessible::XAccessible::get_accDefaultAction(VARIANT child, BSTR* action)
{
    return m_pOwner->get_accDefaultAction(child, action);
}
STDMETHODIMP CTKAccessible::XAccessible::accSelect(long flags, VARIANT child)
{
    return m_pOwner->accSelect(flags, child);
}
STDMETHODIMP CTKAccessible::XAccessible::accLocation(long* left, long* top, long* width, long* height, VARIANT child)
{
    return m_pOwner->accLocation(left, top, width, height, child);
}
STDMETHODIMP CTKAccessible::XAccessible::accNavigate(long dir, VARIANT start, VARIANT* end)
{
    return m_pOwner->accNavigate(dir, start, end);
}
STDMETHODIMP CTKAccessible::XAccessible::accHitTest(long left, long top, VARIANT* child)
{
    return m_pOwner->accHitTest(left, top, child);
}
STDMETHODIMP CTKAccessible::XAccessible::accDoDefaultAction(VARIANT child)
{
    return m_pOwner->accDoDefaultAction(child);
}
STDMETHODIMP CTKAccessible::XAccessible::put_accName(VARIANT child, BSTR name)
{
    return m_pOwner->put_accName(child, name);
}
STDMETHODIMP CTKAccessible::XAccessible::put_accValue(VARIANT child, BSTR value)
{
    return m_pOwner->put_accValue(child, value);
}
