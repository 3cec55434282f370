// What the recovery-writer tests share: fresh target folders, files read
// back through the writer's own file system, found-file trees made by hand,
// and a callback that records what the writer reports.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#endif

#include "engine/core/ProgressCallbacks.h"
#include "engine/model/DataRunList.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/recover/RecoverFiles.h"

namespace recovertest {

// A new empty folder for one test, without a trailing backslash.
inline std::wstring NewTargetFolder()
{
    // Shared by every call in the process, and atomic, so two calls never build the same name.
    static std::atomic<int> counter{0};
#ifdef _WIN32
    // Process ids come back between runs: a folder that exists is not new.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    for (;;) {
        // The name joins process id, tick count and counter; the loop tries again only on
        // ERROR_ALREADY_EXISTS, and any other failure answers an empty path.
        std::wstring path = std::wstring(temp) + L"orvela-recover-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(counter++);
        if (CreateDirectoryW(path.c_str(), nullptr)) return path;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return std::wstring();
    }
#else
    // mkdtemp replaces XXXXXX in place and makes the folder, so pattern then holds its path;
    // widening char by char keeps ASCII paths intact.
    std::string pattern = "/tmp/orvela-recover-" + std::to_string(counter++) + "-XXXXXX";
    char* made = mkdtemp(&pattern[0]);
    return made ? std::wstring(pattern.begin(), pattern.end()) : std::wstring();
#endif
}

// Always joins with a backslash, whatever the host.
inline std::wstring Join(const std::wstring& folder, const std::wstring& name) { return folder + L"\\" + name; }

// The names in a folder ("." and ".." left out), ASCII names only on the host.
inline std::vector<std::wstring> ListFolder(const std::wstring& folder)
{
    std::vector<std::wstring> names;
#ifdef _WIN32
    WIN32_FIND_DATAW found;
    // The "\*" pattern lists every entry; when the search cannot start, the list is empty.
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
#else
    std::string path;
    // Backslashes become slashes, and each wchar_t is cut to a char, so only ASCII paths come
    // through.
    for (wchar_t c : folder) path += c == L'\\' ? '/' : char(c);
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(std::wstring(name.begin(), name.end()));
        }
        closedir(d);
    }
#endif
    return names;
}

inline bool Exists(const std::wstring& path) { return PlatformRecoverFileSystem().Exists(path.c_str()); }

// The whole file; `ok` false when it cannot be opened.
inline std::vector<uint8_t> ReadBack(const std::wstring& path, bool* ok = nullptr)
{
    IRecoverFileSystem& files = PlatformRecoverFileSystem();
    std::vector<uint8_t> bytes;
    // kOpenExisting never creates the file; when the open fails, ok is set false and an empty
    // vector comes back, which ok tells apart from an empty file.
    RecoverFileHandle f = files.Open(path.c_str(), RecoverAccess::kRead, RecoverCreation::kOpenExisting);
    if (ok) *ok = f != NoRecoverFile();
    if (f == NoRecoverFile()) return bytes;
    uint8_t buffer[65536];
    uint32_t got = 0;
    while (files.Read(f, buffer, sizeof buffer, got) && got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    files.Close(f);
    return bytes;
}

inline void WriteWhole(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    IRecoverFileSystem& files = PlatformRecoverFileSystem();
    // kCreateAlways makes the file or empties it, so an empty vector leaves an empty file without
    // calling Write.
    RecoverFileHandle f = files.Open(path.c_str(), RecoverAccess::kReadWrite, RecoverCreation::kCreateAlways);
    if (f == NoRecoverFile()) return;
    if (!bytes.empty()) files.Write(f, bytes.data(), uint32_t(bytes.size()));
    files.Close(f);
}

// The string's bytes, with no terminating zero.
inline std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Properties filled by hand, with a run list.
class TestProperties : public CRecordFileProperties {
public:
    // checkState starts at kCheckAll, so each hand-made entry starts selected until a test changes
    // it.
    TestProperties(const std::wstring& name, uint64_t size, uint16_t attributes = 0)
    {
        SetName(name.c_str(), uint16_t(name.size()));
        record.size = size;
        record.attributes = attributes;
        record.checkState = kCheckAll;
    }
    // The tag is stored cut to 8 bits, and the call always answers 1.
    int SetTag(int32_t value) override
    {
        record.tag = uint8_t(value);
        return 1;
    }
    // Answers the public validMask field, so a test can set it per file.
    uint32_t GetValidMask() const override { return validMask; }
    // Builds a new run list from copies of the runs, passes it to SetDataRunList, and returns
    // *this so calls chain after File.
    TestProperties& Runs(std::initializer_list<DataRun> runs)
    {
        IDataRunList* list = new CNoneResidentNTFSDataRunList();
        for (const DataRun& r : runs) list->AppendRunCopy(r);
        SetDataRunList(list);
        return *this;
    }
    // Takes the three times as 64-bit values, each turned by U64ToFileTime.
    TestProperties& Times(uint64_t created, uint64_t written, uint64_t accessed)
    {
        record.creationTime = U64ToFileTime(created);
        record.lastWriteTime = U64ToFileTime(written);
        record.lastAccessTime = U64ToFileTime(accessed);
        return *this;
    }
    uint32_t validMask = 0xFF;
};

// A tree made by hand: a file-system root over the device's clusters, with
// folders and files below it. The tree frees itself.
class TestTree {
public:
    // The root carries the partition start and sectors per cluster through SetFsInfo, and a folder
    // entry named name.
    explicit TestTree(int32_t sectorsPerCluster = 1, uint64_t partitionStart = 0, const std::wstring& name = L"1 NTFS")
    {
        root = new CFileSystemNode();
        root->SetFsInfo(partitionStart, sectorsPerCluster);
        root->SetFsKind(3);
        root->SetProperties(new TestProperties(name, 0, kFileAttrFolder));
    }
    // FreeFileTree gets the root, and copying is deleted so the tree is freed once.
    ~TestTree() { FreeFileTree(root); }
    TestTree(const TestTree&) = delete;
    TestTree& operator=(const TestTree&) = delete;

    // A null parent puts the new folder under the root.
    CFileNode* Folder(CFileNode* parent, const std::wstring& name)
    {
        CFileNode* node = new CFileNode();
        node->SetProperties(new TestProperties(name, 0, kFileAttrFolder));
        (parent ? parent : root)->AppendChild(node);
        return node;
    }
    // Returns the properties so Runs and Times can chain; made, when given, receives the node.
    TestProperties& File(CFileNode* parent, const std::wstring& name, uint64_t size, uint16_t attributes = 0,
                         CFileNode** made = nullptr)
    {
        CFileNode* node = new CFileNode();
        TestProperties* p = new TestProperties(name, size, attributes);
        node->SetProperties(p);
        (parent ? parent : root)->AppendChild(node);
        if (made) *made = node;
        return *p;
    }
    static void Check(CFileNode* node, uint8_t state) { node->GetProperties()->SetCheckState(state); }

    CFileSystemNode* root;
};

// The encrypted-file import behind the seam, installed while it lives:
// accepts (or refuses with `openAnswer`) and keeps the raw stream it is
// given, read in pieces of `pieceBytes`.
class CapturedImport : public CForwardingRecoverFileSystem {
public:
    // Installs this object for the import seam and keeps the one it replaced; the destructor puts
    // that one back, and copying is deleted so the restore happens once.
    CapturedImport() { previous = SetRecoverFileSystem(this); }
    ~CapturedImport() override { SetRecoverFileSystem(previous); }
    CapturedImport(const CapturedImport&) = delete;
    CapturedImport& operator=(const CapturedImport&) = delete;

    // Hands out this as the context only when openAnswer is 0; any other answer gives a null
    // context.
    uint32_t OpenEncryptedRaw(const wchar_t* path, uint32_t flags, void** context) override
    {
        ++opens;
        openedPath = path;
        openFlags = flags;
        *context = openAnswer == 0 ? this : nullptr;
        return openAnswer;
    }
    // Pulls pieces through read until it reports 0 bytes, keeping each piece in stream; a nonzero
    // answer from read is counted but does not stop the loop, and a context other than this is
    // counted as foreign.
    uint32_t WriteEncryptedRaw(EfsRawReadFn read, void* readContext, void* context) override
    {
        ++writes;
        if (context != this) ++foreignContexts;
        std::vector<uint8_t> piece(pieceBytes);
        for (;;) {
            uint32_t n = pieceBytes;
            if (read(piece.data(), readContext, &n) != 0) ++failedReads;
            if (n == 0) return 0;
            stream.insert(stream.end(), piece.begin(), piece.begin() + n);
        }
    }
    void CloseEncryptedRaw(void*) override { ++closes; }

    // 0 accepts the open; any other value is the refusal returned to the caller.
    uint32_t openAnswer = 0;
    // The size of each piece asked of the reader, 1000 bytes by default.
    uint32_t pieceBytes = 1000;
    int opens = 0, writes = 0, closes = 0, foreignContexts = 0, failedReads = 0;
    uint32_t openFlags = 0;
    std::wstring openedPath;
    std::vector<uint8_t> stream;

private:
    IRecoverFileSystem* previous;
};

// Records the writer's reports; `cancelOn` answers -1 from a slot.
class RecordingCallback : public IFileRecoverCallback {
public:
    int Begin(int32_t, uint64_t) override { return 0; }
    int FileDone(int32_t count) override
    {
        filesDone += count;
        return Answer("FileDone");
    }
    // Keeps both the running total and each call's amount, so a test can check how the bytes came
    // in.
    int AddBytes(uint64_t b) override
    {
        bytes += b;
        adds.push_back(b);
        return Answer("AddBytes");
    }
    // Adds to the total and never cancels.
    int SubtractBytes(uint32_t b) override
    {
        subtracted += b;
        return 0;
    }
    int BeginFile(const std::wstring& name) override
    {
        begun.push_back(name);
        return Answer("BeginFile");
    }
    int CheckCancel() override
    {
        ++cancelChecks;
        return Answer("CheckCancel");
    }

    std::function<bool(const std::string& slot)> cancelOn;
    int filesDone = 0;
    uint64_t bytes = 0;
    uint64_t subtracted = 0;
    int cancelChecks = 0;
    std::vector<uint64_t> adds;
    std::vector<std::wstring> begun;

private:
    // -1 only when cancelOn is set and chooses this slot; without cancelOn, every slot answers 0.
    int Answer(const std::string& slot) { return cancelOn && cancelOn(slot) ? -1 : 0; }
};

}  // namespace recovertest
