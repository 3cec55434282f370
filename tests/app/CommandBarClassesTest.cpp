// The program keeps the command bars' classes that saved layouts make by
// class name: its library alone (nothing here names the toolkit's start-up)
// finds every one of them, with the current schema and its base, and has
// registered both window messages of the toolkit. A child process that
// subclassed a window through the hook manager ends with the window's own
// procedure back, its process-wide objects going in the reverse order of
// their making.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/Afx.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/HookManager.h"
#include "toolkit/commandbars/KeyboardManager.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/common/ToolkitLifetime.h"
#include "toolkit/themes/PaintManager.h"

namespace {

struct ClassRow {
    const char* name;
    const char* base;
};

// Every class a saved layout or a clone may name, in the order the toolkit
// registers them, with the base its run-time record gives.
const ClassRow kClasses[] = {
    {"CTKCommandBar", "CWnd"},
    {"CTKPopupBar", "CTKCommandBar"},
    {"CTKPopupToolBar", "CTKPopupBar"},
    {"CTKControl", "CCmdTarget"},
    {"CTKToolBar", "CTKCommandBar"},
    {"CTKControlProgress", "CTKControl"},
    {"CTKControlGallery", "CTKControlPopup"},
    {"CTKControlComboBoxGalleryPopupBar", "CTKControlComboBoxPopupBar"},
    {"CTKControlEdit", "CTKControl"},
    {"CTKControlComboBox", "CTKControlPopup"},
    {"CTKControlComboBoxPopupBar", "CTKPopupBar"},
    {"CTKControlComboBoxList", "CTKControlComboBoxPopupBar"},
    {"CTKMenuBar", "CTKToolBar"},
    {"CTKControlWindowList", "CTKControlButton"},
    {"CTKControlToolbars", "CTKControlButton"},
    {"CTKControlOleItems", "CTKControlButton"},
    {"CTKControlRecentFileList", "CTKControlButton"},
    {"CTKControlSelector", "CTKControl"},
    {"CTKControlWorkspaceActions", "CTKControlButton"},
    {"CTKControlLabel", "CTKControl"},
    {"CTKControlCheckBox", "CTKControlButton"},
    {"CTKControlRadioButton", "CTKControlButton"},
    {"CTKControlMarkupLabel", "CTKControlLabel"},
    {"CTKControlBitmap", "CTKControlLabel"},
    {"CTKControlHyperlink", "CTKControl"},
    {"CTKControlTabWorkspace", "CTKControlButton"},
    {"CTKRibbonBar", "CTKMenuBar"},
    {"CTKRibbonBarControlQuickAccessPopup", "CTKControlPopup"},
    {"CTKControlPopup", "CTKControlButton"},
    {"CTKControlButton", "CTKControl"},
    {"CTKRibbonTab", "CTKTabManagerItem"},
    {"CTKRibbonControlSystemButton", "CTKControlPopup"},
    {"CTKRibbonSystemPopupBar", "CTKPopupBar"},
    {"CTKRibbonControlSystemPopupBarButton", "CTKControlButton"},
    {"CTKRibbonControlSystemPopupBarListItem", "CTKControlButton"},
    {"CTKRibbonControlSystemPopupBarPinableListItem", "CTKRibbonControlSystemPopupBarListItem"},
    {"CTKRibbonControlSystemPopupBarListCaption", "CTKControl"},
    {"CTKRibbonControlSystemRecentFileList", "CTKRibbonControlSystemPopupBarListCaption"},
    {"CTKRibbonSystemPopupBarPage", "CTKPopupBar"},
    {"CTKRibbonGroup", "CCmdTarget"},
    {"CTKRibbonGroupOption", "CTKControlButton"},
    {"CTKRibbonGroupControlPopup", "CTKControlPopup"},
    {"CTKControlCustom", "CTKControlButton"},
    {"CTKRibbonGroupPopupToolBar", "CTKPopupToolBar"},
    {"CTKRibbonBackstageView", "CTKCommandBar"},
    {"CTKRibbonBackstageCommand", "CTKControl"},
    {"CTKRibbonBackstageTab", "CTKControl"},
    {"CTKRibbonControlTab", "CTKControl"},
    {"CTKDialogBar", "CTKToolBar"},
};

TEST(CommandBarClassesTest, TheProgramMakesEveryClassByNameOfItsBaseWithTheCurrentSchema)
{
    ASSERT_EQ(49u, sizeof kClasses / sizeof kClasses[0]);
    for (const ClassRow& row : kClasses) {
        SCOPED_TRACE(row.name);
        CRuntimeClass* cls = CRuntimeClass::FromName(row.name);
        if (!cls) {
            ADD_FAILURE() << "no class of this name";
            continue;
        }
        EXPECT_EQ(0x80000026u, cls->m_wSchema);
        ASSERT_TRUE(cls->m_pBaseClass);
        EXPECT_STREQ(row.base, cls->m_pBaseClass->m_lpszClassName);
        CRuntimeClass* base = CRuntimeClass::FromName(row.base);
        ASSERT_TRUE(base);
        CObject* object = CRuntimeClass::CreateObject(row.name);
        ASSERT_TRUE(object);
        EXPECT_EQ(cls, object->GetRuntimeClass());
        EXPECT_TRUE(object->IsKindOf(base));
        ASSERT_TRUE(object->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
        static_cast<CCmdTarget*>(object)->InternalRelease();
    }
}

TEST(CommandBarClassesTest, APopupToolBarMadeByNameIsANormalBarAndBothMessagesAreRegistered)
{
    CObject* object = CRuntimeClass::CreateObject("CTKPopupToolBar");
    ASSERT_TRUE(object && object->IsKindOf(RUNTIME_CLASS(CTKCommandBar)));
    auto* bar = static_cast<CTKCommandBar*>(object);
    EXPECT_EQ(1, bar->GetType());
    bar->InternalRelease();

    // Registered while the program started: the ids it keeps are the
    // system's for those names.
    EXPECT_GE(WM_HOOKMANAGER_SINKREMOVED, 0xC000u);
    EXPECT_EQ(::RegisterWindowMessageW(L"WM_HOOKMANAGER_SINKREMOVED"), WM_HOOKMANAGER_SINKREMOVED);
    EXPECT_GE(g_nNotificationSinkMessage, 0xC000u);
    EXPECT_EQ(::RegisterWindowMessageW(L"TKNotificationSinkMTOnEvent"), g_nNotificationSinkMessage);
    EXPECT_NE(WM_HOOKMANAGER_SINKREMOVED, g_nNotificationSinkMessage);
}

// ---------------------------------------------------------------------------
// The clean-up at exit, watched in a child process: this program run again
// with only the child's test and the trace file named in its environment.

const wchar_t kTraceVariable[] = L"ORVELA_TEARDOWN_TRACE";
const UINT kProbe = WM_APP + 7;

HANDLE g_trace = INVALID_HANDLE_VALUE;
HWND g_hooked = nullptr;
WNDPROC g_ownProc = nullptr;

LRESULT CALLBACK OwnProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbe) return 4711;
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

void WriteTrace(const std::string& line)
{
    DWORD written = 0;
    const std::string text = line + "\n";
    ::WriteFile(g_trace, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Each step of the clean-up, and once the hook manager has gone, where the
// window's procedure stands and whether the window still answers.
void TraceStep(const char* step)
{
    WriteTrace(step);
    if (std::strcmp(step, "hook manager") != 0) return;
    const auto proc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(g_hooked, GWLP_WNDPROC));
    WriteTrace(proc == g_ownProc ? "procedure own" : "procedure other");
    WriteTrace("answer " + std::to_string(::SendMessageW(g_hooked, kProbe, 0, 0)));
}

// Watches the window it hooks, answering nothing itself.
class Watcher : public CTKHookManagerHookAble {};

// Run only as the child (the parent's test below starts it).
TEST(CommandBarTeardownChild, DISABLED_SubclassesAWindowAndExits)
{
    wchar_t path[MAX_PATH] = {};
    ASSERT_TRUE(::GetEnvironmentVariableW(kTraceVariable, path, MAX_PATH));
    g_trace = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, g_trace);

    // Made here, in this order: the thread's managers (their holders exist
    // from the start), the global paint manager, the hook manager.
    ASSERT_TRUE(CTKKeyboardManager::GetThreadInstance());
    ASSERT_TRUE(CTKMouseManager::GetThreadInstance());
    ASSERT_TRUE(CTKPaintManager::GetGlobalInstance());
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OwnProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OrvelaTeardownProbe";
    ASSERT_TRUE(::RegisterClassW(&wc));
    g_hooked = ::CreateWindowW(wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(g_hooked);
    g_ownProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(g_hooked, GWLP_WNDPROC));
    auto* watcher = new Watcher;
    watcher->m_bAutoDestroy = TRUE;
    CTKHookManager::GetInstance()->SetHook(g_hooked, watcher);
    ASSERT_NE(reinterpret_cast<LONG_PTR>(g_ownProc), ::GetWindowLongPtrW(g_hooked, GWLP_WNDPROC));
    ASSERT_EQ(4711, ::SendMessageW(g_hooked, kProbe, 0, 0));

    g_pfnTeardownTrace = &TraceStep;
    WriteTrace("exit");
    // The window stays: the process's end finds it hooked.
}

TEST(CommandBarClassesTest, AChildThatHookedAWindowExitsWithTheWindowsOwnProcedureBack)
{
    wchar_t temp[MAX_PATH] = {}, trace[MAX_PATH] = {}, program[MAX_PATH] = {};
    ASSERT_TRUE(::GetTempPathW(MAX_PATH, temp));
    ASSERT_TRUE(::GetTempFileNameW(temp, L"tdn", 0, trace));
    ASSERT_TRUE(::GetModuleFileNameW(nullptr, program, MAX_PATH));
    std::wstring line = std::wstring(L"\"") + program +
                        L"\" --gtest_also_run_disabled_tests --gtest_filter=CommandBarTeardownChild.*";
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(0);

    ::SetEnvironmentVariableW(kTraceVariable, trace);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const BOOL started = ::CreateProcessW(program, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    ::SetEnvironmentVariableW(kTraceVariable, nullptr);
    ASSERT_TRUE(started);
    const DWORD waited = ::WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(pi.hProcess, &code);
    if (waited != WAIT_OBJECT_0) ::TerminateProcess(pi.hProcess, 1);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ASSERT_EQ(WAIT_OBJECT_0, waited);
    EXPECT_EQ(0u, code);

    std::string text;
    HANDLE file = ::CreateFileW(trace, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    char chunk[512];
    DWORD got = 0;
    while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got) text.append(chunk, got);
    ::CloseHandle(file);
    ::DeleteFileW(trace);
    // The last made goes first: the hook manager (the window's own
    // procedure back, the window still answering), the paint manager, then
    // the thread managers whose holders the start-up made.
    EXPECT_EQ("exit\nhook manager\nprocedure own\nanswer 4711\npaint manager\nthread managers\n", text);
}

}  // namespace
