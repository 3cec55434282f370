// The yardstick of the save: a plain loop that creates, writes, time-stamps
// and closes files (CreateFile, WriteFile, SetFileTime, CloseHandle), as
// fast as this Windows (or Wine) writes files.
//
//   write_loop.exe TARGET --files N --bytes MIN[-MAX] [--folders M] [--read IMAGE] [--piece BYTES]
//
// N files of MIN bytes (or of sizes spread evenly from MIN to MAX) go into
// M new folders (1 by default) of the folder TARGET, in turn, each written
// with one WriteFile of at most 1 MiB a piece (--piece: of at most BYTES). With --read, each file's
// bytes are first read from IMAGE (plain ReadFile calls at explicit
// offsets, one file after another), as a save reads them from the scanned
// device. Paths as for scan_image.exe (a Unix path is taken through drive
// Z:). The last line is "RESULT files=.. bytes=.. seconds=.. mbps=..
// files_per_s=..". Compare `scan_image.exe IMAGE --volume --out DIR` and
// `save_dialogs.exe IMAGE DIR` with it on the same files, run side by side.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "bench/BenchPaths.h"

namespace {

constexpr DWORD kDefaultPiece = 1 << 20;

int Usage()
{
    fprintf(stderr,
            "usage: write_loop.exe TARGET --files N --bytes MIN[-MAX] [--folders M] [--read IMAGE] [--piece BYTES]\n");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) return Usage();
    const std::wstring target = WindowsPath(argv[1]);
    unsigned long files = 0, folders = 1, pieceBytes = kDefaultPiece;
    unsigned long long minBytes = 0, maxBytes = 0;
    std::wstring image;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (wcscmp(argv[i], L"--files") == 0) {
            files = wcstoul(argv[i + 1], nullptr, 10);
        } else if (wcscmp(argv[i], L"--folders") == 0) {
            folders = wcstoul(argv[i + 1], nullptr, 10);
        } else if (wcscmp(argv[i], L"--bytes") == 0) {
            wchar_t* end = nullptr;
            minBytes = maxBytes = wcstoull(argv[i + 1], &end, 10);
            if (end && *end == L'-') maxBytes = wcstoull(end + 1, nullptr, 10);
        } else if (wcscmp(argv[i], L"--piece") == 0) {
            pieceBytes = wcstoul(argv[i + 1], nullptr, 10);
        } else if (wcscmp(argv[i], L"--read") == 0) {
            image = WindowsPath(argv[i + 1]);
        } else {
            return Usage();
        }
    }
    if (files == 0 || folders == 0 || pieceBytes == 0 || maxBytes < minBytes) return Usage();

    HANDLE source = INVALID_HANDLE_VALUE;
    if (!image.empty()) {
        source = CreateFileW(image.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (source == INVALID_HANDLE_VALUE) {
            fwprintf(stderr, L"write_loop: cannot open %ls\n", image.c_str());
            return 1;
        }
    }
    CreateDirectoryW(target.c_str(), nullptr);
    std::vector<std::wstring> dirs;
    for (unsigned long d = 0; d < folders; ++d) {
        dirs.push_back(target + L"\\loop" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(d));
        if (!CreateDirectoryW(dirs.back().c_str(), nullptr)) {
            fwprintf(stderr, L"write_loop: cannot make %ls\n", dirs.back().c_str());
            return 1;
        }
    }
    std::vector<char> buffer(size_t(std::min<unsigned long long>(std::max<unsigned long long>(maxBytes, 1), pieceBytes)),
                             'x');
    FILETIME stamp;
    GetSystemTimeAsFileTime(&stamp);

    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    uint64_t total = 0, readAt = 0;
    for (unsigned long n = 0; n < files; ++n) {
        const unsigned long long size =
            files > 1 ? minBytes + (maxBytes - minBytes) * n / (files - 1) : minBytes;
        const std::wstring path = dirs[n % folders] + L"\\file" + std::to_wstring(n) + L".bin";
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            fwprintf(stderr, L"write_loop: cannot make %ls (%lu)\n", path.c_str(), GetLastError());
            return 1;
        }
        for (unsigned long long left = size; left > 0;) {
            const DWORD piece = DWORD(std::min<unsigned long long>(left, pieceBytes));
            if (source != INVALID_HANDLE_VALUE) {
                OVERLAPPED at = {};
                at.Offset = DWORD(readAt);
                at.OffsetHigh = DWORD(readAt >> 32);
                DWORD got = 0;
                if (!ReadFile(source, buffer.data(), piece, &got, &at) || got < piece) readAt = 0;
                else readAt += piece;
            }
            DWORD written = 0;
            if (!WriteFile(file, buffer.data(), piece, &written, nullptr) || written != piece) {
                fwprintf(stderr, L"write_loop: write failed (%lu)\n", GetLastError());
                return 1;
            }
            left -= piece;
            total += piece;
        }
        SetFileTime(file, &stamp, &stamp, &stamp);
        CloseHandle(file);
    }
    QueryPerformanceCounter(&t1);
    if (source != INVALID_HANDLE_VALUE) CloseHandle(source);
    const double seconds = double(t1.QuadPart - t0.QuadPart) / double(freq.QuadPart);
    printf("RESULT files=%lu bytes=%llu seconds=%.3f mbps=%.1f files_per_s=%.1f\n", files,
           static_cast<unsigned long long>(total), seconds, seconds > 0 ? total / seconds / 1e6 : 0.0,
           seconds > 0 ? files / seconds : 0.0);
    return 0;
}
