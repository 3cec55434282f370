// Small system services of the toolkit: Windows version tests, a holder of a
// module handle that asks a DLL for its version, the common-controls version,
// late-bound multi-monitor queries with single-screen fallbacks, a scoped
// critical-section lock and the worker that plays the menu sounds.
//
// Everything that not every Windows has is bound by name at run time; a
// missing entry point gives a neutral answer, never an error.
#pragma once
#include "platform/mfc/Afx.h"

#include <shlwapi.h>

#include <atomic>
#include <vector>

// The Windows version, read once per process. Platform 1 is the Windows 9x
// family, 2 the NT family.
class OSVersionInfo : public OSVERSIONINFOW {
public:
    OSVersionInfo();

    bool IsWin95() const { return dwPlatformId == 1 && dwMajorVersion == 4 && dwMinorVersion < 10; }
    bool IsWin98() const { return dwPlatformId == 1 && IsVersion(4, 10); }
    bool IsWin9x() const { return dwPlatformId == 1; }
    bool IsWinNT4() const { return dwPlatformId == 2 && IsVersion(4, 0); }
    bool IsWinNT4OrGreater() const { return dwPlatformId >= 2 && dwMajorVersion >= 4; }
    bool IsWin2000() const { return dwPlatformId == 2 && IsVersion(5, 0); }
    bool IsWin2000OrGreater() const { return dwPlatformId >= 2 && dwMajorVersion >= 5; }
    bool IsWinXP() const { return dwPlatformId == 2 && IsVersion(5, 1); }
    bool IsWinXPOrGreater() const { return dwPlatformId > 1 && IsVersionAtLeast(5, 1); }
    BYTE IsWinXPOrGreaterByte() const { return IsWinXPOrGreater() ? 1 : 0; }
    bool IsWinVistaOrGreater() const { return dwPlatformId > 1 && IsVersionAtLeast(6, 0); }
    bool IsWin7OrGreater() const { return dwPlatformId > 1 && IsVersionAtLeast(6, 1); }
    bool IsVersionAtLeast(DWORD major, DWORD minor) const
    {
        return dwMajorVersion > major || (dwMajorVersion == major && dwMinorVersion >= minor);
    }
    bool IsVersion(DWORD major, DWORD minor) const { return dwMajorVersion == major && dwMinorVersion == minor; }

    // Replaces the record that the process reads (tests ask as another
    // Windows would); null reads the system's record again.
    static void Override(const OSVERSIONINFOW* record);
};

// The process-wide version record.
const OSVersionInfo* GetOSVersionInfo();

// A module handle that was found loaded or loaded by this holder (and then
// freed by it), with the module's DllGetVersion answer.
class CTKModuleHandle {
public:
    enum { None = 0, Found = 1, Loaded = 2 };

    CTKModuleHandle() {}
    explicit CTKModuleHandle(LPCWSTR name) { OpenModule(name); }
    virtual ~CTKModuleHandle() { Release(); }

    // Finds the module among the loaded ones, else loads it.
    BOOL OpenModule(LPCWSTR name);
    BOOL FindLoadedModule(LPCWSTR name);
    BOOL LoadModule(LPCWSTR name);
    BOOL Release();

    // Asks the module's DllGetVersion (when it exports one).
    BOOL QueryDllVersion();
    // major << 16 | minor; 0 when the module answers no version.
    DWORD GetPackedVersion();
    // The entry point; FALSE (and null) without the module, when the
    // module's version is below `minPackedVersion` (0: any), or when the
    // module lacks it.
    BOOL FindEntry(void** entry, LPCSTR name, DWORD minPackedVersion = 0);
    template <class F>
    BOOL FindEntry(F* entry, LPCSTR name, DWORD minPackedVersion = 0)
    {
        void* p = nullptr;
        BOOL ok = FindEntry(&p, name, minPackedVersion);
        *entry = reinterpret_cast<F>(p);
        return ok;
    }

    HMODULE GetHandle() const { return m_hModule; }
    int GetKind() const { return m_kind; }
    const CString& GetName() const { return m_name; }
    const DLLVERSIONINFO& GetVersionInfo() const { return m_version; }

private:
    CTKModuleHandle(const CTKModuleHandle&) = delete;
    CTKModuleHandle& operator=(const CTKModuleHandle&) = delete;

    CString m_name;
    HMODULE m_hModule = nullptr;
    int m_kind = None;
    DLLVERSIONINFO m_version = {};
};

// The version of COMCTL32.DLL as major << 16 | minor, read once; 4.0 when it
// cannot be read.
DWORD GetComCtlVersion();

// The multi-monitor functions of User32.dll, bound by name: either all five
// or none (then every query answers for the primary screen).
class MultiMonitorApi {
public:
    MultiMonitorApi();

    BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) const;
    CRect GetScreenArea(HMONITOR monitor) const;
    CRect GetWorkArea(HMONITOR monitor) const;
    CRect GetScreenAreaFromPoint(POINT p) const;
    CRect GetScreenAreaFromRect(LPCRECT r) const;
    CRect GetWorkAreaFromPoint(POINT p) const;
    CRect GetWorkAreaFromRect(LPCRECT r) const;
    CRect GetWorkAreaFromWindow(HWND hWnd) const;
    CRect GetWorkAreaFromWnd(const CWnd* wnd) const;
    CRect GetWorkAreaAtCursor() const;
    BOOL IsAvailable() const { return m_pfnGetMonitorInfo != nullptr || !m_arrMonitors.empty(); }
    HMONITOR FromPoint(POINT p) const;
    HMONITOR FromRect(LPCRECT r) const;

    // A monitor layout of the caller's in place of the system's (tests of
    // placements on several monitors, task bars and work areas whose top is
    // not 0); an empty list gives the system's back.
    struct Monitor {
        CRect screen;
        CRect work;
    };
    void SetMonitors(const std::vector<Monitor>& monitors) { m_arrMonitors = monitors; }

private:
    std::vector<Monitor> m_arrMonitors;

    int(WINAPI* m_pfnGetSystemMetrics)(int) = nullptr;
    HMONITOR(WINAPI* m_pfnMonitorFromWindow)(HWND, DWORD) = nullptr;
    HMONITOR(WINAPI* m_pfnMonitorFromRect)(LPCRECT, DWORD) = nullptr;
    HMONITOR(WINAPI* m_pfnMonitorFromPoint)(POINT, DWORD) = nullptr;
    BOOL(WINAPI* m_pfnGetMonitorInfo)(HMONITOR, LPMONITORINFO) = nullptr;
    CTKModuleHandle m_user32;
};

MultiMonitorApi* GetMultiMonitorApi();

// Enters the critical section for the life of the object.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CRITICAL_SECTION* section) : m_section(section) { ::EnterCriticalSection(section); }
    ~CriticalSectionLock() { ::LeaveCriticalSection(m_section); }

private:
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;
    CRITICAL_SECTION* m_section;
};

// Plays the menu sounds on a worker thread of its own, so that opening a
// menu never waits for the sound device.
class MenuSoundPlayer {
public:
    enum Sound { NoSound = 0, MenuCommand = 1, MenuPopup = 2 };

    MenuSoundPlayer();
    ~MenuSoundPlayer();

    // Nothing unless both switches are on; starts the worker on first use.
    void Play(int sound);
    void Enable(BOOL enabled) { m_bEnabled = enabled; }
    void EnableSystemSounds(BOOL enabled) { m_bSystemEnabled = enabled; }
    BOOL IsThreadStarted() const { return m_hThread != nullptr; }

    // What the worker calls to play a sound by its system alias (PlaySound
    // unless a test puts its own in place before the first Play).
    typedef void (*PlayFunction)(LPCWSTR alias, DWORD flags);
    void SetPlayFunction(PlayFunction play) { m_pfnPlay = play; }

private:
    MenuSoundPlayer(const MenuSoundPlayer&) = delete;
    MenuSoundPlayer& operator=(const MenuSoundPlayer&) = delete;
    static DWORD WINAPI ThreadProc(LPVOID param);
    void Run();
    void Stop();

    BOOL m_bEnabled = TRUE;
    BOOL m_bSystemEnabled = TRUE;
    // Written by the user-interface thread, read by the worker; the event is
    // the only synchronisation between them.
    std::atomic<LONG> m_nSound{NoSound};
    HANDLE m_hThread = nullptr;
    std::atomic<BOOL> m_bStop{FALSE};
    HANDLE m_hEvent;
    PlayFunction m_pfnPlay = nullptr;
};

MenuSoundPlayer* GetMenuSoundPlayer();
