/*
 * Saves found files from the scanned device to target paths, and reads a whole file into memory
 * for callers that need its bytes. RecoverSingleFile and RecoverNodeToFolder fill a job and hand
 * it to a worker, whose thread function runs RecoverOneFileLocked (with the node's lock held) or
 * RecoverNodeIntoFolder, which makes the node's folder and walks the checked tree with
 * RecoverChildren. Each file first gets an empty target from CreateTargetFile, then
 * RecoverFileNode writes its data through WriteFileData (resident, compressed or plain runs), then
 * its times and attributes. Before any data is read, the node's partition start and sectors per
 * cluster are stored in the shared RecoverContext, and RecoverFileToMemory follows the same data
 * path into a memory-mode RecoverOutput.
 */
#include "engine/recover/RecoveryWriter.h"

#include <cwchar>
#include <vector>

#include "engine/core/ProgressCallbacks.h"
#include "engine/core/WorkerRun.h"
#include "engine/devices/StorageDev.h"
#include "engine/log/Log.h"
#include "engine/model/DataRunList.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/ntfs/NtfsFileContents.h"
#include "engine/recover/CompressedData.h"
#include "engine/recover/EfsImport.h"

namespace {

// The buffer of a resident value.
constexpr uint32_t kResidentValueBytes = 4096;
// Compressed data is copied a unit of 16 clusters at a time in 64 KiB.
constexpr int32_t kMaxCompressedSectorsPerCluster = 8;
// Numbered folder names tried before giving up.
constexpr int kMaxFolderNumbers = 100000;

// Strictly shorter than the buffer so the terminator fits: 1039 characters pass, 1040 do not.
bool FitsRecoverPath(const std::wstring& path) { return path.size() < kRecoverPathChars; }

// Creates `path` as a new empty file: 0, or the error (206 for a path too
// long for the writer's buffers). The open file goes to `keep` when given,
// else it is closed.
uint32_t CreateEmptyFile(const std::wstring& path, RecoverFileHandle* keep)
{
    // The length is checked before any file system call, so an overlong path gives
    // kRecoverErrNameTooLong, which CreateTargetFile takes as "the folder cannot hold it" and
    // retries in the root path.
    if (!FitsRecoverPath(path)) return kRecoverErrNameTooLong;
    IRecoverFileSystem& files = RecoverFileSystem();
    // kCreateNew never opens a file that exists; a taken name comes back as the file system's
    // error, which callers compare with kRecoverErrFileExists to move on to numbered names.
    RecoverFileHandle file = files.Open(path.c_str(), RecoverAccess::kReadWrite, RecoverCreation::kCreateNew);
    if (file == NoRecoverFile()) return files.LastError();
    if (keep)
        *keep = file;
    else
        files.Close(file);
    return 0;
}

// Makes a folder: 0, or the error.
uint32_t MakeFolder(const std::wstring& path)
{
    if (!FitsRecoverPath(path)) return kRecoverErrNameTooLong;
    IRecoverFileSystem& files = RecoverFileSystem();
    return files.MakeFolder(path.c_str()) ? 0 : files.LastError();
}

// A missing name becomes an empty string so that callbacks and logs always get a valid pointer.
const wchar_t* NameOf(const IFileProperties* p) { return p->GetName() ? p->GetName() : L""; }

bool IsDeviceStem(const std::wstring& stem)
{
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    std::wstring upper;
    // Only 'a'..'z' are upper-cased (minus 32 gives 'A'..'Z'), which is enough for the ASCII
    // device names compared below.
    for (wchar_t c : stem) upper += (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c;
    for (const wchar_t* d : kDevices)
        if (upper == d) return true;
    // Exactly one digit from 1 to 9 after COM or LPT: "com1" matches, "COM0" and "COM10" do not.
    return upper.size() == 4 && (upper.compare(0, 3, L"COM") == 0 || upper.compare(0, 3, L"LPT") == 0) &&
           upper[3] >= L'1' && upper[3] <= L'9';
}

// The value of a resident $DATA, from the file's FILE record.
bool ReadResidentValue(RecoverContext& context, CFileNode* node, uint8_t* buffer, uint64_t& length)
{
    length = 0;
    // Success needs both the read and a length within the buffer; a reported length above 4096
    // counts as a failure.
    if (ReadNtfsResidentData(node, context.device, length, buffer, kResidentValueBytes) && length <= kResidentValueBytes)
        return true;
    LogLevel3A("recover: the resident data could not be read from its record");
    return false;
}

// The $EFS stream of an encrypted file, from its FILE record.
bool ReadEfsStream(RecoverContext& context, CFileNode* node, uint8_t* buffer, uint64_t& length)
{
    length = 0;
    // As with the resident value, a stream longer than kEfsStreamMaxBytes is treated as no stream,
    // and the caller then writes the data as it lies.
    if (ReadNtfsEfsStream(node, context.device, length, buffer, kEfsStreamMaxBytes) && length <= kEfsStreamMaxBytes)
        return true;
    LogLevel3A("recover: no $EFS stream for an encrypted file; its data is saved as it lies");
    return false;
}

// Writes `size` bytes of the file's data into the sink, from wherever its
// run list says they are: 0, 1 or 2.
int WriteFileData(RecoverContext& context, CFileNode* node, RecoverOutput& out, uint64_t size, bool compressed)
{
    IDataRunList* runs = node->GetProperties()->GetDataRunList();
    // Without a run list only an empty file counts as saved; any other size fails.
    if (!runs) return size == 0 ? kRecoverOk : kRecoverFailed;
    if (runs->IsResident()) {
        uint8_t value[kResidentValueBytes];
        uint64_t length = 0;
        // The resident value is written whole, whatever `size` says; the length fits 32 bits
        // because it is at most kResidentValueBytes.
        if (!ReadResidentValue(context, node, value, length) || !out.Write(value, uint32_t(length)))
            return kRecoverFailed;
        if (context.callback) context.callback->AddBytes(length);
        return kRecoverOk;
    }
    // Compressed data goes through its own copy, plain data through the run copy, both with the
    // possibly sector-rounded size.
    if (compressed) return RecoverCompressedData(out, runs, context, size);
    return CopyDataRuns(runs, context, out, size);
}

bool HasSavedTimes(const IFileProperties* p)
{
    return (p->GetValidMask() & (kValidCreationTime | kValidLastAccessTime | kValidLastWriteTime)) != 0;
}

// The times that the file system gave, on the saved file's open handle
// (after its last write, which would otherwise move the last-write time).
void SetSavedFileTimes(RecoverFileHandle file, const IFileProperties* p)
{
    IRecoverFileSystem& files = RecoverFileSystem();
    const uint32_t valid = p->GetValidMask();
    FILETIME creation, access, write;
    p->GetCreationTime(&creation);
    p->GetLastAccessTime(&access);
    p->GetLastWriteTime(&write);
    // Each time is passed only when its valid bit is set, null otherwise; a failure is only logged
    // and the save still counts.
    if (!files.SetTimes(file, (valid & kValidCreationTime) ? &creation : nullptr,
                        (valid & kValidLastAccessTime) ? &access : nullptr,
                        (valid & kValidLastWriteTime) ? &write : nullptr))
        LogLevel2A("SetFileTime fail: %u", files.LastError());
}

// The times for a file that was closed already (an imported encrypted
// file): opened again for them.
void SetSavedFileTimesByPath(const wchar_t* path, const IFileProperties* p)
{
    if (!HasSavedTimes(p)) return;
    IRecoverFileSystem& files = RecoverFileSystem();
    // Write-attributes access is enough for the times, and the file is opened only when it exists.
    RecoverFileHandle file = files.Open(path, RecoverAccess::kWriteAttributes, RecoverCreation::kOpenExisting);
    if (file == NoRecoverFile()) {
        LogLevel2A("Set file time CreateFile fail: %u", files.LastError());
        return;
    }
    SetSavedFileTimes(file, p);
    files.Close(file);
}

// Read-only and system go to the saved file, after its times (a read-only
// file could not be opened for them). A new file has normal attributes
// already (and archive where the file system keeps it): a file with
// neither of the two needs no call.
void SetSavedFileAttributes(const wchar_t* path, const IFileProperties* p)
{
    const uint32_t attributes = p->GetAttributes() & (kSavedAttrReadOnly | kSavedAttrSystem | kSavedAttrArchive);
    // Archive stays in the mask only to go along with read-only or system: read-only plus archive
    // sets both, archive alone makes no call.
    if (!(attributes & (kSavedAttrReadOnly | kSavedAttrSystem))) return;
    IRecoverFileSystem& files = RecoverFileSystem();
    if (!files.SetAttributes(path, attributes)) LogLevel2A("SetFileAttributes fail: %u", files.LastError());
}

void FileJobThread(void* arg)
{
    RecoverFileJob* job = static_cast<RecoverFileJob*>(arg);
    job->result = RecoverOneFileLocked(*job);
    // The result is stored before `done`, so a thread that sees done at 1 also sees the result.
    job->done.store(1);
}

void NodeJobThread(void* arg)
{
    RecoverNodeJob* job = static_cast<RecoverNodeJob*>(arg);
    job->result = RecoverNodeIntoFolder(*job);
    job->done.store(1);
}

}  // namespace

std::wstring SafeFileName(const wchar_t* name)
{
    std::wstring out = name ? name : L"";
    if (out.empty()) return L"_";
    for (wchar_t& c : out)
        if (uint32_t(c) < 32 || wcschr(L"\\/:*?\"<>|", c)) c = L'_';
    // Replaces dots and spaces from the end until another character: "." and ".." become "_" and
    // "__", and "a. " becomes "a__".
    for (size_t i = out.size(); i > 0 && (out[i - 1] == L'.' || out[i - 1] == L' '); --i) out[i - 1] = L'_';
    // A device name, with or without an extension, opens the device.
    size_t stemEnd = out.find(L'.');
    if (stemEnd == std::wstring::npos) stemEnd = out.size();
    size_t trimmed = stemEnd;
    while (trimmed > 0 && out[trimmed - 1] == L' ') --trimmed;
    if (IsDeviceStem(out.substr(0, trimmed))) out.insert(stemEnd, L"_");
    return out;
}

std::wstring JoinRecoverPath(const std::wstring& folder, const std::wstring& name)
{
    // No second backslash when the folder already ends with one; an empty folder gives "\name".
    if (!folder.empty() && folder.back() == L'\\') return folder + name;
    return folder + L"\\" + name;
}

int CreateUniqueDirectory(std::wstring& path, uint32_t firstError)
{
    uint32_t error = firstError;
    // Only an already-exists error keeps the loop going, so any other error from a candidate ends
    // it with 0; past 999 the number simply grows ("path_1000").
    for (int n = 0; error == kRecoverErrAlreadyExists && n < kMaxFolderNumbers; ++n) {
        wchar_t number[16];
        swprintf(number, 16, L"_%03d", n);
        const std::wstring candidate = path + number;
        error = MakeFolder(candidate);
        if (error == 0) {
            path = candidate;
            return 1;
        }
    }
    return 0;
}

uint32_t CreateFileInBase(std::wstring& outPath, const std::wstring& name, const std::wstring& base,
                          RecoverFileHandle* keep)
{
    outPath = JoinRecoverPath(base, name);
    return CreateEmptyFile(outPath, keep);
}

uint32_t CreateNumberedFile(std::wstring& outPath, const std::wstring& name, const std::wstring& folder,
                            RecoverFileHandle* keep)
{
    const std::wstring path = JoinRecoverPath(folder, name);
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) return kRecoverErrPathNotFound;
    const size_t dot = path.rfind(L'.');
    // A dot counts as the extension only after the last backslash: "x.tar.gz" gives
    // "x.tar_000.gz", while a dot in a folder name gives no extension.
    const size_t split = dot != std::wstring::npos && dot > slash ? dot : path.size();
    const std::wstring stem = path.substr(0, split), extension = path.substr(split);
    for (int n = 0; n < 1000; ++n) {
        wchar_t number[16];
        swprintf(number, 16, L"_%03d", n);
        outPath = stem + number + extension;
        const uint32_t error = CreateEmptyFile(outPath, keep);
        // Success (0) and any error other than "exists" end the search at once.
        if (error != kRecoverErrFileExists) return error;
    }
    return kRecoverErrFileExists;
}

int CreateTargetFile(std::wstring& outPath, const std::wstring& name, const std::wstring& base,
                     const std::wstring& folder, RecoverFileHandle* keep)
{
    outPath = JoinRecoverPath(folder, name);
    uint32_t error = CreateEmptyFile(outPath, keep);
    // The order is: the name in the folder, the numbered names there, then the name in the root
    // path, then numbered names there.
    if (error == kRecoverErrFileExists) error = CreateNumberedFile(outPath, name, folder, keep);
    // The folder cannot hold it: the file goes to the root path.
    if (error == kRecoverErrPathNotFound || error == kRecoverErrNameTooLong) {
        error = CreateFileInBase(outPath, name, base, keep);
        if (error == kRecoverErrFileExists) error = CreateNumberedFile(outPath, name, base, keep);
    }
    if (error != 0) LogLevel1A("Error code:%u", error);
    return error == 0 ? 1 : 0;
}

int RecoverFileNode(RecoverContext& context, CFileNode* node, const wchar_t* targetPath, RecoverFileHandle opened)
{
    // The file made for it is closed whatever happens.
    RecoverOutput out;
    // The handle is adopted before any check, so the RecoverOutput's destructor closes it on every
    // early return.
    if (opened != NoRecoverFile()) out.Adopt(opened);
    if (!node) return kRecoverFailed;
    uint64_t partitionStart = 0;
    int32_t sectorsPerCluster = 0;
    // The context's partition start and sectors per cluster must be set before any read, because
    // the copies compute device positions from them.
    if (!node->GetFsInfo(partitionStart, sectorsPerCluster)) return kRecoverFailed;
    context.partitionStart = partitionStart;
    context.sectorsPerCluster = sectorsPerCluster;
    IFileProperties* p = node->GetProperties();
    if (!p || node->IsFolder()) return kRecoverFailed;
    // A cancel here comes before any data, leaving the target made by the caller empty.
    if (context.callback && context.callback->BeginFile(NameOf(p)) == -1) return kRecoverCancelled;

    const uint16_t attributes = p->GetAttributes();
    const bool compressed = (attributes & kFileAttrCompressed) != 0;
    const bool encrypted = (attributes & kFileAttrEncrypted) != 0;
    // A compressed unit of 16 clusters must fit the 64 KiB buffer: 16 × 8 sectors × 512 bytes is
    // 65536, so more than 8 sectors per cluster cannot be copied.
    if (compressed && sectorsPerCluster > kMaxCompressedSectorsPerCluster) {
        LogLevel3A("recover: compressed data with %d sectors per cluster", sectorsPerCluster);
        return kRecoverFailed;
    }

    if (!out.IsOpen()) out.Open(targetPath, RecoverOutput::kModeCreate);
    // When the create fails, any file at the path is removed and the create is tried once more.
    if (!out.IsOpen()) {
        RecoverFileSystem().RemoveFile(targetPath);
        if (!out.Open(targetPath, RecoverOutput::kModeCreate)) {
            LogLevel3A("recover: the target cannot be opened, error %u", out.GetLastError());
            return kRecoverFailed;
        }
    }

    const uint64_t size = p->GetSize();
    uint64_t rounded = size;
    bool importDue = false;
    int result = kRecoverOk;
    if (encrypted) {
        // With its $EFS stream the file becomes a raw export; without one
        // its data is written as it lies.
        std::vector<uint8_t> stream(kEfsStreamMaxBytes);
        uint64_t length = 0;
        if (ReadEfsStream(context, node, stream.data(), length)) {
            if (!WriteEfsStreamHeader(out, uint32_t(length)) || !out.Write(stream.data(), uint32_t(length))) {
                LogLevel3A("recover: write failed, error %u", out.GetLastError());
                result = kRecoverFailed;
            }
            // The data of a raw export is rounded up to whole sectors: a size of 1000 gives 1024;
            // the guard keeps the sum from overflowing.
            if (size % kSectorSize && size < UINT64_MAX - kSectorSize) rounded = size + (kSectorSize - size % kSectorSize);
            importDue = true;
        }
    }

    // The data follows the $EFS header and stream in the same file, and is skipped when their
    // write failed.
    if (result == kRecoverOk) result = WriteFileData(context, node, out, rounded, compressed);
    // Times are set on the open handle after the last write; an imported file gets them by path
    // after the import instead.
    if (result == kRecoverOk && !importDue && HasSavedTimes(p)) SetSavedFileTimes(out.GetHandle(), p);
    // Closed before the import and the attributes, which work on the path.
    out.Close();
    // On failure or cancel the partly written target stays, without import, attributes or
    // FileDone.
    if (result != kRecoverOk) return result;

    if (importDue) {
        ImportEfsRawFile(targetPath, context, size);
        SetSavedFileTimesByPath(targetPath, p);
    }
    SetSavedFileAttributes(targetPath, p);
    if (context.callback) {
        // Takes back the padding counted during the copy, so progress matches the real size: 1024
        // − 1000 gives 24.
        context.callback->SubtractBytes(uint32_t(rounded - size));
        if (context.callback->FileDone(1) == -1) return kRecoverCancelled;
    }
    return kRecoverOk;
}

int RecoverChildren(RecoverContext& context, const std::wstring& rootPath, CFileNode* node,
                    const std::wstring* folderPath)
{
    if (!node) return kRecoverOk;
    // One level per folder being filled: the next child to visit and the
    // folder its files go to (none: the root path).
    struct Level {
        CFileNode* next;
        bool hasFolder;
        std::wstring folder;
    };
    std::vector<Level> levels;
    // An explicit stack of levels replaces recursion; the first level has the caller's folder, or
    // none, sending files to the root path.
    levels.push_back({node->GetFirstChild(), folderPath != nullptr, folderPath ? *folderPath : std::wstring()});
    while (!levels.empty()) {
        CFileNode* child = levels.back().next;
        if (!child) {
            levels.pop_back();
            continue;
        }
        // The level moves to the next sibling before this child is handled, so every continue
        // below goes on with the next one.
        levels.back().next = child->GetNextSibling();
        IFileProperties* p = child->GetProperties();
        // An unchecked child is skipped together with its whole subtree.
        if (!p || p->GetCheckState() == kCheckNone) continue;
        const std::wstring name = SafeFileName(p->GetName());

        if (child->IsFolder()) {
            Level inner = {child->GetFirstChild(), false, std::wstring()};
            // A subfolder is made only inside a folder that exists; when it cannot be made, its
            // files and all deeper ones land in the root path.
            if (levels.back().hasFolder) {
                std::wstring sub = JoinRecoverPath(levels.back().folder, name);
                const uint32_t error = MakeFolder(sub);
                if (error == 0 || CreateUniqueDirectory(sub, error)) {
                    inner.hasFolder = true;
                    inner.folder = sub;
                }
            }
            levels.push_back(std::move(inner));
            continue;
        }

        const std::wstring& folder = levels.back().hasFolder ? levels.back().folder : rootPath;
        std::wstring target;
        RecoverFileHandle made = NoRecoverFile();
        // The file stays open through `made`, so RecoverFileNode takes it over without a second
        // open.
        if (!CreateTargetFile(target, name, rootPath, folder, &made)) {
            LogLevel2W(L"recover file fail, :%s", NameOf(p));
            continue;
        }
        const int result = RecoverFileNode(context, child, target.c_str(), made);
        // A cancel ends the whole walk; a failed file is only logged and the walk goes on.
        if (result == kRecoverCancelled) return kRecoverCancelled;
        if (result == kRecoverFailed) LogLevel2W(L"recover file fail, :%s", NameOf(p));
    }
    return kRecoverOk;
}

int RecoverNodeIntoFolder(RecoverNodeJob& job)
{
    std::wstring rootPath = job.targetFolder;
    // A trailing backslash is added so joins and the length check see the final form: "D:\out"
    // becomes "D:\out\".
    if (rootPath.empty() || rootPath.back() != L'\\') rootPath += L'\\';
    if (!FitsRecoverPath(rootPath) || !RecoverFileSystem().Exists(rootPath.c_str())) return 0;
    IFileProperties* p = job.node ? job.node->GetProperties() : nullptr;
    // For a missing or unchecked node the job's status keeps the 0 its caller set.
    if (!p || p->GetCheckState() == kCheckNone) return 0;

    // Without the node's own folder there is no save: its files would
    // otherwise each fail, or land loose in the root path.
    std::wstring folder = rootPath + SafeFileName(p->GetName());
    // The node's own folder is made in the root path; a taken name gets a numbered one.
    const uint32_t error = MakeFolder(folder);
    if (error != 0 && !CreateUniqueDirectory(folder, error)) {
        LogLevel4W(L"recover: the folder %s could not be made, error %u; nothing saved", folder.c_str(), error);
        job.status = kRecoverFailed;
        // On failure the caller's buffer is left as an empty string.
        if (job.callerBuffer && job.callerBufferChars > 0) job.callerBuffer[0] = 0;
        return 0;
    }

    RecoverContext context;
    context.callback = job.callback;
    context.device = job.device;
    // The node's children go into its folder; the root path is where files go that the folder
    // cannot hold.
    job.status = RecoverChildren(context, rootPath, job.node, &folder);

    job.createdFolder = folder;
    if (job.callerBuffer && job.callerBufferChars > 0) {
        // A path that does not fit is not cut into another one.
        const bool fits = folder.size() < job.callerBufferChars;
        wmemcpy(job.callerBuffer, folder.c_str(), fits ? folder.size() : 0);
        job.callerBuffer[fits ? folder.size() : 0] = 0;
    }
    return 1;
}

int RecoverOneFileLocked(RecoverFileJob& job)
{
    // The lock is held for the whole save and released when it leaves scope.
    RecoverNodeLock lock(job.node);
    RecoverContext context;
    context.callback = job.callback;
    context.device = job.device;
    // Without a handle, RecoverFileNode makes the target itself in create mode, which replaces a
    // file already at that path.
    job.status = RecoverFileNode(context, job.node, job.targetPath.c_str());
    if (job.status == kRecoverFailed) LogLevel2W(L"recover file fail, :%s", job.targetPath.c_str());
    return job.status == kRecoverOk ? 1 : 0;
}

int RecoverSingleFile(RecoverFileJob& job, IFileRecoverCallback* callback, IStorageDev* device, CFileNode* node,
                      const wchar_t* targetPath)
{
    // Every field the worker reads is reset and filled before the worker starts.
    job.status = 0;
    job.done.store(0);
    job.result = 0;
    job.callback = callback;
    job.device = device;
    job.node = node;
    job.targetPath = targetPath ? targetPath : L"";
    // When no worker runs, 0 is returned and the job's result is not read.
    if (!RunOnWorker(FileJobThread, &job)) return 0;
    return job.result;
}

int RecoverNodeToFolder(RecoverNodeJob& job, IFileRecoverCallback* callback, IStorageDev* device, CFileNode* node,
                        const wchar_t* targetFolder, wchar_t* callerBuffer)
{
    job.status = 0;
    job.done.store(0);
    job.result = 0;
    job.callback = callback;
    job.device = device;
    job.node = node;
    job.targetFolder = targetFolder ? targetFolder : L"";
    job.callerBuffer = callerBuffer;
    job.callerBufferChars = kRecoverFolderBufferChars;
    job.createdFolder.clear();
    if (!RunOnWorker(NodeJobThread, &job)) return 0;
    return job.result;
}

bool RecoverFileToMemory(RecoverContext& context, CFileNode* node, std::unique_ptr<uint8_t[]>& out)
{
    out.reset();
    uint64_t partitionStart = 0;
    int32_t sectorsPerCluster = 0;
    if (!node || !node->GetFsInfo(partitionStart, sectorsPerCluster)) return false;
    context.partitionStart = partitionStart;
    context.sectorsPerCluster = sectorsPerCluster;
    IFileProperties* p = node->GetProperties();
    if (!p || node->IsFolder()) return false;
    const uint64_t size = p->GetSize();
    // The memory buffer's capacity is 32 bits, so a larger file cannot be read into it.
    if (size > UINT32_MAX) return false;
    const bool compressed = (p->GetAttributes() & kFileAttrCompressed) != 0;
    // This path skips RecoverFileNode, so the run-list and compressed-cluster checks are repeated
    // here.
    if (!p->GetDataRunList() || (compressed && sectorsPerCluster > kMaxCompressedSectorsPerCluster)) return false;

    // The sink's buffer starts zeroed with exactly the file's size, so what the runs do not give
    // stays zero.
    RecoverOutput sink(nullptr, RecoverOutput::kModeMemory, uint32_t(size));
    if (!sink.IsOpen() || WriteFileData(context, node, sink, size, compressed) != kRecoverOk) return false;
    // The buffer moves to the caller, so the sink's destructor frees nothing.
    out = sink.TakeOutputBuffer();
    return out != nullptr;
}
