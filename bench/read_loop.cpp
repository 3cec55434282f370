// The yardstick of the scan's read pass: a plain loop of ReadFile calls of
// one size at explicit offsets (an OVERLAPPED offset on a synchronous
// handle, as the disk device reads) over an image file, into one buffer.
//
//   read_loop.exe IMAGE [--chunk BYTES]
//
// IMAGE as for scan_image.exe (a Unix path is taken through drive Z:);
// --chunk defaults to 512 KiB. The last line is
// "RESULT bytes=.. seconds=.. mbps=.. chunk=..". Compare
// `scan_image.exe IMAGE --searches none` with it, run side by side.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "bench/BenchPaths.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: read_loop.exe IMAGE [--chunk BYTES]\n");
        return 2;
    }
    DWORD chunk = 512 * 1024;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (wcscmp(argv[i], L"--chunk") != 0) return 2;
        chunk = static_cast<DWORD>(wcstoul(argv[i + 1], nullptr, 10));
        if (chunk == 0 || chunk % 512) return 2;
    }
    const std::wstring path = WindowsPath(argv[1]);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        fwprintf(stderr, L"read_loop: cannot open %ls\n", path.c_str());
        return 1;
    }
    LARGE_INTEGER size;
    GetFileSizeEx(file, &size);
    std::vector<char> buffer(chunk);
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    uint64_t total = 0;
    for (uint64_t at = 0; at < uint64_t(size.QuadPart); at += chunk) {
        OVERLAPPED o = {};
        o.Offset = static_cast<DWORD>(at);
        o.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        if (!ReadFile(file, buffer.data(), chunk, &got, &o) || got == 0) break;
        total += got;
    }
    QueryPerformanceCounter(&t1);
    CloseHandle(file);
    const double seconds = double(t1.QuadPart - t0.QuadPart) / double(freq.QuadPart);
    printf("RESULT bytes=%llu seconds=%.3f mbps=%.1f chunk=%lu\n", static_cast<unsigned long long>(total), seconds,
           seconds > 0 ? total / seconds / 1e6 : 0.0, static_cast<unsigned long>(chunk));
    return 0;
}
