/*
 * A thumbnail grid that makes its pictures on a worker thread. RequestThumbnail queues cells under
 * m_lock, newest first. The worker takes requests from the front, recovers the file into memory,
 * decodes it, stores the result in m_cache under the lock and posts WM_THUMBNAIL_READY so the UI
 * thread repaints the cell. m_generation is raised by ClearCache, and any thumbnail begun under an
 * older model is then discarded. m_pause lets the UI thread take the lock between requests, and
 * m_wake cuts short the worker's idle wait. StartWorker needs the window to exist; StopThread must
 * return before the model's nodes are freed.
 */
#include "ui/browser/ThumbThreadCache.h"

#include "engine/log/Log.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/recover/RecoveryWriter.h"
#include "ui/browser/FileListModel.h"
#include "ui/browser/JpegThumbnail.h"

#include <process.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <gdiplus.h>

namespace {

// One message shared by every lock that fails.
const char kLockFail[] = "single.Lock fail";

}  // namespace

BEGIN_MESSAGE_MAP(ThumbThreadCache, DRThumbnailCtrl)
    ON_MESSAGE(WM_THUMBNAIL_READY, &ThumbThreadCache::OnThumbnailReady)
END_MESSAGE_MAP()

ThumbThreadCache::ThumbThreadCache()
    : m_device(nullptr), m_worker(nullptr), m_readyTarget(nullptr), m_wake(::CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_generation(0), m_pause(0), m_finished(0), m_quit(0)
{
}

// Cached images are freed only after the worker has stopped, so none can be inserted afterward.
ThumbThreadCache::~ThumbThreadCache()
{
    // The window goes first (which stops the worker); a worker whose window
    // never came down is stopped here.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    StopThread();
    if (m_worker) ::CloseHandle(m_worker);
    m_worker = nullptr;
    ClearCache();
    if (m_wake) ::CloseHandle(m_wake);
}

BOOL ThumbThreadCache::StartWorker()
{
    // A second call while a worker handle exists does nothing.
    if (m_worker) return TRUE;
    m_pause = 0;
    m_quit = 0;
    m_finished = 0;
    // The ready messages go to the window handle as it is now, so the window must exist before
    // this call.
    m_readyTarget = m_hWnd;
    m_worker = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &ThumbThreadCache::WorkerThread, this, 0, nullptr));
    return m_worker != nullptr;
}

void ThumbThreadCache::StopThread()
{
    if (!m_worker) return;
    // m_pause ends the inner loop after the current request, m_quit ends the outer loop, and the
    // event cuts the worker's 100 ms wait short.
    m_pause = 1;
    m_quit = 1;
    if (m_wake) ::SetEvent(m_wake);
    // The worker notices the flags after the request in hand; whoever frees
    // the found-file tree next relies on its return.
    ::WaitForSingleObject(m_worker, INFINITE);
}

void ThumbThreadCache::PostNcDestroy()
{
    // The worker is stopped as the window goes away, before the base class's cleanup.
    StopThread();
    DRThumbnailCtrl::PostNcDestroy();
}

unsigned __stdcall ThumbThreadCache::WorkerThread(void* argument)
{
    auto* grid = static_cast<ThumbThreadCache*>(argument);
    for (;;) {
        // The queue is drained while nothing asks for a pause. A failed lock or an empty queue
        // leads to a wait of up to 100 ms, or until m_wake is set, and then the loop tries again.
        while (!grid->m_pause) {
            Request request{};
            {
                CSingleLock lock(&grid->m_lock);
                if (!lock.Lock()) {
                    LogLevel3A(kLockFail);
                    break;
                }
                if (grid->m_requests.empty()) break;
                // The request is copied out, so the lock is released before the slow work starts.
                request = grid->m_requests.front();
                grid->m_requests.pop_front();
            }
            // The read and the decode run without the lock: painting and
            // requests never wait for them.
            if (grid->BuildThumbnail(request))
                ::PostMessageW(grid->m_readyTarget, WM_THUMBNAIL_READY, static_cast<WPARAM>(request.index), 0);
            // After each request the worker yields at once when the UI thread wants the lock or a
            // stop.
            if (grid->m_pause) break;
        }
        if (grid->m_quit) break;
        ::WaitForSingleObject(grid->m_wake, 100);
    }
    // Set as the last step, after the final access to the queue and the cache.
    grid->m_finished = 1;
    return 0;
}

void ThumbThreadCache::InsertEntry(int index, Gdiplus::Image* image)
{
    // An existing entry stays; a second image is not kept.
    if (!m_cache.emplace(index, image).second) delete image;
}

unsigned ThumbThreadCache::GetGeneration()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_generation;
}

int ThumbThreadCache::BuildThumbnail(const Request& request)
{
    Gdiplus::Image* image = nullptr;
    // Every kind of exception becomes "no image". The null is still stored below, so a file that
    // fails is not tried again for this model.
    try {
        image = LoadThumbnail(request.node);
    } catch (CException* e) {
        // MFC exceptions are thrown as pointers and must be deleted by whoever catches them.
        e->Delete();
        LogLevel3A("thumbnail of item %d: exception", request.index);
    } catch (const std::exception& e) {
        LogLevel3A("thumbnail of item %d: %s", request.index, e.what());
    } catch (...) {
        LogLevel3A("thumbnail of item %d: exception", request.index);
    }
    CSingleLock lock(&m_lock);
    if (!lock.Lock()) {
        LogLevel3A(kLockFail);
        delete image;
        return 0;
    }
    // The model changed meanwhile: the index means another file now.
    if (request.generation != m_generation) {
        delete image;
        return 0;
    }
    // Returning 1 even for a null image makes the cell repaint, and it then shows the shell icon.
    InsertEntry(request.index, image);
    return 1;
}

Gdiplus::Image* ThumbThreadCache::LoadThumbnail(CFileNode* node)
{
    IFileProperties* p = node ? node->GetProperties() : nullptr;
    // Without a device or properties there is nothing to recover.
    if (!m_device || !p) return nullptr;
    CBreviaryImageLoadCallback callback;
    RecoverContext context;
    context.callback = &callback;
    context.device = m_device;
    std::unique_ptr<uint8_t[]> data;
    // The file's bytes are recovered from the device into one memory block; if that fails there is
    // no thumbnail.
    if (!RecoverFileToMemory(context, node, data)) return nullptr;
    return MakeThumbnail(data.get(), p->GetSize());
}

CSize ThumbThreadCache::ThumbnailSize(int w, int h)
{
    // A picture smaller than the cell in both directions keeps its own size; one equal to the cell
    // in either direction is scaled.
    if (w < ImageWidth && h < ImageHeight) return CSize(w, h);
    // Zero sizes are taken as 1, so the division below cannot be by zero.
    const float W = static_cast<float>(std::max(w, 1)), H = static_cast<float>(std::max(h, 1));
    const float aspect = W / H;
    const float box = static_cast<float>(ImageWidth) / static_cast<float>(ImageHeight);
    // The wider shape fills the cell's width, anything else fills its height. Example: were the
    // cell 100 x 100, a 400 x 200 picture (aspect 2) would become 100 x 50.
    if (aspect > box)
        return CSize(ImageWidth, static_cast<int>(static_cast<float>(ImageWidth) / aspect + 0.5f));
    return CSize(static_cast<int>(static_cast<float>(ImageHeight) * aspect + 0.5f), ImageHeight);
}

namespace {

// The bitmap's GDI+ thumbnail of the size; null when there is none.
Gdiplus::Image* ScaledThumbnail(Gdiplus::Bitmap& bitmap, CSize thumb)
{
    // Rounding can give 0, for a picture thousands of times taller than it is wide, and then no
    // thumbnail is made.
    if (thumb.cx <= 0 || thumb.cy <= 0) return nullptr;
    // GetThumbnailImage returns a new image that the caller owns; one with a failed status is
    // deleted here.
    Gdiplus::Image* image = bitmap.GetThumbnailImage(static_cast<UINT>(thumb.cx), static_cast<UINT>(thumb.cy), nullptr, nullptr);
    if (image && image->GetLastStatus() != Gdiplus::Ok) {
        delete image;
        image = nullptr;
    }
    return image;
}

// Decodes the bytes and hands the bitmap to `use`; null when they do not
// decode.
template <class Use>
Gdiplus::Image* WithBitmap(const uint8_t* data, uint64_t size, Use use)
{
    IStream* stream = ::SHCreateMemStream(data, static_cast<UINT>(size & 0xFFFFFFFFu));
    if (!stream) return nullptr;
    Gdiplus::Image* image = nullptr;
    {
        // The bitmap's scope ends before the stream is released, because the bitmap reads from the
        // stream for as long as it lives.
        Gdiplus::Bitmap bitmap(stream);
        // `use` returns a separate image; the decoded bitmap itself is dropped when its scope
        // ends.
        if (bitmap.GetLastStatus() == Gdiplus::Ok) image = use(bitmap);
    }
    stream->Release();
    return image;
}

// The Exif thumbnail of a camera's JPEG serves when it shows the whole
// picture (the same shape, within 2 %) and is not smaller than the cell's
// thumbnail; the picture itself is then never decoded.
Gdiplus::Image* FromEmbeddedThumbnail(const uint8_t* data, uint64_t size)
{
    JpegThumbnailFacts facts;
    if (!ReadJpegThumbnailFacts(data, static_cast<size_t>(size), facts) || !facts.thumbnail) return nullptr;
    // The size is worked out from the full picture's frame size, so the result matches what a full
    // decode would give.
    const CSize thumb = ThumbThreadCache::ThumbnailSize(facts.width, facts.height);
    return WithBitmap(facts.thumbnail, facts.thumbnailSize, [&](Gdiplus::Bitmap& small) -> Gdiplus::Image* {
        const int64_t w = small.GetWidth(), h = small.GetHeight();
        const int64_t a = w * facts.height, b = h * facts.width;
        // The shapes are compared by cross-multiplying in 64 bits. Example: for a 4000 x 3000
        // picture, a 160 x 120 small one gives 480000 on both sides and is used. A 160 x 90 one
        // gives 480000 against 360000, and 120000 x 50 is more than 480000, so it is rejected.
        if (w < thumb.cx || h < thumb.cy || std::llabs(a - b) * 50 > std::max(a, b)) return nullptr;
        return ScaledThumbnail(small, thumb);
    });
}

}  // namespace

Gdiplus::Image* ThumbThreadCache::MakeThumbnail(const uint8_t* data, uint64_t size)
{
    // The full decode runs only when the file has no usable embedded thumbnail.
    if (Gdiplus::Image* image = FromEmbeddedThumbnail(data, size)) return image;
    return WithBitmap(data, size, [](Gdiplus::Bitmap& bitmap) {
        return ScaledThumbnail(bitmap, ThumbnailSize(static_cast<int>(bitmap.GetWidth()), static_cast<int>(bitmap.GetHeight())));
    });
}

bool ThumbThreadCache::PassesFilter(int index)
{
    IDRThumbnailModel* model = GetModel();
    if (!model) return false;
    // Negative sizes and sizes above kMaxFileBytes are skipped, as are folders, encrypted entries
    // and entries without a node or properties.
    if (static_cast<uint64_t>(model->GetSize(index)) > kMaxFileBytes || model->GetSize(index) < 0) return false;
    CFileNode* node = model->GetNode(index);
    IFileProperties* p = node ? node->GetProperties() : nullptr;
    if (!p) return false;
    return (p->GetAttributes() & (kFileAttrFolder | kFileAttrEncrypted)) == 0;
}

void ThumbThreadCache::RequestThumbnail(ThumbnailItem* item)
{
    if (!item || !GetModel()) return;
    // Set before locking, so that the worker stops taking requests and the lock comes free after
    // the request in hand.
    m_pause = 1;
    CSingleLock lock(&m_lock);
    if (!lock.Lock()) {
        LogLevel2A(kLockFail);
        // The pause is lifted on failure as well, or the worker would keep skipping the queue.
        m_pause = 0;
        return;
    }
    const int index = item->index;
    // An index is queued at most once, and never again once it has a cache entry.
    const bool cached = m_cache.count(index) != 0;
    const bool queued =
        std::any_of(m_requests.begin(), m_requests.end(), [index](const Request& r) { return r.index == index; });
    if (!cached && !queued && PassesFilter(index)) {
        // Queued at the front, so the most recently asked cell is made first. When the queue is
        // full, the oldest request, at the back, is dropped. The generation stamp lets
        // BuildThumbnail drop the result if ClearCache runs in between.
        m_requests.push_front(Request{index, GetModel()->GetNode(index), m_generation});
        if (m_requests.size() > kMaxRequests) m_requests.pop_back();
    }
    lock.Unlock();
    m_pause = 0;
    if (m_wake) ::SetEvent(m_wake);
}

BOOL ThumbThreadCache::DrawThumbnail(CDC* dc, ThumbnailItem* item)
{
    Gdiplus::Image* image = nullptr;
    {
        CSingleLock lock(&m_lock);
        if (!lock.Lock()) {
            LogLevel3A(kLockFail);
            // A failed lock draws nothing and reports TRUE, the same as a drawn image.
            return TRUE;
        }
        auto it = m_cache.find(item->index);
        if (it != m_cache.end()) image = it->second;
    }
    if (!image) {
        DrawShellIcon(dc, item);
        // FALSE means the cell shows an icon and no thumbnail: the image is not made yet, or the
        // cell has a null entry.
        return FALSE;
    }
    const CRect box = item->ImageBox();
    const int w = static_cast<int>(image->GetWidth()), h = static_cast<int>(image->GetHeight());
    Gdiplus::Graphics graphics(dc->m_hDC);
    // Drawn at its own size, centred. Example: an 80-pixel-wide image in a 100-pixel box starts 10
    // pixels from the box's left edge.
    graphics.DrawImage(image, box.left + (box.Width() - w) / 2, box.top + (box.Height() - h) / 2, w, h);
    return TRUE;
}

void ThumbThreadCache::DrawShellIcon(CDC* dc, ThumbnailItem* item)
{
    CFileNode* node = GetModel() ? GetModel()->GetNode(item->index) : nullptr;
    IFileProperties* p = node ? node->GetProperties() : nullptr;
    // The attributes are used only when the properties mark them as valid.
    if (!p || !(p->GetValidMask() & kValidAttributes)) return;
    const std::wstring name = p->GetName() ? std::wstring(p->GetName(), p->GetNameLength()) : std::wstring();
    SHFILEINFOW info = {};
    const DWORD attributes = (p->GetAttributes() & kFileAttrFolder) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // With SHGFI_USEFILEATTRIBUTES the icon is chosen from the name and the attributes alone,
    // without the file being looked up on disk.
    if (!::SHGetFileInfoW(name.c_str(), attributes, &info, sizeof info, SHGFI_ICON | SHGFI_USEFILEATTRIBUTES) ||
        !info.hIcon)
        return;
    // A 32 x 32 icon centred in the image box; the icon handle belongs to the caller and is
    // destroyed after drawing.
    const CPoint centre = item->ImageBox().CenterPoint();
    ::DrawIconEx(dc->m_hDC, centre.x - 16, centre.y - 16, info.hIcon, 32, 32, 0, nullptr, DI_NORMAL);
    ::DestroyIcon(info.hIcon);
}

LRESULT ThumbThreadCache::OnThumbnailReady(WPARAM wParam, LPARAM)
{
    const int index = static_cast<int>(wParam);
    // The model may have shrunk since the message was posted, so out-of-range indexes are ignored.
    if (index >= 0 && index < GetItemCount()) InvalidateIndex(index, TRUE);
    return 0;
}

void ThumbThreadCache::ClearCache()
{
    CSingleLock lock(&m_lock);
    // When the lock fails nothing is cleared and the generation stays the same.
    if (!lock.Lock()) {
        LogLevel2A(kLockFail);
        return;
    }
    for (auto& entry : m_cache) delete entry.second;
    m_requests.clear();
    m_cache.clear();
    // A thumbnail of the old model that is being made is dropped.
    ++m_generation;
}

void ThumbThreadCache::SetModel(IDRThumbnailModel* model)
{
    // The cache and the queue are emptied before the new model is set, so no result made for an
    // old index can appear in the new model.
    ClearCache();
    DRThumbnailCtrl::SetModel(model);
}

std::list<ThumbThreadCache::Request> ThumbThreadCache::GetRequests()
{
    CSingleLock lock(&m_lock, TRUE);
    // Returns a copy taken under the lock.
    return m_requests;
}

int ThumbThreadCache::GetCacheState(int index, CSize* size)
{
    CSingleLock lock(&m_lock, TRUE);
    auto it = m_cache.find(index);
    // -1: never tried; 0: tried with no image; 1: image present, and its size is written when
    // `size` is given.
    if (it == m_cache.end()) return -1;
    if (!it->second) return 0;
    if (size) *size = CSize(static_cast<int>(it->second->GetWidth()), static_cast<int>(it->second->GetHeight()));
    return 1;
}
