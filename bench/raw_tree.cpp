// Benchmark of the carved-file tree: builds the tree of 100,000 carved
// records (images and videos of several types, some in used clusters) the
// way a found partition does, without a worker thread.
//
//   raw_tree.exe [RECORDS]
//
// The last line is "RESULT records=N files=F seconds=S".
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/core/IsClusterUsed.h"
#include "engine/core/ProgressCallbacks.h"
#include "engine/core/RawResultTreeBuilder.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/SearchSettings.h"

namespace {

// The progress dialog's share of the work, without a window.
class QuietCallback : public IDIRBuildCallback {
public:
    int32_t Begin(const std::wstring&, int32_t t) override
    {
        total = t;
        return 0;
    }
    int32_t Step(int32_t n) override
    {
        position += n;
        return 0;
    }
    int32_t SetPos(int32_t p) override
    {
        position = p;
        return 0;
    }
    int32_t End() override { return 0; }
    int32_t Poll() override { return 0; }
    int32_t GetTotal() override { return total; }
    void SetTotal(int32_t t) override { total = t; }
    std::wstring& GetText(std::wstring& out, uint32_t id) override
    {
        out = id == 1502 ? L"Raw Files" : L"Dispose RAW files...";
        return out;
    }

    int32_t total = 0;
    int64_t position = 0;
};

// Every 16th cluster of 8 sectors is in use.
class EverySixteenthClusterUsed : public IIsClusterUsed {
public:
    bool IsClusterUsed(uint64_t sector) override { return (sector / 8) % 16 == 0; }
};

size_t CountFiles(const CFileNode* node)
{
    size_t files = 0;
    for (const CFileNode* c = node->GetFirstChild(); c; c = c->GetNextSibling())
        files += c->IsFolder() ? CountFiles(c) : 1;
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    const long records = argc > 1 ? strtol(argv[1], nullptr, 10) : 100000;
    if (records <= 0) {
        fprintf(stderr, "usage: raw_tree.exe [RECORDS]\n");
        return 2;
    }

    SearchSettings& settings = GetSearchSettings();
    settings.recoverRawFiles = 1;
    settings.selectedTypeIds.clear();
    FileTypeCatalog::AppendImageIds(settings.selectedTypeIds);
    FileTypeCatalog::AppendAudioVideoIds(settings.selectedTypeIds);

    const int32_t types[] = {32, 32, 32, 32, 46, 27, 69, 41, 39, 7};  // mostly JPEG
    RawFileInfoSet set;
    for (long i = 0; i < records; ++i) {
        auto* r = new CRawFileInfo();
        r->SetStartSector(64 + 40ull * i);
        r->SetSize(3000 + 17ull * (i % 1000));
        r->SetFileType(types[i % (sizeof types / sizeof types[0])]);
        set.Insert(r);
    }

    QuietCallback callback;
    EverySixteenthClusterUsed used;
    CRawResultTreeBuilder builder;
    const auto start = std::chrono::steady_clock::now();
    CFileSystemNode* root = builder.Build(nullptr, RawFileInfoSet::GetIterator(&set), &used, &callback, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const size_t files = root ? CountFiles(root) : 0;
    FreeFileTree(root);
    printf("RESULT records=%ld files=%zu seconds=%.3f\n", records, files, seconds);
    return root ? 0 : 1;
}
