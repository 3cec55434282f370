// The writer against the real file system under Wine: attributes and times
// as Windows reports them, the log lines of failed files, and a target drive
// that fills up (drive T:, a small tmpfs that scripts/small-target.sh
// attaches while these tests run).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/recover/RecoveryWriter.h"
#include "tests/common/MemoryDevice.h"
#include "tests/common/OnCi.h"
#include "tests/engine/recover/RecoverTestSupport.h"

using namespace recovertest;

namespace {

std::wstring g_logPath;

// The log of this test program goes to a file the tests read.
class LogToFile : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::wstring dir = NewTargetFolder();
        g_logPath = Join(dir, L"recover-tests.log");
        InitLogW(g_logPath.c_str(), 0, kLogToFile);
    }
};
const ::testing::Environment* const g_log = ::testing::AddGlobalTestEnvironment(new LogToFile);

std::string LogText()
{
    const std::vector<uint8_t> bytes = ReadBack(g_logPath);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> Sectors(const MemoryDevice& d, uint64_t first, uint64_t bytes)
{
    return std::vector<uint8_t>(d.bytes.begin() + first * kSectorSize, d.bytes.begin() + first * kSectorSize + bytes);
}

uint64_t TimeOf(const FILETIME& t) { return FileTimeToU64(t); }

}  // namespace

TEST(RecoveryWriterOnDisk, AttributesAndTimesComeBackAsTheTargetKeepsThem)
{
    MemoryDevice device(200);
    TestTree tree(1);
    const uint64_t created = 130000000000000000ull, written = 131000000000000123ull,
                   accessed = 132000000000000456ull;
    tree.File(nullptr, L"readonly.txt", 100, 0x01).Runs({{10, 1}}).Times(created, written, accessed);
    tree.File(nullptr, L"hidden.txt", 100, 0x02 | 0x20).Runs({{11, 1}}).Times(created, written, accessed);
    tree.File(nullptr, L"system.txt", 100, 0x04).Runs({{12, 1}}).Times(created, written, accessed);
    TestProperties& carved = tree.File(nullptr, L"FILE001.JPG", 100, 0x20).Runs({{13, 1}});
    carved.validMask = 0x1C7;

    const std::wstring dir = NewTargetFolder();
    // Whether this target keeps the system attribute at all.
    const std::wstring probe = Join(dir, L"probe");
    WriteWhole(probe, Text("x"));
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_SYSTEM);
    const bool keepsSystem = (GetFileAttributesW(probe.c_str()) & FILE_ATTRIBUTE_SYSTEM) != 0;

    FILETIME before;
    GetSystemTimeAsFileTime(&before);
    RecoverNodeJob job;
    ASSERT_EQ(1, RecoverNodeToFolder(job, nullptr, &device, tree.root, dir.c_str(), nullptr));
    const std::wstring top = job.createdFolder;

    struct Expect {
        const wchar_t* name;
        DWORD set, clear;
        bool timesFromDisk;
    } expects[] = {
        {L"readonly.txt", FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, true},
        {L"hidden.txt", FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, true},
        {L"system.txt", keepsSystem ? DWORD(FILE_ATTRIBUTE_SYSTEM) : 0, FILE_ATTRIBUTE_HIDDEN, true},
        {L"FILE001.JPG", 0, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, false},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(std::string(e.name, e.name + wcslen(e.name)));
        const std::wstring path = Join(top, e.name);
        // Times first: reading the contents may move the access time.
        HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        FILETIME c, a, w;
        ASSERT_TRUE(GetFileTime(h, &c, &a, &w));
        CloseHandle(h);
        if (e.timesFromDisk) {
            EXPECT_EQ(written, TimeOf(w));
            EXPECT_EQ(accessed, TimeOf(a));
        } else {
            // The times the system gave the new file.
            EXPECT_GE(TimeOf(w) + 20000000, TimeOf(before));
        }
        const DWORD attributes = GetFileAttributesW(path.c_str());
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
        EXPECT_EQ(e.set, attributes & e.set);
        EXPECT_EQ(0u, attributes & e.clear);
    }
    EXPECT_EQ(Sectors(device, 10, 100), ReadBack(Join(top, L"readonly.txt")));
}

// Data past the device's end: the bytes inside are written, the file fails
// with its reason logged, the files around it are saved.
TEST(RecoveryWriterOnDisk, ARunPastTheDeviceFailsOnlyItsFile)
{
    MemoryDevice device(100);
    TestTree tree(1);
    tree.File(nullptr, L"before.bin", 1000).Runs({{10, 2}});
    tree.File(nullptr, L"past the end.bin", 4096).Runs({{96, 8}});
    tree.File(nullptr, L"after.bin", 700).Runs({{20, 2}});
    const std::wstring dir = NewTargetFolder();
    RecordingCallback callback;
    RecoverNodeJob job;
    ASSERT_EQ(1, RecoverNodeToFolder(job, &callback, &device, tree.root, dir.c_str(), nullptr));
    EXPECT_EQ(kRecoverOk, job.status);
    EXPECT_EQ(2, callback.filesDone);
    EXPECT_EQ(Sectors(device, 10, 1000), ReadBack(Join(job.createdFolder, L"before.bin")));
    EXPECT_EQ(Sectors(device, 96, 2048), ReadBack(Join(job.createdFolder, L"past the end.bin")));
    EXPECT_EQ(Sectors(device, 20, 700), ReadBack(Join(job.createdFolder, L"after.bin")));
    const std::string log = LogText();
    EXPECT_NE(std::string::npos, log.find("lies past the device's end")) << log;
    EXPECT_NE(std::string::npos, log.find("recover file fail, :past the end.bin")) << log;
    EXPECT_EQ(std::string::npos, log.find("recover file fail, :after.bin")) << log;
}

// A target drive that fills up: every file saved before is whole, every
// file whose bytes did not all fit is logged as failed and not counted,
// and the walk goes to its end.
TEST(RecoveryWriterOnDisk, ATargetThatFillsUpFailsTheFilesThatDoNotFit)
{
    ULARGE_INTEGER freeBytes, totalBytes;
    if (!GetDiskFreeSpaceExW(L"T:\\", &freeBytes, &totalBytes, nullptr) || totalBytes.QuadPart > (4u << 20))
        ORVELA_SKIP_UNLESS_CI("no small target drive T: (scripts/small-target.sh)");

    const int files = 8;
    const uint64_t size = 100 * 1024;
    MemoryDevice device(files * size / kSectorSize + 16);
    TestTree tree(1);
    for (int i = 0; i < files; ++i)
        tree.File(nullptr, L"photo" + std::to_wstring(i) + L".jpg", size).Runs({{int64_t(i * size / 512), size / 512}});
    RecordingCallback callback;
    RecoverNodeJob job;
    ASSERT_EQ(1, RecoverNodeToFolder(job, &callback, &device, tree.root, L"T:\\", nullptr));
    EXPECT_EQ(kRecoverOk, job.status);
    EXPECT_EQ(size_t(files), callback.begun.size());

    const std::string log = LogText();
    int whole = 0, failed = 0;
    for (int i = 0; i < files; ++i) {
        const std::wstring name = L"photo" + std::to_wstring(i) + L".jpg";
        const std::wstring path = Join(job.createdFolder, name);
        const std::vector<uint8_t> saved = ReadBack(path);
        const bool isWhole = saved == Sectors(device, i * size / 512, size);
        const bool logged = log.find("recover file fail, :photo" + std::to_string(i) + ".jpg") != std::string::npos;
        EXPECT_NE(isWhole, logged) << i;
        EXPECT_TRUE(isWhole || failed > 0 || whole == i) << "files saved before a failure are whole";
        whole += isWhole;
        failed += !isWhole;
        DeleteFileW(path.c_str());
    }
    RemoveDirectoryW(job.createdFolder.c_str());
    EXPECT_GT(whole, 0);
    EXPECT_GT(failed, 0);
    EXPECT_EQ(whole, callback.filesDone);
}
