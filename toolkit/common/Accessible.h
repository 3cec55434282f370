// Accessibility of toolkit objects: a mix-in whose embedded IAccessible
// forwards every call to virtual operations of the object (not implemented
// unless a class overrides them) and counts its references on the object's
// command target. The entry points of "user32.dll" and "oleacc.dll" are bound
// on first use; without them the calls do nothing or answer E_FAIL.
#pragma once
#include "platform/mfc/Afx.h"

#include <oleacc.h>

class CTKAccessible {
public:
    CTKAccessible();
    virtual ~CTKAccessible();

    // The IAccessible operations, in the interface's order.
    virtual HRESULT get_accParent(IDispatch** parent);
    virtual HRESULT get_accChildCount(long* count);
    virtual HRESULT get_accChild(VARIANT child, IDispatch** dispatch);
    virtual HRESULT get_accName(VARIANT child, BSTR* name);
    virtual HRESULT get_accValue(VARIANT child, BSTR* value);
    virtual HRESULT get_accDescription(VARIANT child, BSTR* description);
    virtual HRESULT get_accRole(VARIANT child, VARIANT* role);
    virtual HRESULT get_accState(VARIANT child, VARIANT* state);
    virtual HRESULT get_accHelp(VARIANT child, BSTR* help);
    virtual HRESULT get_accHelpTopic(BSTR* helpFile, VARIANT child, long* topic);
    virtual HRESULT get_accKeyboardShortcut(VARIANT child, BSTR* shortcut);
    virtual HRESULT get_accFocus(VARIANT* child);
    virtual HRESULT get_accSelection(VARIANT* children);
    virtual HRESULT get_accDefaultAction(VARIANT child, BSTR* action);
    virtual HRESULT accSelect(long flags, VARIANT child);
    virtual HRESULT accLocation(long* left, long* top, long* width, long* height, VARIANT child);
    virtual HRESULT accNavigate(long dir, VARIANT start, VARIANT* end);
    virtual HRESULT accHitTest(long left, long top, VARIANT* child);
    virtual HRESULT accDoDefaultAction(VARIANT child);
    virtual HRESULT put_accName(VARIANT child, BSTR name);
    virtual HRESULT put_accValue(VARIANT child, BSTR value);
    // The command target that counts the object's references; accessible
    // classes return themselves.
    virtual CCmdTarget* GetAccessibleTarget();

    // The interface handed out for the object.
    IAccessible* GetAccessible() { return &m_xAccessible; }

    void AccessibleNotifyWinEvent(DWORD event, HWND hWnd, LONG objectId, LONG childId);
    HRESULT AccessibleObjectFromWindow(HWND hWnd, DWORD objectId, REFIID iid, void** object);
    LRESULT LresultFromObject(REFIID iid, WPARAM wParam, LPUNKNOWN object);

    class XAccessible : public IAccessible {
    public:
        explicit XAccessible(CTKAccessible* owner) : m_pOwner(owner) {}
        STDMETHOD_(ULONG, AddRef)() override;
        STDMETHOD_(ULONG, Release)() override;
        STDMETHOD(QueryInterface)(REFIID iid, void** object) override;
        STDMETHOD(GetTypeInfoCount)(UINT* count) override;
        STDMETHOD(GetTypeInfo)(UINT index, LCID lcid, ITypeInfo** info) override;
        STDMETHOD(GetIDsOfNames)(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
        STDMETHOD(Invoke)(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* excepInfo, UINT* argErr) override;
        STDMETHOD(get_accParent)(IDispatch** parent) override;
        STDMETHOD(get_accChildCount)(long* count) override;
        STDMETHOD(get_accChild)(VARIANT child, IDispatch** dispatch) override;
        STDMETHOD(get_accName)(VARIANT child, BSTR* name) override;
        STDMETHOD(get_accValue)(VARIANT child, BSTR* value) override;
        STDMETHOD(get_accDescription)(VARIANT child, BSTR* description) override;
        STDMETHOD(get_accRole)(VARIANT child, VARIANT* role) override;
        STDMETHOD(get_accState)(VARIANT child, VARIANT* state) override;
        STDMETHOD(get_accHelp)(VARIANT child, BSTR* help) override;
        STDMETHOD(get_accHelpTopic)(BSTR* helpFile, VARIANT child, long* topic) override;
        STDMETHOD(get_accKeyboardShortcut)(VARIANT child, BSTR* shortcut) override;
        STDMETHOD(get_accFocus)(VARIANT* child) override;
        STDMETHOD(get_accSelection)(VARIANT* children) override;
        STDMETHOD(get_accDefaultAction)(VARIANT child, BSTR* action) override;
        STDMETHOD(accSelect)(long flags, VARIANT child) override;
        STDMETHOD(accLocation)(long* left, long* top, long* width, long* height, VARIANT child) override;
        STDMETHOD(accNavigate)(long dir, VARIANT start, VARIANT* end) override;
        STDMETHOD(accHitTest)(long left, long top, VARIANT* child) override;
        STDMETHOD(accDoDefaultAction)(VARIANT child) override;
        STDMETHOD(put_accName)(VARIANT child, BSTR name) override;
        STDMETHOD(put_accValue)(VARIANT child, BSTR value) override;

    private:
        CTKAccessible* m_pOwner;
    };

private:
    CTKAccessible(const CTKAccessible&) = delete;
    CTKAccessible& operator=(const CTKAccessible&) = delete;
    BOOL BindOleAcc();

    XAccessible m_xAccessible;
    void(WINAPI* m_pfnNotifyWinEvent)(DWORD, HWND, LONG, LONG) = nullptr;
    LRESULT(WINAPI* m_pfnLresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    HRESULT(WINAPI* m_pfnAccessibleObjectFromWindow)(HWND, DWORD, REFIID, void**) = nullptr;
    HMODULE m_hUser32 = nullptr;  // INVALID_MODULE when NotifyWinEvent is missing
    HMODULE m_hOleAcc = nullptr;  // INVALID_MODULE when an entry is missing
};

// The child id of an accessibility call's VARIANT: 0 (the object itself) for
// VT_EMPTY, the value of VT_I2 / VT_I4 (also by reference), -1 otherwise.
LONG GetChildIdFromVariant(const VARIANT* variant);
