// The file browser's timings over a real volume (run under Xvfb):
//   browser_bench.exe --open IMAGE    the volume read as scan_image --volume
//                     reads it, the product's browser page opened on it in a
//                     frame of 800 x 600; then, in its largest folder, Select
//                     All and the thumbnail toggle, each with its repaint:
//                     RESULT files=.. folders=.. open_ms=.. select_all_ms=..
//                     toggle_ms=..
//   browser_bench.exe --thumbs IMAGE  the thumbnail worker's read and decode
//                     of every picture of the largest folder:
//                     RESULT thumbs=.. per_second=.. read_mb=.. (and
//                     read_seconds=.., the same reads alone)
//   browser_bench.exe --worker IMAGE  the same pictures through the running
//                     worker thread, asked for as painting asks (at most 40
//                     waiting), while this thread asks, looks up and draws
//                     cells as a paint does and times each of those calls:
//                     RESULT thumbs=.. per_second=.. seconds=..
//                     ui_calls=.. ui_wait_max_ms=.. ui_wait_avg_ms=..
//                     (ui_wait: the longest and mean time one such call
//                     took, mostly waiting on the grid's lock)
// open_ms runs to the end of the page's first full paint (every child
// window painted).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

#include "app/pages/FileBrowserPage.h"
#include "bench/BenchApp.h"
#include "bench/BenchPaths.h"
#include "bench/BenchVolumes.h"
#include "engine/devices/DiskDev.h"
#include "engine/devices/VolumeDev.h"
#include "engine/recover/RecoveryWriter.h"
#include "ui/browser/FileListModel.h"
#include "ui/browser/ThumbThreadCache.h"

#include <gdiplus.h>
#include <shlwapi.h>
#include <wincodec.h>

namespace {

// Prints the three accepted forms and returns 2, which wmain uses as the exit status for a wrong
// argument count or an unknown mode.
int Usage()
{
    fprintf(stderr, "usage: browser_bench.exe --open IMAGE\n"
                    "       browser_bench.exe --thumbs IMAGE\n"
                    "       browser_bench.exe --worker IMAGE\n");
    return 2;
}

// Converts two QueryPerformanceCounter readings to milliseconds using the counter frequency. For
// example, a frequency of 10,000,000 and a difference of 25,000 ticks gives 2.5 ms.
double Ms(const LARGE_INTEGER& a, const LARGE_INTEGER& b)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(b.QuadPart - a.QuadPart) * 1000.0 / double(f.QuadPart);
}

// Counts of every node below the root; the root itself is not counted.
struct TreeCounts {
    uint64_t files = 0, folders = 0;
    CFileNode* largest = nullptr;  // the folder with the most children
    size_t largestChildren = 0;
};

// Walks the tree depth first with an explicit stack, so deep folder chains cannot exhaust the call
// stack. Each popped node's children are counted once, and folders are pushed to be walked in
// turn.
TreeCounts CountTree(CFileNode* root)
{
    TreeCounts counts;
    std::vector<CFileNode*> stack{root};
    while (!stack.empty()) {
        CFileNode* n = stack.back();
        stack.pop_back();
        size_t children = 0;
        for (CFileNode* c = n->GetFirstChild(); c; c = c->GetNextSibling()) {
            ++children;
            if (c->IsFolder()) {
                ++counts.folders;
                stack.push_back(c);
            } else {
                ++counts.files;
            }
        }
        // The root is excluded, so largest is a folder below it, or null when the root has no
        // subfolder. The strict comparison keeps the first folder popped among those with equal
        // counts.
        if (n != root && children > counts.largestChildren) {
            counts.largestChildren = children;
            counts.largest = n;
        }
    }
    return counts;
}

// Counts the bytes read through it.
class CountingDevice : public IStorageDev {
public:
    explicit CountingDevice(IStorageDev* inner) : inner(inner) {}
    bool Read(void* buffer, uint64_t first, uint64_t count) override
    {
        bytes += count * 512;
        return inner->Read(buffer, first, count);
    }
    uint64_t GetSectorCount() override { return inner->GetSectorCount(); }
    int GetKind() override { return inner->GetKind(); }
    IStorageDev* inner;
    uint64_t bytes = 0;
};

// Dispatches every queued message without waiting, so the frame's own show and paint messages are
// handled before a timer starts.
void PumpPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Paints every invalid part of the window and its children now.
void PaintNow(CWnd* window)
{
    // RDW_UPDATENOW sends the paint messages before returning, and RDW_ALLCHILDREN reaches every
    // child with an update region, so a timestamp taken right after covers the whole paint.
    window->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Opens the page once and times four stretches. open_ms runs from creating the page to its first
// paint. The largest folder is then selected, which is not reported. Select All and the thumbnail
// toggle are timed separately, each including its repaint.
int RunOpen(IStorageDev* volume)
{
    CFileSystemNode* root = benchvolumes::BuildVolumeRoot(volume);
    if (!root) {
        fprintf(stderr, "browser_bench: the volume gave no tree\n");
        return 1;
    }
    const TreeCounts counts = CountTree(root);
    CWnd frame;
    if (!frame.CreateEx(0, nullptr, L"browser_bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800, 600,
                        nullptr, nullptr, nullptr))
        return 1;
    frame.ShowWindow(SW_SHOW);
    // Pumped before t0 so that creating the frame does not count toward open_ms.
    PumpPending();
    CRect client;
    frame.GetClientRect(&client);

    LARGE_INTEGER t0, t1, t2, t3, t4;
    QueryPerformanceCounter(&t0);
    auto* page = new CPhotoFileBrowserPage(new CPhotoWizardBtns, root, volume, nullptr, nullptr);
    page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client, &frame, 0);
    PaintNow(&frame);
    QueryPerformanceCounter(&t1);

    // The largest folder, shown through the tree as a click would.
    CStateTreeCtrl& tree = page->GetTree();
    // Reads each tree item's data as the CFileNode* it shows, then selects the first item matching
    // the largest folder, as a click would.
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextItemDepthFirst(item))
        if (reinterpret_cast<CFileNode*>(tree.GetItemData(item)) == counts.largest) {
            tree.SelectItem(item);
            break;
        }
    PaintNow(&frame);
    QueryPerformanceCounter(&t2);
    // SendMessage runs the command handler to completion before returning, so its work and the
    // repaint both fall between t2 and t3.
    page->SendMessage(WM_COMMAND, IDC_BROWSER_SELECT_ALL, 0);
    PaintNow(&frame);
    QueryPerformanceCounter(&t3);
    page->SendMessage(WM_COMMAND, IDC_BROWSER_THUMBNAILS, 0);
    PaintNow(&frame);
    QueryPerformanceCounter(&t4);

    printf("RESULT files=%llu folders=%llu open_ms=%.1f select_all_ms=%.1f toggle_ms=%.1f largest=%zu\n",
           (unsigned long long)counts.files, (unsigned long long)counts.folders, Ms(t0, t1), Ms(t2, t3), Ms(t3, t4),
           counts.largestChildren);
    // The page is destroyed and freed while its parent frame still exists.
    page->DestroyWindow();
    delete page;
    frame.DestroyWindow();
    return 0;
}

// Takes the text after the last dot, lowercases it and compares it with seven extensions; the name
// is read by pointer and length. Folders, nameless nodes and names without a dot are refused.
// "IMG_01.JPG" gives "jpg" and passes, while "a.jpg.zip" gives "zip" and fails.
bool IsPicture(CFileNode* node)
{
    IFileProperties* p = node->GetProperties();
    if (!p || !p->GetName() || node->IsFolder()) return false;
    std::wstring name(p->GetName(), p->GetNameLength());
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    std::wstring ext = name.substr(dot + 1);
    for (wchar_t& c : ext) c = towlower(c);
    for (const wchar_t* known : {L"jpg", L"jpeg", L"png", L"gif", L"bmp", L"tif", L"tiff"})
        if (ext == known) return true;
    return false;
}

// The folder with the most pictures.
CFileNode* PictureFolder(CFileNode* root)
{
    // Unlike CountTree, the root itself can be chosen. The result is null when no picture exists,
    // and ties keep the first folder popped.
    CFileNode* folder = nullptr;
    size_t most = 0;
    std::vector<CFileNode*> stack{root};
    while (!stack.empty()) {
        CFileNode* n = stack.back();
        stack.pop_back();
        size_t pictures = 0;
        for (CFileNode* c = n->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (c->IsFolder()) stack.push_back(c);
            else if (IsPicture(c)) ++pictures;
        }
        if (pictures > most) {
            most = pictures;
            folder = n;
        }
    }
    return folder;
}


// Where one picture's time goes: the read, GDI+'s decode, GDI+'s scaling to
// the cell, and the same decode through WIC, in the decoder's own pixel
// format and with the conversion to 32-bit pixels that GDI+ asks for.
struct Phases {
    // Millisecond sums over count pictures; RunThumbs divides each sum by count to print averages.
    double read = 0, decode = 0, scale = 0, wicDecode = 0, wicDecodeConvert = 0;
    int count = 0;
};

// Each phase starts where the previous one ended (a = b), so the phases together cover the whole
// span without extra counter reads. A failed recovery read returns before anything is added. The
// file size from the properties gives the stream length.
void TimePhases(IStorageDev* volume, CFileNode* node, Phases& phases)
{
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    RecoverContext context;
    context.device = volume;
    std::unique_ptr<uint8_t[]> data;
    if (!RecoverFileToMemory(context, node, data)) return;
    const UINT size = static_cast<UINT>(node->GetProperties()->GetSize());
    QueryPerformanceCounter(&b);
    phases.read += Ms(a, b);
    IStream* stream = SHCreateMemStream(data.get(), size);
    a = b;
    auto* bitmap = new Gdiplus::Bitmap(stream);
    QueryPerformanceCounter(&b);
    phases.decode += Ms(a, b);
    a = b;
    const CSize thumb = ThumbThreadCache::ThumbnailSize(int(bitmap->GetWidth()), int(bitmap->GetHeight()));
    Gdiplus::Image* image = bitmap->GetThumbnailImage(UINT(thumb.cx), UINT(thumb.cy), nullptr, nullptr);
    QueryPerformanceCounter(&b);
    phases.scale += Ms(a, b);
    delete image;
    delete bitmap;
    stream->Release();

    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))))
        return;
    // Pass 0 copies the frame in the decoder's own format, with a buffer sized at 3 bytes a pixel.
    // Pass 1 copies through a converter to 32-bit BGRA at 4 bytes a pixel.
    for (int convert = 0; convert < 2; ++convert) {
        stream = SHCreateMemStream(data.get(), size);
        QueryPerformanceCounter(&a);
        IWICBitmapDecoder* decoder = nullptr;
        IWICBitmapFrameDecode* frame = nullptr;
        IWICFormatConverter* converter = nullptr;
        if (SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) &&
            SUCCEEDED(decoder->GetFrame(0, &frame))) {
            UINT w = 0, h = 0;
            frame->GetSize(&w, &h);
            IWICBitmapSource* source = frame;
            UINT bytesPerPixel = 3;
            if (convert && SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
                SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                                nullptr, 0, WICBitmapPaletteTypeCustom))) {
                source = converter;
                bytesPerPixel = 4;
            }
            std::vector<BYTE> pixels(size_t(w) * h * bytesPerPixel);
            // A null rectangle copies the whole frame, which forces the decode to finish. The
            // stride is one row, so a 4000 × 3000 frame at 4 bytes fills 48,000,000 bytes.
            source->CopyPixels(nullptr, w * bytesPerPixel, UINT(pixels.size()), pixels.data());
        }
        QueryPerformanceCounter(&b);
        (convert ? phases.wicDecodeConvert : phases.wicDecode) += Ms(a, b);
        if (converter) converter->Release();
        if (frame) frame->Release();
        if (decoder) decoder->Release();
        stream->Release();
    }
    factory->Release();
    ++phases.count;
}

// Builds every picture's thumbnail on this thread, without the worker. A reads-only pass comes
// first. Only the grid's reads go through the counting device, so read_mb covers the build pass
// alone.
int RunThumbs(IStorageDev* volume)
{
    CFileSystemNode* root = benchvolumes::BuildVolumeRoot(volume);
    if (!root) {
        fprintf(stderr, "browser_bench: the volume gave no tree\n");
        return 1;
    }
    CFileNode* folder = PictureFolder(root);
    if (!folder) {
        fprintf(stderr, "browser_bench: no pictures on the volume\n");
        FreeFileTree(root);
        return 1;
    }
    CountingDevice counted(volume);
    FileListModel list(folder, nullptr);
    FileThumbnailModel model(&list);
    ThumbThreadCache grid;
    grid.SetDevice(&counted);
    grid.SetModel(&model);
    // The reads alone first (what the worker reads of each picture).
    LARGE_INTEGER r0, r1, t0, t1;
    QueryPerformanceCounter(&r0);
    for (int i = 0; i < list.GetRowCount(); ++i) {
        // Uses the same filter as the build loop, so both passes read the same pictures.
        if (!IsPicture(list.GetNode(i)) || !grid.PassesFilter(i)) continue;
        RecoverContext context;
        context.device = volume;
        std::unique_ptr<uint8_t[]> data;
        RecoverFileToMemory(context, list.GetNode(i), data);
    }
    QueryPerformanceCounter(&r1);
    QueryPerformanceCounter(&t0);
    int tried = 0;
    for (int i = 0; i < list.GetRowCount(); ++i) {
        if (!IsPicture(list.GetNode(i)) || !grid.PassesFilter(i)) continue;
        // Each request carries the row, its node and the grid's current generation.
        grid.BuildThumbnail({i, list.GetNode(i), grid.GetGeneration()});
        ++tried;
    }
    QueryPerformanceCounter(&t1);
    int thumbs = 0;
    // Only cache state 1 counts as a built thumbnail.
    for (int i = 0; i < list.GetRowCount(); ++i) thumbs += grid.GetCacheState(i) == 1;
    const double seconds = Ms(t0, t1) / 1000.0;
    printf("RESULT thumbs=%d tried=%d per_second=%.1f read_mb=%.1f seconds=%.3f read_seconds=%.3f\n", thumbs, tried,
           seconds > 0 ? thumbs / seconds : 0.0, counted.bytes / 1048576.0, seconds, Ms(r0, r1) / 1000.0);
    // Where the time of a few of them goes.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Phases phases;
    for (int i = 0; i < list.GetRowCount() && phases.count < 8; ++i)
        if (IsPicture(list.GetNode(i)) && grid.PassesFilter(i)) TimePhases(volume, list.GetNode(i), phases);
    if (phases.count) {
        const double n = phases.count;
        printf("PHASES pictures=%d read_ms=%.1f gdiplus_decode_ms=%.1f gdiplus_scale_ms=%.1f wic_decode_ms=%.1f "
               "wic_decode_convert_ms=%.1f\n",
               phases.count, phases.read / n, phases.decode / n, phases.scale / n, phases.wicDecode / n,
               phases.wicDecodeConvert / n);
    }
    CoUninitialize();
    // The grid drops its model before the tree the model lists is freed.
    grid.SetModel(nullptr);
    FreeFileTree(root);
    return 0;
}

// Runs the grid's worker thread while this thread polls as painting would. Each round reads every
// picture's state and requests those still negative. It then draws the first 12 cells and pumps
// messages. It stops when every picture has a non-negative state or after 300,000 ms (five
// minutes).
int RunWorker(IStorageDev* volume)
{
    CFileSystemNode* root = benchvolumes::BuildVolumeRoot(volume);
    CFileNode* folder = root ? PictureFolder(root) : nullptr;
    if (!folder) {
        fprintf(stderr, "browser_bench: no pictures on the volume\n");
        if (root) FreeFileTree(root);
        return 1;
    }
    FileListModel list(folder, nullptr);
    FileThumbnailModel model(&list);
    std::vector<int> pictures;
    for (int i = 0; i < list.GetRowCount(); ++i)
        if (IsPicture(list.GetNode(i))) pictures.push_back(i);
    CWnd frame;
    if (!frame.CreateEx(0, nullptr, L"browser_bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800, 600,
                        nullptr, nullptr, nullptr))
        return 1;
    int result = 0;
    {
        ThumbThreadCache grid;
        grid.Create(CRect(0, 0, 780, 560), &frame, &model);
        grid.SetDevice(volume);
        // A cell's drawing target, as a paint's buffer.
        CDC memory;
        // An 800 × 600, 32-bit bitmap selected into a screen-compatible DC, as a paint's back
        // buffer; it is unselected and deleted at the end.
        memory.Attach(CreateCompatibleDC(nullptr));
        HBITMAP bitmap = CreateBitmap(800, 600, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(memory.m_hDC, bitmap);

        double waitMax = 0, waitSum = 0, drawMax = 0;
        long calls = 0;
        // Runs the call, updates the given maximum and returns the milliseconds. Only the state
        // and request calls are added to waitSum and calls; draws feed drawMax alone.
        auto timed = [&](auto&& call, double& max) {
            LARGE_INTEGER a, b;
            QueryPerformanceCounter(&a);
            call();
            QueryPerformanceCounter(&b);
            const double ms = Ms(a, b);
            if (ms > max) max = ms;
            return ms;
        };
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        grid.StartWorker();
        size_t done = 0;
        for (;;) {
            done = 0;
            for (int i : pictures) {
                int state = -1;
                waitSum += timed([&] { state = grid.GetCacheState(i); }, waitMax);
                ++calls;
                // Any non-negative state counts as done, but only state 1 counts later as a
                // thumbnail.
                if (state >= 0) {
                    ++done;
                    continue;
                }
                ThumbnailItem item(&grid, i);
                waitSum += timed([&] { grid.RequestThumbnail(&item); }, waitMax);
                ++calls;
            }
            // A paint of the cells on screen.
            for (size_t k = 0; k < pictures.size() && k < 12; ++k) {
                ThumbnailItem item(&grid, pictures[k]);
                timed([&] { grid.DrawThumbnail(&memory, &item); }, drawMax);
            }
            PumpPending();
            QueryPerformanceCounter(&t1);
            // Time is measured from before StartWorker, so thread startup is included.
            if (done == pictures.size() || Ms(t0, t1) > 300000) break;
            // Sleeps at most 5 ms, or until input arrives, between rounds.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
        int thumbs = 0;
        for (int i : pictures) thumbs += grid.GetCacheState(i) == 1;
        const double seconds = Ms(t0, t1) / 1000.0;
        printf("RESULT thumbs=%d tried=%zu per_second=%.1f seconds=%.3f ui_calls=%ld ui_wait_max_ms=%.1f "
               "ui_wait_avg_ms=%.3f draw_max_ms=%.1f\n",
               thumbs, pictures.size(), seconds > 0 ? thumbs / seconds : 0.0, seconds, calls, waitMax,
               calls ? waitSum / calls : 0.0, drawMax);
        // Exit status 1 means the time limit ended the loop before every picture was done.
        result = done == pictures.size() ? 0 : 1;
        SelectObject(memory.m_hDC, old);
        DeleteObject(bitmap);
        grid.DestroyWindow();
    }
    frame.DestroyWindow();
    FreeFileTree(root);
    return result;
}

}  // namespace

// Needs exactly a mode and an image path. The app object is set up before any window, and GDI+ is
// started before any picture is decoded. The inner scope destroys the volume and disk before GDI+
// shuts down. A Unix path is mapped to Wine's drive Z:.
int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) return Usage();
    const bool open = wcscmp(argv[1], L"--open") == 0, thumbs = wcscmp(argv[1], L"--thumbs") == 0,
               worker = wcscmp(argv[1], L"--worker") == 0;
    if (!open && !thumbs && !worker) return Usage();
    BenchApp app;
    app.InitFromModule(GetModuleHandleW(nullptr), const_cast<LPWSTR>(L""), SW_SHOW);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    int result;
    {
        CDiskDev disk(WindowsPath(argv[2]).c_str());
        if (!disk.IsDeviceHandleValid()) {
            fwprintf(stderr, L"browser_bench: cannot open %ls\n", argv[2]);
            return 1;
        }
        disk.GetSectorCount();  // a disk reads only once it knows its size
        CVolumeDev volume(&disk, 0);
        // Only one mode flag can be set, so the first test that holds picks the run.
        result = open ? RunOpen(&volume) : thumbs ? RunThumbs(&volume) : RunWorker(&volume);
    }
    Gdiplus::GdiplusShutdown(token);
    return result;
}
