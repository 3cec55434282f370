// The kinds of tip window a tooltip context makes besides the toolkit's
// plain one: the system control (with the balloon look for style 1), a
// Luna gradient, rich text, markup and HTML. The toolkit kinds change only
// the size computation and the drawing of CTKToolTipContextToolTip;
// tools, timers, placement and the mouse hook stay its own.
#pragma once
#include "toolkit/images/RichRender.h"
#include "toolkit/tooltips/ToolTipContext.h"

class CTKMarkupContext;
class CTKMarkupUIElement;

#include <exdisp.h>
#include <mshtml.h>
#include <mshtmhst.h>

// Styles 0 and 1 (and any unknown style): the system's tooltip control.
class CTKToolTipContext::CStandardToolTip : public CToolTipCtrl {
public:
    CStandardToolTip() {}

protected:
    // The control's own answer, with a child that asks to be treated as
    // its parent replaced by the parent.
    afx_msg LRESULT OnWindowFromPoint(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// Style 4: a blue Luna gradient under the system's XP styles, else the tip
// colour fading to white with a black frame.
class CTKToolTipContext::CLunaToolTip : public CTKToolTipContextToolTip {
public:
    explicit CLunaToolTip(CTKToolTipContext* context) : CTKToolTipContextToolTip(context) {}
    void DrawBackground(CDC* dc, TOOLITEM& tool, CRect rect) override;
};

// Style 3: the text is rich text (RTF, or plain) laid out by the windowless
// rich edit.
class CTKToolTipContext::CRichEditToolTip : public CTKToolTipContextToolTip {
public:
    explicit CRichEditToolTip(CTKToolTipContext* context) : CTKToolTipContextToolTip(context) {}
    CSize CalcSize(TOOLITEM& tool) override;
    void DrawContent(CDC* dc, TOOLITEM& tool, CRect rect) override;

    CTKRichRender m_render;
};

// Style 7: the text is markup, laid out and drawn by the markup engine in
// the context's font and tip colour. A text that does not parse shows as
// plain text.
class CTKToolTipContext::CMarkupToolTip : public CTKToolTipContextToolTip {
public:
    explicit CMarkupToolTip(CTKToolTipContext* context);
    ~CMarkupToolTip() override;
    CSize CalcSize(TOOLITEM& tool) override;
    void DrawContent(CDC* dc, TOOLITEM& tool, CRect rect) override;

    // The parsed text of the tip shown last, or null (plain text).
    CTKMarkupUIElement* GetElement() const { return m_element; }

private:
    CTKMarkupContext* m_markup;
    CTKMarkupUIElement* m_element;
};

// Style 6: the text is HTML, shown by a web-browser control hosted in a
// child window; the tip takes the narrowest width that keeps the height the
// text has at 650 pixels. A browser that does not finish loading its start
// page within the load limit (or fails to) gives no tip: the size is 0 x 0.
class CTKToolTipContext::CHTMLToolTip : public CTKToolTipContextToolTip {
public:
    explicit CHTMLToolTip(CTKToolTipContext* context);
    ~CHTMLToolTip() override;
    CSize CalcSize(TOOLITEM& tool) override;
    void DrawContent(CDC* dc, TOOLITEM& tool, CRect rect) override {}

    // How long the start page may take to load (3 s unless changed).
    static void SetLoadLimit(DWORD ms);
    BOOL HasBrowser() const { return m_pBrowser != nullptr; }
    BOOL IsLoaded() const;

    BEGIN_INTERFACE_PART(OleClientSite, IOleClientSite)
        STDMETHOD(SaveObject)() override;
        STDMETHOD(GetMoniker)(DWORD assign, DWORD which, IMoniker** moniker) override;
        STDMETHOD(GetContainer)(IOleContainer** container) override;
        STDMETHOD(ShowObject)() override;
        STDMETHOD(OnShowWindow)(BOOL show) override;
        STDMETHOD(RequestNewObjectLayout)() override;
    END_INTERFACE_PART(OleClientSite)

    BEGIN_INTERFACE_PART(DocHostUIHandler, IDocHostUIHandler)
        STDMETHOD(ShowContextMenu)(DWORD id, POINT* point, IUnknown* target, IDispatch* reserved) override;
        STDMETHOD(GetHostInfo)(DOCHOSTUIINFO* info) override;
        STDMETHOD(ShowUI)(DWORD id, IOleInPlaceActiveObject* active, IOleCommandTarget* target, IOleInPlaceFrame* frame,
                          IOleInPlaceUIWindow* document) override;
        STDMETHOD(HideUI)() override;
        STDMETHOD(UpdateUI)() override;
        STDMETHOD(EnableModeless)(BOOL enable) override;
        STDMETHOD(OnDocWindowActivate)(BOOL activate) override;
        STDMETHOD(OnFrameWindowActivate)(BOOL activate) override;
        STDMETHOD(ResizeBorder)(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) override;
        STDMETHOD(TranslateAccelerator)(LPMSG msg, const GUID* group, DWORD command) override;
        STDMETHOD(GetOptionKeyPath)(LPOLESTR* key, DWORD reserved) override;
        STDMETHOD(GetDropTarget)(IDropTarget* target, IDropTarget** result) override;
        STDMETHOD(GetExternal)(IDispatch** dispatch) override;
        STDMETHOD(TranslateUrl)(DWORD translate, LPWSTR in, LPWSTR* out) override;
        STDMETHOD(FilterDataObject)(IDataObject* object, IDataObject** result) override;
    END_INTERFACE_PART(DocHostUIHandler)

    DECLARE_INTERFACE_MAP()

protected:
    // Creates the browser and loads the start page; FALSE without one.
    BOOL StartBrowser();
    // The body of the loaded document, with a reference, or null.
    IHTMLElement* GetBody() const;
    // The body's scroll height and width at a host size.
    CSize ScrollSizeAt(IHTMLElement* body, int width, int height);

    CWnd m_wndHost;
    IWebBrowser2* m_pBrowser;
    BOOL m_bStarted;
};
