// Benchmark of markup parsing and building over the program's documents
// (the title bar's language caption, the phone page's help text and the 39
// ribbon and frame templates): each document is parsed and built into its
// element tree, and released, N times after a first pass.
//
//   markup_bench.exe [--doc NAME|all] [--iterations N]
//
// One line "DOC name=.. chars=.. parse_us=.." per document (microseconds
// per parse and build), then "RESULT docs=.. iterations=.. seconds=..".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "tests/common/MarkupDocuments.h"
#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupParser.h"

namespace {

bool ParseAndBuild(const wchar_t* text, size_t length)
{
    CTKMarkupParser parser;
    parser.SetBuffer(text, text + length);
    CTKMarkupBuilder builder(nullptr);
    CTKMarkupObject* root = builder.Build(&parser);
    if (!root) return false;
    root->Release();
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring only = L"all";
    long iterations = 1000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (wcscmp(argv[i], L"--doc") == 0) only = argv[i + 1];
        else if (wcscmp(argv[i], L"--iterations") == 0) iterations = wcstol(argv[i + 1], nullptr, 10);
        else {
            fprintf(stderr, "usage: markup_bench.exe [--doc NAME|all] [--iterations N]\n");
            return 2;
        }
    }
    if (iterations < 1) iterations = 1;
    MarkupRegisterAllTypes();

    using Clock = std::chrono::steady_clock;
    int docs = 0;
    double total = 0;
    for (size_t d = 0; d < kMarkupDocumentCount; ++d) {
        const MarkupDocument& doc = kMarkupDocuments[d];
        if (only != L"all" && only != doc.name) continue;
        size_t length = wcslen(doc.text);
        bool built = ParseAndBuild(doc.text, length);  // the first pass
        Clock::time_point start = Clock::now();
        for (long i = 0; i < iterations; ++i) ParseAndBuild(doc.text, length);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        total += seconds;
        ++docs;
        printf("DOC name=%ls chars=%u parse_us=%.2f built=%d\n", doc.name, (unsigned)length,
               seconds * 1e6 / (double)iterations, built ? 1 : 0);
    }
    if (!docs) {
        fprintf(stderr, "no document named %ls\n", only.c_str());
        return 1;
    }
    printf("RESULT docs=%d iterations=%ld seconds=%.3f\n", docs, iterations, total);
    return 0;
}
