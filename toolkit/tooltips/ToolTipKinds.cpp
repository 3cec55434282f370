/*
 * Implements the tip window kinds declared in ToolTipKinds.h on top of the toolkit's own tip
 * window, plus a thin subclass of the system tooltip control. The system kind changes only
 * TTM_WINDOWFROMPOINT, so that a child window answering WM_TKTOOLTIPPARENTQUERY with 1 is reported
 * as its parent. The Luna kind paints its background and frame from the color manager's current
 * system theme. The rich text, markup and HTML kinds override CalcSize and DrawContent as a pair:
 * CalcSize lays the tool's text out within the context's maximum tip width, less the margins and a
 * 3-pixel inset on each side, and DrawContent (or, for HTML, the positioned host window) uses that
 * same inset rectangle. The markup kind keeps the parsed element between the two calls, and the
 * HTML kind starts a hosted web browser control on its first measure and loads each text into the
 * page body.
 */
#include "toolkit/tooltips/ToolTipKinds.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/markup/MarkupVisual.h"

#include <cwchar>

// ---------------------------------------------------------------------------
// System control

BEGIN_MESSAGE_MAP(CTKToolTipContext::CStandardToolTip, CToolTipCtrl)
    ON_MESSAGE(TTM_WINDOWFROMPOINT, &CTKToolTipContext::CStandardToolTip::OnWindowFromPoint)
END_MESSAGE_MAP()

LRESULT CTKToolTipContext::CStandardToolTip::OnWindowFromPoint(WPARAM, LPARAM)
{
    // Default() lets the control find the window under the point first; only a child window is
    // asked the parent query, so a top-level window is returned unchanged.
    HWND hWnd = reinterpret_cast<HWND>(Default());
    if (hWnd && (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD) &&
        ::SendMessageW(hWnd, WM_TKTOOLTIPPARENTQUERY, 0, 0) == 1)
        hWnd = ::GetParent(hWnd);
    return reinterpret_cast<LRESULT>(hWnd);
}

// ---------------------------------------------------------------------------
// Luna

void CTKToolTipContext::CLunaToolTip::DrawBackground(CDC* dc, TOOLITEM&, CRect rect)
{
    // Themes from ThemeBlue through ThemeAero, in the color manager's ordering, get fixed gradient
    // and frame colors; any other theme fades the context's background color to white inside a
    // black frame.
    int theme = GetColorManager()->GetCurrentSystemTheme();
    if (theme >= CTKColorManager::ThemeBlue && theme <= CTKColorManager::ThemeAero) {
        GetDrawHelpers()->GradientFill(dc, rect, RGB(0xFF, 0xD4, 0x97), RGB(0xFF, 0xF2, 0xC8), FALSE);
        // Olive and Silver each have their own frame color, and every other theme in the range
        // uses the third one.
        COLORREF frame = theme == CTKColorManager::ThemeOlive    ? RGB(0x3F, 0x5D, 0x38)
                         : theme == CTKColorManager::ThemeSilver ? RGB(0x4B, 0x4B, 0x6F)
                                                                 : RGB(0x00, 0x00, 0x80);
        dc->Draw3dRect(rect, frame, frame);
    } else {
        GetDrawHelpers()->GradientFill(dc, rect, m_pContext->GetTipBkColor(), RGB(0xFF, 0xFF, 0xFF), FALSE);
        dc->Draw3dRect(rect, RGB(0, 0, 0), RGB(0, 0, 0));
    }
    // The context's text color is left selected in the DC, whichever branch painted the
    // background.
    dc->SetTextColor(m_pContext->GetTipTextColor());
}

// ---------------------------------------------------------------------------
// Rich text

CSize CTKToolTipContext::CRichEditToolTip::CalcSize(TOOLITEM& tool)
{
    // With no renderer or an empty text the size is zero, and nothing is laid out.
    if (!m_render.IsAvailable() || tool.strText.IsEmpty()) return CSize(0, 0);
    CHARFORMATW format = {};
    format.cbSize = sizeof format;
    // These effect bits are named in the mask while their values stay clear, so the default format
    // turns them off; face and size are added to the mask only when the context font can be read.
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_COLOR;
    format.crTextColor = m_pContext->GetTipTextColor();
    LOGFONTW lf = {};
    if (m_pContext->GetFont()->m_hObject && m_pContext->GetFont()->GetLogFont(&lf)) {
        wcsncpy(format.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
        HDC screen = ::GetDC(nullptr);
        // Converts the font's pixel height to twips (1440 per inch over the screen's pixels per
        // inch), negating it. For example, lfHeight -16 at 96 dpi gives MulDiv(-16, 1440, 96) =
        // -240, so yHeight is 240 twips.
        format.yHeight = -::MulDiv(lf.lfHeight, 1440, ::GetDeviceCaps(screen, LOGPIXELSY));
        ::ReleaseDC(nullptr, screen);
        format.dwMask |= CFM_FACE | CFM_SIZE;
    }
    // The text is emptied before the default format changes and set again afterwards, so the new
    // text is laid out in the new format.
    m_render.SetText(L"");
    m_render.SetDefaultCharFormat(&format);
    m_render.SetText(tool.strText);

    CRect margin = m_pContext->GetMargin();
    CClientDC dc(this);
    CTKFontDC font(&dc, m_pContext->GetFont());
    // The layout width is the maximum tip width less both horizontal margins and 3 pixels on each
    // side, and the same amounts are added back. With width 300 and margins 4 and 4, the text gets
    // 286 pixels, and an extent of 200 gives a tip 214 wide.
    CSize extent = m_render.GetTextExtent(&dc, m_pContext->GetMaxTipWidth() - (margin.left + margin.right) - 6);
    return CSize(extent.cx + margin.left + margin.right + 6, extent.cy + margin.top + margin.bottom + 6);
}

void CTKToolTipContext::CRichEditToolTip::DrawContent(CDC* dc, TOOLITEM&, CRect rect)
{
    CRect margin = m_pContext->GetMargin();
    // Uses the same inset as CalcSize, so the text is drawn in the box it was measured for.
    rect.DeflateRect(margin.left + 3, margin.top + 3, margin.right + 3, margin.bottom + 3);
    m_render.DrawText(dc, rect);
}

// ---------------------------------------------------------------------------
// Markup

CTKToolTipContext::CMarkupToolTip::CMarkupToolTip(CTKToolTipContext* context)
    : CTKToolTipContextToolTip(context), m_markup(new CTKMarkupContext), m_element(nullptr)
{
}

// Releases the parsed element before the markup context that produced it.
CTKToolTipContext::CMarkupToolTip::~CMarkupToolTip()
{
    if (m_element) m_element->Release();
    m_element = nullptr;
    m_markup->Release();
}

CSize CTKToolTipContext::CMarkupToolTip::CalcSize(TOOLITEM& tool)
{
    // The previous measure's element is dropped first, so at most one parsed element is held at a
    // time, and it is the one DrawContent draws.
    if (m_element) m_element->Release();
    m_element = nullptr;
    if (tool.strText.IsEmpty()) return CSize(0, 0);
    // Host window, font and text color are set on the markup context before parsing, as the
    // defaults for the parsed text.
    m_markup->SetHostWindow(m_hWnd);
    m_markup->SetDefaultFontFromHandle(static_cast<HFONT>(m_pContext->GetFont()->GetSafeHandle()));
    m_markup->SetDefaultTextColor(m_pContext->GetTipTextColor());
    CTKMarkupObject* parsed = m_markup->Parse(tool.strText);
    // MarkupCast yields null when the parse result is not a UI element. The result is then
    // released and the plain toolkit measure is used, and because m_element stays null,
    // DrawContent also takes the plain path.
    m_element = MarkupCast<CTKMarkupUIElement>(parsed);
    if (!m_element) {
        if (parsed) parsed->Release();
        return CalcPlainSize(tool);
    }
    const CRect margin = m_pContext->GetMargin();
    // The width is limited as in the rich text kind, while the height is left unbounded.
    const SIZE size = MarkupMeasureElement(m_element, m_pContext->GetMaxTipWidth() - (margin.left + margin.right) - 6,
                                           INT32_MAX);
    return CSize(size.cx + margin.left + margin.right + 6, size.cy + margin.top + margin.bottom + 6);
}

void CTKToolTipContext::CMarkupToolTip::DrawContent(CDC* dc, TOOLITEM& tool, CRect rect)
{
    // Without a parsed element the text is drawn exactly as CalcPlainSize measured it.
    if (!m_element) {
        DrawPlainContent(dc, tool, rect);
        return;
    }
    const CRect margin = m_pContext->GetMargin();
    rect.DeflateRect(margin.left + 3, margin.top + 3, margin.right + 3, margin.bottom + 3);
    MarkupRenderElement(m_element, dc->m_hDC, rect);
}

// ---------------------------------------------------------------------------
// HTML

namespace {

// The class and interface ids the HTML tip uses.
const CLSID kWebBrowserClsid = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
const IID kWebBrowser2Iid = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
const IID kHTMLDocument2Iid = {0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
const IID kHTMLTextContainerIid = {0x3050F230, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
const IID kDocHostUIHandlerIid = {0xBD3F23C0, 0xD43E, 0x11CF, {0x89, 0x3B, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x1A}};
const IID kOleClientSiteIid = {0x00000118, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kOleObjectIid = {0x00000112, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Control id of the browser's host window inside the tip.
const UINT kHostId = 0xE900;
// Milliseconds StartBrowser waits for the page to finish loading; this limit is shared by every
// HTML tip.
DWORD g_htmlLoadLimit = 3000;

}  // namespace

// The window answers QueryInterface for the client site and the UI handler through these nested
// interface parts.
IMPLEMENT_INTERFACE_PART_OFFSET(CTKToolTipContext::CHTMLToolTip, OleClientSite)
IMPLEMENT_INTERFACE_PART_OFFSET(CTKToolTipContext::CHTMLToolTip, DocHostUIHandler)
BEGIN_INTERFACE_MAP(CTKToolTipContext::CHTMLToolTip, CTKToolTipContextToolTip)
    INTERFACE_PART(CTKToolTipContext::CHTMLToolTip, kOleClientSiteIid, OleClientSite)
    INTERFACE_PART(CTKToolTipContext::CHTMLToolTip, kDocHostUIHandlerIid, DocHostUIHandler)
END_INTERFACE_MAP()

void CTKToolTipContext::CHTMLToolTip::SetLoadLimit(DWORD ms)
{
    // Affects every HTML tip's next StartBrowser, because the limit is file-wide.
    g_htmlLoadLimit = ms;
}

CTKToolTipContext::CHTMLToolTip::CHTMLToolTip(CTKToolTipContext* context)
    : CTKToolTipContextToolTip(context), m_pBrowser(nullptr), m_bStarted(FALSE)
{
    // Enables control hosting, which CreateControl in StartBrowser needs.
    AfxEnableControlContainer();
}

CTKToolTipContext::CHTMLToolTip::~CHTMLToolTip()
{
    // The browser interface is released before its host window is destroyed.
    if (m_pBrowser) m_pBrowser->Release();
    m_pBrowser = nullptr;
    if (m_wndHost.m_hWnd) m_wndHost.DestroyWindow();
}

BOOL CTKToolTipContext::CHTMLToolTip::IsLoaded() const
{
    READYSTATE state = READYSTATE_UNINITIALIZED;
    // Counts as loaded only when the browser exists and reports READYSTATE_COMPLETE; a failing
    // get_ReadyState counts as not loaded.
    return m_pBrowser && SUCCEEDED(m_pBrowser->get_ReadyState(&state)) && state == READYSTATE_COMPLETE;
}

BOOL CTKToolTipContext::CHTMLToolTip::StartBrowser()
{
    // Set before any step that can fail, so CalcSize tries to start the browser at most once, even
    // after a failure.
    m_bStarted = TRUE;
    if (!m_wndHost.CreateControl(kWebBrowserClsid, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), this, kHostId))
        return FALSE;
    LPUNKNOWN control = m_wndHost.GetControlUnknown();
    // On failure m_pBrowser is reset to null so IsLoaded and the destructor do not use it, and the
    // host window is removed.
    if (!control || FAILED(control->QueryInterface(kWebBrowser2Iid, reinterpret_cast<void**>(&m_pBrowser)))) {
        m_pBrowser = nullptr;
        m_wndHost.DestroyWindow();
        return FALSE;
    }
    IOleObject* object = nullptr;
    if (SUCCEEDED(control->QueryInterface(kOleObjectIid, reinterpret_cast<void**>(&object)))) {
        // Makes this window the browser's client site, through which the browser reaches the UI
        // handler part of the interface map.
        object->SetClientSite(&m_xOleClientSite);
        object->Release();
    }

    // These defaults apply when the context font cannot be read; otherwise its face and absolute
    // pixel height are used.
    CString face = L"Arial";
    int height = 11;
    LOGFONTW lf = {};
    if (m_pContext->GetFont()->m_hObject && m_pContext->GetFont()->GetLogFont(&lf)) {
        face = lf.lfFaceName;
        height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    }
    COLORREF back = m_pContext->GetTipBkColor();
    CString color;
    // Writes the background as #rrggbb; for example, RGB(0xFF, 0xFF, 0xE1) becomes "#ffffe1".
    color.Format(L"#%0.2x%0.2x%0.2x", GetRValue(back), GetGValue(back), GetBValue(back));
    CString page;
    // The page carries only the style and an empty body with zero margins; CalcSize later fills
    // the body through innerHTML.
    page.Format(L"about:<head><style> body {font-family:%s; font-size:%i;}table {font-family:%s; font-size:%i;}"
                L"</style></head><body topmargin=0 leftmargin=0 bottommargin=0 rightmargin=0 bgColor=%s></body>",
                face.GetString(), height, face.GetString(), height, color.GetString());
    BSTR url = ::SysAllocString(page);
    HRESULT hr = m_pBrowser->Navigate(url, nullptr, nullptr, nullptr, nullptr);
    ::SysFreeString(url);
    if (FAILED(hr)) return FALSE;

    // The messages are pumped while the page loads, but never for longer
    // than the load limit: a browser that does not finish would hold the
    // user interface forever.
    DWORD start = ::GetTickCount();
    while (!IsLoaded() && ::GetTickCount() - start < g_htmlLoadLimit) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is posted again so the application's own loop still receives it, and the
            // wait ends at once.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return IsLoaded();
            }
            // MFC's pretranslation, including accelerators, runs before the usual translate and
            // dispatch.
            if (!AfxPreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        // Sleeps briefly between empty queue checks while the page is still loading, so the wait
        // does not spin.
        if (!IsLoaded()) ::Sleep(10);
    }
    return IsLoaded();
}

IHTMLElement* CTKToolTipContext::CHTMLToolTip::GetBody() const
{
    IDispatch* dispatch = nullptr;
    // Each intermediate interface is released once it is no longer needed; the caller owns the
    // returned body and must release it.
    if (!m_pBrowser || FAILED(m_pBrowser->get_Document(&dispatch)) || !dispatch) return nullptr;
    IHTMLDocument2* document = nullptr;
    HRESULT hr = dispatch->QueryInterface(kHTMLDocument2Iid, reinterpret_cast<void**>(&document));
    dispatch->Release();
    if (FAILED(hr) || !document) return nullptr;
    IHTMLElement* body = nullptr;
    if (FAILED(document->get_body(&body))) body = nullptr;
    document->Release();
    return body;
}

CSize CTKToolTipContext::CHTMLToolTip::ScrollSizeAt(IHTMLElement* body, int width, int height)
{
    // Resizes the host so the body's scroll extents report the content's size at this width; any
    // failure yields a zero size.
    m_wndHost.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CSize size(0, 0);
    IHTMLTextContainer* container = nullptr;
    if (SUCCEEDED(body->QueryInterface(kHTMLTextContainerIid, reinterpret_cast<void**>(&container))) && container) {
        long h = 0, w = 0;
        container->get_scrollHeight(&h);
        container->get_scrollWidth(&w);
        size = CSize(w, h);
        container->Release();
    }
    return size;
}

CSize CTKToolTipContext::CHTMLToolTip::CalcSize(TOOLITEM& tool)
{
    // The first measure starts the browser, which can pump messages for up to the load limit.
    if (!m_bStarted) StartBrowser();
    if (tool.strText.IsEmpty() || !IsLoaded()) return CSize(0, 0);
    IHTMLElement* body = GetBody();
    if (!body) return CSize(0, 0);
    BSTR html = ::SysAllocString(tool.strText);
    body->put_innerHTML(html);
    ::SysFreeString(html);

    // The height at 650 pixels, then the narrowest width that keeps it.
    const int fullHeight = ScrollSizeAt(body, 650, 200).cy;
    const int maxWidth = m_pContext->GetMaxTipWidth();
    // Binary search over widths from 0 to twice the maximum. With a maximum of 300, it first tries
    // 300: if the text is taller there, low becomes 301; otherwise high becomes 299 and remembered
    // becomes 300. It stops early when the content is wider than the tried width without growing
    // taller, taking that content width; otherwise remembered ends as the narrowest width tried
    // that kept the height.
    int low = 0, high = 2 * maxWidth, remembered = maxWidth, result = -1, lastHeight = fullHeight;
    while (high >= low) {
        int w = (low + high) / 2;
        // Each try sizes the host to the height measured on the previous try.
        CSize scroll = ScrollSizeAt(body, w, lastHeight);
        lastHeight = scroll.cy;
        if (scroll.cx > w && scroll.cy <= fullHeight) {
            result = scroll.cx;
            break;
        }
        if (scroll.cy > fullHeight) {
            low = w + 1;
        } else {
            high = w - 1;
            remembered = w;
        }
    }
    body->Release();
    if (result < 0) result = remembered;
    CRect margin = m_pContext->GetMargin();
    // The host is placed inside the margin and the 3-pixel inset, at the chosen width and the
    // target height, and the returned size adds both back.
    m_wndHost.SetWindowPos(nullptr, margin.left + 3, margin.top + 3, result, fullHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    return CSize(result + margin.left + margin.right + 6, fullHeight + margin.top + margin.bottom + 6);
}

// The site's references go to the window's command target.
ULONG CTKToolTipContext::CHTMLToolTip::XOleClientSite::AddRef()
{
    METHOD_PROLOGUE(CTKToolTipContext::CHTMLToolTip, OleClientSite)
    return pThis->ExternalAddRef();
}

ULONG CTKToolTipContext::CHTMLToolTip::XOleClientSite::Release()
{
    METHOD_PROLOGUE(CTKToolTipContext::CHTMLToolTip, OleClientSite)
    return pThis->ExternalRelease();
}

// Goes through the window's interface map, so each nested part can reach the other.
HRESULT CTKToolTipContext::CHTMLToolTip::XOleClientSite::QueryInterface(REFIID iid, LPVOID* object)
{
    METHOD_PROLOGUE(CTKToolTipContext::CHTMLToolTip, OleClientSite)
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, object));
}

// The browser gets E_NOTIMPL for each of these client site services.
HRESULT CTKToolTipContext::CHTMLToolTip::XOleClientSite::SaveObject() { return E_NOTIMPL; }
HRESULT CTKToolTipContext::CHTMLToolTip::XOleClientSite::GetMoniker(DWORD, DWORD, IMoniker**) { return E_NOTIMPL; }
HRESULT CTKToolTipContext::CHTMLToolTip::XOleClientSite::GetContainer(IOleContainer**) { return E_NOTIMPL; }
HRESULT CTKToolTipContext::CHTMLToolTip::XOleClientSite::ShowObject() { return E_NOTIMPL; }
HRESULT CTKToolTipContext::CHTMLToolTip::XOleClientSite::OnShowWindow(BOOL) { return E_NOTIMPL; }
HRESULT CTKToolTipContext::CHTMLToolTip::XOleClientSite::RequestNewObjectLayout() { return E_NOTIMPL; }

ULONG CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::AddRef()
{
    METHOD_PROLOGUE(CTKToolTipContext::CHTMLToolTip, DocHostUIHandler)
    return pThis->ExternalAddRef();
}

ULONG CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::Release()
{
    METHOD_PROLOGUE(CTKToolTipContext::CHTMLToolTip, DocHostUIHandler)
    return pThis->ExternalRelease();
}

HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::QueryInterface(REFIID iid, LPVOID* object)
{
    METHOD_PROLOGUE(CTKToolTipContext::CHTMLToolTip, DocHostUIHandler)
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, object));
}

HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*)
{
    // S_OK tells the browser the host has handled the menu, so the browser shows none.
    return S_OK;  // no context menu
}

HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::GetHostInfo(DOCHOSTUIINFO* info)
{
    if (!info) return E_POINTER;
    // Dialog behavior, themed controls, and neither scrollbars nor the 3D border, so the tip shows
    // only the content.
    info->dwFlags = DOCHOSTUIFLAG_DIALOG | DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_THEME;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*,
                                                                   IOleInPlaceFrame*, IOleInPlaceUIWindow*)
{
    // S_OK means the host takes over showing the UI, so the browser adds no menus or toolbars of
    // its own.
    return S_OK;
}

HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::HideUI() { return S_OK; }
HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::UpdateUI() { return S_OK; }
HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::EnableModeless(BOOL) { return E_NOTIMPL; }
HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::OnDocWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::OnFrameWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL)
{
    return E_NOTIMPL;
}
HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::TranslateAccelerator(LPMSG, const GUID*, DWORD)
{
    // S_FALSE leaves every keystroke to the browser's own handling.
    return S_FALSE;
}
HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::GetOptionKeyPath(LPOLESTR*, DWORD) { return E_NOTIMPL; }
HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::GetDropTarget(IDropTarget*, IDropTarget**)
{
    return E_NOTIMPL;
}
HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::GetExternal(IDispatch**) { return E_NOTIMPL; }
HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::TranslateUrl(DWORD, LPWSTR, LPWSTR*) { return E_NOTIMPL; }
HRESULT CTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::FilterDataObject(IDataObject*, IDataObject**)
{
    return E_NOTIMPL;
}
