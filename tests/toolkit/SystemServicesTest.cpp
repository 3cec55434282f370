// System services and the visual-style wrapper: version tests on injected
// version records, module versions and entry points, monitor fallbacks,
// accessibility forwarding, the menu-sound worker, and the wrapper's answers
// with visual styles on, off (the classic-look prefix) and without the
// library.
#include <gtest/gtest.h>

#include "tests/common/WaitUntil.h"
#include "tests/toolkit/DrawingSupport.h"
#include "toolkit/common/Accessible.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/common/WinThemeWrapper.h"

#include <vssym32.h>

#include <atomic>
#include <thread>

namespace {

// Sets only the size, platform id and major/minor numbers, and leaves every other field zero; the
// cases below differ only in these three values.
OSVERSIONINFOW Version(DWORD platform, DWORD major, DWORD minor)
{
    OSVERSIONINFOW v = {};
    v.dwOSVersionInfoSize = sizeof v;
    v.dwPlatformId = platform;
    v.dwMajorVersion = major;
    v.dwMinorVersion = minor;
    return v;
}

// Restores the system's version record when a test ends.
struct VersionOverride {
    // While an instance lives, GetOSVersionInfo answers from the given record; the destructor
    // passes null so later tests see the system's record again.
    explicit VersionOverride(const OSVERSIONINFOW& v) { OSVersionInfo::Override(&v); }
    ~VersionOverride() { OSVersionInfo::Override(nullptr); }
};

TEST(OSVersionInfoTest, VersionTestsOfKnownSystems)
{
    // Each case pairs a platform id and major.minor pair with the answer expected from every
    // version test; platform 1 is the Windows 9x line and 2 the NT line, as in the Windows version
    // API.
    struct Case {
        const char* name;
        DWORD platform, major, minor;
        bool win95, win98, win9x, nt4, win2000OrGreater, xp, xpOrGreater, vistaOrGreater, win7OrGreater;
    };
    // For example, XP is 5.1 on platform 2, so it counts as 2000-or-greater, XP and XP-or-greater
    // but not Vista-or-greater; Vista at 6.0 is no longer "XP" yet still XP-or-greater.
    const Case cases[] = {
        {"Windows 95", 1, 4, 0, true, false, true, false, false, false, false, false, false},
        {"Windows 98", 1, 4, 10, false, true, true, false, false, false, false, false, false},
        {"Windows NT 4", 2, 4, 0, false, false, false, true, false, false, false, false, false},
        {"Windows 2000", 2, 5, 0, false, false, false, false, true, false, false, false, false},
        {"Windows XP", 2, 5, 1, false, false, false, false, true, true, true, false, false},
        {"Windows Vista", 2, 6, 0, false, false, false, false, true, false, true, true, false},
        {"Windows 7", 2, 6, 1, false, false, false, false, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        // Made inside the loop body, so each case's record is removed at the end of its iteration
        // before the next case installs its own.
        VersionOverride version(Version(c.platform, c.major, c.minor));
        const OSVersionInfo* v = GetOSVersionInfo();
        // Labels every failure in this iteration with the system's name, since the nine checks
        // look the same in each case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.win95, v->IsWin95());
        EXPECT_EQ(c.win98, v->IsWin98());
        EXPECT_EQ(c.win9x, v->IsWin9x());
        EXPECT_EQ(c.nt4, v->IsWinNT4());
        EXPECT_EQ(c.win2000OrGreater, v->IsWin2000OrGreater());
        EXPECT_EQ(c.xp, v->IsWinXP());
        EXPECT_EQ(c.xpOrGreater, v->IsWinXPOrGreater());
        EXPECT_EQ(c.vistaOrGreater, v->IsWinVistaOrGreater());
        EXPECT_EQ(c.win7OrGreater, v->IsWin7OrGreater());
    }
    {
        // IsVersionAtLeast compares the major number first: 5.1 falls below 5.2, while 6.0 passes
        // because its major is higher even though its minor 0 is below 2.
        VersionOverride xp(Version(2, 5, 1));
        EXPECT_FALSE(GetOSVersionInfo()->IsVersionAtLeast(5, 2));
    }
    {
        VersionOverride vista(Version(2, 6, 0));
        EXPECT_TRUE(GetOSVersionInfo()->IsVersionAtLeast(5, 2));
    }
    // Wine says Windows 7.
    EXPECT_TRUE(GetOSVersionInfo()->IsWin7OrGreater());
}

TEST(ModuleHandleTest, FindsLoadedModulesAndRefusesEntriesOfOlderVersions)
{
    // The holder is expected to find the common controls already present in the process; the
    // assertion stops the test if it cannot.
    CTKModuleHandle comctl(L"COMCTL32.DLL");
    ASSERT_NE(nullptr, comctl.GetHandle());
    // The packed version keeps the major number in the high word and the minor in the low word, so
    // 5.81 reads 0x00050051 and HIWORD gives 5; FindEntry's minimum uses the same packing, so
    // 0x60000 means 6.0.
    DWORD version = comctl.GetPackedVersion();
    EXPECT_EQ(version, GetComCtlVersion());
    EXPECT_GE(HIWORD(version), 5);
    // Wine's common controls answer 5.x: entries wanted from 6.0 on are
    // refused and come back null.
    ASSERT_EQ(5, HIWORD(version));
    // Starts as a non-null value so the next check proves that a refused lookup writes null
    // instead of leaving the old value in place.
    void* entry = reinterpret_cast<void*>(1);
    EXPECT_FALSE(comctl.FindEntry(&entry, "ImageList_Create", 0x60000));
    EXPECT_EQ(nullptr, entry);
    // With the minimum lowered to 5.0 the same export is found, which shows that the refusal above
    // came from the version check and not from a missing entry.
    EXPECT_TRUE(comctl.FindEntry(&entry, "ImageList_Create", 0x50000));
    EXPECT_NE(nullptr, entry);
    // With no minimum given, an unknown export name still fails.
    EXPECT_FALSE(comctl.FindEntry(&entry, "NoSuchEntry"));

    // A library that cannot be found leaves the handle null and the kind None, and every lookup on
    // it fails.
    CTKModuleHandle missing(L"no-such-library.dll");
    EXPECT_EQ(nullptr, missing.GetHandle());
    EXPECT_EQ(CTKModuleHandle::None, missing.GetKind());
    EXPECT_FALSE(missing.FindEntry(&entry, "DllGetVersion"));

    // A module loaded by the holder is freed by it.
    CTKModuleHandle loaded;
    // LoadModule marks the holder Loaded, meaning it owns a reference it must give back; Release
    // frees it and clears the handle.
    ASSERT_TRUE(loaded.LoadModule(L"msimg32.dll"));
    EXPECT_EQ(CTKModuleHandle::Loaded, loaded.GetKind());
    EXPECT_TRUE(loaded.Release());
    EXPECT_EQ(nullptr, loaded.GetHandle());
}

TEST(MultiMonitorTest, PointsOutsideEveryMonitorGetThePrimaryScreen)
{
    // The points used lie on no monitor: (-30000, -30000) and (100000, 5) both fall back to the
    // primary monitor, whose work area is what SPI_GETWORKAREA reports and whose screen area
    // starts at the origin with the system metrics' size.
    MultiMonitorApi* api = GetMultiMonitorApi();
    EXPECT_TRUE(api->IsAvailable());
    CRect work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work, api->GetWorkAreaFromPoint(CPoint(-30000, -30000)));
    EXPECT_EQ(CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)),
              api->GetScreenAreaFromPoint(CPoint(100000, 5)));
    // A null window falls back to the primary work area in the same way, while GetMonitorInfo with
    // null arguments fails instead of falling back.
    EXPECT_EQ(work, api->GetWorkAreaFromWnd(nullptr));
    EXPECT_FALSE(api->GetMonitorInfo(nullptr, nullptr));
}

TEST(AccessibleTest, ChildIdsFromVariants)
{
    // The values behind the references are the numbers expected back below: 3 through a long
    // reference and 7 through a short one.
    LONG four = 3;
    short two = 7;
    VARIANT i4 = {};
    i4.vt = VT_BYREF | VT_I4;
    i4.plVal = &four;
    // A variant that refers to another variant is unwrapped one level, so the I2 value 9 inside
    // comes back as the child id.
    VARIANT inner = {};
    inner.vt = VT_I2;
    inner.iVal = 9;
    VARIANT byRefVariant = {};
    byRefVariant.vt = VT_BYREF | VT_VARIANT;
    byRefVariant.pvarVal = &inner;
    // An all-zero variant is VT_EMPTY and maps to 0, which is CHILDID_SELF, the object itself.
    VARIANT empty = {};
    VARIANT byRefI2 = {};
    byRefI2.vt = VT_BYREF | VT_I2;
    byRefI2.piVal = &two;
    // A string variant and a null pointer are not child ids at all; both give -1.
    VARIANT text = {};
    text.vt = VT_BSTR;
    EXPECT_EQ(3, GetChildIdFromVariant(&i4));
    EXPECT_EQ(9, GetChildIdFromVariant(&byRefVariant));
    EXPECT_EQ(0, GetChildIdFromVariant(&empty));
    EXPECT_EQ(7, GetChildIdFromVariant(&byRefI2));
    EXPECT_EQ(-1, GetChildIdFromVariant(&text));
    EXPECT_EQ(-1, GetChildIdFromVariant(nullptr));
}

// GetAccessibleTarget returns the object itself, so the IAccessible handed out counts references
// on this object's m_dwRef, as the next test checks.
class AccessibleThing : public CCmdTarget, public CTKAccessible {
public:
    // Answers "second" only for child 2 passed as VT_I4 and "thing" otherwise, so the test can see
    // that the child argument reached this override unchanged.
    HRESULT get_accName(VARIANT child, BSTR* name) override
    {
        *name = SysAllocString(child.vt == VT_I4 && child.lVal == 2 ? L"second" : L"thing");
        return S_OK;
    }
    CCmdTarget* GetAccessibleTarget() override { return this; }
};

TEST(AccessibleTest, TheInterfaceForwardsToTheObjectAndCountsOnIt)
{
    // Made with new because its reference count ends its life: the InternalRelease at the end
    // drops the reference it was created with.
    AccessibleThing* thing = new AccessibleThing;
    IAccessible* accessible = thing->GetAccessible();
    VARIANT child = {};
    child.vt = VT_I4;
    child.lVal = 2;
    BSTR name = nullptr;
    // Called through the IAccessible interface, yet answered by AccessibleThing::get_accName.
    ASSERT_EQ(S_OK, accessible->get_accName(child, &name));
    EXPECT_STREQ(L"second", name);
    SysFreeString(name);
    // Operations not overridden: not implemented, focus and selection S_FALSE.
    EXPECT_EQ(E_NOTIMPL, accessible->get_accValue(child, &name));
    VARIANT out = {};
    EXPECT_EQ(S_FALSE, accessible->get_accFocus(&out));
    EXPECT_EQ(S_FALSE, accessible->get_accSelection(&out));
    UINT count = 0;
    // IDispatch type information is not offered either.
    EXPECT_EQ(E_NOTIMPL, accessible->GetTypeInfoCount(&count));

    // AddRef through the interface returns 2 and the object's own count shows the same 2, so the
    // interface shares the object's count; the Release that follows brings it back to 1.
    EXPECT_EQ(2u, accessible->AddRef());
    EXPECT_EQ(2, thing->m_dwRef);
    accessible->Release();
    // The system's accessibility entries are bound on first use.
    thing->AccessibleNotifyWinEvent(EVENT_OBJECT_FOCUS, nullptr, OBJID_CLIENT, CHILDID_SELF);
    // Drops the creation reference; the object must not be touched after this.
    thing->InternalRelease();
}

// Shared by the test thread and the player's worker, hence atomic: g_played counts finished
// sounds, g_holdSound keeps a sound going until cleared, and g_playing shows that one is in
// progress.
std::atomic<int> g_played{0};
std::atomic<bool> g_holdSound{false};
std::atomic<bool> g_playing{false};

// Installed as the player's play function: it spins while g_holdSound is set, so the test decides
// how long a sound lasts, and counts a sound only once it ends.
void CountingPlay(LPCWSTR alias, DWORD flags)
{
    if (!alias) return;  // the purge at the end
    g_playing = true;
    while (g_holdSound) Sleep(5);
    ++g_played;
    g_playing = false;
}

// Polls for up to 2000 ms until the counter equals the wanted value exactly; false on timeout.
bool WaitFor(const std::atomic<int>& value, int wanted)
{
    return WaitUntil([&] { return value == wanted; }, 2000);
}

TEST(MenuSoundPlayerTest, ARequestWhilePlayingIsDroppedOneWhileWaitingIsPlayedOnce)
{
    MenuSoundPlayer player;
    player.SetPlayFunction(CountingPlay);
    g_played = 0;
    g_holdSound = true;
    // The first request starts the worker, which enters CountingPlay and stays there while
    // g_holdSound is true.
    player.Play(MenuSoundPlayer::MenuPopup);
    ASSERT_TRUE(WaitUntil([] { return g_playing.load(); }, 2000));
    player.Play(MenuSoundPlayer::MenuCommand);  // while the first plays
    // Ending the held sound lets the first play finish; the request made during it must not
    // follow, so the count stays 1 even after the extra 100 ms.
    g_holdSound = false;
    EXPECT_TRUE(WaitFor(g_played, 1));
    Sleep(100);  // the dropped request would play meanwhile
    EXPECT_EQ(1, g_played);
    // The worker is now idle and waiting, so this request is taken and plays once: the count
    // reaches 2, never 3.
    player.Play(MenuSoundPlayer::MenuCommand);  // while the worker waits
    EXPECT_TRUE(WaitFor(g_played, 2));
    Sleep(100);  // and no third one
    EXPECT_EQ(2, g_played);

    MenuSoundPlayer silent;
    // With system sounds off, Play returns without ever starting the worker thread.
    silent.EnableSystemSounds(FALSE);
    silent.Play(MenuSoundPlayer::MenuCommand);
    EXPECT_FALSE(silent.IsThreadStarted());
}

// Set only by the null-alias call that the worker makes as it ends, so it shows the worker ran to
// its end instead of being cut off.
std::atomic<bool> g_purged{false};

void HeldPlay(LPCWSTR alias, DWORD)
{
    if (!alias) {
        g_purged = true;
        return;
    }
    g_playing = true;
    while (g_holdSound) Sleep(5);
    g_playing = false;
}

TEST(MenuSoundPlayerTest, StoppingWaitsForTheSoundInHandAndLetsTheWorkerEnd)
{
    g_purged = false;
    g_holdSound = true;
    // Made on the heap so its destructor can be run on another thread at a chosen moment.
    auto* player = new MenuSoundPlayer;
    player->SetPlayFunction(HeldPlay);
    player->Play(MenuSoundPlayer::MenuCommand);
    ASSERT_TRUE(WaitUntil([] { return g_playing.load(); }, 2000));
    // The destructor (the program's player is a static) stops the worker
    // while a sound plays: it waits for that sound, however long, and never
    // kills the worker.
    std::atomic<bool> destroyed{false};
    // The delete runs on its own thread because it blocks until the held sound ends; run here, it
    // would block the thread that has to clear g_holdSound.
    std::thread stopper([&] {
        delete player;
        destroyed = true;
    });
    // For 1.5 s the destructor must still be waiting; a return here would have come while the
    // sound was still held.
    EXPECT_FALSE(WaitUntil([&] { return destroyed.load(); }, 1500)) << "the stop gave up on the worker";
    // Ending the sound lets the worker finish its loop and run the purge, and then the destructor
    // returns.
    g_holdSound = false;
    stopper.join();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(g_purged) << "the worker ran to its end";
}

// Wine's visual style is on in the ordinary test prefix and off in the
// classic-look one; its common controls say 5.x, so the program is never
// "theme ready".
TEST(WinThemeWrapperTest, AnswersAsTheVisualStylesOfThePrefix)
{
    // ClassicLook tells whether the prefix has visual styles off; every expectation below flips
    // with it.
    const bool themed = !drawtest::ClassicLook();
    CTKWinThemeWrapper wrapper;
    // IsThemeActive follows the system setting, while IsAppThemed also needs a theme handle opened
    // through this wrapper.
    EXPECT_EQ(themed, wrapper.IsThemeActive() != FALSE);
    // Never opened: not themed, whatever the system says.
    EXPECT_FALSE(wrapper.IsAppThemed());
    // A null window is enough to open theme data for a class name; with styles off the handle
    // stays null.
    wrapper.OpenThemeData(nullptr, L"BUTTON");
    EXPECT_EQ(themed, wrapper.GetHandle() != nullptr);
    EXPECT_EQ(themed, wrapper.IsAppThemed() != FALSE);
    EXPECT_FALSE(wrapper.IsAppThemeReady());

    // The canvas starts white, so any other pixel after the call shows the push-button background
    // was drawn; with styles off the call must fail and leave it white.
    drawtest::Canvas canvas(40, 20);
    CRect r(0, 0, 40, 20);
    HRESULT drawn = wrapper.DrawThemeBackground(canvas.dc.m_hDC, BP_PUSHBUTTON, PBS_NORMAL, &r, nullptr);
    EXPECT_EQ(themed, SUCCEEDED(drawn));
    bool painted = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) painted = painted || canvas.Pixel(x, y) != RGB(255, 255, 255);
    EXPECT_EQ(themed, painted);

    // Reopening on another class closes the first handle.
    wrapper.OpenThemeData(nullptr, L"TREEVIEW");
    EXPECT_EQ(themed, wrapper.GetHandle() != nullptr);
    // Closing clears the handle, so later calls see no theme.
    wrapper.CloseThemeData();
    EXPECT_EQ(nullptr, wrapper.GetHandle());
}

TEST(WinThemeWrapperTest, CompositionAnswersNothingWhileTheDesktopDoesNotCompose)
{
    // Wine's desktop never composes (whatever its library says to the
    // calls themselves).
    CTKWinThemeWrapper wrapper;
    // A plain popup gives the calls a real window; it is never shown.
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Starts at a marker value so the test can see that a refused call leaves the result
    // untouched.
    LRESULT result = 12345;
    EXPECT_FALSE(wrapper.DwmDefWindowProc(window, WM_NCHITTEST, 0, 0, &result));
    EXPECT_EQ(12345, result);
    // Extending the frame into the client area fails with E_FAIL while nothing composes.
    EXPECT_EQ(E_FAIL, wrapper.DwmExtendFrameIntoClientArea(window, 0, 0, 30, 0));
    DestroyWindow(window);
}

TEST(WinThemeWrapperTest, WithoutTheLibraryEveryCallAnswersNeutrally)
{
    // Names a library that cannot be loaded; it must be set before the wrapper below is built and
    // cleared afterwards so later wrappers load the real one.
    CTKWinThemeWrapper::SetLibraryForTesting(L"no-such-uxtheme.dll");
    {
        CTKWinThemeWrapper wrapper(TRUE);
        wrapper.OpenThemeData(nullptr, L"BUTTON");
        EXPECT_EQ(nullptr, wrapper.GetHandle());
        EXPECT_FALSE(wrapper.IsThemeActive());
        EXPECT_FALSE(wrapper.IsAppThemed());
        EXPECT_FALSE(wrapper.IsAppThemeReady());
        CRect r(0, 0, 10, 10);
        // Each HRESULT call gives E_FAIL, each boolean query FALSE, and buffered paint a null
        // handle, whatever arguments it is given.
        EXPECT_EQ(E_FAIL, wrapper.DrawThemeBackground(nullptr, 1, 1, &r, nullptr));
        COLORREF color = 0;
        EXPECT_EQ(E_FAIL, wrapper.GetThemeColor(0, 0, 3801, &color));
        int value = 0;
        EXPECT_EQ(E_FAIL, wrapper.GetThemeInt(0, 0, 0, &value));
        SIZE size = {};
        EXPECT_EQ(E_FAIL, wrapper.GetThemePartSize(nullptr, 1, 1, &r, TS_TRUE, &size));
        wchar_t file[260], colour[260], sizeName[260];
        EXPECT_EQ(E_FAIL, wrapper.GetCurrentThemeName(file, 260, colour, 260, sizeName, 260));
        EXPECT_FALSE(wrapper.GetThemeSysBool(TMT_FLATMENUS));
        HDC paint = nullptr;
        EXPECT_EQ(nullptr, wrapper.BeginBufferedPaint(nullptr, &r, BPBF_COMPATIBLEBITMAP, nullptr, &paint));
    }
    // Clearing the override restores the default library; a new wrapper then reports the prefix's
    // real setting again.
    CTKWinThemeWrapper::SetLibraryForTesting(nullptr);
    CTKWinThemeWrapper restored;
    EXPECT_EQ(!drawtest::ClassicLook(), restored.IsThemeActive() != FALSE);
}

}  // namespace
