/*
 * Binds the visual-styles and composition APIs by name at run time. Each wrapper method looks up
 * its entry point through Entry, which fills a slot of one of two process-wide EntryTables on
 * first use; the wrapper's reload flag picks the table. Reload wrappers call ReloadCheck when
 * opening and in a few queries; it compares the library's current module handle with the stored
 * one and empties the slots on a change. Composition calls go through a separate, lazily built
 * CompositionEntries that tests can force on or off.
 */
#include "toolkit/common/WinThemeWrapper.h"
#include "toolkit/common/SystemServices.h"

namespace {

// Indexes both kSlotNames and EntryTable::slots, and kSlotCount sizes both, so a new entry needs
// its export name at the same position in kSlotNames.
enum Slot {
    kDrawThemeBackground,
    kOpenThemeData,
    kCloseThemeData,
    kIsThemeActive,
    kIsAppThemed,
    kGetThemeSysBool,
    kGetThemePartSize,
    kGetThemeInt,
    kGetThemeColor,
    kGetCurrentThemeName,
    kBeginBufferedPaint,
    kEndBufferedPaint,
    kDrawThemeTextEx,
    kSlotCount
};

// Export names passed to GetProcAddress, in Slot order.
const char* const kSlotNames[kSlotCount] = {
    "DrawThemeBackground", "OpenThemeData",   "CloseThemeData",      "IsThemeActive",     "IsAppThemed",
    "GetThemeSysBool",     "GetThemePartSize", "GetThemeInt",        "GetThemeColor",     "GetCurrentThemeName",
    "BeginBufferedPaint",  "EndBufferedPaint", "DrawThemeTextEx",
};

const wchar_t kThemeLibrary[] = L"UXTHEME.DLL";

// The composition entries, bound once; "dwmapi.dll" stays loaded.
struct CompositionEntries {
    HMODULE module;
    BOOL(WINAPI* defWindowProc)(HWND, UINT, WPARAM, LPARAM, LRESULT*);
    HRESULT(WINAPI* extendFrame)(HWND, const MARGINS*);
    HRESULT(WINAPI* isCompositionEnabled)(BOOL*);
    // Loads the library once and binds three exports; a missing export stays null, and without the
    // library all three stay null, so Composing reports FALSE unless forced.
    CompositionEntries()
        : module(::LoadLibraryW(L"dwmapi.dll")), defWindowProc(nullptr), extendFrame(nullptr),
          isCompositionEnabled(nullptr)
    {
        if (!module) return;
        isCompositionEnabled = reinterpret_cast<HRESULT(WINAPI*)(BOOL*)>(
            reinterpret_cast<void*>(::GetProcAddress(module, "DwmIsCompositionEnabled")));
        defWindowProc = reinterpret_cast<BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM, LRESULT*)>(
            reinterpret_cast<void*>(::GetProcAddress(module, "DwmDefWindowProc")));
        extendFrame = reinterpret_cast<HRESULT(WINAPI*)(HWND, const MARGINS*)>(
            reinterpret_cast<void*>(::GetProcAddress(module, "DwmExtendFrameIntoClientArea")));
    }
    // Composition answers only while the desktop composes: a system that
    // has the library with composition off has nothing to say.
    bool Composing() const
    {
        // A forced answer set by SetCompositionForTesting wins over the system: 0 means off, any
        // positive value means on.
        if (forced >= 0) return forced != 0;
        BOOL on = FALSE;
        // A failed call and a successful FALSE answer both count as not composing.
        return isCompositionEnabled && SUCCEEDED(isCompositionEnabled(&on)) && on;
    }
    int forced = -1;  // the test's answer, -1 none
};

CompositionEntries& Composition()
{
    // Built on the first call; as a function-local static it is initialised only once, even if the
    // first calls come from several threads.
    static CompositionEntries entries;
    return entries;
}

// Casts a looked-up entry to the signature written at the call site; nothing checks that this
// signature matches the export.
template <class F>
F As(void* p)
{
    return reinterpret_cast<F>(p);
}

}  // namespace

// The entry points of one table; the library stays loaded for the process.
struct CTKWinThemeWrapper::EntryTable {
    // The library name that Load and ReloadCheck use; SetLibraryForTesting replaces it.
    CString library = kThemeLibrary;
    HMODULE module = nullptr;
    // Null means not looked up yet or not found; Entry tries a null slot again on every call while
    // a module is loaded.
    void* slots[kSlotCount] = {};
    DWORD comCtlVersion = 0;

    EntryTable() { Load(); }
    // Loads the named library, forgets every bound entry and reads the common-controls version; if
    // the load fails, module stays null, so every entry stays null and callers get neutral
    // answers.
    void Load()
    {
        module = ::LoadLibraryW(library);
        for (void*& slot : slots) slot = nullptr;
        comCtlVersion = GetComCtlVersion();
    }
};

CTKWinThemeWrapper::EntryTable& CTKWinThemeWrapper::Table() const
{
    // Two tables, so that a reload wrapper emptying its slots never disturbs the entries that
    // plain wrappers use; each is built on first use.
    static EntryTable plain;
    static EntryTable reloading;
    return m_bReload ? reloading : plain;
}

void CTKWinThemeWrapper::SetLibraryForTesting(LPCWSTR name)
{
    // Table depends on m_bReload, so one temporary wrapper of each kind is the way to reach both
    // static tables.
    CTKWinThemeWrapper plain(FALSE), reloading(TRUE);
    for (EntryTable* table : {&plain.Table(), &reloading.Table()}) {
        // A null name puts back "UXTHEME.DLL".
        table->library = name ? name : kThemeLibrary;
        table->Load();
    }
}

CTKWinThemeWrapper::CTKWinThemeWrapper(BOOL reload) : m_hTheme(nullptr), m_bReload(reload) {}

CTKWinThemeWrapper::~CTKWinThemeWrapper()
{
    CloseThemeData();
}

void* CTKWinThemeWrapper::Entry(int slot) const
{
    EntryTable& table = Table();
    // Lazy binding: each slot is looked up once and cached; with no module it stays null and the
    // caller returns its neutral answer.
    if (!table.slots[slot] && table.module)
        table.slots[slot] = reinterpret_cast<void*>(::GetProcAddress(table.module, kSlotNames[slot]));
    return table.slots[slot];
}

void CTKWinThemeWrapper::ReloadCheck() const
{
    if (!m_bReload) return;
    EntryTable& table = Table();
    // GetModuleHandleW does not load anything, so if the library was unloaded current is null; the
    // slots are then emptied and calls give neutral answers until a handle is seen again.
    HMODULE current = ::GetModuleHandleW(table.library);
    if (current != table.module) {
        table.module = current;
        for (void*& slot : table.slots) slot = nullptr;
    }
}

void CTKWinThemeWrapper::OpenThemeData(HWND hWnd, LPCWSTR classList)
{
    ReloadCheck();
    // Any handle already open is closed first, so a wrapper holds at most one.
    CloseThemeData();
    // If the OpenThemeData export is missing, m_hTheme stays null after the close above.
    if (void* open = Entry(kOpenThemeData)) m_hTheme = As<HTHEME(WINAPI*)(HWND, LPCWSTR)>(open)(hWnd, classList);
}

void CTKWinThemeWrapper::CloseThemeData()
{
    if (m_hTheme) {
        // Without a CloseThemeData export the handle is only forgotten.
        if (void* close = Entry(kCloseThemeData)) As<HRESULT(WINAPI*)(HTHEME)>(close)(m_hTheme);
    }
    m_hTheme = nullptr;
}

HRESULT CTKWinThemeWrapper::DrawThemeBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    void* f = Entry(kDrawThemeBackground);
    // A missing export gives E_FAIL, so the caller falls back to classic drawing; m_hTheme is
    // passed as it is, even when null.
    if (!f) return E_FAIL;
    return As<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*)>(f)(m_hTheme, dc, part, state, rect,
                                                                                   clip);
}

HRESULT CTKWinThemeWrapper::DrawThemeTextEx(HDC dc, int part, int state, LPCWSTR text, int length, DWORD flags,
                                            LPRECT rect, const DTTOPTS* options)
{
    void* f = Entry(kDrawThemeTextEx);
    if (!f) return E_FAIL;
    return As<HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, LPRECT, const DTTOPTS*)>(f)(
        m_hTheme, dc, part, state, text, length, flags, rect, options);
}

HRESULT CTKWinThemeWrapper::GetThemeColor(int part, int state, int property, COLORREF* color)
{
    void* f = Entry(kGetThemeColor);
    if (!f) return E_FAIL;
    return As<HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*)>(f)(m_hTheme, part, state, property, color);
}

HRESULT CTKWinThemeWrapper::GetThemeInt(int part, int state, int property, int* value)
{
    void* f = Entry(kGetThemeInt);
    if (!f) return E_FAIL;
    return As<HRESULT(WINAPI*)(HTHEME, int, int, int, int*)>(f)(m_hTheme, part, state, property, value);
}

HRESULT CTKWinThemeWrapper::GetThemePartSize(HDC dc, int part, int state, LPRECT rect, THEMESIZE kind, SIZE* size)
{
    void* f = Entry(kGetThemePartSize);
    if (!f) return E_FAIL;
    return As<HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPRECT, THEMESIZE, SIZE*)>(f)(m_hTheme, dc, part, state, rect,
                                                                                   kind, size);
}

BOOL CTKWinThemeWrapper::GetThemeSysBool(int boolId)
{
    void* f = Entry(kGetThemeSysBool);
    if (!f) return FALSE;
    return As<BOOL(WINAPI*)(HTHEME, int)>(f)(m_hTheme, boolId);
}

HRESULT CTKWinThemeWrapper::GetCurrentThemeName(LPWSTR file, int fileLength, LPWSTR color, int colorLength,
                                                LPWSTR size, int sizeLength)
{
    // This call takes no theme handle, so it runs the reload check itself instead of relying on
    // OpenThemeData.
    ReloadCheck();
    void* f = Entry(kGetCurrentThemeName);
    if (!f) return E_FAIL;
    return As<HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int)>(f)(file, fileLength, color, colorLength, size,
                                                                         sizeLength);
}

BOOL CTKWinThemeWrapper::IsThemeActive()
{
    // The check runs only while no handle is open; with a handle open it already ran in
    // OpenThemeData.
    if (!m_hTheme) ReloadCheck();
    void* f = Entry(kIsThemeActive);
    if (!f) return FALSE;
    return As<BOOL(WINAPI*)()>(f)();
}

BOOL CTKWinThemeWrapper::IsAppThemed()
{
    // Unlike IsThemeActive, this makes no reload check.
    if (!m_hTheme) return FALSE;
    void* f = Entry(kIsAppThemed);
    if (!f) return FALSE;
    return As<BOOL(WINAPI*)()>(f)();
}

HPAINTBUFFER CTKWinThemeWrapper::BeginBufferedPaint(HDC target, const RECT* rect, BP_BUFFERFORMAT format,
                                                    BP_PAINTPARAMS* params, HDC* paintDC)
{
    void* f = Entry(kBeginBufferedPaint);
    if (!f) return nullptr;
    return As<HPAINTBUFFER(WINAPI*)(HDC, const RECT*, BP_BUFFERFORMAT, BP_PAINTPARAMS*, HDC*)>(f)(target, rect, format,
                                                                                                 params, paintDC);
}

void CTKWinThemeWrapper::EndBufferedPaint(HPAINTBUFFER buffer, BOOL update)
{
    if (void* f = Entry(kEndBufferedPaint)) As<HRESULT(WINAPI*)(HPAINTBUFFER, BOOL)>(f)(buffer, update);
}

BOOL CTKWinThemeWrapper::IsAppThemeReady()
{
    // comCtlVersion is read once, in Load; only its high word is compared, so a high word of 6
    // passes and 5 fails.
    return IsThemeActive() && HIWORD(Table().comCtlVersion) > 5;
}

BOOL CTKWinThemeWrapper::DwmDefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CompositionEntries& dwm = Composition();
    // Without the export, or while the desktop does not compose, FALSE reports the message as not
    // handled here.
    if (!dwm.defWindowProc || !dwm.Composing()) return FALSE;
    return dwm.defWindowProc(hWnd, message, wParam, lParam, result);
}

BOOL CTKWinThemeWrapper::IsCompositionEnabled()
{
    return Composition().Composing();
}

void CTKWinThemeWrapper::SetCompositionForTesting(int composing)
{
    Composition().forced = composing;
}

HRESULT CTKWinThemeWrapper::DwmExtendFrameIntoClientArea(HWND hWnd, int left, int right, int top, int bottom)
{
    CompositionEntries& dwm = Composition();
    if (!dwm.extendFrame || !dwm.Composing()) return E_FAIL;
    // MARGINS holds the left, right, top and bottom widths in that order, which is why the
    // parameters come in that order.
    MARGINS margins = {left, right, top, bottom};
    return dwm.extendFrame(hWnd, &margins);
}
