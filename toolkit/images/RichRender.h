// Rich text (RTF, or plain Unicode) laid out and painted on any device
// context without a window, through the windowless text services of
// "RICHED20.dll". The renderer is the services' text host: it answers their
// questions (transparent background, word wrap, rich text, no scroll bars,
// no caret, no window) and collects the size they ask for.
//
// Without the library every operation does nothing: no text, size (0, 0).
#pragma once
#include "platform/mfc/Afx.h"

#include <richedit.h>
#include <textserv.h>

// The two interface ids (the system keeps them as data of the library).
extern const IID IID_TKTextHost;      // {C5BDD8D0-D26E-11CE-A89E-00AA006CADC5}
extern const IID IID_TKTextServices;  // {8D33F740-CF58-11CE-A89D-00AA006CADC5}

class CTKRichRender : public CCmdTarget {
public:
    CTKRichRender();
    ~CTKRichRender() override;

    BOOL IsAvailable() const { return m_pTextServices != nullptr; }
    void SetDefaultCharFormat(const CHARFORMATW* format);
    // Text beginning with '{' is read as RTF when that gives any
    // characters, else as plain text; the number of characters read.
    LRESULT SetText(LPCWSTR text);
    // The narrowest size at which the text needs no more lines than at
    // `maxWidth`.
    CSize GetTextExtent(CDC* dc, int maxWidth);
    void DrawText(CDC* dc, LPCRECT rect);

    // The host's methods are declared as the text services call them (not
    // with STDMETHOD: on the 32-bit build they are not __stdcall).
    BEGIN_INTERFACE_PART(TextHost, ITextHost)
        HDC TxGetDC() override;
        INT TxReleaseDC(HDC hdc) override;
        BOOL TxShowScrollBar(INT bar, BOOL show) override;
        BOOL TxEnableScrollBar(INT flags, INT arrows) override;
        BOOL TxSetScrollRange(INT bar, LONG minPos, INT maxPos, BOOL redraw) override;
        BOOL TxSetScrollPos(INT bar, INT pos, BOOL redraw) override;
        void TxInvalidateRect(LPCRECT rect, BOOL mode) override;
        void TxViewChange(BOOL update) override;
        BOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) override;
        BOOL TxShowCaret(BOOL show) override;
        BOOL TxSetCaretPos(INT x, INT y) override;
        BOOL TxSetTimer(UINT id, UINT timeout) override;
        void TxKillTimer(UINT id) override;
        void TxScrollWindowEx(INT dx, INT dy, LPCRECT scroll, LPCRECT clip, HRGN update, LPRECT updateRect,
                              UINT flags) override;
        void TxSetCapture(BOOL capture) override;
        void TxSetFocus() override;
        void TxSetCursor(HCURSOR cursor, BOOL text) override;
        BOOL TxScreenToClient(LPPOINT pt) override;
        BOOL TxClientToScreen(LPPOINT pt) override;
        HRESULT TxActivate(LONG* oldState) override;
        HRESULT TxDeactivate(LONG newState) override;
        HRESULT TxGetClientRect(LPRECT rect) override;
        HRESULT TxGetViewInset(LPRECT rect) override;
        HRESULT TxGetCharFormat(const CHARFORMATW** format) override;
        HRESULT TxGetParaFormat(const PARAFORMAT** format) override;
        COLORREF TxGetSysColor(int index) override;
        HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override;
        HRESULT TxGetMaxLength(DWORD* length) override;
        HRESULT TxGetScrollBars(DWORD* scrollBars) override;
        HRESULT TxGetPasswordChar(WCHAR* ch) override;
        HRESULT TxGetAcceleratorPos(LONG* pos) override;
        HRESULT TxGetExtent(LPSIZEL extent) override;
        HRESULT OnTxCharFormatChange(const CHARFORMATW* format) override;
        HRESULT OnTxParaFormatChange(const PARAFORMAT* format) override;
        HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override;
        HRESULT TxNotify(DWORD notify, void* data) override;
        HIMC TxImmGetContext() override;
        void TxImmReleaseContext(HIMC context) override;
        HRESULT TxGetSelectionBarWidth(LONG* width) override;
    END_INTERFACE_PART(TextHost)
    DECLARE_INTERFACE_MAP()

protected:
    // Lays the text out at a width without painting; the services report
    // the size it needs.
    void LayOut(HDC dc, int width);

    ITextServices* m_pTextServices;
    CHARFORMATW m_charFormat;
    PARAFORMAT2 m_paraFormat;
    HMODULE m_hModule;
    CSize m_szExtent;
};
