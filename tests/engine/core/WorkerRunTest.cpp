// The worker run: a body that throws ends its job as a failure, logged, and
// the caller returns only once the worker thread has ended, thrown or not.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/WorkerRun.h"
#include "engine/log/Log.h"

#ifdef _WIN32
#include <windows.h>

#include "tests/common/FileBytes.h"
#endif

namespace {

// Set by a thread-local object of the worker when its thread ends.
std::atomic<int> g_threadsEnded{0};
struct ThreadEndMark {
    bool used = false;
    ~ThreadEndMark()
    {
        if (used) ++g_threadsEnded;
    }
};
thread_local ThreadEndMark t_mark;

struct Job {
    int thrown = 0;  // 0 none, 1 a standard exception, 2 anything else
    bool ran = false;
#ifdef _WIN32
    DWORD thread = 0;
#endif
};

void Body(void* context)
{
    Job* job = static_cast<Job*>(context);
    t_mark.used = true;
    job->ran = true;
#ifdef _WIN32
    job->thread = GetCurrentThreadId();
#endif
    if (job->thrown == 1) throw std::runtime_error("damaged sector");
    if (job->thrown == 2) throw 42;
}

// The worker thread no longer runs.
void ExpectThreadGone(const Job& job, int endedBefore)
{
    EXPECT_EQ(endedBefore + 1, g_threadsEnded.load()) << "the worker's thread has not ended yet";
#ifdef _WIN32
    HANDLE h = OpenThread(SYNCHRONIZE, FALSE, job.thread);
    if (h) {
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 0)) << "the worker's thread still runs";
        CloseHandle(h);
    }
#endif
}

#ifdef _WIN32
// This program's log, in a file of its own (the first use of the log
// chooses the file).
std::string LogText()
{
    static const std::string path = [] {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        std::string p = std::string(temp) + "orvela-worker-" + std::to_string(GetCurrentProcessId()) + ".log";
        DeleteFileA(p.c_str());
        InitLogA(p.c_str(), 0, kLogToFile);
        return p;
    }();
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}
#endif

}  // namespace

TEST(RunOnWorker, ABodyThatThrowsEndsItsJobAsAFailureWithTheThreadGone)
{
#ifdef _WIN32
    LogText();
#endif
    const struct {
        int thrown;
        bool succeeds;
        const char* logged;  // the log line the job leaves
    } cases[] = {
        {0, true, nullptr},
        {1, false, "worker: the job ended by an exception: damaged sector"},
        {2, false, "worker: the job ended by an exception\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thrown);
        Job job;
        job.thrown = c.thrown;
        const int ended = g_threadsEnded.load();
        EXPECT_EQ(c.succeeds, RunOnWorker(Body, &job));
        EXPECT_TRUE(job.ran);
        ExpectThreadGone(job, ended);
#ifdef _WIN32
        if (c.logged) {
            EXPECT_NE(std::string::npos, LogText().find(c.logged)) << LogText();
        }
#endif
    }
    // The program lives on: later jobs run as before.
    Job after;
    EXPECT_TRUE(RunOnWorker(Body, &after));
    EXPECT_TRUE(after.ran);
}
