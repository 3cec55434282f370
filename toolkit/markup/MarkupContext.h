// The markup context: what a window needs to show markup. It parses markup
// text into an element tree for its host window, supplies the default font
// and text colour, caches GDI fonts, routes the host's mouse, cursor and
// capture messages into the tree, keeps context-wide event handlers and
// named delegates, and invalidates the host when elements change. The
// render API below lets controls use markup through a few free functions.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/markup/MarkupInputElement.h"

class CTKImageManager;
class CTKMarkupContext;
class CTKMarkupDelegate;
class CTKMarkupKeyboardNavigation;

// A GDI font shared by the runs of one context. When its last reference goes
// it leaves its context's list and deletes the GDI font.
class CTKMarkupFont : public CTKMarkupObject {
public:
    CTKMarkupFont(CTKMarkupContext* context, const LOGFONTW& logFont);
    ~CTKMarkupFont() override;
    void OnFinalRelease() override;
    HFONT GetHandle() const { return m_font; }
    const LOGFONTW& GetLogFont() const { return m_logFont; }

private:
    friend class CTKMarkupContext;
    HFONT m_font;
    LOGFONTW m_logFont;
    CTKMarkupFont* m_next = nullptr;
    CTKMarkupContext* m_context;
};

// Fonts are shared when height, weight, italic, quality and face name (with
// case) agree; underline, strike-out, width and the rest do not count.
bool MarkupFontEquals(const LOGFONTW& a, const LOGFONTW& b);

class CTKMarkupContext {
public:
    // A context holds at most this many GDI fonts; further requests share
    // the default font.
    static constexpr int kMaxFonts = 256;

    CTKMarkupContext();
    virtual ~CTKMarkupContext();
    virtual BOOL OnWndMsg(CTKMarkupObject* root, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnInvalidateVisual(CTKMarkupObject* element);
    virtual void OnInvalidateArrange(CTKMarkupObject* element);

    void AddRef();
    void Release();
    LONG GetRefCount() const { return m_refCount; }

    // The root element (one reference for the caller) or null.
    CTKMarkupObject* Parse(LPCWSTR text);

    // Takes over the delegate's reference.
    void AddHandler(CTKMarkupRoutedEvent* event, CTKMarkupDelegate* handler);
    void RaiseContextHandlers(CTKMarkupInputElement* source, CTKMarkupRoutedEventArgs* args);
    CTKMarkupDelegate* FindDelegate(LPCWSTR name) const;
    // Registers a delegate under a name for event attributes in markup;
    // takes over its reference and releases one it replaces.
    void AddDelegate(LPCWSTR name, CTKMarkupDelegate* handler);

    void CaptureMouse(CTKMarkupInputElement* element);
    void ReleaseMouseCapture(CTKMarkupInputElement* element);
    void ReleaseElement(CTKMarkupInputElement* element);
    RECT GetClientBoundingRect(CTKMarkupObject* element) const;
    // A font for the description, with one reference for the caller.
    CTKMarkupFont* GetFont(const LOGFONTW& logFont);
    int GetFontCount() const { return m_fontCount; }
    // Fills the tool info for the element under the mouse that has a
    // ToolTip text; the tool id (the element's address), or -1.
    INT_PTR ToolHitTest(TOOLINFOW* toolInfo);
    void ResetMouseState();
    // The element and every input element above it, nearest first, each
    // with one reference (release with ReleasePath).
    void BuildInputPath(CTKMarkupObject* element, std::vector<CTKMarkupInputElement*>& path) const;
    static void ReleasePath(std::vector<CTKMarkupInputElement*>& path);
    static bool IsAncestorOrSelf(const CTKMarkupObject* ancestor, const CTKMarkupObject* element);
    void SetDefaultFontFromHandle(HFONT font);

    HWND GetHostWindow() const { return m_hostWindow; }
    void SetHostWindow(HWND host) { m_hostWindow = host; }
    COLORREF GetDefaultTextColor() const { return m_defaultTextColor; }
    void SetDefaultTextColor(COLORREF color) { m_defaultTextColor = color; }
    const LOGFONTW& GetDefaultFont() const { return m_defaultFont; }
    CTKImageManager* GetImageManager() const { return m_imageManager; }
    BOOL UsesGdiPlus() const { return m_useGdiPlus != 0; }
    // Off: drawing contexts for this context draw with plain GDI.
    void SetUseGdiPlus(BOOL use) { m_useGdiPlus = use ? 1 : 0; }
    CTKMarkupInputElement* GetMouseOverElement() const { return m_mouseOver; }
    CTKMarkupInputElement* GetCapturedElement() const { return m_captured; }
    CTKMarkupKeyboardNavigation* GetKeyboardNavigation() const { return m_keyboardNavigation; }

    // Shows the cursor that the element under the mouse asks for; true when
    // one did.
    BOOL QueryCursor();

private:
    void MouseMove(CTKMarkupObject* root, int x, int y);
    void ChangeMouseOver(CTKMarkupInputElement* element, int x, int y);
    BOOL ButtonRoute(UINT message, LPARAM lParam);
    BOOL WheelRoute(int delta);
    void InvalidateNotice();

    CTKImageManager* m_imageManager = nullptr;
    HWND m_hostWindow = nullptr;
    COLORREF m_defaultTextColor = 0;
    LOGFONTW m_defaultFont;
    CTKMarkupInputElement* m_mouseOver = nullptr;
    CTKMarkupInputElement* m_captured = nullptr;
    CTKMarkupObject* m_trackingRoot = nullptr;
    CTKMarkupFont* m_fontHead = nullptr;
    CTKMarkupFont* m_fontTail = nullptr;
    int m_fontCount = 0;
    std::unordered_map<const CTKMarkupRoutedEvent*, std::vector<CTKMarkupDelegate*>>* m_handlers = nullptr;
    std::map<std::wstring, CTKMarkupDelegate*> m_namedDelegates;
    CTKMarkupKeyboardNavigation* m_keyboardNavigation = nullptr;
    LONG m_refCount = 1;
    LONG m_useGdiPlus = 1;

    friend class CTKMarkupFont;
    void UnlinkFont(CTKMarkupFont* font);

    CTKMarkupContext(const CTKMarkupContext&) = delete;
    CTKMarkupContext& operator=(const CTKMarkupContext&) = delete;
};

// The invalidation notice sent to a host after every invalidation.
const UINT kMarkupInvalidateNotice = 0x2A5C;

// The render API.
CTKMarkupContext* MarkupCreateContext(HWND host);
void MarkupReleaseContext(CTKMarkupContext** context);
void MarkupReleaseElement(CTKMarkupObject** element);
CTKMarkupObject* MarkupParseText(CTKMarkupContext* context, LPCWSTR text);
CTKMarkupContext* MarkupGetElementContext(CTKMarkupObject* element);
void MarkupSetDefaultFont(CTKMarkupContext* context, HFONT font, COLORREF color);
// The element's desired size for the available size; 0 x 0 without one.
SIZE MarkupMeasureElement(CTKMarkupObject* element, int width, int height);
// Lays the element out in the rectangle and draws it.
void MarkupRenderElement(CTKMarkupObject* element, HDC dc, const RECT* rect);
BOOL MarkupRelayWindowMessage(CTKMarkupObject* element, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
