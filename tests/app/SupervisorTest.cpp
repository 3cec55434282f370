// The supervisor and the crash capture end to end, with the program copied
// to a folder of its own: the windowless supervisor and its worker, the log
// it keeps beside the program over several saves, a second supervisor that
// is refused; crashes of the worker made by the test build's trigger
// (ORVELA_CRASH_TEST) on a thread and in a window procedure, each leaving
// kexodump0.dmp (read by winedump) and starting the reporter, whose dialog
// alone stays on the screen, and by the memory-problem exception and on two
// threads at once in a worker without supervisor, and by a C++ exception
// that leaves a thread; the named restart and crash events set from here;
// and DbgHelp stand-ins beside the program.
#include <gtest/gtest.h>

#include "engine/log/LogSinks.h"
#include "tests/app/ProgramProcess.h"
#include "tests/common/HostTools.h"
#include "tests/common/ProgramRoads.h"
#include "tests/common/Screenshot.h"
#include "tests/common/WaitUntil.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace programtest;

const wchar_t kCrashEvent[] = L"{fb5cecde-724d-40f9-acac-4a31c1afd39e}";
const wchar_t kRestartEvent[] = L"{AAD5E1ED-2DC0-44e5-8333-9C63A9D285E9}";
const wchar_t kImage[] = L"OrvelaPhotoRecovery.exe";

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The lines "Crash test line <n>" of a log, in their order.
std::vector<int> NumberedLines(const std::string& log)
{
    std::vector<int> numbers;
    std::istringstream in(log);
    std::string line;
    const std::string prefix = "Crash test line ";
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0) numbers.push_back(atoi(line.c_str() + prefix.size()));
    return numbers;
}

// Sets one of the supervisor's events, once it has made it for its watch.
bool SetNamedEvent(const wchar_t* name)
{
    HANDLE event = nullptr;
    WaitUntil([&] { return (event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name)) != nullptr; }, 5000);
    if (!event) return false;
    BOOL set = SetEvent(event);
    CloseHandle(event);
    return set != FALSE;
}

// Presses and releases a key for the window in front.
void PressKey(WORD key)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof input[0]);
}

class SupervisorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TurnOffWinesCrashDialog();
    }

    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_folder = std::wstring(temp) + L"orvela-supervisor";
        RemoveFolder();
        CreateDirectoryW(m_folder.c_str(), nullptr);
        m_exe = At(kImage);
        ASSERT_TRUE(CopyFileW(testshots::PathFromEnv("ORVELA_PROGRAM").c_str(), m_exe.c_str(), FALSE));
    }

    void TearDown() override
    {
        SetEnvironmentVariableW(L"ORVELA_CRASH_TEST", nullptr);
        SetEnvironmentVariableW(L"ORVELA_SUPERVISOR_CYCLE_MS", nullptr);
        EndLeftovers();
        RemoveFolder();
    }

    std::wstring At(const std::wstring& name) const { return m_folder + L"\\" + name; }
    bool Exists(const std::wstring& name) const { return GetFileAttributesW(At(name).c_str()) != INVALID_FILE_ATTRIBUTES; }

    std::string ReadText(const std::wstring& name) const { return hosttools::ReadAll(At(name)); }

    // Whether the file opens without sharing, as the reporter opens it.
    bool OpensAlone(const std::wstring& name) const
    {
        HANDLE f = CreateFileW(At(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) return false;
        CloseHandle(f);
        return true;
    }

    bool Start(Program& p, const std::wstring& arguments) { return p.Start(arguments, nullptr, m_exe); }

    // The processes of our copy whose parent is `parent`.
    std::vector<DWORD> Children(DWORD parent) const
    {
        std::vector<DWORD> children;
        for (const ProcessEntry& e : Processes())
            if (e.parent == parent && _wcsicmp(e.image.c_str(), kImage) == 0) children.push_back(e.pid);
        return children;
    }

    // Waits for a child of `parent` not in `known`; 0 when none came.
    DWORD WaitForNewChild(DWORD parent, const std::set<DWORD>& known, DWORD ms) const
    {
        DWORD found = 0;
        WaitUntil([&] {
            for (DWORD pid : Children(parent))
                if (!known.count(pid)) found = pid;
            return found != 0;
        }, static_cast<int>(ms));
        return found;
    }

    // Every child of the supervisor seen until it ended (or the time ran
    // out); the reporter lives briefly, so the processes are looked at often.
    std::set<DWORD> ChildrenUntilExit(Program& supervisor, DWORD ms) const
    {
        std::set<DWORD> seen;
        WaitUntil([&] {
            const bool ended = !supervisor.Running();
            for (DWORD pid : Children(supervisor.Id())) seen.insert(pid);
            return ended;
        }, static_cast<int>(ms));
        return seen;
    }

    // What winedump prints of a dump beside the program.
    std::string DumpReport(const std::wstring& name) const
    {
        std::string out;
        hosttools::RunHostTool("/usr/lib/wine/winedump dump '" + hosttools::UnixPath(At(name)) + "'", &out);
        return out;
    }

    // The exception stream of kexodump0.dmp as winedump prints it; empty
    // when the dump has none.
    std::string ExceptionStream() const
    {
        std::string dump = DumpReport(L"kexodump0.dmp");
        size_t at = dump.find("Exception:");
        return at == std::string::npos ? std::string() : dump.substr(at, 400);
    }

    // Starts the supervisor and waits for its worker's main window; the
    // worker's process id, 0 when no window came.
    DWORD StartSupervisor(Program& supervisor, HWND* main = nullptr)
    {
        if (!Start(supervisor, L"")) return 0;
        HWND window = FindTopLevel(L"KEXOWnd", 0, supervisor.Id(), 30000);
        if (main) *main = window;
        DWORD worker = 0;
        if (window) GetWindowThreadProcessId(window, &worker);
        return worker;
    }

private:
    // Ends the processes of our copy that a failed test left behind.
    void EndLeftovers() const { EndProcessesOf(m_exe); }

    void RemoveFolder() const { programtest::RemoveFolder(m_folder); }

    std::wstring m_folder, m_exe;
};

TEST_F(SupervisorTest, TheSupervisorWatchesItsWorkerAndKeepsItsLog)
{
    // The worker logs a line a second; the supervisor saves the log five
    // times a second here (its test seam for the 5 s cycle).
    SetEnvironmentVariableW(L"ORVELA_CRASH_TEST", L"log");
    SetEnvironmentVariableW(L"ORVELA_SUPERVISOR_CYCLE_MS", L"200");
    Program supervisor;
    HWND main = nullptr;
    DWORD workerPid = StartSupervisor(supervisor, &main);
    ASSERT_NE(0u, workerPid) << "the worker did not open its window";
    std::vector<DWORD> children = Children(supervisor.Id());
    EXPECT_EQ(std::vector<DWORD>{workerPid}, children) << "the worker is the supervisor's child";
    EXPECT_EQ(nullptr, FindTopLevel(nullptr, supervisor.Id(), 0, 0)) << "the supervisor has no window";

    // The log grows beside the program while the worker runs.
    size_t early = 0;
    EXPECT_TRUE(WaitUntil([&] { return (early = ReadText(L"rivaziz.log").size()) > 0; }, 30000)) << "no log saved";

    // A second supervisor is refused; the first goes on.
    Program second;
    ASSERT_TRUE(Start(second, L""));
    HWND box = FindTopLevel(L"#32770", second.Id(), 0, 30000);
    ASSERT_NE(nullptr, box) << "no message box";
    EXPECT_EQ(L"Orvela Photo Recovery", TextOf(box));
    EXPECT_NE(std::wstring::npos, ChildTexts(box).find(L"This program is already running!"));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(0u, second.WaitForExit(20000));
    EXPECT_TRUE(supervisor.Running());
    EXPECT_TRUE(IsWindow(main));

    EXPECT_TRUE(WaitUntil([&] { return ReadText(L"rivaziz.log").size() > early; }, 30000))
        << "a later save adds to the file";
    // Ten lines of the worker, over many saves.
    EXPECT_TRUE(WaitUntil([&] { return NumberedLines(ReadText(L"rivaziz.log")).size() >= 10; }, 60000));

    // Closing the main window ends the worker and the supervisor; no reporter.
    PostMessageW(main, WM_CLOSE, 0, 0);
    std::set<DWORD> seen = ChildrenUntilExit(supervisor, 30000);
    EXPECT_EQ(0u, supervisor.WaitForExit(1000));
    EXPECT_EQ(std::set<DWORD>{workerPid}, seen) << "no reporter";
    EXPECT_FALSE(Exists(L"kexodump0.dmp"));

    // Every line of the worker, in order, over several saves.
    std::vector<int> lines = NumberedLines(ReadText(L"rivaziz.log"));
    ASSERT_GE(lines.size(), 10u);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(static_cast<int>(i) + 1, lines[i]);
}

struct CrashKind {
    const wchar_t* trigger;
    const char* name;
};

TEST_F(SupervisorTest, ACrashLeavesADumpAndTheLogAndStartsTheReporter)
{
    for (CrashKind kind : {CrashKind{L"thread,3", "thread"}, CrashKind{L"window,3", "window"}}) {
        SCOPED_TRACE(kind.name);
        DeleteFileW(At(L"kexodump0.dmp").c_str());
        DeleteFileW(At(L"rivaziz.log").c_str());
        SetEnvironmentVariableW(L"ORVELA_CRASH_TEST", kind.trigger);
        Program supervisor;
        DWORD workerPid = StartSupervisor(supervisor);
        ASSERT_NE(0u, workerPid);

        // When the reporter starts, the dump and the log are complete and
        // nobody holds them: it opens them without sharing.
        DWORD reporter = WaitForNewChild(supervisor.Id(), {workerPid}, kCrashMs);
        ASSERT_NE(0u, reporter) << "a third process of the program, the reporter, started";
        EXPECT_TRUE(OpensAlone(L"kexodump0.dmp"));
        EXPECT_TRUE(OpensAlone(L"rivaziz.log"));
        std::set<DWORD> seen = ChildrenUntilExit(supervisor, 30000);
        ASSERT_FALSE(supervisor.Running()) << "the supervisor ends after the crash";
        // The worker may be gone before the reporter is seen.
        EXPECT_EQ(1u, seen.count(reporter));
        for (DWORD pid : seen) EXPECT_TRUE(pid == workerPid || pid == reporter) << pid;
        EXPECT_EQ(nullptr, FindTopLevel(L"KEXOWnd", workerPid, 0, 0));

        // No dialog of Wine's: only the report is left on the screen, and
        // "Don't Send" ends it.
        HWND report = FindTopLevel(L"#32770", reporter, 0, 10000);
        ASSERT_NE(nullptr, report) << "the report";
        std::wstring shot = testshots::SaveScreenshot((L"crash-" + Wide(kind.name) + L".png").c_str());
        std::wcout << L"screenshot: " << shot << std::endl;
        HWND other = FindTopLevel(nullptr, 0, reporter, 0);
        EXPECT_EQ(nullptr, other) << TextOf(other);
        HANDLE reporterProcess = OpenProcess(SYNCHRONIZE, FALSE, reporter);
        PostMessageW(GetDlgItem(report, 1010), BM_CLICK, 0, 0);
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(reporterProcess, 10000));
        CloseHandle(reporterProcess);

        // The log ends with the last line before the crash, which names the
        // thread that the dump holds as the crashing one.
        std::string log = ReadText(L"rivaziz.log");
        size_t fires = log.rfind("Crash test fires on thread ");
        ASSERT_NE(std::string::npos, fires) << log;
        std::string thread = log.substr(fires + 27, log.size() - fires - 27 - 2);
        EXPECT_EQ("\r\n", log.substr(log.size() - 2));
        EXPECT_EQ((std::vector<int>{1, 2, 3}), NumberedLines(log));

        ASSERT_TRUE(Exists(L"kexodump0.dmp"));
        EXPECT_NE(std::string::npos, DumpReport(L"kexodump0.dmp").find("Signature: 0x504d444d (MDMP)"));
        std::string stream = ExceptionStream();
        ASSERT_FALSE(stream.empty());
        char threadHex[32];
        snprintf(threadHex, sizeof threadHex, "0x%lx", strtoul(thread.c_str(), nullptr, 10));
        EXPECT_NE(std::string::npos, stream.find("ThreadId: " + std::string(threadHex))) << stream;
        EXPECT_NE(std::string::npos, stream.find("0xc0000005")) << stream;
    }
}

// The worker alone ("-run", no supervisor to tell) dumps as usual: first the
// memory problem's message, then the dump; two crashes at once leave a
// whole first dump.
TEST_F(SupervisorTest, TheMemoryProblemIsToldBeforeTheDump)
{
    SetEnvironmentVariableW(L"ORVELA_CRASH_TEST", L"memory,2");
    Program worker;
    ASSERT_TRUE(Start(worker, L"-run"));
    HWND box = FindTopLevel(L"#32770", worker.Id(), 0, 60000);
    ASSERT_NE(nullptr, box) << "no message";
    std::wstring text = ChildTexts(box);
    EXPECT_NE(std::wstring::npos, text.find(L"has encountered a memory problem and needs to close.")) << text;
    EXPECT_NE(std::wstring::npos, text.find(L"You can enlarge your virtual memory and try again.")) << text;
    // While the message shows (its thread runs the box's loop) no dump is
    // written.
    programroads::WaitPainted(box);
    testshots::SaveScreenshot(L"crash-memory-message.png");
    EXPECT_FALSE(Exists(L"kexodump0.dmp")) << "the message comes first";

    SetForegroundWindow(box);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == box; }, 5000));
    PressKey(VK_RETURN);
    EXPECT_NE(STILL_ACTIVE, worker.WaitForExit(kCrashMs));
    std::string stream = ExceptionStream();
    EXPECT_NE(std::string::npos, stream.find("0xe0000001")) << stream;
    EXPECT_FALSE(Exists(L"rivaziz.log"));
}

TEST_F(SupervisorTest, TwoCrashesAtOnceLeaveAWholeFirstDump)
{
    SetEnvironmentVariableW(L"ORVELA_CRASH_TEST", L"threads,2");
    Program worker;
    ASSERT_TRUE(Start(worker, L"-run"));
    EXPECT_NE(STILL_ACTIVE, worker.WaitForExit(kCrashMs));
    std::string stream = ExceptionStream();
    EXPECT_NE(std::string::npos, stream.find("0xc0000005")) << stream;
}

TEST_F(SupervisorTest, RestartAndCrashSignalsFromOutside)
{
    Program supervisor;
    HWND main = nullptr;
    DWORD first = StartSupervisor(supervisor, &main);
    ASSERT_NE(0u, first);

    // Restart: a new worker, which finds the first one's mutex.
    ASSERT_TRUE(SetNamedEvent(kRestartEvent));
    DWORD second = WaitForNewChild(supervisor.Id(), {first}, 10000);
    ASSERT_NE(0u, second) << "no new worker";
    // A crash signal before the new worker's first time-out is ignored once.
    ASSERT_TRUE(SetNamedEvent(kCrashEvent));
    HWND box = FindTopLevel(L"#32770", second, 0, 30000);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(L"Orvela Photo Recovery", TextOf(box));
    EXPECT_NE(std::wstring::npos, ChildTexts(box).find(L"This program is already running!"));
    EXPECT_TRUE(supervisor.Running());
    EXPECT_EQ(0u, WaitForNewChild(supervisor.Id(), {first, second}, 500)) << "no reporter yet";

    // The second one starts the reporter, and the supervisor ends.
    ASSERT_TRUE(SetNamedEvent(kCrashEvent));
    std::set<DWORD> seen = ChildrenUntilExit(supervisor, 30000);
    ASSERT_FALSE(supervisor.Running());
    seen.erase(first);
    seen.erase(second);
    EXPECT_EQ(1u, seen.size()) << "the reporter started";

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    PostMessageW(main, WM_CLOSE, 0, 0);
}

TEST_F(SupervisorTest, ADbgHelpBesideTheProgramIsUsed)
{
    // The stand-in writes its own marker as the dump; one without
    // MiniDumpWriteDump writes none, but the reporter still starts.
    struct Case {
        const char* stub;
        const char* dump;
    } cases[] = {{"ORVELA_STUB_DBGHELP", "dump of the stub DbgHelp"}, {"ORVELA_STUB_DBGHELP_BARE", nullptr}};
    SetEnvironmentVariableW(L"ORVELA_CRASH_TEST", L"thread,1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stub);
        DeleteFileW(At(L"kexodump0.dmp").c_str());
        ASSERT_TRUE(CopyFileW(testshots::PathFromEnv(c.stub).c_str(), At(L"DbgHelp.dll").c_str(), FALSE));
        Program supervisor;
        ASSERT_NE(0u, StartSupervisor(supervisor));
        std::set<DWORD> seen = ChildrenUntilExit(supervisor, kCrashMs);
        ASSERT_FALSE(supervisor.Running());
        EXPECT_EQ(2u, seen.size()) << "worker and reporter";
        if (c.dump) {
            EXPECT_EQ(c.dump, ReadText(L"kexodump0.dmp"));
        } else {
            EXPECT_FALSE(Exists(L"kexodump0.dmp"));
        }
    }
}

// A C++ exception that leaves a thread of the worker (here without a
// supervisor: the test holds the crash event and the shared log) takes the
// crash road: the log names the exception, the dump holds it, the crash
// event is set and the worker ends.
TEST_F(SupervisorTest, AnExceptionThatLeavesAThreadTakesTheCrashRoad)
{
    HANDLE crash = CreateEventW(nullptr, FALSE, FALSE, kCrashEvent);
    ASSERT_TRUE(crash);
    CFMappingLog log(0);
    SetEnvironmentVariableW(L"ORVELA_CRASH_TEST", L"throw,2");
    Program worker;
    ASSERT_TRUE(Start(worker, L"-run"));
    EXPECT_NE(STILL_ACTIVE, worker.WaitForExit(kCrashMs));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(crash, 0)) << "the crash event";
    CloseHandle(crash);
    ASSERT_TRUE(Exists(L"kexodump0.dmp"));
    std::string stream = ExceptionStream();
    EXPECT_NE(std::string::npos, stream.find("0xe0000002")) << stream;

    HANDLE file = CreateFileW(At(L"shared.log").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    EXPECT_EQ(1, log.SaveAsFile(file));
    CloseHandle(file);
    const std::string text = ReadText(L"shared.log");
    EXPECT_NE(std::string::npos, text.find("Unhandled exception on thread ")) << text;
    EXPECT_NE(std::string::npos, text.find(": Crash test throws on a thread\r\n")) << text;
}

}  // namespace
