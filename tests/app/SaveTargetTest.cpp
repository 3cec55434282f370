// Saving found files, in this process: the target checks over a table of
// paths (the drive answers a drive cannot give here come through the
// volume query), the free-space query and its limit, a target on the
// scanned disk or partition, files of 4 GiB and encrypted files on a FAT32
// drive, the shell folder tree, the progress dialog over a slowed device
// (Enter and Escape, Cancel, the bar's range, no thread left), a typed
// folder that does not exist yet, and the report of what was saved.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include "engine/devices/PartitionDevice.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "tests/app/PageTestSupport.h"
#include "tests/common/ImageDrives.h"
#include "tests/common/MemoryDevice.h"
#include "tests/common/OnCi.h"
#include "tests/common/Screenshot.h"
#include "tests/common/TestPaths.h"
#include "tests/engine/recover/RecoverTestSupport.h"
#include "ui/controls/ShellTreeCtrl.h"
#include "ui/save/DestinationChecks.h"
#include "ui/save/RecoverFileDlg.h"
#include "ui/save/RecoveringDlg.h"
#include "ui/save/SelPathSaveFilesDlg.h"
#include "ui/save/VolumeText.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pagetest;
using recovertest::TestProperties;

// The texts of a box's static controls.
std::wstring StaticTexts(HWND box)
{
    // Concatenates, in child order and with no separator, the text of every Static child that has
    // any. Buttons and other classes add nothing. A box without Static text gives an empty string,
    // which AnsweredBoxes treats as not ready yet.
    std::wstring text;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // Class names past 31 characters and texts past 511 are cut. InternalGetWindowText reads
        // the stored text without sending WM_GETTEXT, so the watcher thread never waits on the
        // box's own thread.
        wchar_t cls[32] = {}, t[512] = {};
        GetClassNameW(c, cls, 32);
        InternalGetWindowText(c, t, 512);
        if (_wcsicmp(cls, L"Static") == 0 && t[0]) text += t;
    }
    return text;
}

// Message boxes of this process answered with a button from another
// thread; their texts in order.
class AnsweredBoxes {
public:
    // m_thread is declared last, so it starts only after m_button, m_stop, m_mutex and m_texts are
    // built; declaring it earlier would let Run read members not yet constructed. The default IDOK
    // suits plain message boxes.
    explicit AnsweredBoxes(int button = IDOK) : m_button(button), m_thread([this] { Run(); }) {}
    ~AnsweredBoxes()
    {
        // Run checks m_stop once per pass, so the join ends after the current poll or after the
        // wait for an answered box to go.
        m_stop = true;
        JoinPumping(m_thread);
    }
    std::vector<std::wstring> Texts()
    {
        // Returns a copy under the lock, since Run may append from its own thread while the test
        // polls the count.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }

private:
    void Run()
    {
        while (!m_stop) {
            // Skips windows that are not a finished message box. These are windows with no Static
            // child yet, with a progress bar (the saving dialog), or with a child of ID 1005, the
            // ID the shell tree has in the path dialog and in the shell-tree test.
            HWND box = FindOwnDialog();
            if (!box || !FindWindowExW(box, nullptr, L"Static", nullptr) || FindWindowExW(box, nullptr, L"msctls_progress32", nullptr) ||
                GetDlgItem(box, 1005)) {
                Sleep(20);  // the watcher's own polling tick
                continue;
            }
            const std::wstring text = StaticTexts(box);
            // A box may exist before its text is set; polling again avoids recording an empty
            // entry.
            if (text.empty()) {
                Sleep(20);  // the watcher's own polling tick
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_texts.push_back(text);
            }
            // Posts rather than sends, so this thread never blocks on the box. A box lacking
            // m_button gets IDOK instead, so AnsweredBoxes(IDYES) still closes an OK-only box.
            PostMessageW(box, WM_COMMAND, GetDlgItem(box, m_button) ? m_button : IDOK, 0);
            // Waiting for the box to close or hide keeps the next pass from finding and recording
            // the same box again.
            WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); });
        }
    }
    int m_button;
    // Written by the destructor's thread and read by Run, hence atomic.
    std::atomic<bool> m_stop{false};
    // Guards m_texts between Run and Texts.
    std::mutex m_mutex;
    std::vector<std::wstring> m_texts;
    std::thread m_thread;
};

// The volume query answers what the test says.
DWORD g_volumeError = 0;
// Once installed through SetDestinationVolumeQuery, every volume query fails with the error the
// test put in g_volumeError just before the call.
BOOL WINAPI FailingVolumeQuery(const wchar_t*, DWORD* error)
{
    *error = g_volumeError;
    return FALSE;
}

// The byte count FixedSpace reports; tests set it before each query.
uint64_t g_freeBytes = 0;
std::wstring g_spaceName;
BOOL WINAPI FixedSpace(const wchar_t* name, ULARGE_INTEGER* available, ULARGE_INTEGER* total, ULARGE_INTEGER* free)
{
    // Keeps the exact name the code under test asked for, so the test can check how a share or
    // drive path was cut down.
    g_spaceName = name;
    // Available and free are both g_freeBytes, and total is twice that. With 15000, the query
    // reports 15000 available, 30000 total and 15000 free.
    available->QuadPart = free->QuadPart = g_freeBytes;
    total->QuadPart = g_freeBytes * 2;
    return TRUE;
}

// A Windows path of a folder below the fixtures (made empty).
struct TempFolder {
    // Builds the Unix path under ORVELA_FIXTURES, or under /tmp when that is unset. The Windows
    // path prefixes Z: and turns slashes into backslashes, so "/tmp/save-probe" becomes
    // "Z:\tmp\save-probe".
    explicit TempFolder(const std::string& name)
    {
        const char* fixtures = getenv("ORVELA_FIXTURES");
        unix = std::string(fixtures ? fixtures : "/tmp") + "/" + name;
        path = L"Z:";
        for (char c : unix) path += c == '/' ? L'\\' : wchar_t(c);
        // Removing first clears what an earlier run left, so every test starts from an empty
        // folder.
        Remove(path);
        CreateDirectoryW(path.c_str(), nullptr);
    }
    ~TempFolder() { Remove(path); }
    // Deletes depth first, contents before the folder. Errors are ignored, so a missing folder is
    // a no-op.
    static void Remove(const std::wstring& folder)
    {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = data.cFileName;
                // Skips the "." and ".." entries FindFirstFileW lists; recursing into them would
                // reach the folder itself and its parent.
                if (name == L"." || name == L"..") continue;
                const std::wstring p = folder + L"\\" + name;
                // Read-only files cannot be deleted, so attributes are cleared on each entry
                // before it is removed.
                SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(p);
                else
                    DeleteFileW(p.c_str());
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
        // Only an empty folder can be removed, hence this comes after the loop.
        RemoveDirectoryW(folder.c_str());
    }
    std::string unix;
    std::wstring path;
};

// Tries Z down to E and returns the first letter GetLogicalDrives does not mark as used, or 0 if
// all are; A to D are never offered. Once a drive is linked on the returned letter, the next call
// gives another.
wchar_t FreeLetter()
{
    const DWORD used = GetLogicalDrives();
    for (wchar_t c = L'Z'; c > L'D'; --c)
        if (!(used & (1u << (c - L'A')))) return c;
    return 0;
}

// A found-file tree: (root) / "1 FAT32" / DCIM / three files over the
// device's sectors.
struct SavedTree {
    // Holds the bytes the file runs below point into, 512 per sector, as the single-file test's
    // offsets show.
    MemoryDevice device{16384};
    // Raw nodes become owned by the tree once appended. The destructor frees them all through
    // FreeFileTree(root), so they must not be deleted elsewhere.
    CFileSystemNode* root = new CFileSystemNode;
    CFileSystemNode* partition = new CFileSystemNode;
    CFileNode* dcim = new CFileNode;
    std::vector<CFileNode*> files;

    // Each file takes size bytes over ceil(size/512) sectors, laid end to end from sector 100.
    // With 5000 bytes that is 10 sectors each, at 100, 110 and 120; with 2 MiB it is 4096 sectors
    // each.
    explicit SavedTree(uint64_t size = 5000)
    {
        root->SetProperties(new TestProperties(L"", 0, kFileAttrFolder));
        partition->SetFsInfo(0, 1);
        // Kind 2 is the value GetVolumeFileSystemKind must report for the FAT32 drive in the
        // file-system test.
        partition->SetFsKind(2);
        partition->SetProperties(new TestProperties(L"1 FAT32", 0, kFileAttrFolder));
        root->AppendChild(partition);
        dcim->SetProperties(new TestProperties(L"DCIM", 0, kFileAttrFolder));
        partition->AppendChild(dcim);
        int64_t sector = 100;
        for (const wchar_t* name : {L"a.jpg", L"b.jpg", L"c.jpg"}) {
            CFileNode* node = new CFileNode;
            auto* p = new TestProperties(name, size, 0x20);
            p->Runs({{sector, (size + 511) / 512}});
            node->SetProperties(p);
            // AppendChild's result is kept so tests reach each file node directly, in the order a,
            // b, c.
            files.push_back(dcim->AppendChild(node));
            sector += int64_t((size + 511) / 512);
        }
        // Recounted after building, so GetStatistics gives the checked totals. The three 5000-byte
        // files make the 15000 bytes the free-space test relies on.
        root->RecountStatistics();
    }
    ~SavedTree() { FreeFileTree(root); }
};

// Counts this process's threads in a system-wide snapshot. Tests compare it before and after a
// save to see that the save leaves no thread running.
int ThreadCount()
{
    int n = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++n;
    CloseHandle(snapshot);
    return n;
}

class SaveTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both query hooks are cleared around each test, so a hook installed by one test never
        // answers for the next.
        TestApp();
        SetDestinationVolumeQuery(nullptr);
        SetDestinationSpaceQuery(nullptr);
    }
    void TearDown() override
    {
        SetDestinationVolumeQuery(nullptr);
        SetDestinationSpaceQuery(nullptr);
    }
};

TEST_F(SaveTargetTest, PathsAreCheckedInOrder)
{
    // A letter no drive uses, for the kPathNoDrive case.
    const wchar_t unknown = FreeLetter();
    ASSERT_NE(0, unknown);
    TempFolder existing("save-probe");
    // "C:\" plus 242 letters is 245 characters, which is accepted. The next case adds one letter
    // to reach 246, which is too long.
    const std::wstring of245 = L"C:\\" + std::wstring(242, L'a');
    // A bare letter or a dotted segment is bad, and a relative or Unix-style path is neither drive
    // nor share. A '<' or a second ':' is a bad symbol, and folders that do not exist yet below an
    // existing one pass.
    struct Case {
        std::wstring path;
        int code;
    } cases[] = {
        {of245, kPathOk},
        {of245 + L"a", kPathTooLong},
        {L"", kPathEmpty},
        {L"C", kPathBad},
        {L"C:", kPathOk},
        {L"C:\\.\\x", kPathBad},
        {L"C:\\..\\x", kPathBad},
        {L"C:\\.hidden", kPathBad},
        {L"abc\\def", kPathNotDriveOrNetwork},
        {L"/x/y", kPathNotDriveOrNetwork},
        {L"C:\\a<b", kPathBadSymbol},
        {L"C:\\a:b", kPathBadSymbol},
        {std::wstring(1, unknown) + L":\\x", kPathNoDrive},
        {existing.path, kPathOk},
        {existing.path + L"\\not-yet\\deeper", kPathOk},
    };
    // The path is narrowed character by character only for the failure message.
    for (const Case& c : cases) EXPECT_EQ(c.code, ValidateDestinationPath(c.path.c_str())) << std::string(c.path.begin(), c.path.end());
    // The probe leaves nothing behind.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((existing.path + L"\\@k_e_x_o_1_2_3_4.try").c_str()));

    // What a drive answers that Wine's do not.
    SetDestinationVolumeQuery(&FailingVolumeQuery);
    // With FailingVolumeQuery installed, each row's error is what the volume query answers for
    // that path. The same error gives different codes by path: ERROR_DIR_NOT_ROOT passes for C:
    // but yields 144 for a share folder. A '<' in a share name is a bad symbol even with error 0.
    struct Answer {
        DWORD error;
        std::wstring path;
        int code;
    } answers[] = {
        {ERROR_NOT_READY, L"C:\\x", kPathNotReady},
        {ERROR_UNRECOGNIZED_VOLUME, L"C:\\x", kPathNotFormatted},
        {ERROR_INVALID_NAME, L"C:\\x", kPathBad},
        {ERROR_DIR_NOT_ROOT, L"C:", kPathOk},
        {ERROR_BAD_NETPATH, L"\\\\server\\share\\x", kPathBad},
        {ERROR_DIR_NOT_ROOT, L"\\\\server\\share\\x", 144},
        {ERROR_NOT_READY, L"\\\\server\\share", kPathNotReady},
        {ERROR_INVALID_PARAMETER, L"\\\\server\\share\\x", kPathNotWritable},
        {0, L"\\\\server\\sh<are", kPathBadSymbol},
    };
    for (const Answer& a : answers) {
        // Set before each call, since FailingVolumeQuery reads it at call time.
        g_volumeError = a.error;
        EXPECT_EQ(a.code, ValidateDestinationPath(a.path.c_str())) << std::string(a.path.begin(), a.path.end()) << " "
                                                                  << a.error;
    }

    // The messages of the codes.
    AnsweredBoxes boxes;
    // Each code shows one box, which the watcher answers. kPathBad and kPathNotDriveOrNetwork
    // share the "Invalid path!" text, and 144 gets the unknown-error text.
    for (int code : {int(kPathTooLong), int(kPathBad), int(kPathNotDriveOrNetwork), int(kPathNotWritable), 144}) ShowDestinationPathError(code, nullptr);
    // The expected list holds exactly five texts, so kPathOk must show no box.
    ShowDestinationPathError(kPathOk, nullptr);
    // Pumps this thread's messages while it waits for the five answered boxes.
    ASSERT_TRUE(PumpUntil([&] { return boxes.Texts().size() >= 5; }, 10000));
    EXPECT_EQ((std::vector<std::wstring>{L"Path is too long!", L"Invalid path!", L"Invalid path!",
                                         L"The drive is not writable!", L"Unknown error!"}),
              boxes.Texts());
}

TEST_F(SaveTargetTest, CdRomAndRemovableDrivesAnswerTheirCodes)
{
    TempFolder folder("save-drives");
    const wchar_t letter = FreeLetter();
    ASSERT_NE(0, letter);
    // The drive is linked as a CD-ROM over a device path that does not exist. It is refused as not
    // writable while no volume query is installed.
    if (!DefineImageDrive(letter, folder.unix, folder.unix + "/no-device", DRIVE_CDROM))
        ORVELA_SKIP_UNLESS_CI("the mount manager links no drive here");
    const std::wstring path = std::wstring(1, letter) + L":\\saved";
    EXPECT_EQ(kPathNotWritable, ValidateDestinationPath(path.c_str()));
    // Relinked as removable, with the query failing ERROR_NOT_READY, the code is kPathNoMedium.
    // The same error on C: gave kPathNotReady in the path table.
    DefineImageDrive(letter, folder.unix, folder.unix + "/no-device", DRIVE_REMOVABLE);
    SetDestinationVolumeQuery(&FailingVolumeQuery);
    g_volumeError = ERROR_NOT_READY;
    EXPECT_EQ(kPathNoMedium, ValidateDestinationPath(path.c_str()));
    // Empty paths unlink the letter again.
    DefineImageDrive(letter, "", "");
}

TEST_F(SaveTargetTest, FreeSpaceIsAskedOfTheVolumeAndMustCoverTheCheckedBytes)
{
    SetDestinationSpaceQuery(&FixedSpace);
    uint64_t available = 0, total = 0, free = 0;
    g_freeBytes = 1234;
    // A share is asked with the backslash the query needs.
    EXPECT_TRUE(QueryDestinationSpace(L"\\\\server\\share\\folder", available, total, free));
    // A folder on a share is cut back to the share root, with its trailing backslash.
    EXPECT_EQ(L"\\\\server\\share\\", g_spaceName);
    EXPECT_EQ(1234u, free);
    // A bare share gets the trailing backslash added.
    EXPECT_TRUE(QueryDestinationSpace(L"\\\\server\\share", available, total, free));
    EXPECT_EQ(L"\\\\server\\share\\", g_spaceName);
    EXPECT_TRUE(QueryDestinationSpace(L"C:\\folder", available, total, free));
    // A drive path is cut to its letter and colon, without a backslash.
    EXPECT_EQ(L"C:", g_spaceName);
    // An empty path fails. free reads 0 afterwards although the last successful query left 1234,
    // so the failing call writes 0 to it.
    EXPECT_FALSE(QueryDestinationSpace(L"", available, total, free));
    EXPECT_EQ(0u, free);
}

// The dialog's checks, reached without its window.
class CheckedSaveDialog : public CSelPathSaveFilesDlg {
public:
    // Passes the tree's device and root to the dialog, by default with mode 3 and no selected
    // partition or device list.
    CheckedSaveDialog(SavedTree& tree, const std::wstring& path, int mode = 3, PartitionListEntry* selected = nullptr,
                      PartitionListEntries* devices = nullptr)
        : CSelPathSaveFilesDlg(&tree.device, tree.root, mode, selected, devices, nullptr)
    {
        // Fills what the dialog would otherwise get from its window: the path, plus the checked
        // byte and file counts from the root's statistics. This lets CheckFreeSpace and RunSave
        // run with no window.
        m_path = path.c_str();
        FileNodeStatistics s = {};
        tree.root->GetStatistics(s);
        m_requiredBytes = s.checkedSize;
        m_checkedFiles = int(s.checkedFiles);
    }
    using CSelPathSaveFilesDlg::CheckFreeSpace;
};

TEST_F(SaveTargetTest, EqualFreeSpacePassesAndAByteShortRefuses)
{
    SavedTree tree;
    CheckedSaveDialog dialog(tree, L"C:\\saved");
    SetDestinationSpaceQuery(&FixedSpace);
    // The three 5000-byte files need 15000 bytes, and exactly that much free passes.
    g_freeBytes = 15000;
    EXPECT_TRUE(dialog.CheckFreeSpace());
    // The watcher starts after the passing call, so only the refusal's box is recorded.
    AnsweredBoxes boxes;
    // One byte short is refused, with a box.
    g_freeBytes = 14999;
    EXPECT_FALSE(dialog.CheckFreeSpace());
    ASSERT_TRUE(PumpUntil([&] { return boxes.Texts().size() >= 1; }, 10000));
    EXPECT_EQ(L"The free space is not enough, please select other drives!", boxes.Texts()[0]);
}

// A disk of its own kind for the drive-letter tests.
class FakeDisk : public IStorageDev {
public:
    // Reads always fail; only the device's identity and its kDevKindDisk kind matter to the
    // drive-letter checks.
    bool Read(void*, uint64_t, uint64_t) override { return false; }
    uint64_t GetSectorCount() override { return 1000000; }
    int GetKind() override { return kDevKindDisk; }
};

TEST_F(SaveTargetTest, ATargetOnTheScannedDiskOrPartitionIsFound)
{
    FakeDisk disk, other;
    // A partition of disk starting at sector 2048 with 10000 sectors, the same extent as E below.
    CPartitionDevice partition(&disk, 2048, 10000);
    PartitionListEntries devices(3);
    // Gives an entry a letter and a first extent on the given device.
    auto place = [](PartitionListEntry& e, char letter, IStorageDev* on, uint64_t first, uint64_t count) {
        e.driveLetter = letter;
        e.extents[0] = {first, count, on};
    };
    place(devices[0], 'E', &disk, 2048, 10000);
    place(devices[1], 'F', &disk, 20000, 10000);
    place(devices[2], 'G', &other, 2048, 10000);
    // Mode 2: the whole disk counts, also when a partition of it was scanned.
    EXPECT_TRUE(IsDestinationOnScannedDevice(&devices, &disk, L"f:\\x", 2, nullptr));
    EXPECT_TRUE(IsDestinationOnScannedDevice(&devices, &partition, L"E:\\x", 2, nullptr));
    // G lies on the other disk, H has no entry and a share has no letter, so none of them count.
    EXPECT_FALSE(IsDestinationOnScannedDevice(&devices, &disk, L"G:\\x", 2, nullptr));
    EXPECT_FALSE(IsDestinationOnScannedDevice(&devices, &disk, L"H:\\x", 2, nullptr));
    EXPECT_FALSE(IsDestinationOnScannedDevice(&devices, &disk, L"\\\\server\\share", 2, nullptr));
    // Mode 3 without a partition: the disk; with one, that partition only.
    EXPECT_TRUE(IsDestinationOnScannedDevice(&devices, &disk, L"F:\\x", 3, nullptr));
    EXPECT_TRUE(IsDestinationOnScannedDevice(&devices, &partition, L"E:\\x", 3, &devices[0]));
    // With E selected, F on the same disk does not count.
    EXPECT_FALSE(IsDestinationOnScannedDevice(&devices, &partition, L"F:\\x", 3, &devices[0]));
    // A selected partition without a letter: the letter's volume overlaps it.
    PartitionListEntry lettered = devices[0];
    lettered.driveLetter = 0;
    EXPECT_TRUE(IsDestinationOnScannedDevice(&devices, &partition, L"E:\\x", 3, &lettered));
    EXPECT_FALSE(IsDestinationOnScannedDevice(&devices, &partition, L"F:\\x", 3, &lettered));
    // Asked with the partition instead of its disk, E is not reported as being on it.
    EXPECT_FALSE(IsDriveLetterOnDisk(&partition, L'E', &devices));
}

TEST_F(SaveTargetTest, BigAndEncryptedFilesNeedTheRightFileSystem)
{
    TempFolder folder("save-fat32");
    const wchar_t letter = FreeLetter();
    ASSERT_NE(0, letter);
    // A FAT32 card image linked as a FAT32 drive: the mount manager takes the
    // file system from the caller rather than from the image.
    const std::wstring image = folder.path + L"\\card.img";
    // The image is copied so the test writes to its own file.
    ASSERT_TRUE(CopyFileW(testpaths::FixtureW("fat32.img").c_str(), image.c_str(), FALSE));
    // The last argument, 2, is the file-system kind the drive is linked with, which the lines
    // below wait to see reported.
    const LinkedDrive drive(letter, folder.unix, folder.unix + "/card.img", DRIVE_FIXED, 2);
    if (!drive.Linked()) ORVELA_SKIP_UNLESS_CI("no drive linked");
    const std::wstring fat = std::wstring(1, letter) + L":\\saved";
    // The mount manager may answer for the new drive a moment later.
    const std::wstring root = std::wstring(1, letter) + L":\\";
    // Polls for up to 5 seconds because the kind may be reported late; the assertion then requires
    // it.
    WaitUntil([&] { return GetVolumeFileSystemKind(root.c_str()) == 2; }, 5000);
    ASSERT_EQ(2, GetVolumeFileSystemKind(root.c_str()));

    // 0x100000000 bytes is exactly 4 GiB and is refused on FAT32 (0). 0xFFFFFFFF, one byte less,
    // fits (1), and any size fits on C:.
    SavedTree tree(0x100000000ULL);
    SavedTree small(0xFFFFFFFFULL);
    AnsweredBoxes boxes;
    EXPECT_EQ(0, CheckCheckedFilesFitDestination(tree.root, fat.c_str()));
    EXPECT_EQ(1, CheckCheckedFilesFitDestination(small.root, fat.c_str()));
    EXPECT_EQ(1, CheckCheckedFilesFitDestination(tree.root, L"C:\\saved"));
    // Unchecked files are not asked about.
    tree.root->SetCheckState(tree.partition, 0, kCheckNone);
    EXPECT_EQ(1, CheckCheckedFilesFitDestination(tree.root, fat.c_str()));
    // Encrypted files are refused on the FAT32 drive but allowed on C: and on a path with no
    // drive.
    EXPECT_FALSE(CheckEncryptedTarget(fat.c_str()));
    EXPECT_TRUE(CheckEncryptedTarget(L"C:\\saved"));
    EXPECT_TRUE(CheckEncryptedTarget(L"abc"));
    // Only the two refusing calls show a box, in order: the FAT size message first, the encryption
    // one second.
    ASSERT_TRUE(PumpUntil([&] { return boxes.Texts().size() >= 2; }, 10000));
    EXPECT_EQ(0u, boxes.Texts()[0].find(L"The file system of the destination volume is FAT"));
    EXPECT_EQ(0u, boxes.Texts()[1].find(L"Encrypted file must be recovered on an NTFS partition"));
}

// The shell tree in a window of its own.
class ShellTreeHost : public CWnd {
public:
    // Called by the tree on each selection with the chosen path.
    void OnChosen(LPCWSTR path) { chosen.push_back(path); }
    std::vector<std::wstring> chosen;
};

// Texts of the direct children of parent, in tree order.
std::vector<std::wstring> ChildTexts(CTreeCtrl& tree, HTREEITEM parent)
{
    std::vector<std::wstring> texts;
    for (HTREEITEM c = tree.GetChildItem(parent); c; c = tree.GetNextSiblingItem(c))
        texts.push_back(tree.GetItemText(c).GetString());
    return texts;
}

// The first direct child whose text matches exactly, or nullptr.
HTREEITEM ChildNamed(CTreeCtrl& tree, HTREEITEM parent, const std::wstring& text)
{
    for (HTREEITEM c = tree.GetChildItem(parent); c; c = tree.GetNextSiblingItem(c))
        if (tree.GetItemText(c).GetString() == text) return c;
    return nullptr;
}

TEST_F(SaveTargetTest, TheShellTreeListsWritableFoldersOnly)
{
    TempFolder removable("save-removable"), cdrom("save-cdrom");
    const wchar_t u = FreeLetter();
    ASSERT_NE(0, u);
    // A dotted folder, a plain one and a file: folders are listed whatever their names, and files
    // are not listed.
    CreateDirectoryW((removable.path + L"\\a.b").c_str(), nullptr);
    CreateDirectoryW((removable.path + L"\\plain").c_str(), nullptr);
    { std::ofstream((removable.path + L"\\file.txt").c_str()) << "x"; }
    const LinkedDrive removableDrive(u, removable.unix, removable.unix + "/no-device", DRIVE_REMOVABLE);
    if (!removableDrive.Linked()) ORVELA_SKIP_UNLESS_CI("no drive linked");
    // Called after u is linked, so it returns another letter for the CD-ROM drive, which must not
    // appear in the tree.
    const wchar_t q = FreeLetter();
    const LinkedDrive cdromDrive(q, cdrom.unix, cdrom.unix + "/no-device", DRIVE_CDROM);

    ShellTreeHost host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Shell tree", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400,
                              500, nullptr, nullptr, nullptr));
    CShellTreeCtrl tree;
    // ID 1005 is the shell tree's ID in the path dialog, and the one AnsweredBoxes skips.
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                            CRect(0, 0, 380, 460), &host, 1005));
    // Selections go to ShellTreeHost::OnChosen, which records them in chosen.
    tree.SetSelectionHandler(&host, static_cast<ShellTreeHandler>(&ShellTreeHost::OnChosen));
    tree.Refresh();
    tree.ExpandMyComputer();
    // Pumps for 100 ms so the expansion and its notifications are handled before the tree is read.
    Pump(100);
    HTREEITEM desktop = tree.GetRootItem();
    ASSERT_TRUE(desktop);
    HTREEITEM computer = nullptr;
    // My Computer is taken to be the expanded child of the desktop; if several are expanded, the
    // last one wins.
    for (HTREEITEM c = tree.GetChildItem(desktop); c; c = tree.GetNextSiblingItem(c))
        if (tree.GetItemState(c, TVIS_EXPANDED) & TVIS_EXPANDED) computer = c;
    ASSERT_TRUE(computer) << "My Computer is not open";
    const std::vector<std::wstring> top = ChildTexts(tree, desktop), drives = ChildTexts(tree, computer);
    for (const std::wstring& t : top) EXPECT_EQ(std::wstring::npos, t.find(L"Trash")) << std::string(t.begin(), t.end());
    // A removable drive is named "Removable (U:)" after its letter.
    const std::wstring removableName = L"Removable (" + std::wstring(1, u) + L":)";
    HTREEITEM usb = ChildNamed(tree, computer, removableName);
    ASSERT_TRUE(usb) << drives.size() << " drives";
    for (const std::wstring& d : drives) {
        EXPECT_EQ(std::wstring::npos, d.find(L"Control Panel"));
        EXPECT_EQ(std::wstring::npos, d.find(std::wstring(1, q) + L":)")) << "a CD-ROM drive is listed";
    }
    // Folders of the drive, a dotted one among them, listed once however
    // often the drive opens; a file is not listed.
    tree.Expand(usb, TVE_EXPAND);
    tree.Expand(usb, TVE_COLLAPSE);
    tree.Expand(usb, TVE_EXPAND);
    EXPECT_EQ((std::vector<std::wstring>{L"a.b", L"plain"}), ChildTexts(tree, usb));
    // Selecting reports the folder's path; My Computer reports its name,
    // which is no path.
    tree.SelectItem(ChildNamed(tree, usb, L"a.b"));
    tree.SelectItem(computer);
    Pump(50);
    ASSERT_EQ(2u, host.chosen.size());
    EXPECT_EQ(std::wstring(1, u) + L":\\a.b", host.chosen[0]);
    EXPECT_EQ(tree.GetItemText(computer).GetString(), host.chosen[1]);
    EXPECT_EQ(kPathNotDriveOrNetwork, ValidateDestinationPath(host.chosen[1].c_str()));
    // The tree is destroyed before its parent window.
    tree.DestroyWindow();
    host.DestroyWindow();
}

// A read as slow as a busy card's: 40 ms for every 64 KiB.
void SlowRead(uint64_t sectors) { Sleep(DWORD(40 * ((sectors + 127) / 128))); }

// Presses a key in the dialog's thread's input while it saves.
void PressKey(WORD vk)
{
    // Sends key down and key up for the same key in one SendInput call. The input goes to the
    // focused window, which is why tests bring the dialog to the foreground first.
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = vk;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof keys[0]);
}

TEST_F(SaveTargetTest, SavingShowsProgressAndCancelAsksFirst)
{
    TempFolder target("save-progress");
    // Three files of 2 MiB, 4096 sectors each. At 40 ms per 128 sectors each file takes at least
    // about 1.3 s to read, so the dialog stays open long enough to be pressed and cancelled.
    SavedTree tree(2 * 1024 * 1024);
    // Every read takes a while.
    tree.device.failWhen = [](uint64_t, uint64_t count) {
        SlowRead(count);
        return false;
    };
    // Taken before the dialog starts, for comparison after it ends.
    const int threads = ThreadCount();
    std::atomic<int> step{0};
    std::wstring caption;
    std::vector<std::wstring> asked;
    std::thread watcher([&] {
        HWND dialog = nullptr;
        if (!WaitUntil([&] { return (dialog = FindOwnDialog()) != nullptr; }, 10000)) return;
        // Enter and Escape do nothing.
        SetForegroundWindow(dialog);
        EXPECT_TRUE(WaitUntil([&] { return ActiveForInput(dialog); }, 5000));
        PressKey(VK_RETURN);
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(InputHandled(dialog));
        // If Enter or Escape closed the dialog, the watcher leaves step at 0, which the check
        // after DoModal reports.
        if (!IsWindowVisible(dialog)) return;
        // Cancel: the question, Yes.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        HWND box = nullptr;
        // The question is any dialog of this process other than the saving dialog.
        WaitUntil([&] { return (box = FindOwnDialog()) != nullptr && box != dialog; }, 5000);
        if (box) {
            asked.push_back(StaticTexts(box));
            PostMessageW(box, WM_COMMAND, IDYES, 0);
        }
        // With no box found, IsWindow(nullptr) is false and the wait returns at once.
        WaitUntil([&] { return !IsWindow(box); }, 5000);
        // Read after the Yes, while the dialog is winding down.
        caption = WindowTextOf(dialog);
        step = 2;
    });
    CRecoveringDlg saving(tree.root, &tree.device, target.path.c_str());
    // Runs modally on the test thread while the watcher drives it; 2 is IDCANCEL, the cancelled
    // result.
    const INT_PTR result = saving.DoModal();
    JoinPumping(watcher);
    EXPECT_EQ(2, step.load()) << "Enter or Escape ended the dialog, or it never showed";
    EXPECT_EQ(2, result);
    EXPECT_EQ(L"Aborting...", caption);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(L"Quit Saving?", asked[0]);
    // Cancelled partway, so fewer than all three files are saved.
    EXPECT_LT(saving.GetSavedFiles(), 3);
    // Any thread the save started must have ended within 5 seconds, bringing the count back to its
    // value before the save.
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threads; }, 5000)) << ThreadCount() << " " << threads;
}

TEST_F(SaveTargetTest, TheBarCountsBytesOrMegabytes)
{
    // An empty range still gives an upper bound and position of 1, so the bar never gets a zero
    // range.
    EXPECT_EQ(1, CRecoveringDlg::BarUpper(0));
    EXPECT_EQ(1, CRecoveringDlg::BarPosition(0, 0));
    EXPECT_EQ(1000, CRecoveringDlg::BarUpper(1000));
    // Below 1 GiB the bar counts bytes; from 1 GiB it counts megabytes, so 1 GiB gives 1024 and 3
    // MiB of it gives position 3.
    EXPECT_EQ((1 << 30) - 1, CRecoveringDlg::BarUpper((1u << 30) - 1));
    EXPECT_EQ(1024, CRecoveringDlg::BarUpper(1ULL << 30));
    EXPECT_EQ(3, CRecoveringDlg::BarPosition(3 << 20, 1ULL << 30));
    EXPECT_EQ(L"1.00 GB", std::wstring(FormatSavingSize(1ULL << 30).GetString()));
    EXPECT_EQ(L"1023 Byte", std::wstring(FormatSavingSize(1023).GetString()));
    // 3661 s is 1 h, 1 min and 1 s.
    EXPECT_EQ(L"01:01:01", std::wstring(FormatSavingTime(3661).GetString()));
}

TEST_F(SaveTargetTest, ATypedFolderIsMadeAndTheReportCountsWhatWasWritten)
{
    TempFolder target("save-typed");
    SavedTree tree;
    // Two levels that do not exist yet, below the empty target.
    const std::wstring typed = target.path + L"\\new\\deeper";
    CheckedSaveDialog dialog(tree, typed);
    // One file's data lies past the device's end: two of the three are saved.
    static_cast<TestProperties*>(tree.files[0]->GetProperties())->Runs({{1000000, 10}});
    // Returns 1 even with a file missing; the refusing tests below get 0.
    const int result = dialog.RunSave();
    EXPECT_EQ(1, result);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(typed.c_str()));
    // Files go into a folder named after the partition, below the typed path.
    EXPECT_EQ(typed + L"\\1 FAT32", std::wstring(dialog.GetResultFolder().GetString()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((typed + L"\\1 FAT32\\DCIM\\b.jpg").c_str()));
    // The report takes the result folder, the saved counts and 3 checked files; the not-saved line
    // is 3 minus the saved files.
    CSaveCompleteDlg report(dialog.GetResultFolder(), dialog.GetSavedFiles(), dialog.GetSavedBytes(), false, 3,
                            nullptr);
    const std::vector<CString> lines = report.ReportLines();
    // Five lines. The third is not checked here, and the fifth holds only the label, because the
    // folder itself is the link placed after it.
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ(L"Saving is completed.", std::wstring(lines[0].GetString()));
    EXPECT_EQ(std::to_wstring(dialog.GetSavedFiles()) + L" files have already been recovered.",
              std::wstring(lines[1].GetString()));
    EXPECT_EQ(std::to_wstring(3 - dialog.GetSavedFiles()) + L" files could not be saved.",
              std::wstring(lines[3].GetString()));
    EXPECT_EQ(L"Files are saved in: ", std::wstring(lines[4].GetString()));
}

TEST_F(SaveTargetTest, ATargetThatCannotBeMadeIsRefused)
{
    SavedTree tree;
    // A folder below an existing file cannot be made, so the save stops at once with 0.
    CheckedSaveDialog dialog(tree, L"C:\\windows\\system32\\notepad.exe\\x");
    AnsweredBoxes boxes;
    EXPECT_EQ(0, dialog.RunSave());
    ASSERT_TRUE(PumpUntil([&] { return !boxes.Texts().empty(); }, 10000));
    EXPECT_EQ(L"The drive is not writable!", boxes.Texts()[0]);
}

// The target takes no folder whose path holds `refused`.
class RefusedFolder : public CForwardingRecoverFileSystem {
public:
    // Installs itself as the recover file system and keeps the previous one, which the destructor
    // restores; instances must therefore end in reverse order of creation.
    explicit RefusedFolder(const std::wstring& refused) : m_refused(refused) { m_previous = SetRecoverFileSystem(this); }
    ~RefusedFolder() override { SetRecoverFileSystem(m_previous); }
    // 5 is ERROR_ACCESS_DENIED. The answer follows the last MakeFolder decision, so the error
    // matches the refusal just made.
    uint32_t LastError() override { return m_refusing ? 5 : inner.LastError(); }
    bool MakeFolder(const wchar_t* path) override
    {
        // Any path containing the refused text fails, deeper folders included; every other path
        // goes on to inner.
        m_refusing = std::wstring(path).find(m_refused) != std::wstring::npos;
        return m_refusing ? false : inner.MakeFolder(path);
    }

private:
    std::wstring m_refused;
    bool m_refusing = false;
    IRecoverFileSystem* m_previous;
};

// The target folder is there but the partition's folder cannot be made in
// it (access denied): the save stops with string 341, no report follows,
// nothing counts as saved and nothing lands in the target.
TEST_F(SaveTargetTest, APartitionFolderThatCannotBeMadeStopsTheSave)
{
    TempFolder target("save-no-partition-folder");
    SavedTree tree;
    CheckedSaveDialog dialog(tree, target.path);
    // Refuses the partition's folder "\1 FAT32" while the target itself exists.
    RefusedFolder refuse(L"\\1 FAT32");
    AnsweredBoxes boxes;
    EXPECT_EQ(0, dialog.RunSave());
    ASSERT_TRUE(PumpUntil([&] { return !boxes.Texts().empty(); }, 10000));
    EXPECT_EQ(L"The drive is not writable!", boxes.Texts()[0]);
    // Exactly one box: the refusal stops the save, and no report box follows it.
    EXPECT_EQ(1u, boxes.Texts().size());
    EXPECT_EQ(0, dialog.GetSavedFiles());
    EXPECT_EQ(0u, dialog.GetSavedBytes());
    // The target stays empty, so nothing was written before the refusal.
    EXPECT_TRUE(recovertest::ListFolder(target.path).empty()) << recovertest::ListFolder(target.path).size()
                                                             << " names in the target";
}

std::vector<std::wstring> g_opened;
// Records the call as "verb file", with empty text for nulls, and returns 33; ShellExecute treats
// values above 32 as success.
HINSTANCE WINAPI RecordShellOpen(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT)
{
    g_opened.push_back(std::wstring(verb ? verb : L"") + L" " + (file ? file : L""));
    return reinterpret_cast<HINSTANCE>(intptr_t(33));
}

TEST_F(SaveTargetTest, TheReportLinksTheFolderAfterItsLine)
{
    const CString of29 = L"C:\\saved\\abcdefghijklmnopqrst";
    ASSERT_EQ(29, of29.GetLength());
    // 29 characters are kept whole; 31 become the first 30 followed by "...".
    EXPECT_EQ(of29, CSaveCompleteDlg::LinkText(of29));
    const CString of31 = L"C:\\saved\\abcdefghijklmnopqrstuv";
    ASSERT_EQ(31, of31.GetLength());
    EXPECT_EQ(L"C:\\saved\\abcdefghijklmnopqrstu...", std::wstring(CSaveCompleteDlg::LinkText(of31).GetString()));

    // From here on, the link's open goes to RecordShellOpen. The hook is reset after the dialog
    // ends, so other tests get the normal call.
    CTKHyperLink::SetShellExecute(&RecordShellOpen);
    g_opened.clear();
    // 3 files of 4096 bytes saved to the 31-character folder.
    CSaveCompleteDlg report(of31, 3, 4096, false, 3, nullptr);
    CRect link, line;
    std::wstring linkText;
    std::thread watcher([&] {
        HWND dialog = nullptr;
        if (!WaitUntil([&] { return (dialog = FindOwnDialog()) != nullptr; }, 10000)) return;
        // Painted: the paint places the link after the text of its line.
        HWND l = GetDlgItem(dialog, IDC_COMPLETE_LINK);
        // Waits until the dialog has no pending paint and the link's left edge, in dialog client
        // coordinates, is past 20. The paint sets that edge when it places the link after its
        // line.
        WaitUntil([&] {
            RECT r;
            GetWindowRect(l, &r);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
            return !GetUpdateRect(dialog, nullptr, FALSE) && r.left > 20;
        }, 5000);
        linkText = WindowTextOf(l);
        GetWindowRect(l, &link);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&link), 2);
        testshots::SaveScreenshot(L"save-report.png");
        // IDC_COMPLETE_OPEN opens the folder through the hooked call; OK is posted only after that
        // call was recorded.
        PostMessageW(dialog, WM_COMMAND, IDC_COMPLETE_OPEN, 0);
        WaitUntil([&] { return !g_opened.empty(); }, 5000);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    report.DoModal();
    JoinPumping(watcher);
    CTKHyperLink::SetShellExecute(nullptr);
    EXPECT_EQ(L"C:\\saved\\abcdefghijklmnopqrstu...", linkText);
    // After "Files are saved in: " on the fourth line, not at its template place.
    EXPECT_GT(link.left, 20);
    ASSERT_EQ(1u, g_opened.size());
    // The shell gets the full folder path, not the shortened link text.
    EXPECT_EQ(L"open " + std::wstring(of31.GetString()), g_opened[0]);
}

}  // namespace

// The single-file dialog, with what it shows when its copy is over.
class WatchedRecoverFileDlg : public CRBClickRecoverFileDlg {
public:
    using CRBClickRecoverFileDlg::CRBClickRecoverFileDlg;
    // Reads the caption, the time-left text and the bar once, right after the base OnInitDialog
    // returns; the quick-copy test expects the finished state there. bar stays -1 if it was never
    // read.
    BOOL OnInitDialog() override
    {
        const BOOL result = CRBClickRecoverFileDlg::OnInitDialog();
        wchar_t text[128] = {};
        ::GetWindowTextW(m_hWnd, text, 128);
        caption = text;
        ::GetDlgItemTextW(m_hWnd, IDC_RECOVER_FILE_REMAINING, text, 128);
        remaining = text;
        bar = int(::SendDlgItemMessageW(m_hWnd, IDC_RECOVER_FILE_PROGRESS, PBM_GETPOS, 0, 0));
        return result;
    }
    std::wstring caption, remaining;
    int bar = -1;
};

std::vector<char> FileBytes(const std::wstring& path)
{
    std::vector<char> bytes;
    // Opens for reading, letting others read too; a missing file gives an empty vector.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    bytes.resize(size_t(size.QuadPart));
    DWORD read = 0;
    // One ReadFile for the whole size; an empty file skips the read.
    if (!bytes.empty()) ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    return bytes;
}

TEST_F(SaveTargetTest, OneFileAbortsWithoutAQuestionAndEnterOrEscapeAbortNothing)
{
    TempFolder target("save-one-slow");
    SavedTree tree(2 * 1024 * 1024);
    // Once Abort is clicked the copy's read waits until the dialog was looked
    // at, so a busy machine cannot end the dialog before.
    std::atomic<bool> clicked{false}, seen{false};
    // Once clicked is set, each read also waits up to 10 s for seen, so the dialog cannot finish
    // before the watcher has read its caption and button.
    tree.device.failWhen = [&](uint64_t, uint64_t count) {
        SlowRead(count);
        if (clicked) WaitUntil([&] { return seen.load(); }, 10000);
        return false;
    };
    // Catches any box, since Abort must raise none.
    AnsweredBoxes boxes;
    const int threads = ThreadCount();
    std::atomic<int> step{0};
    std::wstring caption;
    bool abortEnabled = true, visibleAfterKeys = false;
    std::thread watcher([&] {
        HWND dialog = nullptr;
        if (!WaitUntil([&] { return (dialog = FindOwnDialog()) != nullptr; }, 10000)) return;
        SetForegroundWindow(dialog);
        EXPECT_TRUE(WaitUntil([&] { return ActiveForInput(dialog); }, 5000));
        PressKey(VK_RETURN);
        PressKey(VK_ESCAPE);
        // The dialog's thread takes its input only between the copy's reads,
        // and the copy must still run for the click below: a fixed pause,
        // no marker waited for.
        Sleep(300);
        // Still visible means neither key ended the copy.
        visibleAfterKeys = IsWindowVisible(dialog) != FALSE;
        // A real click on Abort.
        RECT button;
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &button);
        // Moves the cursor to the centre of Abort for a real click.
        SetCursorPos((button.left + button.right) / 2, (button.top + button.bottom) / 2);
        // Set before the click, so the read in progress holds after it.
        clicked = true;
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        // Abort is disabled once pressed.
        WaitUntil([&] { return !IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)); }, 5000);
        caption = WindowTextOf(dialog);
        abortEnabled = IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)) != FALSE;
        // Releases the held reads so the dialog can end.
        seen = true;
        step = 2;
    });
    const std::wstring path = target.path + L"\\a.jpg";
    CRBClickRecoverFileDlg dialog(&tree.device, tree.files[0], path.c_str(), nullptr);
    const INT_PTR result = dialog.DoModal();
    JoinPumping(watcher);
    EXPECT_EQ(2, step.load());
    EXPECT_TRUE(visibleAfterKeys) << "Enter or Escape aborted";
    // 2 is IDCANCEL, the aborted result.
    EXPECT_EQ(2, result);
    EXPECT_EQ(L"Aborting...", caption);
    EXPECT_FALSE(abortEnabled);
    EXPECT_TRUE(boxes.Texts().empty()) << "Abort asks nothing";
    // The copy's thread must be gone within 10 s.
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threads; }, 10000)) << ThreadCount() << " " << threads;
}

TEST_F(SaveTargetTest, OneFileCopiedQuicklyOrEmptyEndsWithOneAndTheFullBar)
{
    TempFolder target("save-one");
    // An empty file and a 5000-byte one.
    for (uint64_t size : {uint64_t(0), uint64_t(5000)}) {
        SCOPED_TRACE(size);
        SavedTree tree(size);
        const std::wstring path = target.path + L"\\b" + std::to_wstring(size) + L".jpg";
        // files[1] is b.jpg; its data starts at sector 100 plus one file's sectors.
        WatchedRecoverFileDlg dialog(&tree.device, tree.files[1], path.c_str(), nullptr);
        // 1 is IDOK, the finished result.
        EXPECT_EQ(1, dialog.DoModal());
        EXPECT_EQ(100, dialog.bar);
        // Under 500 ms: no time left shown, the caption as the copy began.
        EXPECT_EQ(L"Recover", dialog.caption);
        EXPECT_EQ(L"", dialog.remaining);
        const std::vector<char> written = FileBytes(path);
        ASSERT_EQ(size, written.size());
        // b.jpg's byte offset on the device: for 5000 bytes, (100 + 10) × 512 = 56320; for 0
        // bytes, 100 × 512 = 51200.
        const size_t at = size_t(100 + (size + 511) / 512) * 512;
        EXPECT_TRUE(std::equal(written.begin(), written.end(), tree.device.bytes.begin() + at));
    }
}

TEST_F(SaveTargetTest, OneFileThatCannotBeWrittenSaysSoAndEndsWithTwo)
{
    SavedTree tree;
    AnsweredBoxes boxes;
    // The folder does not exist and is not made, so the copy fails and the result is 2.
    CRBClickRecoverFileDlg dialog(&tree.device, tree.files[0], L"C:\\no such folder here\\a.jpg", nullptr);
    EXPECT_EQ(2, dialog.DoModal());
    ASSERT_TRUE(PumpUntil([&] { return boxes.Texts().size() >= 1; }, 10000));
    EXPECT_EQ(L"Failed to recover this file.", boxes.Texts()[0]);
}

TEST(RecoverFileDlg, TheTimeLeftFollowsTheRateFrom500Ms)
{
    TestApp();
    // Under 500 ms elapsed, no estimate is given.
    EXPECT_EQ(L"Calculating...", std::wstring(CRBClickRecoverFileDlg::RemainingText(1000, 500, 499).GetString()));
    // From 500 ms on, with nothing copied yet, the text is 00:00:00.
    EXPECT_EQ(L"00:00:00", std::wstring(CRBClickRecoverFileDlg::RemainingText(1000, 0, 500).GetString()));
    // 900 left at 100 a second: 9 s, plus one.
    EXPECT_EQ(L"00:00:10", std::wstring(CRBClickRecoverFileDlg::RemainingText(1000, 100, 1000).GetString()));
    // 1000 bytes in 1000 ms is 1000 a second. The 3661000 bytes left take 3661 s, plus one gives
    // 3662 s, shown as 01:01:02.
    EXPECT_EQ(L"01:01:02", std::wstring(CRBClickRecoverFileDlg::RemainingText(3662000, 1000, 1000).GetString()));
}
