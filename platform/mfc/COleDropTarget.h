// A window as the target of OLE drag and drop: Register enters it with
// RegisterDragDrop (OLE must be initialised on the thread), and the system's
// calls arrive at the virtual handlers with the data as a COleDataObject.
#pragma once
#include <ole2.h>

// The effect a drop target answers (DROPEFFECT_NONE, _COPY, ...).
typedef DWORD DROPEFFECT;

#include "platform/mfc/CWnd.h"

// The data offered by a drag; it holds a reference on the data object it is
// attached to.
class COleDataObject {
public:
    COleDataObject() : m_lpDataObject(nullptr) {}
    ~COleDataObject() { Release(); }
    void Attach(IDataObject* data, BOOL autoRelease = TRUE);
    void Release();
    BOOL IsDataAvailable(CLIPFORMAT format) const;
    IDataObject* GetIDataObject(BOOL addRef) const;

private:
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;
    IDataObject* m_lpDataObject;
};

class COleDropTarget : public CCmdTarget {
public:
    COleDropTarget();
    ~COleDropTarget() override;

    // FALSE when the window is not a window or the system refuses.
    BOOL Register(CWnd* wnd);
    void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
    virtual void OnDragLeave(CWnd* wnd);
    virtual BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point);

    HWND m_hWnd;

private:
    class XDropTarget : public IDropTarget {
    public:
        COleDropTarget* m_pOwner = nullptr;
        STDMETHOD_(ULONG, AddRef)() override;
        STDMETHOD_(ULONG, Release)() override;
        STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
        STDMETHOD(DragEnter)(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;
        STDMETHOD(DragOver)(DWORD keyState, POINTL pt, DWORD* effect) override;
        STDMETHOD(DragLeave)() override;
        STDMETHOD(Drop)(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;
    } m_xDropTarget;
    friend class XDropTarget;

    CPoint ClientPoint(POINTL pt) const;
    COleDataObject m_dataObject;
};
