// The crash capture's own parts: where a dump goes (beside the program, one
// separator; nowhere without a program folder), and a later crash that
// waits for the first dump only up to its bound. The dumps themselves are
// written end to end by the program (tests/app/SupervisorTest.cpp).
#include <gtest/gtest.h>

#include "report/CrashCapture.h"
#include "tests/common/WaitUntil.h"

#include <atomic>
#include <string>
#include <thread>

namespace {

TEST(CrashCaptureTest, TheDumpLiesInTheProgramFolderAndNowhereElse)
{
    const struct {
        const wchar_t* program;
        int number;
        const wchar_t* dump;
    } cases[] = {
        {L"C:\\Program Files\\Orvela\\OrvelaPhotoRecovery.exe", 0, L"C:\\Program Files\\Orvela\\kexodump0.dmp"},
        {L"C:\\Orvela.exe", 1, L"C:\\kexodump1.dmp"},
        {L"\\\\server\\share\\tools\\o.exe", 12, L"\\\\server\\share\\tools\\kexodump12.dmp"},
        // No folder: no dump at all (it once went to the drive's root).
        {L"OrvelaPhotoRecovery.exe", 0, L""},
        {L"", 0, L""},
        {nullptr, 0, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(c.dump), CrashDumpPath(c.program, c.number)) << (c.program ? c.program : L"(null)");
}

TEST(CrashCaptureTest, ALaterCrashWaitsForTheFirstDumpOnlyUpToItsBound)
{
    FirstDumpGate gate;
    gate.Claim();
    // The thread that writes the first dump never waits for itself.
    EXPECT_FALSE(gate.Wait(60000));

    // A first dump that never closes holds a later crash only for the bound.
    std::atomic<bool> back{false}, waited{false};
    std::thread later([&] {
        waited = gate.Wait(200);
        back = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return back.load(); }, 20000)) << "the later crash waits for ever";
    if (!back) gate.Close();  // let it go before the join
    later.join();
    EXPECT_TRUE(waited);

    // Once the first dump is closed, a later crash goes on at once.
    gate.Close();
    back = false;
    std::thread closed([&] {
        waited = gate.Wait(INFINITE);
        back = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return back.load(); }, 20000));
    closed.join();
    EXPECT_TRUE(waited);
}

}  // namespace
