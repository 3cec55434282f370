// The thumbnail worker over a device in memory: pictures are read through
// the recovery writer, decoded and scaled into the 88 x 64 box, drawn in
// their cells; files that cannot be read or decoded keep an empty entry;
// painting, scrolling and a model change never wait for a read, and the
// read of an older model is dropped; stopping waits until the worker has
// left the tree; a camera's JPEG is shown from its Exif thumbnail, found by
// a bounded walk of its segments.
#include <gtest/gtest.h>

#include "tests/common/FileBytes.h"
#include "tests/common/MemoryDevice.h"
#include "tests/common/TestPaths.h"
#include "tests/engine/recover/RecoverTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/browser/FileListModel.h"
#include "ui/browser/JpegThumbnail.h"
#include "ui/browser/ThumbThreadCache.h"

#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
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

// Pictures laid on the device a file per 64 sectors (at most 32), listed in
// one folder.
struct PictureCard {
    SlowDevice device{64 * 32};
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

TEST(ThumbnailWorkerTest, PaintingScrollingAndAModelChangeNeverWaitForARead)
{
    WorkerFixture f;
    for (int i = 0; i < 24; ++i)
        f.card.Add(L"p" + std::to_wstring(i) + L".jpg", EncodePicture(120, 90, RGB(10, 10, 200)));
    f.card.device.Hold();
    f.Open(false);
    ASSERT_TRUE(f.StartHeldRead());
    // The worker waits in a read of the slowed card: the window paints
    // and scrolls by the wheel meanwhile.
    f.grid.Invalidate();
    f.grid.UpdateWindow();
    EXPECT_TRUE(f.card.device.inRead.load()) << "the paint waited for the read";
    MoveTo(ScreenPoint(f.grid.m_hWnd, 60, 60));
    f.grid.SetFocus();
    INPUT wheel = {};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
    SendInput(1, &wheel, sizeof wheel);
    ASSERT_TRUE(PumpUntil([&] { return f.grid.GetScrollPosition() > 0; }, 5000));
    f.grid.UpdateWindow();
    EXPECT_TRUE(f.card.device.inRead.load()) << "scrolling waited for the read";
    EXPECT_FALSE(f.grid.GetRequests().empty()) << "the cells scrolled in are asked for";

    // A model change does not wait either; the picture in hand belongs to
    // the old model and is dropped when its read ends.
    FileListModel other(f.card.tree.root, nullptr);
    FileThumbnailModel otherModel(&other);
    f.grid.SetModel(&otherModel);
    EXPECT_TRUE(f.card.device.inRead.load()) << "the model change waited for the read";
    EXPECT_TRUE(f.grid.GetRequests().empty());
    const int reads = f.card.device.reads;
    f.card.device.Release();
    ASSERT_TRUE(PumpUntil([&] { return !f.card.device.inRead && f.card.device.reads > reads; }, 5000));
    Pump(300);
    EXPECT_EQ(-1, f.grid.GetCacheState(0)) << "the old model's picture was kept for the new one";

    // Back on the pictures, the cells on screen fill in.
    f.grid.SetModel(f.model.get());
    f.grid.UpdateWindow();
    ASSERT_TRUE(PumpUntil([&] { return f.grid.GetCacheState(0) == 1; }, 5000));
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

// The camera card's picture: 1600 x 1200 with a 160 x 120 Exif thumbnail of
// another picture; JFIF, progressive and bare JPEGs of 640 x 480 without
// one; and damaged copies of the camera picture.
TEST(JpegThumbnailTest, FindsThePictureSizeAndTheExifThumbnail)
{
    const std::vector<uint8_t> camera = ReadWholeFile(testpaths::FixtureA("carve\\IMG_0001.JPG"));
    ASSERT_GT(camera.size(), 100000u);
    JpegThumbnailFacts facts;
    ASSERT_TRUE(ReadJpegThumbnailFacts(camera.data(), camera.size(), facts));
    ASSERT_TRUE(facts.thumbnail);
    // Where the Exif thumbnail ends, the next JPEG marker follows.
    const size_t at = static_cast<size_t>(facts.thumbnail - camera.data());
    const std::vector<uint8_t> embedded(facts.thumbnail, facts.thumbnail + facts.thumbnailSize);
    EXPECT_EQ(0xFF, embedded[embedded.size() - 2]);
    EXPECT_EQ(0xD9, embedded.back());

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
        int width, height;
        bool thumbnail;
    };
    std::vector<uint8_t> cut(camera.begin(), camera.begin() + 30);
    // IFD1's thumbnail length (tag 0x0202, one LONG) made to reach past the
    // Exif block.
    std::vector<uint8_t> pastSegment = camera;
    const bool little = camera[12] == 'I';
    const std::vector<uint8_t> entry = little ? std::vector<uint8_t>{2, 2, 4, 0, 1, 0, 0, 0}
                                              : std::vector<uint8_t>{2, 2, 0, 4, 0, 0, 0, 1};
    auto found = std::search(pastSegment.begin(), pastSegment.begin() + static_cast<std::ptrdiff_t>(at), entry.begin(),
                             entry.end());
    ASSERT_NE(pastSegment.begin() + static_cast<std::ptrdiff_t>(at), found);
    found[little ? 11 : 8] = 0x7F;
    std::vector<uint8_t> badLength = camera;
    badLength[4] = 0xFF;  // the Exif segment claims more than the file holds
    badLength[5] = 0xFF;
    badLength.resize(40000);
    const Case cases[] = {
        {"camera", camera, true, 1600, 1200, true},
        {"JFIF", ReadWholeFile(testpaths::FixtureA("carve\\IMG_0002.JPG")), true, 640, 480, false},
        {"progressive", ReadWholeFile(testpaths::FixtureA("carve\\IMG_0003.JPG")), true, 640, 480, false},
        {"no APPn", ReadWholeFile(testpaths::FixtureA("carve\\IMG_0004.JPG")), true, 640, 480, false},
        {"thumbnail past its block", pastSegment, true, 1600, 1200, false},
        {"segment past the end", badLength, false, 0, 0, false},
        {"cut in the Exif block", cut, false, 0, 0, false},
        {"embedded thumbnail alone", embedded, true, 160, 120, false},
        {"no JPEG", std::vector<uint8_t>(64, 0x5A), false, 0, 0, false},
    };
    for (const Case& c : cases) {
        JpegThumbnailFacts f;
        EXPECT_EQ(c.ok, ReadJpegThumbnailFacts(c.bytes.data(), c.bytes.size(), f)) << c.name;
        EXPECT_EQ(c.width, f.width) << c.name;
        EXPECT_EQ(c.height, f.height) << c.name;
        EXPECT_EQ(c.thumbnail, f.thumbnail != nullptr) << c.name;
    }
}

// The mean colour of an image.
COLORREF MeanColour(Gdiplus::Image* image)
{
    Gdiplus::Bitmap* bitmap = static_cast<Gdiplus::Bitmap*>(image);
    const UINT w = bitmap->GetWidth(), h = bitmap->GetHeight();
    uint64_t r = 0, g = 0, b = 0;
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            Gdiplus::Color c;
            bitmap->GetPixel(static_cast<INT>(x), static_cast<INT>(y), &c);
            r += c.GetR();
            g += c.GetG();
            b += c.GetB();
        }
    const uint64_t n = std::max<uint64_t>(1, uint64_t(w) * h);
    return RGB(r / n, g / n, b / n);
}

int Distance(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

TEST(JpegThumbnailTest, ACameraPictureIsShownFromItsExifThumbnail)
{
    const std::vector<uint8_t> camera = ReadWholeFile(testpaths::FixtureA("carve\\IMG_0001.JPG"));
    ASSERT_FALSE(camera.empty());
    JpegThumbnailFacts facts;
    ASSERT_TRUE(ReadJpegThumbnailFacts(camera.data(), camera.size(), facts));
    std::unique_ptr<Gdiplus::Image> thumb(ThumbThreadCache::MakeThumbnail(camera.data(), camera.size()));
    std::unique_ptr<Gdiplus::Image> embedded(ThumbThreadCache::MakeThumbnail(facts.thumbnail, facts.thumbnailSize));
    // Without its Exif block the picture itself is decoded.
    std::vector<uint8_t> bare = camera;
    bare[2] = 0xFF;
    bare[3] = 0xEF;  // the APP1 marker made an APP15 one
    std::unique_ptr<Gdiplus::Image> decoded(ThumbThreadCache::MakeThumbnail(bare.data(), bare.size()));
    ASSERT_TRUE(thumb && embedded && decoded);
    // 4:3 in the 88 x 64 box.
    EXPECT_EQ(85u, thumb->GetWidth());
    EXPECT_EQ(64u, thumb->GetHeight());
    EXPECT_EQ(85u, decoded->GetWidth());
    const COLORREF shown = MeanColour(thumb.get()), small = MeanColour(embedded.get()), big = MeanColour(decoded.get());
    EXPECT_GT(Distance(small, big), 30) << "the fixture's two pictures differ";
    EXPECT_LT(Distance(shown, small), 12);
}

}  // namespace
