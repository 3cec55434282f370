/*
 * Decides whether a save target can take recovered files, and reports why not.
 * ValidateDestinationPath checks length and form, then sends drive paths to
 * CheckLocalDestinationPath and double-backslash paths to CheckUncDestinationPath. Both ask the
 * volume through the swappable g_volumeQuery, map its error with VolumeErrorCode, and finish,
 * where the folder exists, by creating and deleting a probe file; the code they return feeds
 * ShowDestinationPathError. The other functions compare the target's drive letter with the extents
 * of the scanned disk or partition, refuse files of 4 GiB or more on two file-system kinds, demand
 * NTFS for encrypted targets and read free space through g_spaceQuery.
 */
#include "ui/save/DestinationChecks.h"

#include <atomic>
#include <cwchar>
#include <string>
#include <vector>

#include "engine/devices/DiskDev.h"
#include "engine/devices/PartitionDevice.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "ui/LocalizedText.h"
#include "ui/save/SaveEnvironment.h"
#include "ui/save/VolumeText.h"

namespace {

// Name of the probe file that WriteProbe creates and at once deletes in the target folder.
const wchar_t kProbeName[] = L"@k_e_x_o_1_2_3_4.try";
// Characters refused from index 2 on; a colon is allowed only at index 1, after the drive letter.
const wchar_t kForbidden[] = L"/*?:\"<>|";
// 2^32 bytes; a file of this size or larger triggers the check in CheckFileFitsDestination.
const uint64_t k4GiB = 0x100000000ULL;

// Default volume query: only success matters, and the label and file-system name buffers are
// thrown away; on failure the Windows error goes back through error when it is not null.
BOOL WINAPI SystemVolumeQuery(const wchar_t* root, DWORD* error)
{
    wchar_t volumeName[MAX_PATH + 1] = {}, fsName[MAX_PATH + 1] = {};
    if (::GetVolumeInformationW(root, volumeName, MAX_PATH, nullptr, nullptr, nullptr, fsName, MAX_PATH)) return TRUE;
    if (error) *error = ::GetLastError();
    return FALSE;
}

// The current queries, read on each check and swapped by the Set functions; atomic so a swap from
// another thread is seen whole.
std::atomic<DestinationVolumeQuery> g_volumeQuery{&SystemVolumeQuery};
std::atomic<DestinationSpaceQuery> g_spaceQuery{&::GetDiskFreeSpaceExW};

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
wchar_t UpperLetter(wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - 32) : c; }
// True for a letter followed by a colon, e.g. "d:"; nothing after the colon is checked here.
bool IsDrivePath(const wchar_t* p) { return p && IsLetter(p[0]) && p[1] == L':'; }

bool HasForbiddenFrom2(const std::wstring& s)
{
    // Index 0 holds the letter and index 1 the colon, so the search starts at 2; e.g. "C:\a?b"
    // fails at index 4.
    return s.size() > 2 && s.find_first_of(kForbidden, 2) != std::wstring::npos;
}

std::wstring WithBackslash(std::wstring s)
{
    // Adds one backslash unless one already ends the string, so "C:" becomes "C:\" and "C:\" stays
    // as it is.
    if (s.empty() || s.back() != L'\\') s += L'\\';
    return s;
}

// Creates and deletes the probe file in `folder` (ending with a backslash):
// 0, or 7 when either fails.
int WriteProbe(const std::wstring& folder)
{
    // The probe is opened with CREATE_ALWAYS, so it replaces any file of that name before being
    // removed.
    const std::wstring probe = folder + kProbeName;
    HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kPathNotWritable;
    ::CloseHandle(file);
    return ::DeleteFileW(probe.c_str()) ? kPathOk : kPathNotWritable;
}

// The code of a failed volume query; -1 for errors that go on.
int VolumeErrorCode(DWORD error, const std::wstring& path, bool network)
{
    // Only errors with a message of their own are mapped; -1 lets the caller go on to the write
    // probe.
    switch (error) {
        case ERROR_NOT_READY:
            // For a drive path the first three characters, e.g. "E:\", name the root; a removable
            // drive that is not ready is reported as having no medium.
            return ::GetDriveTypeW(path.substr(0, 3).c_str()) == DRIVE_REMOVABLE ? kPathNoMedium : kPathNotReady;
        case ERROR_UNRECOGNIZED_VOLUME: return kPathNotFormatted;
        case ERROR_INVALID_NAME: return kPathBad;
        case ERROR_BAD_NETPATH: return network ? kPathBad : -1;
        // On a network path this returns the Windows error number itself, which
        // ShowDestinationPathError shows with its default message.
        case ERROR_DIR_NOT_ROOT: return network ? int(ERROR_DIR_NOT_ROOT) : -1;
        default: return -1;
    }
}

const PartitionListEntry* EntryOfLetter(const PartitionListEntries* devices, wchar_t letter)
{
    if (!devices) return nullptr;
    for (const PartitionListEntry& e : *devices)
        if (e.driveLetter && UpperLetter(wchar_t(e.driveLetter)) == UpperLetter(letter)) return &e;
    return nullptr;
}

// Two disks are one when they are the same object or have the same drive
// number.
bool SameDisk(IStorageDev* a, IStorageDev* b)
{
    if (!a || !b) return false;
    if (a == b) return true;
    CDiskDev* da = dynamic_cast<CDiskDev*>(a);
    CDiskDev* db = dynamic_cast<CDiskDev*>(b);
    // A negative drive number never matches, so two disks that both lack a number are not taken as
    // one disk.
    return da && db && da->GetDriveNumber() >= 0 && da->GetDriveNumber() == db->GetDriveNumber();
}

bool ExtentsOverlap(const PartitionListEntry& a, const PartitionListEntry& b)
{
    // Each extent list ends at the first entry with no disk.
    for (const PartitionExtent& x : a.extents) {
        if (!x.disk) break;
        for (const PartitionExtent& y : b.extents) {
            if (!y.disk) break;
            // The sector ranges are half-open: an extent at 100 with 50 sectors meets one that
            // starts at 149, but not one that starts at 150.
            if (SameDisk(x.disk, y.disk) && x.firstSector < y.firstSector + y.sectorCount &&
                y.firstSector < x.firstSector + x.sectorCount)
                return true;
        }
    }
    return false;
}

}  // namespace

DestinationVolumeQuery SetDestinationVolumeQuery(DestinationVolumeQuery query)
{
    // Null puts back the system query; the previous function is returned so a test can restore it.
    return g_volumeQuery.exchange(query ? query : &SystemVolumeQuery);
}

DestinationSpaceQuery SetDestinationSpaceQuery(DestinationSpaceQuery query)
{
    return g_spaceQuery.exchange(query ? query : &::GetDiskFreeSpaceExW);
}

int SaveMessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type)
{
    // With no owner window the box is parented to the active window.
    HWND window = owner && owner->m_hWnd ? owner->m_hWnd : ::GetActiveWindow();
    // An empty caption passes null, so Windows uses its default title.
    return ::MessageBoxW(window, text, caption.IsEmpty() ? nullptr : caption.GetString(), type);
}

int ValidateDestinationPath(const wchar_t* path)
{
    // Null counts as length 0 and is reported as empty; the length test comes first, so any path
    // over 245 characters is too long whatever its form.
    const size_t length = path ? wcslen(path) : 0;
    if (length > 245) return kPathTooLong;
    if (length == 0) return kPathEmpty;
    if (length < 2) return kPathBad;
    const std::wstring buffer = WithBackslash(path);
    // Runs on the text with the added backslash, so any component that starts with a dot is
    // refused, e.g. "C:\a\..\b" or "C:\a\.".
    if (buffer.find(L"\\.") != std::wstring::npos) return kPathBad;
    if (IsDrivePath(buffer.c_str())) return CheckLocalDestinationPath(buffer.c_str());
    // Two leading backslashes mark a network path; the appended backslash guarantees at least
    // three characters here.
    if (buffer[0] == L'\\' && buffer[1] == L'\\') return CheckUncDestinationPath(buffer.c_str());
    return kPathNotDriveOrNetwork;
}

int CheckLocalDestinationPath(const wchar_t* buffer)
{
    const std::wstring path = buffer ? buffer : L"";
    // Paths arriving through ValidateDestinationPath have at most 246 characters; direct callers
    // are held to fewer than 259.
    if (path.size() >= 259) return kPathTooLong;
    if (!IsDrivePath(path.c_str())) return kPathNotDriveOrNetwork;
    if (HasForbiddenFrom2(path)) return kPathBadSymbol;
    // Bit 0 of the drive mask is A, so "D:" tests bit 3; a letter with no drive stops here.
    if (!(::GetLogicalDrives() & (1u << (UpperLetter(path[0]) - L'A')))) return kPathNoDrive;
    const std::wstring root = WithBackslash(path.substr(0, 2));
    // CD-ROM drives are refused as unwritable before the volume is queried.
    if (::GetDriveTypeW(root.c_str()) == DRIVE_CDROM) return kPathNotWritable;
    DWORD error = 0;
    if (!g_volumeQuery.load()(path.c_str(), &error)) {
        const int code = VolumeErrorCode(error, path, false);
        // Negative codes are errors that are passed over, and the checks go on.
        if (code >= 0) return code;
    }
    const std::wstring folder = WithBackslash(path);
    // A bare root such as "C:\" is always probed.
    if (folder.size() <= 3) return WriteProbe(folder);
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return WriteProbe(folder);
    // A folder that does not exist yet, or a path that names something other than a directory, is
    // accepted without a probe.
    return kPathOk;
}

int CheckUncDestinationPath(const wchar_t* buffer)
{
    const std::wstring path = buffer ? buffer : L"";
    if (HasForbiddenFrom2(path)) return kPathBadSymbol;
    std::wstring root = WithBackslash(path);
    // Trims to the share root: in "\\srv\data\x\" the backslashes after the server and the share
    // sit at 5 and 10, so root becomes "\\srv\data\"; with fewer than two, the whole path stays.
    const size_t first = root.find(L'\\', 2);
    const size_t second = first == std::wstring::npos ? std::wstring::npos : root.find(L'\\', first + 1);
    if (second != std::wstring::npos) root.resize(second + 1);
    DWORD error = 0;
    if (!g_volumeQuery.load()(root.c_str(), &error)) {
        const int code = VolumeErrorCode(error, path, true);
        if (code >= 0) return code;
    }
    // The probe is written at the share root, not in the folder the path names.
    return WriteProbe(root);
}

void ShowDestinationPathError(int code, CWnd* owner)
{
    if (code == kPathOk) return;
    // The default is message 347 with an exclamation icon, used for every code not listed below.
    UINT id = 347, icon = MB_ICONEXCLAMATION;
    switch (code) {
        case kPathNoMedium: id = 335, icon = MB_ICONINFORMATION; break;
        case kPathNoDrive: id = 336, icon = MB_ICONINFORMATION; break;
        case kPathNotFormatted: id = 337, icon = MB_ICONINFORMATION; break;
        case kPathBad: id = 338; break;
        case kPathNotReady: id = 340, icon = MB_ICONINFORMATION; break;
        case kPathNotWritable: id = 341, icon = MB_ICONINFORMATION; break;
        // Codes 4 and 8 show the same message.
        case kPathNotDriveOrNetwork: id = 338; break;
        case kPathBadSymbol: id = 344; break;
        case kPathTooLong: id = 345, icon = MB_ICONINFORMATION; break;
        case kPathEmpty: id = 346, icon = MB_ICONINFORMATION; break;
        default: break;
    }
    SaveMessageBox(owner, ResText(id), SaveProductName(), MB_OK | icon);
}

bool IsDriveLetterOnDisk(IStorageDev* disk, wchar_t letter, const PartitionListEntries* devices)
{
    // Only a device of the disk kind can hold the letter, so a partition device must first be
    // replaced by its disk, as IsDestinationOnScannedDevice does.
    if (!disk || disk->GetKind() != kDevKindDisk) return false;
    const PartitionListEntry* entry = EntryOfLetter(devices, letter);
    if (!entry) return false;
    for (const PartitionExtent& extent : entry->extents) {
        if (!extent.disk) break;
        if (SameDisk(extent.disk, disk)) return true;
    }
    return false;
}

bool IsDestinationOnScannedDevice(const PartitionListEntries* devices, IStorageDev* device, const wchar_t* path,
                                  int mode, const PartitionListEntry* selected)
{
    // Network paths and paths without a drive letter never count as being on the scanned device.
    if (!path || wcslen(path) < 2 || !IsDrivePath(path) || !device) return false;
    const wchar_t letter = UpperLetter(path[0]);
    if (mode == 2 || (mode == 3 && !selected)) {
        IStorageDev* disk = device;
        if (device->GetKind() == kDevKindPartition)
            if (CPartitionDevice* partition = dynamic_cast<CPartitionDevice*>(device)) disk = partition->GetParent();
        return IsDriveLetterOnDisk(disk, letter, devices);
    }
    if (!selected) return false;
    // A selected partition with a letter is matched by that letter alone; one without a letter is
    // matched by sector overlap with the volume that owns the target's letter.
    if (selected->driveLetter) return UpperLetter(wchar_t(selected->driveLetter)) == letter;
    const PartitionListEntry* entry = EntryOfLetter(devices, letter);
    return entry && ExtentsOverlap(*entry, *selected);
}

int CheckFileFitsDestination(CFileNode* node, const wchar_t* path, CWnd* owner)
{
    IFileProperties* p = node ? node->GetProperties() : nullptr;
    // Files under 4 GiB, and nodes without properties, always pass; a file of exactly 4 GiB is
    // checked.
    if (!p || p->GetSize() < k4GiB) return 1;
    wchar_t root[MAX_PATH + 1] = {};
    if (!GetPathRoot(path, root) || !root[0]) return 1;
    const int kind = GetVolumeFileSystemKind(root);
    // Only file-system kinds 1 and 2 are refused; a root that cannot be read passes.
    if (kind != 1 && kind != 2) return 1;
    // Message 256 is shown with no caption before the refusal.
    SaveMessageBox(owner, ResText(256), CString(), MB_OK);
    return 0;
}

int CheckCheckedFilesFitDestination(CFileNode* node, const wchar_t* path, CWnd* owner)
{
    if (!node) return 1;
    // Walked without recursion: a damaged tree may nest very deep.
    std::vector<CFileNode*> pending;
    // `node` itself is not checked, only the nodes below it.
    for (CFileNode* c = node->GetFirstChild(); c; c = c->GetNextSibling()) pending.push_back(c);
    // Children are pushed in reverse so the first sibling comes off the stack first, which keeps
    // sibling order.
    std::vector<CFileNode*> stack(pending.rbegin(), pending.rend());
    while (!stack.empty()) {
        CFileNode* child = stack.back();
        stack.pop_back();
        IFileProperties* p = child->GetProperties();
        // The whole subtree of an unchecked folder is skipped.
        if (!p || p->GetCheckState() == kCheckNone) continue;
        if (child->IsFolder()) {
            std::vector<CFileNode*> inner;
            for (CFileNode* c = child->GetFirstChild(); c; c = c->GetNextSibling()) inner.push_back(c);
            stack.insert(stack.end(), inner.rbegin(), inner.rend());
            continue;
        }
        // Stops at the first file that fails; its message has already been shown.
        if (!CheckFileFitsDestination(child, path, owner)) return 0;
    }
    return 1;
}

bool CheckEncryptedTarget(const wchar_t* path, CWnd* owner, UINT icon)
{
    wchar_t root[MAX_PATH + 1] = {};
    // A target with no readable root, or with an NTFS root, passes without a message.
    if (!GetPathRoot(path, root) || !root[0] || IsNtfsVolume(root)) return true;
    SaveMessageBox(owner, ResText(217), SaveProductName(), MB_OK | icon);
    return false;
}

CString FreeSpaceQueryName(const wchar_t* path)
{
    const std::wstring p = path ? path : L"";
    // E.g. "\\srv\data\x" gives "\\srv\data\", and "\\srv\data" also gives "\\srv\data\" by
    // appending the backslash.
    if (p.size() >= 2 && p[0] == L'\\' && p[1] == L'\\') {
        const size_t first = p.find(L'\\', 2);
        const size_t second = first == std::wstring::npos ? std::wstring::npos : p.find(L'\\', first + 1);
        // The share root with its backslash: the query refuses it without.
        return CString((second == std::wstring::npos ? p : p.substr(0, second)).c_str()) + L"\\";
    }
    // Any other path yields its first two characters, e.g. "C:" from "C:\out".
    return CString(p.substr(0, 2).c_str());
}

bool QueryDestinationSpace(const wchar_t* path, uint64_t& available, uint64_t& total, uint64_t& totalFree)
{
    // The counts are zeroed first so every false return leaves them at 0.
    available = total = totalFree = 0;
    if (!path || !path[0]) return false;
    ULARGE_INTEGER a = {}, t = {}, f = {};
    // The CString converts to the wide name the query takes.
    if (!g_spaceQuery.load()(FreeSpaceQueryName(path), &a, &t, &f)) return false;
    available = a.QuadPart;
    total = t.QuadPart;
    totalFree = f.QuadPart;
    return true;
}
