/*
 * Gives the process one Windows version record that a caller's copy can replace, a holder that
 * finds or loads a DLL and reads its DllGetVersion, the common-controls version read once, monitor
 * queries and the menu sound worker. MultiMonitorApi answers from a caller's monitor list when one
 * is set, handing out 1-based indexes as HMONITOR values; otherwise it uses User32 entries bound
 * by name, and failing those the primary screen. MenuSoundPlayer shares m_nSound and a
 * manual-reset event with a worker thread that its first Play starts and its destructor stops. The
 * single instances are function statics made on their first call.
 */
#include "toolkit/common/SystemServices.h"

#include <mmsystem.h>

namespace {

// Points at the copy held in Override, or is null while the system's record is read.
OSVersionInfo* g_overrideVersion = nullptr;

void DefaultPlay(LPCWSTR alias, DWORD flags)
{
    ::PlaySoundW(alias, nullptr, flags);
}

}  // namespace

OSVersionInfo::OSVersionInfo()
{
    // Only the OSVERSIONINFOW base is zeroed and sized, so GetVersionExW fills the plain record
    // and not the extended one.
    ZeroMemory(static_cast<OSVERSIONINFOW*>(this), sizeof(OSVERSIONINFOW));
    dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExW(this);
#pragma GCC diagnostic pop
}

void OSVersionInfo::Override(const OSVERSIONINFOW* record)
{
    // A function static, so the pointer kept in g_overrideVersion outlives the call; each Override
    // overwrites this one copy, and pointers taken earlier see the new record.
    static OSVersionInfo replacement;
    if (!record) {
        g_overrideVersion = nullptr;
        return;
    }
    *static_cast<OSVERSIONINFOW*>(&replacement) = *record;
    g_overrideVersion = &replacement;
}

const OSVersionInfo* GetOSVersionInfo()
{
    static OSVersionInfo system;
    // The system's record is read on the first call only and is kept while an override is in
    // place, so clearing the override brings it back unchanged.
    return g_overrideVersion ? g_overrideVersion : &system;
}

BOOL CTKModuleHandle::OpenModule(LPCWSTR name)
{
    // Searching the loaded modules first matters: a module found that way is never freed by
    // Release, only one that this holder loaded.
    return FindLoadedModule(name) || LoadModule(name);
}

BOOL CTKModuleHandle::FindLoadedModule(LPCWSTR name)
{
    Release();
    m_hModule = ::GetModuleHandleW(name);
    if (!m_hModule) return FALSE;
    m_kind = Found;
    m_name = name;
    return TRUE;
}

BOOL CTKModuleHandle::LoadModule(LPCWSTR name)
{
    Release();
    m_hModule = ::LoadLibraryW(name);
    if (!m_hModule) return FALSE;
    m_kind = Loaded;
    m_name = name;
    return TRUE;
}

BOOL CTKModuleHandle::Release()
{
    BOOL freed = FALSE;
    // GetModuleHandleW takes no reference, so only a module this holder loaded with LoadLibraryW
    // is freed.
    if (m_hModule && m_kind == Loaded) freed = ::FreeLibrary(m_hModule);
    m_hModule = nullptr;
    m_kind = None;
    m_name.Empty();
    // A zero cbSize makes the next GetPackedVersion ask the next module afresh.
    ZeroMemory(&m_version, sizeof m_version);
    return freed;
}

BOOL CTKModuleHandle::QueryDllVersion()
{
    if (!m_hModule) return FALSE;
    // cbSize stays set even when the module has no DllGetVersion or the call fails, so
    // GetPackedVersion asks once per module and then answers 0.
    ZeroMemory(&m_version, sizeof m_version);
    m_version.cbSize = sizeof m_version;
    auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void*>(::GetProcAddress(m_hModule, "DllGetVersion")));
    return getVersion && SUCCEEDED(getVersion(&m_version));
}

DWORD CTKModuleHandle::GetPackedVersion()
{
    if (m_version.cbSize == 0) QueryDllVersion();
    // Version 6.10, for example, packs as 0x0006000A.
    return MAKELONG(m_version.dwMinorVersion, m_version.dwMajorVersion);
}

BOOL CTKModuleHandle::FindEntry(void** entry, LPCSTR name, DWORD minPackedVersion)
{
    *entry = nullptr;
    if (!m_hModule) return FALSE;
    // Major is compared before minor: with a minimum of 5.80 (0x00050050), 6.0 passes and 5.79
    // fails; a module that reports no version packs as 0 and fails every nonzero minimum.
    if (minPackedVersion != 0) {
        DWORD version = GetPackedVersion();
        if (HIWORD(version) < HIWORD(minPackedVersion) ||
            (HIWORD(version) == HIWORD(minPackedVersion) && LOWORD(version) < LOWORD(minPackedVersion)))
            return FALSE;
    }
    *entry = reinterpret_cast<void*>(::GetProcAddress(m_hModule, name));
    return *entry != nullptr;
}

DWORD GetComCtlVersion()
{
    static const DWORD version = [] {
        CTKModuleHandle comctl(L"COMCTL32.DLL");
        DWORD packed = comctl.GetPackedVersion();
        // 0x40000 is 4.0 packed.
        return packed ? packed : static_cast<DWORD>(0x40000);
    }();
    return version;
}

MultiMonitorApi::MultiMonitorApi()
{
    if (!m_user32.OpenModule(L"User32.dll")) return;
    // The && chain stops at the first name that is missing; the wide GetMonitorInfoW is used on
    // the NT family from version 4 and the ANSI entry otherwise.
    bool all = m_user32.FindEntry(&m_pfnGetSystemMetrics, "GetSystemMetrics") &&
               m_user32.FindEntry(&m_pfnMonitorFromWindow, "MonitorFromWindow") &&
               m_user32.FindEntry(&m_pfnMonitorFromRect, "MonitorFromRect") &&
               m_user32.FindEntry(&m_pfnMonitorFromPoint, "MonitorFromPoint") &&
               m_user32.FindEntry(&m_pfnGetMonitorInfo, GetOSVersionInfo()->IsWinNT4OrGreater() ? "GetMonitorInfoW"
                                                                                                  : "GetMonitorInfoA");
    // A partly bound set is cleared, so the five entries are all present or all null.
    if (!all) {
        m_pfnGetSystemMetrics = nullptr;
        m_pfnMonitorFromWindow = nullptr;
        m_pfnMonitorFromRect = nullptr;
        m_pfnMonitorFromPoint = nullptr;
        m_pfnGetMonitorInfo = nullptr;
    }
}

BOOL MultiMonitorApi::GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) const
{
    if (!m_arrMonitors.empty()) {
        // In a caller's list a monitor is its index plus one: 0 and anything past the end fail,
        // and index 1 is reported as the primary.
        size_t index = reinterpret_cast<UINT_PTR>(monitor);
        if (index == 0 || index > m_arrMonitors.size()) return FALSE;
        info->cbSize = sizeof(MONITORINFO);
        info->rcMonitor = m_arrMonitors[index - 1].screen;
        info->rcWork = m_arrMonitors[index - 1].work;
        info->dwFlags = index == 1 ? MONITORINFOF_PRIMARY : 0;
        return TRUE;
    }
    // A null monitor fails here, so the area queries fall back to the primary screen.
    if (!monitor || !m_pfnGetMonitorInfo) return FALSE;
    info->cbSize = sizeof(MONITORINFO);
    return m_pfnGetMonitorInfo(monitor, info);
}

CRect MultiMonitorApi::GetScreenArea(HMONITOR monitor) const
{
    MONITORINFO info;
    if (GetMonitorInfo(monitor, &info)) return CRect(info.rcMonitor);
    return CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

CRect MultiMonitorApi::GetWorkArea(HMONITOR monitor) const
{
    MONITORINFO info;
    if (GetMonitorInfo(monitor, &info)) return CRect(info.rcWork);
    CRect work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

HMONITOR MultiMonitorApi::FromPoint(POINT p) const
{
    for (size_t i = 0; i < m_arrMonitors.size(); ++i)
        if (m_arrMonitors[i].screen.PtInRect(p)) return reinterpret_cast<HMONITOR>(static_cast<UINT_PTR>(i + 1));
    // With a caller's list, a point on none of its monitors gives null, and the system is not
    // asked.
    if (!m_arrMonitors.empty()) return nullptr;
    return m_pfnMonitorFromPoint ? m_pfnMonitorFromPoint(p, MONITOR_DEFAULTTONULL) : nullptr;
}

HMONITOR MultiMonitorApi::FromRect(LPCRECT r) const
{
    if (!m_arrMonitors.empty()) {
        // The monitor that shows the most of the rectangle.
        HMONITOR best = nullptr;
        // Only a strictly larger overlap replaces the best, so ties go to the lower index; a
        // rectangle touching no monitor gives null.
        LONGLONG bestArea = 0;
        for (size_t i = 0; i < m_arrMonitors.size(); ++i) {
            CRect common;
            if (!common.IntersectRect(m_arrMonitors[i].screen, r)) continue;
            LONGLONG area = static_cast<LONGLONG>(common.Width()) * common.Height();
            if (area > bestArea) {
                bestArea = area;
                best = reinterpret_cast<HMONITOR>(static_cast<UINT_PTR>(i + 1));
            }
        }
        return best;
    }
    return m_pfnMonitorFromRect ? m_pfnMonitorFromRect(r, MONITOR_DEFAULTTONULL) : nullptr;
}

CRect MultiMonitorApi::GetScreenAreaFromPoint(POINT p) const
{
    return GetScreenArea(FromPoint(p));
}

CRect MultiMonitorApi::GetScreenAreaFromRect(LPCRECT r) const
{
    return GetScreenArea(FromRect(r));
}

CRect MultiMonitorApi::GetWorkAreaFromPoint(POINT p) const
{
    return GetWorkArea(FromPoint(p));
}

CRect MultiMonitorApi::GetWorkAreaFromRect(LPCRECT r) const
{
    return GetWorkArea(FromRect(r));
}

CRect MultiMonitorApi::GetWorkAreaFromWindow(HWND hWnd) const
{
    if (!m_arrMonitors.empty()) {
        CRect rect;
        if (hWnd) ::GetWindowRect(hWnd, &rect);
        return GetWorkArea(FromRect(rect));
    }
    // MONITOR_DEFAULTTONULL means a window on no monitor gives null and so the primary work area.
    return GetWorkArea(m_pfnMonitorFromWindow ? m_pfnMonitorFromWindow(hWnd, MONITOR_DEFAULTTONULL) : nullptr);
}

CRect MultiMonitorApi::GetWorkAreaFromWnd(const CWnd* wnd) const
{
    return GetWorkAreaFromWindow(wnd ? wnd->m_hWnd : nullptr);
}

CRect MultiMonitorApi::GetWorkAreaAtCursor() const
{
    POINT p = {0, 0};
    ::GetCursorPos(&p);
    return GetWorkAreaFromPoint(p);
}

MultiMonitorApi* GetMultiMonitorApi()
{
    static MultiMonitorApi api;
    return &api;
}

MenuSoundPlayer::MenuSoundPlayer() : m_hEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

MenuSoundPlayer::~MenuSoundPlayer()
{
    Stop();
    if (m_hEvent) ::CloseHandle(m_hEvent);
}

void MenuSoundPlayer::Play(int sound)
{
    // Both switches are checked before the worker is started, so while either is off no thread is
    // made.
    if (!m_bEnabled || !m_bSystemEnabled) return;
    if (!m_hThread) {
        DWORD id = 0;
        // The thread is made suspended so its lower priority is set before it runs.
        m_hThread = ::CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &id);
        if (!m_hThread) return;
        ::SetThreadPriority(m_hThread, THREAD_PRIORITY_BELOW_NORMAL);
        ::ResumeThread(m_hThread);
    }
    // The sound is stored before the event is set so the woken worker reads it; only the latest
    // request is kept, and of two Plays made before the worker reads, the first is lost.
    m_nSound = sound;
    ::SetEvent(m_hEvent);
}

DWORD WINAPI MenuSoundPlayer::ThreadProc(LPVOID param)
{
    static_cast<MenuSoundPlayer*>(param)->Run();
    return 0;
}

void MenuSoundPlayer::Run()
{
    // The play function is read once when the worker starts; SetPlayFunction after that does not
    // reach this worker.
    PlayFunction play = m_pfnPlay ? m_pfnPlay : &DefaultPlay;
    // The event is manual-reset, so the worker resets it itself after waking; a stop request wakes
    // it too and ends the loop.
    while (!m_bStop) {
        LONG sound = m_nSound;
        if (sound == MenuCommand || sound == MenuPopup)
            play(sound == MenuCommand ? L"MenuCommand" : L"MenuPopup", SND_ALIAS | SND_NOWAIT | SND_NODEFAULT);
        // A request that came while the sound played is dropped here.
        m_nSound = NoSound;
        ::WaitForSingleObject(m_hEvent, INFINITE);
        ::ResetEvent(m_hEvent);
    }
    play(nullptr, SND_PURGE);
}

void MenuSoundPlayer::Stop()
{
    if (!m_hThread) return;
    // The worker waits on the event between sounds: with the stop flag set
    // it purges and returns after the sound in hand, however long that
    // plays. It is never killed: a killed thread may hold the sound
    // system's or the heap's locks.
    m_bStop = TRUE;
    ::SetEvent(m_hEvent);
    ::WaitForSingleObject(m_hThread, INFINITE);
    ::CloseHandle(m_hThread);
    m_hThread = nullptr;
}

MenuSoundPlayer* GetMenuSoundPlayer()
{
    // Destroyed at process exit, where its destructor waits for the worker to finish.
    static MenuSoundPlayer player;
    return &player;
}
