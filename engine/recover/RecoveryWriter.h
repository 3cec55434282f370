// The recovery writer: saves found files to a target folder, either the
// checked part of a tree under a node (the save dialog runs it for every
// checked partition root) or one file to a path the user chose, on a worker
// thread while the calling thread keeps dispatching its messages. Each file
// gets a name that clashes with nothing already there, its data from its
// runs on the scanned device (plain, resident, compressed or encrypted) and
// its attributes and times. The same engine reads a whole file into memory
// for the thumbnails and the preview.
//
// Progress and cancel go through IFileRecoverCallback: BeginFile before each
// file, AddBytes after each piece of data, SubtractBytes and FileDone(1)
// after each saved file, CheckCancel during long steps; -1 from any of them
// cancels.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/recover/RecoverOutput.h"

class CFileNode;
class IFileProperties;

// Paths are built in buffers of this many characters (the terminator
// included): a longer path is refused as too long (error 206).
constexpr size_t kRecoverPathChars = 1040;
// The caller's buffer for the created folder path.
constexpr size_t kRecoverFolderBufferChars = 520;

// One file saved to a path.
struct RecoverFileJob {
    int32_t status = 0;  // the file's result: kRecoverOk, kRecoverFailed or kRecoverCancelled
    std::atomic<int32_t> done{0};
    int32_t result = 0;  // 1 when the file was saved
    IFileRecoverCallback* callback = nullptr;
    IStorageDev* device = nullptr;
    CFileNode* node = nullptr;
    std::wstring targetPath;
};

// The checked part of a tree saved into a folder.
struct RecoverNodeJob {
    // kRecoverOk; kRecoverCancelled; kRecoverFailed when the node's folder
    // could not be made (nothing was saved)
    int32_t status = 0;
    std::atomic<int32_t> done{0};
    int32_t result = 0;  // 1 when the folder run took place
    IFileRecoverCallback* callback = nullptr;
    IStorageDev* device = nullptr;
    CFileNode* node = nullptr;
    std::wstring targetFolder;
    wchar_t* callerBuffer = nullptr;  // kRecoverFolderBufferChars characters, may be null
    size_t callerBufferChars = kRecoverFolderBufferChars;
    std::wstring createdFolder;  // the folder made for the node
};

// Saves one file to `targetPath` on a worker (saves of one node wait for
// each other, between threads and processes). 1 when the file was saved;
// 0 otherwise, also when no worker could be started; the job's status
// tells a failure from a cancel.
int RecoverSingleFile(RecoverFileJob& job, IFileRecoverCallback* callback, IStorageDev* device, CFileNode* node,
                      const wchar_t* targetPath);

// Saves the checked part of the tree under `node` into a new folder of the
// node's name in `targetFolder`, on a worker. 1 when the run took place (the
// job's status is 2 when the user cancelled), 0 when the target folder
// does not exist, the node is not checked, or the node's folder could not
// be made (the job's status then is kRecoverFailed, and nothing is saved). The created folder's path goes
// to `callerBuffer` (kRecoverFolderBufferChars characters) when it fits
// there, and always to the job.
int RecoverNodeToFolder(RecoverNodeJob& job, IFileRecoverCallback* callback, IStorageDev* device, CFileNode* node,
                        const wchar_t* targetFolder, wchar_t* callerBuffer);

// Reads a whole file into a new buffer of its size (what its runs do not
// give is zeros). False for a folder, a file without runs, a size beyond 32
// bits, no memory, or a failed read. Encrypted files come as they lie.
bool RecoverFileToMemory(RecoverContext& context, CFileNode* node, std::unique_ptr<uint8_t[]>& out);

// ---- the steps, on the worker ------------------------------------------

// The single-file save with the node's lock held: 1 when saved.
int RecoverOneFileLocked(RecoverFileJob& job);
// The folder run: as RecoverNodeToFolder's result.
int RecoverNodeIntoFolder(RecoverNodeJob& job);
// Saves the checked children of `node` (and their checked subtrees) into
// `folderPath`, or into `rootPath` when it is null. kRecoverOk, or
// kRecoverCancelled at once when the user cancelled. Walks without
// recursion: a corrupt tree may chain folders very deep.
int RecoverChildren(RecoverContext& context, const std::wstring& rootPath, CFileNode* node,
                    const std::wstring* folderPath);
// Saves one file node's data, attributes and times to `targetPath`:
// kRecoverOk, kRecoverFailed or kRecoverCancelled. `opened`, when given, is
// the target already made empty and open for reading and writing (taken
// over and closed, also on failure); otherwise the target is made anew.
int RecoverFileNode(RecoverContext& context, CFileNode* node, const wchar_t* targetPath,
                    RecoverFileHandle opened = NoRecoverFile());

// ---- names -------------------------------------------------------------

// A name found on a disk as a name the target accepts and that stays in its
// folder: characters below 32 and \ / : * ? " < > | become "_", as do the
// dots and spaces at its end ("." and ".." among them); an empty name is
// "_"; a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, whatever the
// extension) gets "_" after its stem.
std::wstring SafeFileName(const wchar_t* name);

// Joins a folder and a name with one backslash.
std::wstring JoinRecoverPath(const std::wstring& folder, const std::wstring& name);

// After a folder could not be made with `firstError`: while the error says
// it exists, makes "path_000", "path_001" and on; the first one made
// replaces `path` and the answer is 1. 0 for any other error.
int CreateUniqueDirectory(std::wstring& path, uint32_t firstError);

// Creates the empty file for `name` in `folder`; when that name is taken,
// the first free "stem_000.ext" .. "stem_999.ext"; when the folder cannot
// take it (missing, or the path too long), the same in `base` (the root
// path). The path made goes to `outPath`. 1 when a file was made; 0 (the
// error logged) otherwise. Never opens a file that exists. With `keep` the
// new file stays open (read and write) and its handle goes there, so that
// its data follows without a second open; else it is closed.
int CreateTargetFile(std::wstring& outPath, const std::wstring& name, const std::wstring& base,
                     const std::wstring& folder, RecoverFileHandle* keep = nullptr);
// `name` created in `base`: 0, or the error.
uint32_t CreateFileInBase(std::wstring& outPath, const std::wstring& name, const std::wstring& base,
                          RecoverFileHandle* keep = nullptr);
// The first free "stem_NNN.ext" for `name` in `folder`: 0 when made, 80
// when all 1000 are taken, another error as it came.
uint32_t CreateNumberedFile(std::wstring& outPath, const std::wstring& name, const std::wstring& folder,
                            RecoverFileHandle* keep = nullptr);

// ---- the platform's part (RecoverNodeLock_win.cpp, _host.cpp) -----------

// Held while one node is saved: saves of the same node, from any thread or
// process, wait for each other.
class RecoverNodeLock {
public:
    explicit RecoverNodeLock(const void* node);
    ~RecoverNodeLock();
    RecoverNodeLock(const RecoverNodeLock&) = delete;
    RecoverNodeLock& operator=(const RecoverNodeLock&) = delete;

private:
    void* handle = nullptr;
};
