// The drive being recovered is only ever read. scripts/readonly-drive.sh
// attaches a copy of the sample card as drive Y: that cannot be opened for
// writing (as a write-protected card); the program lists it, scans it and
// saves its pictures to another drive, and no disk or volume is opened
// with write access on the way.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/DiskDev.h"
#include "engine/devices/VolumeDevice.h"
#include "engine/fat/FatDirWalker.h"
#include "engine/fat/FatSearchController.h"
#include "engine/model/FileNode.h"
#include "engine/model/FsKinds.h"
#include "engine/partitions/DeviceEnumeration.h"
#include "engine/recover/RecoveryWriter.h"
#include "engine/scan/IntelligentSearchController.h"
#include "platform/ImageDisks.h"
#include "tests/common/CreateFileRecorder.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestPaths.h"

namespace {

const wchar_t kLetter = L'Y';

bool StartsWith(const std::wstring& s, const wchar_t* prefix) { return s.compare(0, wcslen(prefix), prefix) == 0; }

// A disk, partition or volume path rather than a file's.
bool IsDevicePath(const std::wstring& path) { return StartsWith(path, L"\\\\.\\") || StartsWith(path, L"\\\\?\\"); }

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// A folder that did not exist before.
std::wstring NewFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    for (unsigned n = GetTickCount();; ++n) {
        const std::wstring dir = std::wstring(temp) + L"orvela-readonly-" + std::to_wstring(n);
        if (CreateDirectoryW(dir.c_str(), nullptr)) return dir;
    }
}

void RemoveFolder(const std::wstring& folder)
{
    WIN32_FIND_DATAW f;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &f);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = f.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(h, &f));
        FindClose(h);
    }
    RemoveDirectoryW(folder.c_str());
}

// The files below `folder` whose names end in `extension`.
void FindFiles(const std::wstring& folder, const std::wstring& extension, std::vector<std::wstring>& out)
{
    WIN32_FIND_DATAW f;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &f);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = f.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            FindFiles(path, extension, out);
        else if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            out.push_back(path);
    } while (FindNextFileW(h, &f));
    FindClose(h);
}

struct OwnedDisks {
    std::vector<IStorageDev*> disks;
    PartitionListEntries entries;
    ~OwnedDisks()
    {
        for (PartitionListEntry& e : entries) delete e.device;
        for (IStorageDev* d : disks) delete d;
    }
};

}  // namespace

TEST(ReadOnlyDrive, IsListedScannedAndSavedAndNeverOpenedForWriting)
{
    wchar_t drive[] = L"\\\\.\\Y:";
    drive[4] = kLetter;
    // The drive refuses to be written: what this test reads is a drive that
    // would show any attempt.
    HANDLE writable = CreateFileW(drive, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    const DWORD refusal = GetLastError();
    if (writable != INVALID_HANDLE_VALUE) CloseHandle(writable);
    ASSERT_EQ(INVALID_HANDLE_VALUE, writable) << "drive Y: is not attached read-only (scripts/readonly-drive.sh)";
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), refusal);

    CreateFileRecorder recorder;
    ASSERT_TRUE(recorder.Installed());
    const std::wstring target = NewFolder();
    {
        // Listed: a disk of its own with the card's FAT32 partition on it.
        OwnedDisks list;
        EnumeratePhysicalDisks(list.disks);
        EnumerateStorageDevices(list.disks, list.entries);
        PartitionListEntry* card = FindEntryByDriveLetter(char(kLetter), list.entries);
        ASSERT_TRUE(card);
        EXPECT_EQ(kFsKindFat32, card->fsKind);
        EXPECT_STREQ(L"CARD", card->label);
        auto* disk = dynamic_cast<CDiskDev*>(card->extents[0].disk);
        ASSERT_TRUE(disk);
        DiskDescription description;
        ASSERT_EQ(1, disk->QueryDescription(&description));
        EXPECT_EQ(std::string("Disk image ") + char(kLetter) + ":", description.product);

        // Scanned: the full scan finds the card's file system and rebuilds
        // its tree.
        CFATSearchController fat;
        CIntelligentSearchController scan;
        scan.SetDisk(disk);
        scan.AddController(&fat);
        scan.IntelligentScanThreadBody();
        std::list<CSearchedPartitionInfo*> found;
        fat.CollectResults(found);
        auto at0 = std::find_if(found.begin(), found.end(), [](CSearchedPartitionInfo* c) {
            return c->GetFirstSector() == 0 && c->kind == kFsKindFat32;
        });
        ASSERT_NE(found.end(), at0);
        CFileSystemNode* tree = fat.BuildTree(*at0, disk, 0, nullptr, nullptr, nullptr);
        for (CSearchedPartitionInfo* c : found) delete c;
        ASSERT_TRUE(tree);

        // Saved: the pictures arrive whole on the other drive.
        tree->SetCheckState(tree, 0, kCheckAll);
        RecoverNodeJob job;
        EXPECT_EQ(1, RecoverNodeToFolder(job, nullptr, disk, tree, target.c_str(), nullptr));
        FreeFatTree(tree);
        std::vector<std::wstring> pictures;
        FindFiles(target, L".JPG", pictures);
        // The three photos and the photo cut to 4,096 bytes in the root.
        EXPECT_EQ(4u, pictures.size());
        for (const std::wstring& p : pictures) {
            SCOPED_TRACE(Narrow(p));
            std::vector<uint8_t> bytes = ReadWholeFile(Narrow(p));
            if (p.find(L"BROKEN.JPG") != std::wstring::npos) {
                EXPECT_EQ(ReadWholeFile(testpaths::FixtureA("card-files/BROKEN.JPG")), bytes);
                continue;
            }
            ASSERT_GT(bytes.size(), 4u);
            EXPECT_EQ(0xFF, bytes[0]);
            EXPECT_EQ(0xD8, bytes[1]);
            EXPECT_EQ(0xFF, bytes[bytes.size() - 2]);
            EXPECT_EQ(0xD9, bytes[bytes.size() - 1]);
        }
        RemoveFolder(target);
    }
    // The drive as a volume, and a physical disk as the system names it.
    CVolumeDevice volume(kLetter);
    EXPECT_TRUE(volume.IsOpen());
    uint8_t boot[512];
    EXPECT_TRUE(volume.Read(boot, 0, 1));
    SetEnvironmentVariableW(kImageDisksVariable, nullptr);
    { CDiskDev physical(0); }
    SetEnvironmentVariableW(kImageDisksVariable, L"1");

    bool sawDrive = false, sawPhysical = false;
    for (const CreateFileCall& c : recorder.Calls()) {
        if (!IsDevicePath(c.path)) continue;
        SCOPED_TRACE(Narrow(c.path));
        EXPECT_FALSE(GrantsWriting(c.access)) << "opened with access 0x" << std::hex << c.access;
        sawDrive = sawDrive || c.path == drive;
        sawPhysical = sawPhysical || c.path == L"\\\\.\\PHYSICALDRIVE0";
    }
    EXPECT_TRUE(sawDrive);
    EXPECT_TRUE(sawPhysical);
}
