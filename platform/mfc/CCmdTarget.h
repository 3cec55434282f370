// Objects that take commands and messages through a message map, count their
// references and answer COM interfaces through an interface map.
//
// Message maps: a class puts DECLARE_MESSAGE_MAP() in its body and
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//       ON_WM_PAINT()
//       ON_COMMAND(ID_X, &CMyWnd::OnX)
//   END_MESSAGE_MAP()
// in its source. A message not in a class's map is looked for in the base's.
//
// Interface maps: BEGIN_INTERFACE_PART(Name, IFoo) ... END_INTERFACE_PART(Name)
// in the body declares the nested implementation m_xName; DECLARE_INTERFACE_MAP()
// and BEGIN_INTERFACE_MAP / INTERFACE_PART / END_INTERFACE_MAP list it, and
// METHOD_PROLOGUE(CMyClass, Name) gives pThis inside its methods.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <oaidl.h>

#include "platform/mfc/CObject.h"

class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;
class CScrollBar;

typedef void (CCmdTarget::*AFX_PMSG)();

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;   // window message, WM_COMMAND, WM_NOTIFY or a reflected one
    UINT nCode;      // control notification code (16 bits)
    UINT nID;        // first control or command id
    UINT nLastID;    // last id of a range
    UINT_PTR nSig;   // handler signature; for registered messages the message's address
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Handler signatures (the dispatcher casts the stored pointer back by these).
enum AfxSig : UINT_PTR {
    AfxSig_end = 0,
    AfxSig_v,              // void ()
    AfxSig_b,              // BOOL ()
    AfxSig_u,              // UINT ()
    AfxSig_is,             // int (LPCREATESTRUCT)
    AfxSig_bD,             // BOOL (CDC*)
    AfxSig_vwii,           // void (UINT, int, int)            WM_SIZE
    AfxSig_vw,             // void (UINT_PTR)                   WM_TIMER
    AfxSig_vwp,            // void (UINT, CPoint)               mouse
    AfxSig_bwsp,           // BOOL (UINT, short, CPoint)        WM_MOUSEWHEEL
    AfxSig_vwww,           // void (UINT, UINT, UINT)           keys
    AfxSig_vW,             // void (CWnd*)                      focus, capture
    AfxSig_bWww,           // BOOL (CWnd*, UINT, UINT)          WM_SETCURSOR
    AfxSig_hDWw,           // HBRUSH (CDC*, CWnd*, UINT)        WM_CTLCOLOR
    AfxSig_hDw,            // HBRUSH (CDC*, UINT)               reflected WM_CTLCOLOR
    AfxSig_vwwW,           // void (UINT, UINT, CScrollBar*)    scroll bars
    AfxSig_vs,             // void (MINMAXINFO*)
    AfxSig_lp,             // LRESULT (CPoint)                  WM_NCHITTEST
    AfxSig_vwl,            // void (UINT, LPARAM)               WM_SYSCOMMAND
    AfxSig_vbw,            // void (BOOL, UINT)                 WM_SHOWWINDOW
    AfxSig_vwWb,           // void (UINT, CWnd*, BOOL)          WM_ACTIVATE
    AfxSig_vOWNER,         // void (int, LPDRAWITEMSTRUCT)      WM_DRAWITEM
    AfxSig_vMEASURE,       // void (int, LPMEASUREITEMSTRUCT)   WM_MEASUREITEM
    AfxSig_vDRAWREFLECT,   // void (LPDRAWITEMSTRUCT)           reflected WM_DRAWITEM
    AfxSig_vMEASREFLECT,   // void (LPMEASUREITEMSTRUCT)        reflected WM_MEASUREITEM
    AfxSig_vWp,            // void (CWnd*, CPoint)              WM_CONTEXTMENU
    AfxSig_vPOS,           // void (WINDOWPOS*)                 WM_WINDOWPOSCHANGING / CHANGED
    AfxSig_vCALC,          // void (BOOL, NCCALCSIZE_PARAMS*)   WM_NCCALCSIZE
    AfxSig_vb,             // void (BOOL)                       WM_ENABLE
    AfxSig_vws,            // void (UINT, LPCWSTR)              WM_SETTINGCHANGE
    AfxSig_iWww,           // int (CWnd*, UINT, UINT)           WM_MOUSEACTIVATE
    AfxSig_lwl,            // LRESULT (WPARAM, LPARAM)          ON_MESSAGE
    AfxSig_vwF,            // void (UINT, HFONT)                WM_SETFONT (as the message)
    AfxSig_hv,             // HFONT ()                          WM_GETFONT
    AfxSig_vwpN,           // void (UINT, CPoint) for non-client mouse messages
    // Commands and notifications.
    AfxSigCmd_v,           // void ()                           ON_COMMAND, ON_CONTROL
    AfxSigCmd_b,           // BOOL ()                           ON_CONTROL_REFLECT_EX
    AfxSigCmd_RANGE,       // void (UINT)                       ON_COMMAND_RANGE
    AfxSigCmd_EX,          // BOOL (UINT)                       ON_COMMAND_EX
    AfxSigNotify_v,        // void (NMHDR*, LRESULT*)           ON_NOTIFY, ON_NOTIFY_REFLECT
    AfxSigNotify_b,        // BOOL (NMHDR*, LRESULT*)           ON_NOTIFY_REFLECT_EX
    AfxSigNotify_RANGE,    // void (UINT, NMHDR*, LRESULT*)     ON_NOTIFY_RANGE
    AfxSigNotify_EX,       // BOOL (UINT, NMHDR*, LRESULT*)     ON_NOTIFY_EX
    AfxSigCmd_UI,          // void (CCmdUI*)                    ON_UPDATE_COMMAND_UI
};

// Reflected messages: the parent sends a child's notification back to it.
#define WM_REFLECT_BASE 0xBC00
#define CN_COMMAND 0
// The command-update pass: OnCmdMsg with this code and a CCmdUI as pExtra
// asks the ON_UPDATE_COMMAND_UI handler of the id to update its user
// interface.
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// Filled by OnCmdMsg instead of calling the handler when the caller only
// asks whether there is one.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// Extra data of a WM_NOTIFY routed through OnCmdMsg.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

struct AFX_INTERFACEMAP_ENTRY {
    const IID* piid;
    size_t (*pfnOffset)();  // offset of the nested implementation in the object
};

struct AFX_INTERFACEMAP {
    const AFX_INTERFACEMAP* (*pfnGetBaseMap)();
    const AFX_INTERFACEMAP_ENTRY* pEntry;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();
    ~CCmdTarget() override;

    // Reference counting: starts at 1; the last release calls OnFinalRelease,
    // which deletes the object.
    DWORD InternalAddRef();
    DWORD InternalRelease();
    DWORD ExternalAddRef() { return InternalAddRef(); }
    DWORD ExternalRelease() { return InternalRelease(); }
    virtual void OnFinalRelease();

    // The interface of the map (IUnknown: the first entry), with a reference.
    DWORD InternalQueryInterface(const void* iid, LPVOID* ppv);
    DWORD ExternalQueryInterface(const void* iid, LPVOID* ppv) { return InternalQueryInterface(iid, ppv); }
    LPUNKNOWN GetInterface(const void* iid);
    LPUNKNOWN GetControllingUnknown() { return GetInterface(&IID_IUnknown); }

    // Lets the object hand out an IDispatch of its own (IID_IDispatch when
    // the interface map has none): its references are the object's, it
    // names no members and invokes none.
    void EnableAutomation();
    BOOL IsAutomationEnabled() const { return m_xDispatch.m_pOwner != nullptr; }
    // The object's IDispatch, or null before EnableAutomation.
    LPDISPATCH GetIDispatch(BOOL addRef);

    // Routes a command (nCode = CN_COMMAND or a control notification) or,
    // with MAKELONG(code, WM_NOTIFY) and an AFX_NOTIFY, a notification to the
    // handler in the message map; CN_UPDATE_COMMAND_UI with a CCmdUI runs
    // the update handler of the id. With an AFX_CMDHANDLERINFO nothing is
    // called: the handler found is written into it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();
    virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;

    long m_dwRef;

protected:
    struct XDispatch : public IDispatch {
        CCmdTarget* m_pOwner = nullptr;
        STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override;
        STDMETHOD_(ULONG, AddRef)() override;
        STDMETHOD_(ULONG, Release)() override;
        STDMETHOD(GetTypeInfoCount)(UINT* count) override;
        STDMETHOD(GetTypeInfo)(UINT index, LCID lcid, ITypeInfo** info) override;
        STDMETHOD(GetIDsOfNames)(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
        STDMETHOD(Invoke)(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* excep, UINT* argError) override;
    } m_xDispatch;

    // Calls one command or notification handler by its signature.
    static BOOL DispatchCmdMsg(CCmdTarget* target, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra,
                               UINT_PTR nSig);
};

// Message-map declarations.
#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        (void)sizeof(ThisClass); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP() \
        {0, 0, 0, 0, AfxSig_end, nullptr}}; \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap; \
    }

// Casts a member function of the class (checked against the signature) to
// the stored type; the dispatcher casts it back by the entry's signature.
template <class T>
inline AFX_PMSG AfxMsgCast(T fn)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
    return reinterpret_cast<AFX_PMSG>(fn);
#pragma GCC diagnostic pop
}
#define AFX_MSG_CAST(type, fn) AfxMsgCast(static_cast<type>(fn))

#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_v, AFX_MSG_CAST(void (CCmdTarget::*)(), memberFxn)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSigCmd_RANGE, \
     AFX_MSG_CAST(void (CCmdTarget::*)(UINT), memberFxn)},
#define ON_COMMAND_EX(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_EX, AFX_MSG_CAST(BOOL (CCmdTarget::*)(UINT), memberFxn)},
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigCmd_v, \
     AFX_MSG_CAST(void (CCmdTarget::*)(), memberFxn)},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSigCmd_RANGE, \
     AFX_MSG_CAST(void (CCmdTarget::*)(UINT), memberFxn)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// Update handlers of the command-update pass; a handler that calls
// CCmdUI::ContinueRouting lets the next target update the id as well.
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), AfxSigCmd_UI, \
     AFX_MSG_CAST(void (CCmdTarget::*)(CCmdUI*), memberFxn)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast), AfxSigCmd_UI, \
     AFX_MSG_CAST(void (CCmdTarget::*)(CCmdUI*), memberFxn)},
// A window that updates its own user interface whatever the id (a bar asks
// itself with id 0 before its owner is asked).
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn) \
    {WM_COMMAND + WM_REFLECT_BASE, (WORD)CN_UPDATE_COMMAND_UI, 0, 0, AfxSigCmd_UI, \
     AFX_MSG_CAST(void (CCmdTarget::*)(CCmdUI*), memberFxn)},

#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigNotify_v, \
     AFX_MSG_CAST(void (CCmdTarget::*)(NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSigNotify_RANGE, \
     AFX_MSG_CAST(void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigNotify_EX, \
     AFX_MSG_CAST(BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), memberFxn)},
// A notification from any control whose id lies in the range; the ids are
// full 32-bit values (tooltip tools use large ones).
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSigNotify_EX, \
     AFX_MSG_CAST(BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), memberFxn)},

// Notifications reflected to the control that sent them.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    {WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSigNotify_v, \
     AFX_MSG_CAST(void (CCmdTarget::*)(NMHDR*, LRESULT*), memberFxn)},
// Returns FALSE to let the parent handle the notification too.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
    {WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSigNotify_b, \
     AFX_MSG_CAST(BOOL (CCmdTarget::*)(NMHDR*, LRESULT*), memberFxn)},
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    {WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSigCmd_v, \
     AFX_MSG_CAST(void (CCmdTarget::*)(), memberFxn)},
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    {WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSigCmd_b, \
     AFX_MSG_CAST(BOOL (CCmdTarget::*)(), memberFxn)},

// Interface maps.
#define DECLARE_INTERFACE_MAP() \
protected: \
    static const AFX_INTERFACEMAP* GetThisInterfaceMap(); \
    const AFX_INTERFACEMAP* GetInterfaceMap() const override;

#define BEGIN_INTERFACE_MAP(theClass, theBase) \
    const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const { return GetThisInterfaceMap(); } \
    const AFX_INTERFACEMAP* theClass::GetThisInterfaceMap() \
    { \
        typedef theClass ThisClass; \
        typedef theBase TheBaseClass; \
        static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[] = {

#define INTERFACE_PART(theClass, iid, localClass) \
    {&iid, []() -> size_t { return theClass::_AfxOffsetOf_##localClass(); }},

#define END_INTERFACE_MAP() \
        {nullptr, nullptr}}; \
        static const AFX_INTERFACEMAP interfaceMap = {&TheBaseClass::GetThisInterfaceMap, &_interfaceEntries[0]}; \
        (void)sizeof(ThisClass); \
        return &interfaceMap; \
    }

#define BEGIN_INTERFACE_PART(localClass, baseClass) \
    class X##localClass : public baseClass { \
    public: \
        STDMETHOD_(ULONG, AddRef)() override; \
        STDMETHOD_(ULONG, Release)() override; \
        STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj) override;

#define END_INTERFACE_PART(localClass) \
    } m_x##localClass; \
    friend class X##localClass; \
    static size_t _AfxOffsetOf_##localClass();

// In the class's source: the offset of the nested implementation.
#define IMPLEMENT_INTERFACE_PART_OFFSET(theClass, localClass) \
    size_t theClass::_AfxOffsetOf_##localClass() \
    { \
        alignas(theClass) static char probe[sizeof(theClass)]; \
        const theClass* p = reinterpret_cast<const theClass*>(probe); \
        return reinterpret_cast<const char*>(&p->m_x##localClass) - probe; \
    }

#define METHOD_PROLOGUE(theClass, localClass) \
    theClass* pThis = reinterpret_cast<theClass*>(reinterpret_cast<BYTE*>(this) - theClass::_AfxOffsetOf_##localClass()); \
    (void)pThis;
