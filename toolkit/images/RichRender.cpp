/*
 * Lays out and paints rich or plain text without a window by hosting the windowless text services
 * that the constructor loads from RICHED20.dll. The renderer's embedded text host answers the
 * services' queries from the stored character and paragraph formats, and its TxNotify captures the
 * size reported by EN_REQUESTRESIZE into m_szExtent. SetText streams text in through a memory
 * file. GetTextExtent repeatedly calls LayOut, which draws with an empty update rectangle, and
 * reads m_szExtent after each pass. DrawText paints into a given rectangle. If the library or its
 * services cannot be obtained, m_pTextServices stays null and the public methods return early.
 */
#include "toolkit/images/RichRender.h"
#include "toolkit/common/DrawHelpers.h"

#include <cstddef>

const IID IID_TKTextHost = {0xC5BDD8D0, 0xD26E, 0x11CE, {0xA8, 0x9E, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5}};
const IID IID_TKTextServices = {0x8D33F740, 0xCF58, 0x11CE, {0xA8, 0x9D, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5}};

namespace {

// Reads the stream for EM_STREAMIN from a memory file.
DWORD CALLBACK RichRenderStreamCallback(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done)
{
    // The cookie is the CFile pointer that StreamIn packed into the EDITSTREAM.
    CFile* file = reinterpret_cast<CFile*>(cookie);
    *done = count > 0 ? static_cast<LONG>(file->Read(buffer, static_cast<UINT>(count))) : 0;
    // Returning 0 lets streaming continue. A zero byte count in *done is what ends the stream.
    return 0;
}

LRESULT StreamIn(ITextServices* services, CFile* file, WPARAM format)
{
    EDITSTREAM stream = {reinterpret_cast<DWORD_PTR>(file), 0, RichRenderStreamCallback};
    LRESULT read = 0;
    // The services report the number of characters read in `read`. A result of 0 is what lets
    // SetText fall back from RTF to plain text.
    services->TxSendMessage(EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream), &read);
    return read;
}

}  // namespace

// The interface map lets InternalQueryInterface return the embedded m_xTextHost for
// IID_TKTextHost.
IMPLEMENT_INTERFACE_PART_OFFSET(CTKRichRender, TextHost)
BEGIN_INTERFACE_MAP(CTKRichRender, CCmdTarget)
    INTERFACE_PART(CTKRichRender, IID_TKTextHost, TextHost)
END_INTERFACE_MAP()

CTKRichRender::CTKRichRender() : m_pTextServices(nullptr), m_charFormat(), m_paraFormat(), m_hModule(nullptr)
{
    // The message font of the non-client metrics.
    NONCLIENTMETRICSW metrics;
    NonClientMetricsInit(&metrics);
    HDC screen = ::GetDC(nullptr);
    int pixelsPerInch = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);

    // The constructor value-initialises the format, so every field not set here (the charset byte
    // included) is 0 while its mask bit still applies.
    m_charFormat.cbSize = sizeof(CHARFORMATW);
    m_charFormat.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE |
                          CFM_STRIKEOUT;
    // No effects are set, so bold, italic, underline and strikeout all start off.
    m_charFormat.dwEffects = 0;
    // Converts the font height from pixels to twips. At 96 dpi, an lfHeight of -12 gives
    // -MulDiv(-12, 1440, 96) = 180 twips (9 points). If the DC reports 0 dpi, 96 is used instead.
    m_charFormat.yHeight = -::MulDiv(metrics.lfMessageFont.lfHeight, 1440, pixelsPerInch ? pixelsPerInch : 96);
    m_charFormat.crTextColor = ::GetSysColor(COLOR_BTNTEXT);
    lstrcpynW(m_charFormat.szFaceName, metrics.lfMessageFont.lfFaceName, LF_FACESIZE);

    m_paraFormat.cbSize = sizeof(PARAFORMAT2);
    // The masked fields other than alignment stay zero, so indents, offsets and tab count start at
    // 0.
    m_paraFormat.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS |
                          PFM_NUMBERING | PFM_RTLPARA | PFM_OFFSETINDENT;
    m_paraFormat.wAlignment = PFA_LEFT;

    m_hModule = ::LoadLibraryA("RICHED20.dll");
    // Without the library the object still constructs, but m_pTextServices stays null.
    if (!m_hModule) return;
    auto create = reinterpret_cast<PCreateTextServices>(
        reinterpret_cast<void*>(::GetProcAddress(m_hModule, "CreateTextServices")));
    IUnknown* unknown = nullptr;
    // Our own host is passed with no outer object. The IUnknown is released after the query, so
    // the renderer keeps only the ITextServices reference.
    if (create && SUCCEEDED(create(nullptr, &m_xTextHost, &unknown)) && unknown) {
        void* services = nullptr;
        if (SUCCEEDED(unknown->QueryInterface(IID_TKTextServices, &services)))
            m_pTextServices = static_cast<ITextServices*>(services);
        unknown->Release();
    }
}

CTKRichRender::~CTKRichRender()
{
    // The services are released before FreeLibrary because their code lives in that library.
    if (m_pTextServices) m_pTextServices->Release();
    m_pTextServices = nullptr;
    if (m_hModule) ::FreeLibrary(m_hModule);
}

// The stored copy is both pushed to the services and returned later by TxGetCharFormat. A wParam
// of 0 (SCF_DEFAULT) changes the default format, not a selection.
void CTKRichRender::SetDefaultCharFormat(const CHARFORMATW* format)
{
    if (!format) return;
    m_charFormat = *format;
    if (m_pTextServices) {
        LRESULT result = 0;
        m_pTextServices->TxSendMessage(EM_SETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&m_charFormat), &result);
    }
}

LRESULT CTKRichRender::SetText(LPCWSTR text)
{
    if (!m_pTextServices) return 0;
    if (!text || !*text) {
        m_pTextServices->TxSetText(L"");
        return 0;
    }
    // The RTF path converts the text to the ANSI code page. CMemFile attaches the string's buffer
    // without copying it, so `rtf` must outlive StreamIn.
    if (text[0] == L'{') {
        CStringA rtf = AfxWideToMultiByte(text, -1, CP_ACP);
        CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(rtf.GetString())), static_cast<UINT>(rtf.GetLength()));
        LRESULT read = StreamIn(m_pTextServices, &file, SF_RTF);
        // If the RTF pass yields no characters, the same text is re-read below as plain text.
        if (read > 0) return read;
    }
    // The byte count, not the character count, is passed, since SF_UNICODE reads UTF-16 bytes.
    UINT bytes = static_cast<UINT>(wcslen(text) * sizeof(wchar_t));
    CMemFile file(reinterpret_cast<BYTE*>(const_cast<wchar_t*>(text)), bytes);
    return StreamIn(m_pTextServices, &file, SF_TEXT | SF_UNICODE);
}

// Callers must check m_pTextServices first. The bounds are `width` wide and 1 high, and the update
// rectangle is empty, so the services lay out the text and raise EN_REQUESTRESIZE without painting
// anything.
void CTKRichRender::LayOut(HDC dc, int width)
{
    RECTL bounds = {0, 0, width, 1};
    RECT update = {0, 0, 0, 0};
    m_pTextServices->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, &update, nullptr, 0,
                            TXTVIEW_ACTIVE);
}

CSize CTKRichRender::GetTextExtent(CDC* dc, int maxWidth)
{
    if (!m_pTextServices || !dc) return CSize(0, 0);
    LRESULT result = 0;
    // ENM_REQUESTRESIZE makes every layout pass report its needed size through TxNotify into
    // m_szExtent.
    m_pTextServices->TxSendMessage(EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE, &result);
    m_szExtent = CSize(0, 0);
    // The first probe is at the maximum width; the search then looks for
    // the narrowest width that needs no more height than that.
    int lo = 0, hi = 2 * maxWidth, referenceHeight = 0;
    bool lastTooNarrow = false;
    // Example with maxWidth 100: the range is 0..200, the first probe is at 100, and its height
    // becomes the reference. If a probe at 49 wraps into more lines, lo becomes 50. If it does
    // not, hi becomes 48. A first probe that reports height 0 leaves the reference unset, so the
    // next probe sets it.
    do {
        int mid = (lo + hi) / 2;
        LayOut(dc->m_hDC, mid);
        if (referenceHeight == 0) referenceHeight = m_szExtent.cy;
        lastTooNarrow = m_szExtent.cy > referenceHeight;
        if (lastTooNarrow) lo = mid + 1;
        else hi = mid - 1;
    } while (lo < hi);
    // A final too-narrow probe would leave that probe's size in m_szExtent, so the text is laid
    // out once more just above the range.
    if (lastTooNarrow) LayOut(dc->m_hDC, hi + 1);
    return m_szExtent;
}

void CTKRichRender::DrawText(CDC* dc, LPCRECT rect)
{
    if (!m_pTextServices || !dc || !rect) return;
    RECTL bounds = {rect->left, rect->top, rect->right, rect->bottom};
    // A null update rectangle paints the whole bounds. TxGetBackStyle's transparent answer leaves
    // the DC's existing background visible.
    m_pTextServices->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc->m_hDC, nullptr, &bounds, nullptr, nullptr,
                            nullptr, 0, TXTVIEW_ACTIVE);
}

// The text host. It is not reference counted: it lives with the renderer.

ULONG CTKRichRender::XTextHost::AddRef()
{
    // The host is embedded in the renderer, so reference counts are ignored. Its life ends with
    // the renderer, after the destructor has released the services.
    return 1;
}

ULONG CTKRichRender::XTextHost::Release()
{
    return 1;
}

HRESULT CTKRichRender::XTextHost::QueryInterface(REFIID iid, LPVOID* object)
{
    // Defers to the renderer's interface map, so only the host interface and the CCmdTarget
    // defaults are found.
    METHOD_PROLOGUE(CTKRichRender, TextHost)
    return static_cast<HRESULT>(pThis->InternalQueryInterface(&iid, object));
}

// Windowless rendering has no DC of its own, scroll bars, caret, timers, capture, focus or cursor.
// These calls therefore fail or do nothing.
HDC CTKRichRender::XTextHost::TxGetDC() { return nullptr; }
INT CTKRichRender::XTextHost::TxReleaseDC(HDC) { return 0; }
BOOL CTKRichRender::XTextHost::TxShowScrollBar(INT, BOOL) { return FALSE; }
BOOL CTKRichRender::XTextHost::TxEnableScrollBar(INT, INT) { return FALSE; }
BOOL CTKRichRender::XTextHost::TxSetScrollRange(INT, LONG, INT, BOOL) { return FALSE; }
BOOL CTKRichRender::XTextHost::TxSetScrollPos(INT, INT, BOOL) { return FALSE; }
void CTKRichRender::XTextHost::TxInvalidateRect(LPCRECT, BOOL) {}
void CTKRichRender::XTextHost::TxViewChange(BOOL) {}
BOOL CTKRichRender::XTextHost::TxCreateCaret(HBITMAP, INT, INT) { return FALSE; }
BOOL CTKRichRender::XTextHost::TxShowCaret(BOOL) { return FALSE; }
BOOL CTKRichRender::XTextHost::TxSetCaretPos(INT, INT) { return FALSE; }
BOOL CTKRichRender::XTextHost::TxSetTimer(UINT, UINT) { return FALSE; }
void CTKRichRender::XTextHost::TxKillTimer(UINT) {}
void CTKRichRender::XTextHost::TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) {}
void CTKRichRender::XTextHost::TxSetCapture(BOOL) {}
void CTKRichRender::XTextHost::TxSetFocus() {}
void CTKRichRender::XTextHost::TxSetCursor(HCURSOR, BOOL) {}
BOOL CTKRichRender::XTextHost::TxScreenToClient(LPPOINT) { return FALSE; }
BOOL CTKRichRender::XTextHost::TxClientToScreen(LPPOINT) { return FALSE; }
HRESULT CTKRichRender::XTextHost::TxActivate(LONG*) { return E_FAIL; }
HRESULT CTKRichRender::XTextHost::TxDeactivate(LONG) { return E_FAIL; }
HRESULT CTKRichRender::XTextHost::TxGetClientRect(LPRECT) { return E_FAIL; }

HRESULT CTKRichRender::XTextHost::TxGetViewInset(LPRECT rect)
{
    // An empty inset places the text flush against the bounds given to TxDraw.
    if (rect) ::SetRectEmpty(rect);
    return S_OK;
}

HRESULT CTKRichRender::XTextHost::TxGetCharFormat(const CHARFORMATW** format)
{
    METHOD_PROLOGUE(CTKRichRender, TextHost)
    *format = &pThis->m_charFormat;
    return S_OK;
}

HRESULT CTKRichRender::XTextHost::TxGetParaFormat(const PARAFORMAT** format)
{
    METHOD_PROLOGUE(CTKRichRender, TextHost)
    *format = &pThis->m_paraFormat;
    return S_OK;
}

COLORREF CTKRichRender::XTextHost::TxGetSysColor(int index)
{
    return ::GetSysColor(index);
}

HRESULT CTKRichRender::XTextHost::TxGetBackStyle(TXTBACKSTYLE* style)
{
    *style = TXTBACK_TRANSPARENT;
    return S_OK;
}

HRESULT CTKRichRender::XTextHost::TxGetMaxLength(DWORD* length)
{
    *length = 0x1000000;
    return S_OK;
}

HRESULT CTKRichRender::XTextHost::TxGetScrollBars(DWORD* scrollBars)
{
    *scrollBars = 0;
    return S_OK;
}

// S_FALSE tells the services there is no password character.
HRESULT CTKRichRender::XTextHost::TxGetPasswordChar(WCHAR*) { return S_FALSE; }

HRESULT CTKRichRender::XTextHost::TxGetAcceleratorPos(LONG* pos)
{
    *pos = -1;
    return S_OK;
}

HRESULT CTKRichRender::XTextHost::TxGetExtent(LPSIZEL) { return E_NOTIMPL; }
HRESULT CTKRichRender::XTextHost::OnTxCharFormatChange(const CHARFORMATW*) { return E_FAIL; }
HRESULT CTKRichRender::XTextHost::OnTxParaFormatChange(const PARAFORMAT*) { return E_FAIL; }

HRESULT CTKRichRender::XTextHost::TxGetPropertyBits(DWORD mask, DWORD* bits)
{
    *bits = mask & (TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_WORDWRAP);
    return S_OK;
}

HRESULT CTKRichRender::XTextHost::TxNotify(DWORD notify, void* data)
{
    METHOD_PROLOGUE(CTKRichRender, TextHost)
    if (notify == EN_REQUESTRESIZE && data) {
        const RECT& rc = static_cast<REQRESIZE*>(data)->rc;
        pThis->m_szExtent = CSize(rc.right - rc.left, rc.bottom - rc.top);
    }
    return S_OK;
}

HIMC CTKRichRender::XTextHost::TxImmGetContext() { return nullptr; }
void CTKRichRender::XTextHost::TxImmReleaseContext(HIMC) {}

HRESULT CTKRichRender::XTextHost::TxGetSelectionBarWidth(LONG* width)
{
    *width = 0;
    return S_OK;
}
