/*
 * Runs markup inside a host window on Windows. CTKMarkupContext parses text through
 * CTKMarkupBuilder and keeps one list of shared GDI fonts, the named and per-event delegates, and
 * three element pointers (mouse-over, captured, tracking root). The host's messages reach
 * OnWndMsg, which hit-tests the tree on each mouse move, raises leave and enter along the input
 * paths, and routes button, wheel and cursor queries from the nearest input element outwards until
 * one marks its arguments handled. The free functions at the end let elements reach the context
 * through MarkupContextLink.h and let controls create, parse, measure, render and relay messages.
 */
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/markup/MarkupDrawingContext.h"

#include <cstdlib>
#include <cwchar>

#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupContextLink.h"
#include "toolkit/markup/MarkupDelegate.h"
#include "toolkit/markup/MarkupParser.h"
#include "toolkit/markup/MarkupTextElements.h"
#include "toolkit/markup/MarkupValues.h"
#include "toolkit/markup/MarkupVisual.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/resources/ResourceManager.h"

namespace {

// Signed positions from a mouse message.
int LowX(LPARAM lParam) { return (int)(short)LOWORD(lParam); }
// The casts to short keep the sign, so a point left of or above the client area (possible under
// capture) comes out negative: a low word of 0xFFFB gives -5, not 65531.
int HighY(LPARAM lParam) { return (int)(short)HIWORD(lParam); }

// The size of the non-client metrics before the padded border (the size
// every Windows version accepts).
const UINT kNonClientMetricsSize = 500;

// Event arguments live on the heap: handlers may add and drop references.
template <class T>
MarkupRef<T> MakeArgs(CTKMarkupRoutedEvent* event, CTKMarkupInputElement* source, HWND host, int x, int y)
{
    // The MarkupRef takes over the new object's own reference; the args die when the last holder
    // lets go.
    MarkupRef<T> args(new T);
    args->event = event;
    args->source = source;
    args->hostWindow = host;
    args->x = x;
    args->y = y;
    return args;
}

// Sets the tool's window, rectangle, id and a heap copy of its text (freed
// by the tooltip's owner with free()).
void FillToolInfo(TOOLINFOW* info, HWND window, const RECT& rect, UINT_PTR id, const wchar_t* text)
{
    // A null or too small structure is left untouched and gets no text copy.
    if (!info || info->cbSize < TTTOOLINFOW_V1_SIZE) return;
    info->hwnd = window;
    info->rect = rect;
    info->uId = id;
    size_t n = wcslen(text) + 1;
    wchar_t* copy = static_cast<wchar_t*>(malloc(n * sizeof(wchar_t)));
    // On a failed allocation lpszText is set to null rather than to an unfilled buffer.
    if (copy) wmemcpy(copy, text, n);
    info->lpszText = copy;
}

}  // namespace

// ------------------------------------------------------------------ fonts

bool MarkupFontEquals(const LOGFONTW& a, const LOGFONTW& b)
{
    // Two requests that differ only in underline, strike-out or width get the same GDI font from
    // GetFont.
    return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfQuality == b.lfQuality && wcsncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

CTKMarkupFont::CTKMarkupFont(CTKMarkupContext* context, const LOGFONTW& logFont)
    : m_font(CreateFontIndirectW(&logFont)), m_logFont(logFont), m_context(context)
{
}

CTKMarkupFont::~CTKMarkupFont()
{
    if (m_font) DeleteObject(m_font);
}

void CTKMarkupFont::OnFinalRelease()
{
    // A font that outlived its context has m_context cleared by the context's destructor, so no
    // unlink is tried on a dead context.
    if (m_context) m_context->UnlinkFont(this);
    delete this;
}

// ------------------------------------------------------------------ context

CTKMarkupContext::CTKMarkupContext()
{
    // The GDI+ count taken at the end of this constructor is returned by the matching call in the
    // destructor.
    MarkupRegisterAllTypes();
    memset(&m_defaultFont, 0, sizeof m_defaultFont);
    NONCLIENTMETRICSW metrics;
    static_assert(sizeof metrics >= kNonClientMetricsSize, "room for the metrics");
    memset(&metrics, 0, sizeof metrics);
    // cbSize and the size passed to SystemParametersInfoW must agree; the static_assert above
    // keeps the structure large enough for it.
    metrics.cbSize = kNonClientMetricsSize;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0))
        m_defaultFont = metrics.lfMessageFont;
    else
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof m_defaultFont, &m_defaultFont);
    // The character set is taken from the resource manager when one exists, whichever font source
    // was used.
    if (CTKResourceManager* resources = GetResourceManager()) m_defaultFont.lfCharSet = resources->GetFontCharset();
    m_keyboardNavigation = new CTKMarkupKeyboardNavigation;
    m_keyboardNavigation->context = this;
    MarkupGdiPlusAddRef(1);
}

CTKMarkupContext::~CTKMarkupContext()
{
    MarkupGdiPlusAddRef(0);
    if (m_imageManager) m_imageManager->InternalRelease();
    m_imageManager = nullptr;
    m_mouseOver = nullptr;
    m_trackingRoot = nullptr;
    m_captured = nullptr;
    if (m_keyboardNavigation) m_keyboardNavigation->Release();
    m_keyboardNavigation = nullptr;
    if (m_handlers) {
        for (auto& entry : *m_handlers)
            for (CTKMarkupDelegate* d : entry.second) d->Release();
        delete m_handlers;
        m_handlers = nullptr;
    }
    // The map is moved out first, so the member is already empty while the delegates are released.
    auto named = std::move(m_namedDelegates);
    for (auto& entry : named) entry.second->Release();
    // Fonts still held by someone no longer know this context.
    for (CTKMarkupFont* f = m_fontHead; f;) {
        CTKMarkupFont* next = f->m_next;
        f->m_context = nullptr;
        f->m_next = nullptr;
        f = next;
    }
    m_fontHead = m_fontTail = nullptr;
}

void CTKMarkupContext::AddRef()
{
    // A count of zero marks a context that is not reference-managed; AddRef and Release then do
    // nothing.
    if (m_refCount != 0) InterlockedIncrement(&m_refCount);
}

void CTKMarkupContext::Release()
{
    if (m_refCount == 0) return;  // not reference-managed
    // The last Release deletes the context, so the caller must not touch it after the call.
    if (InterlockedDecrement(&m_refCount) == 0) delete this;
}

CTKMarkupObject* CTKMarkupContext::Parse(LPCWSTR text)
{
    // The mouse pointers are cleared before any new tree exists, so no element of an earlier tree
    // is left as mouse-over, tracking root or captured.
    ResetMouseState();
    if (!text) return nullptr;
    // Scanning at most one past the limit tells an over-long text from one of exactly
    // kMarkupMaxTextLength units without reading the whole string; exactly 1048576 units is
    // accepted.
    size_t length = wcsnlen(text, kMarkupMaxTextLength + 1);
    if (length > kMarkupMaxTextLength) return nullptr;
    CTKMarkupParser parser;
    parser.SetBuffer(text, text + length);
    CTKMarkupBuilder builder(this);
    return builder.Build(&parser);
}

void CTKMarkupContext::AddHandler(CTKMarkupRoutedEvent* event, CTKMarkupDelegate* handler)
{
    // The reference is taken over before the null checks, so a delegate handed in with a null
    // event is still released.
    MarkupRef<CTKMarkupDelegate> held(handler);
    if (!event || !handler) return;
    if (!m_handlers) m_handlers = new std::unordered_map<const CTKMarkupRoutedEvent*, std::vector<CTKMarkupDelegate*>>;
    (*m_handlers)[event].push_back(held.Detach());
}

void CTKMarkupContext::RaiseContextHandlers(CTKMarkupInputElement* source, CTKMarkupRoutedEventArgs* args)
{
    if (!m_handlers || !args) return;
    auto it = m_handlers->find(args->event);
    if (it == m_handlers->end()) return;
    // Handlers run on a copy, each with an extra reference, so a handler that adds handlers to
    // this event, and thereby grows the stored vector, does not disturb the loop.
    std::vector<CTKMarkupDelegate*> list = it->second;
    for (CTKMarkupDelegate* d : list) d->AddRef();
    for (CTKMarkupDelegate* d : list) d->Execute(source, args);
    for (CTKMarkupDelegate* d : list) d->Release();
}

CTKMarkupDelegate* CTKMarkupContext::FindDelegate(LPCWSTR name) const
{
    if (!name) return nullptr;
    auto it = m_namedDelegates.find(name);
    return it == m_namedDelegates.end() ? nullptr : it->second;
}

void CTKMarkupContext::AddDelegate(LPCWSTR name, CTKMarkupDelegate* handler)
{
    MarkupRef<CTKMarkupDelegate> held(handler);
    if (!name || !handler) return;
    CTKMarkupDelegate*& slot = m_namedDelegates[name];
    CTKMarkupDelegate* old = slot;
    // The new delegate is stored before the old one is released; passing the stored delegate again
    // with its own extra reference leaves it with one reference.
    slot = held.Detach();
    if (old) old->Release();
}

void CTKMarkupContext::CaptureMouse(CTKMarkupInputElement* element)
{
    // Capturing for the element that already holds the capture does not call SetCapture again.
    if (element == m_captured) return;
    SetCapture(m_hostWindow);
    m_captured = element;
}

void CTKMarkupContext::ReleaseMouseCapture(CTKMarkupInputElement*)
{
    m_captured = nullptr;
    ReleaseCapture();
}

// Called when an element dies: it is dropped from the three pointers (giving back the window
// capture if it held it), unbound, and its reference on the context is dropped last, which may
// delete this context.
void CTKMarkupContext::ReleaseElement(CTKMarkupInputElement* element)
{
    if (!element) return;
    if (m_mouseOver == element) m_mouseOver = nullptr;
    if (m_trackingRoot == element) m_trackingRoot = nullptr;
    if (m_captured == element) {
        m_captured = nullptr;
        ReleaseCapture();
    }
    element->UnbindContext();
    Release();
}

RECT CTKMarkupContext::GetClientBoundingRect(CTKMarkupObject* element) const
{
    RECT r = {0, 0, 0, 0};
    CTKMarkupVisual* visual = MarkupCast<CTKMarkupVisual>(element);
    if (!visual) return r;
    MarkupRect b = visual->GetBounds();
    r = {b.left, b.top, b.right, b.bottom};
    // Each visual's offset is added walking up to the root, giving host client coordinates: bounds
    // (0,0,50,20) with own offset (10,5) and parent offset (100,0) become (110,5,160,25).
    for (CTKMarkupVisual* v = visual; v; v = v->GetVisualParent())
        OffsetRect(&r, v->GetVisualOffsetX(), v->GetVisualOffsetY());
    return r;
}

void CTKMarkupContext::UnlinkFont(CTKMarkupFont* font)
{
    CTKMarkupFont* previous = nullptr;
    for (CTKMarkupFont* f = m_fontHead; f; previous = f, f = f->m_next) {
        if (f != font) continue;
        (previous ? previous->m_next : m_fontHead) = f->m_next;
        if (m_fontTail == f) m_fontTail = previous;
        // The count drops only when the font was found in the list; either way the font's own link
        // and context are cleared below.
        --m_fontCount;
        break;
    }
    font->m_next = nullptr;
    font->m_context = nullptr;
}

CTKMarkupFont* CTKMarkupContext::GetFont(const LOGFONTW& logFont)
{
    for (CTKMarkupFont* f = m_fontHead; f; f = f->m_next)
        if (MarkupFontEquals(f->m_logFont, logFont)) {
            f->AddRef();
            return f;
        }
    if (m_fontCount >= kMaxFonts) {
        // Each font is a GDI object of the process: past the limit the
        // request shares the default font (or the oldest one).
        CTKMarkupFont* shared = m_fontHead;
        for (CTKMarkupFont* f = m_fontHead; f; f = f->m_next)
            if (MarkupFontEquals(f->m_logFont, m_defaultFont)) shared = f;
        shared->AddRef();
        return shared;
    }
    // The new font starts with one reference, which is the caller's; the list itself holds none.
    CTKMarkupFont* font = new CTKMarkupFont(this, logFont);
    (m_fontTail ? m_fontTail->m_next : m_fontHead) = font;
    m_fontTail = font;
    ++m_fontCount;
    return font;
}

INT_PTR CTKMarkupContext::ToolHitTest(TOOLINFOW* toolInfo)
{
    if (!m_mouseOver) return -1;
    std::vector<CTKMarkupInputElement*> path;
    BuildInputPath(m_mouseOver, path);
    INT_PTR id = -1;
    // The path runs nearest first, so the innermost element with a ToolTip string supplies the
    // tool; its address serves as the tool id.
    for (CTKMarkupInputElement* e : path) {
        CTKMarkupString* text = MarkupCast<CTKMarkupString>(e->GetValue(CTKMarkupInputElement::ToolTipProperty));
        if (!text) continue;
        FillToolInfo(toolInfo, m_hostWindow, GetClientBoundingRect(e), reinterpret_cast<UINT_PTR>(e), text->GetText());
        id = reinterpret_cast<INT_PTR>(e);
        break;
    }
    ReleasePath(path);
    return id;
}

void CTKMarkupContext::ResetMouseState()
{
    m_mouseOver = nullptr;
    m_trackingRoot = nullptr;
    if (m_captured) {
        m_captured = nullptr;
        ReleaseCapture();
    }
}

void CTKMarkupContext::BuildInputPath(CTKMarkupObject* element, std::vector<CTKMarkupInputElement*>& path) const
{
    for (CTKMarkupObject* o = element; o; o = o->GetParent())
        if (CTKMarkupInputElement* e = MarkupCast<CTKMarkupInputElement>(o)) {
            // Each element on the path gets its own reference so handlers that detach it cannot
            // free it mid-route; ReleasePath gives them back.
            e->AddRef();
            path.push_back(e);
        }
}

void CTKMarkupContext::ReleasePath(std::vector<CTKMarkupInputElement*>& path)
{
    for (CTKMarkupInputElement* e : path) e->Release();
    path.clear();
}

bool CTKMarkupContext::IsAncestorOrSelf(const CTKMarkupObject* ancestor, const CTKMarkupObject* element)
{
    for (const CTKMarkupObject* o = element; o; o = o->GetParent())
        if (o == ancestor) return true;
    return false;
}

void CTKMarkupContext::SetDefaultFontFromHandle(HFONT font)
{
    LOGFONTW logFont;
    // The font is taken only when GetObjectW fills a whole LOGFONTW; otherwise the old default
    // stays.
    if (font && GetObjectW(font, sizeof logFont, &logFont) == sizeof logFont) m_defaultFont = logFont;
}

void CTKMarkupContext::InvalidateNotice()
{
    // SendMessageW delivers the notice synchronously, so the host handles it before the
    // invalidation call returns.
    if (m_hostWindow) SendMessageW(m_hostWindow, kMarkupInvalidateNotice, 0, 0);
}

void CTKMarkupContext::OnInvalidateVisual(CTKMarkupObject* element)
{
    if (!m_hostWindow) return;
    RECT r = GetClientBoundingRect(element);
    // Only the element's client rectangle is invalidated, without erasing the background.
    InvalidateRect(m_hostWindow, &r, FALSE);
    InvalidateNotice();
}

void CTKMarkupContext::OnInvalidateArrange(CTKMarkupObject*)
{
    if (!m_hostWindow) return;
    // A size change can move anything, so the whole client area is invalidated.
    InvalidateRect(m_hostWindow, nullptr, FALSE);
    InvalidateNotice();
}

// ------------------------------------------------------------------ mouse routing

BOOL CTKMarkupContext::OnWndMsg(CTKMarkupObject* root, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!m_hostWindow) return FALSE;
    // With no tree, an element left under the mouse from a tracked root gets its leave events.
    if (!root) {
        if (m_trackingRoot) ChangeMouseOver(nullptr, -1, -1);
        return FALSE;
    }
    // WM_MOUSELEAVE arrives because MouseMove asked for it with _TrackMouseEvent.
    if (message == WM_DESTROY || message == WM_MOUSELEAVE) ChangeMouseOver(nullptr, -1, -1);
    else if (message == WM_MOUSEMOVE) MouseMove(root, LowX(lParam), HighY(lParam));

    switch (message) {
    case WM_SETCURSOR:
        if (!QueryCursor()) return FALSE;
        if (result) *result = 1;
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    // WM_RBUTTONUP reaches ButtonRoute's default branch, the only message left there.
    case WM_RBUTTONUP: return ButtonRoute(message, lParam);
    case WM_MOUSEWHEEL:
        if (!WheelRoute(GET_WHEEL_DELTA_WPARAM(wParam))) return FALSE;
        if (result) *result = 1;
        return TRUE;
    case WM_CAPTURECHANGED:
        if (CTKMarkupInputElement* e = m_captured) {
            // hold takes over the reference added by AddRef, which keeps the element alive while
            // its handlers run and drops it at the end of the block.
            MarkupRef<CTKMarkupInputElement> hold(e);
            e->AddRef();
            auto args = MakeArgs<CTKMarkupMouseEventArgs>(CTKMarkupInputElement::LostMouseCaptureEvent, e,
                                                          m_hostWindow, 0, 0);
            MarkupRaiseEvent(e, args.Get());
            // The context's own record is cleared after the event, and FALSE lets the host process
            // the message as well.
            if (!args->handled) e->OnLostMouseCapture(args.Get());
            m_captured = nullptr;
        }
        return FALSE;
    default:
        // Focus and keys go to the keyboard navigation, which handles none.
        return FALSE;
    }
}

void CTKMarkupContext::MouseMove(CTKMarkupObject* root, int x, int y)
{
    CTKMarkupInputElement* rootElement = MarkupCast<CTKMarkupInputElement>(root);
    CTKMarkupInputElement* target = rootElement ? rootElement->InputHitTest(x, y) : nullptr;
    // Under capture the captured element stays the target only while the hit point lies inside its
    // subtree; outside it nothing is under the mouse.
    if (m_captured) target = (target && IsAncestorOrSelf(m_captured, target)) ? m_captured : nullptr;
    if (target != m_mouseOver) {
        ChangeMouseOver(target, x, y);
        if (m_mouseOver) {
            TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hostWindow, 0};
            // Asks Windows for a WM_MOUSELEAVE when the mouse leaves the host window.
            _TrackMouseEvent(&track);
        }
        // Without an element that sets a cursor, the arrow is shown.
        if (!QueryCursor()) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    }
    // The root is remembered only while an element is under the mouse; OnWndMsg with a null root
    // relies on it.
    m_trackingRoot = m_mouseOver ? root : nullptr;
    if (!m_mouseOver) return;
    auto args = MakeArgs<CTKMarkupMouseEventArgs>(CTKMarkupInputElement::MouseMoveEvent, m_mouseOver, m_hostWindow, x, y);
    std::vector<CTKMarkupInputElement*> path;
    BuildInputPath(m_mouseOver, path);
    for (CTKMarkupInputElement* e : path) {
        MarkupRaiseEvent(e, args.Get());
        if (!args->handled) e->OnMouseMove(args.Get());
        // MouseMove goes from the element under the mouse outwards; the element's own handler runs
        // only when no routed handler marked it handled.
        if (args->handled) break;
    }
    ReleasePath(path);
}

void CTKMarkupContext::ChangeMouseOver(CTKMarkupInputElement* element, int x, int y)
{
    if (element == m_mouseOver) return;
    if (!element) m_trackingRoot = nullptr;
    std::vector<CTKMarkupInputElement*> oldPath, newPath;
    BuildInputPath(m_mouseOver, oldPath);
    BuildInputPath(element, newPath);
    // The common ancestors get no events.
    while (!oldPath.empty() && !newPath.empty() && oldPath.back() == newPath.back()) {
        oldPath.back()->Release();
        oldPath.pop_back();
        newPath.back()->Release();
        newPath.pop_back();
    }
    auto leave = MakeArgs<CTKMarkupMouseEventArgs>(CTKMarkupInputElement::MouseLeaveEvent, m_mouseOver, m_hostWindow, x, y);
    auto enter = MakeArgs<CTKMarkupMouseEventArgs>(CTKMarkupInputElement::MouseEnterEvent, element, m_hostWindow, x, y);
    // The pointer changes before any event is raised, so leave and enter handlers already see the
    // new element under the mouse.
    m_mouseOver = element;
    for (CTKMarkupInputElement* e : oldPath) {
        MarkupRaiseEvent(e, leave.Get());
        if (!leave->handled) e->OnMouseLeave(leave.Get());
        if (leave->handled) break;
    }
    for (CTKMarkupInputElement* e : newPath) {
        MarkupRaiseEvent(e, enter.Get());
        if (!enter->handled) e->OnMouseEnter(enter.Get());
        if (enter->handled) break;
    }
    ReleasePath(oldPath);
    ReleasePath(newPath);
}

BOOL CTKMarkupContext::ButtonRoute(UINT message, LPARAM lParam)
{
    // Under capture every button goes to the captured element even when the mouse is elsewhere.
    CTKMarkupInputElement* target = m_captured ? m_captured : m_mouseOver;
    if (!target) return FALSE;
    CTKMarkupRoutedEvent* event = nullptr;
    switch (message) {
    case WM_LBUTTONDOWN:
    // A left double click is routed as a second left button down.
    case WM_LBUTTONDBLCLK: event = CTKMarkupInputElement::MouseLeftButtonDownEvent; break;
    case WM_LBUTTONUP: event = CTKMarkupInputElement::MouseLeftButtonUpEvent; break;
    case WM_RBUTTONDOWN: event = CTKMarkupInputElement::MouseRightButtonDownEvent; break;
    default: event = CTKMarkupInputElement::MouseRightButtonUpEvent; break;
    }
    auto args = MakeArgs<CTKMarkupMouseButtonEventArgs>(event, target, m_hostWindow, LowX(lParam),
                                                        HighY(lParam));
    std::vector<CTKMarkupInputElement*> path;
    BuildInputPath(target, path);
    for (CTKMarkupInputElement* e : path) {
        MarkupRaiseEvent(e, args.Get());
        if (!args->handled) {
            if (event == CTKMarkupInputElement::MouseLeftButtonDownEvent) e->OnMouseLeftButtonDown(args.Get());
            else if (event == CTKMarkupInputElement::MouseLeftButtonUpEvent) e->OnMouseLeftButtonUp(args.Get());
            else if (event == CTKMarkupInputElement::MouseRightButtonDownEvent) e->OnMouseRightButtonDown(args.Get());
            else e->OnMouseRightButtonUp(args.Get());
        }
        if (args->handled) break;
    }
    ReleasePath(path);
    // The return value tells the host whether any element handled the button.
    return args->handled ? TRUE : FALSE;
}

BOOL CTKMarkupContext::WheelRoute(int delta)
{
    if (!m_mouseOver) return FALSE;
    // The wheel arguments carry no routed event, so no routed handlers run; only each element's
    // OnMouseWheel sees it.
    auto args = MakeArgs<CTKMarkupMouseWheelEventArgs>(nullptr, m_mouseOver, m_hostWindow, 0, 0);
    args->delta = delta;
    std::vector<CTKMarkupInputElement*> path;
    BuildInputPath(m_mouseOver, path);
    for (CTKMarkupInputElement* e : path) {
        e->OnMouseWheel(args.Get());
        if (args->handled) break;
    }
    ReleasePath(path);
    return args->handled ? TRUE : FALSE;
}

BOOL CTKMarkupContext::QueryCursor()
{
    if (!m_mouseOver) return FALSE;
    auto args = MakeArgs<CTKMarkupQueryCursorEventArgs>(nullptr, m_mouseOver, m_hostWindow, 0, 0);
    std::vector<CTKMarkupInputElement*> path;
    BuildInputPath(m_mouseOver, path);
    for (CTKMarkupInputElement* e : path) {
        e->OnQueryCursor(args.Get());
        if (args->handled) break;
    }
    ReleasePath(path);
    // Both handled and a cursor are needed; a handled query with no cursor shows nothing and
    // returns FALSE.
    if (!args->handled || !args->cursor) return FALSE;
    SetCursor(reinterpret_cast<HCURSOR>(args->cursor));
    return TRUE;
}

// ------------------------------------------------------------------ what the elements ask

void MarkupContextAddRef(CTKMarkupContext* context)
{
    if (context) context->AddRef();
}

void MarkupContextReleaseElement(CTKMarkupContext* context, CTKMarkupInputElement* element)
{
    if (context) context->ReleaseElement(element);
}

CTKMarkupDelegate* MarkupContextFindDelegate(CTKMarkupContext* context, const wchar_t* name)
{
    return context ? context->FindDelegate(name) : nullptr;
}

void MarkupContextRaiseHandlers(CTKMarkupContext* context, CTKMarkupInputElement* source,
                                CTKMarkupRoutedEventArgs* args)
{
    if (context) context->RaiseContextHandlers(source, args);
}

void MarkupContextQueryCursor(CTKMarkupContext* context)
{
    if (context) context->QueryCursor();
}

// ------------------------------------------------------------------ render API

CTKMarkupContext* MarkupCreateContext(HWND host)
{
    CTKMarkupContext* context = new CTKMarkupContext;
    context->SetHostWindow(host);
    return context;
}

void MarkupReleaseContext(CTKMarkupContext** context)
{
    if (!context || !*context) return;
    CTKMarkupContext* c = *context;
    *context = nullptr;
    c->Release();
}

void MarkupReleaseElement(CTKMarkupObject** element)
{
    if (!element || !*element) return;
    CTKMarkupObject* e = *element;
    *element = nullptr;
    e->Release();
}

CTKMarkupObject* MarkupParseText(CTKMarkupContext* context, LPCWSTR text)
{
    return context ? context->Parse(text) : nullptr;
}

CTKMarkupContext* MarkupGetElementContext(CTKMarkupObject* element)
{
    // Only input elements know their context; any other object gives null.
    CTKMarkupInputElement* e = MarkupCast<CTKMarkupInputElement>(element);
    return e ? e->GetContext() : nullptr;
}

void MarkupSetDefaultFont(CTKMarkupContext* context, HFONT font, COLORREF color)
{
    if (!context) return;
    if (font) context->SetDefaultFontFromHandle(font);
    // (COLORREF)-1 keeps the current text colour, and a null font keeps the current font.
    if (color != (COLORREF)-1) context->SetDefaultTextColor(color);
}

SIZE MarkupMeasureElement(CTKMarkupObject* element, int width, int height)
{
    CTKMarkupUIElement* e = MarkupCast<CTKMarkupUIElement>(element);
    if (!e) return SIZE{0, 0};
    // The drawing context gets no device context handle here, only the element's markup context.
    CTKMarkupDrawingContext dc(e->GetContext());
    e->Measure(&dc, width, height);
    MarkupSize s = e->GetDesiredSize();
    return SIZE{s.cx, s.cy};
}

void MarkupRenderElement(CTKMarkupObject* element, HDC hdc, const RECT* rect)
{
    CTKMarkupUIElement* e = MarkupCast<CTKMarkupUIElement>(element);
    if (!e || !hdc || !rect) return;
    CTKMarkupDrawingContext dc(e->GetContext(), hdc, nullptr);
    // The size is computed in 64 bits and saturated, so a rectangle such as right INT_MAX, left
    // -10 cannot overflow int.
    e->Measure(&dc, MarkupSaturate((int64_t)rect->right - rect->left), MarkupSaturate((int64_t)rect->bottom - rect->top));
    e->Arrange({0, 0, MarkupSaturate((int64_t)rect->right - rect->left), MarkupSaturate((int64_t)rect->bottom - rect->top)});
    // Layout is done at the origin, then the viewport is moved to the rectangle's corner for
    // drawing and moved back so the caller's DC ends unchanged.
    dc.OffsetViewport({rect->left, rect->top});
    e->Render(&dc);
    dc.OffsetViewport({-rect->left, -rect->top});
}

BOOL MarkupRelayWindowMessage(CTKMarkupObject* element, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CTKMarkupContext* context = MarkupGetElementContext(element);
    if (!element || !context) return FALSE;
    // The element passed in serves as the root for hit-testing.
    return context->OnWndMsg(element, message, wParam, lParam, result);
}

void MarkupContextInvalidateVisual(CTKMarkupContext* context, CTKMarkupInputElement* element)
{
    if (context) context->OnInvalidateVisual(element);
}

void MarkupContextInvalidateArrange(CTKMarkupContext* context, CTKMarkupInputElement* element)
{
    if (context) context->OnInvalidateArrange(element);
}

void MarkupContextCaptureMouse(CTKMarkupContext* context, CTKMarkupInputElement* element)
{
    if (context) context->CaptureMouse(element);
}

void MarkupContextReleaseMouseCapture(CTKMarkupContext* context, CTKMarkupInputElement* element)
{
    if (context) context->ReleaseMouseCapture(element);
}
