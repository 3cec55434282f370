// Benchmark of the scan road over an image file opened as a disk.
//
//   scan_image.exe IMAGE [--searches LIST] [--types LIST] [--out DIR]
//
// IMAGE is read as a disk (a Unix path is taken through drive Z:).
// --searches names the searches to run: "none", or a comma list of the
// searches that exist (default: all of them); --types the file types to carve
// by short name (default: all); --out a folder for what is recovered: every
// carved file with a size, as <start sector>.<type>. Progress goes to
// standard error; the last line is "RESULT key=value ..." (with the
// signature search, carved= counts the carved files that got a size).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/DiskDev.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/SearchSettings.h"
#include "engine/scan/IntelligentSearchController.h"
#include "engine/scan/RawSearchController.h"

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

// Progress of the full scan on standard error, about once a second.
class ConsoleCallback : public IIntelligentSearchCallback {
public:
    void Progress(uint64_t block) override
    {
        DWORD now = GetTickCount();
        if (now - lastTick < 1000) return;
        lastTick = now;
        fprintf(stderr, "scan: block %llu of %llu\n", (unsigned long long)block + 1,
                (unsigned long long)blocks);
    }
    void SetRange(uint64_t first, uint64_t last) override
    {
        blocks = last - first;
        lastTick = GetTickCount();
    }
    int IsCancelled() override { return 0; }
    void PumpMessages() override {}
    void GetStatistics(SearchStatistics* out) override { *out = stats; }
    void SetStatistics(const SearchStatistics* s) override { stats = *s; }

    SearchStatistics stats;

private:
    uint64_t blocks = 0;
    DWORD lastTick = 0;
};

// The searches the bench can run, by name.
struct Searches {
    std::vector<std::unique_ptr<IFileSystemSearchController>> owned;
    bool raw = false;

    // False for a name that names no search.
    bool Add(const std::wstring& name)
    {
        if (name == L"raw") {
            owned.emplace_back(new CRAWSearchController());
            raw = true;
            return true;
        }
        return false;
    }
    static std::vector<std::wstring> All() { return {L"raw"}; }
};

// Writes the bytes of every carved file with a size to DIR\<start sector>.<type>,
// as far as the device holds them. Answers the number of files written.
uint64_t WriteCarvedFiles(IStorageDev& disk, RawFileInfoSet& set, const std::wstring& dir)
{
    const uint64_t total = disk.GetSectorCount();
    std::vector<uint8_t> buffer(2048 * kSectorSize);
    uint64_t written = 0;
    for (CRawFileInfo* r : set.Records()) {
        if (r->GetSize() == 0) continue;
        wchar_t name[64];
        _snwprintf(name, 64, L"%012llu.%s", (unsigned long long)r->GetStartSector(),
                   FileTypeCatalog::GetShortName(r->GetFileType()).c_str());
        name[63] = 0;
        const std::wstring path = dir + L"\\" + name;
        FILE* f = _wfopen(path.c_str(), L"wb");
        if (!f) {
            fwprintf(stderr, L"scan_image: cannot write %ls\n", path.c_str());
            continue;
        }
        uint64_t sector = r->GetStartSector(), left = r->GetSize();
        while (left > 0 && sector < total) {
            uint64_t n = (left + kSectorSize - 1) / kSectorSize;
            if (n > 2048) n = 2048;
            if (n > total - sector) n = total - sector;
            if (!disk.Read(buffer.data(), sector, n)) break;
            const uint64_t bytes = left < n * kSectorSize ? left : n * kSectorSize;
            fwrite(buffer.data(), 1, bytes, f);
            left -= bytes;
            sector += n;
        }
        fclose(f);
        ++written;
    }
    return written;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) return Usage();
    std::wstring image = WindowsPath(argv[1]);
    std::vector<std::wstring> searchNames = Searches::All();
    std::vector<std::wstring> typeNames;
    bool typesGiven = false;
    std::wstring out;
    for (int i = 2; i < argc; ++i) {
        if (i + 1 >= argc) return Usage();
        if (wcscmp(argv[i], L"--searches") == 0) {
            searchNames = SplitList(argv[++i]);
            if (searchNames.size() == 1 && searchNames[0] == L"none") searchNames.clear();
        } else if (wcscmp(argv[i], L"--types") == 0) {
            typeNames = SplitList(argv[++i]);
            typesGiven = true;
        } else if (wcscmp(argv[i], L"--out") == 0) {
            out = WindowsPath(argv[++i]);
        } else {
            return Usage();
        }
    }
    Searches searches;
    for (const std::wstring& name : searchNames) {
        if (!searches.Add(name)) {
            fwprintf(stderr, L"scan_image: no search named \"%ls\"\n", name.c_str());
            return 2;
        }
    }
    // The types to carve: by short name, all of the catalogue by default.
    std::vector<int32_t>& typeIds = GetSearchSettings().selectedTypeIds;
    typeIds.clear();
    if (!typesGiven) FileTypeCatalog::AppendAllIds(typeIds);
    for (const std::wstring& name : typeNames) {
        const int32_t id = FileTypeCatalog::FindIdByShortName(name.c_str());
        if (id == 0) {
            fwprintf(stderr, L"scan_image: no file type named \"%ls\"\n", name.c_str());
            return 2;
        }
        typeIds.push_back(id);
    }
    if (!out.empty()) CreateDirectoryW(out.c_str(), nullptr);

    CDiskDev disk(image.c_str());
    if (!disk.IsDeviceHandleValid()) {
        fwprintf(stderr, L"scan_image: cannot open %ls\n", image.c_str());
        return 1;
    }
    const uint64_t sectors = disk.GetSectorCount();

    CIntelligentSearchController scan;
    scan.SetDisk(&disk);
    RawFileInfoSet rawFiles;
    ControllerList controllers;
    for (auto& s : searches.owned) {
        scan.AddController(s.get());
        controllers.push_back(s.get());
    }
    SetRawFileSetOnControllers(controllers, &rawFiles);
    ConsoleCallback callback;

    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    if (!scan.Run(&callback)) {
        fprintf(stderr, "scan_image: the scan could not start\n");
        return 1;
    }
    QueryPerformanceCounter(&t1);
    const double seconds = double(t1.QuadPart - t0.QuadPart) / double(freq.QuadPart);
    const uint64_t bytes = sectors * kSectorSize;
    uint64_t carved = 0;
    for (const CRawFileInfo* r : rawFiles.Records())
        if (r->GetSize() != 0) ++carved;
    if (searches.raw && !out.empty()) WriteCarvedFiles(disk, rawFiles, out);
    printf("RESULT bytes=%llu seconds=%.3f mbps=%.1f", (unsigned long long)bytes, seconds,
           seconds > 0 ? bytes / seconds / 1e6 : 0.0);
    if (searches.raw) printf(" carved=%llu", (unsigned long long)carved);
    printf("\n");
    return 0;
}
