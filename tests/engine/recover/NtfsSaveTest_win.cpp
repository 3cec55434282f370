// The rich fixture volume listed by the volume reader and saved whole by the
// writer under Wine: every file under its path and name with its original
// bytes (compressed and deleted ones too), its times and its attributes.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/ntfs/NtfsVolumeTreeBuilder.h"
#include "engine/recover/RecoveryWriter.h"
#include "tests/common/MemoryDevice.h"
#include "tests/engine/ntfs/NtfsTestSupport.h"
#include "tests/engine/ntfs/NtfsTreeTestSupport.h"
#include "tests/engine/recover/RecoverTestSupport.h"

using namespace recovertest;
using namespace ntfstest;

namespace {

std::wstring Wide(const std::string& utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring w(size_t(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &w[0], n);
    w.resize(wcslen(w.c_str()));
    return w;
}

std::wstring WindowsPath(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

// The original of a listed file, kept in ntfs-rich/ before the removals
// (the removed folder's files are listed under LostFiles/#Dir<n>/).
std::string OriginalPath(std::string path)
{
    if (path.compare(0, 10, "LostFiles/") == 0) path = "Gone/" + path.substr(path.rfind('/') + 1);
    return testpaths::FixtureA("ntfs-rich/" + path);
}

// The same name with "_000" before its extension.
std::wstring Numbered(const std::wstring& path)
{
    const size_t slash = path.rfind(L'\\'), dot = path.rfind(L'.');
    const size_t cut = dot != std::wstring::npos && dot > slash ? dot : path.size();
    return path.substr(0, cut) + L"_000" + path.substr(cut);
}

}  // namespace

TEST(NtfsSaveOnDisk, RichVolumeIsSavedWhole)
{
    MemoryDevice device(Fixture("ntfs-rich.img"));
    NtfsVolumeTreeBuilder builder;
    CFileNode* root = builder.BuildNtfsVolumeTree(0, &device, nullptr);
    ASSERT_NE(nullptr, root);
    static_cast<CFileSystemNode*>(root)->SetCheckState(root, 0, kCheckAll);
    const std::wstring dir = NewTargetFolder();
    RecordingCallback callback;
    RecoverNodeJob job;
    ASSERT_EQ(1, RecoverNodeToFolder(job, &callback, &device, root, dir.c_str(), nullptr));
    EXPECT_EQ(kRecoverOk, job.status);
    EXPECT_EQ(Join(dir, L"1 NTFS"), job.createdFolder);

    // Whether this target keeps the system attribute at all.
    const std::wstring probe = Join(dir, L"probe");
    WriteWhole(probe, Text("x"));
    SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_SYSTEM);
    const bool keepsSystem = (GetFileAttributesW(probe.c_str()) & FILE_ATTRIBUTE_SYSTEM) != 0;

    // Times first, of every file: reading contents may move access times.
    struct Saved {
        FILETIME write, access;
        DWORD attributes;
    };
    std::map<std::wstring, Saved> saved;
    const std::map<std::string, CFileNode*> paths = TreePaths(root);
    for (const auto& kv : paths) {
        const std::wstring path = Join(job.createdFolder, WindowsPath(Wide(kv.first)));
        for (const std::wstring& candidate : {path, Numbered(path)}) {
            HANDLE h = CreateFileW(candidate.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
            if (h == INVALID_HANDLE_VALUE) continue;
            FILETIME created;
            Saved& s = saved[candidate];
            GetFileTime(h, &created, &s.access, &s.write);
            CloseHandle(h);
            s.attributes = GetFileAttributesW(candidate.c_str());
        }
    }

    int files = 0, compared = 0, compressed = 0, deleted = 0, numbered = 0;
    for (const auto& kv : paths) {
        CFileNode* node = kv.second;
        if (node->IsFolder()) continue;
        ++files;
        SCOPED_TRACE(kv.first);
        IFileProperties* p = node->GetProperties();
        std::vector<uint8_t> original = ReadBack(WindowsPath(Wide(OriginalPath(kv.first))));
        // The one file made after the originals were copied.
        if (kv.first == "Docs/after.txt") original = Text("made after the removal\n");
        ASSERT_TRUE(!original.empty() || p->GetSize() == 0) << "no original";

        std::wstring path = Join(job.createdFolder, WindowsPath(Wide(kv.first)));
        if (ReadBack(path) != original) {
            // A name that a case-blind target already holds.
            path = Numbered(path);
            ++numbered;
        }
        EXPECT_EQ(original, ReadBack(path));
        ASSERT_EQ(1u, saved.count(path));
        const Saved& s = saved[path];
        FILETIME expected;
        EXPECT_EQ(IstatTime(*p->GetLastWriteTime(&expected)), IstatTime(s.write));
        EXPECT_EQ(IstatTime(*p->GetLastAccessTime(&expected)), IstatTime(s.access));
        EXPECT_EQ(0u, s.attributes & FILE_ATTRIBUTE_HIDDEN);
        EXPECT_EQ((p->GetAttributes() & 0x01) != 0, (s.attributes & FILE_ATTRIBUTE_READONLY) != 0);
        if (keepsSystem) {
            EXPECT_EQ((p->GetAttributes() & 0x04) != 0, (s.attributes & FILE_ATTRIBUTE_SYSTEM) != 0);
        }
        ++compared;
        compressed += (p->GetAttributes() & kFileAttrCompressed) != 0;
        deleted += (p->GetState() & kFileStateDeleted) != 0;
    }
    EXPECT_EQ(files, compared);
    EXPECT_EQ(files, callback.filesDone);
    EXPECT_GE(compressed, 4);
    EXPECT_GE(deleted, 3);
    EXPECT_EQ(1, numbered);  // Case.txt and case.txt
    // The times of one file against istat's own report.
    const std::map<uint64_t, IstatRecord> records = ReadIstatRecords("ntfs-rich.istat");
    int reported = 0;
    for (const FlsRow& row : ReadFlsLong("ntfs-rich.fls-l")) {
        if (row.path != "Packed/log.txt") continue;
        const Saved& s = saved[Join(job.createdFolder, L"Packed\\log.txt")];
        EXPECT_EQ(records.at(row.inode).stdTimes[1], IstatTime(s.write));
        EXPECT_EQ(records.at(row.inode).stdTimes[2], IstatTime(s.access));
        ++reported;
    }
    EXPECT_EQ(1, reported);

    // Saving again makes a new folder beside the first.
    RecoverNodeJob again;
    ASSERT_EQ(1, RecoverNodeToFolder(again, nullptr, &device, root, dir.c_str(), nullptr));
    EXPECT_EQ(Join(dir, L"1 NTFS_000"), again.createdFolder);
    FreeFileTree(root);
}
