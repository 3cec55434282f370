/*
 * Lets image drives under Wine stand in for physical disks and answers their disk queries from the
 * image itself. When enabled, OpenPhysicalDrive scans drive letters A to Z for image drives, opens
 * the one at the requested index and records its handle and letter in a mutex-guarded registry;
 * ClosePhysicalDrive removes that record. AnswerImageDiskIoctl looks a handle up there to answer
 * the storage property and both layout queries, and the layouts come from ReadImageLayout over
 * sector reads of the handle. The mount manager's query arrives on another handle, so it is
 * answered by reopening the image drive whose index the queried device name carries.
 */
#include "platform/ImageDisks.h"

#include <winioctl.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>

#include "platform/DeviceOpen.h"
#include "platform/ImageDiskLayout.h"
#include "platform/MountManager.h"

namespace {

struct OpenImageDisk {
    wchar_t letter;
    int number;
};

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<HANDLE, OpenImageDisk>& Registry()
{
    static std::map<HANDLE, OpenImageDisk> handles;
    return handles;
}

HANDLE OpenLetter(wchar_t letter)
{
    wchar_t path[8];
    _snwprintf(path, 8, L"\\\\.\\%c:", letter);
    return OpenDeviceForReading(path);
}

bool IsImageDriveHandle(HANDLE h)
{
    DISK_GEOMETRY g;
    DWORD got = 0;
    // A geometry query that succeeds means a real disk device, not an image.
    if (DeviceIoControl(h, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &g, sizeof g, &got, nullptr))
        return false;
    // Wine answers a letter linked to an image through its mount manager
    // with "not supported"; once the process has opened image files by
    // path, such a letter may open as the plain file, which answers
    // "invalid function". Folders (C:, Z:) are no images either way.
    const DWORD error = GetLastError();
    if (error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION) return false;
    BY_HANDLE_FILE_INFORMATION info;
    // A directory or an empty file is no image; a failed attribute query does not rule the handle
    // out, but its size must still be readable.
    if (GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    LARGE_INTEGER size;
    return GetFileSizeEx(h, &size) && size.QuadPart > 0;
}

// The image drive of disk `number`, opened; INVALID_HANDLE_VALUE when none.
HANDLE OpenImageDrive(int number, wchar_t* letterOut)
{
    // seen counts the image drives met so far, and seen++ == number compares before counting, so
    // number 0 is the first image drive. Example: with images on E: and G:, number 1 opens G:.
    int seen = 0;
    for (wchar_t c = L'A'; c <= L'Z'; ++c) {
        HANDLE h = OpenLetter(c);
        if (h == INVALID_HANDLE_VALUE) continue;
        if (IsImageDriveHandle(h) && seen++ == number) {
            *letterOut = c;
            return h;
        }
        // Every handle that is not returned is closed here.
        CloseHandle(h);
    }
    return INVALID_HANDLE_VALUE;
}

uint64_t ImageSectors(HANDLE h)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size) || size.QuadPart <= 0) return 0;
    // Only whole sectors count: a 1000-byte file gives 1. A failed or zero size gives 0, which
    // ReadImageLayout answers with no table and no partitions.
    return uint64_t(size.QuadPart) / 512;
}

ImageLayout LayoutOf(HANDLE h)
{
    return ReadImageLayout(
        [h](uint64_t sector, uint8_t* buffer) {
            // The OVERLAPPED offset, split into its low and high 32 bits, makes each read start at
            // the sector's byte offset; a short read counts as failure.
            OVERLAPPED at;
            memset(&at, 0, sizeof at);
            const uint64_t byte = sector * 512;
            at.Offset = static_cast<DWORD>(byte);
            at.OffsetHigh = static_cast<DWORD>(byte >> 32);
            DWORD got = 0;
            return ReadFile(h, buffer, 512, &got, &at) && got == 512;
        },
        ImageSectors(h));
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL AnswerStorageProperty(wchar_t letter, void* out, DWORD outSize, DWORD* returned)
{
    char product[32];
    snprintf(product, sizeof product, "Disk image %c:", static_cast<char>(letter));
    const DWORD textAt = sizeof(STORAGE_DEVICE_DESCRIPTOR);
    // Example: for letter E the text "Disk image E:" is 13 characters, so total is the descriptor
    // size plus 14.
    const DWORD total = textAt + static_cast<DWORD>(strlen(product)) + 1;
    if (!out || outSize < sizeof(STORAGE_DESCRIPTOR_HEADER)) return Fail(ERROR_INSUFFICIENT_BUFFER);
    uint8_t answer[128];
    memset(answer, 0, sizeof answer);
    auto* d = reinterpret_cast<STORAGE_DEVICE_DESCRIPTOR*>(answer);
    d->Version = sizeof(STORAGE_DEVICE_DESCRIPTOR);
    d->Size = total;
    d->RemovableMedia = TRUE;
    d->ProductIdOffset = textAt;
    d->BusType = BusTypeUsb;
    memcpy(answer + textAt, product, strlen(product) + 1);
    // A buffer smaller than total gets the leading n bytes and the call still succeeds; Size tells
    // the caller the full length.
    const DWORD n = outSize < total ? outSize : total;
    memcpy(out, answer, n);
    if (returned) *returned = n;
    return TRUE;
}

BOOL AnswerLayoutEx(HANDLE h, void* out, DWORD outSize, DWORD* returned)
{
    const ImageLayout layout = LayoutOf(h);
    const size_t need = offsetof(DRIVE_LAYOUT_INFORMATION_EX, PartitionEntry) +
                        layout.partitions.size() * sizeof(PARTITION_INFORMATION_EX);
    // Unlike the storage property, the layout is all or nothing: a buffer short of need (the
    // header plus one entry per partition) fails with ERROR_INSUFFICIENT_BUFFER.
    if (!out || outSize < need) return Fail(ERROR_INSUFFICIENT_BUFFER);
    // Zeroing first leaves every field not set below at zero, the GPT fields included.
    memset(out, 0, need);
    auto* d = static_cast<DRIVE_LAYOUT_INFORMATION_EX*>(out);
    d->PartitionStyle = layout.gpt ? PARTITION_STYLE_GPT : PARTITION_STYLE_MBR;
    d->PartitionCount = static_cast<DWORD>(layout.partitions.size());
    if (!layout.gpt) d->Mbr.Signature = layout.mbrSignature;
    for (size_t i = 0; i < layout.partitions.size(); ++i) {
        const ImagePartition& p = layout.partitions[i];
        PARTITION_INFORMATION_EX& e = d->PartitionEntry[i];
        e.PartitionStyle = static_cast<PARTITION_STYLE>(d->PartitionStyle);
        e.StartingOffset.QuadPart = static_cast<LONGLONG>(p.firstSector * 512);
        e.PartitionLength.QuadPart = static_cast<LONGLONG>(p.sectorCount * 512);
        e.PartitionNumber = p.number;
        if (!layout.gpt) {
            e.Mbr.PartitionType = p.mbrType;
            e.Mbr.RecognizedPartition = TRUE;
            e.Mbr.HiddenSectors = static_cast<DWORD>(p.firstSector);
        }
    }
    if (returned) *returned = static_cast<DWORD>(need);
    return TRUE;
}

// The older layout form has only MBR fields, so a GPT image is reported here with its entries'
// 0xEE type and a signature of 0.
BOOL AnswerLayout(HANDLE h, void* out, DWORD outSize, DWORD* returned)
{
    const ImageLayout layout = LayoutOf(h);
    const size_t need = offsetof(DRIVE_LAYOUT_INFORMATION, PartitionEntry) +
                        layout.partitions.size() * sizeof(PARTITION_INFORMATION);
    if (!out || outSize < need) return Fail(ERROR_INSUFFICIENT_BUFFER);
    memset(out, 0, need);
    auto* d = static_cast<DRIVE_LAYOUT_INFORMATION*>(out);
    d->PartitionCount = static_cast<DWORD>(layout.partitions.size());
    d->Signature = layout.mbrSignature;
    for (size_t i = 0; i < layout.partitions.size(); ++i) {
        const ImagePartition& p = layout.partitions[i];
        PARTITION_INFORMATION& e = d->PartitionEntry[i];
        e.StartingOffset.QuadPart = static_cast<LONGLONG>(p.firstSector * 512);
        e.PartitionLength.QuadPart = static_cast<LONGLONG>(p.sectorCount * 512);
        e.PartitionNumber = p.number;
        e.PartitionType = p.mbrType;
        e.RecognizedPartition = TRUE;
        e.HiddenSectors = static_cast<DWORD>(p.firstSector);
    }
    if (returned) *returned = static_cast<DWORD>(need);
    return TRUE;
}

// Reads "\Device\Harddisk<n>\Partition<k>" from a query's input.
bool ParsePartitionDeviceName(const void* in, DWORD inSize, unsigned* disk, unsigned* partition)
{
    // The name lies inside the input at DeviceNameOffset bytes; its byte length must be even and
    // nonzero, and it must end within inSize.
    if (!in || inSize < sizeof(MountPointEntry)) return false;
    const auto* q = static_cast<const MountPointEntry*>(in);
    const uint64_t end = uint64_t(q->DeviceNameOffset) + q->DeviceNameLength;
    if (q->DeviceNameLength == 0 || q->DeviceNameLength % 2 || end > inSize) return false;
    std::wstring name(reinterpret_cast<const wchar_t*>(static_cast<const uint8_t*>(in) +
                                                       q->DeviceNameOffset),
                      q->DeviceNameLength / 2);
    // The trailing %lc converts only if text follows the partition number, so requiring exactly 2
    // conversions rejects such names; "\Device\Harddisk0\Partition1" gives disk 0, partition 1.
    wchar_t tail = 0;
    return swscanf(name.c_str(), L"\\Device\\Harddisk%u\\Partition%u%lc", disk, partition,
                   &tail) == 2;
}

// The mount points of partition `partition` of the image disk: the drive
// letter and the volume name of the drive for the partition over the whole
// image (Wine mounts whole images only), none for any other.
BOOL AnswerMountPoints(wchar_t letter, HANDLE disk, unsigned partition, void* out, DWORD outSize,
                       DWORD* returned)
{
    std::vector<std::wstring> links;
    const ImageLayout layout = LayoutOf(disk);
    if (layout.wholeImage && partition == 1) {
        wchar_t text[64];
        _snwprintf(text, 64, L"\\DosDevices\\%c:", letter);
        links.push_back(text);
        wchar_t root[4] = {letter, L':', L'\\', 0};
        wchar_t volume[MAX_PATH];
        if (GetVolumeNameForVolumeMountPointW(root, volume, MAX_PATH) &&
            wcsncmp(volume, L"\\\\?\\", 4) == 0) {
            std::wstring v = volume;
            if (!v.empty() && v.back() == L'\\') v.pop_back();
            v[1] = L'?';  // "\\?\Volume{...}" -> "\??\Volume{...}"
            links.push_back(v);
        }
    }
    wchar_t deviceName[MAX_PATH] = L"";
    wchar_t drive[3] = {letter, L':', 0};
    // A failed query leaves deviceName empty, so every entry then carries a zero-length device
    // name.
    QueryDosDeviceW(drive, deviceName, MAX_PATH);
    const size_t deviceBytes = wcslen(deviceName) * 2;

    // total is the header, one entry per link, and for each link its text plus a copy of the
    // device name; with no links the answer is an empty list.
    size_t total = kMountPointListHeader + links.size() * sizeof(MountPointEntry);
    for (const std::wstring& l : links) total += l.size() * 2 + deviceBytes;
    if (!out || outSize < kMountPointListHeader) return Fail(ERROR_INSUFFICIENT_BUFFER);
    auto* list = static_cast<MountPointList*>(out);
    list->Size = static_cast<ULONG>(total);
    list->NumberOfMountPoints = static_cast<ULONG>(links.size());
    // A buffer that holds the header but not total gets Size and the count filled in. The call
    // then returns the header size and fails with ERROR_MORE_DATA, so the caller can retry with
    // Size bytes.
    if (outSize < total) {
        if (returned) *returned = static_cast<DWORD>(kMountPointListHeader);
        return Fail(ERROR_MORE_DATA);
    }
    uint8_t* base = static_cast<uint8_t*>(out);
    // The texts start after the entry array, and each link's text is followed by the device name.
    // Neither is null-terminated, and the offsets are counted from the start of out.
    size_t text = kMountPointListHeader + links.size() * sizeof(MountPointEntry);
    for (size_t i = 0; i < links.size(); ++i) {
        MountPointEntry& e = list->MountPoints[i];
        memset(&e, 0, sizeof e);
        e.SymbolicLinkNameOffset = static_cast<ULONG>(text);
        e.SymbolicLinkNameLength = static_cast<USHORT>(links[i].size() * 2);
        memcpy(base + text, links[i].data(), links[i].size() * 2);
        text += links[i].size() * 2;
        e.DeviceNameOffset = static_cast<ULONG>(text);
        e.DeviceNameLength = static_cast<USHORT>(deviceBytes);
        memcpy(base + text, deviceName, deviceBytes);
        text += deviceBytes;
    }
    if (returned) *returned = static_cast<DWORD>(total);
    return TRUE;
}

}  // namespace

bool RunningUnderWine()
{
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

const wchar_t kImageDisksVariable[] = L"ORVELA_IMAGE_DISKS";

bool ImageDisksEnabled()
{
    wchar_t value[8] = {};
    // The call returns 0 when the variable is unset and a size of 8 or more when the value does
    // not fit, so only a short value is compared, and it must be exactly "1".
    const DWORD n = GetEnvironmentVariableW(kImageDisksVariable, value, 8);
    return n > 0 && n < 8 && wcscmp(value, L"1") == 0 && RunningUnderWine();
}

std::vector<wchar_t> FindImageDriveLetters()
{
    std::vector<wchar_t> letters;
    if (!ImageDisksEnabled()) return letters;
    for (wchar_t c = L'A'; c <= L'Z'; ++c) {
        HANDLE h = OpenLetter(c);
        if (h == INVALID_HANDLE_VALUE) continue;
        // This uses the same test as OpenImageDrive, so a letter's index here is its disk number.
        if (IsImageDriveHandle(h)) letters.push_back(c);
        CloseHandle(h);
    }
    return letters;
}

HANDLE OpenPhysicalDrive(int number)
{
    if (number < 0 || number >= 32) return INVALID_HANDLE_VALUE;
    if (!ImageDisksEnabled()) {
        wchar_t path[64];
        _snwprintf(path, 64, L"\\\\.\\PHYSICALDRIVE%d", number);
        return OpenDeviceForReading(path);
    }
    wchar_t letter = 0;
    HANDLE h = OpenImageDrive(number, &letter);
    if (h != INVALID_HANDLE_VALUE) {
        std::lock_guard<std::mutex> g(RegistryLock());
        Registry()[h] = OpenImageDisk{letter, number};
    }
    return h;
}

void ClosePhysicalDrive(HANDLE handle)
{
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
    {
        std::lock_guard<std::mutex> g(RegistryLock());
        // The entry is erased before CloseHandle, so once the handle value can be reused, no stale
        // entry is found for it.
        Registry().erase(handle);
    }
    CloseHandle(handle);
}

wchar_t ImageDiskLetter(HANDLE handle)
{
    std::lock_guard<std::mutex> g(RegistryLock());
    auto it = Registry().find(handle);
    return it == Registry().end() ? 0 : it->second.letter;
}

bool AnswerImageDiskIoctl(HANDLE device, DWORD code, const void* in, DWORD inSize, void* out,
                          DWORD outSize, DWORD* returned, BOOL* result)
{
    if (!ImageDisksEnabled()) return false;
    // This query comes on the mount manager's handle, not an image disk handle, so it is matched
    // before the registry lookup and resolved through the disk number in the device name.
    if (code == IOCTL_MOUNTMGR_QUERY_POINTS) {
        unsigned disk = 0, partition = 0;
        if (!ParsePartitionDeviceName(in, inSize, &disk, &partition) || disk >= 32) return false;
        wchar_t letter = 0;
        HANDLE image = OpenImageDrive(static_cast<int>(disk), &letter);
        if (image == INVALID_HANDLE_VALUE) return false;
        *result = AnswerMountPoints(letter, image, partition, out, outSize, returned);
        // CloseHandle may change the last error, so the answer's error is saved and put back.
        const DWORD error = GetLastError();
        CloseHandle(image);
        SetLastError(error);
        return true;
    }
    const wchar_t letter = ImageDiskLetter(device);
    if (letter == 0) return false;
    switch (code) {
    case IOCTL_STORAGE_QUERY_PROPERTY: {
        // Only the standard query of the device property is known.
        const auto* q = static_cast<const STORAGE_PROPERTY_QUERY*>(in);
        // The first 8 bytes hold PropertyId and QueryType, the only fields read.
        if (!in || inSize < 8 || q->PropertyId != StorageDeviceProperty ||
            q->QueryType != PropertyStandardQuery)
            *result = Fail(ERROR_NOT_SUPPORTED);
        else
            *result = AnswerStorageProperty(letter, out, outSize, returned);
        return true;
    }
    case IOCTL_DISK_GET_DRIVE_LAYOUT_EX:
        *result = AnswerLayoutEx(device, out, outSize, returned);
        return true;
    case IOCTL_DISK_GET_DRIVE_LAYOUT:
        *result = AnswerLayout(device, out, outSize, returned);
        return true;
    default:
        return false;  // geometry and length: the image-file answers
    }
}
