// The only way the toolkit reaches the visual styles and desktop
// composition: "UXTHEME.DLL" and "dwmapi.dll" are never linked, every call
// is bound by name on first use and a missing library or entry point gives a
// neutral answer (E_FAIL, FALSE, null), so that callers draw the classic way.
//
// A wrapper holds one open theme handle, opened on a window class list
// ("BUTTON", "TAB", "TREEVIEW", ...) and closed on destruction.
#pragma once
#include "platform/mfc/Afx.h"

#include <uxtheme.h>

class CTKWinThemeWrapper {
public:
    // reload: each opening first checks whether the library was unloaded or
    // replaced, and then forgets the entry points looked up so far.
    explicit CTKWinThemeWrapper(BOOL reload = FALSE);
    virtual ~CTKWinThemeWrapper();

    void OpenThemeData(HWND hWnd, LPCWSTR classList);
    void CloseThemeData();
    HTHEME GetHandle() const { return m_hTheme; }

    HRESULT DrawThemeBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip);
    HRESULT DrawThemeTextEx(HDC dc, int part, int state, LPCWSTR text, int length, DWORD flags, LPRECT rect,
                            const DTTOPTS* options);
    HRESULT GetThemeColor(int part, int state, int property, COLORREF* color);
    HRESULT GetThemeInt(int part, int state, int property, int* value);
    HRESULT GetThemePartSize(HDC dc, int part, int state, LPRECT rect, THEMESIZE kind, SIZE* size);
    BOOL GetThemeSysBool(int boolId);
    HRESULT GetCurrentThemeName(LPWSTR file, int fileLength, LPWSTR color, int colorLength, LPWSTR size,
                                int sizeLength);
    BOOL IsThemeActive();
    // FALSE without calling anything while no theme handle is open.
    BOOL IsAppThemed();
    HPAINTBUFFER BeginBufferedPaint(HDC target, const RECT* rect, BP_BUFFERFORMAT format, BP_PAINTPARAMS* params,
                                    HDC* paintDC);
    void EndBufferedPaint(HPAINTBUFFER buffer, BOOL update);
    // Visual styles are active and the program runs with common controls 6.
    BOOL IsAppThemeReady();

    // Desktop composition: FALSE and E_FAIL while the desktop does not
    // compose (or has no composition at all). Margins in the order left,
    // right, top, bottom.
    BOOL DwmDefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    HRESULT DwmExtendFrameIntoClientArea(HWND hWnd, int left, int right, int top, int bottom);
    // Whether the desktop composes (DwmIsCompositionEnabled).
    static BOOL IsCompositionEnabled();
    // Makes the composition answer 1 (composing) or 0 for the tests of glass
    // frames; -1 asks the system again.
    static void SetCompositionForTesting(int composing);

    // Makes both entry tables use another library in place of "UXTHEME.DLL"
    // (a name that does not exist stands for a system without it); null
    // restores the system's.
    static void SetLibraryForTesting(LPCWSTR name);

private:
    CTKWinThemeWrapper(const CTKWinThemeWrapper&) = delete;
    CTKWinThemeWrapper& operator=(const CTKWinThemeWrapper&) = delete;
    struct EntryTable;
    EntryTable& Table() const;
    void* Entry(int slot) const;
    void ReloadCheck() const;

    HTHEME m_hTheme;
    BOOL m_bReload;
};
