// Hosting ActiveX controls in framework windows: CWnd::CreateControl makes
// a child window that is the control's site, creates the control by its
// class id and activates it in place there; the control follows the site
// window's size and is closed with it. Hosting is off until the program
// calls AfxEnableControlContainer. COM must be initialised on the thread.
#pragma once
#include <ole2.h>

#include "platform/mfc/CWnd.h"

void AfxEnableControlContainer();
BOOL AfxControlContainerEnabled();

class COleControlSite : public CCmdTarget {
public:
    explicit COleControlSite(CWnd* site);
    ~COleControlSite() override;

    // Creates the control and activates it in place in the site window.
    HRESULT CreateControl(REFCLSID clsid);
    // The control takes the site window's client area.
    void SyncExtent();
    // Closes the control and lets it go.
    void CloseControl();
    LPUNKNOWN GetControlUnknown() const { return m_pObject; }

    BEGIN_INTERFACE_PART(OleClientSite, IOleClientSite)
        STDMETHOD(SaveObject)() override;
        STDMETHOD(GetMoniker)(DWORD assign, DWORD which, IMoniker** moniker) override;
        STDMETHOD(GetContainer)(IOleContainer** container) override;
        STDMETHOD(ShowObject)() override;
        STDMETHOD(OnShowWindow)(BOOL show) override;
        STDMETHOD(RequestNewObjectLayout)() override;
    END_INTERFACE_PART(OleClientSite)

    BEGIN_INTERFACE_PART(OleInPlaceSite, IOleInPlaceSite)
        STDMETHOD(GetWindow)(HWND* window) override;
        STDMETHOD(ContextSensitiveHelp)(BOOL enter) override;
        STDMETHOD(CanInPlaceActivate)() override;
        STDMETHOD(OnInPlaceActivate)() override;
        STDMETHOD(OnUIActivate)() override;
        STDMETHOD(GetWindowContext)(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                    LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
        STDMETHOD(Scroll)(SIZE extent) override;
        STDMETHOD(OnUIDeactivate)(BOOL undoable) override;
        STDMETHOD(OnInPlaceDeactivate)() override;
        STDMETHOD(DiscardUndoState)() override;
        STDMETHOD(DeactivateAndUndo)() override;
        STDMETHOD(OnPosRectChange)(LPCRECT position) override;
    END_INTERFACE_PART(OleInPlaceSite)

    DECLARE_INTERFACE_MAP()

protected:
    CWnd* m_pWndSite;
    LPUNKNOWN m_pObject;
    IOleObject* m_pOleObject;
    IOleInPlaceObject* m_pInPlaceObject;
};
