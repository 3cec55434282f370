// The supervisor's refusals, which Wine itself never brings about (it is
// an NT version, and its user is an administrator): the Windows 9x family
// and a user without administrator rights get their message, captioned
// with the product name, before any mutex or worker exists. And the
// administrator test against a token whose Administrators group is only
// for denying.
#include <gtest/gtest.h>

#include "report/Supervisor.h"

#include <windows.h>

#include <string>
#include <thread>

namespace {

const wchar_t kMutex[] = L"{orvela-supervisor-role-test}";

struct Box {
    std::wstring caption, text;
};

BOOL CALLBACK FindOwnBox(HWND h, LPARAM found)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    if (pid != GetCurrentProcessId() || std::wstring(cls) != L"#32770" || !IsWindowVisible(h)) return TRUE;
    *reinterpret_cast<HWND*>(found) = h;
    return FALSE;
}

// Waits for a message box of this process, reads it and presses OK.
Box CloseNextBox()
{
    Box box;
    for (int i = 0; i < 300 && box.caption.empty(); ++i) {
        Sleep(50);
        HWND found = nullptr;
        EnumWindows(FindOwnBox, reinterpret_cast<LPARAM>(&found));
        if (!found) continue;
        wchar_t text[512] = {};
        // Read without a message: this thread is not the box's.
        InternalGetWindowText(found, text, 512);
        box.caption = text;
        for (HWND c = GetWindow(found, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            InternalGetWindowText(c, text, 512);
            box.text += text;
        }
        PostMessageW(found, WM_COMMAND, IDOK, 0);
    }
    return box;
}

TEST(SupervisorRole, RefusesTheWindows9xFamilyAndUsersWithoutAdministratorRights)
{
    struct Case {
        DWORD version;
        bool administrator;
        const wchar_t* text;
    } cases[] = {
        {0xC0000A04u, true, L"Program should be running under Windows 2000/XP/2003/VISTA/7/8!"},
        {0x80000000u, false, L"Program should be running under Windows 2000/XP/2003/VISTA/7/8!"},
        {0x1DB10106u, false, L"You must have administrator rights to run this program."},
    };
    static DWORD version;
    static bool administrator;
    for (const Case& c : cases) {
        version = c.version;
        administrator = c.administrator;
        SupervisorRole role = {[] { return true; }, L"Orvela Photo Recovery", [] { return version; },
                               [] { return administrator; }};
        Box box;
        std::thread watcher([&box] { box = CloseNextBox(); });
        EXPECT_EQ(0, RunSupervisorRole(kMutex, role));
        watcher.join();
        EXPECT_EQ(L"Orvela Photo Recovery", box.caption);
        EXPECT_NE(std::wstring::npos, box.text.find(c.text)) << box.text;
        HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kMutex);
        EXPECT_EQ(nullptr, mutex) << "refused before the mutex";
        if (mutex) CloseHandle(mutex);
    }
}

TEST(SupervisorRole, AdministratorsMustBeAnEnabledGroup)
{
    ASSERT_TRUE(IsUserAdministrator()) << "Wine's user is an administrator";

    // The same token with Administrators for denying only, on this thread.
    HANDLE process = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &process));
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                         0, &admins));
    SID_AND_ATTRIBUTES disable = {admins, 0};
    HANDLE restricted = nullptr, impersonation = nullptr;
    ASSERT_TRUE(CreateRestrictedToken(process, 0, 1, &disable, 0, nullptr, 0, nullptr, &restricted));
    ASSERT_TRUE(DuplicateToken(restricted, SecurityImpersonation, &impersonation));
    ASSERT_TRUE(SetThreadToken(nullptr, impersonation));
    EXPECT_FALSE(IsUserAdministrator()) << "a deny-only membership does not count";
    RevertToSelf();
    EXPECT_TRUE(IsUserAdministrator());
    CloseHandle(impersonation);
    CloseHandle(restricted);
    CloseHandle(process);
    FreeSid(admins);
}

}  // namespace
