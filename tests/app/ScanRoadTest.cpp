// The scan road: Next on the memory card, as a partition and as a disk,
// scans it under the "Full Scan" and "Building directory tree" dialogs over
// the disabled main window and hands the card's tree over (the worker's
// log, held here as the supervisor holds it, tells what arrived; the count
// of files is the one the scan bench finds); Back asks before it lets the
// found files go, and the worker's threads come back to what they were.
// Cancel on a large empty drive asks first, then ends with "No files found".
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/common/ImageDrives.h"
#include "tests/common/OnCi.h"
#include "tests/common/ProgramRoads.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace programroads;

class ScanRoadTest : public ProgramRoad {};

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

TEST_F(ScanRoadTest, NextScansTheChosenDriveAndHandsOverTheFoundFiles)
{
    // The bench counts every file; the product lists pictures, audio and
    // video only, not the card's NOTES.TXT.
    const uint64_t benchFiles = FilesFoundByTheBench("fat32.img");
    ASSERT_GT(benchFiles, 1u) << "scan_image.exe found no files on fat32.img";
    const uint64_t expectedFiles = benchFiles - 1;

    // The card's partition row is the list's last; its disk the row above.
    struct Step {
        const char* row;
        int up;
        const wchar_t* fullScanShot;
        const wchar_t* buildShot;
    } steps[] = {{"CARD(S:\\, FAT32)", 0, L"next-full-scan.png", L"next-building-tree.png"},
                 {"Disk image S: USB Device", 1, L"next-full-scan-disk.png", L"next-building-tree-disk.png"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.row);
        const size_t logged = log.Text().size();
        const int threads = ThreadsOf(worker.Id());
        SelectRow(drivePage, 60, step.up);
        DialogWatch watch(worker.Id(), main,
                          {{L"Full Scan", step.fullScanShot}, {L"Building directory tree", step.buildShot}});
        ClickCentre(next);
        const std::string result = log.WaitForLine("OnScanResult:", logged, 60000);
        watch.Stop();
        ASSERT_FALSE(result.empty()) << "no OnScanResult line in the worker's log";
        std::cout << result << std::endl;
        // The full scan and the tree build, each under its dialog over the
        // disabled main window, as far as they were seen (the card's are
        // quick; the scan tests in the test program hold them).
        for (const ShownDialog& d : watch.Shown())
            std::wcout << L"shown: " << d.title << (d.mainEnabled ? L" (main enabled)" : L"") << std::endl;
        EXPECT_TRUE(watch.NeverOverEnabledMain(L"Full Scan"));
        EXPECT_TRUE(watch.NeverOverEnabledMain(L"Building directory tree"));
        EXPECT_NE(std::string::npos, result.find("trees=1 "));
        EXPECT_NE(std::string::npos, result.find(" first=1 FAT32"));
        EXPECT_NE(std::string::npos, result.find(" files=" + std::to_string(expectedFiles) + " "))
            << "scan_image.exe found " << expectedFiles;
        EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, 10000));
        EXPECT_EQ(nullptr, FindTopLevel(L"#32770", worker.Id(), 0, 0)) << "a dialog stayed";
        // The found files on the browser page; Back (asked first) leaves it.
        LeaveTheBrowserPage();
        EXPECT_TRUE(ThreadsComeBackTo(worker.Id(), threads, 5000)) << ThreadsOf(worker.Id()) << " threads";
    }
    CloseTheProgram();
}

TEST_F(ScanRoadTest, CancelOnALargeEmptyDriveAsksFirstThenFindsNothing)
{
    const char* fixtures = getenv("ORVELA_FIXTURES");
    ASSERT_NE(nullptr, fixtures);
    const std::string dir(fixtures);
    // 16 GiB of nothing (a sparse file), linked as drive W: while the
    // program runs: its scan lasts until it is cancelled, however fast the
    // machine reads.
    const std::wstring image = PathFromEnv("ORVELA_FIXTURES") + L"\\cancel-sparse.img";
    HANDLE file = CreateFileW(image.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER size;
    size.QuadPart = 16ll << 30;
    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);

    HWND refresh = FindChild(drivePage, 158);
    ASSERT_NE(nullptr, refresh);
    const LinkedDrive drive(L'W', dir + "/mnt", dir + "/cancel-sparse.img");
    if (!drive.Linked()) {
        CloseTheProgram();
        DeleteFileW(image.c_str());
        ORVELA_SKIP_UNLESS_CI("the mount manager links no drive here");
        return;
    }
    // Refresh makes the list anew with W:, the last disk: its rows are the
    // list's last.
    HWND rows = DriveRows(main);
    ClickCentre(refresh);
    ASSERT_TRUE(WaitUntil([&] { return DriveRows(main) && DriveRows(main) != rows; }, 10000)) << "no new list";
    SelectRow(drivePage, 60, 0);
    const int threads = ThreadsOf(worker.Id());
    ClickCentre(next);
    HWND scan = FindTopLevel(L"#32770", worker.Id(), 0, 10000);
    ASSERT_NE(nullptr, scan);
    EXPECT_EQ(L"Full Scan", TextOf(scan));
    EXPECT_FALSE(IsWindowEnabled(main));
    SaveScreenshot(L"cancel-full-scan.png");
    HWND cancel = FindChild(scan, IDCANCEL);
    ASSERT_NE(nullptr, cancel);

    // No: the scan goes on as it was.
    ClickCentre(cancel);
    EXPECT_EQ(L"Searching", AnswerQuestion(worker.Id(), L"Do you want to stop searching?", L"&No"));
    // The question's loop has ended once the scan dialog is the process's
    // only dialog again.
    HWND only = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (only = FindTopLevel(L"#32770", worker.Id(), 0, 0)) == scan; }, 5000))
        << "another dialog: " << (only ? "\"" + Narrow(TextOf(only)) + "\"" : std::string("none"));
    EXPECT_EQ(L"Full Scan", TextOf(scan));
    EXPECT_TRUE(IsWindowEnabled(cancel));
    // Yes: "Cancelling...", Cancel disabled, and then nothing found. The
    // dialog takes input again once its activation has come back.
    EXPECT_TRUE(WaitForInput(scan)) << InputState(scan);
    ClickCentre(cancel);
    HWND box = nullptr;
    WaitUntil([&] {
        WindowSearch s = {L"#32770", worker.Id(), 0, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
        if (s.found && TextOf(s.found) == L"Searching") box = s.found;
        return box != nullptr;
    }, 10000);
    ASSERT_NE(nullptr, box);
    HWND yes = FindChild(box, IDYES);
    ASSERT_NE(nullptr, yes);
    ClickCentre(yes);
    // The caption changes once the box's loop has ended (a moment later on a
    // busy machine), unless the scan has returned and the dialog gone first.
    bool cancelling = false;
    WaitUntil([&] {
        cancelling = IsWindow(scan) && TextOf(scan) == L"Cancelling...";
        return cancelling || !IsWindow(scan);
    }, 10000);
    if (cancelling && IsWindow(scan)) {
        EXPECT_FALSE(IsWindowEnabled(cancel));
    }
    EXPECT_EQ(L"OrvelaPhotoRecovery", AnswerQuestion(worker.Id(), L"No files found", L"OK"));
    // The frame is enabled again once the box's loop has ended (a moment
    // later on a busy machine).
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, 10000));
    EXPECT_TRUE(ThreadsComeBackTo(worker.Id(), threads, 5000)) << ThreadsOf(worker.Id()) << " threads";

    PostMessageW(main, WM_CLOSE, 0, 0);
    const DWORD exitCode = worker.WaitForExit(30000);
    if (exitCode != 0) SaveScreenshot(L"cancel-full-scan-not-closed.png");
    EXPECT_EQ(0u, exitCode);
    DeleteFileW(image.c_str());
}

}  // namespace
