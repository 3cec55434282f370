/*
 * Tests the log sinks at three depths: SharedLogBuffer's fitting rule on a plain array standing in
 * for the section, CFMappingLog's section shared between a supervisor (index 0) and a worker
 * (index 1) and drained to a file, and CFileLog's default log. The cases that need a second
 * process run log_writer_probe.exe from this test's own folder, with a chosen working folder, and
 * judge it by its exit code and by the text it leaves behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log/LogSinks.h"
#include "tests/common/FileBytes.h"

namespace {

// The folder of the running test executable, with its trailing separator kept, so the probe is
// found next to it.
std::wstring ProgramDir()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p = path;
    return p.substr(0, p.find_last_of(L"\\/") + 1);
}

// A failed CreateDirectoryW, for example because the folder is left from an earlier run, is
// ignored; the result always ends in a backslash.
std::wstring TempDir(const wchar_t* name)
{
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring dir = std::wstring(tmp) + name;
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir + L"\\";
}

// Exit codes above 1000 mean the probe never started (1000 plus the launch error), so they cannot
// be confused with the probe's own 0 or 2; 99 remains only if GetExitCodeProcess fails.
DWORD RunProbe(const wchar_t* mode, const std::wstring& cwd)
{
    // CreateProcessW may write into its command-line buffer, hence the mutable &cmd[0] rather than
    // a literal.
    std::wstring cmd = L"\"" + ProgramDir() + L"log_writer_probe.exe\" " + mode;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                        cwd.empty() ? nullptr : cwd.c_str(), &si, &pi))
        return 1000 + GetLastError();
    WaitForSingleObject(pi.hProcess, 30000);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

// Casts each wide character to char, so it is only meant for the plain ASCII temp paths used here.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

}  // namespace

TEST(SharedLogBuffer, LinesThatDoNotFitAreDroppedWhole)
{
    // Filling the section with 0xFF makes the first check prove that Attach with true resets the
    // used count.
    std::vector<uint32_t> section(kSharedLogSize / 4, 0xFFFFFFFFu);
    SharedLogBuffer buf;
    buf.Attach(section.data(), true);
    EXPECT_EQ(0u, buf.Used()) << "attaching empties the section";
    EXPECT_FALSE(buf.Append(nullptr, 3));
    EXPECT_FALSE(buf.Append("x", 0));

    // The first word of the section is the used count; here 10 bytes remain, a 7-byte line is
    // refused whole and a 6-byte line fits, so the count can never exceed kSharedLogSize - 4.
    section[0] = kSharedLogSize - 10;
    EXPECT_FALSE(buf.Append("1234567", 7));
    EXPECT_EQ(kSharedLogSize - 10, buf.Used());
    EXPECT_TRUE(buf.Append("123456", 6));
    EXPECT_EQ(kSharedLogSize - 4, buf.Used());
    EXPECT_FALSE(buf.Append("1", 1));

    // A corrupt used count writes nothing.
    section[0] = kSharedLogSize;
    EXPECT_FALSE(buf.WriteToFile(INVALID_HANDLE_VALUE));
}

TEST(CFMappingLog, SupervisorDrainsTheWorkersLines)
{
    CFMappingLog supervisor(0);
    ASSERT_TRUE(supervisor.HasView());
    // The probe attaches to this supervisor's section; the head expected below shows that only
    // levels 2 to 4 arrive, each ending in CRLF, because the minimum of 2 from the first InitLogW
    // survives the second set-up.
    ASSERT_EQ(0u, RunProbe(L"shared", L""));
    EXPECT_GT(supervisor.GetUsedBytes(), 0u);

    std::wstring out = TempDir(L"orvela-logtest") + L"drained.log";
    HANDLE f = CreateFileW(out.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    EXPECT_TRUE(supervisor.SaveAsFile(f));
    CloseHandle(f);
    // Saving drains the section, so a second save would write nothing.
    EXPECT_EQ(0u, supervisor.GetUsedBytes());

    std::vector<uint8_t> bytes = ReadWholeFile(Narrow(out));
    std::string text(bytes.begin(), bytes.end());
    const std::string head = "two 2\r\nthree wide\r\nfour narrow\r\n";
    const std::string tail = "batch_read_sector start 12288, count: 1024\r\n";
    ASSERT_EQ(head, text.substr(0, head.size()));
    ASSERT_GE(text.size(), head.size() + tail.size());
    EXPECT_EQ(tail, text.substr(text.size() - tail.size()));
    // The line with characters outside the code page is converted as far as
    // the conversion goes and keeps its ending.
    std::string wide = text.substr(head.size(), text.size() - head.size() - tail.size());
    EXPECT_EQ(0u, wide.find("wide ")) << wide;
    EXPECT_EQ(wide.size() - 2, wide.find("\r\n")) << wide;
}

// Invalid and null handles are refused before draining, while a real handle that cannot be written
// to (opened for reading only) fails the write yet still empties the section.
TEST(CFMappingLog, DrainEmptiesEvenWhenTheWriteFails)
{
    CFMappingLog supervisor(0);
    ASSERT_TRUE(supervisor.HasView());
    ASSERT_TRUE(supervisor.Write("abc\r\n", 5));
    EXPECT_EQ(5u, supervisor.GetUsedBytes());
    EXPECT_FALSE(supervisor.SaveAsFile(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(supervisor.SaveAsFile(nullptr));
    EXPECT_EQ(5u, supervisor.GetUsedBytes()) << "refused handles drain nothing";

    std::wstring path = TempDir(L"orvela-logtest") + L"readonly.log";
    HANDLE w = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(w);
    HANDLE r = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, r);
    EXPECT_FALSE(supervisor.SaveAsFile(r));
    CloseHandle(r);
    EXPECT_EQ(0u, supervisor.GetUsedBytes());
}

TEST(CFMappingLog, AWorkerThatOpensTheSectionKeepsItsText)
{
    // A restarted worker opens the section while the lines of the one
    // before still wait for the supervisor's next save.
    CFMappingLog supervisor(0);
    ASSERT_TRUE(supervisor.HasView());
    ASSERT_TRUE(supervisor.Write("first\r\n", 7));
    CFMappingLog worker(1);
    ASSERT_TRUE(worker.HasView());
    EXPECT_EQ(7u, worker.GetUsedBytes());
    ASSERT_TRUE(worker.Write("second\r\n", 8));
    EXPECT_EQ(15u, supervisor.GetUsedBytes());
}

TEST(CFMappingLog, WorkerWithoutSupervisorLogsNothing)
{
    // Index 1 only opens an existing section, so with no supervisor it has no view and every write
    // fails.
    CFMappingLog worker(1);  // nobody created the section
    EXPECT_FALSE(worker.HasView());
    EXPECT_FALSE(worker.Write("x\r\n", 3));
}

TEST(CFileLog, FirstWriteWithoutSetUpCreatesDefaultLog)
{
    std::wstring dir = TempDir(L"orvela-defaultlog");
    std::wstring file = dir + L"DefaultLog.log";
    // Writing stale text first proves the default log is recreated, not appended to.
    HANDLE old = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD w;
    WriteFile(old, "stale text\r\n", 12, &w, nullptr);
    CloseHandle(old);

    // The probe runs with dir as its working folder, which is where DefaultLog.log is expected;
    // the level 2 second line shows the default minimum admits level 2.
    ASSERT_EQ(0u, RunProbe(L"default", dir));
    std::vector<uint8_t> bytes = ReadWholeFile(Narrow(file));
    EXPECT_EQ("first line 1\r\nsecond line\r\n", std::string(bytes.begin(), bytes.end()));
}
