// Benchmark of markup over the program's documents (the title bar's
// language caption, the phone page's help text and the 39 ribbon and frame
// templates): each document is parsed and built into its element tree, laid
// out and rendered into a 32-bit DIB of its role's size (GDI+ by default,
// GDI with --gdi), and released, N times after a first pass (registration,
// GDI+ start-up).
//
//   markup_bench.exe [--doc NAME|all] [--iterations N] [--gdi]
//
// One line "DOC name=.. chars=.. parse_us=.. layout_us=.. render_us=.." per
// document (microseconds per pass), then
// "RESULT docs=.. iterations=.. seconds=.. worst_ms=.." (worst_ms: the
// slowest whole pass of any document).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "bench/MarkupDocuments.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/markup/MarkupDrawingContext.h"
#include "toolkit/markup/MarkupVisual.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The size a document is drawn at in the program.
SIZE RoleSize(const std::wstring& name)
{
    if (name == L"Caption") return {40, 20};
    if (name == L"HelpText") return {400, 60};
    if (name == L"F1" || name == L"F2" || name == L"R25" || name == L"R26") return {800, 30};
    if (name == L"F3" || name == L"F4") return {25, 21};
    if (name == L"F5" || name == L"F7" || name == L"F9" || name == L"F11") return {9, 9};
    if (name == L"F6" || name == L"F8" || name == L"F10" || name == L"F12") return {11, 11};
    if (name == L"R5" || name == L"R19") return {800, 100};
    if (name == L"R6" || name == L"R8" || name == L"R10") return {120, 90};
    return {46, 45};
}

struct Timings {
    double parse = 0, layout = 0, render = 0;
    bool built = false;
};

Timings Pass(CTKMarkupContext* context, const wchar_t* text, HDC dc, SIZE size)
{
    Timings t;
    Clock::time_point start = Clock::now();
    CTKMarkupObject* root = MarkupParseText(context, text);
    t.parse = Since(start);
    CTKMarkupUIElement* element = MarkupCast<CTKMarkupUIElement>(root);
    t.built = element != nullptr;
    if (element) {
        CTKMarkupDrawingContext drawing(context, dc, nullptr);
        start = Clock::now();
        element->Measure(&drawing, size.cx, size.cy);
        element->Arrange({0, 0, size.cx, size.cy});
        t.layout = Since(start);
        start = Clock::now();
        element->Render(&drawing);
        GdiFlush();
        t.render = Since(start);
    }
    MarkupReleaseElement(&root);
    return t;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring only = L"all";
    long iterations = 1000;
    bool gdi = false;
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--gdi") == 0) {
            gdi = true;
        } else if (i + 1 < argc && wcscmp(argv[i], L"--doc") == 0) {
            only = argv[++i];
        } else if (i + 1 < argc && wcscmp(argv[i], L"--iterations") == 0) {
            iterations = wcstol(argv[++i], nullptr, 10);
        } else {
            fprintf(stderr, "usage: markup_bench.exe [--doc NAME|all] [--iterations N] [--gdi]\n");
            return 2;
        }
    }
    if (iterations < 1) iterations = 1;
    CTKMarkupContext* context = MarkupCreateContext(nullptr);
    context->SetUseGdiPlus(!gdi);

    int docs = 0;
    double total = 0, worst = 0;
    for (size_t d = 0; d < kMarkupDocumentCount; ++d) {
        const MarkupDocument& doc = kMarkupDocuments[d];
        if (only != L"all" && only != doc.name) continue;
        SIZE size = RoleSize(doc.name);
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, dib);
        Timings first = Pass(context, doc.text, dc, size);  // the first pass
        Timings sum;
        for (long i = 0; i < iterations; ++i) {
            Timings t = Pass(context, doc.text, dc, size);
            sum.parse += t.parse;
            sum.layout += t.layout;
            sum.render += t.render;
            worst = std::max(worst, t.parse + t.layout + t.render);
        }
        SelectObject(dc, old);
        DeleteObject(dib);
        DeleteDC(dc);
        total += sum.parse + sum.layout + sum.render;
        ++docs;
        printf("DOC name=%ls chars=%u parse_us=%.2f layout_us=%.2f render_us=%.2f built=%d\n", doc.name,
               (unsigned)wcslen(doc.text), sum.parse * 1e6 / iterations, sum.layout * 1e6 / iterations,
               sum.render * 1e6 / iterations, first.built ? 1 : 0);
    }
    MarkupReleaseContext(&context);
    if (!docs) {
        fprintf(stderr, "no document named %ls\n", only.c_str());
        return 1;
    }
    printf("RESULT docs=%d iterations=%ld seconds=%.3f worst_ms=%.3f\n", docs, iterations, total, worst * 1e3);
    return 0;
}
