/*
 * Gives every command target a message-map command router, a reference count and interface lookup.
 * OnCmdMsg turns nCode into a message and code, then climbs from the class's own message map
 * through each base's map and passes the first matching entry to DispatchCmdMsg, which calls the
 * stored pointer as the entry's signature. GetInterface climbs the interface maps the same way and
 * adds the matching entry's offset to this. Once EnableAutomation sets the owner, the embedded
 * dispatch forwards its reference calls to the owner, so the object and its IDispatch share one
 * count.
 */
#include "platform/mfc/CCmdTarget.h"
#include "platform/mfc/CmdUI.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {
// The root maps hold only their end marker and have no base function, so every climb stops at
// them.
const AFX_MSGMAP_ENTRY g_noEntries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
const AFX_MSGMAP g_rootMessageMap = {nullptr, g_noEntries};
const AFX_INTERFACEMAP_ENTRY g_noInterfaces[] = {{nullptr, nullptr}};
const AFX_INTERFACEMAP g_rootInterfaceMap = {nullptr, g_noInterfaces};

// DispatchCmdMsg writes pfn and then calls through the member that the entry's nSig names.
union CommandHandler {
    AFX_PMSG pfn;
    void (CCmdTarget::*pfn_v)();
    BOOL (CCmdTarget::*pfn_b)();
    void (CCmdTarget::*pfn_RANGE)(UINT);
    BOOL (CCmdTarget::*pfn_EX)(UINT);
    void (CCmdTarget::*pfn_NOTIFY)(NMHDR*, LRESULT*);
    BOOL (CCmdTarget::*pfn_bNOTIFY)(NMHDR*, LRESULT*);
    void (CCmdTarget::*pfn_NOTIFY_RANGE)(UINT, NMHDR*, LRESULT*);
    BOOL (CCmdTarget::*pfn_NOTIFY_EX)(UINT, NMHDR*, LRESULT*);
    void (CCmdTarget::*pfn_UI)(CCmdUI*);
};
}  // namespace

// The count starts at 1, so the creator already holds the first reference.
CCmdTarget::CCmdTarget() : m_dwRef(1) {}

CCmdTarget::~CCmdTarget() {}

DWORD CCmdTarget::InternalAddRef()
{
    return static_cast<DWORD>(InterlockedIncrement(&m_dwRef));
}

DWORD CCmdTarget::InternalRelease()
{
    // A count already at zero returns 0 without decrementing, so OnFinalRelease is not called a
    // second time.
    if (m_dwRef == 0) return 0;
    LONG n = InterlockedDecrement(&m_dwRef);
    // Only the decrement that reaches zero ends the object: 2 becomes 1 and returns 1, while 1
    // becomes 0, deletes the object and returns 0.
    if (n == 0) OnFinalRelease();
    return static_cast<DWORD>(n);
}

void CCmdTarget::OnFinalRelease()
{
    delete this;
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    return &g_rootMessageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_INTERFACEMAP* CCmdTarget::GetThisInterfaceMap()
{
    return &g_rootInterfaceMap;
}

const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const
{
    return GetThisInterfaceMap();
}

LPUNKNOWN CCmdTarget::GetInterface(const void* iid)
{
    const IID& wanted = *static_cast<const IID*>(iid);
    // Any request for IUnknown matches the first entry of the most derived map that has one.
    bool unknown = IsEqualIID(wanted, IID_IUnknown);
    for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_INTERFACEMAP_ENTRY* e = map->pEntry; e->piid; ++e) {
            // IUnknown is answered by the first implementation of the map.
            if (unknown || IsEqualIID(*e->piid, wanted))
                return reinterpret_cast<LPUNKNOWN>(reinterpret_cast<BYTE*>(this) + e->pfnOffset());
        }
        // Stops at a map with no base or one whose base function returns the map itself, which
        // would otherwise loop forever.
        if (map->pfnGetBaseMap == nullptr || map->pfnGetBaseMap() == map) break;
    }
    return nullptr;
}

void CCmdTarget::EnableAutomation()
{
    m_xDispatch.m_pOwner = this;
}

LPDISPATCH CCmdTarget::GetIDispatch(BOOL addRef)
{
    if (!IsAutomationEnabled()) return nullptr;
    if (addRef) InternalAddRef();
    return &m_xDispatch;
}

DWORD CCmdTarget::InternalQueryInterface(const void* iid, LPVOID* ppv)
{
    if (!ppv) return static_cast<DWORD>(E_POINTER);
    *ppv = GetInterface(iid);
    // The dispatch answers only when no map entry matched, so it also serves IUnknown for an
    // object with empty interface maps.
    if (!*ppv && IsAutomationEnabled() &&
        (IsEqualIID(*static_cast<const IID*>(iid), IID_IDispatch) ||
         IsEqualIID(*static_cast<const IID*>(iid), IID_IUnknown)))
        *ppv = &m_xDispatch;
    if (!*ppv) return static_cast<DWORD>(E_NOINTERFACE);
    // A reference is added only on success; the failures above leave the count unchanged.
    InternalAddRef();
    return S_OK;
}

BOOL CCmdTarget::DispatchCmdMsg(CCmdTarget* target, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra,
                                UINT_PTR nSig)
{
    CommandHandler h;
    h.pfn = pfn;
    AFX_NOTIFY* notify = static_cast<AFX_NOTIFY*>(pExtra);
    switch (nSig) {
        case AfxSigCmd_v: (target->*h.pfn_v)(); return TRUE;
        case AfxSigCmd_b: return (target->*h.pfn_b)();
        case AfxSigCmd_RANGE: (target->*h.pfn_RANGE)(nID); return TRUE;
        case AfxSigCmd_EX: return (target->*h.pfn_EX)(nID);
        case AfxSigNotify_v: (target->*h.pfn_NOTIFY)(notify->pNMHDR, notify->pResult); return TRUE;
        case AfxSigNotify_b: return (target->*h.pfn_bNOTIFY)(notify->pNMHDR, notify->pResult);
        case AfxSigNotify_RANGE:
            (target->*h.pfn_NOTIFY_RANGE)(nID, notify->pNMHDR, notify->pResult);
            return TRUE;
        case AfxSigNotify_EX: return (target->*h.pfn_NOTIFY_EX)(nID, notify->pNMHDR, notify->pResult);
        case AfxSigCmd_UI: {
            // Handled unless the handler asked for the routing to go on.
            CCmdUI* cmdUI = static_cast<CCmdUI*>(pExtra);
            (target->*h.pfn_UI)(cmdUI);
            BOOL handled = !cmdUI->m_bContinueRouting;
            // Resetting the flag lets the same CCmdUI be passed on to the next target.
            cmdUI->m_bContinueRouting = FALSE;
            return handled;
        }
        // Window-message signatures and unknown values are reported as not handled.
        default: return FALSE;
    }
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    UINT nMsg = WM_COMMAND;
    UINT code = CN_UPDATE_COMMAND_UI;
    // CN_UPDATE_COMMAND_UI is kept whole because its high word would otherwise read as a message.
    // Any other nCode packs the message in the high word. For example, MAKELONG(NM_CLICK,
    // WM_NOTIFY) gives WM_NOTIFY with code NM_CLICK, and a high word of 0 means WM_COMMAND.
    if (static_cast<UINT>(nCode) != CN_UPDATE_COMMAND_UI) {
        nMsg = static_cast<UINT>(HIWORD(nCode));
        code = LOWORD(nCode);
        if (nMsg == 0) nMsg = WM_COMMAND;
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            // The id range is inclusive, and single-id entries have nID equal to nLastID.
            if (e->nMessage == nMsg && e->nCode == code && nID >= e->nID && nID <= e->nLastID) {
                // Notifications need their data; a command with data is not one.
                bool isNotify = e->nSig >= AfxSigNotify_v;
                if (isNotify && !pExtra) continue;
                // The handler is reported but not called.
                if (pHandlerInfo) {
                    auto* info = static_cast<AFX_CMDHANDLERINFO*>(pHandlerInfo);
                    info->pTarget = this;
                    info->pmf = e->pfn;
                    return TRUE;
                }
                return DispatchCmdMsg(this, nID, nCode, e->pfn, pExtra, e->nSig);
            }
        }
        if (map == &g_rootMessageMap) break;
    }
    return FALSE;
}

// The automation dispatch: references go to the owner; no members.
STDMETHODIMP CCmdTarget::XDispatch::QueryInterface(REFIID iid, void** ppv)
{
    return static_cast<HRESULT>(m_pOwner->InternalQueryInterface(&iid, ppv));
}

STDMETHODIMP_(ULONG) CCmdTarget::XDispatch::AddRef()
{
    return m_pOwner->InternalAddRef();
}

STDMETHODIMP_(ULONG) CCmdTarget::XDispatch::Release()
{
    return m_pOwner->InternalRelease();
}

STDMETHODIMP CCmdTarget::XDispatch::GetTypeInfoCount(UINT* count)
{
    // No type information is offered.
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP CCmdTarget::XDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
}

STDMETHODIMP CCmdTarget::XDispatch::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids)
{
    // Every name is left unresolved.
    for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP CCmdTarget::XDispatch::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return DISP_E_MEMBERNOTFOUND;
}
