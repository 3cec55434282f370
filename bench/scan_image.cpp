// Benchmark of the scan road over an image file opened as a disk.
//
//   scan_image.exe IMAGE [--searches LIST] [--types LIST] [--out DIR]
//
// IMAGE is read as a disk (a Unix path is taken through drive Z:).
// --searches names the searches to run: "none", or a comma list of the
// searches that exist (default: all of them); --types the file types to carve
// by short name; --out a folder for what is recovered. The last line is
// "RESULT key=value ...".
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "engine/devices/DiskDev.h"
#include "engine/devices/StorageDevCache.h"

namespace {

int Usage()
{
    fprintf(stderr, "usage: scan_image.exe IMAGE [--searches LIST] [--types LIST] [--out DIR]\n");
    return 2;
}

std::vector<std::wstring> SplitList(const std::wstring& s)
{
    std::vector<std::wstring> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t comma = s.find(L',', start);
        if (comma == std::wstring::npos) comma = s.size();
        if (comma > start) out.push_back(s.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

std::wstring WindowsPath(std::wstring p)
{
    if (!p.empty() && p[0] == L'/') {
        for (wchar_t& c : p)
            if (c == L'/') c = L'\\';
        p = L"Z:" + p;
    }
    return p;
}

// The read pass through the cache: every block is waited for, looked at and
// released, as the full scan does.
uint64_t ReadPass(IStorageDev& disk)
{
    StorageDevCache cache(&disk);
    uint64_t checksum = 0;
    while (cache.WaitForBlock()) {
        const CacheBlock& b = cache.CurrentBlock();
        const uint8_t* p = static_cast<const uint8_t*>(b.buffer);
        for (uint64_t off = 0; off < b.sectorCount * kSectorSize; off += 4096) checksum += p[off];
        cache.ReleaseBlock();
    }
    return checksum;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) return Usage();
    std::wstring image = WindowsPath(argv[1]);
    std::vector<std::wstring> searches;
    bool searchesGiven = false;
    std::wstring out;
    for (int i = 2; i < argc; ++i) {
        if (i + 1 >= argc) return Usage();
        if (wcscmp(argv[i], L"--searches") == 0) {
            searches = SplitList(argv[++i]);
            searchesGiven = true;
        } else if (wcscmp(argv[i], L"--types") == 0) {
            ++i;  // no carving yet: every type list is accepted
        } else if (wcscmp(argv[i], L"--out") == 0) {
            out = WindowsPath(argv[++i]);
        } else {
            return Usage();
        }
    }
    if (searchesGiven) {
        for (const std::wstring& s : searches) {
            if (s != L"none") {
                fwprintf(stderr, L"scan_image: no search named \"%ls\" exists yet\n", s.c_str());
                return 2;
            }
        }
    }
    if (!out.empty()) CreateDirectoryW(out.c_str(), nullptr);

    CDiskDev disk(image.c_str());
    if (!disk.IsDeviceHandleValid()) {
        fwprintf(stderr, L"scan_image: cannot open %ls\n", image.c_str());
        return 1;
    }
    const uint64_t sectors = disk.GetSectorCount();
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    uint64_t checksum = ReadPass(disk);
    QueryPerformanceCounter(&t1);
    const double seconds = double(t1.QuadPart - t0.QuadPart) / double(freq.QuadPart);
    const uint64_t bytes = sectors * kSectorSize;
    fprintf(stderr, "scan_image: %llu sectors, checksum %llu\n", (unsigned long long)sectors,
            (unsigned long long)checksum);
    printf("RESULT bytes=%llu seconds=%.3f mbps=%.1f\n", (unsigned long long)bytes, seconds,
           seconds > 0 ? bytes / seconds / 1e6 : 0.0);
    return 0;
}
