// The entry of every test program, with its watchdog (tests/common/TestBudget.h).
//
// A test that runs longer than its budget cannot be ended from outside its
// thread, and the test runner sits on that thread. So the watchdog fails the
// test where it stands: it prints the test's name and where each thread of
// the program is (module and offset of each frame, for addr2line), stops
// the program's other threads (under Windows it ends them, so that their
// windows go and nothing of theirs reaches the screen any more), and runs the
// program again over the tests that did not run yet, with the output going
// on in the same place. The program's exit code then says that a test failed.
#include <gtest/gtest.h>

#include "tests/common/TestBudget.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>
#else
#include <dirent.h>
#include <unistd.h>
#include <fstream>
#endif

namespace testwatch {

namespace {

// Set in the program that runs again after a test ran out of its budget.
const char kFailedBefore[] = "ORVELA_TEST_FAILED_BEFORE";

std::map<std::string, int>& SuiteBudgets()
{
    static std::map<std::string, int> budgets;
    return budgets;
}

int BudgetOf(const std::string& suite)
{
    const auto& budgets = SuiteBudgets();
    auto it = budgets.find(suite);
    // A parameterised suite is "Instance/Suite".
    if (it == budgets.end() && suite.find('/') != std::string::npos) it = budgets.find(suite.substr(suite.rfind('/') + 1));
    if (it != budgets.end()) return it->second;
    const char* env = std::getenv("ORVELA_TEST_BUDGET");
    const int seconds = env ? std::atoi(env) : 0;
    return seconds > 0 ? seconds : 120;
}

// The filter of the tests after `ran` (all that started so far): the
// original filter with those names added to its negative part.
std::string FilterWithout(const std::string& original, const std::vector<std::string>& ran)
{
    std::string filter = original.empty() ? "*" : original;
    filter += filter.find('-') == std::string::npos ? "-" : ":";
    for (size_t i = 0; i < ran.size(); ++i) filter += (i ? ":" : "") + ran[i];
    return filter;
}

#ifdef _WIN32

// Written straight to the output handle: the other threads are stopped and
// may hold the C library's locks.
void Say(const char* text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// "module+0xoffset" of a code address.
void Where(DWORD64 address, char* out, size_t size)
{
    HMODULE module = nullptr;
    char path[MAX_PATH] = "?";
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(address), &module))
        GetModuleFileNameA(module, path, MAX_PATH);
    const char* name = std::strrchr(path, '\\');
    name = name ? name + 1 : path;
    std::snprintf(out, size, "%s+0x%llx", name,
                  static_cast<unsigned long long>(address - reinterpret_cast<DWORD64>(module)));
}

// The stopped thread's frames, as far as the unwind tables lead.
void SayFrames(HANDLE thread)
{
    CONTEXT context = {};
    context.ContextFlags = CONTEXT_FULL;
    if (!GetThreadContext(thread, &context)) {
        Say("    (no context)\n");
        return;
    }
    char line[512], where[MAX_PATH + 32];
#ifdef _WIN64
    for (int frame = 0; frame < 24 && context.Rip; ++frame) {
        Where(context.Rip, where, sizeof where);
        std::snprintf(line, sizeof line, "    #%d %s\n", frame, where);
        Say(line);
        DWORD64 base = 0;
        PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &base, nullptr);
        if (!function) {
            // A leaf function where the thread stopped: the return address
            // is on top of the stack. Elsewhere the walk ends here.
            if (frame > 0) break;
            context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
            context.Rsp += 8;
            continue;
        }
        void* handlerData = nullptr;
        DWORD64 establisher = 0;
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, context.Rip, function, &context, &handlerData, &establisher,
                         nullptr);
    }
#else
    Where(context.Eip, where, sizeof where);
    std::snprintf(line, sizeof line, "    #0 %s\n", where);
    Say(line);
#endif
}

// Stops every other thread of the program and shows where each stood; the
// test's thread first. The handles stay open for EndThreads.
std::vector<HANDLE> StopThreads(DWORD testThread)
{
    std::vector<HANDLE> stopped;
    stopped.reserve(256);
    std::vector<DWORD> ids;
    ids.reserve(256);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId() && entry.th32ThreadID != GetCurrentThreadId() &&
            ids.size() < ids.capacity())
            ids.push_back(entry.th32ThreadID);
    CloseHandle(snapshot);
    for (size_t i = 1; i < ids.size(); ++i)
        if (ids[i] == testThread) std::swap(ids[0], ids[i]);
    for (DWORD id : ids) {
        HANDLE thread = OpenThread(THREAD_ALL_ACCESS, FALSE, id);
        if (!thread) continue;
        SuspendThread(thread);
        stopped.push_back(thread);
    }
    char line[128];
    for (size_t i = 0; i < stopped.size(); ++i) {
        std::snprintf(line, sizeof line, "  thread %lu%s:\n", static_cast<unsigned long>(GetThreadId(stopped[i])),
                      GetThreadId(stopped[i]) == testThread ? " (the test's)" : "");
        Say(line);
        SayFrames(stopped[i]);
    }
    return stopped;
}

// The program again over the tests after `ran`; its exit code.
DWORD RunTheRest(const std::vector<std::string>& args, const std::string& filter)
{
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string command = std::string("\"") + exe + "\"";
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i].rfind("--gtest_filter=", 0) != 0) command += " \"" + args[i] + "\"";
    command += " \"--gtest_filter=" + filter + "\"";
    SetEnvironmentVariableA(kFailedBefore, "1");
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(exe, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        Say("[ WATCHDOG ] the program could not be started again for the tests after it\n");
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    return code;
}

#endif  // _WIN32

class Watchdog : public ::testing::EmptyTestEventListener {
public:
    explicit Watchdog(std::vector<std::string> args) : m_args(std::move(args)), m_thread([this] { Watch(); })
    {
#ifdef _WIN32
        m_testThread = GetCurrentThreadId();
#endif
    }
    ~Watchdog() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void OnTestStart(const ::testing::TestInfo& test) override
    {
        const std::string name = std::string(test.test_suite_name()) + "." + test.name();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_current = name;
            m_ran.push_back(m_current);
            m_budget = BudgetOf(test.test_suite_name());
            m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_budget);
        }
        m_changed.notify_all();
        // A seam to see the watchdog at work: the test ORVELA_TEST_HANG
        // names never ends.
        const char* hang = std::getenv("ORVELA_TEST_HANG");
        if (hang && name == hang)
            for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_current.clear();
        m_changed.notify_all();
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            const auto now = std::chrono::steady_clock::now();
            if (!m_current.empty() && now >= m_deadline) {
                lock.unlock();
                Expire();
            }
            // Looks again at least once a second, not only when told: under
            // Wine this thread once slept through every notification to the
            // first test's deadline, and the program's exit waited for it
            // (four minutes for a program whose tests took fifteen seconds).
            auto wake = now + std::chrono::seconds(1);
            if (!m_current.empty() && m_deadline < wake) wake = m_deadline;
            m_changed.wait_until(lock, wake);
        }
    }

    // The test ran out of its budget: never returns.
    [[noreturn]] void Expire()
    {
        std::string test, filter;
        int budget = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            test = m_current;
            budget = m_budget;
            filter = FilterWithout(::testing::GTEST_FLAG(filter), m_ran);
        }
        std::fflush(stdout);
        std::fflush(stderr);
        const std::string failed = "[  FAILED  ] " + test + " (watchdog: still running after its budget of " +
                                   std::to_string(budget) + " s)\n";
#ifdef _WIN32
        Say(("\n" + failed +
             "[ WATCHDOG ] where the program's threads stood (addr2line -f -C -e <module> <its image base + offset>):\n")
                .c_str());
        std::vector<HANDLE> stopped = StopThreads(m_testThread);
        for (HANDLE thread : stopped) TerminateThread(thread, 1);
        Say("[ WATCHDOG ] the program goes on with the tests after it\n");
        RunTheRest(m_args, filter);
        Say(("[ WATCHDOG ] the test that ran out of its budget:\n" + failed).c_str());
        TerminateProcess(GetCurrentProcess(), 1);
        for (;;) Sleep(INFINITE);
#else
        std::printf("\n%s[ WATCHDOG ] the program's threads:\n", failed.c_str());
        if (DIR* tasks = opendir("/proc/self/task")) {
            while (dirent* task = readdir(tasks)) {
                if (task->d_name[0] == '.') continue;
                std::ifstream stat(std::string("/proc/self/task/") + task->d_name + "/stat");
                std::ifstream syscall(std::string("/proc/self/task/") + task->d_name + "/syscall");
                std::string line, call;
                std::getline(stat, line);
                std::getline(syscall, call);
                std::printf("  %s (system call: %s)\n", line.c_str(), call.c_str());
            }
            closedir(tasks);
        }
        std::printf("[ WATCHDOG ] the program goes on with the tests after it\n");
        std::fflush(stdout);
        std::vector<char*> argv;
        std::string filterArg = "--gtest_filter=" + filter;
        for (size_t i = 0; i < m_args.size(); ++i)
            if (m_args[i].rfind("--gtest_filter=", 0) != 0) argv.push_back(&m_args[i][0]);
        argv.push_back(&filterArg[0]);
        argv.push_back(nullptr);
        setenv(kFailedBefore, "1", 1);
        execv("/proc/self/exe", argv.data());
        std::printf("[ WATCHDOG ] the program could not be started again\n");
        std::fflush(stdout);
        _exit(1);
#endif
    }

    std::vector<std::string> m_args;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    std::string m_current;
    std::vector<std::string> m_ran;
    int m_budget = 0;
    std::chrono::steady_clock::time_point m_deadline;
#ifdef _WIN32
    DWORD m_testThread = 0;
#endif
    std::thread m_thread;
};

}  // namespace

bool SetSuiteBudget(const char* suite, int seconds)
{
    SuiteBudgets()[suite] = seconds;
    return true;
}

}  // namespace testwatch

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    ::testing::InitGoogleTest(&argc, argv);
    auto* watchdog = new testwatch::Watchdog(args);
    ::testing::UnitTest::GetInstance()->listeners().Append(watchdog);
    const int result = RUN_ALL_TESTS();
    delete ::testing::UnitTest::GetInstance()->listeners().Release(watchdog);
    // A test before these ran out of its budget (the program was started
    // again after it).
    if (std::getenv(testwatch::kFailedBefore)) {
        std::printf("[ WATCHDOG ] a test before these ran out of its budget: see above\n");
        return 1;
    }
    return result;
}
