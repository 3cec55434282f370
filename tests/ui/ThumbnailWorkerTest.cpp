// The thumbnail worker over a device in memory: pictures are read through
// the recovery writer, decoded and scaled into the 88 x 64 box, drawn in
// their cells; files that cannot be read or decoded keep an empty entry; a
// model change waits for the decode in hand and drops everything; stopping
// waits until the worker has left the tree.
#include <gtest/gtest.h>

#include "tests/common/MemoryDevice.h"
#include "tests/engine/recover/RecoverTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/browser/FileListModel.h"
#include "ui/browser/ThumbThreadCache.h"

#include <shlwapi.h>

#include <atomic>
#include <gdiplus.h>
#include <memory>
#include <thread>

namespace {

using namespace uitest;
using recovertest::TestTree;

// A picture of one colour, encoded by GDI+ as `mime` ("image/jpeg",
// "image/png").
std::vector<uint8_t> EncodePicture(int w, int h, COLORREF colour, const wchar_t* mime = L"image/jpeg")
{
    Gdiplus::Bitmap bitmap(w, h, PixelFormat24bppRGB);
    {
        Gdiplus::Graphics g(&bitmap);
        g.Clear(Gdiplus::Color(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    }
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    std::vector<uint8_t> bytes;
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring(codecs[i].MimeType) != mime) continue;
        IStream* stream = SHCreateMemStream(nullptr, 0);
        if (bitmap.Save(stream, &codecs[i].Clsid, nullptr) == Gdiplus::Ok) {
            STATSTG stat = {};
            stream->Stat(&stat, STATFLAG_NONAME);
            bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart));
            LARGE_INTEGER zero = {};
            stream->Seek(zero, STREAM_SEEK_SET, nullptr);
            ULONG read = 0;
            stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
        }
        stream->Release();
    }
    return bytes;
}

// A device whose reads may wait: `hold` makes every read wait until the
// test lets it go; `inRead` tells that a read waits.
class SlowDevice : public MemoryDevice {
public:
    explicit SlowDevice(uint64_t sectors) : MemoryDevice(sectors), gate(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {}
    ~SlowDevice() override { CloseHandle(gate); }
    bool Read(void* buffer, uint64_t first, uint64_t count) override
    {
        inRead = true;
        WaitForSingleObject(gate, 10000);
        const bool ok = MemoryDevice::Read(buffer, first, count);
        ++reads;
        inRead = false;
        return ok;
    }
    void Hold() { ResetEvent(gate); }
    void Release() { SetEvent(gate); }

    HANDLE gate;
    std::atomic<bool> inRead{false};
    std::atomic<int> reads{0};
};

// Pictures laid on the device a file per 64 sectors, listed in one folder.
struct PictureCard {
    SlowDevice device{64 * 8};
    TestTree tree;
    CFileNode* folder = tree.Folder(nullptr, L"100CANON");
    int next = 0;

    void Add(const std::wstring& name, const std::vector<uint8_t>& bytes)
    {
        const uint64_t first = 64 * static_cast<uint64_t>(next++);
        memcpy(&device.bytes[first * 512], bytes.data(), bytes.size());
        tree.File(folder, name, bytes.size()).Runs({{static_cast<int64_t>(first), (bytes.size() + 511) / 512}});
    }
};

struct WorkerFixture {
    PictureCard card;
    HostWindow host;
    std::unique_ptr<FileListModel> list;
    std::unique_ptr<FileThumbnailModel> model;
    ThumbThreadCache grid;

    void Open(bool startWorker = true, int width = 420, int height = 300)
    {
        list = std::make_unique<FileListModel>(card.folder, nullptr);
        model = std::make_unique<FileThumbnailModel>(list.get());
        host.CreateAt(CRect(40, 40, 40 + width + 20, 40 + height + 20));
        grid.Create(CRect(10, 10, 10 + width, 10 + height), &host, model.get());
        grid.SetDevice(&card.device);
        grid.LoadCheckBoxImage();
        grid.LoadOverlayImage();
        if (startWorker) {
            ASSERT_TRUE(grid.StartWorker());
        }
    }
    // Paints the grid once before the worker starts (a paint waits for the
    // worker's lock while it reads), then starts it and waits, without
    // dispatching, until it reads and is held.
    bool StartHeldRead()
    {
        grid.UpdateWindow();
        if (!grid.StartWorker()) return false;
        for (int i = 0; i < 300 && !card.device.inRead; ++i) Sleep(10);
        return card.device.inRead;
    }
    bool Settled(int cells)
    {
        for (int i = 0; i < cells; ++i)
            if (grid.GetCacheState(i) < 0) return false;
        return true;
    }
};

TEST(ThumbnailWorkerTest, ThumbnailsFitTheBox)
{
    struct {
        int w, h;
        CSize expected;
    } cases[] = {
        {80, 60, CSize(80, 60)},   {88, 10, CSize(88, 10)},     {1000, 2000, CSize(32, 64)},
        {2000, 1000, CSize(88, 44)}, {88, 64, CSize(88, 64)},   {87, 63, CSize(87, 63)},
        {100, 1, CSize(88, 1)},    {1, 5000, CSize(0, 64)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, ThumbThreadCache::ThumbnailSize(c.w, c.h)) << c.w << "x" << c.h;
}

TEST(ThumbnailWorkerTest, PicturesAreReadDecodedAndDrawnInTheirCells)
{
    WorkerFixture f;
    f.card.Add(L"wide.jpg", EncodePicture(200, 100, RGB(220, 30, 30)));
    f.card.Add(L"small.png", EncodePicture(80, 60, RGB(30, 160, 40), L"image/png"));
    std::vector<uint8_t> broken = EncodePicture(200, 100, RGB(0, 0, 200));
    broken.resize(broken.size() / 3);
    std::fill(broken.begin() + 20, broken.end(), 0x5A);
    f.card.Add(L"broken.jpg", broken);
    f.card.Add(L"unreadable.jpg", EncodePicture(50, 50, RGB(0, 0, 0)));
    f.card.device.failWhen = [](uint64_t first, uint64_t) { return first >= 192 && first < 256; };
    f.Open();
    ASSERT_TRUE(PumpUntil([&] { return f.Settled(4); }, 5000));
    CSize size;
    EXPECT_EQ(1, f.grid.GetCacheState(0, &size));
    EXPECT_EQ(CSize(88, 44), size);
    EXPECT_EQ(1, f.grid.GetCacheState(1, &size));
    EXPECT_EQ(CSize(80, 60), size);
    EXPECT_EQ(0, f.grid.GetCacheState(2));
    EXPECT_EQ(0, f.grid.GetCacheState(3));
    Pump(150);
    Screenshot(L"thumbnail-worker");
    // Each picture in the middle of its cell's image box; the failures show
    // their shell icon there instead.
    for (int i = 0; i < 2; ++i) {
        ThumbnailItem item(&f.grid, i);
        const CPoint centre = item.ImageBox().CenterPoint();
        const COLORREF c = ScreenPixel(f.grid.m_hWnd, centre.x, centre.y);
        const COLORREF expected = i == 0 ? RGB(220, 30, 30) : RGB(30, 160, 40);
        EXPECT_TRUE(drawtest::Near(expected, c, 12)) << drawtest::Hex(c);
    }
    // Failures are not asked for again.
    const int reads = f.card.device.reads;
    f.grid.Invalidate();
    Pump(400);
    EXPECT_EQ(reads, f.card.device.reads.load());
}

TEST(ThumbnailWorkerTest, AModelChangeWaitsForTheDecodeInHandThenDropsEverything)
{
    WorkerFixture f;
    for (int i = 0; i < 3; ++i) f.card.Add(L"p" + std::to_wstring(i) + L".jpg", EncodePicture(120, 90, RGB(10, 10, 200)));
    f.card.device.Hold();
    f.Open(false);
    ASSERT_TRUE(f.StartHeldRead());
    // The worker holds the lock for its read: the change waits for it (the
    // read's 400 ms are what the change must wait out).
    std::thread([&] {
        Sleep(400);
        f.card.device.Release();
    }).detach();
    FileListModel other(f.card.tree.root, nullptr);
    FileThumbnailModel otherModel(&other);
    const DWORD start = GetTickCount();
    f.grid.SetModel(&otherModel);
    EXPECT_GE(GetTickCount() - start, 300u);
    EXPECT_FALSE(f.card.device.inRead.load());
    EXPECT_TRUE(f.grid.GetRequests().empty());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(-1, f.grid.GetCacheState(i)) << i;
    // The late ready message repaints one cell of the new model (a folder:
    // nothing is read for it).
    const int reads = f.card.device.reads;
    Pump(300);
    EXPECT_EQ(reads, f.card.device.reads.load());
    EXPECT_EQ(-1, f.grid.GetCacheState(0));
    f.grid.SetModel(f.model.get());
}

TEST(ThumbnailWorkerTest, StoppingWaitsUntilTheWorkerHasLeftTheTree)
{
    WorkerFixture f;
    f.card.Add(L"slow.jpg", EncodePicture(120, 90, RGB(200, 200, 10)));
    f.card.device.Hold();
    f.Open(false);
    ASSERT_TRUE(f.StartHeldRead());
    // The read takes longer than a second (the time the stop must wait out).
    std::thread([&] {
        Sleep(1600);
        f.card.device.Release();
    }).detach();
    const DWORD start = GetTickCount();
    f.grid.DestroyWindow();
    // Once the window is down the tree may go: the worker has returned.
    EXPECT_TRUE(f.grid.IsFinished());
    EXPECT_FALSE(f.card.device.inRead.load());
    EXPECT_GE(GetTickCount() - start, 1200u);
}

}  // namespace
